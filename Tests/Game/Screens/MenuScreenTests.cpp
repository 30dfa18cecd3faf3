// The menu frame over the stand-in scene: the header built from its
// prefab with its parts found by name, the balances on every opening, the
// count badges, and the mode chooser: populated from the grid's items,
// opened by the play button when the mode has an entry, closed at once
// when it never slid.
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/Screens/Menus/OfferSchedule.h"
#include "Game/Screens/Menus/ModeChooserList.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UILabel.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Support/FixtureModeObject.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::MenuScreenBase;
using Quenmoor::ModeChooserEntry;
using Quenmoor::ModeChooserList;
using Quenmoor::UILabel;

// Clones carry the component kinds of every object of their tree.
void CopyTreeKinds(GameObject* original, GameObject* clone)
{
    // The pair at hand is handled first and its children after, so one call on the two roots walks
    // both trees in step, matching children by their index.
    CopyComponentKinds(original, clone);
    OrvexEngine::Transform* from = original->get_transform();
    OrvexEngine::Transform* to = clone->get_transform();
    // Both child counts bound the loop, so a clone with fewer children than its original is not
    // indexed past its end.
    for (int32_t i = 0; i < from->get_childCount() && i < to->get_childCount(); ++i)
        CopyTreeKinds(from->GetChild(i)->get_gameObject(), to->GetChild(i)->get_gameObject());
}

// A destroyed object can still be held through a raw pointer that is not null, so the engine's own
// conversion is asked instead of comparing with nullptr.
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

std::string Text(UILabel* label)
{
    return label && label->get_text() ? label->get_text()->ToUtf8() : std::string("<none>");
}

std::string NameOf(OrvexEngine::Component* component)
{
    return component ? fakehierarchy::NameOf(component->get_gameObject()) : std::string("<none>");
}

// The order of calls matters: GiveHeader, and GiveChooser where it is wanted, must run before
// MakeScreen, because MakeScreen calls OnLoaded and the header is built from its resource there.
class MenuScreenTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // The screen searches its cloned header for labels and buttons, so the components are
        // needed on the clone's children and not just on its root.
        fakehierarchy::SetCloneHook(&CopyTreeKinds);
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        // The two balances differ, so labels filled the wrong way round would fail the tests.
        profile->currency0 = 120;
        profile->currency1 = 7;
        Quenmoor::GameDataManager::localProfile = profile;
    }

    // The shared header: title, balances (a second label of the first
    // name, an inactive one of the second), three buttons and the extra one.
    void GiveHeader()
    {
        GameObject* header = fakehierarchy::Make("Header");
        // The order of these calls fixes the index of each label in the array the tests fetch
        // later: 0 is the title, 1 and 3 are CurrencyLabel0, 2 and 4 are CurrencyLabel1, and the
        // badges follow.
        MakeLabel("HeaderTitle", header);
        MakeLabel("CurrencyLabel0", header);
        MakeLabel("CurrencyLabel1", header);
        MakeLabel("CurrencyLabel0", header);
        MakeLabel("CurrencyLabel1", header)->get_gameObject()->SetActive(false);
        // The badge hangs under its button, not under the header. HeaderButton2 gets none, which
        // gives the tests a button with no badge.
        MakeLabel("Badge", MakeButton("HeaderButton1", header)->get_gameObject());
        MakeButton("HeaderButton2", header);
        MakeLabel("Badge", MakeButton("PlayButton", header)->get_gameObject());
        MakeButton("ExtraButton", header);
        fakehierarchy::AddResource("UI/MenuHeader", header);
    }
    // The chooser prefab (its clone's fields start empty here).
    void GiveChooser() { fakehierarchy::AddResource("UI/ModeChooser", fakehierarchy::Make("Chooser")); }
    // The grid starts with the given number of items, named Old0, Old1 and so on. The flag affects
    // the item prefab alone: the old items are made as buttons either way.
    ModeChooserList* MakeList(int32_t items, bool itemsWithButtons = true)
    {
        GameObject* object = fakehierarchy::Make("List");
        auto* list = object->AddComponent<ModeChooserList>();
        list->grid = fakehierarchy::Make("Grid", object)->AddComponent<Quenmoor::UIGridLayout>();
        for (int32_t i = 0; i < items; ++i)
            MakeButton(("Old" + std::to_string(i)).c_str(), list->grid->get_gameObject());
        GameObject* prefab = fakehierarchy::Make("Item");
        if (itemsWithButtons)
            prefab->AddComponent<Quenmoor::UIPressButton>();
        MakeLabel("Name", prefab);
        list->itemPrefab = prefab;
        return list;
    }
    // Each name is used twice, as the text an item shows and as the line its callback records, so
    // tapping the item called "Race" puts "Race" into calls.
    ModeChooserList::Entries* Entries(std::initializer_list<const char*> names)
    {
        auto* entries = zelkor::New<ModeChooserList::Entries>();
        for (const char* name : names)
        {
            auto* entry = zelkor::New<ModeChooserEntry>();
            entry->nameText = System::String::New(name);
            entry->callback = zelkor::New<Quenmoor::EventDelegate>(Record(name));
            entries->Add(entry);
        }
        return entries;
    }
    // The flag and the title are set before OnLoaded, since the build reads both of them.
    MenuScreenBase* MakeScreen(bool offerModeChoice)
    {
        auto* screen = fakehierarchy::Make("Menu")->AddComponent<MenuScreenBase>();
        screen->offerModeChoice = offerModeChoice;
        screen->screenTitle = ZSTR("Store");
        screen->OnLoaded();
        return screen;
    }

    // The same object the static localProfile points to after SetUp, so a test can change a
    // balance here and the screen sees it at its next opening.
    Quenmoor::PlayerProfile* profile = nullptr;
};

