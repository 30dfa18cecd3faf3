// The region cards' states, countdowns, picture, purchase, play and region
// switch, the region list's cards across rebuilds, the panel that hosts
// the list and the regions screen that shows the panel.
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Screens/Regions/RegionCard.h"
#include "Game/Screens/Regions/RegionListScreen.h"
#include "Game/Screens/Widgets/SpecialOfferButton.h"
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Flow/CameraRig.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Data/Events/ActiveEventNotice.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/RegionManager.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Tests/Game/Screens/Store/StoreCellFixture.h"

#include <gtest/gtest.h>

namespace storecelltests
{
namespace
{

using Quenmoor::ContentAvailability;
using Quenmoor::ContentCatalog;
using Quenmoor::ContentCatalogEntry;
using Quenmoor::RegionCard;
using Quenmoor::RegionCardState;
using Quenmoor::RegionListHostPanel;
using Quenmoor::RegionListScreen;
using System::DateTime;

// Gives the card each part that the tests read or tap, all under one object. The price, sale and
// countdown labels hang under their groups, so a test can look at a group's own active flag to
// learn whether its labels are meant to be seen. It must run before SetEntry, which fills these
// parts at once.
void WireCard(RegionCard* card, GameObject* object)
{
    card->cardPanel = object->AddComponent<Quenmoor::UIPanel>();
    card->titleLabel = MakeLabel("Title", object);
    card->playButton = MakeButton("Play", object);
    card->currentMarker = fakehierarchy::Make("Current", object);
    card->standardMarker = fakehierarchy::Make("Standard", object);
    card->lockedMarker = fakehierarchy::Make("Locked", object);
    card->buyButtonA = MakeButton("BuyA", object);
    card->buyButtonB = MakeButton("BuyB", object);
    card->priceGroup = fakehierarchy::Make("PriceGroup", object);
    card->priceLabel = MakeLabel("Price", card->priceGroup.Get());
    card->priceCurrencyIcon = Part<Quenmoor::UIAtlasSprite>("PriceIcon", card->priceGroup.Get());
    card->saleGroup = fakehierarchy::Make("SaleGroup", object);
    card->salePriceLabel = MakeLabel("SalePrice", card->saleGroup.Get());
    card->regularPriceLabel = MakeLabel("RegularPrice", card->saleGroup.Get());
    card->saleCurrencyIcon = Part<Quenmoor::UIAtlasSprite>("SaleIcon", card->saleGroup.Get());
    card->countdownGroup = fakehierarchy::Make("CountdownGroup", object);
    card->countdownLabel = MakeLabel("Countdown", card->countdownGroup.Get());
    card->downloadBar = Part<Quenmoor::UIFillBar>("Bar", object);
    // The sprite and the alpha tween sit on the bar's own object, so switching that one object off
    // takes the bar and both of them with it.
    card->downloadBar->get_gameObject()->AddComponent<Quenmoor::UIAtlasSprite>();
    card->downloadBarFade = card->downloadBar->get_gameObject()->AddComponent<Quenmoor::TweenAlpha>();
    card->picture = Part<Quenmoor::UITextureWidget>("Picture", object);
    card->offerButtonParent = fakehierarchy::Make("OfferSlot", object);
}

// Leaves cardPrefab to the caller: MakeList makes a new prefab, while a cloned list takes over the
// one of its source.
void WireList(RegionListScreen* list, GameObject* object)
{
    list->grid = fakehierarchy::Make("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
    list->scrollView = fakehierarchy::Make("Scroll", object)->AddComponent<Quenmoor::UIScroller>();
    list->loadingOverlay = fakehierarchy::Make("Overlay", object);
}

// The stand-in scene clones no components: a clone gets the prefab's
// behaviour with parts of its own.
void DressClone(GameObject* original, GameObject* clone)
{
    // The original is only asked which behaviours it carries; its own parts are not read. That is
    // why a prefab with a bare, unwired RegionCard is enough for the tests.
    if (original->GetComponent<RegionCard>())
        WireCard(clone->AddComponent<RegionCard>(), clone);
    if (original->GetComponent<Quenmoor::SpecialOfferButton>())
        clone->AddComponent<Quenmoor::SpecialOfferButton>()->button = clone->AddComponent<Quenmoor::UIPressButton>();
    if (auto* source = original->GetComponent<RegionListScreen>())
    {
        // The panel is added whether or not the source has one, because the host panel test reads
        // the anchors from a UIPanel on the cloned list.
        clone->AddComponent<Quenmoor::UIPanel>();
        auto* list = clone->AddComponent<RegionListScreen>();
        // Only the card prefab is shared with the source. The grid, scroll view and overlay are
        // new, so cards built by the clone land in the clone's grid and not in the prefab's.
        list->cardPrefab = source->cardPrefab;
        WireList(list, clone);
    }
}

// Each test starts with an empty catalogue, "home" as the region in play, empty notice and offer
// journals and a reachable network. The catalogue, the game controller and the clone hook are
// global, so TearDown has to take them out again or the next fixture would meet this one's
// objects.
class RegionListTest : public StoreCellTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the lines below already write to the profile it provides.
        StoreCellTest::SetUp();
        savedCatalog = Quenmoor::GameRegistry::contentCatalog;
        catalog = zelkor::New<ContentCatalog>();
        catalog->entries = ContentCatalog::EntryList::New();
        Quenmoor::GameRegistry::contentCatalog = catalog;
        profile->selectedRegionName = ZSTR("home");
        fakehierarchy::SetCloneHook(&DressClone);
        Quenmoor::ActiveEventNoticeJournal().Clear();
        // The game controller plays "home"; a region it is asked for it
        // keeps in selectedRegionName.
        controller = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
        // Awake is called by hand, and the region name and load mode are written after it, so the
        // tests start from these values whatever Awake leaves in the fields.
        controller->Awake();
        controller->selectedRegionName = ZSTR("home");
        // A switch started from a card sets this to 1, so starting at 0 lets a test tell "not
        // loaded again" from "switched".
        controller->regionLoadMode = 0;
        Quenmoor::GameRegistry::gameController = controller;
        regions = fakehierarchy::Make("World")->AddComponent<Quenmoor::RegionManager>();
        regions->Awake();
        Quenmoor::OfferRulesJournal().Clear();
        // The refusal test sets this to 0 and does not put it back; setting it here restores the
        // network for the next test of this fixture.
        fakescene::Get().reachability = 1;
    }
    // Removes the globals before the base takes down its own part, the reverse of the order in
    // SetUp.
    void TearDown() override
    {
        Quenmoor::GameRegistry::gameController = nullptr;
        Quenmoor::GameRegistry::contentCatalog = savedCatalog;
        fakehierarchy::SetCloneHook(nullptr);
        StoreCellTest::TearDown();
    }
    // Counts from the moment of the call, with negative values in the past. A window from
    // Minutes(-10) to Minutes(60) is therefore open now, and whole minutes leave enough slack for
    // the time a test takes to run.
    static DateTime Minutes(double minutes) { return DateTime::get_Now().AddMinutes(minutes); }
    // Adds an available, unowned entry to the catalogue. The key is what regions are selected and
    // found by; the title is the key in capitals, so "shore" shows as "SHORE". The price is in
    // currency 1, which is paid from profile->currency1. Keys are not checked for duplicates, so
    // tests that add "shore" in a loop clear the catalogue after each pass.
    ContentCatalogEntry* Entry(const char* key, int32_t price = 250)
    {
        auto* item = zelkor::New<Quenmoor::CatalogDataItem>();
        item->displayName = String::New(key)->ToUpper();
        item->price = price;
        item->priceCurrency = static_cast<Quenmoor::CurrencyKind>(1);
        auto* entry = zelkor::New<ContentCatalogEntry>(item, 0);
        entry->name = String::New(key);
        entry->availability = zelkor::New<ContentAvailability>();
        // Without this flag a rebuild of the list passes the entry over, as the test with the
        // "hidden" entry shows.
        entry->availability->available = true;
        catalog->entries->Add(entry);
        return entry;
    }
    // Makes a card that stands alone, with no list behind it. SetEntry reads the entry straight
    // away, so a test must finish arranging the entry before it calls this, or call Refresh or
    // Update afterwards.
    RegionCard* Card(ContentCatalogEntry* entry)
    {
        GameObject* object = fakehierarchy::Make("Card");
        auto* card = object->AddComponent<RegionCard>();
        WireCard(card, object);
        card->SetEntry(entry, nullptr);
        return card;
    }
    // The prefab is a bare, inactive card. Its clones get their parts from DressClone, so this
    // relies on the hook installed in SetUp.
    GameObject* CardPrefab()
    {
        GameObject* prefab = fakehierarchy::Make("CardPrefab");
        prefab->AddComponent<RegionCard>();
        prefab->SetActive(false);
        return prefab;
    }
    // Returns a list without cards; they appear with the first Rebuild.
    RegionListScreen* MakeList(GameObject* object)
    {
        auto* list = object->AddComponent<RegionListScreen>();
        list->cardPrefab = CardPrefab();
        WireList(list, object);
        return list;
    }
    static std::string Text(Quenmoor::UILabel* label) { return label->get_text()->ToUtf8(); }
    // Reads the object's own flag and ignores its parents: a label in a hidden group still counts
    // as shown. The tests therefore ask the groups, not the labels within them.
    static bool Shown(GameObject* object) { return object->get_activeSelf(); }
    static bool Shown(OrvexEngine::Component* part) { return part->get_gameObject()->get_activeSelf(); }

