// The offer-like queued items over the stand-in scene and the offer rules'
// stand-in: their shared id, the timed offer's picture and its fallback, the
// unlock's record check and prefab, the special and limited offers' checks,
// texts and answers.
#include "Game/Content/Catalogue/CatalogueObject.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/OfferPopupItems.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::CatalogueObject;
using Quenmoor::CategorizedItemStore;
using Quenmoor::GameDataManager;
using Quenmoor::GameRegistry;
using Quenmoor::ItemRecord;
using Quenmoor::LimitedOfferPopupItem;
using Quenmoor::OfferPopupItem;
using Quenmoor::OfferRecord;
using Quenmoor::OfferRules;
using Quenmoor::PopupCategory;
using Quenmoor::QueuedPopupItem;
using Quenmoor::TimedOfferPopupItem;
using Quenmoor::UnlockPopupItem;
using System::DateTime;
using System::String;

// Sets up a data manager, a local profile, an item store and a UI manager by hand. The tests then
// read the journals to see which popups, offer rules and analytics calls an item made.
class OfferItemsTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        OfferRules::ResetForTests();
        OfferPopupItem::ResetTexts();
        LimitedOfferPopupItem::ResetTexts();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<Quenmoor::PlayerProfile>(1);
        GameDataManager::localProfile = profile;
        // One test clears localProfile midway, so the handle holds the profile independently of
        // that static.
        keepProfile = zelkor::Handle<Quenmoor::PlayerProfile>(profile);
        store = fakehierarchy::Make("Store")->AddComponent<CategorizedItemStore>();
        store->Init();
        ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        GameRegistry::uiManager = ui;
        // The journals are emptied last, so that nothing logged during the setup counts in a
        // test's exact comparisons.
        Quenmoor::ScreensOneJournal().Clear();
        Quenmoor::OfferRulesJournal().Clear();
        Quenmoor::DataManagerJournal().Clear();
    }
    void TearDown() override
    {
        // These statics outlive the fixture, so they are reset before the base teardown to keep
        // the next test from seeing this one's objects.
        OfferRules::ResetForTests();
        GameRegistry::storeItemsComponent = nullptr;
        GameRegistry::uiManager = nullptr;
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        PopupTest::TearDown();
    }
    std::vector<std::string> Ui(const std::string& prefix = "GameUIManager.")
    {
        return Quenmoor::ScreensOneJournal().With(prefix);
    }
    // The offer's clock reads 12:00:00 and its date is 12:01:00, so a fresh one is still before
    // its date. The keys are 3 and 4 whatever the name, so two offers made here lead to the same
    // record.
    OfferRecord* Offer(const char* name)
    {
        auto* offer = zelkor::New<OfferRecord>(3, 4, String::New(name));
        offer->countingTime = DateTime::Make(2026, 6, 1, 12, 0, 0);
        offer->date = offer->countingTime.AddSeconds(60);
        offer->durationSeconds = 3600;
        return offer;
    }
    // Passing true makes the record when there is none, which the unlock test relies on. This
    // overload hides the base fixture's Record, which makes a callback.
    ItemRecord* Record(OfferRecord* offer) { return OfferRules::RecordFor(profile, offer->keyA, offer->keyB, true); }

    CategorizedItemStore* store = nullptr;
    Quenmoor::GameUIManager* ui = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
    zelkor::Handle<Quenmoor::PlayerProfile> keepProfile;
};

TEST_F(OfferItemsTest, TheThreeOfferLikeItemsShareIdZeroAndReplaceEachOther)
{
    auto* unlock = zelkor::New<UnlockPopupItem>(Offer("Ava"));
    auto* offer = zelkor::New<OfferPopupItem>(Offer("Deal"));
    auto* limited = zelkor::New<LimitedOfferPopupItem>(Offer("Flash"));
    EXPECT_EQ(unlock->category, PopupCategory::Immediate);
    // The timed offer has its own id, so it is not one of the items that replace each other below.
    EXPECT_EQ(zelkor::New<TimedOfferPopupItem>()->id, -3);

    store->AddItem(unlock);
    store->AddItem(offer); // another category: the unlock leaves
    // Two adds leave a count of one, because the shared id lets the newcomer push out the unlock
    // even across categories.
    EXPECT_EQ(store->GetItemCount(), 1);
    EXPECT_EQ(store->FindItemOfKind(Quenmoor::PopupItemKind::Offer), offer);
    store->AddItem(limited); // same category: in place
    EXPECT_EQ(store->GetItemCount(), 1);
    EXPECT_EQ(store->FindItemOfKind(Quenmoor::PopupItemKind::LimitedOffer), limited);
}

