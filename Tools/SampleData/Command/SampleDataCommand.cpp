// Writes a sample Data folder for the checks whose data still needs code:
// the engine sample's sources (Content/engine/) compiled, with the options'
// objects made in code; by default the same bytes as
// "orvex_content Content/engine FOLDER" (the build's content target).
//   orvex_sample_data FOLDER [--objects N] [--fixed-timestep SECONDS] [--gi] [--incremental]
// --gi writes the GI sample scene (made in code) in place of the engine
// sample. --incremental: nothing is written when the folder's stamp, a hash
// of the sources, of this program and of the options, is current; otherwise
// the folder is written beside it and then put in its place.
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
#include "Tools/ContentCompiler/ContentCompiler.h"
#include "Tools/SampleData/GI/GISampleScene.h"
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleReplay.h"

#include <gc/gc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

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

constexpr const char* kStampFile = "content.stamp";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

uint64_t Hash(uint64_t hash, const std::string& bytes)
{
    for (unsigned char c : bytes)
        hash = (hash ^ c) * 1099511628211ull;
    // Separates one piece from the next.
    return (hash ^ 0xff) * 1099511628211ull;
}

// Empty when the sources cannot be read (the write then reports why).
std::string StampOf(const std::string& options)
{
    ContentFiles sources;
    if (!ReadContentTree(EngineContentFolder(), sources, nullptr))
        return {};
    uint64_t hash = 14695981039346656037ull;
    for (const auto& [path, bytes] : sources)
        hash = Hash(Hash(hash, path), bytes);
    hash = Hash(Hash(hash, options), ReadFile("/proc/self/exe"));
    char text[32];
    std::snprintf(text, sizeof(text), "%016llx\n", static_cast<unsigned long long>(hash));
    return text;
}

// Puts the freshly written folder in place of the old one.
bool Replace(const std::filesystem::path& written, const std::filesystem::path& target, std::string* error)
{
    namespace fs = std::filesystem;
    const fs::path previous = target.string() + ".old." + std::to_string(::getpid());
    std::error_code code;
    const bool existed = fs::exists(target, code);
    if (existed)
        fs::rename(target, previous, code);
    if (!code)
        fs::rename(written, target, code);
    if (code)
    {
        std::error_code ignored;
        if (existed && !fs::exists(target, ignored))
            fs::rename(previous, target, ignored);
        fs::remove_all(written, ignored);
        *error = "cannot put " + target.string() + " in place: " + code.message();
        return false;
    }
    fs::remove_all(previous, code);
    return true;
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
    bool incremental = false;
    std::string optionText;
    for (int i = 2; i < argc; ++i)
        optionText += std::string(argv[i]) + "\n";
    for (int i = 1; i < argc && !usage; ++i)
    {
        if (std::strcmp(argv[i], "--objects") == 0 && i + 1 < argc)
            options.sceneObjectCount = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--fixed-timestep") == 0 && i + 1 < argc)
            usage = !ParseSeconds(argv[++i], fixedTimestep);
        else if (std::strcmp(argv[i], "--gi") == 0)
            giScene = true;
        else if (std::strcmp(argv[i], "--incremental") == 0)
            incremental = true;
        else if (folder == nullptr && argv[i][0] != '-')
            folder = argv[i];
        else
            usage = true;
    }
    if (usage || folder == nullptr || options.sceneObjectCount < 0)
    {
        std::fprintf(
            stderr,
            "usage: orvex_sample_data FOLDER [--objects N] [--fixed-timestep SECONDS] [--gi] [--incremental]\n");
        return 2;
    }
    options.adjustManager = [fixedTimestep, giScene](GameManager& manager)
    {
        if (fixedTimestep > 0.0f && manager.GetClassID() == kClassIDTimeManager)
            SetFixedTimestep(manager, fixedTimestep);
        // Built for OpenGL ES 3, falling back to ES 2, as the engine sample's
        // sources say (managers/BuildSettings.json).
        if (giScene && manager.GetClassID() == kClassIDBuildSettings)
            static_cast<BuildSettings&>(manager).m_GraphicsAPIs = {11, 8};
    };
    if (giScene)
        options.addContent = &SampleGI::AddGIContent;
    else
        options.contentFolder = EngineContentFolder();

    const std::string target = folder;
    const std::string stamp = incremental ? StampOf(optionText) : std::string();
    if (incremental && !stamp.empty() && ReadFile(target + "/" + kStampFile) == stamp)
    {
        // Current: only the stamp's time moves, so the build stops asking.
        std::error_code ignored;
        std::filesystem::last_write_time(target + "/" + kStampFile, std::filesystem::file_time_type::clock::now(),
                                         ignored);
        return 0;
    }
    const std::string written = incremental ? target + ".tmp." + std::to_string(::getpid()) : target;
    if (incremental)
    {
        std::error_code ignored;
        std::filesystem::remove_all(written, ignored);
        folder = written.c_str();
    }

    RuntimeInitialize();
    RegisterEngineSubsystems(folder, argc, argv);
    // The managers wake as they are made: the audio manager's kit needs no
    // device or mixing thread for that.
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    std::string error;
    const bool madeData = WriteSampleData(folder, options, &error);
    CleanupEngine();
    DestroyPersistentManager();
    RuntimeCleanup();
    // The engine sample's replay comes from its sources (files/replay.txt).
    const bool ok = madeData && (!giScene || WriteSampleReplay(folder, &error)) &&
                    (!incremental || (std::ofstream(written + "/" + kStampFile) << stamp).good()) &&
                    (!incremental || Replace(written, target, &error));
    if (!ok)
    {
        if (incremental)
        {
            std::error_code ignored;
            std::filesystem::remove_all(written, ignored);
        }
        std::fprintf(stderr, "orvex_sample_data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
