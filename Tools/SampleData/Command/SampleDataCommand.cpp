// Writes the sample Data folder with the demo scene:
//   orvex_sample_data FOLDER [--objects N] [--fixed-timestep SECONDS] [--gi]
// --gi writes the GI sample scene in place of the demo scene.
// Every class the player registers is registered here too, so "mainData"
// holds every global manager of the player's slot table.
#include "Classes/EngineRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tools/SampleData/Demo/DemoScene.h"
#include "Tools/SampleData/GI/GISampleScene.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleReplay.h"
#include "Tools/SampleData/SampleWebFiles.h"

#include <gc/gc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// The time manager's stored fixed timestep alone; read into a manager with
// the converting read, it changes that field and keeps the others.
struct StoredFixedTimestep
{
    float fixedTimestep = 0.02f;
    static const char* GetTypeString() { return "TimeManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(fixedTimestep, "Fixed Timestep");
    }
};

void SetFixedTimestep(GameManager& manager, float seconds)
{
    StoredFixedTimestep stored;
    stored.fixedTimestep = seconds;
    TypeTree tree;
    TypeTreeTransfer describe(tree, 0);
    describe.Transfer(stored, "Base");
    dynamic_array<uint8_t> bytes(kMemDefault);
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    write.Transfer(stored, "Base");
    write.GetCachedWriter().CompleteWriting();

    MemoryCacheReader source(bytes);
    TypeCheckedReadTransfer read(0);
    read.SetupRead(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    read.GetCachedReader().InitRead(source, 0, bytes.size());
    manager.VirtualTransfer(read);
    read.GetCachedReader().EndRead();
    manager.CheckConsistency();
}

bool ParseSeconds(const char* text, float& seconds)
{
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(parsed) || parsed <= 0.0 || parsed > 10.0)
        return false;
    seconds = float(parsed);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    const char* folder = nullptr;
    SampleDataOptions options;
    options.sceneObjectCount = 0;
    float fixedTimestep = 0.0f;
    bool usage = false;
    bool giScene = false;
    for (int i = 1; i < argc && !usage; ++i)
    {
        if (std::strcmp(argv[i], "--objects") == 0 && i + 1 < argc)
            options.sceneObjectCount = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--fixed-timestep") == 0 && i + 1 < argc)
            usage = !ParseSeconds(argv[++i], fixedTimestep);
        else if (std::strcmp(argv[i], "--gi") == 0)
            giScene = true;
        else if (folder == nullptr && argv[i][0] != '-')
            folder = argv[i];
        else
            usage = true;
    }
    if (usage || folder == nullptr || options.sceneObjectCount < 0)
    {
        std::fprintf(stderr, "usage: orvex_sample_data FOLDER [--objects N] [--fixed-timestep SECONDS] [--gi]\n");
        return 2;
    }
    options.adjustManager = [fixedTimestep](GameManager& manager)
    {
        if (fixedTimestep > 0.0f && manager.GetClassID() == kClassIDTimeManager)
            SetFixedTimestep(manager, fixedTimestep);
        // The sample is built for OpenGL ES 3, falling back to ES 2.
        if (manager.GetClassID() == kClassIDBuildSettings)
            static_cast<BuildSettings&>(manager).m_GraphicsAPIs = {11, 8};
    };
    options.addContent = giScene ? &SampleGI::AddGIContent : &SampleDemo::AddDemoContent;

    RuntimeInitialize();
    RegisterEngineSubsystems(folder, argc, argv);
    // The managers wake as they are made: the audio manager's kit needs no
    // device or mixing thread for that.
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    std::string error;
    const bool written = WriteSampleData(folder, options, &error);
    CleanupEngine();
    DestroyPersistentManager();
    RuntimeCleanup();
    if (!written || !WriteSampleReplay(folder, &error) || (!giScene && !WriteSampleWebFiles(folder, &error)))
    {
        std::fprintf(stderr, "orvex_sample_data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