TEST_F(OfferItemsTest, ATimedOfferShowsTheCatalogueObjectsPictureElseTheChoicePopup)
{
    CatalogueObject* object = fakehierarchy::Make("Object")->AddComponent<Quenmoor::CatalogueObject>();
    // This is the only object in the catalogue, so the text "2" finds it and "9" finds nothing.
    object->catalogueId = 2;
    object->imageName = ZSTR("hero.png");
    object->imageFlag = true;
    GameDataManager::instance->isInitialized = true;
    GameDataManager::instance->catalogueObjects = zelkor::New<GameDataManager::CatalogueList>();
    GameDataManager::instance->catalogueObjects->Add(object);

    struct Case
    {
        int32_t mode;
        const char* itemText;
        const char* shown;
    };
    // The picture needs both mode 1 and a text that parses to a known catalogue id. Mode 5 falls
    // back to the choice popup even though object 2 exists. The expected path puts "characters/"
    // before the object's image name.
    const Case cases[] = {
        {1, "2", "GameUIManager.ShowRemotePictureChoicePopup Sale characters/hero.png"},
        {1, "9", "GameUIManager.ShowChoicePopup Sale: Look"},   // no such object
        {1, "two", "GameUIManager.ShowChoicePopup Sale: Look"}, // no number
        {5, "2", "GameUIManager.ShowChoicePopup Sale: Look"},
    };
    for (const Case& each : cases)
    {
        auto* item = zelkor::New<TimedOfferPopupItem>();
        item->title = ZSTR("Sale");
        item->message = ZSTR("Look");
        item->offerMode = each.mode;
        item->offerItemText = String::New(each.itemText);
        Quenmoor::ScreensOneJournal().Clear();
        item->Show();
        EXPECT_EQ(Ui("GameUIManager.Show"), std::vector<std::string>{each.shown}) << each.itemText;
    }

    // Accepting logs the answer, then opens the store on its tab.
    zelkor::New<TimedOfferPopupItem>()->OnAccept();
    // This journal is not cleared in the loop, so a count of one also shows that the four Show
    // calls logged no event.
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent").size(), 1u);
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().Contains("GameUIManager.OpenScreen Store"));
}

TEST_F(OfferItemsTest, AnUnlockShowsOnlyForARecordNotYetFlaggedAndNeedsItsPrefab)
{
    OfferRecord* source = Offer("");
    auto* unlock = zelkor::New<UnlockPopupItem>(source);
    EXPECT_EQ(unlock->unlockText->ToUtf8(), "The event is over: your rewards are waiting.");
    EXPECT_EQ(zelkor::New<UnlockPopupItem>(Offer("Ava"))->unlockText->ToUtf8(),
              "Ava is over: your rewards are waiting.");

    EXPECT_FALSE(unlock->CanShow()); // no record
    // Creating the record is enough to turn the answer to true, since a new record does not carry
    // the shown flag.
    ItemRecord* record = Record(source);
    EXPECT_TRUE(unlock->CanShow());
    record->SetFlag(UnlockPopupItem::kShownFlag, true);
    EXPECT_FALSE(unlock->CanShow());
    // With no local profile there is no record to look up, and CanShow answers false rather than
    // failing.
    GameDataManager::localProfile = nullptr;
    EXPECT_FALSE(unlock->CanShow());

    // Show does not ask CanShow: the popup below appears although CanShow has just answered false.
    // What stops this first call is the prefab, which is not yet registered.
    unlock->Show();
    EXPECT_TRUE(Ui("GameUIManager.Show").empty());
    fakehierarchy::AddResource("UI/UnlockPreview", fakehierarchy::Make("Preview"));
    unlock->Show();
    EXPECT_EQ(Ui("GameUIManager.Show"),
              std::vector<std::string>{"GameUIManager.ShowPrefabPicturePopup Rewards to claim"});

    // A record of no claimable event leads to the offers, whose screen
    // opens while an offer runs.
    unlock->OnAccept();
    OfferRules::runningOffer = Offer("Deal");
    unlock->OnAccept();
    // Both accepts reach the offer rules, but only the second, made with an offer running, opens
    // the Store screen.
    EXPECT_EQ(Quenmoor::OfferRulesJournal().With("OfferRules.OpenOfferScreen").size(), 2u);
    EXPECT_EQ(Ui("GameUIManager.OpenScreen"), std::vector<std::string>{"GameUIManager.OpenScreen Store"});
}

