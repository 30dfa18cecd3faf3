// The controller base over the stand-in scene: type names resolved in three
// steps, the main component, the player slot and the level prefab made (or
// reported) one after another, spawned objects and the tear-down.
#include "Game/Runner/AxisTouchInput.h"
#include "Game/Runner/RunnerInputController.h"
#include "Game/Settings/Support/ApplicationRoot.h"
#include "Game/Settings/Support/ControllerBase.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Resources.h"
#include "Tests/Game/Support/GameWorld.h"

namespace RootOnly
{
// Known to no lookup by its bare name: only the application root carries one.
class Beacon final : public Quenmoor::ComponentBase
{
    ZELKOR_CLASS(Beacon, Quenmoor::ComponentBase)
    void SetUp() override { ++setUps; }
    // Lets a test tell a component that was set up once from one set up twice or not at all.
    int32_t setUps;
};

// Counts the two ways of stopping separately, so a test can see which one was called and that the
// other was not.
class RecordingAttachment final : public Quenmoor::SpawnAttachment
{
    ZELKOR_CLASS(RecordingAttachment, Quenmoor::SpawnAttachment)
    void StopNow() override { ++stoppedNow; }
    void StopWhenDone() override { ++stoppedWhenDone; }
    int32_t stoppedNow;
    int32_t stoppedWhenDone;
};
} // namespace RootOnly

// Registered in a namespace of its own, so the full name is RootOnly.Beacon and a lookup for plain
// Beacon has to find it on the application root.
ZELKOR_REGISTER_CLASS(RootOnly::Beacon, "RootOnly", "Beacon", "Game")
{
    ZELKOR_FIELD(setUps, Public);
}
ZELKOR_REGISTER_CLASS(RootOnly::RecordingAttachment, "RootOnly", "RecordingAttachment", "Game")
{
    ZELKOR_FIELD(stoppedNow, Public);
    ZELKOR_FIELD(stoppedWhenDone, Public);
}

