// The diagnostic components over the real engine, on the track_pieces
// fixture. The buttons' presses are called directly (their handlers are what
// OnGUI calls on a press); exceptions reach the logger through the engine's
// own log, as an uncaught one from OnGUI does.
#include "Game/Content/Diagnostics/DiagnosticComponents.h"
#include "Game/GameRegistration.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Common/EngineTestSupport.h"

#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
namespace fs = std::filesystem;
using Quenmoor::ExceptionLogger;
using Quenmoor::MemoryDebugMenu;

// The script pointer stays non-null after the engine object behind it is destroyed, so a null
// check proves nothing. The implicit conversion is what tells a live object from a destroyed one.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// A path that cannot be opened fails the first getline and gives an empty list, so a missing file
// and an empty one look alike to the caller.
std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class DiagnosticsEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("track_pieces", "test_game_diagnostics_engine"); }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running against an engine that did not
        // start.
        ASSERT_TRUE(s_Started);
        // The menu's Instance is static and would otherwise carry over from one test to the next,
        // so it is reset both here and in TearDown.
        MemoryDebugMenu::ResetForTests();
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        // A scene load or the component under test may already have destroyed some of these, so
        // liveness is checked first. The destruction is immediate because no frame follows in this
        // method to carry out a delayed one.
        for (api::Object* object : made)
            if (Alive(object))
                api::Object::DestroyImmediate(object, false);
        MemoryDebugMenu::ResetForTests();
    }
    // Objects made here are recorded in made, so TearDown removes them even when a test stops
    // early at a failed ASSERT.
    api::GameObject* Make(const char* name)
    {
        auto* object = zelkor::New<api::GameObject>(System::String::New(name));
        made.push_back(object);
        return object;
    }
    // The presses of the throw button, each raised and reported by the
    // engine's log as an exception.
    static void PressThrowErrorAndReport(ExceptionLogger* logger, int times)
    {
        for (int i = 0; i < times; ++i)
        {
            try
            {
                logger->PressThrowError();
                // Non-fatal, so the remaining presses still run and the later count shows how many
                // went wrong.
                ADD_FAILURE() << "the throw button raised nothing";
            }
            catch (const zelkor::ScriptException& raised)
            {
                // Catching the exception would by itself hide it from the logger, which counts
                // what passes through the engine's log, so it is handed on here.
                api::Debug::LogExceptionOverload2(raised.Exception());
            }
        }
    }
    // The console entries of a call that contain text.
    template <class F> static std::vector<std::string> Logged(const std::string& text, F&& call)
    {
        // The capture is made before the call and ends with this method, so what was logged
        // earlier in the test cannot match.
        ConsoleCapture capture;
        call();
        std::vector<std::string> found;
        for (const ConsoleCapture::Entry& entry : capture.Entries())
            if (entry.text.find(text) != std::string::npos)
                found.push_back(entry.text);
        return found;
    }

    ConsoleCapture console;
    std::vector<api::Object*> made;
};

// The first menu must hold Instance from the moment it is added, keep it when a second one
// arrives, and survive a scene load.
TEST_F(DiagnosticsEngineTest, ASecondMemoryMenuRemovesItselfAndTheFirstOutlivesTheScene)
{
    auto* first = Make("Memory menu")->AddComponent<MemoryDebugMenu>();
    auto* second = Make("Memory menu again")->AddComponent<MemoryDebugMenu>();
    EXPECT_EQ(MemoryDebugMenu::Instance.Get(), first);
    Frame();
    // The second menu is looked at after a frame, which leaves room for a removal that is not
    // immediate.
    EXPECT_FALSE(Alive(second));
    ASSERT_TRUE(Alive(first));
    EXPECT_EQ(MemoryDebugMenu::Instance.Get(), first);
    LoadFirstScene();
    Frame();
    EXPECT_TRUE(Alive(first));
}

