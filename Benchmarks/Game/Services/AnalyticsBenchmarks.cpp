// 10,000 events of ten parameters through AnalyticsAgent, the analytics
// plug-in's bridge and the client's batch (written as JSON files under the
// data root), beside the same batch built as JSON objects and written with
// Json::Serialize directly.
#include "Game/Services/Analytics/AnalyticsAgent.h"
#include "Game/Services/Core/Json.h"
#include "Libraries/Plugins/iOS/DravikAnalytics/DravikAnalytics.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/OS/DataRoot.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Dravik::AnalyticsAgent;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;

namespace
{

constexpr int kEvents = 10000;
constexpr int kParameters = 10;
// Only its address is used: it gives the agent a non-null m_CachedPtr without an engine object
// behind it.
int s_EngineStandIn = 0;

// The struct lives on the ordinary heap, so it is not what keeps the arrays alive; the static
// handles made in TheWorkload are.
struct Workload
{
    System::Array<String*>* names;
    System::Array<AnalyticsAgent::Parameters*>* parameters;
};

Workload& TheWorkload()
{
    static Workload* s_Workload = []
    {
        GC_INIT();
        GC_allow_register_threads();
        zelkor_init("AnalyticsBenchmarks");
        // Static so that the captureless exit handler can read it. It is constructed before
        // std::atexit is called, so the handler runs before the string is destroyed.
        static std::string s_Folder;
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/orvex-bench-analytics-XXXXXX";
        if (const char* made = ::mkdtemp(pattern))
        {
            s_Folder = made;
            PlatformSetDataRoot(s_Folder + "/root");
            std::atexit(
                []
                {
                    // The error_code overload reports failure without throwing, which matters in
                    // an exit handler, where an escaping exception would terminate the process.
                    std::error_code ignored;
                    std::filesystem::remove_all(s_Folder, ignored);
                });
        }
        DravikPlugins::SetSystemLogEcho(false);
        auto* agent = zelkor::New<Dravik::AnalyticsAgentIOS>();
        agent->m_CachedPtr = &s_EngineStandIn;
        static zelkor::Handle<AnalyticsAgent> s_Keep(agent);
        // Instance is set before Init and before any event is logged, since both go through static
        // methods that take no agent.
        AnalyticsAgent::Instance = agent;
        AnalyticsAgent::Init(ZSTR("bench-key"), false);

        auto* workload = new Workload;
        workload->names = System::Array<String*>::New(kEvents);
        workload->parameters = System::Array<AnalyticsAgent::Parameters*>::New(kEvents);
        static zelkor::Handle<System::Array<String*>> s_Names(workload->names);
        static zelkor::Handle<System::Array<AnalyticsAgent::Parameters*>> s_Parameters(workload->parameters);
        // Names repeat every 40 events, so event 45 is "event5". Values never repeat: i * 31 + p
        // with p below 10 gives each event its own range, so event 2 has "value 62" to "value 71".
        // All of it is built before timing starts.
        for (int i = 0; i < kEvents; ++i)
        {
            (*workload->names)[i] = String::New("event" + std::to_string(i % 40));
            auto* parameters = zelkor::New<AnalyticsAgent::Parameters>();
            for (int p = 0; p < kParameters; ++p)
                parameters->set_Item(String::New("key" + std::to_string(p)),
                                     String::New("value " + std::to_string(i * 31 + p)));
            (*workload->parameters)[i] = parameters;
        }
        return workload;
    }();
    return *s_Workload;
}

void Analytics_Events(benchmark::State& state)
{
    Workload& work = TheWorkload();
    for (auto _ : state)
    {
        for (int i = 0; i < kEvents; ++i)
            AnalyticsAgent::LogEventWithParameters((*work.names)[i], (*work.parameters)[i]);
        // Inside the timed part, so the cost of sending out what is still batched belongs to the
        // measurement.
        analytics::Flush();
        // Counting and clearing the delivered batches is kept off the clock. Without the reset
        // they would pile up from one iteration to the next.
        state.PauseTiming();
        benchmark::DoNotOptimize(analytics::control::Delivered().size());
        analytics::control::Reset(); // the delivered batches and the journal
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

void Analytics_Events_Reference(benchmark::State& state)
{
    Workload& work = TheWorkload();
    // Read after TheWorkload, which is what points the data root at the temporary folder.
    const std::string path = PlatformGetDataRoot() + "/reference.json";
    for (auto _ : state)
    {
        // The whole tree is rebuilt in every iteration, as the agent side also starts from bare
        // names and parameter dictionaries. The name and value strings themselves are reused from
        // the workload.
        JsonObject* batch = JsonObject::New();
        batch->Set(ZSTR("key"), ZSTR("***"));
        batch->Set(ZSTR("session"), zelkor::Box(int64_t{1}));
        JsonList* events = JsonList::New();
        batch->Set(ZSTR("events"), events);
        for (int i = 0; i < kEvents; ++i)
        {
            JsonObject* event = JsonObject::New();
            event->Set(ZSTR("type"), ZSTR("event"));
            event->Set(ZSTR("name"), (*work.names)[i]);
            JsonObject* parameters = JsonObject::New();
            // Copies the ten entries one by one into a JSON object, so this conversion is part of
            // the reference's time.
            for (const auto& entry : *(*work.parameters)[i])
                parameters->Set(entry.Key, entry.Value);
            event->Set(ZSTR("parameters"), parameters);
            events->Add(event);
        }
        const std::string text = Dravik::Json::Serialize(batch, false)->ToUtf8();
        // The temporary stream is flushed and closed at the end of this statement, so the write is
        // timed. Truncation keeps one file of constant size however many iterations run.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}

} // namespace

BENCHMARK(Analytics_Events)->Unit(benchmark::kMillisecond);
BENCHMARK(Analytics_Events_Reference)->Unit(benchmark::kMillisecond);
