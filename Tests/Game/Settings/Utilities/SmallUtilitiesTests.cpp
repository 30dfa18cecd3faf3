// The kit's component helpers (methods called by name, display names,
// get-or-add) and the small game helpers: float comparisons, the idle
// prompt's rule and the constant-speed mover.
#include "Game/Settings/Utilities/GameUtilities.h"
#include "Game/Settings/Utilities/ShareTracker.h"
#include "Game/UIKit/UiKitUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Runner/MotionWorld.h"
#include "Tests/Game/Support/GameWorld.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Holds a log of calls that the Called component writes and the tests read; as a function's static
// it is one list for both. UiKitUtil finds Called's methods by name through the registration
// below, and the order of the entries shows the order of the calls. SetUp empties the log, which
// otherwise lasts from test to test. The other tests need no log: they set the game clock or build
// small hierarchies by hand and check the idle prompt, the mover, widget depths and the share
// tracker.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}
} // namespace

namespace UtilityTests
{
class Called : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Called, OrvexEngine::ZelkorBehaviour)

    void Refresh() { Calls().push_back(get_gameObject()->get_name()->ToUtf8() + ".Refresh"); }
    // Has a parameter, so a call by name without arguments has to pass it over.
    void Resize(int32_t width) { Calls().push_back("Resize " + std::to_string(width)); }
};
} // namespace UtilityTests

ZELKOR_REGISTER_CLASS(UtilityTests::Called, "UtilityTests", "Called", "Game")
{
    using UtilityTests::Called;
    // Makes the methods known by name; a name that is not listed, such as "Missing", is ignored
    // without a log line.
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(Resize);
}

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::UiKitUtil;
using UtilityTests::Called;

class SmallUtilitiesTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Calls().clear();
    }
};

TEST_F(SmallUtilitiesTest, InvokeOnHierarchyCallsTheParameterlessMethodOnEveryComponentInChildOrder)
{
    OrvexEngine::GameObject* root = fakehierarchy::Make("root");
    // Three components of one type on one object: all of them must be called, not just the first,
    // before the children are visited.
    root->AddComponent<Called>();
    root->AddComponent<Called>();
    root->AddComponent<Called>();
    fakehierarchy::Make("first", root)->AddComponent<Called>();
    fakehierarchy::Make("second", root)->AddComponent<Called>();
    UiKitUtil::InvokeOnHierarchy<Called>(root, ZSTR("Refresh"));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"root.Refresh", "root.Refresh", "root.Refresh", "first.Refresh",
                                                 "second.Refresh"}));
}

TEST_F(SmallUtilitiesTest, AMethodOfThatNameWithParametersIsSkippedWithALogLineNeverCalled)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make("object");
    object->AddComponent<Called>();
    UiKitUtil::InvokeOnComponents<Called>(object, ZSTR("Resize"));
    EXPECT_TRUE(Calls().empty());
    // Reading the log lines empties them, which is why the later check for "Missing" can expect
    // none.
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Resize"), std::string::npos) << lines[0];
    // No method of that name at all: nothing, quietly.
    UiKitUtil::InvokeOnComponents<Called>(object, ZSTR("Missing"));
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(SmallUtilitiesTest, DisplayNamesDropTheKitsPrefixOrTheEnginesNamespaceAndGetOrAddAddsOnce)
{
    // "UI" and "OrvexEngine." are dropped from the front; a name with neither comes back as it is.
    EXPECT_EQ(UiKitUtil::StripTypePrefix(ZSTR("UILabel"))->ToUtf8(), "Label");
    EXPECT_EQ(UiKitUtil::StripTypePrefix(ZSTR("OrvexEngine.Camera"))->ToUtf8(), "Camera");
    EXPECT_EQ(UiKitUtil::StripTypePrefix(ZSTR("Called"))->ToUtf8(), "Called");
    OrvexEngine::GameObject* object = fakehierarchy::Make("object");
    Called* first = UiKitUtil::GetOrAddComponent<Called>(object);
    EXPECT_EQ(UiKitUtil::GetOrAddComponent<Called>(object), first);
}

TEST_F(SmallUtilitiesTest, AllApproximatelyComparesEachNeighbouringPair)
{
    EXPECT_TRUE(Quenmoor::FloatUtil::AllApproximately(1.0f, 1.0f, 1.0f, 1.0f));
    // The first pair is equal and the second, 1 and 2, is not, so a comparison of the first pair
    // alone would miss the difference.
    EXPECT_FALSE(Quenmoor::FloatUtil::AllApproximately(1.0f, 1.0f, 2.0f));
    EXPECT_FALSE(Quenmoor::FloatUtil::AllApproximately(0.0f, 0.5f));
}

