// The small menu widgets over the stand-in scene: the countdown label's
// once-a-second writes, its end and clock kinds; the daily countdown to the
// next local midnight (also across a clock change); the progress
// indicator's extra element, clamping and unknown sizes; the entry texts,
// group ownership, the colour cycler and the leaving panel screen.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/LeavingPanelScreen.h"
#include "Game/Screens/Widgets/CountdownLabel.h"
#include "Game/Screens/Widgets/ItemEntryText.h"
#include "Game/Screens/Widgets/MenuHelpers.h"
#include "Game/Screens/Widgets/ProgressIndicator.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using System::DateTime;
using System::TimeSpan;

constexpr int64_t kHour = TimeSpan::kTicksPerHour;

// UTC ticks the test sets and a zone whose offset jumps from +1 h to +2 h
// at a given UTC instant (a spring clock change), or stays at zero.
struct Zone
{
    int64_t utc = 0;
    // The largest value keeps every smaller instant on the before side, so a zone without a change
    // has one fixed offset.
    int64_t changeAt = std::numeric_limits<int64_t>::max();
    int64_t before = 0;
    int64_t after = 0;
};

// The clock hooks are plain functions without state of their own, so they read this one shared
// zone. It outlives a single test, which is why SetUp assigns a fresh Zone before it installs the
// clock.
Zone& Z()
{
    static Zone s_Zone;
    return s_Zone;
}

int64_t ZoneUtc()
{
    return Z().utc;
}

// Takes a universal instant, not a local one. The instant of the change already has the later
// offset: with changeAt at 01:00, 00:59:59 gives before and 01:00:00 gives after.
int64_t ZoneOffset(int64_t utc)
{
    return utc < Z().changeAt ? Z().before : Z().after;
}

std::string Text(Quenmoor::UILabel* label)
{
    return label->get_text() ? label->get_text()->ToUtf8() : std::string();
}

class MenuWidgetTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        Z() = Zone{};
        Z().utc = DateTime::Make(2027, 6, 1, 12, 0, 0).get_Ticks();
        DateTime::SetClock(&ZoneUtc, &ZoneOffset);
    }
    void TearDown() override
    {
        // Tests leave their own frame step in the shared scene, so a sixtieth of a second is put
        // back for whatever runs next.
        fakescene::Get().unscaledDeltaTime = 1.0f / 60.0f;
        PopupTest::TearDown();
    }
    // Runs count updates of step seconds and appends one flag per frame to wrote. The list is not
    // cleared, so a second call adds to the first one's flags. Frame time alone passes here: the
    // clock in Z() does not move.
    void Frames(float step, int32_t count, std::function<void()> update, std::vector<bool>* wrote,
                Quenmoor::UILabel* label)
    {
        fakescene::Get().unscaledDeltaTime = step;
        for (int32_t i = 0; i < count; ++i)
        {
            // The marker makes a write visible even when the new text equals the previous one, as
            // with a countdown whose clock stands still.
            label->set_text(ZSTR("-"));
            update();
            wrote->push_back(Text(label) != "-");
        }
    }

    // The label is added before the countdown wakes and is not handed to it: the countdown has to
    // find the one on its own object. Each call points the fixture's label at the newest one.
    Quenmoor::CountdownLabel* MakeCountdown()
    {
        GameObject* object = fakehierarchy::Make("Countdown");
        label = object->AddComponent<Quenmoor::UILabel>();
        auto* countdown = object->AddComponent<Quenmoor::CountdownLabel>();
        countdown->Awake();
        return countdown;
    }
    // Measured from the test's time at the moment of the call, so moving Z().utc later brings the
    // target closer. A negative value gives a target already past.
    DateTime UtcIn(int64_t ticks) { return DateTime::FromTicks(Z().utc + ticks, System::DateTimeKind::Utc); }

    Quenmoor::UILabel* label = nullptr;
};