TEST_F(MenuScreenTest, BuildFindsTheHeaderPartsByNameAndShowsTitleAndBalances)
{
    GiveHeader();
    MenuScreenBase* screen = MakeScreen(false);
    ASSERT_TRUE(screen->header);
    // The parent is compared by instance id, which shows that the header's clone was hung under
    // the screen's own object.
    EXPECT_EQ(fakehierarchy::NodeOf(screen->header.Get()).parent, screen->get_gameObject()->GetInstanceID());
    EXPECT_EQ(Text(screen->headerTitleLabel.Get()), "Store");
    EXPECT_EQ(Text(screen->currencyLabel0.Get()), "120");
    EXPECT_EQ(Text(screen->currencyLabel1.Get()), "7");
    // The later active label of a name wins; an inactive one is not looked at.
    auto* labels = screen->header->GetComponentsInChildren<UILabel>(true);
    EXPECT_EQ(screen->currencyLabel0.Get(), (*labels)[3]);
    // CurrencyLabel1 exists at index 2 and, inactive, at index 4. If inactive labels counted, the
    // later one would win and this would be 4.
    EXPECT_EQ(screen->currencyLabel1.Get(), (*labels)[2]);
    EXPECT_EQ(NameOf(screen->headerButton1.Get()), "HeaderButton1");
    EXPECT_EQ(NameOf(screen->headerButton2.Get()), "HeaderButton2");
    EXPECT_EQ(NameOf(screen->playButton.Get()), "PlayButton");
    EXPECT_EQ(NameOf(screen->headerExtraButton.Get()), "ExtraButton");
    EXPECT_EQ(NameOf(screen->headerBadge1.Get()), "Badge");
    // GiveHeader puts no badge under HeaderButton2, so the field stays empty and the build goes on
    // without it.
    EXPECT_FALSE(screen->headerBadge2);
    // Badges start hidden, the three buttons too until a screen sets them up;
    // the extra button leaves the screen.
    EXPECT_FALSE(Shown(screen->headerBadge1.Get()) || Shown(screen->playBadge.Get()));
    EXPECT_FALSE(Shown(screen->headerButton1.Get()) || Shown(screen->playButton.Get()));
    // The count is asserted first because the next line indexes the list, and a second handler
    // would make one tap leave twice.
    ASSERT_EQ(screen->headerExtraButton->onClick->Count(), 1);
    EXPECT_EQ((*screen->headerExtraButton->onClick)[0]->methodName->ToUtf8(), "LeaveCurrentScreen");
    EXPECT_FALSE(screen->chooser) << "no mode choice offered";
}

