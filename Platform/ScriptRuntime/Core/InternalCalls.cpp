// The internal-call table: native functions by name.
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>

namespace
{

// Maps full names to native function addresses under one mutex. zelkor_add_internal_call fills the
// map and zelkor_resolve_icall searches it. ResolveInternalCall builds a call cell's full name
// with its parameter list, searches for it and raises a script exception when nothing is found, so
// it does not return null to the cell.
struct InternalCallTable
{
    std::mutex m_Mutex;
    std::unordered_map<std::string, const void*> m_Functions; // holds no script reference
};

InternalCallTable& Table()
{
    static InternalCallTable* const s_Table = new InternalCallTable; // registrations may come from static initialisers
    return *s_Table;
}

const void* Lookup(const std::string& name)
{
    InternalCallTable& table = Table();
    std::lock_guard lock(table.m_Mutex);
    auto found = table.m_Functions.find(name);
    return found == table.m_Functions.end() ? nullptr : found->second;
}

} // namespace

void zelkor_add_internal_call(const char* name, const void* function)
{
    if (!name || !*name)
        return;
    InternalCallTable& table = Table();
    std::lock_guard lock(table.m_Mutex);
    // A second registration under the same name replaces the first, but a cell that has already
    // resolved keeps the address it stored.
    table.m_Functions[name] = function;
}

const void* zelkor_resolve_icall(const char* name)
{
    if (!name || !*name)
        return nullptr;
    std::string fullName(name);
    if (const void* function = Lookup(fullName))
        return function;
    // A name registered without a parameter list serves its overloads: "A::B(System.Int32)" is
    // looked up whole first, then as "A::B".
    size_t parenthesis = fullName.find('(');
    if (parenthesis == std::string::npos || parenthesis == 0)
        return nullptr;
    return Lookup(fullName.substr(0, parenthesis));
}

namespace zelkor::detail
{

const void* ResolveInternalCall(const char* name, bool skipFirst, ZelkorType* const* types, size_t count)
{
    std::string fullName = std::string(name ? name : "") + "(";
    for (size_t i = skipFirst ? 1 : 0; i < count; ++i)
    {
        // The name is a malloc'd copy owned by this loop, hence the free below; a null one shows
        // as "?".
        char* typeName = zelkor_type_get_name(types[i]);
        if (fullName.back() != '(')
            fullName += ',';
        fullName += typeName ? typeName : "?";
        std::free(typeName);
    }
    fullName += ')';
    if (const void* function = zelkor_resolve_icall(fullName.c_str()))
        return function;
    ZelkorClass* klass = FindClass(nullptr, "OrvexEngine", "OrvexException");
    if (!klass)
        klass = ClassOf<System::MissingMethodException>();
    Raise(NewException(klass, ("No native function is registered for " + fullName).c_str()));
}

} // namespace zelkor::detail