// Writes fall on every second frame, starting with the first. The half second left over from frame
// one makes exactly 1.0 on frame two, which is not enough, and 1.5 on frame three, which is.
TEST_F(MenuWidgetTest, ACountdownWritesOnFramesOneThreeAndFiveOfHalfSecondsAndEndsOnce)
{
    Quenmoor::CountdownLabel* countdown = MakeCountdown();
    countdown->prefixText = ZSTR("Ends in ");
    countdown->StartCountdown(UtcIn(90 * TimeSpan::kTicksPerSecond), 1, Record("finished"));
    EXPECT_TRUE(fakescene::IsEnabled(countdown));
    std::vector<bool> wrote;
    Frames(
        0.5f, 5, [countdown] { countdown->Update(); }, &wrote, label);
    // A gathered value of exactly one second does not update.
    EXPECT_EQ(wrote, (std::vector<bool>{true, false, true, false, true}));
    // The frames add up to 2.5 seconds, yet the full 90 seconds still show: the time left comes
    // from the clock and not from summed frame steps.
    EXPECT_EQ(Text(label), "Ends in 1:30");

    Z().utc += 100 * TimeSpan::kTicksPerSecond;
    // With the half second left from frame five this makes 1.1, enough for the single update below
    // to write.
    fakescene::Get().unscaledDeltaTime = 0.6f;
    countdown->Update();
    // The end text stands alone, without the prefix set above.
    EXPECT_EQ(Text(label), Quenmoor::CountdownLabel::EndText()->ToUtf8());
    EXPECT_EQ(calls, Calls{"finished"});
    EXPECT_FALSE(fakescene::IsEnabled(countdown));
}

TEST_F(MenuWidgetTest, ACountdownOfTwoDaysOrMoreNamesItsUnit)
{
    Quenmoor::CountdownLabel* countdown = MakeCountdown();
    // The odd hour is dropped: 6 days and 1 hour read as "6 days". A null callback is accepted.
    countdown->StartCountdown(UtcIn(6 * TimeSpan::kTicksPerDay + kHour), 1, nullptr);
    fakescene::Get().unscaledDeltaTime = 0.6f;
    countdown->Update();
    EXPECT_EQ(Text(label), "6 days");
}

// StartCountdown itself deals with a target that has passed: the end text is there without an
// Update, and the callback stays silent, unlike in a countdown that runs out while it is going.
TEST_F(MenuWidgetTest, ACountdownToThePastWritesTheEndTextAtOnceAndNeverRaises)
{
    Quenmoor::CountdownLabel* countdown = MakeCountdown();
    countdown->set_enabled(false);
    countdown->StartCountdown(UtcIn(-kHour), 1, Record("finished"));
    EXPECT_EQ(Text(label), Quenmoor::CountdownLabel::EndText()->ToUtf8());
    EXPECT_FALSE(fakescene::IsEnabled(countdown)) << "kept as it was";
    EXPECT_FALSE(countdown->finished);
    EXPECT_TRUE(calls.empty());
}

// The target is now + 1 h in universal ticks. Kind 2 compares it with local time, now + 2 h, finds
// it an hour past and writes the end text; kinds 1 and 0 compare it with now and still have an
// hour left.
TEST_F(MenuWidgetTest, ClockKindTwoCountsAgainstLocalTimeEveryOtherAgainstUniversal)
{
    // Local time runs two hours ahead; the target is one universal hour away.
    Z().before = Z().after = 2 * kHour;
    struct Case
    {
        int32_t kind;
        bool counting;
    };
    for (Case c : {Case{2, false}, Case{1, true}, Case{0, true}})
    {
        Quenmoor::CountdownLabel* countdown = MakeCountdown();
        countdown->StartCountdown(UtcIn(kHour), c.kind, nullptr);
        EXPECT_EQ(Text(label) == Quenmoor::CountdownLabel::EndText()->ToUtf8(), !c.counting) << c.kind;
    }
}

