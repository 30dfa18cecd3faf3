// ScriptEvent<float>.Invoke with ten runtime listeners beside calling the
// ten delegates directly; IndexedCollection add, index-of and remove of
// 100,000 objects beside the same work on a Dictionary and a List.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "ScriptingAPI/Events/ItemPool.h"
#include "ScriptingAPI/Events/ScriptEvent.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <benchmark/benchmark.h>
#include <gc/gc_allocator.h>

#include <vector>

namespace EventBench
{
// Plays two parts: its Add method is the listener in the event benchmarks, and plain instances
// serve as distinct keys in the collection benchmarks.
class Counter final : public System::Object
{
    ZELKOR_CLASS(Counter, System::Object)
    void Add(float value) { m_Sum += value; }
    float m_Sum;
};
} // namespace EventBench

ZELKOR_REGISTER_CLASS(EventBench::Counter, "EventBench", "Counter", "Game")
{
    ZELKOR_FIELD(m_Sum, Public);
    ZELKOR_METHOD(Add);
}

namespace
{
using EventBench::Counter;
using OrvexEngine::Events::EventCallback;
using OrvexEngine::Events::ScriptEvent;

constexpr int kListeners = 10;
constexpr int kObjects = 100000;

struct Listeners
{
    Counter* counter;
    EventCallback<float>* callbacks[kListeners];
};

Listeners MakeListeners()
{
    scriptingapibench::EnsureRig();
    Listeners listeners{zelkor::New<Counter>(), {}};
    // Each callback is bound separately although they share one counter, so ten delegates are
    // really called and one pass adds ten times the value to m_Sum.
    for (auto*& callback : listeners.callbacks)
        callback = EventCallback<float>::Bind<&Counter::Add>(listeners.counter);
    return listeners;
}

void ScriptEventInvoke_Script(benchmark::State& state)
{
    Listeners listeners = MakeListeners();
    auto* event = zelkor::New<ScriptEvent<float>>();
    for (auto* callback : listeners.callbacks)
        event->AddListener(callback);
    float value = 0.0f;
    for (auto _ : state)
    {
        event->Invoke(value);
        value += 1.0f;
    }
    benchmark::DoNotOptimize(listeners.counter->m_Sum);
}
BENCHMARK(ScriptEventInvoke_Script);

void ScriptEventInvoke_Delegates(benchmark::State& state)
{
    Listeners listeners = MakeListeners();
    float value = 0.0f;
    for (auto _ : state)
    {
        for (auto* callback : listeners.callbacks)
            callback->Invoke(value);
        // Makes the compiler assume that memory is read here, so the additions of a pass cannot be
        // merged with those of the next or dropped.
        benchmark::ClobberMemory();
        value += 1.0f;
    }
    benchmark::DoNotOptimize(listeners.counter->m_Sum);
}
BENCHMARK(ScriptEventInvoke_Delegates);

std::vector<Counter*, gc_allocator<Counter*>>& Objects()
{
    // The collector does not scan ordinary malloc memory. With the default allocator the counters
    // would be reachable only from an unscanned buffer and could be collected while in use, so the
    // buffer comes from gc_allocator.
    static std::vector<Counter*, gc_allocator<Counter*>> s_Objects;
    if (s_Objects.empty())
    {
        scriptingapibench::EnsureRig();
        for (int i = 0; i < kObjects; ++i)
            s_Objects.push_back(zelkor::New<Counter>());
    }
    return s_Objects;
}

void IndexedCollection_Script(benchmark::State& state)
{
    auto& objects = Objects();
    for (auto _ : state)
    {
        // A new collection each pass, so the growth from empty is part of the measured time. The
        // last loop removes every object again.
        auto* collection = zelkor::New<OrvexEngine::UI::IndexedCollection<Counter*>>();
        for (Counter* object : objects)
            collection->Add(object);
        int64_t sum = 0;
        for (Counter* object : objects)
            sum += collection->IndexOf(object);
        for (Counter* object : objects)
            collection->Remove(object);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(IndexedCollection_Script)->Unit(benchmark::kMillisecond);

// The same three passes written out over a Dictionary and a List.
void IndexedCollection_DictionaryAndList(benchmark::State& state)
{
    using System::Collections::Generic::Dictionary;
    using System::Collections::Generic::List;
    auto& objects = Objects();
    for (auto _ : state)
    {
        auto* items = List<Counter*>::New();
        auto* indexOf = Dictionary<Counter*, int32_t>::New();
        // An object already present is left alone, which keeps indices unique. The index is taken
        // after the append, hence the minus one.
        for (Counter* object : objects)
            if (!indexOf->ContainsKey(object))
            {
                items->Add(object);
                indexOf->Add(object, items->Count() - 1);
            }
        // With distinct objects the indices run from 0 to 99,999 and add up to 4,999,950,000,
        // which would overflow 32 bits.
        int64_t sum = 0;
        for (Counter* object : objects)
        {
            int32_t index = -1;
            sum += indexOf->TryGetValue(object, index) ? index : -1;
        }
        for (Counter* object : objects)
        {
            int32_t index = -1;
            if (!indexOf->TryGetValue(object, index))
                continue;
            indexOf->Remove(object);
            const int32_t last = items->Count() - 1;
            // Removal fills the hole with the last item instead of shifting the rest. Removing A
            // from [A, B, C, D] gives [D, B, C], and D's stored index becomes 0. When the removed
            // object is itself last, this step must be skipped, or Set would write its entry back
            // into the dictionary.
            if (index != last)
            {
                Counter* moved = (*items)[last];
                (*items)[index] = moved;
                indexOf->Set(moved, index);
            }
            // Comes after the move, because the last slot is still read there.
            items->RemoveAt(last);
        }
        benchmark::DoNotOptimize(sum);
    }
    // An item is one object taken through add, lookup and removal, not a single operation.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(IndexedCollection_DictionaryAndList)->Unit(benchmark::kMillisecond);
} // namespace
