// The resource manager as start-up reads it from the main data file: the
// stream read, the byte-swapped read or the converting read, then every
// container entry's dependencies are preloaded. Input = kind byte (low two
// bits), then for the converting read a blob-form type tree, then the data.
// References to objects that do not exist resolve to null; nothing crashes
// or hangs, whatever the lists hold.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeStoredForm.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <cstdarg>

namespace
{
using namespace fuzzobjects;

int Silent(int, const char*, va_list)
{
    return 0;
}

ResourceManager* Make()
{
    return static_cast<ResourceManager*>(CreateGameManager(kClassIDResourceManager));
}

// Entries sharing keys, an asset without a list, a cycle and a chain.
void Fill(ResourceManager& manager, const std::vector<Object*>& assets)
{
    ResourceManager::Container& container = manager.GetContainer();
    container.insert({"sprites/coin", PPtr<Object>(assets[0])});
    container.insert({"sprites/coin", PPtr<Object>(assets[1])});
    container.insert({"levels/one", PPtr<Object>(assets[2])});
    std::vector<ResourceManager_Dependency>& dependencies = manager.GetDependentAssets();
    dependencies.resize(3);
    dependencies[0].m_Object = assets[0];
    dependencies[0].m_Dependencies = {PPtr<Object>(assets[1]), PPtr<Object>(assets[3])};
    dependencies[1].m_Object = assets[1];
    dependencies[1].m_Dependencies = {PPtr<Object>(assets[0])};
    dependencies[2].m_Object = assets[3];
    dependencies[2].m_Dependencies = {PPtr<Object>(assets[2]), PPtr<Object>()};
    manager.SortDependentAssets();
}

std::vector<uint8_t> Seed(int kind)
{
    std::vector<Object*> assets;
    for (int i = 0; i < 4; ++i)
        assets.push_back(CreateGameManager(kClassIDResourceManager));
    ResourceManager* manager = Make();
    Fill(*manager, assets);
    std::vector<uint8_t> input = ObjectSeed(*manager, uint8_t(kind), kind);
    DestroyOneObject(manager);
    for (Object* asset : assets)
        DestroyOneObject(asset);
    return input;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetConsoleHandler(&Silent);
    BringUpObjectModel();
    RegisterBasicTypeConverters();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    for (int kind : {kStream, kSwappedStream, kConverting})
        OrvexFuzzAddSeed(corpus, Seed(kind));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int kind = data[0] & 3;
    TypeTree tree;
    dynamic_array<uint8_t> bytes;
    if (!SplitObjectInput(data, size, kind, tree, bytes))
        return 0;

    ResourceManager* manager = Make();
    ReadObjectWithKind(*manager, kind, tree, bytes);
    manager->CheckConsistency();
    manager->WakeAfterLoad(kAwakeFromLoader);
    for (const auto& [key, reference] : manager->GetContainer())
    {
        manager->GetPathRange(key);
        manager->PreloadDependencies(reference.GetInstanceID());
    }
    DestroyOneObject(manager);
    return 0;
}