class DailyCountdownTest : public MenuWidgetTest
{
protected:
    // The inherited label is pointed at this widget's label, so Text and Frames of the base
    // fixture work here too. The profile is needed because Refresh does nothing without one.
    void SetUp() override
    {
        MenuWidgetTest::SetUp();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        daily = fakehierarchy::Make("Daily")->AddComponent<Quenmoor::DailyCountdownLabel>();
        label = daily->get_gameObject()->AddComponent<Quenmoor::UILabel>();
        daily->label = label;
    }
    // Local wall-clock time, with the zone's offset at that moment.
    void SetLocal(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
    {
        int64_t local = DateTime::Make(year, month, day, hour, minute, second).get_Ticks();
        // The offset depends on the universal instant, which is not known yet, so the zone is
        // asked about a guess made with the earlier offset. For 01:00 local and a before of 1 h
        // the guess is 00:00 universal, ahead of a change at 01:00, so 1 h is taken off. The zone
        // must be filled in before this call.
        Z().utc = local - ZoneOffset(local - Z().before);
        // A streak date of the same day lets Refresh write the time left. A test that wants an
        // earlier date must set it after this call.
        Quenmoor::GameDataManager::localProfile->lastStreakDate = DateTime::Make(year, month, day);
    }

    Quenmoor::DailyCountdownLabel* daily = nullptr;
};

TEST_F(DailyCountdownTest, ThirtySecondsBeforeMidnightShowThirtySeconds)
{
    SetLocal(2027, 6, 1, 23, 59, 30);
    daily->Begin();
    EXPECT_EQ(Text(label), "30s");
    EXPECT_TRUE(daily->running);
}

TEST_F(DailyCountdownTest, OnADayWithAClockChangeItCountsToTheRealNextMidnight)
{
    // Clocks go forward at 01:00 universal time: that local day has 23 hours.
    Z().before = kHour;
    Z().after = 2 * kHour;
    Z().changeAt = DateTime::Make(2027, 3, 28, 1, 0, 0).get_Ticks();
    SetLocal(2027, 3, 28, 1, 0, 0);
    // The start is 00:00 universal. The next local midnight has the +2 h offset and so lies at
    // 22:00 universal, 22 hours away; subtracting the wall-clock times would give 23.
    daily->Refresh();
    EXPECT_EQ(Text(label), "22:00") << "local 01:00 to local midnight across the change";
}

// The steps add up to 0.4, 0.8 and 1.2: the third passes one second, refreshes and leaves 0.2 for
// the next round, so the refreshes do not fall behind the frame time.
TEST_F(DailyCountdownTest, FramesOfFourTenthsRefreshOnceInThreeAndKeepTheRest)
{
    SetLocal(2027, 6, 1, 20, 0, 0);
    daily->Begin();
    std::vector<bool> wrote;
    Frames(
        0.4f, 3, [this] { daily->Update(); }, &wrote, label);
    EXPECT_EQ(wrote, (std::vector<bool>{false, false, true}));
    EXPECT_NEAR(daily->secondAccumulator, 0.2f, 1e-5f);
    daily->Stop();
    Frames(
        0.4f, 3, [this] { daily->Update(); }, &wrote, label);
    EXPECT_EQ(wrote.back(), false);
}

// With a streak date before today, Refresh removes the slots whose end has passed and does not
// write the countdown. The time is 20:00 on 1 June, so an end of 31 May is over and one of 3 June
// is still ahead.
TEST_F(DailyCountdownTest, AnEarlierStreakDateDropsTheScheduleSlotsThatRanOutAndLeavesTheLabel)
{
    SetLocal(2027, 6, 1, 20, 0, 0);
    auto* gone = zelkor::New<Quenmoor::ChallengeSlot>();
    gone->end = DateTime::Make(2027, 5, 31);
    auto* running = zelkor::New<Quenmoor::ChallengeSlot>();
    running->end = DateTime::Make(2027, 6, 3);
    Quenmoor::ChallengeSchedule::GetSlots()->Add(gone);
    Quenmoor::ChallengeSchedule::GetSlots()->Add(running);
    Quenmoor::GameDataManager::localProfile->lastStreakDate = DateTime::Make(2027, 5, 31);
    label->set_text(ZSTR("kept"));
    daily->Refresh();
    EXPECT_EQ(Text(label), "kept");
    ASSERT_EQ(Quenmoor::ChallengeSchedule::GetSlots()->Count(), 1);
    EXPECT_EQ(Quenmoor::ChallengeSchedule::GetSlots()->get_Item(0), running);
    // Without a profile nothing happens.
    Quenmoor::GameDataManager::localProfile = nullptr;
    // The slot that ran out goes in again and stays this time, giving two, since the clean-up is
    // not reached without a profile.
    Quenmoor::ChallengeSchedule::GetSlots()->Add(gone);
    daily->Refresh();
    EXPECT_EQ(Quenmoor::ChallengeSchedule::GetSlots()->Count(), 2);
}

class ProgressIndicatorTest : public MenuWidgetTest
{
protected:
    void SetUp() override
    {
        MenuWidgetTest::SetUp();
        GameObject* object = fakehierarchy::Make("Progress");
        indicator = object->AddComponent<Quenmoor::ProgressIndicator>();
        bar = fakehierarchy::Make("Bar", object)->AddComponent<Quenmoor::UIFillBar>();
        extra = fakehierarchy::Make("Extra", object)->AddComponent<Quenmoor::UILabel>();
        indicator->progressBar = bar;
        indicator->extraElement = extra;
        indicator->Awake();
    }