TEST_F(DiagnosticsEngineTest, AnObjectListLogsEveryNamedObjectWithItsIndexInOneText)
{
    Make("Listed marker");
    Make("");
    // The list is asked for inside the capture, and one matching entry means the whole list went
    // out as a single text rather than one entry per object.
    const std::vector<std::string> lists =
        Logged("Listed marker", [] { MemoryDebugMenu::LogObjectList(System::Type::Of<api::GameObject>(), -1); });
    ASSERT_EQ(lists.size(), 1u);
    // The colon before the name follows the index and the newline closes the row, so the name has
    // to stand as a row of its own.
    EXPECT_NE(lists[0].find(": Listed marker\n"), std::string::npos) << lists[0];

    // A type with no objects logs one empty text.
    ConsoleCapture empty;
    // No menu was added in this test, so the type has no objects to list.
    MemoryDebugMenu::LogObjectList(System::Type::Of<MemoryDebugMenu>(), -1);
    const std::vector<ConsoleCapture::Entry> entries = empty.Entries();
    ASSERT_EQ(entries.size(), 1u) << empty.Text();
    // The message is what comes before the source note.
    const std::string message = entries[0].text.substr(0, entries[0].text.find("(Filename:"));
    // Finding nothing but spaces and newlines gives npos. If the source note is absent, the whole
    // text is checked instead.
    EXPECT_EQ(message.find_first_not_of(" \n"), std::string::npos) << entries[0].text;
}

TEST_F(DiagnosticsEngineTest, EachThrowPressAddsOneFileLineAndOneToTheCount)
{
    auto* logger = Make("Exception logger")->AddComponent<ExceptionLogger>();
    const fs::path folder = s_Engine.root / "diagnostics";
    // The folder has to exist before the log is opened, since a path in a missing folder is
    // refused, as the next test shows.
    fs::create_directories(folder);
    const std::string path = (folder / "exceptions.log").string();
    logger->Start();
    ASSERT_TRUE(logger->OpenLog(System::String::New(path.c_str())));
    PressThrowErrorAndReport(logger, 2);
    // Other log kinds are not exceptions.
    logger->PressZero();
    logger->PressInfinity();
    logger->PressIdle();
    // Two presses give 2, and the three other buttons leave it there.
    EXPECT_EQ(logger->exceptionCount, 2);
    // The file is read while the logger still has it open, so a line must reach the file when its
    // exception is logged and not wait for a close.
    const std::vector<std::string> lines = FileLines(path);
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match at the start alone, which makes this a test of
    // the line's prefix.
    EXPECT_EQ(lines[0].rfind("Exception: ", 0), 0u) << lines[0];
}

TEST_F(DiagnosticsEngineTest, ALogFileThatCannotBeOpenedLogsOnceAndTheLoggerStillCounts)
{
    auto* logger = Make("Exception logger")->AddComponent<ExceptionLogger>();
    logger->Start();
    // The folder in this path is not created, which is what makes the open fail.
    const std::string path = (s_Engine.root / "no such folder" / "exceptions.log").string();
    const auto open = [&] { EXPECT_FALSE(logger->OpenLog(System::String::New(path.c_str()))); };
    EXPECT_EQ(Logged("The exception log cannot be written", open).size(), 1u);
    // Three more exceptions must not repeat the complaint about the file, yet they still have to
    // raise the count to 3.
    EXPECT_TRUE(Logged("The exception log cannot be written", [&] { PressThrowErrorAndReport(logger, 3); }).empty());
    EXPECT_EQ(logger->exceptionCount, 3);
    EXPECT_FALSE(logger->IsWriting());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(DiagnosticsEngineTest, TheNullButtonRaisesANullReference)
{
    auto* logger = Make("Exception logger")->AddComponent<ExceptionLogger>();
    // The expectation names the script exception type, so a different exception raised by the
    // button fails the test too.
    EXPECT_THROW(logger->PressNullAccess(), zelkor::Thrown<System::NullReferenceException>);
}

} // namespace
