// The quality material switcher over 10,000 entries beside a plain loop of
// Renderer::set_material on the same renderers, and a quality getter of the
// device settings beside reading a plain static field. The engine's
// set_material is a counting stand-in here that finds the native renderer
// from the script object the way the engine's binding does: the figure is
// what the switcher's choice and its liveness tests cost over the bare calls.
#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Quality/QualityMaterialSwitcher.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <vector>

namespace
{

using Quenmoor::DeviceSettings;
using Quenmoor::QualityMaterialSwitcher;
using Quenmoor::RendererMaterialEntry;

// Both material loops scale their item counts by this, so the rates they report are per renderer.
constexpr int32_t kEntries = 10000;
constexpr int32_t kReads = 1000000;

// Both material loops drive this through the counting set_material. They pass it to DoNotOptimize
// after timing, so the count has a visible use.
int64_t g_MaterialsSet = 0;

// The comparison adds 1 for a renderer with a native pointer and 0 for one without. The material
// is ignored. A null self would be dereferenced, so callers must pass a real renderer.
void CountSetMaterial(OrvexEngine::Renderer* self, OrvexEngine::Material*)
{
    g_MaterialsSet += self->m_CachedPtr != nullptr;
}

// An engine object the engine references see alive.
template <class T> T* MakeAlive()
{
    auto* object = reinterpret_cast<T*>(zelkor_object_new(zelkor::ClassOf<T>()));
    static int32_t s_NextID = -1;
    // The counter is a static of the template, so every T has its own. IDs run -1, -2, -3 within a
    // type and start again at -1 for the next type.
    object->m_InstanceID = s_NextID--;
    // The object serves as its own native pointer. CountSetMaterial tests it against null and
    // nothing more, so it needs no engine object behind it.
    object->m_CachedPtr = object;
    return object;
}

// The rig lives on the C++ heap, so it holds its script objects through handles rather than raw
// pointers.
struct Rig
{
    zelkor::Handle<QualityMaterialSwitcher> switcher;
    std::vector<zelkor::Handle<OrvexEngine::Renderer>> renderers;
    zelkor::Handle<OrvexEngine::Material> normal;
    zelkor::Handle<OrvexEngine::Material> low;
};

// The static is filled by the lambda on the first call, and later calls return the same rig. It is
// never freed, so the benchmarks can run in any order or be filtered.
Rig& EnsureRig()
{
    static Rig* s_Rig = []
    {
        // The collector has to be initialised before thread registration is allowed, and both come
        // before the first script object is made.
        GC_INIT();
        GC_allow_register_threads();
        RegisterAllInternalCalls();
        // This follows RegisterAllInternalCalls because it uses the name of the engine's own
        // binding. It also comes before the first set_material call.
        zelkor_add_internal_call("OrvexEngine.Renderer::set_material",
                                 reinterpret_cast<const void*>(&CountSetMaterial));
        zelkor_init("GameBenchmarks");
        auto* rig = new Rig();
        Quenmoor::GameRegistry::gameController = MakeAlive<Quenmoor::QMGameRunner>();
        auto* switcher = MakeAlive<QualityMaterialSwitcher>();
        switcher->entries = System::Collections::Generic::List<RendererMaterialEntry*>::New();
        rig->normal = zelkor::Handle<OrvexEngine::Material>(MakeAlive<OrvexEngine::Material>());
        rig->low = zelkor::Handle<OrvexEngine::Material>(MakeAlive<OrvexEngine::Material>());
        for (int32_t i = 0; i < kEntries; ++i)
        {
            auto* entry = zelkor::New<RendererMaterialEntry>();
            auto* renderer = MakeAlive<OrvexEngine::Renderer>();
            // The same renderer goes into the switcher's entry and into rig->renderers, in the
            // same order, so both material loops visit the same objects.
            entry->renderer = renderer;
            // All entries share one normal and one low material, so a pass works with two material
            // objects however many entries there are.
            entry->normalMaterial = rig->normal.Get();
            entry->lowMaterial = rig->low.Get();
            switcher->entries->Add(entry);
            rig->renderers.emplace_back(renderer);
        }
        rig->switcher = zelkor::Handle<QualityMaterialSwitcher>(switcher);
        // The getter benchmark relies on this level having been applied, which is why it calls
        // EnsureRig and drops the result.
        DeviceSettings::ApplyLevel(2);
        return rig;
    }();
    return *s_Rig;
}

void Quality_ApplyMaterials10000Entries(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    QualityMaterialSwitcher* switcher = rig.switcher.Get();
    bool high = false;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(switcher->ApplyMaterials(false, high));
        // Flipping the flag gives consecutive passes opposite choices: false, true, false and so
        // on. No two passes in a row ask for the same one.
        high = !high;
    }
    benchmark::DoNotOptimize(g_MaterialsSet);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(Quality_ApplyMaterials10000Entries)->Unit(benchmark::kMicrosecond);

void Quality_ApplyMaterials10000Entries_PlainSetMaterial(benchmark::State& state)
{
    Rig& rig = EnsureRig();
    bool high = false;
    for (auto _ : state)
    {
        // The choice is made once a pass, outside the inner loop. The flag starts false, so the
        // first pass sets the low material and the second the normal one.
        OrvexEngine::Material* material = high ? rig.normal.Get() : rig.low.Get();
        for (zelkor::Handle<OrvexEngine::Renderer>& renderer : rig.renderers)
            renderer.Get()->set_material(material);
        high = !high;
    }
    benchmark::DoNotOptimize(g_MaterialsSet);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(Quality_ApplyMaterials10000Entries_PlainSetMaterial)->Unit(benchmark::kMicrosecond);

float g_PlainAmount = 1.0f;

void Quality_DeviceSettingsGetter1000000Reads(benchmark::State& state)
{
    EnsureRig();
    for (auto _ : state)
        for (int32_t i = 0; i < kReads; ++i)
        {
            float amount = DeviceSettings::GetEffectAmount();
            // Handing over each value keeps the compiler from dropping the reads or merging the
            // million turns into one.
            benchmark::DoNotOptimize(amount);
        }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(Quality_DeviceSettingsGetter1000000Reads)->Unit(benchmark::kMicrosecond);

// This reads a native global and needs no script runtime, so the rig is not started here.
void Quality_DeviceSettingsGetter1000000Reads_StaticField(benchmark::State& state)
{
    for (auto _ : state)
        for (int32_t i = 0; i < kReads; ++i)
        {
            float amount = g_PlainAmount;
            benchmark::DoNotOptimize(amount);
        }
    state.SetItemsProcessed(state.iterations() * kReads);
}
BENCHMARK(Quality_DeviceSettingsGetter1000000Reads_StaticField)->Unit(benchmark::kMicrosecond);

} // namespace
