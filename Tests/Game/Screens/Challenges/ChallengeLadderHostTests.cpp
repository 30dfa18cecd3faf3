// The ladder's popup and slide-in hosts over the stand-in scene: what each
// binds for the running challenge's stored and revealed progress, and the
// sliding base running its finished callback once, before a destruction,
// and leaving a slid-out panel out of view.
// Delayed named calls go through the reveal tests' clock.
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Challenges/ChallengeHostNeeds.h"
#include "Game/Screens/Challenges/ChallengeLadderHosts.h"
#include "Game/Screens/Challenges/ChallengeTierPanel.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Screens/RevealClock.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::ChallengeHostNeeds;
using Quenmoor::EventDefinition;

Quenmoor::ItemRecord* MakeRecord(int64_t id, int32_t value)
{
    auto* record = zelkor::New<Quenmoor::ItemRecord>();
    record->id = id;
    record->value = value;
    return record;
}

// The ladder's grid: what its layout of the progress needs.
Quenmoor::ChallengeTierPanel* WithGrid(Quenmoor::ChallengeTierPanel* ladder)
{
    ladder->rowGrid = fakehierarchy::Make("Grid")->AddComponent<Quenmoor::UIGridLayout>();
    return ladder;
}

// Puts an event service, a data manager and a local profile into the static slots the game code
// reads. The slots outlive a test, so TearDown empties them before the base fixture goes.
class LadderHostTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        revealclock::Reset();
        ChallengeHostNeeds::ResetForTests();
        service = zelkor::New<Quenmoor::EventManager>();
        Quenmoor::GameRegistry::eventService = service;
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        profile = zelkor::New<Quenmoor::PlayerProfile>(1);
        Quenmoor::GameDataManager::localProfile = profile;
    }
    void TearDown() override
    {
        Quenmoor::GameRegistry::eventService = nullptr;
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        ChallengeHostNeeds::ResetForTests();
        revealclock::Reset();
        PopupTest::TearDown();
    }
    // Adds a challenge that began a day ago and ends in a day, so the present falls inside it
    // whenever the test runs. The stored progress goes into a profile record under the same id.
    // Each call adds another definition and another record, so a test calls it once and edits the
    // record afterwards.
    EventDefinition* Running(bool withTiers, int32_t stored)
    {
        auto* challenge = zelkor::New<EventDefinition>();
        challenge->id = 9;
        challenge->startTime = System::DateTime::get_Now().AddDays(-1);
        challenge->endTime = System::DateTime::get_Now().AddDays(1);
        if (withTiers)
            for (int32_t threshold : {10, 100})
            {
                auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
                tier->threshold = threshold;
                challenge->activeTiers->Add(tier);
            }
        service->definitions->Add(challenge);
        profile->itemRecords->records->Add(MakeRecord(challenge->id, stored));
        return challenge;
    }
    void State(int32_t revealed, int32_t toReveal, bool blocked)
    {
        // The key 9 is the id that Running gives its challenge; under another key the hosts would
        // not find this state.
        ChallengeHostNeeds::States()[9] = {revealed, toReveal, blocked};
    }

    Quenmoor::EventManager* service = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
};

TEST_F(LadderHostTest, ThePopupBindsThePendingClimbOnlyAboveTheRevealedProgressAndUnblocked)
{
    auto* popup = fakehierarchy::Make("Popup")->AddComponent<Quenmoor::ChallengeLadderPopup>();
    Quenmoor::ChallengeTierPanel* ladder = WithGrid(popup->ladder);

    // With no definition added yet, the popup switches its own object off instead of binding the
    // ladder.
    popup->Refresh();
    EXPECT_FALSE(popup->get_gameObject()->get_activeSelf()); // nothing running

    struct Case
    {
        int32_t stored, revealed;
        bool blocked;
        int32_t progress, pending;
    };
    // The stored 0 is a placeholder: the loop overwrites it through the profile's first record
    // before each refresh.
    Running(true, 0);
    for (const Case& c : {Case{80, 60, false, 60, 80}, Case{50, 60, false, 60, 0}, Case{60, 60, false, 60, 0},
                          Case{90, 20, true, 20, 0}})
    {
        (*profile->itemRecords->records)[0]->value = c.stored;
        // The amount to reveal stays 0 in all four cases, so the pending value of 80 in the first
        // can come only from the stored progress. Stored 50 or 60 against a revealed 60 leaves
        // nothing to climb, and a block drops the climb from 20 to 90.
        State(c.revealed, 0, c.blocked);
        popup->Refresh();
        EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
        EXPECT_EQ(ladder->shownProgress, c.progress) << c.stored << "/" << c.revealed;
        EXPECT_EQ(ladder->shownPendingProgress, c.pending) << c.stored << "/" << c.revealed;
    }
}

