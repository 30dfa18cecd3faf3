#pragma once
// The object model (with its persistent manager) and the file system,
// brought up once for every benchmark of this program: each file adds its
// classes before the first benchmark runs.
#include "Runtime/FilesThreadsJobs/FileSystems/AsyncReadManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Serialization/Transfer/BasicTypeConverters.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <vector>

inline std::vector<ExtraClass>& BenchClasses()
{
    static std::vector<ExtraClass> classes;
    return classes;
}

struct BenchClassRegistrar
{
    explicit BenchClassRegistrar(const ExtraClass& extra) { BenchClasses().push_back(extra); }
};

inline void EnsureBenchObjectModel()
{
    static const bool up = []
    {
        BringUpObjectModel(BenchClasses());
        CreateFileSystem();
        // As the player sets it up: file blocks are read through it.
        AsyncReadManager::Create();
        RegisterBasicTypeConverters();
        return true;
    }();
    (void)up;
}