    ContentCatalog* catalog = nullptr;
    ContentCatalog* savedCatalog = nullptr;
    Quenmoor::QMGameRunner* controller = nullptr;
    // Tests raise this object's LoadProgress and RegionLoaded events themselves to play the
    // loader's answers.
    Quenmoor::RegionManager* regions = nullptr;
};

// One row of the state table. The name serves as the entry's key and, through Entry, as the source
// of its title. The sale flag is compared only for locked cards, and buy also stands for the
// locked marker.
struct CardCase
{
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need must come from the entry or from static helpers such as Minutes.
    void (*arrange)(ContentCatalogEntry*);
    RegionCardState state;
    bool countdown, sale, buy, play;
    // 92 when the card has no countdown and 62 when it has one: the title sits 30 units lower to
    // share the space with the countdown.
    float titleY;
    // Null where no countdown is expected. Otherwise only the start of the text is given, because
    // the remaining time after it changes with the clock.
    const char* countdownStart;
    const char* title;
};

TEST_F(RegionListTest, TheCardShowsEachStateWithItsGroupsButtonsAndTitlePlace)
{
    const CardCase cases[] = {
        {"owned in its free window",
         [](ContentCatalogEntry* e)
         {
             // The same open window as in the next case, but ownership wins: the card is unlocked
             // without a countdown, since an owner has nothing to lose when the window closes.
             e->owned = true;
             e->availability->windowAStart = Minutes(-10);
             e->availability->windowALate = Minutes(-5);
             e->availability->windowAEnd = Minutes(60);
         },
         RegionCardState::Unlocked, false, false, false, true, 92.0f, nullptr, "OWNED IN ITS FREE WINDOW"},
        {"free for a while",
         [](ContentCatalogEntry* e)
         {
             // Window A alone makes an unowned region playable, and the countdown tells how long
             // that lasts.
             e->availability->windowAStart = Minutes(-10);
             e->availability->windowALate = Minutes(-5);
             e->availability->windowAEnd = Minutes(60);
         },
         RegionCardState::Unlocked, true, false, false, true, 62.0f, "Free for ", "FREE FOR A WHILE"},
        {"locked on sale",
         [](ContentCatalogEntry* e)
         {
             e->saleStart = Minutes(-10);
             e->saleEnd = Minutes(60);
             e->salePrice = 100;
         },
         RegionCardState::Locked, true, true, true, false, 62.0f, "Sale ends in ", "LOCKED ON SALE"},
        {"locked while listed",
         [](ContentCatalogEntry* e)
         {
             // Window B limits how long the region is offered but does not open it: the card stays
             // locked and for sale at the regular price, with a countdown to the end of the
             // listing.
             e->availability->windowBStart = Minutes(-10);
             e->availability->windowBLate = Minutes(-5);
             e->availability->windowBEnd = Minutes(60);
         },
         RegionCardState::Locked, true, false, true, false, 62.0f, "Available for ", "LOCKED WHILE LISTED"},
        // Downloaded windows that end before they start are closed.
        {"reversed windows",
         [](ContentCatalogEntry* e)
         {
             e->saleStart = Minutes(60);
             e->saleEnd = Minutes(-10);
             e->availability->windowBStart = Minutes(60);
             e->availability->windowBEnd = Minutes(-10);
         },
         RegionCardState::Locked, false, false, true, false, 92.0f, nullptr, "REVERSED WINDOWS"},
        {"coming soon",
         [](ContentCatalogEntry* e)
         {
             // A limited entry can be neither played nor bought, and its availability text takes
             // the place of the display name as title. In the next case the text is left unset and
             // the title falls back to "Coming soon".
             e->availability->limited = true;
             e->availability->text = ZSTR("Next spring");
         },
         RegionCardState::Unavailable, false, false, false, false, 92.0f, nullptr, "Next spring"},
        {"coming soon without text", [](ContentCatalogEntry* e) { e->availability->limited = true; },
         RegionCardState::Unavailable, false, false, false, false, 92.0f, nullptr, "Coming soon"},
        {"home", [](ContentCatalogEntry*) {}, RegionCardState::Current, false, false, false, true, 92.0f, nullptr,
         "HOME"},
        // The catalogue's default entry is owned without its flag: once the
        // player has switched away, its card plays, it is not for sale.
        {"default never bought", [](ContentCatalogEntry* e) { e->name = ContentCatalog::GetDefaultEntryName(); },
         RegionCardState::Unlocked, false, false, false, true, 92.0f, nullptr, "DEFAULT NEVER BOUGHT"},
    };
    for (const CardCase& c : cases)
    {
        ContentCatalogEntry* entry = Entry(c.name);
        // Runs after Entry has set the title and before the card is built. The default entry's
        // case depends on this: it changes the key but keeps the title "DEFAULT NEVER BOUGHT", and
        // the card already sees the new key when it picks its state.
        c.arrange(entry);
        RegionCard* card = Card(entry);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(card->state, c.state);
        EXPECT_EQ(Shown(card->countdownGroup.Get()), c.countdown);
        // The price and the sale group replace each other on a locked card, so exactly one is
        // shown. For the other states the test makes no claim about them.
        if (c.state == RegionCardState::Locked)
        {
            EXPECT_EQ(Shown(card->saleGroup.Get()), c.sale);
            EXPECT_EQ(Shown(card->priceGroup.Get()), !c.sale);
        }
        EXPECT_EQ(Shown(card->buyButtonA->get_gameObject()), c.buy);
        EXPECT_EQ(Shown(card->buyButtonB->get_gameObject()), c.buy);
        EXPECT_EQ(Shown(card->lockedMarker.Get()), c.buy);
        EXPECT_EQ(Shown(card->playButton->get_gameObject()), c.play);
        EXPECT_EQ(Shown(card->currentMarker.Get()), c.state == RegionCardState::Current);
        EXPECT_FLOAT_EQ(card->titleLabel->get_transform()->get_localPosition().y, c.titleY);
        EXPECT_EQ(Text(card->titleLabel.Get()), c.title);
        if (c.countdownStart)
        {
            // rfind with position 0 can only match at the very start, so a result of 0 means the
            // text begins with the expected words.
            EXPECT_EQ(Text(card->countdownLabel.Get()).rfind(c.countdownStart, 0), 0u)
                << Text(card->countdownLabel.Get());
        }
    }
}

// The sale ends in 60 minutes and the listing in 120, so both windows are open at first. Moving an
// end into the past stands for time going by, which shows what a frame changes by itself and what
// waits for a Refresh.
TEST_F(RegionListTest, AfterTheSaleEndsTheFrameShowsTheListingCountdownAndRefreshTheRegularPrice)
{
    ContentCatalogEntry* entry = Entry("shore");
    entry->saleStart = Minutes(-10);
    entry->saleEnd = Minutes(60);
    entry->salePrice = 100;
    entry->saleCurrency = static_cast<Quenmoor::CurrencyKind>(1);
    entry->availability->windowBStart = Minutes(-10);
    entry->availability->windowBLate = Minutes(-5);
    entry->availability->windowBEnd = Minutes(120);
    RegionCard* card = Card(entry);
    EXPECT_EQ(Text(card->salePriceLabel.Get()), "100");
    EXPECT_EQ(Text(card->regularPriceLabel.Get()), "250");
    EXPECT_EQ(card->saleCurrencyIcon->get_spriteName()->ToUtf8(), "icon_gem");
    entry->saleEnd = Minutes(-1);
    // The frame only moves the countdown on to the next open window. The sale group stays visible
    // until Refresh chooses the price groups again.
    card->Update();
    EXPECT_EQ(Text(card->countdownLabel.Get()).rfind("Available for ", 0), 0u);
    EXPECT_TRUE(Shown(card->saleGroup.Get()));
    card->Refresh();
    EXPECT_FALSE(Shown(card->saleGroup.Get()));
    EXPECT_TRUE(Shown(card->priceGroup.Get()));
    EXPECT_EQ(Text(card->priceLabel.Get()), "250");
    // An entry that leaves the listing hides its card at the next frame.
    entry->availability->windowBEnd = Minutes(-1);
    card->Update();
    EXPECT_FALSE(card->get_gameObject()->get_activeSelf());
}

TEST_F(RegionListTest, ProgressAtOrBelowTheLeastShowsTheLeastAndAHiddenBarIsLeftAlone)
{
    RegionCard* card = Card(Entry("home"));
    // 0.01 is the least the bar shows, so 0, 0.005 and 0.01 all read as 0.01, while 0.5 further
    // down passes unchanged.
    for (float progress : {0.0f, 0.005f, 0.01f})
    {
        card->OnRegionProgress(progress);
        EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.01f) << progress;
    }
    card->OnRegionProgress(0.5f);
    EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.5f);
    // With the bar's object inactive the report of 0.8 is dropped and the value stays at 0.5.
    card->downloadBar->get_gameObject()->SetActive(false);
    card->OnRegionProgress(0.8f);
    EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.5f);
}

