// Compiling a scene of 10,000 objects (game objects, each with a transform
// and a script behaviour) from its JSON source, beside making the same
// objects in code and writing them with the serialized file writer alone.
// Target: ratio = compile_us / writer_us within 2x. The empty tree's
// compile is the fixed part every Data folder pays.
#include "Classes/EngineRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorScript.h"
#include "Tools/ContentCompiler/ContentCompiler.h"
#include "Tools/SampleData/Scripts/SampleScripts.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>
#include <gc/gc.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int kGameObjects = 3334; // three objects each: 10,002

// The result exists so that a static can be initialised from the call. The collector comes first,
// and InitializeEngine comes last, after the subsystems, the audio output type and the persistent
// manager have been set up.
bool StartEngine()
{
    GC_INIT();
    GC_allow_register_threads();
    static const char* argv[] = {"bench_tools"};
    RuntimeInitialize();
    RegisterEngineSubsystems("/tmp", 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    return true;
}

// Writes the scene as JSON text under a single path. Object i is named after its index and placed
// at x = i, the same as in WriteInCode, so both sides describe equal content; a change to one
// needs the same change in the other.
ContentFiles SceneSources()
{
    std::string scene = "{\"roots\": [\n";
    for (int i = 0; i < kGameObjects; ++i)
    {
        // The separator goes in front of every object but the first, which leaves no trailing
        // comma in the array.
        scene += std::string(i == 0 ? "" : ",\n") + "{\"name\": \"Object " + std::to_string(i) +
                 "\", \"components\": [{\"class\": \"Transform\", \"m_LocalPosition\": [" + std::to_string(i) +
                 ", 0, 0]}, {\"script\": \"SampleCounter\"}]}";
    }
    scene += "\n]}\n";
    return {{"scenes/main.json", scene}};
}

// The same objects made in code and written as one file; the bytes' size.
size_t WriteInCode()
{
    auto* script = static_cast<ZelkorScript*>(Produce(kClassIDZelkorScript, 0, kMemBaseObject, kCreateObjectInsertLocked));
    script->Reset();
    script->SetNames("SampleCounter", "OrvexSample", OrvexSample::kSampleScriptsAssembly);
    std::vector<GameObject*> roots;
    SerializedFileWriter writer;
    // The 1 in the reference is the local ID under which the script is added on the next line, so
    // the two have to change together.
    const int scriptIndex = writer.AddScriptReference({0, 1});
    writer.AddObject(*script, 1);
    // ID 1 belongs to the script. Game object i then takes 2 + 3i, its transform 3 + 3i and its
    // behaviour 4 + 3i, so the last behaviour gets 10,003 and no ID is used twice.
    int64_t localID = 2;
    for (int i = 0; i < kGameObjects; ++i)
    {
        auto* gameObject =
            static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        gameObject->SetName(("Object " + std::to_string(i)).c_str());
        auto* transform = static_cast<Transform*>(AddComponentToGameObject(*gameObject, kClassIDTransform));
        transform->SetLocalPosition(Vector3f(float(i), 0, 0));
        auto* behaviour = static_cast<ZelkorBehaviour*>(AddComponentToGameObject(*gameObject, kClassIDZelkorBehaviour));
        behaviour->SetupScript(script->GetInstanceID(), script);
        writer.AddObject(*gameObject, localID++);
        writer.AddObject(*transform, localID++);
        // Only the behaviour is written with the script index, since it alone depends on a script
        // for its type.
        writer.AddObject(*behaviour, localID++, scriptIndex);
        roots.push_back(gameObject);
    }
    dynamic_array<uint8_t> bytes(kMemDefault);
    // The objects stay alive until the bytes have been produced and are destroyed only afterwards.
    writer.Write(bytes);
    GetPersistentManager()->ForgetFileReferences();
    // The clean-up runs inside this function, so the writer's time covers making, writing and
    // destroying the objects. It also keeps one round's objects from piling up in the next.
    for (GameObject* root : roots)
        DestroyObjectHighLevel(root);
    // Goes last, after the behaviours that refer to it.
    DestroyObjectHighLevel(script);
    return bytes.size();
}

void BM_CompileBesideWriter(benchmark::State& state)
{
    static const bool started = StartEngine();
    if (!started)
    {
        state.SkipWithError("the engine did not start");
        return;
    }
    // The JSON is built once before the loop, so putting the text together is not counted as
    // compile time.
    const ContentFiles sources = SceneSources();
    ContentCompileOptions options;
    double compileSeconds = 0, writerSeconds = 0;
    size_t rounds = 0;
    for (auto _ : state)
    {
        // Fresh for each round, so the compiler always fills an empty map. It is made before the
        // clock is read and stays out of both measured spans.
        std::map<std::string, std::string> output;
        std::string error;
        const auto start = Clock::now();
        const bool compiled = CompileContent(sources, options, output, &error);
        // One reading ends the compile span and starts the writer span, so the two lie back to
        // back in the same round and face similar machine conditions.
        const auto middle = Clock::now();
        const size_t written = WriteInCode();
        const auto end = Clock::now();
        // A round that failed on either side ends the benchmark before its times are added to the
        // sums.
        if (!compiled || written == 0)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(output);
        compileSeconds += std::chrono::duration<double>(middle - start).count();
        writerSeconds += std::chrono::duration<double>(end - middle).count();
        ++rounds;
    }
    // Avoids dividing by zero when the loop body never ran.
    if (rounds == 0)
        return;
    // Mean microseconds per round: 0.5 seconds over 5 rounds reports 100,000.
    state.counters["compile_us"] = compileSeconds / double(rounds) * 1e6;
    state.counters["writer_us"] = writerSeconds / double(rounds) * 1e6;
    // The number of rounds cancels out, so the ratio comes straight from the two sums.
    state.counters["ratio"] = compileSeconds / writerSeconds;
}
// The count is fixed at five, as a round builds and writes some ten thousand objects twice over.
BENCHMARK(BM_CompileBesideWriter)->Unit(benchmark::kMillisecond)->Iterations(5);

// What every compile costs whatever its sources: the global managers, the
// preload data and the built-in resources file (shaders, materials, font).
void BM_CompileEmptyTree(benchmark::State& state)
{
    static const bool started = StartEngine();
    if (!started)
    {
        state.SkipWithError("the engine did not start");
        return;
    }
    // Left empty on purpose, with the same default options as the large scene, so that this time
    // can be set against the full compile.
    const ContentFiles sources;
    ContentCompileOptions options;
    for (auto _ : state)
    {
        std::map<std::string, std::string> output;
        std::string error;
        // A failed compile reports its own error text and stops, so that a quick failure is not
        // recorded as a fast compile.
        if (!CompileContent(sources, options, output, &error))
        {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(output);
    }
}
BENCHMARK(BM_CompileEmptyTree)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
