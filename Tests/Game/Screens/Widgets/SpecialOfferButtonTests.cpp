// The special-offer button over the stand-in scene and the offer rules'
// stand-in: hidden without an offer, a fallback without countdown, the
// region key, the new marker, a past end and a countdown that runs out; the
// store's featured deal, as a configuration script's store line adds it, as
// the running offer: the button and its countdown, the offer schedule's
// popup of it and the store it opens.
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/OfferPopupItems.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Widgets/CountdownLabel.h"
#include "Game/Screens/Widgets/PlaceholderBehaviourA.h"
#include "Game/Screens/Widgets/SpecialOfferButton.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Support/FixedClock.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::OfferRecord;
using Quenmoor::OfferRules;
using Quenmoor::SpecialOfferButton;
using System::DateTime;
using System::String;

// Holds one button with its countdown and new marker, a fresh local profile and a clock that moves
// only when a test moves it. Tests either set an offer directly on OfferRules or bring one in
// through a store deal, then call Configure and look at what the button shows.
class SpecialOfferButtonTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // The time is set before the clock is installed and before any offer is made, because
        // Offer and StoreWithDeal both derive their times from these ticks. Noon on a whole second
        // also lets the deal's end survive the conversion to Unix seconds exactly.
        fixedclock::Ticks() = DateTime::Make(2026, 6, 1, 12, 0, 0).get_Ticks();
        fixedclock::Install();
        // The offers and the journal are static and would otherwise carry over from an earlier
        // test.
        OfferRules::ResetForTests();
        Quenmoor::OfferRulesJournal().Clear();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        profile = zelkor::New<Quenmoor::PlayerProfile>(1);
        Quenmoor::GameDataManager::localProfile = profile;
        // The handle holds the profile for as long as the fixture lives; the plain pointer beside
        // it is only for convenient access.
        keepProfile = zelkor::Handle<Quenmoor::PlayerProfile>(profile);

        OrvexEngine::GameObject* root = fakehierarchy::Make("OfferButton");
        offerButton = root->AddComponent<SpecialOfferButton>();
        offerButton->button = root->AddComponent<Quenmoor::UIPressButton>();
        OrvexEngine::GameObject* timer = fakehierarchy::Make("Countdown", root);
        // The label goes on the countdown's object before Awake is called, so it is already there
        // when the countdown wakes.
        timer->AddComponent<Quenmoor::UILabel>();
        offerButton->countdown = timer->AddComponent<Quenmoor::CountdownLabel>();
        offerButton->countdown->Awake();
        // Starts hidden, so a countdown found showing later was turned on by Configure.
        timer->SetActive(false);
        offerButton->newMarker = fakehierarchy::Make("New", root)->AddComponent<Quenmoor::PlaceholderBehaviourA>();
        offerButton->requirePlayedProfile = false;
    }
    // Clears the static state that SetUp and the tests filled in, including registry entries that
    // only some tests set, and takes the fixed clock away before the base fixture is torn down.
    void TearDown() override
    {
        OfferRules::ResetForTests();
        Quenmoor::OfferSchedule::ResetForTests();
        Quenmoor::GameRegistry::storeComponent = nullptr;
        Quenmoor::GameRegistry::uiManager = nullptr;
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        Quenmoor::GameRegistry::storeItemsComponent = nullptr;
        DateTime::SetClock(nullptr, nullptr);
        PopupTest::TearDown();
    }
    // An offer ending endSeconds from the fixed now: 600 ends in ten minutes, -5 ended five
    // seconds ago. Its ids 5 and 6 are the pair by which the new-marker test finds the profile's
    // record.
    OfferRecord* Offer(const char* regionKey, int64_t endSeconds)
    {
        auto* offer = zelkor::New<OfferRecord>(5, 6, ZSTR("Deal"));
        offer->key = String::New(regionKey);
        offer->endTime = DateTime::FromTicks(fixedclock::Ticks()).AddSeconds(static_cast<double>(endSeconds));
        offer->displayValue = Quenmoor::CountdownLabel::kUniversalClock;
        return offer;
    }
    bool ButtonShown() { return offerButton->button->get_gameObject()->get_activeSelf(); }
    bool CountdownShown() { return offerButton->countdown->get_gameObject()->get_activeSelf(); }
    // A label without text reads as an empty string, so callers can compare without a null check.
    std::string CountdownText()
    {
        String* text = offerButton->countdown->label->get_text();
        return text ? text->ToUtf8() : "";
    }

    // Builds the three columns the store's Add...FromFields methods are given here: a row number,
    // the key and the JSON payload.
    static System::Array<String*>* Fields(const char* key, const std::string& payload)
    {
        auto* fields = System::Array<String*>::New(3);
        (*fields)[0] = ZSTR("1");
        (*fields)[1] = String::New(key);
        (*fields)[2] = String::New(payload);
        return fields;
    }
    // The store with the head start, and a deal on it in the offer slot (as the
    // configuration script's store line brings one) from an hour ago until
    // two hours from now.
    Quenmoor::StoreController* StoreWithDeal(bool withDeal)
    {
        Quenmoor::GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("1.0.0.0"));
        auto* store = fakehierarchy::Make("Store")->AddComponent<Quenmoor::StoreController>();
        // Each call registers a new store in place of the last, so a test can go from a store
        // without a deal to one with it.
        Quenmoor::GameRegistry::storeComponent = store;
        // The definition goes in whether or not there is a deal, and before it, since the deal
        // names the same id, store.headstart.
        store->AddDefinitionFromFields(
            Fields("definition",
                   R"({"id": "store.headstart", "kind": "Kind0", "enabled": true, "payment": "CurrencyKind0",)"
                   R"( "title": "Head Start", "productPrices": {"CurrencyKind0": 1500}})"));
        // The payload takes Unix seconds, so the epoch's ticks are subtracted before dividing.
        // With the clock at noon the deal runs from 11:00 (now - 3600) to 14:00 (now + 7200).
        const int64_t now = (fixedclock::Ticks() - DateTime::kUnixEpochTicks) / System::TimeSpan::kTicksPerSecond;
        if (withDeal)
            store->AddOfferFromFields(Fields(
                "EventStoreItem",
                R"({"eventId": 50, "productKind": "Kind0", "id": "store.headstart", "slot": "Slot2", "enabled": true,)"
                R"( "payment": "CurrencyKind0", "prices": {"CurrencyKind0": 500}, "flagE": true, "title": "Head Start Deal",)"
                R"( "start": )" +
                    std::to_string(now - 3600) + R"(, "end": )" + std::to_string(now + 7200) + "}"));
        return store;
    }

    SpecialOfferButton* offerButton = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
    zelkor::Handle<Quenmoor::PlayerProfile> keepProfile;
};

