// The small HUD and store behaviours over the stand-in scene: the fading
// panel's touch and its hide of an inactive panel, the threshold button's
// edge, the number banner's hold restart, the tween group's last tween and
// the keyed banners with their kept text. Finishing a tween is running its
// finish list; delayed named calls go through the reveal tests' clock.
#include "Game/Data/GameDataAndRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Widgets/FadingPanel.h"
#include "Game/Screens/Widgets/KeyedBannerSet.h"
#include "Game/Screens/Widgets/NumberBanner.h"
#include "Game/Screens/Widgets/ThresholdButton.h"
#include "Game/Screens/Widgets/TimedBanner.h"
#include "Game/Screens/Widgets/TweenGroup.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Screens/RevealClock.h"

#include <map>

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using System::String;

// Enabled flags by collider instance ID, shared by the two functions below that stand in for the
// engine's own calls.
std::map<int32_t, bool>& ColliderStates()
{
    static std::map<int32_t, bool> s_States;
    return s_States;
}
bool GetColliderEnabled(OrvexEngine::Collider* self)
{
    auto found = ColliderStates().find(self->GetInstanceID());
    // A collider nobody has written to counts as enabled, so a new one needs no entry in the map.
    return found == ColliderStates().end() || found->second;
}
void SetColliderEnabled(OrvexEngine::Collider* self, bool value)
{
    ColliderStates()[self->GetInstanceID()] = value;
}
// Runs only the callbacks. No time passes and no value is animated, so tests check what the
// callbacks change and read the tween's target separately.
void Finish(Quenmoor::UITweenBase* tween)
{
    Quenmoor::EventDelegate::Execute(tween->finishedCallbacks);
}

// Fixture for widgets that depend on collider state, delayed calls and the static game data. Each
// test starts with a reset clock and no collider entries, and the static profile and manager are
// cleared afterwards.
class HudBehaviourTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        revealclock::Reset();
        // The internal calls are registered once per process, while the map behind them is emptied
        // for each test.
        static bool s_Installed = false;
        if (!s_Installed)
        {
            s_Installed = true;
            zelkor_add_internal_call("OrvexEngine.Collider::get_enabled",
                                     reinterpret_cast<const void*>(&GetColliderEnabled));
            zelkor_add_internal_call("OrvexEngine.Collider::set_enabled",
                                     reinterpret_cast<const void*>(&SetColliderEnabled));
        }
        ColliderStates().clear();
    }
    void TearDown() override
    {
        // Both are static, so a profile left here would reach later tests and change the value a
        // threshold button shows.
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        PopupTest::TearDown();
    }
};

TEST_F(HudBehaviourTest, AFadingPanelTakesTouchesOnceFadedInAndHidingAnInactiveOneDoesNothing)
{
    GameObject* object = fakehierarchy::Make("Panel");
    auto* collider = object->AddComponent<OrvexEngine::Collider>();
    auto* panel = object->AddComponent<Quenmoor::FadingPanel>();
    panel->Awake();
    ASSERT_TRUE(panel->touchCollider);

    object->SetActive(false);
    // Hiding an inactive panel returns before it makes a tween or touches the collider, which is
    // why the collider still reads enabled.
    panel->SetVisible(0.5f, false);
    EXPECT_FALSE(panel->fadeTween);
    EXPECT_TRUE(collider->get_enabled());

    // Showing activates the object first and then fades towards 1. This fade is never finished
    // here; the hide below takes over from it.
    panel->SetVisible(0.5f, true);
    EXPECT_TRUE(object->get_activeSelf());
    ASSERT_TRUE(panel->fadeTween);
    EXPECT_EQ(panel->fadeTween->to, 1.0f);

    panel->SetVisible(0.5f, false);
    // Touches stop when the hide begins, but the object stays active until the fade to 0 finishes.
    EXPECT_FALSE(collider->get_enabled()); // at once
    EXPECT_EQ(panel->fadeTween->to, 0.0f);
    Finish(panel->fadeTween.Get());
    EXPECT_FALSE(object->get_activeSelf());

    panel->SetVisible(0.5f, true);
    // The collider comes back only when the fade-in finishes, so a panel that is still fading in
    // takes no touches.
    EXPECT_FALSE(collider->get_enabled());
    Finish(panel->fadeTween.Get()); // the hide's finish was replaced
    EXPECT_TRUE(collider->get_enabled());
    // Had the hide's callback stayed in the finish list, this finish would have switched the
    // object off again.
    EXPECT_TRUE(object->get_activeSelf());
}