// The manager loads a screen inactive and builds it at once: the header's
// parts are found all the same, and a part inactive within the header stays
// unseen.
TEST_F(MenuScreenTest, AScreenBuiltWhileInactiveFindsItsHeaderParts)
{
    GiveHeader();
    auto* screen = fakehierarchy::Make("Menu")->AddComponent<MenuScreenBase>();
    // With the screen itself inactive nothing under it is active in the scene, so the search has
    // to judge a part by its state within the header. Otherwise it would find no part at all.
    screen->get_gameObject()->SetActive(false);
    screen->OnLoaded();
    ASSERT_TRUE(screen->header);
    EXPECT_EQ(NameOf(screen->playButton.Get()), "PlayButton");
    EXPECT_EQ(NameOf(screen->headerExtraButton.Get()), "ExtraButton");
    ASSERT_EQ(screen->headerExtraButton->onClick->Count(), 1);
    auto* labels = screen->header->GetComponentsInChildren<UILabel>(true);
    // Index 4 is the label GiveHeader switched off, and it is still passed over here although the
    // active ones are hidden with their screen.
    EXPECT_EQ(screen->currencyLabel1.Get(), (*labels)[2]);
    EXPECT_EQ(Text(screen->currencyLabel0.Get()), "120");
}

// The results are left for the main menu: closing the top screen would bring
// back the resurrection offer they were opened over.
TEST_F(MenuScreenTest, TheResultsScreensLeaveButtonGoesBackToTheMainMenu)
{
    GiveHeader();
    auto* screen = fakehierarchy::Make("Results")->AddComponent<Quenmoor::CardSequenceScreen>();
    screen->get_gameObject()->SetActive(false);
    screen->OnLoaded();
    ASSERT_TRUE(screen->headerExtraButton);
    ASSERT_EQ(screen->headerExtraButton->onClick->Count(), 1);
    // The base screen's handler is LeaveCurrentScreen. This type puts its own method in that
    // place, and the count of one above shows that it replaces the handler and does not add to it.
    EXPECT_EQ((*screen->headerExtraButton->onClick)[0]->methodName->ToUtf8(), "BackToMainMenu");
    // The manager is set after the build, just before the method that needs it is called directly.
    Quenmoor::GameRegistry::uiManager = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
    // Cleared here so that the first line found below comes from BackToMainMenu and not from the
    // build.
    Quenmoor::ClearSeamJournals();
    screen->BackToMainMenu();
    const std::vector<std::string> shown = Quenmoor::ScreensOneJournal().Entries();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "GameUIManager.ShowMainMenu 0");
    // The static outlives the test, so it is emptied before another test can meet this manager.
    Quenmoor::GameRegistry::uiManager = nullptr;
}

TEST_F(MenuScreenTest, EveryOpeningShowsTheCurrentBalancesAndNoProfileKeepsThem)
{
    GiveHeader();
    MenuScreenBase* screen = MakeScreen(false);
    // The label was filled with 120 by the build, so 95 can appear only if the opening reads the
    // profile again.
    profile->currency0 = 95;
    screen->Hide();
    screen->Show();
    EXPECT_EQ(Text(screen->currencyLabel0.Get()), "95");
    // With no profile there is nothing to read, and the labels must keep 95 and 7 instead of
    // falling back to blank or zero.
    Quenmoor::GameDataManager::localProfile = nullptr;
    screen->Open(nullptr);
    EXPECT_EQ(Text(screen->currencyLabel0.Get()), "95");
    EXPECT_EQ(Text(screen->currencyLabel1.Get()), "7");
}

TEST_F(MenuScreenTest, ABadgeShowsPositiveCountsAndHidesTheRestWithTheFallbackText)
{
    GiveHeader();
    MenuScreenBase* screen = MakeScreen(false);
    UILabel* badge = screen->playBadge.Get();
    struct Case
    {
        int32_t count;
        const char* text;
        bool shown;
    };
    // One is the smallest count that shows. Zero and -3 both write "0" and hide the badge, so a
    // negative number never reaches the label.
    for (Case c : {Case{1, "1", true}, Case{12, "12", true}, Case{0, "0", false}, Case{-3, "0", false}})
    {
        screen->SetPlayBadge(c.count);
        EXPECT_EQ(Text(badge), c.text) << c.count;
        EXPECT_EQ(Shown(badge), c.shown) << c.count;
    }
    // A button without a badge, or no button, does nothing.
    screen->SetBadge2(4);
    // The badge passed here is a real one, so it is the null button that stops the call. The text
    // is still the "0" left by the -3 case, not "5".
    MenuScreenBase::SetBadge(nullptr, badge, 5);
    EXPECT_EQ(Text(badge), "0");
}