TEST_F(RegionListTest, RebuildKeepsOneCardPerListedEntryAndAddsNewlyListedOnes)
{
    Entry("home");
    ContentCatalogEntry* hidden = Entry("hidden");
    hidden->availability->available = false;
    GameObject* object = fakehierarchy::Make("Regions");
    RegionListScreen* list = MakeList(object);
    list->Rebuild(ZSTR("Store"));
    // The second call must find the existing card by its entry and keep it instead of cloning
    // another.
    list->Rebuild(ZSTR("Store"));
    ASSERT_EQ(list->cards->get_Count(), 1);
    // Counting the grid's children as well catches a clone that is in the scene but missing from
    // the list's own record.
    EXPECT_EQ(list->grid->get_transform()->get_childCount(), 1);
    EXPECT_EQ(list->FindCard(ZSTR("home"))->hostScreenName->ToUtf8(), "Store");
    EXPECT_EQ(list->FindCard(ZSTR("hidden")), nullptr);
    hidden->availability->available = true;
    list->Rebuild(nullptr);
    EXPECT_EQ(list->cards->get_Count(), 2);
    ASSERT_NE(list->FindCard(ZSTR("hidden")), nullptr);
    EXPECT_EQ(Text(list->FindCard(ZSTR("hidden"))->titleLabel.Get()), "HIDDEN");
}

