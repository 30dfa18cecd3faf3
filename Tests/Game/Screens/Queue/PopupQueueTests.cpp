// The popup queue over the stand-in scene: adding and replacing by id, the
// order and cooldowns ShowNext follows, the server's settings and the
// first-launch hold, the built-in items' answers and button order, and the
// server messages' window, rules, rewards, saving and grant-once rule.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/ServerDownloadHandler.h"
#include "Game/Data/Queue/ServerMessageItem.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/PlatformServices.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/SamplingRecords.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <gtest/gtest.h>

namespace queuetests
{
// An item whose answer to CanShow the test sets, counting its shows.
class ProbeItem final : public Quenmoor::QueuedPopupItem
{
    ZELKOR_CLASS(ProbeItem, Quenmoor::QueuedPopupItem)

    void Ctor()
    {
        // The base Ctor runs first, so the values set after it are the ones that stand. The Info
        // kind matters to the tests that find or remove by kind, and a probe is showable unless
        // the test says otherwise.
        QueuedPopupItem::Ctor();
        kind = Quenmoor::PopupItemKind::Info;
        showable = true;
        shows = 0;
    }
    // Both overrides are bare on purpose. CanShow reads the flag at each ask, so a test can block
    // an item without clocks or conditions, and Show opens no popup, so nobody answers a shown
    // probe. Later ShowNext calls still succeed after one, which means an unanswered current item
    // does not block the queue by itself.
    bool CanShow() override { return showable; }
    void Show() override { ++shows; }

    bool showable;
    int32_t shows;
};
} // namespace queuetests

ZELKOR_REGISTER_CLASS(queuetests::ProbeItem, "QueueTests", "ProbeItem", "Game")
{
    using queuetests::ProbeItem;
    b.Sealed();
    // Neither field takes part in serialization, since both are test state and not part of an
    // item.
    ZELKOR_FIELD(showable, Public).NotSerialized();
    ZELKOR_FIELD(shows, Public).NotSerialized();
}

