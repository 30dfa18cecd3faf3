#pragma once
// The screens content fixture with the named files of the game's content,
// compiled into a fresh temporary folder for one engine test program: the
// engine registered under the program's name, the compiled Data folder the
// working directory and the built-in resources read from it. A failure is
// fatal to the caller's set-up.
#include "Classes/EngineRegistration.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/RuntimeInitialize.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Tests/Common/CompiledContentEngine.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tools/ContentCompiler/ContentCompiler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gameengine
{

inline std::string ReadContentFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// program names the temporary folder and the engine's command line.
inline void CompileScreensContent(compiledengine::Engine& engine, const std::string& program,
                                  const char* const* gameSources, size_t count)
{
    namespace fs = std::filesystem;
    engine.dataRoot = new TemporaryDataRoot;
    std::string made = (fs::temp_directory_path() / (program + "-XXXXXX")).string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    engine.root = made;
    static std::string s_Program;
    s_Program = program;
    static const char* argv[1] = {s_Program.c_str()};
    RuntimeInitialize();
    RegisterEngineSubsystems(engine.root.c_str(), 1, argv);
    AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
    CreatePersistentManager();
    InitializeEngine();
    ContentFiles sources;
    std::string error;
    ASSERT_TRUE(ReadContentTree((fs::path(ORVEX_CONTENT_FIXTURES) / "screens").string(), sources, &error)) << error;
    for (size_t i = 0; i < count; ++i)
    {
        const char* path = gameSources[i];
        sources[path] = ReadContentFile(fs::path(ORVEX_GAME_CONTENT) / path);
        ASSERT_FALSE(sources[path].empty()) << path;
    }
    ASSERT_TRUE(CompileContent(sources, {}, engine.output, &error)) << error;
    engine.data = engine.root / "Data";
    ASSERT_TRUE(WriteContentFolder(engine.output, engine.data.string(), &error)) << error;
    SetCurrentDirectory(engine.data.string());
    std::string builtIn = BuiltInResourceTable::kDefaultResourcesPath;
    for (char& c : builtIn)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    GetPersistentManager()->SetPathRedirect(builtIn, (engine.data / "orvex default resources").string());
}

template <size_t N>
void CompileScreensContent(compiledengine::Engine& engine, const std::string& program, const char* const (&sources)[N])
{
    CompileScreensContent(engine, program, sources, N);
}

} // namespace gameengine