TEST_F(MenuScreenTest, PopulateRemovesTheSurplusFromTheEndAndMakesTheMissingItems)
{
    ModeChooserList* list = MakeList(3);
    // The items are remembered before Populate runs, as the removed ones can no longer be reached
    // through the grid.
    std::vector<GameObject*> old;
    for (int32_t i = 0; i < 3; ++i)
        old.push_back(list->grid->get_transform()->GetChild(i)->get_gameObject());
    // One entry against three items: Old0 is kept and takes the text "Run", while Old1 and Old2
    // are destroyed.
    list->Populate(Entries({"Run"}));
    EXPECT_TRUE(Live(old[0]));
    EXPECT_FALSE(Live(old[1]) || Live(old[2]));
    ModeChooserEntry* first = (*list->entries)[0];
    EXPECT_EQ(first->itemObject.Get(), old[0]);
    EXPECT_EQ(Text(old[0]->GetComponentInChildren<UILabel>()), "Run");

    ModeChooserList* grown = MakeList(1);
    grown->Populate(Entries({"Run", "Event", "Race"}));
    // The one old item is reused for "Run" and two clones of the prefab are added for "Event" and
    // "Race", which makes three.
    EXPECT_EQ(grown->grid->GetChildList()->Count(), 3);
    ModeChooserEntry* third = (*grown->entries)[2];
    ASSERT_TRUE(third->itemObject);
    EXPECT_EQ(Text(third->itemObject->GetComponentInChildren<UILabel>()), "Race");
    // The tap goes to an item that was cloned, which proves that a new item is wired to its own
    // entry's callback and not to a neighbour's.
    Tap(third->itemObject->GetComponent<Quenmoor::UIPressButton>());
    EXPECT_EQ(calls, Calls{"Race"});
}

TEST_F(MenuScreenTest, PopulateStopsAtTheFirstItemWithoutAButtonKeepingThoseBefore)
{
    // The old item has a button but the prefab has none. "Run" takes the old item, then the clone
    // made for "Event" ends the work with one error line.
    ModeChooserList* list = MakeList(1, false);
    list->Populate(Entries({"Run", "Event"}));
    EXPECT_TRUE((*list->entries)[0]->itemObject);
    EXPECT_FALSE((*list->entries)[1]->itemObject);
    EXPECT_EQ(ErrorLines().size(), 1u);
}

TEST_F(MenuScreenTest, TheChooserBuildsUnderThePlayButtonAndOpensOnlyWithAModeEntry)
{
    GiveHeader();
    GiveChooser();
    MenuScreenBase* screen = MakeScreen(true);
    ASSERT_TRUE(screen->chooser);
    EXPECT_EQ(fakehierarchy::NodeOf(screen->chooser.Get()).parent,
              screen->playButton->get_gameObject()->GetInstanceID());
    EXPECT_FALSE(screen->chooser->get_activeSelf());

    // The chooser cloned from the prefab has empty fields, so a list wired by hand takes its place
    // on the screen for the rest of the test.
    ModeChooserList* list = MakeList(0);
    list->Populate(Entries({"Run", "Event"}));
    screen->chooser = list->get_gameObject();
    screen->chooserList = list;
    list->get_gameObject()->SetActive(false);
    // Without a current mode entry the play button starts a run (no controller here).
    screen->OnPlay();
    EXPECT_FALSE(Shown(list));
    // Closing before it ever slid deactivates at once.
    list->get_gameObject()->SetActive(true);
    list->Close();
    EXPECT_FALSE(Shown(list));
    // Made active again, since the Close above has already hidden it and the screen's own Close
    // would otherwise have nothing to show.
    list->get_gameObject()->SetActive(true);
    screen->Close();
    EXPECT_FALSE(Shown(list)) << "a closed screen closes its chooser";
}