namespace
{

using OrvexEngine::GameObject;
using Quenmoor::ApplicationRoot;
using Quenmoor::ComponentBase;
using Quenmoor::ControllerBase;
using Quenmoor::SpawnedObject;
using System::String;

// A destroyed object's pointer is still not null; the engine's own conversion tells whether the
// object lives.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

class ControllerBaseTest : public gameworld::GameTest
{
protected:
    // The default level path has no resource behind it, so SetUp logs two errors for the prefab.
    // Tests that count error lines have to include them or give a path of their own.
    ControllerBase* MakeController(const char* mainType, const char* slotType, const char* levelPath = "Levels/None")
    {
        GameObject* owner = fakehierarchy::Make("Level");
        auto* controller = owner->AddComponent<ControllerBase>();
        controller->mainComponentTypeName = String::New(mainType);
        controller->playerSlotTypeName = String::New(slotType);
        controller->levelPrefabPath = String::New(levelPath);
        return controller;
    }
    // Looks for part of a line, so text the logger puts around the message does not matter.
    static bool HasLine(const std::vector<std::string>& lines, const std::string& text)
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ControllerBaseTest, TheDefaultNamesMakeTheTouchInputAndARunnerInputSlot)
{
    GameObject* owner = fakehierarchy::Make("Level");
    // Made without MakeController, which would overwrite the default type names this test is
    // about.
    auto* controller = owner->AddComponent<ControllerBase>();
    controller->SetUp();
    auto* input = zelkor::As<Quenmoor::AxisTouchInput>(controller->mainComponent.Get());
    ASSERT_NE(input, nullptr);
    EXPECT_NE(zelkor::As<Quenmoor::RunnerInputController>(controller->GetPlayerSlot(0)), nullptr);
    // Set up by the controller: its records made, ready for its frames.
    EXPECT_EQ(input->records->Count(), input->maxTouches);
    EXPECT_TRUE(input->initialized);
}

// The two names go through different comparisons: swapped letter case still finds the main
// component, while the slot's lower-case name finds nothing.
TEST_F(ControllerBaseTest, TheMainComponentIgnoresLetterCaseAndThePlayerSlotDoesNot)
{
    ControllerBase* controller = MakeController("aXISTOUCHiNPUT", "runnerinputcontroller");
    controller->SetUp();
    ASSERT_TRUE(controller->mainComponent);
    EXPECT_NE(zelkor::As<Quenmoor::TouchInput>(controller->mainComponent.Get()), nullptr);
    EXPECT_EQ(fakescene::GameObjectOf(controller->mainComponent.Get()), controller->get_gameObject());
    // A slot that cannot be made leaves an empty list, not a null one, so asking for slot 0
    // returns null without throwing.
    EXPECT_EQ(controller->playerSlots->get_Count(), 0);
    EXPECT_EQ(controller->GetPlayerSlot(0), nullptr);
    const std::vector<std::string> errors = ErrorLines();
    EXPECT_TRUE(HasLine(errors, "Type not found: runnerinputcontroller"));
    EXPECT_TRUE(HasLine(errors, "No player slot of type runnerinputcontroller"));
}

TEST_F(ControllerBaseTest, ATypeOnlyTheApplicationRootCarriesResolvesByItsName)
{
    GameObject* rootObject = fakehierarchy::Make("Root");
    // The lookup goes through the components on the root's object, so the Beacon has to sit beside
    // the ApplicationRoot.
    rootObject->AddComponent<RootOnly::Beacon>();
    ApplicationRoot::Instance = rootObject->AddComponent<ApplicationRoot>();
    EXPECT_EQ(ControllerBase::FindTypeOnApplicationRoot(ZSTR("Beacon")), System::Type::Of<RootOnly::Beacon>());
    EXPECT_EQ(ControllerBase::FindTypeOnApplicationRoot(ZSTR("beacon")), nullptr); // ordinal

    ControllerBase* controller = MakeController("Beacon", "RunnerInputController");
    controller->SetUp();
    auto* made = zelkor::As<RootOnly::Beacon>(controller->mainComponent.Get());
    ASSERT_NE(made, nullptr);
    // Exactly one set-up, though the type came through the last resort of the lookup.
    EXPECT_EQ(made->setUps, 1);
    // The level object must be active again once its component has been made.
    EXPECT_TRUE(fakehierarchy::NodeOf(controller->get_gameObject()).activeSelf);

    ApplicationRoot::Instance = nullptr;
    // Without an application root the lookup answers null and does not fail.
    EXPECT_EQ(ControllerBase::FindTypeOnApplicationRoot(ZSTR("Beacon")), nullptr);
}

TEST_F(ControllerBaseTest, AMissingMainTypeIsReportedTwiceAndTheRestIsStillMade)
{
    ControllerBase* controller = MakeController("NoSuchInput", "RunnerInputController");
    controller->SetUp();
    EXPECT_FALSE(controller->mainComponent);
    ComponentBase* slot = controller->GetPlayerSlot(0);
    ASSERT_NE(slot, nullptr);
    const std::vector<std::string> errors = ErrorLines();
    // The order is fixed: the type's two lines come first, then the prefab's two. The slot adds
    // none, so a missing main type does not hold it up.
    ASSERT_EQ(errors.size(), 4u) << "two for the type, two for the level prefab";
    EXPECT_NE(errors[0].find("NoSuchInput"), std::string::npos);
    EXPECT_NE(errors[1].find("NoSuchInput"), std::string::npos);
}

TEST_F(ControllerBaseTest, TheFirstSlotIsNamedAfterItsTypeAndNumberedFromZero)
{
    ControllerBase* controller = MakeController("AxisTouchInput", "RunnerInputController");
    controller->SetUp();
    ComponentBase* slot = controller->GetPlayerSlot(0);
    ASSERT_NE(slot, nullptr);
    // The suffix is the slot's index in the list, so the first is _0.
    EXPECT_EQ(fakehierarchy::NameOf(fakescene::GameObjectOf(slot)), "RunnerInputController_0");
    // The count is one past the last index; it and -1 both return null instead of throwing.
    EXPECT_EQ(controller->GetPlayerSlot(controller->playerSlots->get_Count()), nullptr);
    EXPECT_EQ(controller->GetPlayerSlot(-1), nullptr);
}

TEST_F(ControllerBaseTest, AMissingLevelPrefabLogsItsErrorsAfterTheMainComponentAndSlot)
{
    ControllerBase* controller = MakeController("AxisTouchInput", "RunnerInputController", "Levels/Missing");
    controller->SetUp();
    // The main component and the slot exist all the same, as they are made before the prefab is
    // tried.
    EXPECT_FALSE(controller->levelPrefabInstance);
    EXPECT_TRUE(controller->mainComponent);
    EXPECT_NE(controller->GetPlayerSlot(0), nullptr);
    const std::vector<std::string> errors = ErrorLines();
    // The instantiation's own line, then the base's.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Levels/Missing"), std::string::npos);
    EXPECT_NE(errors[1].find("[ControllerBase]-Error-Level prefab not found: Levels/Missing"), std::string::npos);
}

TEST_F(ControllerBaseTest, APrefabWithoutTheComponentIsReportedByTheHelperAndByTheBase)
{
    GameObject* prefab = fakehierarchy::Make("Decor");
    prefab->AddComponent<SpawnedObject>();
    fakehierarchy::AddResource("Levels/Decor", prefab);
    ControllerBase* controller = MakeController("AxisTouchInput", "RunnerInputController", "Levels/Decor");
    // The stand-in scene's clones carry no components: the instance lacks one.
    controller->SetUp();
    // An instance without the component is not kept as the level.
    EXPECT_FALSE(controller->levelPrefabInstance);
    const std::vector<std::string> errors = ErrorLines();
    // The helper that looks for the component logs first, then the base adds its own line.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("has no component of the expected type"), std::string::npos);
}

TEST_F(ControllerBaseTest, DestroyingASpawnedObjectStopsItsAttachmentEvenWhenItWasNotSpawnedHere)
{
    ControllerBase* controller = MakeController("AxisTouchInput", "RunnerInputController");
    controller->SetUp();
    for (bool stopNow : {true, false})
    {
        // Made by the test, so the controller's spawned list does not know it; DestroySpawned must
        // still stop the attachment and destroy the object.
        GameObject* stray = fakehierarchy::Make("Stray");
        auto* spawned = stray->AddComponent<SpawnedObject>();
        auto* attachment = stray->AddComponent<RootOnly::RecordingAttachment>();
        spawned->attachment = attachment;
        controller->DestroySpawned(spawned, stopNow);
        EXPECT_FALSE(Alive(stray));
        // With stopNow true the counts are 1 and 0, with false 0 and 1: one call to one of the
        // two, never both.
        EXPECT_EQ(attachment->stoppedNow, stopNow ? 1 : 0);
        EXPECT_EQ(attachment->stoppedWhenDone, stopNow ? 0 : 1);
    }
    controller->DestroySpawned(nullptr, true); // nothing to do
}

TEST_F(ControllerBaseTest, SpawnedObjectsAreRecordedAndPrefabsWithoutThemReported)
{
    ControllerBase* controller = MakeController("AxisTouchInput", "RunnerInputController");
    controller->SetUp();
    // Takes out the two errors SetUp logged for the level prefab, so that the two counted below
    // come from the spawns alone.
    LogLines();
    GameObject* runnerPrefab = fakehierarchy::Make("Runner");
    runnerPrefab->AddComponent<SpawnedObject>();
    fakehierarchy::AddResource("Characters/Runner", runnerPrefab);
    fakehierarchy::AddResource("Props/Plain", fakehierarchy::Make("Plain"));

    SpawnedObject* made = controller->SpawnPrefab(ZSTR("Characters/Runner"), OrvexEngine::Vector3(1, 2, 3),
                                                  OrvexEngine::Quaternion(0, 0, 0, 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(controller->spawned->get_Count(), 1);
    EXPECT_EQ(fakehierarchy::NodeOf(fakescene::GameObjectOf(made)).localPosition.y, 2.0f);
    EXPECT_EQ(controller->SpawnPrefab(ZSTR("Props/Plain"), {}, {0, 0, 0, 1}), nullptr);
    EXPECT_EQ(controller->SpawnPrefab(ZSTR("Props/Missing"), {}, {0, 0, 0, 1}), nullptr);
    // Three spawns fail but only two lines follow: a null prefab returns null silently.
    EXPECT_EQ(controller->InstantiateSpawned(nullptr, {}, {0, 0, 0, 1}), nullptr);
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("has no spawned component"), std::string::npos);
    EXPECT_NE(errors[1].find("Spawn prefab not found: Props/Missing"), std::string::npos);

    controller->DestroySpawned(made, true);
    // Back to 0 after one removal, so the failed spawns were never recorded.
    EXPECT_EQ(controller->spawned->get_Count(), 0);
    EXPECT_EQ(gameworld::DeferredDestroys(), 1);
}

TEST_F(ControllerBaseTest, TearDownDestroysEverythingAndLeavesNoList)
{
    ControllerBase* controller = MakeController("AxisTouchInput", "RunnerInputController");
    controller->SetUp();
    // Plain pointers are taken first because TearDown clears the controller's references, and the
    // checks below still need the objects.
    ComponentBase* main = controller->mainComponent.Get();
    ComponentBase* slot = controller->GetPlayerSlot(0);
    GameObject* registeredObject = fakehierarchy::Make("Registered");
    auto* registered = registeredObject->AddComponent<Quenmoor::RunnerInputController>();
    controller->registered->Add(registered);
    // A null entry in the list must not stop TearDown from destroying the rest.
    controller->registered->Add(nullptr);
    controller->TearDown();
    EXPECT_EQ(controller->playerSlots, nullptr);
    EXPECT_EQ(controller->registered, nullptr);
    EXPECT_EQ(controller->spawned, nullptr);
    EXPECT_EQ(controller->mainComponent.Get(), nullptr);
    EXPECT_EQ(controller->levelPrefabInstance.Get(), nullptr);
    EXPECT_FALSE(Alive(main));
    EXPECT_FALSE(Alive(slot));
    EXPECT_FALSE(Alive(registeredObject));
    // The lists are gone until the next set-up.
    EXPECT_THROW(controller->GetPlayerSlot(0), zelkor::Thrown<System::NullReferenceException>);
    // SetUp makes the lists again, so a controller can be used after a tear-down.
    controller->SetUp();
    EXPECT_NE(controller->GetPlayerSlot(0), nullptr);
}

TEST_F(ControllerBaseTest, UnregisteringRemovesFromTheSlotsAndTheRegisteredList)
{
    ControllerBase* controller = MakeController("AxisTouchInput", "RunnerInputController");
    controller->SetUp();
    ComponentBase* slot = controller->GetPlayerSlot(0);
    // The slot now stands in both lists; one Unregister call has to take it out of each.
    controller->registered->Add(slot);
    controller->Unregister(slot);
    EXPECT_EQ(controller->playerSlots->get_Count(), 0);
    EXPECT_EQ(controller->registered->get_Count(), 0);
}

} // namespace
