// A walk headless through the credits, statistics, set preview and plain
// menu screens: each opened by name through the UI manager from its prefab
// and left by its own back button, what each showed and the manager's calls
// pinned.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/CreditsScreen.h"
#include "Game/Screens/Menus/MinorMenuClasses.h"
#include "Game/Screens/Menus/SetPreviewNeeds.h"
#include "Game/Screens/Menus/SetPreviewTestScreen.h"
#include "Game/Screens/Menus/StatsScreen.h"
#include "Game/Screens/Menus/StatsScreenNeeds.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Social/SocialSharing.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UITableLayout.h"
#include "Tests/Game/Screens/Widgets/PickerFixture.h"
#include "Tests/Game/Support/FixtureModeObject.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::GameUIManager;

GameObject* Child(GameObject* parent, const char* name)
{
    return pickerfixture::ChildNamed(parent, name);
}

// A name the tree does not hold gives null instead of a crash, so a part left out of a prefab
// shows up as an empty field on the screen.
template <class T> T* Part(GameObject* parent, const char* name)
{
    GameObject* child = Child(parent, name);
    return child ? child->GetComponent<T>() : nullptr;
}

// A screen's clone comes with its parts wired by their names, as the
// prefab's references would be.
void CloneScreens(GameObject* original, GameObject* clone)
{
    // Must come first: the lookups below search the clone for the components and children that
    // this copy gives it.
    pickerfixture::CopyTreeKinds(original, clone);
    // The hook serves every clone, rows and header included, so each block is entered only when
    // the clone carries that screen's component.
    if (auto* credits = clone->GetComponent<Quenmoor::CreditsScreen>())
    {
        credits->rowTable = Part<Quenmoor::UITableLayout>(clone, "Rows");
        auto* source = original->GetComponent<Quenmoor::CreditsScreen>();
        // The row prefabs stand outside the screen's tree, so no search by name in the clone could
        // find them. The clone shares the original's objects instead.
        credits->sectionHeaderPrefab = source->sectionHeaderPrefab;
        credits->entryRowPrefab = source->entryRowPrefab;
        credits->groupHeaderPrefab = source->groupHeaderPrefab;
        credits->nameRowPrefab = source->nameRowPrefab;
    }
    if (auto* stats = clone->GetComponent<Quenmoor::StatsScreen>())
    {
        // These names must match the list in GiveScreens letter for letter. A label renamed in one
        // place only is null here.
        stats->headlineLabel = Part<Quenmoor::UILabel>(clone, "Headline");
        stats->statLabel1 = Part<Quenmoor::UILabel>(clone, "S1");
        stats->statLabel2 = Part<Quenmoor::UILabel>(clone, "S2");
        stats->statLabel3 = Part<Quenmoor::UILabel>(clone, "S3");
        stats->statLabel4 = Part<Quenmoor::UILabel>(clone, "S4");
        stats->statLabel5 = Part<Quenmoor::UILabel>(clone, "S5");
        stats->statLabel6 = Part<Quenmoor::UILabel>(clone, "S6");
        stats->statLabel7 = Part<Quenmoor::UILabel>(clone, "S7");
        stats->statLabel8 = Part<Quenmoor::UILabel>(clone, "S8");
        stats->statLabel9 = Part<Quenmoor::UILabel>(clone, "S9");
        stats->extraStatLabel = Part<Quenmoor::UILabel>(clone, "Extra");
        stats->gameDataTextLabel = Part<Quenmoor::UILabel>(clone, "DataText");
        stats->spareLabel = Part<Quenmoor::UILabel>(clone, "Spare");
    }
    if (auto* preview = clone->GetComponent<Quenmoor::SetPreviewTestScreen>())
    {
        preview->returnButton = Part<Quenmoor::UIPressButton>(clone, "Return");
        preview->textModeRoot = Child(clone, "TextMode");
        preview->setModeRoot = Child(clone, "SetMode");
        preview->textRowTable = Part<Quenmoor::UITableLayout>(clone, "TextRows");
        // Taken from the original for the same reason as the credits' rows: LabelRow makes it
        // without a parent.
        preview->textRowPrefab = original->GetComponent<Quenmoor::SetPreviewTestScreen>()->textRowPrefab;
    }
}