TEST_F(RegionListTest, RefreshCardsSkipsACardWhoseEntryLeftTheCatalogue)
{
    ContentCatalogEntry* home = Entry("home");
    ContentCatalogEntry* gone = Entry("gone");
    RegionListScreen* list = MakeList(fakehierarchy::Make("Regions"));
    list->Rebuild(nullptr);
    ASSERT_EQ(list->cards->get_Count(), 2);
    // The entry leaves the catalogue while its card stays in the list. Both display names are
    // changed next, so a title still reading "GONE" proves that the card was skipped, not that
    // there was nothing new to show.
    catalog->entries->Remove(gone);
    home->item->displayName = ZSTR("Home again");
    gone->item->displayName = ZSTR("Gone again");
    list->RefreshCards();
    EXPECT_EQ(Text(list->FindCard(ZSTR("home"))->titleLabel.Get()), "Home again");
    EXPECT_EQ(Text(list->FindCard(ZSTR("gone"))->titleLabel.Get()), "GONE");
}

TEST_F(RegionListTest, TheHostPanelMakesItsListOnceAndRebuildsItAtEveryShow)
{
    Entry("home");
    GameObject* listPrefab = fakehierarchy::Make("RegionList");
    listPrefab->AddComponent<Quenmoor::UIPanel>();
    // The prefab gets parts of its own here, but its clone takes only the card prefab from it and
    // is wired anew by DressClone.
    MakeList(listPrefab);
    listPrefab->SetActive(false);
    GameObject* object = fakehierarchy::Make("Host");
    auto* panel = object->AddComponent<RegionListHostPanel>();
    panel->regionListPrefab = listPrefab;
    panel->ShowRegionList();
    ASSERT_NE(panel->regionList.Get(), nullptr);
    RegionListScreen* first = panel->regionList.Get();
    // The overlay is left on so that the check after OnShown proves that showing the panel again
    // clears it.
    first->ShowLoadingOverlay();
    panel->OnShown();
    EXPECT_EQ(panel->regionList.Get(), first);
    // One child under the host means that the second show reused the first list and made no
    // further clone.
    EXPECT_EQ(object->get_transform()->get_childCount(), 1);
    EXPECT_FALSE(first->loadingOverlay->get_activeSelf());
    EXPECT_EQ(first->cards->get_Count(), 1);
    auto* rect = first->GetComponent<Quenmoor::UIPanel>();
    ASSERT_TRUE(rect->get_hasAnchors());
    // The list is anchored to the host, so it follows the host's rectangle rather than keeping the
    // prefab's.
    EXPECT_EQ(rect->Edge(0)->targetTransform.Get(), object->get_transform());
}

