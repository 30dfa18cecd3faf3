// Resources.Load of one of 10,000 entries through the scripting API beside a
// std::multimap lookup of the lower-cased key (target: at most 2x). The
// paths are mixed case; each side lowers them itself. The entries are game
// objects, so the engine side answers with the entry's own script object.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "ScriptingAPI/Core/Resources.h"

#include "Platform/ScriptRuntime/System/String.h"

#include <benchmark/benchmark.h>
#include <gc/gc_allocator.h>

#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int kEntries = 10000;

std::string PathOf(int i)
{
    return "Level" + std::to_string(i % 50) + "/Props/Crate_" + std::to_string(i);
}

std::string Lowered(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

struct Entries
{
    // On the collected heap, reached from the uncollectable record below.
    std::vector<System::String*, gc_allocator<System::String*>> scriptPaths;
    std::vector<std::string> paths;
    std::multimap<std::string, int> reference;
};

Entries& EnsureEntries()
{
    static Entries* s_Entries = []
    {
        scriptingapibench::EnsureRig();
        auto* resources = static_cast<ResourceManager*>(CreateGameManager(kClassIDResourceManager));
        SetGameManager(kResourceManager, resources);
        auto* entries = new (GC_MALLOC_UNCOLLECTABLE(sizeof(Entries))) Entries;
        for (int i = 0; i < kEntries; ++i)
        {
            GameObject* object = scriptingapibench::MakeGameObject();
            const std::string path = PathOf(i);
            resources->GetContainer().emplace(Lowered(path), PPtr<Object>(object));
            entries->reference.emplace(Lowered(path), object->GetInstanceID());
            entries->paths.push_back(path);
        }
        // Script strings made once, as game code holds its paths.
        for (const std::string& path : entries->paths)
            entries->scriptPaths.push_back(System::String::New(path));
        return entries;
    }();
    return *s_Entries;
}

void BM_ResourcesLoad_Script(benchmark::State& state)
{
    Entries& entries = EnsureEntries();
    System::Type* type = System::Type::Of<OrvexEngine::GameObject>();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(OrvexEngine::Resources::Load(entries.scriptPaths[i], type));
        i = (i + 7919) % kEntries;
    }
}
BENCHMARK(BM_ResourcesLoad_Script);

void BM_ResourcesLoad_Multimap(benchmark::State& state)
{
    Entries& entries = EnsureEntries();
    size_t i = 0;
    for (auto _ : state)
    {
        auto range = entries.reference.equal_range(Lowered(entries.paths[i]));
        benchmark::DoNotOptimize(range.first);
        i = (i + 7919) % kEntries;
    }
}
BENCHMARK(BM_ResourcesLoad_Multimap);
} // namespace
