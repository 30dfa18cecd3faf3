/*
 * Answers a handful of engine calls from one shared state object and builds the fixture around
 * them. Setters called by the game write into the object that Get returns, so a test runs game
 * code and then reads the result there. The data path goes the other way: SetUp stores a fresh
 * temporary folder in DeviceSettings and the path call hands that same string back. SetUp must run
 * before game code asks for the path, and TearDown deletes the folder again.
 */
#include "Tests/Game/Settings/Session/SessionWorld.h"

#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/AsyncOperation.h"
#include "Tests/Game/Data/RoutineStepper.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace sessionworld
{
namespace
{

System::String* Version()
{
    return System::String::New("2.4.1");
}

void SetTargetFrameRate(int32_t rate)
{
    Get().targetFrameRate = rate;
}

void SetSleepTimeout(int32_t value)
{
    Get().sleepTimeout = value;
}

// The folder the game's tests set for the device settings, as the other
// fixtures of this program answer it.
System::String* PersistentDataPath()
{
    return Quenmoor::DeviceSettings::persistentDataPath;
}

void Install()
{
    // Both the global environment and each SetUp come here; the flag lets the first caller
    // register and turns later calls into no-ops.
    static bool s_Installed = false;
    if (s_Installed)
        return;
    s_Installed = true;
    zelkor_add_internal_call("OrvexEngine.Application::get_version", reinterpret_cast<const void*>(&Version));
    zelkor_add_internal_call("OrvexEngine.Application::set_targetFrameRate",
                             reinterpret_cast<const void*>(&SetTargetFrameRate));
    zelkor_add_internal_call("OrvexEngine.Screen::set_sleepTimeout", reinterpret_cast<const void*>(&SetSleepTimeout));
    zelkor_add_internal_call("OrvexEngine.Application::get_persistentDataPath",
                             reinterpret_cast<const void*>(&PersistentDataPath));
}

// Before any test: a call resolves once per process, on its first use.
class InstallCalls final : public ::testing::Environment
{
public:
    void SetUp() override { Install(); }
};

// The initializer runs before main, so the environment is known before the tests start. GoogleTest
// takes ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_Calls = ::testing::AddGlobalTestEnvironment(new InstallCalls);

} // namespace

Engine& Get()
{
    static Engine s_Engine;
    return s_Engine;
}

void SessionTest::SetUp()
{
    GameTest::SetUp();
    Install();
    routinestepper::Reset();
    // Puts both fields back to 0, so a value set by an earlier test cannot satisfy an expectation
    // in this one.
    Get() = Engine{};
    // Process id plus test name keeps parallel runs apart: test Saves in process 4321 gets
    // orvex_session_4321_Saves.
    root = std::filesystem::temp_directory_path() / ("orvex_session_" + std::to_string(getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids get reused, so a folder left by a crashed run is cleared before the new one is
    // made.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    Quenmoor::DeviceSettings::persistentDataPath = System::String::New(root.string());
}

void SessionTest::TearDown()
{
    routinestepper::Reset();
    std::error_code ignored;
    // The error_code overload reports failure without throwing, so a folder that cannot be deleted
    // does not stop the base TearDown below.
    std::filesystem::remove_all(root, ignored);
    GameTest::TearDown();
}

Quenmoor::QMGameRunner* SessionTest::MakeGameController()
{
    auto* controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    Quenmoor::GameRegistry::gameController = controller;
    return controller;
}

std::string SessionTest::ReadFile(const std::filesystem::path& path) const
{
    // Binary mode keeps line endings as stored. A file that cannot be opened yields an empty
    // string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void SessionTest::WriteFile(const std::filesystem::path& path, const std::string& text) const
{
    // Replaces existing content. The temporary stream closes at the end of this statement, so the
    // text can be read back at once; parent folders are not created.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace sessionworld