TEST_F(RegionListTest, TheRegionsScreenListsTheRegionsOfferedAtEachOpeningInOneList)
{
    Entry("home");
    GameObject* listPrefab = fakehierarchy::Make("RegionList");
    MakeList(listPrefab);
    listPrefab->SetActive(false);
    GameObject* object = fakehierarchy::Make("Regions");
    auto* screen = object->AddComponent<Quenmoor::RegionsScreen>();
    GameObject* host = fakehierarchy::Make("Host", object);
    auto* panel = host->AddComponent<RegionListHostPanel>();
    panel->regionListPrefab = listPrefab;
    screen->hostPanel = panel;
    // Loading the screen only links the panel to its owner. The list is not made until the screen
    // is opened.
    screen->OnLoaded();
    EXPECT_EQ(panel->owner.Get(), screen);
    EXPECT_FALSE(panel->regionList);

    screen->Open(nullptr);
    screen->Enter(nullptr);
    ASSERT_TRUE(panel->regionList);
    RegionListScreen* list = panel->regionList.Get();
    EXPECT_EQ(list->cards->get_Count(), 1);
    // Added between two openings, so a second card can only come from the rebuild at the next
    // opening, while the list object stays the same.
    Entry("coast");
    screen->Leave(true);
    screen->Open(nullptr);
    screen->Enter(nullptr);
    EXPECT_EQ(panel->regionList.Get(), list);
    EXPECT_EQ(list->cards->get_Count(), 2);
    EXPECT_EQ(host->get_transform()->get_childCount(), 1);
}