// Goes through the conditions one at a time: no offer at all, a fallback that is not allowed, an
// allowed one, and an allowed one that is unavailable. Configure is called after each change
// because the button's state is read only after it has run.
TEST_F(SpecialOfferButtonTest, WithoutARunningOfferItHidesUnlessAFallbackIsAllowedWhichHasNoCountdown)
{
    offerButton->Configure(String::Empty());
    EXPECT_FALSE(ButtonShown());

    // A fallback offer alone is not enough; the button stays hidden while allowFallback is unset.
    OfferRules::fallbackOffer = Offer("", 600);
    offerButton->Configure(String::Empty());
    EXPECT_FALSE(ButtonShown());

    offerButton->allowFallback = true;
    offerButton->Configure(String::Empty());
    EXPECT_TRUE(ButtonShown());
    // The fallback ends in 600 seconds, yet neither the countdown object nor its text appears: a
    // fallback is shown without its end.
    EXPECT_FALSE(CountdownShown());
    EXPECT_EQ(CountdownText(), "");

    // An offer whose item cannot be had hides it too.
    OfferRules::fallbackOffer->available = false;
    offerButton->Configure(String::Empty());
    EXPECT_FALSE(ButtonShown());
}

// The offer's key is north. Configure with south hides the button, while north and the empty key
// show it.
TEST_F(SpecialOfferButtonTest, AnotherRegionsOfferHidesItOnThatCardAnEmptyKeyShowsIt)
{
    OfferRules::runningOffer = Offer("north", 600);
    struct Case
    {
        const char* key;
        bool shown;
    };
    // The hidden case comes first, so the next one also proves that Configure can bring a hidden
    // button back.
    for (const Case& each : {Case{"south", false}, Case{"", true}, Case{"north", true}})
    {
        offerButton->Configure(String::New(each.key));
        EXPECT_EQ(ButtonShown(), each.shown) << each.key;
    }
    EXPECT_TRUE(CountdownShown());
}

