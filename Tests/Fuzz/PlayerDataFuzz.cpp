// The player's start-up on a Data folder whose "mainData" or
// "sharedassets0.assets" is damaged: it fails with a start-up message or
// loads the first scene and runs three frames, then shuts down cleanly.
// Input = selector byte (bit 0: which file the rest replaces), then that
// file's bytes; the other file is the clean sample.
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/SampleData/SampleData.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
const char* const kFileNames[2] = {"mainData", "sharedassets0.assets"};

struct Samples
{
    std::string folder;
    std::vector<uint8_t> files[2];
};

int Silent(int, const char*, va_list)
{
    return 0;
}

double s_Now = 0.0;
double VirtualClock()
{
    return s_Now;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        if (size != 0)
            std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
}

// The clean sample files, written once with the engine brought up and
// down around the writer; then the runtime starts for good.
Samples& GetSamples()
{
    static Samples* samples = nullptr;
    if (samples != nullptr)
        return *samples;
    samples = new Samples();
    SetConsoleHandler(&Silent);
    char pattern[] = "/tmp/orvex-playerfuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    samples->folder = made != nullptr ? made : "/tmp";
    BringUpObjectModel();
    WriteSampleData(samples->folder + "/clean", SampleDataOptions());
    GetPersistentManager()->ForgetFileReferences();
    TearDownObjectModel();
    for (int i = 0; i < 2; ++i)
        samples->files[i] = ReadFile(samples->folder + "/clean/" + kFileNames[i]);
    RuntimeInitialize();
    SetTimeSinceStartupSource(&VirtualClock);
    return *samples;
}

bool s_EngineDown = false;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GetSamples();
    return 0;
}

extern "C" size_t OrvexFuzzMutationCount()
{
    // Every input is a whole start-up, scene load and shut-down.
    return 150;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    Samples& samples = GetSamples();
    // The compiled content trees' own "mainData" and "sharedassets0.assets".
    for (const auto& [name, bytes] : fuzzcontent::CompiledFiles())
    {
        for (uint8_t selector = 0; selector < 2; ++selector)
        {
            const std::string file = std::string("/") + kFileNames[selector];
            if (name.size() <= file.size() || name.compare(name.size() - file.size(), file.size(), file) != 0 ||
                name.find('/') != name.size() - file.size())
                continue;
            std::vector<uint8_t> seed{selector};
            seed.insert(seed.end(), bytes.begin(), bytes.end());
            OrvexFuzzAddSeed(corpus, seed);
        }
    }
    for (uint8_t selector = 0; selector < 2; ++selector)
    {
        std::vector<uint8_t> seed{selector};
        seed.insert(seed.end(), samples.files[selector].begin(), samples.files[selector].end());
        OrvexFuzzAddSeed(corpus, seed);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Samples& samples = GetSamples();
    // The engine's object system and scene registry come back for every
    // run after the first (the runtime's start-up pass ran once).
    if (s_EngineDown)
    {
        InitializeObjectSystem();
        CreateSceneRegistry();
        s_EngineDown = false;
    }
    const int replaced = data[0] & 1;
    const std::string folder = samples.folder + "/run";
    ::mkdir(folder.c_str(), 0755);
    for (int i = 0; i < 2; ++i)
    {
        const std::string path = folder + "/" + kFileNames[i];
        if (i == replaced)
            WriteFile(path, data + 1, size - 1);
        else
            WriteFile(path, samples.files[i].data(), samples.files[i].size());
    }

    s_Now = 0.0;
    if (PlayerInitEngineNoGraphics(folder, folder) && PlayerInitEngineGraphics())
    {
        LoadFirstScene();
        for (int frame = 1; frame <= 3; ++frame)
        {
            s_Now = frame / 60.0;
            PlayerLoop(false, true, nullptr);
        }
    }
    PlayerCleanup(true);
    DestroySceneRegistry();
    CleanupObjectSystem();
    s_EngineDown = true;
    return 0;
}