TEST_F(HudBehaviourTest, AThresholdButtonShowsFromExactlyItsValue)
{
    GameObject* object = fakehierarchy::Make("Threshold");
    // The test never assigns threshold->button; the component finds the press button on its own
    // object.
    object->AddComponent<Quenmoor::UIPressButton>();
    auto* threshold = object->AddComponent<Quenmoor::ThresholdButton>();
    threshold->valueLabel = MakeLabel("Value", object);
    threshold->icon = fakehierarchy::Make("Icon", object)->AddComponent<Quenmoor::UIAtlasSprite>();
    threshold->Setup(zelkor::New<Quenmoor::EventDelegate>(Record("clicked")), 50, ZSTR("coin"));
    // Setup leaves the button hidden; it appears only once UpdateVisibility is given a large
    // enough amount.
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_EQ(threshold->valueLabel->get_text()->ToUtf8(), "50");
    EXPECT_EQ(threshold->icon->get_spriteName()->ToUtf8(), "coin");
    Tap(threshold->button.Get());
    EXPECT_EQ(calls, Calls{"clicked"});

    // 49 is one short of the value, 50 meets it exactly, and 10 shows that a visible button hides
    // again when the amount drops.
    for (auto [amount, shown] : {std::pair{49, false}, std::pair{50, true}, std::pair{10, false}})
    {
        threshold->UpdateVisibility(amount);
        EXPECT_EQ(threshold->IsVisible(), shown) << amount;
    }
    EXPECT_EQ(threshold->value, 50); // no profile: the value stays

    // With a profile the value becomes the balance's boosted stat.
    Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>(1);
    zelkor::Handle<Quenmoor::PlayerProfile> keep(profile);
    Quenmoor::GameDataManager::localProfile = profile;
    // Set before the update, because UpdateVisibility is what refreshes the value from the profile
    // and rewrites the label with it.
    threshold->set_useSecondStat(true);
    threshold->UpdateVisibility(50);
    EXPECT_EQ(threshold->value, Quenmoor::GameBalance::GetBoostedStat9());
    EXPECT_EQ(threshold->valueLabel->get_text()->ToUtf8(), std::to_string(threshold->value));
}

TEST_F(HudBehaviourTest, ShowingANumberBannerAgainWithinTheHoldRestartsIt)
{
    GameObject* object = fakehierarchy::Make("Banner");
    auto* banner = object->AddComponent<Quenmoor::NumberBanner>();
    banner->textLabel = MakeLabel("Text", object);
    banner->showTween = object->AddComponent<Quenmoor::TweenAlpha>();
    object->SetActive(false);

    banner->Show(120);
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_EQ(banner->textLabel->get_text()->ToUtf8(), "120 m");
    // The due time is counted from the clock's current time, so a fresh hold reads 2.0 whatever
    // the clock says.
    EXPECT_DOUBLE_EQ(revealclock::DueOf("HideAnimated"), 2.0);
    revealclock::C().now += 1.5;
    banner->Show(130);
    // The second Show at 1.5 replaces the waiting hide instead of adding another. Without the
    // restart, the check below would read 0.5, and with two calls pending the older one would cut
    // the new hold short.
    EXPECT_EQ(revealclock::C().pending.size(), 1u);
    EXPECT_DOUBLE_EQ(revealclock::DueOf("HideAnimated"), 2.0);

    // Firing the delayed call only starts the closing animation; the object goes inactive when
    // that tween finishes.
    ASSERT_TRUE(revealclock::FireNext());
    EXPECT_TRUE(object->get_activeSelf()); // plays out first
    Finish(banner->showTween.Get());
    EXPECT_FALSE(object->get_activeSelf());

    banner->Show(5);
    // Hides at once without waiting for the tween and drops the delayed hide, which could
    // otherwise close a banner shown later.
    banner->HideAndCancel();
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_TRUE(revealclock::C().pending.empty());
}

