/*
 * Builds the world the card tests act in and the helpers they act through. SetUp returns the
 * shared managers to a known state and installs an ad manager whose answer is a plain flag, and
 * TearDown undoes this before the base fixture ends. In between, a test sets the flag, the run
 * count and the missions, takes a started screen from MakeScreen, and ends slides itself through
 * FinishSlide instead of waiting for time to pass. Logged then reads back what happened from two
 * logs at once.
 */
#include "Tests/Game/Screens/Cards/CardsFixture.h"

#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Cards/ChallengeTierCard.h"
#include "Game/Screens/Cards/RewardCards.h"
#include "Game/Screens/Cards/RunSummaryCard.h"
#include "Game/Services/Social/SocialSharing.h"
#include "Game/Services/SocialScore/SocialScoreService.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>

ZELKOR_REGISTER_CLASS(cardtests::ReadyAds, "Tests", "ReadyAds", "Game")
{
    using cardtests::ReadyAds;
    ZELKOR_FIELD(ready, Private).NotSerialized();
    ZELKOR_FIELD(shown, Private).NotSerialized();
}

namespace cardtests
{

using Quenmoor::CardSequenceScreen;

bool ReadyAds::RequestInterstitial(System::String*, int32_t)
{
    // The placement and the option play no part: the answer is whatever the test last put in the
    // flag.
    return ready;
}

void ReadyAds::ShowAd(int32_t, System::String*, int32_t)
{
    // Nothing is displayed; a test compares this count to learn whether an ad was asked for.
    ++shown;
}

void CardsTest::SetUp()
{
    // The base goes first, because the lines below write through the game object the fixture
    // inherits.
    FlowTest::SetUp();
    routinestepper::Reset();
    fakehierarchy::SetCloneHook(&popuptests::CopyComponentKinds);
    Quenmoor::CardSequenceNeeds::ResetForTests();
    Quenmoor::GameTuningData::ResetForTests();
    Dravik::AdMediationManager::ResetForTests();
    Dravik::SocialSharing::ResetForTests();
    ads = fakehierarchy::Make("Ads")->AddComponent<ReadyAds>();
    // The class gives its two fields no initial values, so both are set before a test can read
    // them.
    ads->ready = false;
    ads->shown = 0;
    Dravik::AdMediationManager::instance = ads;
    game->lastRunStats = zelkor::New<Quenmoor::QMGameRunner::GameStats>();
    // Cleared last, so that nothing logged while the world was being set up counts towards a
    // test's own lines.
    Quenmoor::ClearSeamJournals();
}

void CardsTest::TearDown()
{
    Dravik::SocialScoreService::ResetForTests();
    Dravik::AdMediationManager::ResetForTests();
    Dravik::SocialSharing::ResetForTests();
    Quenmoor::GameTuningData::ResetForTests();
    Quenmoor::CardSequenceNeeds::ResetForTests();
    // The hook is shared state: left in place, it would go on shaping clones in tests of other
    // fixtures.
    fakehierarchy::SetCloneHook(nullptr);
    routinestepper::Reset();
    FlowTest::TearDown();
}

CardSequenceScreen* CardsTest::MakeScreen()
{
    OrvexEngine::GameObject* root = fakehierarchy::Make("CardSequence");
    auto* screen = root->AddComponent<CardSequenceScreen>();
    screen->finalCardPrefab = Prefab<Quenmoor::RunSummaryCard>("FinalCard");
    screen->tierCardPrefab = Prefab<Quenmoor::ChallengeTierCard>("TierCard");
    screen->giftCardPrefabKind0 = Prefab<Quenmoor::GiftRewardCard>("GiftCard0");
    screen->giftCardPrefabKind1 = Prefab<Quenmoor::RewardScreenCard>("GiftCard1");
    screen->giftCardPrefabKind2 = Prefab<Quenmoor::DailyRewardCard>("GiftCard2");
    screen->sessionCardPrefab = Prefab<Quenmoor::SlideCard>("SessionCard");
    screen->eventCardPrefab = Prefab<Quenmoor::SlideCard>("EventCard");
    OrvexEngine::GameObject* panel = fakehierarchy::Make("FinalPanel", root);
    panel->SetActive(false);
    screen->finalPanel = panel->get_transform();
    OrvexEngine::GameObject* entry = fakehierarchy::Make("Entry", root);
    // Entry and exit lie 1000 units to either side on the x axis, so the two ends of a card's
    // travel cannot be confused.
    entry->get_transform()->set_localPosition(OrvexEngine::Vector3(1000.0f, 0.0f, 0.0f));
    OrvexEngine::GameObject* exit = fakehierarchy::Make("Exit", root);
    exit->get_transform()->set_localPosition(OrvexEngine::Vector3(-1000.0f, 0.0f, 0.0f));
    screen->entryMarker = entry->get_transform();
    screen->exitMarker = exit->get_transform();
    screen->sourceMarker = fakehierarchy::Make("Source", root)->get_transform();
    // Start comes after the prefabs, panel and markers are assigned, so it can already use them.
    screen->Start();
    return screen;
}

Quenmoor::TweenPosition* CardsTest::SlideOf(OrvexEngine::Component* card)
{
    return card->get_gameObject()->GetComponent<Quenmoor::TweenPosition>();
}

void CardsTest::FinishSlide(OrvexEngine::Component* card)
{
    Quenmoor::TweenPosition* tween = SlideOf(card);
    // A failed assertion returns from this helper only; the calling test records the failure and
    // carries on.
    ASSERT_NE(tween, nullptr);
    tween->ApplyTo();
    Quenmoor::EventDelegate::Execute(tween->finishedCallbacks);
}

// Counts the lines from both logs that carry the prefix and contain the part anywhere, so a line
// present in both logs counts twice.
int64_t CardsTest::Logged(const std::string& prefix, const std::string& part)
{
    std::vector<std::string> lines = Seen(prefix);
    for (const std::string& line : Quenmoor::CardSequenceJournal().With(prefix))
        lines.push_back(line);
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

void CardsTest::AddRuns(int32_t runs)
{
    profile->GetStatTotals()->AddKeyed(0, 0, CardSequenceScreen::kRunCountStat, runs, false);
}

// The id also serves as the order and the type, so missions with different ids differ in all
// three. Mission(3, 0, 50, 10, 5) is titled "Mission 3", reads "Do 50", and holds progress 10 of
// which 5 has been shown.
Quenmoor::MissionRecord* CardsTest::Mission(int32_t id, int32_t mode, int32_t target, int32_t progress, int32_t shown)
{
    auto* mission = zelkor::New<Quenmoor::MissionRecord>();
    mission->missionId = id;
    mission->order = id;
    mission->type = id;
    mission->title = System::String::Format(ZSTR("Mission {0}"), id);
    mission->subtitle = System::String::Format(ZSTR("Do {0}"), target);
    mission->mode = mode;
    mission->target = target;
    mission->progress = progress;
    mission->shownProgress = shown;
    return mission;
}

} // namespace cardtests