namespace
{

using namespace popuptests;
using Quenmoor::CategorizedItemStore;
using Quenmoor::GameDataManager;
using Quenmoor::GameRegistry;
using Quenmoor::PopupCategory;
using Quenmoor::PopupItemKind;
using Quenmoor::QueuedPopupItem;
using Quenmoor::ServerMessageItem;
using queuetests::ProbeItem;
using System::String;

// Both are whole seconds and shared by the tests in this file. Tests move time by changing them,
// so no test has to wait, and SetUp must put them back because they outlive a single test.
int64_t s_NowSeconds = 1800000000;
int64_t s_OffsetSeconds = 0;

// Turns the Unix seconds into the runtime's ticks by scaling them and adding the tick count of the
// Unix epoch. The tests can then use the same Unix seconds in a message's startTime and endTime.
int64_t NowTicks()
{
    return System::DateTime::kUnixEpochTicks + s_NowSeconds * System::TimeSpan::kTicksPerSecond;
}
// The moment passed in is ignored, so the zone offset is the same at every time and there are no
// daylight saving jumps.
int64_t Offset(int64_t)
{
    return s_OffsetSeconds * System::TimeSpan::kTicksPerSecond;
}

class PopupQueueTest : public PopupTest
{
protected:
    // The clock and the data manager are in place before the store is created and initialised, so
    // nothing in the store's start-up sees the real time or a missing manager. The journals are
    // cleared last, which keeps entries made during set-up out of the tests' counts.
    void SetUp() override
    {
        PopupTest::SetUp();
        s_NowSeconds = 1800000000;
        s_OffsetSeconds = 0;
        System::DateTime::SetClock(&NowTicks, &Offset);
        GameDataManager::instance = zelkor::New<GameDataManager>();
        profile = zelkor::New<Quenmoor::PlayerProfile>(1);
        GameDataManager::localProfile = profile;
        keepProfile = zelkor::Handle<Quenmoor::PlayerProfile>(profile);
        store = fakehierarchy::Make("Store")->AddComponent<CategorizedItemStore>();
        store->Init();
        Quenmoor::DataManagerJournal().Clear();
        Quenmoor::SoundJournal().Clear();
    }
    // These are statics that outlive the fixture. Leaving one set would hand the next test a
    // pointer to an object of this one, or a clock that no longer moves with real time. A new test
    // that sets another global must clear it here as well.
    void TearDown() override
    {
        Dravik::OSAlertService::ResetForTests();
        GameRegistry::storeItemsComponent = nullptr;
        GameRegistry::uiManager = nullptr;
        GameDataManager::localProfile = nullptr;
        GameDataManager::instance = nullptr;
        Quenmoor::GameSoundManager::instance = nullptr;
        System::DateTime::SetClock(nullptr, nullptr);
        PopupTest::TearDown();
    }
    // Builds the item but does not queue it. Some tests pass the result straight to a lookup,
    // where just its id matters.
    ProbeItem* Probe(int32_t id, PopupCategory category, bool showable = true)
    {
        auto* item = zelkor::New<ProbeItem>();
        item->id = id;
        item->category = category;
        item->showable = showable;
        return item;
    }
    // Reads the ids in list order, so comparing the result checks both membership and position.
    // PositionOf turns the category into the index that ListAt expects.
    std::vector<int32_t> Ids(PopupCategory category)
    {
        std::vector<int32_t> ids;
        for (QueuedPopupItem* item : *store->ListAt(store->PositionOf(category)))
            ids.push_back(item->id);
        return ids;
    }
    // Lays the settings text out the way a finished download arrives: name, status, body. The
    // result says the call was accepted, not that the text could be read: text that is not JSON
    // also gives true.
    bool Configure(const char* settings)
    {
        auto* args = System::Array<String*>::New(3);
        (*args)[0] = ZSTR("popups");
        (*args)[1] = ZSTR("ok");
        (*args)[2] = String::New(settings);
        return store->OnConfigReceived(args);
    }
    // A UI manager whose message popup is live, so its two callbacks can be read.
    Quenmoor::MessagePopup* StartUi()
    {
        // The roots and the prefab are assigned before Awake is called by hand, because the popup
        // returned at the end must exist once Awake has run. The returned popup is the shared one
        // that items fill in when they show.
        ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        ui->uiRoot = fakehierarchy::Make("Root");
        ui->popupLayerParent = fakehierarchy::Make("Popups");
        ui->screenLayerParent = fakehierarchy::Make("Screens");
        OrvexEngine::GameObject* prefab = fakehierarchy::Make("Message");
        prefab->AddComponent<Quenmoor::MessagePopup>();
        ui->messagePopupPrefab = prefab;
        ui->Awake();
        return ui->messagePopup.Get();
    }
    // Counts from the last time the data journal was cleared, so a test that needs a fresh count
    // must clear it first.
    std::vector<std::string> Answers() { return Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent"); }
    std::string LastOutcome()
    {
        // Reads the parameters of the most recent event, which a journal clear does not reset. At
        // least one event must have been logged before this is called, as lastParameters is
        // followed without a null check. A missing outcome gives an empty text.
        String* outcome = nullptr;
        Quenmoor::GameAnalytics::lastParameters->TryGetValue(QueuedPopupItem::outcomeParameter(), outcome);
        return outcome ? outcome->ToUtf8() : "";
    }

    CategorizedItemStore* store = nullptr;
    Quenmoor::GameUIManager* ui = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
    zelkor::Handle<Quenmoor::PlayerProfile> keepProfile;
};

// ---- Adding, finding and removing -------------------------------------------

TEST_F(PopupQueueTest, AnIdAlreadyQueuedIsReplacedInPlaceOrMovedToTheEndOfItsNewCategory)
{
    EXPECT_EQ(store->GetItemCount(), 0);
    for (int32_t id : {1, 2, 3})
        store->AddItem(Probe(id, PopupCategory::Normal));
    store->AddItem(Probe(9, PopupCategory::Priority));

    // Same id and same category: the new object takes over index 1 between ids 1 and 3. The
    // pointer check below is needed because the id list looks the same whether or not the object
    // was swapped.
    ProbeItem* replacement = Probe(2, PopupCategory::Normal);
    store->AddItem(replacement);
    EXPECT_EQ(Ids(PopupCategory::Normal), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ((*store->ListAt(2))[1], replacement);

    // Same id but another category: id 1 leaves Normal and joins the end of Priority behind 9. The
    // total stays at 4, so the move leaves no second copy.
    store->AddItem(Probe(1, PopupCategory::Priority));
    EXPECT_EQ(Ids(PopupCategory::Normal), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Ids(PopupCategory::Priority), (std::vector<int32_t>{9, 1}));
    EXPECT_EQ(store->GetItemCount(), 4);

    // Starts at a value that is not the expected answer, so the check on it proves that the lookup
    // wrote it. The probe for id 3 is a new object with another category, so the match is by id
    // alone. Normal holds {2, 3} by now, which puts id 3 at index 1.
    PopupCategory found = PopupCategory::Immediate;
    EXPECT_EQ(store->FindCategoryOf(Probe(3, PopupCategory::Immediate), found), 1);
    EXPECT_EQ(found, PopupCategory::Normal);
    EXPECT_EQ(store->FindCategoryOf(Probe(77, PopupCategory::Normal), found), -1);
}

TEST_F(PopupQueueTest, RemovingAKindTakesEveryItemOfItInEveryCategory)
{
    auto* prompt = zelkor::New<Quenmoor::ScreenPromptItem>();
    store->AddItem(Probe(1, PopupCategory::Normal));
    store->AddItem(Probe(2, PopupCategory::Normal));
    store->AddItem(Probe(3, PopupCategory::Immediate));
    store->AddItem(prompt);
    // Id 3 was added last but is found first, because the search starts with the Immediate
    // category and not with the oldest item.
    EXPECT_EQ(store->FindItemOfKind(PopupItemKind::Info)->id, 3);

    store->RemoveItem(PopupItemKind::Info);
    EXPECT_EQ(store->GetItemCount(), 1);
    EXPECT_FALSE(store->HasItemOfKind(PopupItemKind::Info));
    EXPECT_EQ(store->FindItemOfKind(PopupItemKind::ScreenPrompt), prompt);
}

// The built-in ids are negative and differ from one another. That matters because AddItem replaces
// by id: two built-in items with one id would push each other out of the queue.
TEST_F(PopupQueueTest, TheThreeOfferLikeIdsAndTheBuiltInDefaultsHoldTheirValues)
{
    auto* info = zelkor::New<Quenmoor::InfoPopupItem>();
    auto* list = zelkor::New<Quenmoor::NamedListPopupItem>();
    auto* alt = zelkor::New<Quenmoor::ScreenPromptAltItem>();
    auto* flagged = zelkor::New<Quenmoor::FlaggedPromptItem>();
    EXPECT_EQ(info->category, PopupCategory::Immediate);
    EXPECT_EQ(list->category, PopupCategory::Priority);
    EXPECT_EQ(list->id, -7);
    EXPECT_EQ(alt->id, -4);
    EXPECT_EQ(alt->kind, PopupItemKind::ScreenPromptAlt);
    EXPECT_EQ(flagged->id, -5);
    EXPECT_EQ(zelkor::New<ServerMessageItem>()->category, PopupCategory::Normal);
}

// ---- Showing ----------------------------------------------------------------

TEST_F(PopupQueueTest, NothingShowsWhilePausedAndAnItemThatCannotShowKeepsItsPlace)
{
    // The item that cannot show is put in front on purpose, so the test proves that ShowNext steps
    // over it to the next in the same category instead of stopping there.
    ProbeItem* blocked = Probe(1, PopupCategory::Normal, false);
    ProbeItem* ready = Probe(2, PopupCategory::Normal);
    store->AddItem(blocked);
    store->AddItem(ready);

    store->Pause();
    EXPECT_FALSE(store->ShowNext(false));
    store->Resume();

    EXPECT_TRUE(store->ShowNext(false));
    EXPECT_EQ(ready->shows, 1);
    EXPECT_EQ(store->GetCurrentItem(), ready);
    EXPECT_EQ(Ids(PopupCategory::Normal), (std::vector<int32_t>{1}));
    // Just the blocked item is left, so the ask fails without calling its Show and without
    // dropping it.
    EXPECT_FALSE(store->ShowNext(false));
    EXPECT_EQ(blocked->shows, 0);
}

TEST_F(PopupQueueTest, OnlyImmediateVisitsCategoryZeroAndIgnoresTheGlobalCooldownAndTheHold)
{
    store->AddItem(Probe(1, PopupCategory::Normal));
    EXPECT_FALSE(store->ShowNext(true));

    // The cooldown is stamped now and lasts 600 seconds, so it is running when the ask comes. The
    // Immediate item gets past it and past the hold, while the Normal item stays where it is.
    store->globalCooldown = zelkor::New<Quenmoor::TimedCooldownRule>(600);
    store->SetFirstLaunchHold(zelkor::New<Quenmoor::TimedCooldownRule>(600));
    store->globalCooldown->Stamp();
    ProbeItem* immediate = Probe(2, PopupCategory::Immediate);
    store->AddItem(immediate);
    EXPECT_TRUE(store->ShowNext(true));
    EXPECT_EQ(immediate->shows, 1);
    EXPECT_EQ(Ids(PopupCategory::Normal), (std::vector<int32_t>{1}));
}

TEST_F(PopupQueueTest, RestartingAllCooldownsHoldsBackEveryIntervalCategoryUntilItPasses)
{
    ASSERT_TRUE(Configure(
        R"({"cooldowns":{"Priority":{"kind":"Timed","duration":60},"Normal":{"kind":"Timed","duration":120}}})"));
    store->AddItem(Probe(1, PopupCategory::Priority));
    store->AddItem(Probe(2, PopupCategory::Normal));
    store->AddItem(Probe(3, PopupCategory::Normal));

    // Showing id 1 at time T stamps Priority (60 s) and Normal (120 s) together. At T+119 Priority
    // is free again but empty, and Normal still waits. At T+120 the elapsed time equals the
    // duration, which is enough, and id 2 shows.
    EXPECT_TRUE(store->ShowNext(false)); // id 1: every category restarts
    EXPECT_FALSE(store->ShowNext(false));
    s_NowSeconds += 119;
    EXPECT_FALSE(store->ShowNext(false));
    s_NowSeconds += 1;
    EXPECT_TRUE(store->ShowNext(false));
    EXPECT_EQ(Ids(PopupCategory::Normal), (std::vector<int32_t>{3}));

    // Only the shown category restarts without the flag.
    store->restartAllCooldowns = false;
    // The last show, at T+120, stamped both categories. At T+320 both are free, since 200 is more
    // than 60 and 120. Id 4 now stamps Priority alone, so id 3 can follow at once. With the flag
    // still set, Normal would have had to wait another 120 seconds.
    s_NowSeconds += 200;
    store->AddItem(Probe(4, PopupCategory::Priority));
    EXPECT_TRUE(store->ShowNext(false)); // id 4, Priority restarts
    EXPECT_TRUE(store->ShowNext(false)); // id 3, Normal was free
}

TEST_F(PopupQueueTest, DismissingAnImmediateItemShowsTheNextOneAFrameLaterOthersDoNotChain)
{
    auto* first = zelkor::New<Quenmoor::InfoPopupItem>();
    first->id = 1;
    ProbeItem* second = Probe(2, PopupCategory::Immediate);
    store->AddItem(first);
    store->AddItem(second);
    ASSERT_TRUE(store->ShowNext(false));
    // The answer clears the current item at once, but the next show is put off to the next frame.
    // The checks on both sides of NextFrame pin down that gap.
    first->OnAccept();
    EXPECT_EQ(store->GetCurrentItem(), nullptr);
    EXPECT_EQ(second->shows, 0);
    NextFrame();
    EXPECT_EQ(second->shows, 1);

    auto* prompt = zelkor::New<Quenmoor::ScreenPromptItem>();
    ProbeItem* later = Probe(3, PopupCategory::Immediate);
    store->AddItem(prompt);
    ASSERT_TRUE(store->ShowNext(false));
    // Added after the prompt is already showing, because an Immediate item queued earlier would
    // have been picked before it. It could show at the next ask, so its zero count proves that
    // declining the prompt made no ask.
    store->AddItem(later);
    prompt->OnDecline();
    NextFrame();
    EXPECT_EQ(later->shows, 0);
}

// ---- Settings ---------------------------------------------------------------

TEST_F(PopupQueueTest, SettingsNeedThreeArgumentsAndAHeldCooldownKeepsItsStart)
{
    auto* two = System::Array<String*>::New(2);
    (*two)[0] = ZSTR("a");
    (*two)[1] = ZSTR("b");
    EXPECT_FALSE(store->OnConfigReceived(two));
    EXPECT_FALSE(store->OnConfigReceived(nullptr));

    ASSERT_TRUE(Configure(R"({"restartAllCooldowns":false,"firstLaunchHoldSeconds":50,)"
                          R"("cooldowns":{"global":{"kind":"Timed","duration":30}}})"));
    EXPECT_FALSE(store->restartAllCooldowns);
    EXPECT_EQ(store->firstLaunchHoldSeconds, 50);
    // The object itself is kept to compare with later. A second download must update this rule and
    // not replace it, or a running cooldown would be lost.
    Quenmoor::CooldownRule* held = store->globalCooldown;
    ASSERT_NE(held, nullptr);
    held->Stamp();
    const int32_t start = held->startStamp;
    // Time moves on so that a fresh stamp would differ from the old one. Without this step the
    // start check below would pass even if the rule had been restarted.
    s_NowSeconds += 5;

    ASSERT_TRUE(Configure(R"({"cooldowns":{"global":{"kind":"Timed","duration":90}}})"));
    EXPECT_EQ(store->globalCooldown, held);
    EXPECT_EQ(held->startStamp, start);
    EXPECT_EQ(held->duration, 90);
    // The second settings text does not name this flag, and it goes from false back to true. A key
    // that is left out therefore returns to its default instead of keeping the earlier value.
    EXPECT_TRUE(store->restartAllCooldowns);

    // Unreadable text is still accepted, but it changes nothing: the duration stays at 90 and is
    // not reset to a default.
    ASSERT_TRUE(Configure("not json"));
    EXPECT_EQ(held->duration, 90);

    // What it writes reads back to the same settings.
    CategorizedItemStore* other = fakehierarchy::Make("Other")->AddComponent<CategorizedItemStore>();
    other->Init();
    // Set after the second component's Init so that the registry refers to the fixture's store
    // during the comparison. The settings are compared as serialized text, which covers every key
    // written without naming them here.
    GameRegistry::storeItemsComponent = store;
    other->FromDictionary(store->ToDictionary());
    EXPECT_EQ(Dravik::Json::Serialize(other->ToDictionary(), false)->ToUtf8(),
              Dravik::Json::Serialize(store->ToDictionary(), false)->ToUtf8());
}

TEST_F(PopupQueueTest, OnAFirstLaunchOnlyImmediateItemsShowForTheHoldAfterTheSettingsArrive)
{
    // The flag must be set before the settings arrive, as the hold is set up at that moment and
    // not when the store is initialised.
    GameDataManager::instance->isFirstLaunch = true;
    ASSERT_TRUE(Configure("{}"));
    store->AddItem(Probe(1, PopupCategory::Normal));
    ProbeItem* immediate = Probe(2, PopupCategory::Immediate);
    store->AddItem(immediate);

    EXPECT_TRUE(store->ShowNext(false));
    EXPECT_EQ(immediate->shows, 1);
    // One second short of the hold the Normal item still waits, and at exactly kDefaultHoldSeconds
    // it shows, so the end of the hold is inclusive. The empty settings name no cooldown, which
    // leaves the hold as the one thing in its way.
    s_NowSeconds += CategorizedItemStore::kDefaultHoldSeconds - 1;
    EXPECT_FALSE(store->ShowNext(false));
    s_NowSeconds += 1;
    EXPECT_TRUE(store->ShowNext(false));

    // A later start without the flag has no hold.
    CategorizedItemStore* restarted = fakehierarchy::Make("Again")->AddComponent<CategorizedItemStore>();
    restarted->Init();
    GameDataManager::instance->isFirstLaunch = false;
    // The first two entries are left unset. The settings call needs the array to be three long but
    // takes its content from the third entry.
    auto* args = System::Array<String*>::New(3);
    (*args)[2] = ZSTR("{}");
    ASSERT_TRUE(restarted->OnConfigReceived(args));
    EXPECT_EQ(restarted->firstLaunchHold, nullptr);
}

// ---- Built-in items ---------------------------------------------------------

TEST_F(PopupQueueTest, EveryAnswerLogsOneEventWithItsOutcomeBeforeTheScreenOpens)
{
    StartUi();
    auto* prompt = zelkor::New<Quenmoor::ScreenPromptItem>();
    prompt->title = ZSTR("Deal");
    Quenmoor::ScreensOneJournal().Clear();
    // The prompt is answered without being queued or shown, so logging the answer does not depend
    // on the store having picked it.
    prompt->OnAccept();
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_EQ(LastOutcome(), "accepted");
    String* kindName = nullptr;
    Quenmoor::GameAnalytics::lastParameters->TryGetValue(QueuedPopupItem::kindParameter(), kindName);
    EXPECT_EQ(kindName->ToUtf8(), "ScreenPrompt");
    EXPECT_TRUE(Quenmoor::ScreensOneJournal().Contains("GameUIManager.OpenScreen Offers"));

    zelkor::New<Quenmoor::NamedListPopupItem>()->OnDecline();
    // The journal is not cleared between the two answers, so the count of two means the decline
    // added exactly one event.
    EXPECT_EQ(Answers().size(), 2u);
    EXPECT_EQ(LastOutcome(), "declined");
}

TEST_F(PopupQueueTest, ScreenPromptsAcceptOnTheSecondButtonAndTheNamedListOnTheFirst)
{
    Quenmoor::MessagePopup* popup = StartUi();
    ASSERT_NE(popup, nullptr);
    struct Case
    {
        QueuedPopupItem* item;
        bool acceptFirst;
    };
    // The flag tells whether the popup's left button accepts. For the two screen prompts the left
    // button declines, so swapping the callbacks in one of those items would turn a refusal into
    // an acceptance.
    const Case cases[] = {{zelkor::New<Quenmoor::ScreenPromptItem>(), false},
                          {zelkor::New<Quenmoor::NamedListPopupItem>(), true},
                          {zelkor::New<Quenmoor::FlaggedPromptItem>(), false}};
    for (const Case& each : cases)
    {
        // The three items share one popup, so the callback has to be read after this item's own
        // Show. Read earlier, it would still belong to the item before it.
        each.item->Show();
        Quenmoor::DataManagerJournal().Clear();
        System::Delegate<void()>* first = popup->leftCallback;
        ASSERT_NE(first, nullptr);
        first->Invoke();
        EXPECT_EQ(LastOutcome(), each.acceptFirst ? "accepted" : "declined");
    }
    // The flagged prompt was shown and then declined, so the save flag does not depend on that
    // prompt being accepted.
    EXPECT_TRUE(GameDataManager::GetSaveData()->promptFlagA);
}

// ---- Server messages --------------------------------------------------------

ServerMessageItem* Message(const std::string& extra)
{
    // A complete, active message that can show as it stands. The extra members come without braces
    // or a leading comma and go last, so a key that repeats one from this text, such as an id of
    // 41, overrides the value here.
    std::string text = R"({"id":40,"active":true,"title":"News","acceptText":"OK","messageText":"Hello")";
    if (!extra.empty())
        text += "," + extra;
    text += "}";
    return zelkor::New<ServerMessageItem>(String::New(text));
}

TEST_F(PopupQueueTest, AServerMessageReadsBackEqualAndBadTextLeavesAnInactiveMessage)
{
    ServerMessageItem* full = Message(
        R"("category":1,"declineText":"No","linkBase":"https://x.test/a","linkParameters":["p","q"],)"
        R"("rewardCurrency0":5,"versionText":"1.2.3.4","versionRule":3,"action":"Shop","actionParameters":{"k":"v"},)"
        R"("popupStyle":1,"imageName":"pic","imageFlagA":true,"startTime":100,"endTime":2000000000,)"
        R"("checkObsolete":true,"conditions":{"ownedItem":7},"rewardItems":[{"kind":0}],"rewardTitle":"Gift")");
    // The two written texts are compared with each other and not with the input, so key order and
    // added defaults do not matter. A member lost in writing would go unnoticed by that alone,
    // which is why category and linkParameters are also checked on the second object.
    std::string written = full->ToJsonText()->ToUtf8();
    ServerMessageItem* again = zelkor::New<ServerMessageItem>(String::New(written));
    EXPECT_EQ(again->ToJsonText()->ToUtf8(), written);
    EXPECT_EQ(again->category, PopupCategory::Priority);
    EXPECT_EQ(again->linkParameters->Count(), 2);

    for (const char* bad : {"[1,2]", "nonsense", "", "{\"id\":\"x\",\"active\":1}"})
    {
        // The four texts fail in different ways: an array, no JSON at all, nothing, and members of
        // the wrong type. In the last one a text id and a numeric active flag are not converted,
        // so the message keeps id 0 and stays inactive.
        ServerMessageItem* message = zelkor::New<ServerMessageItem>(String::New(bad));
        EXPECT_FALSE(message->active) << bad;
        EXPECT_EQ(message->id, 0) << bad;
        EXPECT_FALSE(message->IsEligible()) << bad;
    }
    // Amounts outside 1..1,000,000 or of another type grant nothing.
    for (const char* amount : {"0", "-3", "1000001", "\"5\"", "2.5"})
        EXPECT_EQ(Message(std::string("\"rewardCurrency1\":") + amount)->rewardCurrency1, 0) << amount;
    // The upper limit itself still counts. One more gives 0 and not the limit, so an amount out of
    // range is dropped and never cut down to fit.
    EXPECT_EQ(Message("\"rewardCurrency1\":1000000")->rewardCurrency1, 1000000);
}

TEST_F(PopupQueueTest, AFutureStartWaitsAndShowsAtTheNextAskAfterIt)
{
    // The first ask, 60 seconds early, must leave the message in the queue. At exactly its start
    // time it shows, so the start is inclusive.
    ServerMessageItem* message = Message("\"startTime\":" + std::to_string(s_NowSeconds + 60));
    store->AddItem(message);
    EXPECT_FALSE(store->ShowNext(false));
    s_NowSeconds += 60;
    EXPECT_TRUE(store->ShowNext(false));
    EXPECT_EQ(store->GetCurrentItem(), message);
}

TEST_F(PopupQueueTest, LocalClockDatesMeanTheWallClockInEveryZone)
{
    // Both messages carry the same number, and just the way it is read differs. With an offset of
    // 7200 the wall clock reads now + 7200, which is 3600 past the start, while the absolute
    // message still has 3600 seconds to wait. With no offset the two agree.
    const int64_t start = s_NowSeconds + 3600;
    ServerMessageItem* local = Message("\"datesAsLocalClock\":true,\"startTime\":" + std::to_string(start));
    ServerMessageItem* absolute = Message("\"startTime\":" + std::to_string(start));
    // Two hours east: local wall clock is 7200 s ahead of UTC.
    s_OffsetSeconds = 7200;
    EXPECT_TRUE(absolute->CanShow() == false);
    EXPECT_TRUE(local->CanShow()); // local now is start + 3600
    s_OffsetSeconds = 0;
    EXPECT_FALSE(local->CanShow());
    s_NowSeconds = start;
    EXPECT_TRUE(local->CanShow());
    EXPECT_TRUE(absolute->CanShow());
}

TEST_F(PopupQueueTest, TheVersionRulesCompareWithTheGamesVersion)
{
    // The rules read the game's version from this object, so it must be set before any message is
    // asked.
    GameDataManager::instance->dataContext = zelkor::New<Dravik::VersionNumber>(ZSTR("2.1.0.0"));
    struct Case
    {
        const char* version;
        int32_t rule;
        bool shows;
    };
    // The game is at 2.1.0.0. Rule 1 passes on the same version but not when the message names the
    // older 2.0.0.0. Rule 2 fails on the same version, and rule 3 passes on it and fails on an
    // older one. Rule 4 passes for an older version and fails for a newer one. Rule 7 is unknown
    // and lets the message through whatever the version.
    const Case cases[] = {{"2.1.0.0", 3, true}, {"2.1.0.0", 2, false}, {"2.1.0.0", 1, true},  {"2.0.0.0", 1, false},
                          {"2.0.0.0", 4, true}, {"3.0.0.0", 4, false}, {"2.0.0.0", 3, false}, {"9.0.0.0", 7, true}};
    for (const Case& each : cases)
    {
        ServerMessageItem* message = Message(std::string("\"versionText\":\"") + each.version +
                                             "\",\"versionRule\":" + std::to_string(each.rule));
        EXPECT_EQ(message->CanShow(), each.shows) << each.version << " rule " << each.rule;
    }
}

TEST_F(PopupQueueTest, OwnedOfferedItemsAreObsoleteAndUnknownConditionsLetTheMessageThrough)
{
    auto* owned = zelkor::New<Quenmoor::OwnedItem>();
    owned->itemId = 7;
    profile->ownedItems->Add(owned);
    // Obsolete takes both parts: the checkObsolete flag and an owned item that the player has. The
    // two checks further down each leave out one part, and neither message is obsolete.
    ServerMessageItem* obsolete = Message(R"("checkObsolete":true,"conditions":{"ownedItem":7})");
    EXPECT_TRUE(obsolete->IsObsolete());
    EXPECT_FALSE(obsolete->IsEligible());
    EXPECT_FALSE(Message(R"("conditions":{"ownedItem":7})")->IsObsolete());
    EXPECT_FALSE(Message(R"("checkObsolete":true,"conditions":{"operator":"in"})")->IsObsolete());

    profile->selectedItemId = 3;
    struct Case
    {
        const char* conditions;
        bool eligible;
    };
    // The selected item is 3. The first three cases are decided by the list of values. The last
    // two have an operator or an attribute that is not known, and they pass even though 4 does not
    // match, so a condition that cannot be judged never hides a message.
    const Case cases[] = {{R"({"attribute":"selectedItem","operator":"in","values":[3]})", true},
                          {R"({"attribute":"selectedItem","operator":"in","values":[4]})", false},
                          {R"({"attribute":"selectedItem","operator":"notIn","values":[3]})", false},
                          {R"({"attribute":"selectedItem","operator":"between","values":[4]})", true},
                          {R"({"attribute":"shoeSize","operator":"in","values":[4]})", true}};
    for (const Case& each : cases)
        EXPECT_EQ(Message(std::string("\"conditions\":") + each.conditions)->IsEligible(), each.eligible)
            << each.conditions;

    // Saving leaves the obsolete one and the built-in items out.
    store->AddItem(obsolete);
    store->AddItem(zelkor::New<Quenmoor::ScreenPromptItem>());
    store->AddItem(Message("\"id\":41"));
    // This message ends at the current second and does not come back after loading either, so the
    // end time is exclusive where the start time is inclusive. Of the four items queued, id 41
    // alone survives the round trip.
    store->AddItem(Message("\"id\":42,\"endTime\":" + std::to_string(s_NowSeconds)));
    String* saved = store->SaveItems();
    CategorizedItemStore* loaded = fakehierarchy::Make("Loaded")->AddComponent<CategorizedItemStore>();
    loaded->Init();
    GameRegistry::storeItemsComponent = store;
    loaded->LoadItems(saved);
    ASSERT_EQ(loaded->GetItemCount(), 1);
    EXPECT_EQ(loaded->FindItemOfKind(PopupItemKind::ServerMessage)->id, 41);
    // Loading adds to what is there. Text that cannot be read leaves the loaded message in place
    // instead of emptying the queue.
    loaded->LoadItems(ZSTR("{broken"));
    EXPECT_EQ(loaded->GetItemCount(), 1);
}

TEST_F(PopupQueueTest, AcceptingBothCurrenciesGrantsBothPlaysTheSoundOnceAndLogsAfter)
{
    Quenmoor::GameSoundManager::instance = fakehierarchy::Make("Sound")->AddComponent<Quenmoor::GameSoundManager>();
    ServerMessageItem* message = Message(R"("rewardCurrency0":5,"rewardCurrency1":2)");
    store->AddItem(message);
    ASSERT_TRUE(store->ShowNext(false));
    // Cleared after the show, so what the journal holds below comes from the answer alone.
    Quenmoor::DataManagerJournal().Clear();
    message->OnAccept();

    std::vector<std::string> lines;
    // Keeps the grants and the answer event in the order they were logged, each cut before its
    // second space. Amounts and parameters drop out, and the comparison is about order and
    // currency index.
    for (const std::string& line : Quenmoor::DataManagerJournal().Entries())
        if (line.rfind("PlayerProfile.AddCurrency", 0) == 0 ||
            line.rfind("GameAnalytics.LogEvent PopupAnswered", 0) == 0)
            lines.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    EXPECT_EQ(lines, (std::vector<std::string>{"PlayerProfile.AddCurrency 0", "PlayerProfile.AddCurrency 1",
                                               "GameAnalytics.LogEvent PopupAnswered"}));
    // Two grants share one sound, so it is played for the whole reward and not inside the step for
    // each currency.
    EXPECT_EQ(Quenmoor::SoundJournal().With("GameSoundManager.PlaySound").size(), 1u);
    EXPECT_EQ(Quenmoor::SoundJournal().With("GameSoundManager.PlaySound")[0], "GameSoundManager.PlaySound 6 1 1");
}

TEST_F(PopupQueueTest, AMessageAtOrBelowTheSeenNumberIsSeenAndAnAnsweredOneLeavesTheSaveAndTheNumber)
{
    Quenmoor::SaveData* save = GameDataManager::GetSaveData();
    // With the number at 30, id 40 is new, while id 30 counts as seen because the comparison
    // includes the number itself.
    save->lastOfferSequence = 30;
    ServerMessageItem* message = Message(R"("rewardCurrency0":5)");
    EXPECT_FALSE(store->IsAlreadySeen(message));
    ServerMessageItem* old = Message("\"id\":30");
    EXPECT_TRUE(store->IsAlreadySeen(old));
    store->AddItem(Message("\"id\":30,\"title\":\"queued\""));
    EXPECT_FALSE(store->IsAlreadySeen(old)); // queued: it replaces
    // The queued copy has the title "queued" and the new one has "News", so the title shows which
    // object is in the list afterwards.
    store->AddItem(old);
    EXPECT_EQ(store->FindItemOfKind(PopupItemKind::ServerMessage)->title->ToUtf8(), "News");

    // On screen and unanswered, it is kept for the next start; answered, it is not.
    store->RemoveItem(PopupItemKind::ServerMessage);
    store->AddItem(message);
    ASSERT_TRUE(store->ShowNext(false));
    // Showing took the message out of its list, so the save must also look at the current item.
    // The quotes in the search text are escaped because each message is stored as JSON text inside
    // the outer JSON.
    EXPECT_NE(store->SaveItems()->ToUtf8().find("\\\"id\\\":40"), std::string::npos) << store->SaveItems()->ToUtf8();
    message->OnAccept();
    EXPECT_EQ(store->SaveItems()->ToUtf8(), "");
    // The number is the script's: answers leave it.
    Message("")->OnDecline();
    EXPECT_EQ(save->lastOfferSequence, 30);
}

TEST_F(PopupQueueTest, OnlyWebLinksAreOpened)
{
    struct Case
    {
        const char* link;
        bool opened;
    };
    // The scheme is matched without regard to case, as the second case shows. The empty link is a
    // case of its own: nothing is opened, but it is no error either.
    const Case cases[] = {{"https://x.test/p", true},
                          {"HTTP://x.test", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"", false}};
    for (const Case& each : cases)
    {
        // Reading the error lines also empties them, so this call throws away what earlier cases
        // left and the next one sees just this link's errors. An error line is how the test
        // notices a refused link.
        ErrorLines();
        ServerMessageItem* message = Message(std::string("\"action\":\"openLink\",\"linkBase\":\"") + each.link + "\"");
        message->PerformAction();
        EXPECT_EQ(ErrorLines().empty(), each.opened || !*each.link) << each.link;
    }
}

TEST_F(PopupQueueTest, OverTheSystemAlertTheDecliningButtonWaitsForTheAlertsOwnReport)
{
    OrvexEngine::GameObject* alertObject = fakehierarchy::Make("Alert");
    // The service must exist before ShowNext, since the message asks for the system alert and not
    // for the game's own popup.
    Dravik::OSAlertService::instance = alertObject->AddComponent<Dravik::OSAlertService>();
    ServerMessageItem* message = Message(R"("useSystemAlert":true,"declineText":"Later")");
    store->AddItem(message);
    ASSERT_TRUE(store->ShowNext(false));

    // Index 1 is the declining button. The general report of it is ignored and the message stays
    // current, and the answer comes with secondButtonChosen. Acting on both reports would log one
    // decline twice.
    Dravik::OSAlertService::alertDismissed.Raise(1, ZSTR("Later"));
    EXPECT_TRUE(Answers().empty());
    EXPECT_EQ(store->GetCurrentItem(), message);
    Dravik::OSAlertService::secondButtonChosen.Raise(ZSTR("Later"));
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_EQ(LastOutcome(), "declined");
    // Unsubscribed: a later alert leaves it alone.
    Dravik::OSAlertService::alertDismissed.Raise(0, ZSTR("OK"));
    EXPECT_EQ(Answers().size(), 1u);
}

// ---- Downloads and the save data ----------------------------------------------

System::Array<String*>* Download(const char* name, const std::string& body)
{
    auto* args = System::Array<String*>::New(3);
    (*args)[0] = String::New(name);
    (*args)[1] = ZSTR("ok");
    (*args)[2] = String::New(body);
    return args;
}

TEST_F(PopupQueueTest, DownloadsGoToTheSettingsOrTheQueueByTheirNamesKey)
{
    using Quenmoor::ServerDownloadHandler;
    GameRegistry::storeItemsComponent = store;
    // The key is the part of the name before "#" or ":", and a name without either is used whole,
    // as a later call shows. The handler finds the store through the registry, so that must be set
    // first.
    EXPECT_TRUE(ServerDownloadHandler::OnDownloadFinished(Download("popupSettings#2", R"({"chainImmediate":false})")));
    EXPECT_FALSE(store->chainImmediate);

    const std::string message = R"({"id":50,"active":true,"title":"T","acceptText":"OK","messageText":"M"})";
    EXPECT_TRUE(ServerDownloadHandler::OnDownloadFinished(Download("serverMessage:50", message)));
    EXPECT_EQ(store->GetItemCount(), 1);
    // Inactive, or seen already: not queued.
    EXPECT_FALSE(ServerDownloadHandler::OnDownloadFinished(Download("serverMessage", R"({"id":51})")));
    // Id 50 is now below the seen number. The queued copy has to be removed as well, because a
    // message whose id is still queued counts as a replacement and would be taken.
    GameDataManager::GetSaveData()->lastOfferSequence = 60;
    store->RemoveItem(PopupItemKind::ServerMessage);
    EXPECT_FALSE(ServerDownloadHandler::OnDownloadFinished(Download("serverMessage", message)));
    EXPECT_EQ(store->GetItemCount(), 0);

    ErrorLines();
    EXPECT_FALSE(ServerDownloadHandler::OnDownloadFinished(Download("weather#1", "{}")));
    EXPECT_EQ(ErrorLines().size(), 1u);
    // An array that is too short is turned down even though its name is known, so the length is
    // checked before the body is read.
    auto* short_ = System::Array<String*>::New(1);
    (*short_)[0] = ZSTR("serverMessage");
    EXPECT_FALSE(ServerDownloadHandler::OnDownloadFinished(short_));
    EXPECT_FALSE(ServerDownloadHandler::OnDownloadFinished(nullptr));
}

TEST_F(PopupQueueTest, AForcedUpdateMessagePausesTheQueueBeforeItsPopup)
{
    using Quenmoor::ForcedMessageHandler;
    GameRegistry::storeItemsComponent = store;
    StartUi();
    GameRegistry::uiManager = ui;
    Quenmoor::ScreensOneJournal().Clear();
    // None of these may pause the queue. The last shows that the flag must be a real true: a text
    // such as "yes" is not taken for one.
    for (const char* text : {"not json", R"({"requiresUpdate":false})", R"({"requiresUpdate":"yes"})"})
        EXPECT_FALSE(ForcedMessageHandler::OnMessage(String::New(text))) << text;
    EXPECT_FALSE(store->paused);
    EXPECT_TRUE(ForcedMessageHandler::OnMessage(ZSTR(R"({"requiresUpdate":true,"title":"Update","version":"2.0"})")));
    EXPECT_TRUE(store->paused);
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowMessagePopup Update").size(), 1u);
}

TEST_F(PopupQueueTest, TheSaveDataKeepsTheQueuedMessagesOnlyWhenThereAreSome)
{
    GameRegistry::storeItemsComponent = store;
    Quenmoor::SaveData* save = GameDataManager::GetSaveData();
    EXPECT_FALSE(save->ToDictionary()->ContainsKey(CategorizedItemStore::savedItemsKey()));
    // A probe is queued but not saved, so the key stays out of the save. What counts is whether
    // there are messages to write, not whether the queue is empty.
    store->AddItem(Probe(1, PopupCategory::Normal));
    EXPECT_FALSE(save->ToDictionary()->ContainsKey(CategorizedItemStore::savedItemsKey()));

    store->AddItem(Message("\"id\":77"));
    // Goes through text and back, as a stored save would, instead of reusing the dictionary in
    // memory.
    Dravik::JsonObject* saved = Dravik::JsonDict::ParseObject(save->ToJsonText());
    ASSERT_TRUE(saved->ContainsKey(CategorizedItemStore::savedItemsKey()));
    CategorizedItemStore* loaded = fakehierarchy::Make("Loaded")->AddComponent<CategorizedItemStore>();
    // Load is given no store, yet the message arrives in this one, whose Init ran last, and not in
    // the fixture's. Creating it after the save text was written keeps the text filled from the
    // fixture's store.
    loaded->Init();
    String* error = nullptr;
    ASSERT_TRUE(Quenmoor::SaveData::Load(zelkor::New<Quenmoor::SaveData>(), saved, nullptr, error))
        << (error ? error->ToUtf8() : "");
    ASSERT_EQ(loaded->GetItemCount(), 1);
    EXPECT_EQ(loaded->FindItemOfKind(PopupItemKind::ServerMessage)->id, 77);

    // A damaged text adds nothing and the save still loads.
    saved->set_Item(CategorizedItemStore::savedItemsKey(), ZSTR("[{broken"));
    // The count stays at one: damaged text neither removes the message loaded before nor makes the
    // rest of the save fail.
    EXPECT_TRUE(Quenmoor::SaveData::Load(zelkor::New<Quenmoor::SaveData>(), saved, nullptr, error));
    EXPECT_EQ(loaded->GetItemCount(), 1);
}

} // namespace