// Builds a small world of one profile, one credits text, one mode text and five screen prefabs,
// then lets a real GameUIManager open and close them. The steps are gathered as text lines in
// calls and compared as a whole at the end, so a step that is missing, added or moved fails the
// test.
class LastMenusWalkTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // Has to be in place before the first screen is opened, or the clones would come without
        // their parts wired.
        fakehierarchy::SetCloneHook(&CloneScreens);
        fakescene::Get().reachability = 1;
        Dravik::SocialSharing::ResetForTests();
        auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
        // Each stat is raised by its own number, so the totals differ from one another and a label
        // showing the wrong one is noticed. The walk reads 12 on the first label and 3 on the
        // sixth.
        for (int32_t stat : {3, 5, 6, 7, 12, 13, 14, 15, 16})
            profile->GetStatTotals()->AddStat(stat, stat, -1);
        Quenmoor::GameDataManager::localProfile = profile;
        Quenmoor::StatsScreenNeeds::statsShareFormat = ZSTR("Best run: {0}");
        gameworld::FixtureModeObject* mode = gameworld::FixtureModeObject::Install(nullptr);
        // One text in the mode gives exactly one row in the set preview's text mode, the "Daily
        // run" of the expected lines.
        mode->texts = Quenmoor::GameModeObject::TextList::New();
        mode->texts->Add(ZSTR("Daily run"));
        // One titled section with one entry, and one group that is a bare list of names. This
        // yields four rows: "ART" (the title in capitals), "Ann", a group header without text, and
        // "Kim".
        const std::string credits = R"({"sections": [{"title": "Art", "entries": [{"text": "Ann"}]}],
                                        "groups": [["Kim"]]})";
        fakehierarchy::AddResource("credits",
                                   fakehierarchy::MakeTextAsset(std::vector<uint8_t>(credits.begin(), credits.end())));
        GiveHeader();

        // Drops any manager registered earlier, so that this test's own manager wakes into an
        // empty registry.
        Quenmoor::GameRegistry::uiManager = nullptr;
        ui = fakehierarchy::Make("UI")->AddComponent<GameUIManager>();
        ui->uiRoot = fakehierarchy::Make("Root");
        // Each name serves twice: as the name the screen is opened by and, behind "Screens/", as
        // its prefab path. GiveScreens must register a resource under the same path. The array
        // size and the loop bound below are written out as 5 and have to follow this list.
        const char* names[] = {"MainMenu", "Credits", "Statistics", "SetPreviewTest", "PlainMenu"};
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(5);
        for (int32_t i = 0; i < 5; ++i)
        {
            (*definitions)[i] = zelkor::New<Quenmoor::ScreenDefinition>();
            (*definitions)[i]->name = System::String::New(names[i]);
            (*definitions)[i]->prefabPath = System::String::New(std::string("Screens/") + names[i]);
        }
        ui->screenDefinitions = definitions;
        GiveScreens();
        // The root, the definitions and the prefabs are all given before the manager wakes.
        ui->Awake();
        // Whatever the setup wrote is dropped, so the journal compared at the end starts with the
        // opening of the main menu.
        Quenmoor::ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        // The registry is static and would otherwise keep pointing at this test's manager after
        // its objects are gone.
        Quenmoor::GameRegistry::uiManager = nullptr;
        Dravik::SocialSharing::ResetForTests();
        PopupTest::TearDown();
    }
    // The walk taps headerButton1, headerButton2 and headerExtraButton, none of which CloneScreens
    // wires. The header is therefore a resource of its own, with its children found under these
    // names.
    void GiveHeader()
    {
        GameObject* header = fakehierarchy::Make("Header");
        MakeLabel("HeaderTitle", header);
        MakeButton("HeaderButton1", header);
        MakeButton("HeaderButton2", header);
        MakeButton("PlayButton", header);
        MakeButton("ExtraButton", header);
        fakehierarchy::AddResource("UI/MenuHeader", header);
    }
    // The label sits on the row object itself, not on a child, because Text reads it from the very
    // object it is handed.
    static GameObject* LabelRow(const char* name)
    {
        GameObject* row = fakehierarchy::Make(name);
        row->AddComponent<Quenmoor::UILabel>();
        return row;
    }
    void GiveScreens()
    {
        // Needs no parts: it only has to lie at the bottom of the stack for the other screens to
        // return to.
        GameObject* main = fakehierarchy::Make("MainMenu");
        main->AddComponent<Quenmoor::ManagedScreen>();
        fakehierarchy::AddResource("Screens/MainMenu", main);

        GameObject* credits = fakehierarchy::Make("Credits");
        auto* creditsScreen = credits->AddComponent<Quenmoor::CreditsScreen>();
        fakehierarchy::Make("Rows", credits)->AddComponent<Quenmoor::UITableLayout>();
        creditsScreen->sectionHeaderPrefab = LabelRow("Section");
        creditsScreen->entryRowPrefab = LabelRow("Entry");
        creditsScreen->groupHeaderPrefab = LabelRow("Group");
        creditsScreen->nameRowPrefab = LabelRow("Name");
        fakehierarchy::AddResource("Screens/Credits", credits);

        GameObject* stats = fakehierarchy::Make("Statistics");
        stats->AddComponent<Quenmoor::StatsScreen>();
        // The same names that CloneScreens looks up for the stats screen's fields.
        for (const char* name :
             {"Headline", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "Extra", "DataText", "Spare"})
            MakeLabel(name, stats);
        fakehierarchy::AddResource("Screens/Statistics", stats);

        GameObject* preview = fakehierarchy::Make("SetPreviewTest");
        // The prefab reference is set on the original, where CloneScreens reads it back when a
        // copy is made.
        preview->AddComponent<Quenmoor::SetPreviewTestScreen>()->textRowPrefab = LabelRow("TextRow");
        MakeButton("Return", preview);
        fakehierarchy::Make("TextMode", preview);
        fakehierarchy::Make("SetMode", preview);
        fakehierarchy::Make("TextRows", preview)->AddComponent<Quenmoor::UITableLayout>();
        fakehierarchy::AddResource("Screens/SetPreviewTest", preview);

        GameObject* plain = fakehierarchy::Make("PlainMenu");
        plain->AddComponent<Quenmoor::PlainMenuScreen>();
        fakehierarchy::AddResource("Screens/PlainMenu", plain);
    }
    // Records the whole stack from bottom to top, for example "credits: stack [MainMenu >
    // Credits]", so a screen left behind by an earlier step shows as well.
    void Look(const std::string& step)
    {
        calls.push_back(step + ": stack [" + ui->DescribeScreenStack()->ToUtf8() + "]");
    }
    // The cast gives null both when nothing opened and when the screen is of another type. Either
    // way the failure carries the screen's name.
    template <class T> T* Open(const char* name, Dravik::JsonObject* context = nullptr)
    {
        auto* screen = zelkor::As<T>(ui->OpenScreen(System::String::New(name), context));
        EXPECT_TRUE(screen) << name;
        return screen;
    }
    static std::string Text(OrvexEngine::Component* component)
    {
        System::String* text = component->GetComponent<Quenmoor::UILabel>()->get_text();
        return System::String::IsNullOrEmpty(text) ? "<none>" : text->ToUtf8();
    }
    // Joins the table's children in their order. Each child must carry a label, since Text uses it
    // without a check.
    static std::string Rows(OrvexEngine::Transform* table)
    {
        std::string rows;
        for (int32_t i = 0; i < table->get_childCount(); ++i)
            rows += (i ? ", " : "") + Text(table->GetChild(i));
        return rows;
    }

    GameUIManager* ui = nullptr;
};