// The marker follows the claimed flag on the profile's record for the offer's ids, 5 and 6.
TEST_F(SpecialOfferButtonTest, TheNewMarkerLightsUntilTheItemIsTaken)
{
    OfferRules::runningOffer = Offer("", 600);
    offerButton->Configure(String::Empty());
    EXPECT_TRUE(offerButton->newMarker->get_enabled());
    OfferRules::RecordFor(profile, 5, 6, true)->SetClaimed(true);
    // Configure runs again after the claim, and the marker is read only then; the offer itself is
    // still running, so only the claim has changed.
    offerButton->Configure(String::Empty());
    EXPECT_FALSE(offerButton->newMarker->get_enabled());
}

// An offer already over when the button is configured gets the end text at once. Its countdown
// never ran out while being watched, so it must not ask for new offers.
TEST_F(SpecialOfferButtonTest, APastEndShowsTheExpiredTextAndNeverMovesTheOffersOn)
{
    OfferRules::runningOffer = Offer("", -5);
    offerButton->Configure(String::Empty());
    EXPECT_EQ(CountdownText(), Quenmoor::CountdownLabel::EndText()->ToUtf8());
    // Several frames are run because a refresh could come from a later Update rather than from
    // Configure.
    for (int frame = 0; frame < 3; ++frame)
    {
        NextFrame();
        offerButton->countdown->Update();
    }
    EXPECT_TRUE(Quenmoor::OfferRulesJournal().With("OfferRules.RefreshOffers").empty());
}

// Unlike an end that was already past, this one is crossed while the countdown runs, and that asks
// for a refresh exactly once.
TEST_F(SpecialOfferButtonTest, ACountdownThatRunsOutMovesTheOffersOnAndThePressGoesToTheHost)
{
    OfferRules::runningOffer = Offer("", 30);
    offerButton->Configure(String::Empty());
    // The offer had 30 seconds left, so 31 seconds on it is one second over.
    fixedclock::Ticks() += 31 * System::TimeSpan::kTicksPerSecond;
    NextFrame();
    // The accumulator is filled by hand so that the single Update below is enough to notice the
    // end, without running frames for real seconds.
    offerButton->countdown->secondAccumulator = 2.0f;
    offerButton->countdown->Update();
    EXPECT_EQ(Quenmoor::OfferRulesJournal().With("OfferRules.RefreshOffers").size(), 1u);

    // The press is independent of the countdown: the callback set here still gets the tap after
    // the time has run out.
    offerButton->SetPressedCallback(Record("pressed"));
    Tap(offerButton->button.Get());
    EXPECT_EQ(calls, Calls{"pressed"});
}

// Here no offer is put on OfferRules by hand; the running one comes from the store's deal, so this
// covers the way from the store's fields to the button.
TEST_F(SpecialOfferButtonTest, TheStoresFeaturedDealIsTheRunningOfferAndTheButtonCountsDownToItsEnd)
{
    // A store without a deal in the offer slot runs no offer.
    StoreWithDeal(false);
    offerButton->Configure(String::Empty());
    EXPECT_FALSE(ButtonShown());

    StoreWithDeal(true);
    offerButton->Configure(String::Empty());
    EXPECT_TRUE(ButtonShown());
    EXPECT_TRUE(CountdownShown());
    EXPECT_TRUE(offerButton->newMarker->get_enabled());
    // The end must match to the tick: noon plus 7200 seconds is 14:00. It went through Unix
    // seconds in the payload and back, which loses nothing because the clock stands on a whole
    // second.
    EXPECT_EQ(offerButton->countdown->targetDate.get_Ticks(),
              fixedclock::Ticks() + 7200 * System::TimeSpan::kTicksPerSecond);
    EXPECT_EQ(OfferRules::CurrentOfferName()->ToUtf8(), "Head Start Deal");
    // The deal is the store's, for every region: a region's card does not show it.
    offerButton->Configure(ZSTR("north"));
    EXPECT_FALSE(ButtonShown());
}

