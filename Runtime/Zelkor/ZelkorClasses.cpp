/*
 * Looks script classes up by name and answers questions about inheritance, nesting and return
 * types. Engine classes that were found sit in a map behind a mutex, while the two core-library
 * classes are function statics that keep the result of their first call, null included, so that
 * call needs a running script runtime.
 */
#include "Runtime/Zelkor/ZelkorClasses.h"

#include <map>
#include <mutex>
#include <string>

ScriptingClassPtr EngineScriptClass(const char* name)
{
    static std::mutex mutex;
    static std::map<std::string, ScriptingClassPtr> found;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = found.find(name);
    if (it != found.end())
        return it->second;
    ScriptingClassPtr klass = zelkor_class_from_name(nullptr, "OrvexEngine", name);
    // Only hits are kept: an image opened later may still bring the class.
    if (klass)
        found.emplace(name, klass);
    return klass;
}

ScriptingClassPtr SystemObjectClass()
{
    static ScriptingClassPtr klass = zelkor_class_from_name(zelkor_get_corlib(), "System", "Object");
    return klass;
}

ScriptingClassPtr EnumeratorInterfaceClass()
{
    static ScriptingClassPtr klass = zelkor_class_from_name(zelkor_get_corlib(), "System.Collections", "IEnumerator");
    return klass;
}

bool IsSubclassOrSame(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return klass && base && (klass == base || zelkor_class_is_subclass_of(klass, base, true));
}

bool MethodReturnsEnumerator(ScriptingMethodPtr method)
{
    // Exact comparison: a method declared to return a type that merely implements IEnumerator
    // gives false. The null test keeps two failed lookups from comparing equal.
    ScriptingClassPtr returned = zelkor_class_from_type(zelkor_method_get_return_type(method));
    return returned != nullptr && returned == EnumeratorInterfaceClass();
}

std::string NestedClassName(ScriptingClassPtr klass)
{
    std::string name = zelkor_class_get_name(klass);
    // Walks outward: C inside B inside A grows from C to B+C to A+B+C.
    for (ScriptingClassPtr outer = zelkor_class_get_nesting_type(klass); outer;
         outer = zelkor_class_get_nesting_type(outer))
        name = std::string(zelkor_class_get_name(outer)) + "+" + name;
    return name;
}
