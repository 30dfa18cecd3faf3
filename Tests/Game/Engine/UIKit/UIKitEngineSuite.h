#pragma once
// The UI kit's tests over the real engine, on the track_pieces fixture: the
// engine starts before the program's first suite and stops after its last,
// the game's statics reset before every test. Objects a test makes are
// destroyed after it.
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <map>
#include <string>
#include <vector>

namespace uikitengine
{

class Suite : public gameengine::Suite
{
protected:
    static void SetUpTestSuite()
    {
        if (!s_Started)
            StartSuite("track_pieces", "test_game_uikit_engine");
    }
    // The engine stays for the next suite; the program's environment stops it.
    static void TearDownTestSuite() {}
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        for (OrvexEngine::GameObject* made : m_Made)
            if (made && made->IsAlive())
                OrvexEngine::Object::DestroyNow(made);
        m_Made.clear();
        Frame();
    }
    OrvexEngine::GameObject* Make(const char* name, OrvexEngine::GameObject* parent = nullptr)
    {
        auto* made = zelkor::New<OrvexEngine::GameObject>(System::String::New(name));
        if (parent)
            made->get_transform()->SetParent(parent->get_transform(), false);
        else
            m_Made.push_back(made);
        return made;
    }
    void Keep(OrvexEngine::GameObject* made) { m_Made.push_back(made); }
    // Lines with the text written to the engine's console since the last
    // call.
    int CountLogLines(const char* text)
    {
        const int total = int(console.CountOf(text));
        const int fresh = total - m_Counted[text];
        m_Counted[text] = total;
        return fresh;
    }

    ConsoleCapture console;
    std::map<std::string, int> m_Counted;

    std::vector<OrvexEngine::GameObject*> m_Made;

public:
    static void StopEngine() { gameengine::Suite::TearDownTestSuite(); }
};

class Environment : public ::testing::Environment
{
public:
    void TearDown() override { Suite::StopEngine(); }
};

} // namespace uikitengine