    Quenmoor::ProgressIndicator* indicator = nullptr;
    Quenmoor::UIFillBar* bar = nullptr;
    Quenmoor::UILabel* extra = nullptr;
};

TEST_F(ProgressIndicatorTest, ShowActivatesAtZeroWithTheExtraElementOnlyWhenAsked)
{
    EXPECT_FALSE(Shown(indicator)) << "hidden after waking";
    bar->set_value(0.7f);
    indicator->Show(false);
    EXPECT_TRUE(Shown(indicator)) << "no parent: not anchored, still shown";
    EXPECT_FALSE(Shown(extra));
    EXPECT_EQ(bar->get_value(), 0.0f);
    indicator->Show(true);
    EXPECT_TRUE(Shown(extra));
}

TEST_F(ProgressIndicatorTest, TheBarClampsAndAnUnknownSizeKeepsItEmpty)
{
    indicator->Show(false);
    // The cases run in this order on one bar: 1.5 is cut to 1, -1 is raised to 0 and 0.25 passes
    // unchanged. NaN follows a visible 0.25, so its 0 is a real write and not a value left over.
    struct Case
    {
        float given;
        float shown;
    };
    for (Case c :
         {Case{1.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{0.25f, 0.25f}, Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        indicator->SetProgress(c.given);
        EXPECT_EQ(bar->get_value(), c.shown) << c.given;
    }
    indicator->SetProgress(0.5f);
    // Deactivate hides the indicator and leaves the fill alone, while Complete further down sets
    // the fill to 1 and hides it too.
    indicator->Deactivate();
    EXPECT_FALSE(Shown(indicator));
    EXPECT_EQ(bar->get_value(), 0.5f) << "the fill stays";
    indicator->Show(false);
    indicator->Complete();
    EXPECT_EQ(bar->get_value(), 1.0f);
    EXPECT_FALSE(Shown(indicator));
}

class EntryTextTest : public MenuWidgetTest
{
protected:
    void SetUp() override
    {
        MenuWidgetTest::SetUp();
        manager = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance = manager;
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    }
    void AddEntry(int32_t key, const char* name, const char* description)
    {
        auto* item = zelkor::New<Quenmoor::ContentItem>();
        item->contentId = key;
        item->title = System::String::New(name);
        item->details = System::String::New(description);
        manager->saveData->keyedEntries->Add(item);
    }

    Quenmoor::GameDataManager* manager = nullptr;
};

TEST_F(EntryTextTest, ADescriptionShowsWithItsObjectsAndAMissingOneShowsTheOther)
{
    AddEntry(4, "Jet", "Flies");
    auto* description = fakehierarchy::Make("Description")->AddComponent<Quenmoor::UILabel>();
    auto* withText = fakehierarchy::Make("With")->AddComponent<Quenmoor::UILabel>();
    auto* withoutText = fakehierarchy::Make("Without")->AddComponent<Quenmoor::UILabel>();
    Quenmoor::ItemEntryText::ShowEntryDescription(description, 4, withText, withoutText);
    EXPECT_EQ(Text(description), "Flies");
    EXPECT_TRUE(Shown(description) && Shown(withText));
    EXPECT_FALSE(Shown(withoutText));
    // No entry has key 99: the description is emptied and hidden with its companion, and the other
    // object takes their place.
    Quenmoor::ItemEntryText::ShowEntryDescription(description, 99, withText, withoutText);
    EXPECT_EQ(Text(description), "");
    EXPECT_FALSE(Shown(description) || Shown(withText));
    EXPECT_TRUE(Shown(withoutText));
    // A missing part is logged and changes nothing.
    Quenmoor::ItemEntryText::ShowEntryDescription(description, 4, nullptr, withoutText);
    EXPECT_EQ(Text(description), "");
    EXPECT_EQ(ErrorLines().size(), 1u);
}

// Name and description are joined by a colon and a space; an empty description leaves the
// separator out too. An unknown key gives an empty string and not null.
TEST_F(EntryTextTest, TheTitleIsTheNameAloneWithoutADescription)
{
    AddEntry(1, "Jet", "");
    AddEntry(2, "Cap", "Red");
    EXPECT_EQ(Quenmoor::ItemEntryText::GetEntryTitle(1)->ToUtf8(), "Jet");
    EXPECT_EQ(Quenmoor::ItemEntryText::GetEntryTitle(2)->ToUtf8(), "Cap: Red");
    EXPECT_EQ(Quenmoor::ItemEntryText::GetEntryTitle(3)->ToUtf8(), "");
}

TEST_F(EntryTextTest, AGroupIsOwnedByARealIdOfItsObjectThatTheProfileOrACompletedPackHolds)
{
    // Group 5's catalogue object lists the none id twice.
    auto* object = fakehierarchy::Make("Item")->AddComponent<Quenmoor::CatalogueObject>();
    object->catalogueId = 5;
    object->idList->Add(-1);
    object->idList->Add(-1);
    manager->catalogueObjects = Quenmoor::GameDataManager::CatalogueList::New();
    // The group id is the position in this list, so slots 0 to 4 stay null and the object goes
    // into slot 5.
    for (int32_t i = 0; i <= 5; ++i)
        manager->catalogueObjects->Add(i == 5 ? object : nullptr);
    Quenmoor::GameDataManager::localProfile = nullptr;
    EXPECT_FALSE(Quenmoor::ItemEntryText::IsAnyItemOfGroupOwned(5)) << "no profile needed for none ids";

    auto* profile = zelkor::New<Quenmoor::PlayerProfile>(1);
    Quenmoor::GameDataManager::localProfile = profile;
    // Listing a real id is not enough to own it: the new profile holds neither 3 nor 8.
    object->idList->Add(3);
    object->idList->Add(8);
    EXPECT_FALSE(Quenmoor::ItemEntryText::IsAnyItemOfGroupOwned(5));
    EXPECT_FALSE(Quenmoor::ItemEntryText::IsAnyItemOfGroupOwned(6)) << "a group without an object";

    // Entry 8 is the item of a one-part pack.
    auto* packs = fakehierarchy::Make("Packs")->AddComponent<Quenmoor::ContentPackCatalog>();
    packs->Awake();
    packs->packDefinitions = Quenmoor::ContentPackCatalog::PackList::New();
    auto* pack = zelkor::New<Quenmoor::PackDefinition>();
    pack->packId = 1;
    pack->placementSetId = 8;
    pack->partIds = System::Collections::Generic::List<int32_t>::New();
    pack->partIds->Add(10);
    packs->packDefinitions->Add(pack);
    EXPECT_FALSE(Quenmoor::ItemEntryText::IsAnyItemOfGroupOwned(5)) << "its part is not held yet";
    // Part 10 completes the pack, so id 8 counts as owned. One owned id is enough for the group,
    // as 3 is still not held.
    profile->packParts->Add(zelkor::New<Quenmoor::PackPart>(10));
    EXPECT_TRUE(Quenmoor::ItemEntryText::IsAnyItemOfGroupOwned(5));

    // Without the pack, entry 3 counts once the group's object holds it.
    profile->packParts->Clear();
    EXPECT_FALSE(Quenmoor::ItemEntryText::IsAnyItemOfGroupOwned(5));
    auto* own = fakehierarchy::Make("Own")->AddComponent<Quenmoor::SetEntry>();
    // Id 3 is now in the object's idList and also among its set entries, which is the second way
    // to own it.
    own->placementSetId = 3;
    object->setEntries->Add(own);
    EXPECT_TRUE(Quenmoor::ItemEntryText::IsAnyItemOfGroupOwned(5));
}

TEST_F(MenuWidgetTest, TheColourCyclerWrapsAndWithoutColoursOrWidgetChangesNothing)
{
    GameObject* object = fakehierarchy::Make("Cycled");
    auto* widget = object->AddComponent<Quenmoor::UILabel>();
    auto* cycler = object->AddComponent<Quenmoor::ColorCycler>();
    cycler->colors = System::Array<OrvexEngine::Color>::New(0);
    cycler->Next();
    cycler->ApplyCurrent();
    EXPECT_EQ(cycler->colorIndex, 0) << "no colours: no division by zero";
    cycler->colors = System::Array<OrvexEngine::Color>::New(3);
    (*cycler->colors)[0] = OrvexEngine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    (*cycler->colors)[2] = OrvexEngine::Color(0.0f, 0.0f, 1.0f, 1.0f);
    // From 1 the index goes to 2 and shows blue; the next step would be 3, which wraps to 0 and
    // shows red.
    cycler->colorIndex = 1;
    cycler->Next();
    EXPECT_EQ(widget->get_color().b, 1.0f);
    cycler->Next();
    EXPECT_EQ(cycler->colorIndex, 0) << "wraps";
    EXPECT_EQ(widget->get_color().r, 1.0f);
    auto* bare = fakehierarchy::Make("Bare")->AddComponent<Quenmoor::ColorCycler>();
    bare->colors = cycler->colors;
    bare->Next();
    EXPECT_EQ(bare->colorIndex, 0) << "no widget: the index does not advance";
}

TEST_F(MenuWidgetTest, LeavingTheCurrentScreenClosesItThroughTheManagerWhenThereIsOne)
{
    auto* screen = fakehierarchy::Make("Panel")->AddComponent<Quenmoor::LeavingPanelScreen>();
    Quenmoor::GameRegistry::uiManager = nullptr;
    screen->LeaveCurrentScreen();
    auto* ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    // The open stack is filled by hand, as the screen was not opened through the manager. Leaving
    // must take the screen off it and hide it.
    ui->openStack = zelkor::New<Quenmoor::ScreenManagerBase::ScreenList>();
    ui->openStack->Add(zelkor::EngineRef<Quenmoor::ManagedScreen>(screen));
    screen->LeaveCurrentScreen();
    EXPECT_EQ(ui->openStack->Count(), 0);
    EXPECT_FALSE(Shown(screen)) << "closed";
    // The registry is static and would carry this manager into the next test.
    Quenmoor::GameRegistry::uiManager = nullptr;
}

} // namespace
