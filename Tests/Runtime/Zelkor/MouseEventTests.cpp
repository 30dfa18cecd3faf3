// The player's mouse step end to end: an engine camera, a collider under the
// mouse, the input manager's button 0, and a script that journals the mouse
// messages its game object receives.
#include "Tests/Runtime/Zelkor/ScriptManagerTestSupport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Zelkor/PlayerLoopScriptSteps.h"
#include "ScriptingAPI/Input/SendMouseEvents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace BridgeTests
{
class MouseListener : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MouseListener, OrvexEngine::ZelkorBehaviour)
    void OnMouseEnter() { Report("enter"); }
    void OnMouseOver() { Report("over"); }
    void OnMouseExit() { Report("exit"); }
    void OnMouseDown() { Report("down"); }
    void OnMouseUp() { Report("up"); }
    void OnMouseUpAsButton() { Report("up as button"); }
    void OnMouseDrag() { Report("drag"); }
};
} // namespace BridgeTests

ZELKOR_REGISTER_CLASS(BridgeTests::MouseListener, "BridgeTests", "MouseListener", "ZelkorBridgeTests") {}

namespace
{
using namespace scriptmanagertest;
using Log = std::vector<std::string>;

class MouseEventTest : public ScriptManagerTest
{
protected:
    void AddMoreClasses(std::vector<ExtraClass>& classes) override
    {
        // The real colliders in place of the object tests' stand-ins.
        std::erase_if(
            classes, [](const ExtraClass& entry)
            { return entry.classID == 56 || entry.classID == 64 || entry.classID == 65 || entry.classID == 135; });
        for (const ExtraClass& extra :
             {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>(),
              ClassOf<Camera>(&Camera::InitializeClass),
              ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
              ClassOf<Collider>(&Collider::InitializeClass), ClassOf<BoxCollider>(),
              ClassOf<Rigidbody>(&Rigidbody::InitializeClass)})
            classes.push_back(extra);
    }
    void SetUp() override
    {
        SetScreenViewSize(800, 600);
        ScriptManagerTest::SetUp();
        InitializeRenderManager();
        auto* physics = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
        SetGameManager(kPhysicsManager, physics);
        physics->WakeAfterLoad(kAwakeFromLoader);
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        input = GetInputManager();
        input->mousePosition[0] = 400;
        input->mousePosition[1] = 300;
        OrvexEngine::SendMouseEvents::Reset();
    }
    void TearDown() override
    {
        OrvexEngine::SendMouseEvents::Reset();
        ScriptManagerTest::TearDown();
        CleanupRenderManager();
        SetScreenViewSize(0, 0);
    }
    // One player mouse step; what the listener heard.
    Log Step()
    {
        BridgeTests::ScriptJournal().clear();
        InvokeSendMouseEvents();
        input->ClearFrameInput();
        return BridgeTests::ScriptJournal();
    }
    InputManager* input = nullptr;
};

TEST_F(MouseEventTest, TheMouseStepSendsMessagesToWhatTheCameraSees)
{
    GameObject* viewer = objecttest::NewGameObject("viewer", false);
    AddComponentToGameObject(*viewer, kClassIDCamera);
    viewer->Activate();
    GameObject* wall = objecttest::NewGameObject("wall");
    wall->GetTransform()->SetPosition(Vector3f(0, 0, 5));
    AddComponentToGameObject(*wall, kClassIDBoxCollider)->WakeAfterLoad(kAwakeMadeInCode);
    ASSERT_NE(AddScript(*wall, "MouseListener"), nullptr);

    EXPECT_EQ(Step(), (Log{"enter", "over"}));
    input->SetKeyState(323, true);
    EXPECT_EQ(Step(), (Log{"down", "over"}));
    EXPECT_EQ(Step(), (Log{"drag", "over"}));
    input->SetKeyState(323, false);
    EXPECT_EQ(Step(), (Log{"up as button", "up", "over"}));

    // The mouse off the wall.
    input->mousePosition[0] = 10;
    EXPECT_EQ(Step(), (Log{"exit"}));
}

} // namespace