TEST_F(HudBehaviourTest, ATweenGroupHidesWhenTheTweenThatEndsLastFinishes)
{
    GameObject* group = fakehierarchy::Make("Group");
    auto* tweens = group->AddComponent<Quenmoor::TweenGroup>();
    Quenmoor::UITweenBase* made[3];
    const float delays[] = {0.0f, 0.5f, 1.0f};
    // The end is delay plus duration, so the longest tween need not be the last: child 0 runs for
    // 2.0 but ends before child 2, at 1.0 + 1.5 = 2.5.
    const float durations[] = {2.0f, 1.0f, 1.5f}; // ends 2.0, 1.5, 2.5
    for (int i = 0; i < 3; ++i)
    {
        made[i] = fakehierarchy::Make("Child", group)->AddComponent<Quenmoor::TweenAlpha>();
        made[i]->startDelay = delays[i];
        made[i]->duration = durations[i];
    }
    // Awake picks the last tween from the delays and durations, so they have to be set before it
    // runs.
    tweens->Awake();
    ASSERT_EQ(tweens->tweens->Length(), 3);
    EXPECT_EQ(made[0]->finishedCallbacks->Count(), 0);
    // Only the tween that ends last carries the hide callback, so finishing child 0 leaves the
    // group active.
    EXPECT_EQ(made[2]->finishedCallbacks->Count(), 1);
    Finish(made[0]);
    EXPECT_TRUE(group->get_activeSelf());
    Finish(made[2]);
    EXPECT_FALSE(group->get_activeSelf());
}

TEST_F(HudBehaviourTest, KeyedBannersShowByKeyAndATimedBannerKeepsItsTextForAnEmptyOne)
{
    GameObject* set = fakehierarchy::Make("Banners");
    GameObject* first = fakehierarchy::Make("Timed", set);
    auto* timed = first->AddComponent<Quenmoor::TimedBanner>();
    timed->key = 1;
    timed->textLabel = MakeLabel("Text", first);
    // Put on the banner's own object and never assigned by the test; the set's Awake has to leave
    // it in mainTween, which is checked below.
    first->AddComponent<Quenmoor::TweenAlpha>();
    auto* plain = fakehierarchy::Make("Plain", set)->AddComponent<Quenmoor::KeyedBanner>();
    plain->key = 2;
    fakehierarchy::Make("Other", set);
    auto* banners = set->AddComponent<Quenmoor::KeyedBannerSet>();
    banners->Awake();
    // The set has three children, but "Other" has no banner component and is left out.
    EXPECT_EQ(banners->banners->Count(), 2);
    ASSERT_TRUE(timed->mainTween);

    banners->Show(1, ZSTR("Goal!"));
    EXPECT_EQ(timed->textLabel->get_text()->ToUtf8(), "Goal!");
    EXPECT_DOUBLE_EQ(revealclock::DueOf("HideAnimated"), 1.0);
    // The same key with empty text keeps the earlier "Goal!" instead of blanking the label.
    banners->Show(1, String::Empty());
    EXPECT_EQ(timed->textLabel->get_text()->ToUtf8(), "Goal!");

    ASSERT_TRUE(revealclock::FireNext());
    // The delayed call only starts the hide; the banner goes inactive when its main tween
    // finishes.
    Finish(timed->mainTween.Get());
    EXPECT_FALSE(first->get_activeSelf());

    banners->Show(2, ZSTR("x"));
    EXPECT_TRUE(plain->get_gameObject()->get_activeSelf());
    banners->Show(9, ZSTR("x")); // unknown: nothing changes
    // An unknown key neither hides the banner on show nor clears current, so HideCurrent below
    // still has something to hide.
    EXPECT_EQ(banners->current.Get(), plain);
    banners->HideCurrent();
    // This banner has no tween, so it is hidden directly, and current is cleared with it.
    EXPECT_FALSE(plain->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(banners->current);
}

} // namespace