TEST_F(SmallUtilitiesTest, TheIdlePromptNeedsItsTimerThenTheThresholdAndTheCooldown)
{
    auto* prompt = fakehierarchy::Make("prompt")->AddComponent<Quenmoor::IdlePrompt>();
    prompt->idleThreshold = 5.0f;
    prompt->cooldown = 10.0f;
    gameworld::SetTime(100.0f);
    EXPECT_FALSE(prompt->ShouldShow()); // no timer, whatever the times
    auto* timer = fakehierarchy::Make("timer")->AddComponent<Quenmoor::IdleTimer>();
    prompt->timer = timer;
    gameworld::SetTime(20.0f);
    // Idle time counts from this reset at 20: at 24 it is 4 seconds, below the threshold of 5, and
    // at 26 it is 6.
    timer->Reset();
    gameworld::SetTime(24.0f);
    EXPECT_FALSE(prompt->ShouldShow());
    gameworld::SetTime(26.0f);
    EXPECT_TRUE(prompt->ShouldShow());
    EXPECT_TRUE(prompt->Show());
    // Shown and dismissed at 26, so the cooldown of 10 still holds at 30 and is over at 36.5.
    prompt->Dismiss();
    EXPECT_FALSE(prompt->IsShowing());
    gameworld::SetTime(30.0f);
    EXPECT_FALSE(prompt->ShouldShow()); // within the cooldown
    gameworld::SetTime(36.5f);
    EXPECT_TRUE(prompt->ShouldShow());
    // The test does not clear prompt->timer: a destroyed timer counts as none.
    fakescene::Destroy(timer->get_gameObject());
    EXPECT_FALSE(prompt->ShouldShow());
}

TEST_F(SmallUtilitiesTest, MoveAlongStepsNoFartherThanTheMaximumStep)
{
    motionworld::Install();
    trackworld::Install();
    auto* mover = fakehierarchy::Make("mover")->AddComponent<Quenmoor::MotionBase>();
    EXPECT_EQ(mover->speed, 1.0f);
    gameworld::SetDeltaTime(0.02f);
    // The full step would be 10 * 0.02 = 0.2 and is cut to the maximum of 0.1; the speed is still
    // stored as 10.
    mover->MoveAlong(Vector3(0.0f, 0.0f, 1.0f), 10.0f, 0.1f);
    EXPECT_EQ(mover->speed, 10.0f);
    EXPECT_FLOAT_EQ(fakehierarchy::NodeOf(mover->get_gameObject()).localPosition.z, 0.1f);
    // 2 * 0.02 = 0.04 is below the maximum, so the mover goes from 0.1 to 0.14.
    mover->MoveAlong(Vector3(0.0f, 0.0f, 1.0f), 2.0f, 0.1f);
    EXPECT_FLOAT_EQ(fakehierarchy::NodeOf(mover->get_gameObject()).localPosition.z, 0.14f);
}

TEST_F(SmallUtilitiesTest, AddWidgetGoesOneAboveTheHighestActiveWidgetOrAtZero)
{
    OrvexEngine::GameObject* empty = fakehierarchy::Make("empty");
    Quenmoor::UIElement* first = UiKitUtil::AddWidget<Quenmoor::UIElement>(empty);
    EXPECT_EQ(first->get_depth(), 0);
    EXPECT_EQ(first->get_width(), 100);
    EXPECT_EQ(first->get_height(), 100);
    EXPECT_EQ(fakehierarchy::NodeOf(first->get_gameObject()).parent, empty->m_InstanceID);

    OrvexEngine::GameObject* parent = fakehierarchy::Make("parent");
    UiKitUtil::AddWidgetAtDepth<Quenmoor::UIElement>(parent, 4);
    EXPECT_EQ(UiKitUtil::AddWidget<Quenmoor::UIElement>(parent)->get_depth(), 5);
    // An inactive widget does not count.
    UiKitUtil::AddWidgetAtDepth<Quenmoor::UIElement>(parent, 9)->get_gameObject()->SetActive(false);
    // The highest active widget is the one at 5, not the hidden one at 9, so the new one gets 6.
    EXPECT_EQ(UiKitUtil::AddWidget<Quenmoor::UIElement>(parent)->get_depth(), 6);
}

TEST_F(SmallUtilitiesTest, TheShareTrackersInstanceTwiceMakesOneObject)
{
    int32_t made = fakescene::Get().gameObjectsMade;
    Quenmoor::ShareTracker* tracker = Quenmoor::ShareTracker::Instance();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(Quenmoor::ShareTracker::Instance(), tracker);
    EXPECT_EQ(fakescene::Get().gameObjectsMade, made + 1);
    EXPECT_EQ(fakescene::Get().gameObjectNames.back(), "ShareTracker");
    // Its object destroyed: a new one.
    fakescene::Destroy(tracker->get_gameObject());
    EXPECT_NE(Quenmoor::ShareTracker::Instance(), nullptr);
    // The count proves that a new object was made; comparing pointers would not, since a new
    // tracker could take the old address.
    EXPECT_EQ(fakescene::Get().gameObjectsMade, made + 2);
}

} // namespace
