// The engine started as the player starts it, over a content fixture compiled
// into a temporary folder, and stopped again: for the programs that test game
// code over the real engine (one engine a program, started per suite).
#pragma once

#include "Classes/EngineRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Common/TemporaryDataRoot.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>

namespace compiledengine
{

struct Engine
{
    // The persistent data folder (where the free-space probe is written) is
    // the program's own, apart from other programs running beside it.
    TemporaryDataRoot* dataRoot = nullptr;
    std::filesystem::path root;
    std::filesystem::path data;
    std::map<std::string, std::string> output;
};

// A change a program makes to the fixture's sources before they compile.
using SourceEdit = std::function<void(ContentFiles&)>;

// Compiles Tests/Fixtures/Content/<fixture> (after the edit, when given) as
// the content command does, writes it under a new temporary folder and
// starts the engine on it up to the global managers' graphics start, which
// the caller makes (with its own log set-up). Failures are fatal gtest
// failures of the caller.
inline void Start(Engine& engine, const char* fixture, const char* program, TimeSinceStartupSource clock,
                  const SourceEdit& edit = {})
{
    namespace fs = std::filesystem;
    engine.dataRoot = new TemporaryDataRoot;
    const std::string pattern = (fs::temp_directory_path() / (std::string(program) + "-XXXXXX")).string();
    std::string made = pattern;
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    engine.root = made;
    static const char* argv[1];
    argv[0] = program;
    RuntimeInitialize();
    RegisterEngineSubsystems(engine.root.c_str(), 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();

    ContentFiles sources;
    std::string error;
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / fixture).string(), sources, &error)) << error;
    if (edit)
        edit(sources);
    ASSERT_TRUE(CompileContent(sources, {}, engine.output, &error)) << error;
    engine.data = engine.root / "Data";
    ASSERT_TRUE(WriteContentFolder(engine.output, engine.data.string(), &error)) << error;

    // The player's start over the folder: files by their bare names, the
    // built-in resources beside them.
    SetCurrentDirectory(engine.data.string());
    if (engine.output.count("orvex default resources") != 0)
    {
        std::string builtIn = BuiltInResourceTable::kDefaultResourcesPath;
        for (char& c : builtIn)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        GetPersistentManager()->SetPathRedirect(builtIn, (engine.data / "orvex default resources").string());
    }
    SetTimeSinceStartupSource(clock);
}

inline void Stop(Engine& engine)
{
    PlayerCleanup(true);
    SetTimeSinceStartupSource(nullptr);
    RuntimeCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(engine.root, ignored);
    delete engine.dataRoot;
    engine.dataRoot = nullptr;
}

} // namespace compiledengine
