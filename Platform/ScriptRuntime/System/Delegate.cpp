// Delegates: combining, removing, equality and their run-time classes.
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace System
{

namespace
{

// Compares by identity and never calls Equals on the targets. Two Bind calls on one function give
// equal entries, since their data is the function pointer, but each Create call allocates its own
// closure, so a closure can be removed only through the delegate that holds it.
bool SameEntry(const DelegateEntry& a, const DelegateEntry& b)
{
    return a.m_Target == b.m_Target && a.m_Function == b.m_Function && a.m_Data == b.m_Data;
}

// Joins two runs of entries into a freshly allocated array, leaving the source arrays untouched
// because live delegates still read them. Either run may be empty; if both are, the result is
// null, which is how Remove reports that no handler is left.
MulticastDelegate* Build(ZelkorClass* klass, const DelegateEntry* first, int32_t firstCount,
                         const DelegateEntry* second, int32_t secondCount)
{
    int32_t count = firstCount + secondCount;
    if (count == 0)
        return nullptr;
    auto* entries = static_cast<DelegateEntry*>(zelkor::detail::AllocateMemory(sizeof(DelegateEntry) * count));
    std::copy(first, first + firstCount, entries);
    std::copy(second, second + secondCount, entries + firstCount);
    return MulticastDelegate::Make(klass, entries, count);
}

// Comparing pointers is enough because DelegateClassOf hands out one class per signature. Both
// arguments must be non-null, so callers deal with null first.
void CheckSameClass(const MulticastDelegate* a, const MulticastDelegate* b)
{
    if (a->GetClass() != b->GetClass())
        zelkor::Raise<ArgumentException>("The delegates are of different classes");
}

} // namespace

// The entry is copied to collected memory because callers such as Wrap pass a temporary.
MulticastDelegate* MulticastDelegate::Make(ZelkorClass* klass, const DelegateEntry& entry)
{
    auto* entries = static_cast<DelegateEntry*>(zelkor::detail::AllocateMemory(sizeof(DelegateEntry)));
    entries[0] = entry;
    return Make(klass, entries, 1);
}

// Keeps the array itself, not a copy, so the caller must not write to it afterwards.
MulticastDelegate* MulticastDelegate::Make(ZelkorClass* klass, DelegateEntry* entries, int32_t count)
{
    zelkor::detail::FinalizeClass(klass);
    auto* delegate = static_cast<MulticastDelegate*>(zelkor::detail::AllocateUninitialized(klass));
    delegate->m_Entries = entries;
    delegate->m_Count = count;
    return delegate;
}

// With one side null the other comes back as the same object. Otherwise a's entries come before
// b's, which is also the call order, and duplicates stay: [A, B] with [A] gives [A, B, A].
MulticastDelegate* MulticastDelegate::Combine(MulticastDelegate* a, MulticastDelegate* b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    CheckSameClass(a, b);
    return Build(a->GetClass(), a->m_Entries, a->m_Count, b->m_Entries, b->m_Count);
}

// Takes off the last place where value's entries appear, in order, in source.
MulticastDelegate* MulticastDelegate::Remove(MulticastDelegate* source, MulticastDelegate* value)
{
    if (!source || !value)
        return source;
    CheckSameClass(source, value);
    // Searching from the end finds the last match first. For [A, B, A, B] less [A, B], start 2
    // matches and [A, B] remains; [A, C, B] less [A, B] has no unbroken match and stays whole. A
    // value longer than source makes start negative, so the loop is skipped.
    for (int32_t start = source->m_Count - value->m_Count; start >= 0; --start)
    {
        if (!std::equal(value->m_Entries, value->m_Entries + value->m_Count, source->m_Entries + start, SameEntry))
            continue;
        int32_t after = start + value->m_Count;
        return Build(source->GetClass(), source->m_Entries, start, source->m_Entries + after, source->m_Count - after);
    }
    return source;
}

bool MulticastDelegate::Equals(Object* other)
{
    auto* theirs = zelkor::As<MulticastDelegate>(other);
    // The counts must match before std::equal runs, as it reads m_Count entries from the other
    // array. Order matters too.
    return theirs && theirs->GetClass() == GetClass() && theirs->m_Count == m_Count &&
           std::equal(m_Entries, m_Entries + m_Count, theirs->m_Entries, SameEntry);
}

int32_t MulticastDelegate::GetHashCode()
{
    if (m_Count == 0)
        return 0;
    // Equal delegates share their last entry, so hashing it alone agrees with Equals; delegates
    // that differ only in earlier entries collide.
    const DelegateEntry& last = m_Entries[m_Count - 1];
    auto mix = reinterpret_cast<uintptr_t>(last.m_Function) ^ reinterpret_cast<uintptr_t>(last.m_Target) ^
               reinterpret_cast<uintptr_t>(last.m_Data);
    return static_cast<int32_t>(mix ^ (mix >> 32));
}

} // namespace System

namespace zelkor::detail
{

void RaiseNullDelegateTarget()
{
    Raise<System::ArgumentException>("A delegate to an instance method needs an object");
}

// Finds or creates the class for a signature. The lock spans both lookup and insertion, so two
// threads asking for the same signature get the same class, as CheckSameClass needs.
ZelkorClass* DelegateClassOf(ZelkorType* result, std::initializer_list<ZelkorType*> parameters)
{
    std::lock_guard lock(MetadataMutex());
    static auto* const s_Classes = new std::map<std::vector<ZelkorType*>, ZelkorClass*>;
    std::vector<ZelkorType*> key{result};
    key.insert(key.end(), parameters.begin(), parameters.end());
    if (auto found = s_Classes->find(key); found != s_Classes->end())
        return found->second;
    bool isAction = result->m_Class == corlib::Void();
    ZelkorClass* klass = NewRuntimeClass();
    // Func counts its result as an argument: void(A, B) is named "Action`2", while R(A, B) is
    // "Func`3".
    klass->m_Name = (isAction ? "Action`" : "Func`") + std::to_string(parameters.size() + (isAction ? 0 : 1));
    klass->m_Namespace = "System";
    klass->m_Image = CoreLibraryImage();
    klass->m_Parent = MulticastDelegateClass();
    klass->m_Flags |= ZELKOR_TYPE_ATTR_SEALED;
    klass->m_InstanceSize = static_cast<int32_t>(sizeof(System::MulticastDelegate));
    klass->m_Construct = &ObjectAccess::Construct<System::MulticastDelegate>;
    // Parameters go first and the result last, as in Func<A1, ..., R>, although the lookup key
    // starts with the result.
    for (ZelkorType* parameter : parameters)
        klass->m_GenericArguments.push_back(parameter->m_Class);
    if (!isAction)
        klass->m_GenericArguments.push_back(result->m_Class);
    s_Classes->emplace(std::move(key), klass);
    PublishRuntimeClass(klass);
    return klass;
}

} // namespace zelkor::detail
