// Writes the sample Data folder: orvex_sample_data FOLDER [--objects N]
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tools/SampleData/SampleData.h"

#include <gc/gc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    GC_INIT();
    GC_allow_register_threads();
    const char* folder = nullptr;
    SampleDataOptions options;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--objects") == 0 && i + 1 < argc)
            options.sceneObjectCount = std::atoi(argv[++i]);
        else if (folder == nullptr)
            folder = argv[i];
        else
            folder = nullptr;
    }
    if (folder == nullptr || options.sceneObjectCount < 0)
    {
        std::fprintf(stderr, "usage: orvex_sample_data FOLDER [--objects N]\n");
        return 2;
    }
    RuntimeInitialize();
    CreatePersistentManager();
    InitializeEngine();
    std::string error;
    const bool written = WriteSampleData(folder, options, &error);
    CleanupEngine();
    DestroyPersistentManager();
    RuntimeCleanup();
    if (!written)
    {
        std::fprintf(stderr, "orvex_sample_data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
