#pragma once
// The challenge ladder's tests over the real engine on the OpenGL ES 3
// device, headless: the screens fixture with the game's UI content and the
// ladder's prefabs (Content/game/resources/UI/Challenges/) compiled, the
// engine started before the program's first suite and stopped after its
// last; objects a test makes, and the UI roots the kit makes for them, are
// destroyed after it, and the ladder's stand-ins reset. Frames can be
// captured as PNG files, the scene's camera at one unit a pixel.
#include "Game/Screens/Challenges/ChallengeLadderNeeds.h"
#include "Game/UIKit/Internal/UIDrawCall.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ladderengine
{

class Suite : public gameengine::Suite
{
protected:
    // The ladder popup (300 x 356) whole, one unit a pixel.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 360;

    static void SetUpTestSuite()
    {
        if (!s_Started)
            StartWithLadderContent();
    }
    // Compiles and starts; fatal failures on the way.
    static void StartWithLadderContent();
    // A frame of the player with its capture; the capture's file.
    static std::string CapturedFrame();
    static OrvexEngine::GameObject* Prefab(const char* path);
    // The engine stays for the next suite; the program's environment stops it.
    static void TearDownTestSuite() {}
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        Quenmoor::ChallengeLadderNeeds::ResetForTests();
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        for (OrvexEngine::GameObject* made : m_Made)
            if (made && made->IsAlive())
                OrvexEngine::Object::DestroyNow(made);
        m_Made.clear();
        DropKitRoots();
        Frame();
        Quenmoor::UIDrawCall::ReleaseEverything();
    }
    // A widget a test makes outside any panel has the kit make a
    // pixel-perfect root with a camera of its own, which takes the root's
    // layer from the scene's camera: the root goes with the test, and the
    // scene's camera gets its layers back.
    static void DropKitRoots();
    OrvexEngine::GameObject* Make(const char* name, OrvexEngine::GameObject* parent = nullptr)
    {
        auto* made = zelkor::New<OrvexEngine::GameObject>(System::String::New(name));
        if (parent)
            made->get_transform()->SetParent(parent->get_transform(), false);
        else
            m_Made.push_back(made);
        return made;
    }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Frames until the seconds have passed on the suite's 60 Hz clock.
    static void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // The game's log lines holding the text since the last call (the log is
    // taken, so each line counts once).
    static int CountLogLines(const char* text)
    {
        int found = 0;
        for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
            found += line.find(text) != std::string::npos ? 1 : 0;
        return found;
    }

    std::vector<OrvexEngine::GameObject*> m_Made;

public:
    static void StopEngine();
    static inline int s_Frame = 0;
    // The scene's camera and the layers it draws.
    static inline OrvexEngine::Camera* s_SceneCamera = nullptr;
    static inline int s_SceneLayers = -1;
};

class Environment : public ::testing::Environment
{
public:
    void TearDown() override { Suite::StopEngine(); }
};

} // namespace ladderengine