TEST_F(LastMenusWalkTest, TheCreditsStatisticsSetPreviewAndPlainScreensOpenByNameAndLeaveByTheirBackButtons)
{
    // Puts the main menu at the bottom of the stack, and gives the journal its first line.
    ui->OpenMainScreen(true);

    auto* credits = Open<Quenmoor::CreditsScreen>("Credits");
    Look("credits");
    calls.push_back("rows " + Rows(credits->rowTable->get_transform()));
    // Read before the tap, while the screen is still open.
    calls.push_back("back " + LabelOf(credits->headerButton1.Get()));
    Tap(credits->headerButton1.Get());
    Look("credits backed");

    auto* stats = Open<Quenmoor::StatsScreen>("Statistics");
    Look("statistics");
    calls.push_back("first total " + Text(stats->statLabel1.Get()) + ", sixth " + Text(stats->statLabel6.Get()));
    // Cleared right before the tap, so the share lines gathered below can only come from this
    // press.
    Quenmoor::DataManagerJournal().Clear();
    Tap(stats->headerButton2.Get());
    for (const std::string& line : Quenmoor::DataManagerJournal().With("GameAnalytics.LogEvent share"))
        calls.push_back(line);
    Tap(stats->headerButton1.Get());
    Look("statistics backed");

    auto* preview = Open<Quenmoor::SetPreviewTestScreen>("SetPreviewTest");
    Look("set preview");
    calls.push_back("text rows " + Rows(preview->textRowTable->get_transform()));
    // This screen is left by a return button of its own, not by one of the header's.
    Tap(preview->returnButton.Get());
    Look("set preview returned");
    auto* setMode = Dravik::JsonObject::New();
    // The key alone selects the set mode: its value is null, and the set root is still shown.
    setMode->Add(Quenmoor::SetPreviewTestScreen::SetModeKey(), nullptr);
    // The pointer is taken anew, because the screen of the first opening has been left.
    preview = Open<Quenmoor::SetPreviewTestScreen>("SetPreviewTest", setMode);
    calls.push_back(std::string("set mode ") + (preview->setModeRoot->get_activeSelf() ? "shown" : "hidden"));
    Tap(preview->returnButton.Get());
    Look("set mode returned");

    auto* plain = Open<Quenmoor::PlainMenuScreen>("PlainMenu");
    Look("plain");
    // The plain menu goes back through the header's extra button, unlike the credits and the
    // statistics, which use the first one.
    Tap(plain->headerExtraButton.Get());
    Look("plain left");

    EXPECT_EQ(calls, (Calls{
                         "credits: stack [MainMenu > Credits]",
                         "rows ART, Ann, <none>, Kim",
                         "back Back",
                         "credits backed: stack [MainMenu]",
                         "statistics: stack [MainMenu > Statistics]",
                         "first total 12, sixth 3",
                         "GameAnalytics.LogEvent share 0 result=started",
                         "statistics backed: stack [MainMenu]",
                         "set preview: stack [MainMenu > SetPreviewTest]",
                         "text rows Daily run",
                         "set preview returned: stack [MainMenu]",
                         "set mode shown",
                         "set mode returned: stack [MainMenu]",
                         "plain: stack [MainMenu > PlainMenu]",
                         "plain left: stack [MainMenu]",
                     }));
    // Six openings and one popup: the five returns add no line here, so only the stack lines above
    // prove them.
    EXPECT_EQ(Quenmoor::ScreensOneJournal().Entries(),
              (Calls{
                  "GameUIManager.OpenScreen MainMenu",
                  "GameUIManager.OpenScreen Credits",
                  "GameUIManager.OpenScreen Statistics",
                  "GameUIManager.OpenScreen SetPreviewTest",
                  // the set mode without sets, shown while the screen opens
                  "GameUIManager.ShowMessagePopup No sets: There are no prefab sets to preview.",
                  "GameUIManager.OpenScreen SetPreviewTest",
                  "GameUIManager.OpenScreen PlainMenu",
              }));
}

} // namespace