using Quenmoor::ActiveEventNoticeJournal;

// The journal grows until it is cleared, so the sizes the tests compare count every matching call
// since the last Clear.
std::vector<std::string> Ui(const char* prefix)
{
    return Quenmoor::ScreensOneJournal().With(prefix);
}

TEST_F(RegionListTest, PlayRunsTheCurrentRegionAtOnceAndSwitchesToAnotherOwnedOneWithoutARun)
{
    RegionCard* home = Card(Entry("home"));
    ContentCatalogEntry* shore = Entry("shore");
    shore->owned = true;
    RegionCard* other = Card(shore);
    Tap(home->playButton.Get());
    // The region in play is not loaded again; the run is asked for (the
    // controller, off its title, keeps it pending).
    EXPECT_EQ(controller->regionLoadMode, 0);
    EXPECT_TRUE(controller->beginRunPending);
    EXPECT_EQ(ActiveEventNoticeJournal().Entries(),
              (std::vector<std::string>{"ActiveEventService.NotifyRegionPlayed home"}));
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent region_card_play").size(), 1u);
    // Both the journal and the pending run are reset so that what follows is the work of the
    // second tap alone.
    ActiveEventNoticeJournal().Clear();
    controller->beginRunPending = false;
    Tap(other->playButton.Get());
    // The tap itself does not switch yet: the controller is asked one frame later, which is why
    // the name is checked before and after NextFrame.
    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "home");
    NextFrame();
    // Another region: the controller selects it with the card's load mode, without a run.
    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "shore");
    EXPECT_EQ(controller->regionLoadMode, 1);
    EXPECT_FALSE(controller->beginRunPending);
    EXPECT_EQ(ActiveEventNoticeJournal().Entries(),
              (std::vector<std::string>{"ActiveEventService.NotifyRegionPlayed shore"}));
}

TEST_F(RegionListTest, ASwitchHoldsTheOverlaysUntilTheLoaderAnswersAndAFailedLoadOnlyRestoresTheCard)
{
    ui->loadedScreens = Quenmoor::ScreenManagerBase::ScreenList::New();
    ui->openStack = Quenmoor::ScreenManagerBase::ScreenList::New();
    auto* rig = fakehierarchy::Make("Rig")->AddComponent<Quenmoor::CameraRig>();
    controller->cameraRig = rig;
    // Failure runs first, then success. Each pass gets its own entry, list and card, and starts
    // with a cleared journal, "home" selected and the fade off, so the second pass cannot pass on
    // leftovers of the first.
    for (bool success : {false, true})
    {
        SCOPED_TRACE(success);
        Quenmoor::ScreensOneJournal().Clear();
        controller->selectedRegionName = ZSTR("home");
        rig->fadeVisible = false;
        ContentCatalogEntry* shore = Entry("shore");
        shore->owned = true;
        RegionListScreen* list = MakeList(fakehierarchy::Make("Regions"));
        RegionCard* card = Card(shore);
        // Card gave the entry no list; setting it again with one lets the tap reach that list's
        // loading overlay.
        card->SetEntry(shore, list);
        Tap(card->playButton.Get());
        EXPECT_TRUE(list->loadingOverlay->get_activeSelf());
        // The card's panel is raised to 25 for the time of the switch and goes back to 3 once the
        // loader has answered, whether the load worked or not.
        EXPECT_EQ(card->cardPanel->get_depth(), 25);
        EXPECT_EQ(Ui("GameUIManager.ShowModalOverlay").size(), 1u);
        EXPECT_TRUE(Shown(card->downloadBar.Get()));
        // The loader is asked a frame later; what it says before is not heard.
        regions->LoadProgress.Raise(0.5f);
        EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.01f);
        // From this frame on the card hears the loader: 0.005 is lifted to 0.01 and 0.4 is shown
        // as it is.
        NextFrame();
        regions->LoadProgress.Raise(0.005f);
        EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.01f);
        regions->LoadProgress.Raise(0.4f);
        EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.4f);
        regions->RegionLoaded.Raise(success, 0);
        EXPECT_FALSE(list->loadingOverlay->get_activeSelf());
        EXPECT_EQ(card->cardPanel->get_depth(), 3);
        EXPECT_EQ(Ui("GameUIManager.HideModalOverlay").size(), 1u);
        EXPECT_FALSE(Shown(card->downloadBar.Get()));
        // A switch that loaded blacks the camera rig's fade.
        EXPECT_EQ(rig->fadeVisible, success);
        // Heard once: a later answer belongs to another switch.
        regions->RegionLoaded.Raise(success, 0);
        EXPECT_EQ(Ui("GameUIManager.HideModalOverlay").size(), 1u);
        // Removes this pass's "shore", as the next pass adds another entry with the same key.
        catalog->entries->Clear();
    }
}