TEST_F(LadderHostTest, TheSliderRevealsFromTheLastRevealedProgressUnlessNothingNewOrBlocked)
{
    auto* slider = fakehierarchy::Make("Slider")->AddComponent<Quenmoor::ChallengeLadderSlider>();
    Quenmoor::ChallengeTierPanel* ladder = WithGrid(slider->ladder);
    slider->Refresh();
    EXPECT_EQ(ladder->shownProgress, -1); // prepared, nothing bound

    struct Case
    {
        int32_t revealed, toReveal;
        bool blocked;
        int32_t progress, pending;
    };
    Running(true, 70);
    // From 20 to 70 the slider starts at 20 with 70 pending. With 40 already revealed of 40, or
    // when blocked, it shows the stored 70 at once with nothing pending, whereas a blocked popup
    // stays at the revealed progress.
    for (const Case& c : {Case{20, 70, false, 20, 70}, Case{40, 40, false, 70, 0}, Case{20, 70, true, 70, 0}})
    {
        State(c.revealed, c.toReveal, c.blocked);
        slider->Refresh();
        EXPECT_EQ(ladder->shownProgress, c.progress) << c.revealed << "->" << c.toReveal;
        EXPECT_EQ(ladder->shownPendingProgress, c.pending) << c.revealed << "->" << c.toReveal;
    }
}

TEST_F(LadderHostTest, AChallengeWithoutTiersIsPreparedButNotBound)
{
    auto* popup = fakehierarchy::Make("Popup")->AddComponent<Quenmoor::ChallengeLadderPopup>();
    Running(false, 30);
    // There is progress from 0 to 30 to reveal and no block, so the lack of tiers is the one
    // reason left for the ladder to stay at -1.
    State(0, 30, false);
    WithGrid(popup->ladder);
    popup->Refresh();
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(popup->ladder->shownProgress, -1);
}

TEST_F(LadderHostTest, ASlideOutThatDestroysRunsItsCallbackOnceWhileThePanelStillStands)
{
    auto* panel = fakehierarchy::Make("Panel")->AddComponent<Quenmoor::SlidingPanelBase>();
    // The handle keeps the object reachable, because the test still calls it after the slide-out
    // has destroyed it.
    zelkor::Handle<Quenmoor::SlidingPanelBase> keep(panel);
    int32_t runs = 0;
    bool alive = false;
    panel->SetClosedCallback(Quenmoor::SlidingPanelBase::Callback::Create(
        [&runs, &alive, panel]
        {
            ++runs;
            // The raw pointer stays non-null whatever happens to the panel, so the question
            // whether it still stands goes through an EngineRef.
            alive = zelkor::EngineRef<Quenmoor::SlidingPanelBase>(panel) != nullptr;
        }));
    panel->Hide(0, true);
    // The end of the slide is a delayed call by name; it must be due after exactly the slide's
    // length, as the delay passed is 0.
    EXPECT_NEAR(revealclock::DueOf("FinishSlide"), Quenmoor::SlidingPanelBase::kSlideSeconds, 1e-6);
    // Fires the delayed calls until none is left, which also runs any call that an earlier one
    // scheduled.
    while (revealclock::FireNext())
    {
    }
    panel->FinishSlide(); // a late second end does nothing
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(alive);
}

TEST_F(LadderHostTest, TappingTheSliderSlidesItOutOfViewWithoutDestroyingIt)
{
    auto* slider = fakehierarchy::Make("Slider")->AddComponent<Quenmoor::ChallengeLadderSlider>();
    zelkor::Handle<Quenmoor::ChallengeLadderSlider> keep(slider);
    slider->tapArea = MakeButton("Tap", slider->get_gameObject());
    int32_t closed = 0;
    slider->SetClosedCallback(Quenmoor::SlidingPanelBase::Callback::Create([&closed] { ++closed; }));
    slider->Show(0);
    while (revealclock::FireNext())
    {
    }
    EXPECT_FALSE(slider->firstShow);
    // The callback runs at the end of a slide in as well as a slide out, hence 1 here and 2 after
    // the tap.
    EXPECT_EQ(closed, 1);
    Tap(slider->tapArea.Get());
    while (revealclock::FireNext())
    {
    }
    EXPECT_EQ(closed, 2);
    // A tap hides the slider without asking for destruction, so the same object can be shown
    // again.
    EXPECT_FALSE(slider->destroyPending);
    EXPECT_TRUE(zelkor::EngineRef<Quenmoor::ChallengeLadderSlider>(slider) != nullptr);
    EXPECT_FALSE(Shown(slider));
    slider->Show(0);
    // The slider counts as shown as soon as Show is called, before the clock has fired anything.
    EXPECT_TRUE(Shown(slider));
}

} // namespace