TEST(ModeChooserFit, TheBackgroundReachesTheLastItemAndHalfTheFirst)
{
    struct Case
    {
        float first;
        float last;
        int32_t height;
    };
    // The height is the last offset plus half the first, without their signs: 200 + 20 = 220.
    // Fractions are dropped before adding, so -41.9 and -200.7 give 20 + 200 = 220 and not 221,
    // and -45 twice gives 22 + 45 = 67.
    for (Case c :
         {Case{-40.0f, -200.0f, 220}, Case{0.0f, -160.0f, 160}, Case{-41.9f, -200.7f, 220}, Case{-45.0f, -45.0f, 67}})
        EXPECT_EQ(ModeChooserList::FitHeight(c.first, c.last), c.height) << c.first << " " << c.last;
}

TEST_F(MenuScreenTest, OpeningSlidesTheListUpByTheBackgroundOverFourTenths)
{
    ModeChooserList* list = MakeList(0);
    list->background = MakeLabel("Background", list->get_gameObject());
    list->Populate(Entries({"Run", "Event"}));
    list->Open();
    ASSERT_TRUE(list->slideTween);
    EXPECT_EQ(list->slideTween->duration, 0.4f);
    EXPECT_EQ(list->slideTween->from.y, 0.0f);
    // The distance is compared with the background's height as it stands after Open, so the list
    // rises by exactly what it has to uncover.
    EXPECT_EQ(list->slideTween->to.y, static_cast<float>(list->background->get_height()));
    // Nothing waits for the end of the opening slide. Closing then adds one callback, so once a
    // slide has taken place the list stays active until it has moved back.
    EXPECT_EQ(list->slideTween->finishedCallbacks->Count(), 0);
    list->Close();
    EXPECT_EQ(list->slideTween->finishedCallbacks->Count(), 1) << "deactivates when the slide back ends";
}

TEST_F(MenuScreenTest, TheTwoStandardEntriesStartARunAndPlayTheModeEntry)
{
    auto* entries = zelkor::New<ModeChooserList::Entries>();
    ModeChooserList::AddPlayEntry(entries);
    ModeChooserList::AddSecondEntry(entries);
    ASSERT_EQ(entries->Count(), 2);
    EXPECT_EQ((*entries)[0]->nameText->ToUtf8(), "Run");
    EXPECT_EQ((*entries)[1]->nameText->ToUtf8(), "Event");
    (*entries)[0]->callback->Execute(); // no controller: nothing
    (*entries)[1]->callback->Execute(); // no mode object: nothing
    // Neither call may reach the offers: without a mode object the second entry does nothing at
    // all.
    EXPECT_EQ(Quenmoor::OfferScheduleJournal().Entries(), Calls{});

    // The mode's entry starts when the profile's record of it carries flag
    // 8; otherwise, or without a profile or record, the current offer opens.
    auto* entry = zelkor::New<Quenmoor::GameModeEntry>(2, 7, false);
    gameworld::FixtureModeObject* mode = gameworld::FixtureModeObject::Install(entry);
    Quenmoor::GameDataManager::localProfile = nullptr;
    (*entries)[1]->callback->Execute();
    auto* player = zelkor::New<Quenmoor::PlayerProfile>(1);
    Quenmoor::GameDataManager::localProfile = player;
    (*entries)[1]->callback->Execute();
    // The record's id is made from the same 2 and 7 as the mode's entry above, which is how the
    // entry finds its record.
    Quenmoor::ItemRecord* record = player->itemRecords->GetOrAdd(Quenmoor::ItemRecordList::IdOf(2, 7),
                                                                 System::DateTime::MinValue(), nullptr);
    // Flag 7 lies next to the one that counts, so an index off by one would start the mode here.
    record->SetFlag(7, true);
    (*entries)[1]->callback->Execute();
    EXPECT_EQ(mode->starts, 0);
    // One line each for no profile, a profile without the record, and a record with the wrong
    // flag.
    EXPECT_EQ(Quenmoor::OfferScheduleJournal().Entries(),
              (Calls{"OfferSchedule.OpenCurrentOffer", "OfferSchedule.OpenCurrentOffer", "OfferSchedule.OpenCurrentOffer"}));
    record->SetFlag(Quenmoor::GameModeObject::kStartableFlag, true);
    (*entries)[1]->callback->Execute();
    EXPECT_EQ(mode->starts, 1);
    EXPECT_EQ(mode->lastStarted, entry);
    // Still three, so starting the mode takes the place of opening the offer.
    EXPECT_EQ(Quenmoor::OfferScheduleJournal().Entries().size(), 3u);
    Quenmoor::GameDataManager::localProfile = nullptr;
}

} // namespace