// A reason to refuse a region and the start of the popup it must bring up. Each row is tried once
// as play and once as buy.
struct RefusalCase
{
    const char* name;
    void (*arrange)(ContentCatalogEntry*);
    const char* popup;
};

TEST_F(RegionListTest, PlayAndBuyAreRefusedOfflineWithoutContentOnAnOldAppAndOnASmallDevice)
{
    const RefusalCase cases[] = {
        {"old app", [](ContentCatalogEntry* e) { e->item->minimumVersionText = ZSTR("9.0"); },
         "GameUIManager.ShowChoicePopup Update needed"},
        {"small device", [](ContentCatalogEntry* e) { e->availability->minimumMemory = 1 << 30; },
         "GameUIManager.ShowErrorPopup Error: Error 2108"},
    };
    for (const RefusalCase& c : cases)
        for (bool buy : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (buy ? " buy" : " play"));
            Quenmoor::ScreensOneJournal().Clear();
            // The price is 0 so that a lack of currency cannot be what stops the purchase.
            ContentCatalogEntry* entry = Entry("shore", 0);
            // An owned region offers play and an unowned one offers buy, so the flag decides which
            // button the card shows for this pass.
            entry->owned = !buy;
            c.arrange(entry);
            RegionCard* card = Card(entry);
            Tap(buy ? card->buyButtonA.Get() : card->playButton.Get());
            NextFrame();
            // Refusals come either as a choice popup or as an error popup. The sum of 1 demands
            // that exactly one appears, whichever kind it is.
            ASSERT_EQ(Popups().size() + Ui("GameUIManager.ShowErrorPopup").size(), 1u);
            const std::string shown = Quenmoor::ScreensOneJournal().Entries().front();
            EXPECT_EQ(shown.rfind(c.popup, 0), 0u) << shown;
            EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "home");
            EXPECT_FALSE(controller->beginRunPending);
            catalog->entries->Clear();
        }
    // Offline, a region whose content is not here is not switched to.
    ContentCatalogEntry* entry = Entry("shore");
    entry->owned = true;
    RegionCard* card = Card(entry);
    fakescene::Get().reachability = 0;
    Quenmoor::ScreensOneJournal().Clear();
    Tap(card->playButton.Get());
    NextFrame();
    ASSERT_EQ(Ui("GameUIManager.ShowErrorPopup").size(), 1u);
    EXPECT_NE(Ui("GameUIManager.ShowErrorPopup")[0].find("2107"), std::string::npos);
    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "home");
    // The refusal comes before the switch begins, so the overlay that would wait for a loader is
    // never raised.
    EXPECT_TRUE(Ui("GameUIManager.ShowModalOverlay").empty());
}

TEST_F(RegionListTest, BuyingConfirmsThenUnlocksAndSwitchesAndARefusedPurchaseLeavesTheCard)
{
    // Enough for the price of 250 at the first tap. The balance is then changed while the popup is
    // open, to show that it is checked again when the player confirms.
    profile->currency1 = 300;
    RegionCard* card = Card(Entry("shore", 250));
    ASSERT_EQ(card->state, RegionCardState::Locked);
    Tap(card->buyButtonB.Get());
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0], "GameUIManager.ShowChoicePopup Unlock region: Unlock SHORE?");
    // The balance drops before the confirmation: nothing is bought.
    profile->currency1 = 100;
    TapChoice(true);
    EXPECT_EQ(card->state, RegionCardState::Locked);
    EXPECT_TRUE(Shown(card->buyButtonA.Get()));
    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "home");
    profile->currency1 = 300;
    Tap(card->buyButtonA.Get());
    TapChoice(true);
    NextFrame();
    // 300 less the price of 250: the earlier, refused attempt took nothing.
    EXPECT_EQ(profile->currency1, 50);
    EXPECT_EQ(card->state, RegionCardState::Unlocked);
    EXPECT_TRUE(Shown(card->playButton.Get()));
    EXPECT_FALSE(Shown(card->buyButtonA.Get()));
    // A purchase goes on to switch to the new region by itself, in the following frame as with
    // play.
    EXPECT_EQ(controller->selectedRegionName->ToUtf8(), "shore");
    EXPECT_EQ(controller->regionLoadMode, 1);
}

