// The reachability walk for unloading unused assets: a conservative walk
// over the collected heap from the given roots and the registered statics,
// with collection off while it runs. It may take a stray word for a
// reference and keep an object; it never misses a reachable one.
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <gc/gc.h>
#include <gc/gc_mark.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

// The walk's sets hold script references in ordinary memory; that is safe
// only because collection stays off from begin to end.
struct ZelkorLivenessState
{
    ZelkorClass* m_Filter = nullptr;
    int32_t m_Capacity = 1;
    ZelkorLivenessCallback m_Callback = nullptr;
    void* m_UserData = nullptr;
    ZelkorLivenessWorldHook m_Resume = nullptr;
    std::unordered_set<const ZelkorClass*> m_Classes;
    std::unordered_set<void*> m_Visited;
    std::vector<void*> m_Pending;
    std::vector<ZelkorObject*> m_Batch;
};

namespace
{

constexpr int kNormalKind = 1; // scanned, collectable: what script objects with references are made of
constexpr int kPointerFreeKind = 0;

void Visit(ZelkorLivenessState* state, void* word)
{
    if (!word)
        return;
    void* base = GC_base(word);
    if (base && state->m_Visited.insert(base).second)
        state->m_Pending.push_back(base);
}

void Flush(ZelkorLivenessState* state)
{
    if (!state->m_Batch.empty() && state->m_Callback)
        state->m_Callback(state->m_Batch.data(), static_cast<int32_t>(state->m_Batch.size()), state->m_UserData);
    state->m_Batch.clear();
}

bool IsScriptObject(const ZelkorLivenessState* state, void* base, size_t size)
{
    if (size < sizeof(System::Object))
        return false;
    // Any cell may come here (the walk is conservative): its class word, the
    // one after the vtable, is read as bytes, never through an object the
    // cell may not be.
    const ZelkorClass* klass = nullptr;
    std::memcpy(&klass, static_cast<const char*>(base) + sizeof(void*), sizeof(klass));
    return state->m_Classes.count(klass) != 0;
}

void Drain(ZelkorLivenessState* state)
{
    while (!state->m_Pending.empty())
    {
        void* base = state->m_Pending.back();
        state->m_Pending.pop_back();
        size_t size = 0;
        int kind = GC_get_kind_and_size(base, &size);
        if (kind != kNormalKind && kind != kPointerFreeKind)
            continue; // handle cells and the runtime's own records
        bool scriptObject = IsScriptObject(state, base, size);
        if (scriptObject)
        {
            auto* object = static_cast<System::Object*>(base);
            if (!state->m_Filter || zelkor::detail::IsInstance(object, state->m_Filter))
            {
                state->m_Batch.push_back(object);
                if (static_cast<int32_t>(state->m_Batch.size()) >= state->m_Capacity)
                    Flush(state);
            }
        }
        if (kind != kNormalKind)
            continue;
        auto** words = static_cast<void**>(base);
        size_t count = size / sizeof(void*);
        // An object's first two words are its vtable and class: no references.
        for (size_t i = scriptObject ? 2 : 0; i < count; ++i)
            Visit(state, words[i]);
    }
    Flush(state);
}

} // namespace

ZelkorLivenessState* zelkor_liveness_begin(ZelkorClass* filter, int32_t capacity, ZelkorLivenessCallback callback,
                                           void* userData, ZelkorLivenessWorldHook stopHook,
                                           ZelkorLivenessWorldHook resumeHook)
{
    GC_disable();
    if (stopHook)
        stopHook();
    auto* state = new ZelkorLivenessState;
    state->m_Filter = filter;
    state->m_Capacity = std::max<int32_t>(capacity, 1);
    state->m_Callback = callback;
    state->m_UserData = userData;
    state->m_Resume = resumeHook;
    std::lock_guard lock(zelkor::detail::MetadataMutex());
    for (const ZelkorClass* klass : zelkor::detail::AllClasses())
        state->m_Classes.insert(klass);
    return state;
}

void zelkor_liveness_from_root(ZelkorObject* root, ZelkorLivenessState* state)
{
    if (!state || !root)
        return;
    Visit(state, root);
    Drain(state);
}

void zelkor_liveness_from_statics(ZelkorLivenessState* state)
{
    if (!state)
        return;
    std::vector<const ZelkorField*> statics;
    {
        std::lock_guard lock(zelkor::detail::MetadataMutex());
        for (const ZelkorClass* klass : zelkor::detail::AllClasses())
            for (const ZelkorField* field : klass->m_Fields)
                if ((field->m_Flags & ZELKOR_FIELD_ATTR_STATIC) && field->m_StaticAddress && field->m_Type->m_Class &&
                    zelkor::detail::HoldsReferences(field->m_Type->m_Class))
                    statics.push_back(field);
    }
    for (const ZelkorField* field : statics)
    {
        auto** words = static_cast<void**>(field->m_StaticAddress);
        for (size_t i = 0; i < static_cast<size_t>(field->m_Size) / sizeof(void*); ++i)
            Visit(state, words[i]);
    }
    Drain(state);
}

void zelkor_liveness_end(ZelkorLivenessState* state)
{
    if (!state)
        return;
    ZelkorLivenessWorldHook resume = state->m_Resume;
    delete state;
    if (resume)
        resume();
    GC_enable();
}