// Follows one deal from the schedule through the queue to the open screen. The queue and the UI
// manager must both be in place before the first Refresh, since that call already shows the popup.
TEST_F(SpecialOfferButtonTest, TheScheduleQueuesTheDealsPopupOnceAndItsAcceptOpensTheStoreOnTheDealsTab)
{
    StoreWithDeal(true);
    auto* queue = fakehierarchy::Make("Queue")->AddComponent<Quenmoor::CategorizedItemStore>();
    queue->Init();
    auto* ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    Quenmoor::OfferPopupItem::ResetTexts();
    // The later checks compare whole journal lists, so anything written during the setup has to go
    // first.
    Quenmoor::ScreensOneJournal().Clear();
    int changes = 0;
    // Kept in a variable because the same handler has to be given to RemoveChanged at the end.
    auto* handler = Quenmoor::OfferSchedule::Handler::Create([&changes] { ++changes; });
    Quenmoor::OfferSchedule::AddChanged(handler);

    // The popup is queued and, the queue being free, shown at once; the
    // menus hear the refresh.
    Quenmoor::OfferSchedule::Refresh();
    EXPECT_EQ(changes, 1);
    auto* shown = zelkor::As<Quenmoor::OfferPopupItem>(queue->GetCurrentItem());
    ASSERT_NE(shown, nullptr);
    // The popup carries the running offer itself, not merely one with the same title.
    EXPECT_EQ(shown->subject, OfferRules::RunningOffer());
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowChoicePopup"),
              std::vector<std::string>{"GameUIManager.ShowChoicePopup Head Start Deal: "
                                       "A special offer is waiting for you in the store."});
    // Once queued it is not queued again while the same deal runs.
    shown->OnAccept();
    Quenmoor::OfferSchedule::Refresh();
    // The second Refresh still tells the listeners, although it queues nothing: being told and
    // being queued are separate.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(queue->GetItemCount(), 0);
    EXPECT_EQ(queue->GetCurrentItem(), nullptr);
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.OpenScreen"),
              std::vector<std::string>{"GameUIManager.OpenScreen Store"});

    // The main menu's press on its button opens the same screen.
    Quenmoor::OfferSchedule::OpenCurrentOffer(nullptr);
    // The journal was not cleared in between, so the two entries are the popup's accept and this
    // press.
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.OpenScreen").size(), 2u);
    // The handler refers to the local counter, so it must be off the static schedule before the
    // test returns.
    Quenmoor::OfferSchedule::RemoveChanged(handler);
}

// Separates Refresh, which announces a running deal when called, from RefreshIfDue, which acts
// only once the deal's end has passed.
TEST_F(SpecialOfferButtonTest, ARefreshIsDueOnceTheDealHasEndedAndTellsTheMenusItHasGone)
{
    StoreWithDeal(true);
    int changes = 0;
    auto* handler = Quenmoor::OfferSchedule::Handler::Create([&changes] { ++changes; });
    Quenmoor::OfferSchedule::AddChanged(handler);
    Quenmoor::OfferSchedule::Refresh();
    // The deal has two hours left, so nothing is due and the count stays at the one change from
    // Refresh.
    Quenmoor::OfferSchedule::RefreshIfDue();
    EXPECT_EQ(changes, 1);

    // Past the deal's end: one refresh that tells of it, then none.
    fixedclock::Ticks() += 7201 * System::TimeSpan::kTicksPerSecond;
    // The clock is 7201 seconds on, one second past the deal's end at 7200, so this call does
    // refresh and the running offer becomes null.
    Quenmoor::OfferSchedule::RefreshIfDue();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(OfferRules::RunningOffer(), nullptr);
    Quenmoor::OfferSchedule::RefreshIfDue();
    // Even a direct Refresh stays silent now: the loss of the offer has been told and there is no
    // new one to tell of.
    Quenmoor::OfferSchedule::Refresh();
    EXPECT_EQ(changes, 2);
    Quenmoor::OfferSchedule::RemoveChanged(handler);
}

} // namespace