TEST_F(RegionListTest, ShortOfCurrencyTheCardOffersTheStoreOrOnlyTellsWhenTheStoreIsOpen)
{
    // 10 coins against a price of 250. The entry is moved to currency 0, since Entry prices in
    // currency 1.
    profile->currency0 = 10;
    ContentCatalogEntry* entry = Entry("shore", 250);
    entry->item->priceCurrency = static_cast<Quenmoor::CurrencyKind>(0);
    RegionCard* card = Card(entry);
    Tap(card->buyButtonA.Get());
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].rfind("GameUIManager.ShowChoicePopup Not enough coins", 0), 0u) << Popups()[0];
    TapChoice(true);
    ASSERT_FALSE(Ui("GameUIManager.OpenScreen").empty());
    EXPECT_NE(Ui("GameUIManager.OpenScreen").back().find("Store"), std::string::npos);
    // On sale for the other currency, with the store on top.
    entry->saleStart = Minutes(-5);
    entry->saleEnd = Minutes(5);
    entry->salePrice = 100;
    entry->saleCurrency = static_cast<Quenmoor::CurrencyKind>(1);
    auto* store = fakehierarchy::Make("StoreScreen")->AddComponent<Quenmoor::ManagedScreen>();
    store->name = ZSTR("Store");
    // With the store already the current screen, offering to open it would lead nowhere, so the
    // card shows a plain message instead of a choice.
    ui->current = store;
    Quenmoor::ScreensOneJournal().Clear();
    // The test does not refresh the card after the sale was added, so the press itself must look
    // up the price and currency: the message speaks of gems, not coins.
    Tap(card->buyButtonA.Get());
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].rfind("GameUIManager.ShowMessagePopup Not enough gems", 0), 0u) << Popups()[0];
}

TEST_F(RegionListTest, ThePictureAnswersOnlyForItsOwnAddress)
{
    ContentCatalogEntry* entry = Entry("shore");
    entry->item->pictureUrl = ZSTR("regions/shore.png");
    RegionCard* card = Card(entry);
    EXPECT_TRUE(Shown(card->downloadBar.Get()));
    EXPECT_TRUE(Shown(card->picture.Get()));
    EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.01f);
    // Reports for another address must leave the bar and the picture as they are, since a card may
    // still hear of a picture that is not its own.
    card->OnPictureProgress(ZSTR("regions/other.png"), 0.7f);
    card->OnPictureFailed(ZSTR("regions/other.png"), ZSTR("gone"));
    EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.01f);
    EXPECT_TRUE(Shown(card->picture.Get()));
    for (float progress : {0.0f, 0.005f})
    {
        card->OnPictureProgress(ZSTR("regions/shore.png"), progress);
        EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.01f) << progress;
    }
    card->OnPictureProgress(ZSTR("regions/shore.png"), 0.6f);
    EXPECT_FLOAT_EQ(card->downloadBar->get_value(), 0.6f);
    card->OnPictureFailed(ZSTR("regions/shore.png"), ZSTR("gone"));
    // A failed picture hides both the bar and the empty picture, so the card does not look as if
    // it were still loading.
    EXPECT_FALSE(Shown(card->downloadBar.Get()));
    EXPECT_FALSE(Shown(card->picture.Get()));
    // The card stays usable.
    Tap(card->buyButtonA.Get());
    EXPECT_EQ(Popups().size(), 1u);
}

TEST_F(RegionListTest, TheOfferButtonIsMadeOnceAndItsPressOpensTheOffersOrGoesBackToThem)
{
    GameObject* prefab = fakehierarchy::Make("OfferButton");
    prefab->AddComponent<Quenmoor::SpecialOfferButton>();
    prefab->SetActive(false);
    ContentCatalogEntry* entry = Entry("shore");
    GameObject* object = fakehierarchy::Make("Card");
    // Built by hand instead of through Card, because the offer button prefab has to be in place
    // before SetEntry runs.
    auto* card = object->AddComponent<RegionCard>();
    WireCard(card, object);
    card->offerButtonPrefab = prefab;
    card->SetEntry(entry, nullptr);
    // Setting the same entry twice must reuse the button; the slot's child count of 1 shows it.
    card->SetEntry(entry, nullptr);
    ASSERT_NE(card->offerButton.Get(), nullptr);
    EXPECT_EQ(card->offerButtonParent->get_transform()->get_childCount(), 1);
    Tap(card->offerButton->button.Get());
    EXPECT_EQ(Quenmoor::OfferRulesJournal().With("OfferRules.OpenOfferScreen").size(), 1u);
    EXPECT_EQ(Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent region_card_offer").size(), 1u);
    card->SetHostScreenName(RegionCard::OfferScreenName());
    Tap(card->offerButton->button.Get());
    // Still 1, the count from the first tap: when the card is hosted by the offer screen itself,
    // the press does not open that screen a second time.
    EXPECT_EQ(Quenmoor::OfferRulesJournal().With("OfferRules.OpenOfferScreen").size(), 1u);
}

} // namespace
} // namespace storecelltests