TEST_F(OfferItemsTest, TheSpecialOfferTakesTheRunningOffersNameAndAcceptsOnTheSecondButton)
{
    OfferRecord* subject = Offer("Deal");
    auto* item = zelkor::New<OfferPopupItem>(subject);
    EXPECT_TRUE(item->CanShow());
    // Clearing due turns CanShow off, yet the Show calls below still go through, so the check is
    // left to the caller.
    subject->due = false;
    EXPECT_FALSE(item->CanShow());

    item->Show();
    // With no offer running the title is the general "Special offer", not the subject's own name
    // "Deal".
    EXPECT_EQ(Ui("GameUIManager.Show"),
              std::vector<std::string>{"GameUIManager.ShowChoicePopup Special offer: A special offer is waiting for "
                                       "you in the store."});
    OfferRules::runningOffer = Offer("Summer pack");
    Quenmoor::ScreensOneJournal().Clear();
    item->Show();
    EXPECT_EQ(Ui("GameUIManager.Show").size(), 1u);
    // rfind from position 0 is a starts-with test, so the title is pinned and the message after it
    // is left open.
    EXPECT_EQ(Ui("GameUIManager.Show")[0].rfind("GameUIManager.ShowChoicePopup Summer pack:", 0), 0u);
    // One PrepareSubject for each of the two Show calls, as this journal was not cleared between
    // them.
    EXPECT_EQ(Quenmoor::OfferRulesJournal().With("OfferRules.PrepareSubject").size(), 2u);

    // Outside the queue: one button and no answer.
    Quenmoor::ScreensOneJournal().Clear();
    OfferPopupItem::ShowNow(subject);
    EXPECT_EQ(Ui("GameUIManager.Show")[0].rfind("GameUIManager.ShowMessagePopup Summer pack:", 0), 0u);
    // Neither the two Show calls nor ShowNow logs an event; only an answer does.
    EXPECT_TRUE(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent").empty());

    item->OnDecline();
    EXPECT_TRUE(Quenmoor::OfferRulesJournal().With("OfferRules.OpenOfferScreen").empty());
    item->OnAccept();
    EXPECT_EQ(Quenmoor::OfferRulesJournal().With("OfferRules.OpenOfferScreen").size(), 1u);
    // The decline and the accept log one event each, while only the accept opened the offer
    // screen.
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent").size(), 2u);
}

TEST_F(OfferItemsTest, ALimitedOfferShowsBeforeItsDateUntilPlayedAndStampsItsRecordWhenShown)
{
    OfferRecord* subject = Offer("Flash");
    auto* item = zelkor::New<LimitedOfferPopupItem>(subject);
    EXPECT_TRUE(item->CanShow());

    // The comparison is strict: at 12:01:00, equal to the date, the offer is refused, and one
    // second earlier, at 12:00:59, it may show.
    subject->countingTime = subject->date;
    EXPECT_FALSE(item->CanShow()); // not earlier than its date
    subject->countingTime = subject->date.AddSeconds(-1);
    EXPECT_TRUE(item->CanShow());
    OfferRules::hasService = false;
    EXPECT_FALSE(item->CanShow());
    // The service is switched back on so that the null subject alone explains the next refusal.
    OfferRules::hasService = true;
    EXPECT_FALSE(zelkor::New<LimitedOfferPopupItem>(nullptr)->CanShow());

    item->Show();
    // Asked with false, so the lookup does not make a record itself; one found here was left by
    // the item's own calls.
    ItemRecord* record = OfferRules::RecordFor(profile, 3, 4, false);
    ASSERT_NE(record, nullptr);
    // The stamp is the offer's clock plus its duration: 12:00:59 + 3600 s = 13:00:59.
    EXPECT_EQ(record->nextOfferTime, subject->countingTime.AddSeconds(3600));
    EXPECT_EQ(Ui("GameUIManager.Show"),
              std::vector<std::string>{"GameUIManager.ShowChoicePopup Flash: Flash is on offer for a short time."});

    record->SetParticipated(true);
    // The clock is still a second before the date and the service is on, so this refusal comes
    // from the record.
    EXPECT_FALSE(item->CanShow());
}

} // namespace
