// The debug menu's currency and action pages over the stand-in scene: the
// steps read from the buttons' captions, the 64-bit product clamped to the
// profile's range, the refresh's wiring and its report, the action buttons
// routed by the last digit of their names, and the pages opened by name
// through the UI manager.
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Debug/DebugPages.h"
#include "Game/Screens/Debug/InspectorPages.h"
#include "Game/Screens/Debug/TrackSectionDebugView.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/SetPreviewTestScreen.h"
#include "Game/Screens/Settings/DeveloperScreen.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::CurrencyDebugPage;
using Quenmoor::CurrencyKind;
using Quenmoor::UICheckToggle;
using Quenmoor::UILabel;
using Quenmoor::UIPressButton;

// Exercises the debug pages at three levels. The currency tests build a page by hand, press its
// buttons and read the resulting grants from the data manager's journal; the action tests hand
// named objects straight to the page; the opening tests run a UI manager that finds pages by name
// and compare its screens journal. The pages reach the profile and the manager through static
// pointers, so the fixtures set these before a test and clear them afterwards. A journal has to be
// cleared after the set-up steps and before the steps under test.
std::string Text(UILabel* label)
{
    // A null text reads as an empty string, while the label itself must exist.
    System::String* text = label->get_text();
    return text ? text->ToUtf8() : std::string();
}

class CurrencyPageTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        profile = zelkor::New<Quenmoor::PlayerProfile>();
        // The page is not handed a profile; its grants arrive at this one through the static
        // pointer.
        Quenmoor::GameDataManager::localProfile = profile;
        Build();
        Quenmoor::DataManagerJournal().Clear();
    }
    void TearDown() override
    {
        Quenmoor::GameDataManager::localProfile = nullptr;
        PopupTest::TearDown();
    }
    // A page with every part wired.
    void Build()
    {
        // Each call makes a new object and page and replaces the members, so a test can call it
        // again to get back a complete page after taking a part away.
        object = fakehierarchy::Make("Page");
        object->AddComponent<Quenmoor::DragScrollView>();
        page = object->AddComponent<CurrencyDebugPage>();
        page->scrollView = fakehierarchy::Make("Menu")->AddComponent<Quenmoor::UIScroller>();
        page->kindIcon = fakehierarchy::Make("Icon", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        page->kindNameLabel = MakeLabel("Name", object);
        page->captionLabel = MakeLabel("Caption", object);
        page->addToggle = fakehierarchy::Make("Add", object)->AddComponent<UICheckToggle>();
        page->bigStepToggle = fakehierarchy::Make("Big", object)->AddComponent<UICheckToggle>();
        // Buttons and labels are added in step, so index i in both lists means the same button and
        // its caption.
        for (int32_t i = 0; i < CurrencyDebugPage::kButtonCount; ++i)
        {
            UIPressButton* button = MakeButton(("Amount" + std::to_string(i)).c_str(), object);
            button->get_gameObject()->AddComponent<Quenmoor::DragScrollView>();
            page->amountButtons->Add(button);
            page->amountLabels->Add(button->GetComponentInChildren<UILabel>());
        }
    }
    // A button whose caption child says caption.
    GameObject* ButtonWith(const char* caption)
    {
        // The handler takes the clicked object and reads the step from its caption, so this button
        // does not have to be one of the page's own.
        UIPressButton* button = MakeButton("Step", object);
        button->GetComponentInChildren<UILabel>()->set_text(System::String::New(caption));
        return button->get_gameObject();
    }
    std::vector<std::string> Grants() { return Quenmoor::DataManagerJournal().With("PlayerProfile.AddCurrency"); }

    Quenmoor::PlayerProfile* profile = nullptr;
    GameObject* object = nullptr;
    CurrencyDebugPage* page = nullptr;
};

TEST_F(CurrencyPageTest, AStepIsTheCaptionTimesTheMultiplierInSixtyFourBitsClampedToTheProfilesRange)
{
    // The limit is the same on both sides: a large subtraction stops at -2147483647, one above the
    // lowest 32-bit value.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case
    {
        const char* caption;
        int32_t multiplier;
        bool subtract;
        CurrencyKind kind;
        int32_t coinsChange;
        int32_t gemsChange;
    };
    // A row with two zeros expects no grant at all, not a grant of 0: seven of the twelve rows are
    // like that, which leaves the five journal entries checked below. In the largest row,
    // 2147483647 x 100 is 214748364700, which fits in 64 bits and is then cut to the limit.
    const Case cases[] = {
        {"0", 1, false, CurrencyKind::FirstCurrency, 0, 0},
        {"ten", 1, false, CurrencyKind::FirstCurrency, 0, 0},
        {"", 1, false, CurrencyKind::FirstCurrency, 0, 0},
        {"-5", 1, false, CurrencyKind::FirstCurrency, 0, 0},
        {"100", 10, true, CurrencyKind::FirstCurrency, -1000, 0},
        {"100", 10, false, CurrencyKind::SecondCurrency, 0, 1000},
        // Before, 1e9 x 5 wrapped to 705032704 in 32 bits.
        {"1000000000", 5, false, CurrencyKind::FirstCurrency, kMax, 0},
        {"1000000000", 5, true, CurrencyKind::SecondCurrency, 0, -kMax},
        {"2147483647", 100, true, CurrencyKind::FirstCurrency, -kMax, 0},
        // A caption past the int range does not parse.
        {"3000000000", 1, false, CurrencyKind::FirstCurrency, 0, 0},
        {"5", 1, false, CurrencyKind::Store, 0, 0},
        {"5", 1, false, static_cast<CurrencyKind>(-1), 0, 0},
    };
    for (const Case& c : cases)
    {
        // Starting each row from zero makes the balance equal to the change, and keeps a clamped
        // grant from carrying over into the next row.
        profile->currency0 = 0;
        profile->currency1 = 0;
        // Setting the fields directly bypasses SetKind and the toggles, so a multiplier such as 5,
        // which no toggle position gives, can be tried.
        page->kind = c.kind;
        page->multiplier = c.multiplier;
        page->addMode = !c.subtract;
        page->OnAmountButton(ButtonWith(c.caption));
        EXPECT_EQ(profile->currency0, c.coinsChange) << c.caption << " x " << c.multiplier;
        EXPECT_EQ(profile->currency1, c.gemsChange) << c.caption << " x " << c.multiplier;
    }
    // Every grant names the page as its source and asks for the save.
    EXPECT_EQ(Grants(), (std::vector<std::string>{"PlayerProfile.AddCurrency 0 -1000 debugMenu",
                                                  "PlayerProfile.AddCurrency 1 1000 debugMenu",
                                                  "PlayerProfile.AddCurrency 0 2147483647 debugMenu",
                                                  "PlayerProfile.AddCurrency 1 -2147483647 debugMenu",
                                                  "PlayerProfile.AddCurrency 0 -2147483647 debugMenu"}));
}

TEST_F(CurrencyPageTest, AButtonWithoutItsCaptionChildOrWithoutAnObjectDoesNothing)
{
    GameObject* bare = fakehierarchy::Make("Bare", object);
    // This child has a label with a number that would parse, yet no grant is expected: some label
    // below the object is not enough for the page to read a step from it.
    fakehierarchy::Make("Caption", bare)->AddComponent<UILabel>()->set_text(ZSTR("100"));
    page->OnAmountButton(bare);
    page->OnAmountButton(nullptr);
    EXPECT_TRUE(Grants().empty());
}

TEST_F(CurrencyPageTest, SetKindShowsTheKindAndWiresTheButtonsAndTogglesToThePage)
{
    // SetKind also refreshes the page, so the names, icon, captions and hooks checked below need
    // no further call.
    page->SetKind(CurrencyKind::SecondCurrency);

    // The object is named after the kind's enum name, while the label shows the display name
    // "Gems".
    EXPECT_EQ(object->get_name()->ToUtf8(), "DebugPage_SecondCurrency");
    EXPECT_EQ(Text(page->kindNameLabel.Get()), "Gems");
    EXPECT_EQ(Text(page->captionLabel.Get()), "[icon_gems]");
    EXPECT_EQ(page->kindIcon->get_spriteName()->ToUtf8(), "icon_gems");
    EXPECT_EQ(object->GetComponent<Quenmoor::DragScrollView>()->scrollView, page->scrollView);
    std::string captions;
    for (int32_t i = 0; i < CurrencyDebugPage::kButtonCount; ++i)
    {
        captions += Text((*page->amountLabels)[i].Get()) + " ";
        // The page and its six buttons must all point at the same scroller, since each has a drag
        // component of its own.
        EXPECT_EQ((*page->amountButtons)[i]->GetComponent<Quenmoor::DragScrollView>()->scrollView, page->scrollView);
    }
    EXPECT_EQ(captions, "1 5 10 50 100 500 ");

    // A tap on the fourth button grants its own step; the big step and the
    // subtract switch come in through the toggles' change lists.
    Tap((*page->amountButtons)[3].Get());
    // The handlers take no argument and read the toggle's current value, so the value has to be
    // set before the change list is run.
    page->bigStepToggle->set_value(true);
    Quenmoor::EventDelegate::Execute(page->bigStepToggle->onValueChanged);
    page->addToggle->set_value(false);
    Quenmoor::EventDelegate::Execute(page->addToggle->onValueChanged);
    // The sixth step is 500; with the big step's 10 and the subtract mode it becomes -5000. The
    // earlier tap gave 50 x 1.
    Tap((*page->amountButtons)[5].Get());
    EXPECT_EQ(page->multiplier, 10);
    EXPECT_EQ(Grants(), (std::vector<std::string>{"PlayerProfile.AddCurrency 1 50 debugMenu",
                                                  "PlayerProfile.AddCurrency 1 -5000 debugMenu"}));

    // A refresh replaces the hooks instead of adding to them.
    page->Refresh();
    // SetKind has refreshed once already, so a count of 2 here would mean that one change or tap
    // runs its handler twice.
    EXPECT_EQ(page->addToggle->onValueChanged->get_Count(), 1);
    EXPECT_EQ((*page->amountButtons)[0]->onClick->get_Count(), 1);
}

TEST_F(CurrencyPageTest, RefreshReportsAMissingPieceAfterDoingEveryOtherStep)
{
    // The complete page sets the baseline: true means that no piece was missing.
    EXPECT_TRUE(page->Refresh());
    const char* parts[] = {"drag", "name label", "caption label", "icon", "add toggle", "big-step toggle"};
    for (const char* part : parts)
    {
        // A new page each round means that exactly one piece is missing, so the false result can
        // be put down to that piece.
        Build();
        std::string which = part;
        // The drag component has no field on the page to clear, so it is destroyed, and at once,
        // because the refresh follows in the same frame.
        if (which == "drag")
            OrvexEngine::Object::DestroyImmediate(object->GetComponent<Quenmoor::DragScrollView>(), false);
        else if (which == "name label")
            page->kindNameLabel = nullptr;
        else if (which == "caption label")
            page->captionLabel = nullptr;
        else if (which == "icon")
            page->kindIcon = nullptr;
        else if (which == "add toggle")
            page->addToggle = nullptr;
        else
            page->bigStepToggle = nullptr;
        // The kind is set as a field because SetKind would already refresh, and the result of the
        // call below is what is being tested.
        page->kind = CurrencyKind::FirstCurrency;
        EXPECT_FALSE(page->Refresh()) << part;
        // The steps after it ran all the same.
        EXPECT_EQ(Text((*page->amountLabels)[5].Get()), "100000") << part;
        // The toggle and the icon are checked in the rounds that kept them; in the other rounds
        // there is nothing to read.
        if (page->bigStepToggle)
        {
            EXPECT_EQ(page->bigStepToggle->onValueChanged->get_Count(), 1) << part;
        }
        if (page->kindIcon)
        {
            EXPECT_EQ(page->kindIcon->get_spriteName()->ToUtf8(), "icon_coins") << part;
        }
    }
}

TEST_F(CurrencyPageTest, TheBigStepTogglePicksTheKindsMultiplier)
{
    struct Case
    {
        CurrencyKind kind;
        bool big;
        int32_t multiplier;
    };
    // The big step is 100 for the first currency and 10 for the second, and switching it off gives
    // 1 for both. A kind that is neither leaves the multiplier as it was.
    for (const Case& c : {Case{CurrencyKind::FirstCurrency, false, 1}, Case{CurrencyKind::FirstCurrency, true, 100},
                          Case{CurrencyKind::SecondCurrency, false, 1}, Case{CurrencyKind::SecondCurrency, true, 10},
                          Case{CurrencyKind::Store, true, 7}})
    {
        // 7 is a value that no toggle position gives, so finding it afterwards proves that the
        // handler did not write the multiplier.
        page->multiplier = 7;
        page->kind = c.kind;
        page->bigStepToggle->set_value(c.big);
        page->OnBigStepToggleChanged();
        EXPECT_EQ(page->multiplier, c.multiplier) << static_cast<int32_t>(c.kind) << " " << c.big;
    }
}

// Adds nothing to the base fixture; it gives the action page's tests a suite name of their own.
class ActionPageTest : public PopupTest
{
};

TEST_F(ActionPageTest, AButtonReachesTheHandlerOfTheDigitEndingItsName)
{
    GameObject* object = fakehierarchy::Make("Actions");
    auto* page = object->AddComponent<Quenmoor::ActionDebugPage>();
    std::vector<std::string> ran;
    // The handlers copy this pointer and the index, so they write into the test's vector, which
    // has to outlive every call to them.
    auto* into = &ran;
    // Slots 0, 2 and 5 are filled and the rest stay empty, so a digit in range can still have no
    // handler.
    for (int32_t i : {0, 2, 5})
        (*page->handlers)[i] = Quenmoor::GameObjectHandler::Create(
            [into, i](GameObject* clicked)
            { into->push_back(std::to_string(i) + ":" + clicked->get_name()->ToUtf8()); });

    // Button1 leads to an empty slot, Button6 and Button9 lie above the last filled one, ButtonX
    // and 5A do not end in a digit, and the last name has no character to read. None of these may
    // run a handler. 5A also shows that a digit elsewhere in the name is not used.
    for (const char* name : {"Button0", "Button5", "Button2", "Button1", "Button6", "Button9", "ButtonX", "5A", ""})
        page->OnButton(fakehierarchy::Make(name, object));
    page->OnButton(nullptr);
    EXPECT_EQ(ran, (std::vector<std::string>{"0:Button0", "5:Button5", "2:Button2"}));

    // Without handlers at all nothing runs either.
    page->handlers = nullptr;
    page->OnButton(fakehierarchy::Make("Button0", object));
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(ActionPageTest, TheDefaultTextsFillOnlyEmptyLabelsAndRefreshNamesThePageAfterItsTitle)
{
    GameObject* object = fakehierarchy::Make("Actions");
    auto* page = object->AddComponent<Quenmoor::ActionDebugPage>();
    EXPECT_FALSE(page->ApplyDefaultTitle()); // no label
    page->titleLabel = MakeLabel("Title", object);
    page->subtitleLabel = MakeLabel("Subtitle", object);
    // A text that is already there has to survive: the default is refused with false and "Mine"
    // stays.
    page->subtitleLabel->set_text(ZSTR("Mine"));
    EXPECT_TRUE(page->ApplyDefaultTitle());
    EXPECT_FALSE(page->ApplyDefaultSubtitle());
    EXPECT_EQ(Text(page->titleLabel.Get()), "Actions");
    EXPECT_EQ(Text(page->subtitleLabel.Get()), "Mine");

    // The result reports the missing component, yet the object is renamed all the same, so false
    // does not mean that the refresh stopped early.
    EXPECT_FALSE(page->Refresh()); // no drag-scroll component
    EXPECT_EQ(object->get_name()->ToUtf8(), "DebugPage_Actions");
    EXPECT_EQ(Quenmoor::ActionDebugPage::LabelText(page->titleLabel->get_gameObject())->ToUtf8(), "Actions");
    // The labels sit on child objects, and LabelText looks at the given object itself, so the
    // page's root gives null.
    EXPECT_EQ(Quenmoor::ActionDebugPage::LabelText(object), nullptr);
}

// ---- Opened by name ----------------------------------------------------------------

class DebugPageOpeningTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        // The tests hold the manager in ui and start with an empty registry; those that go through
        // the developer screen register it themselves.
        Quenmoor::GameRegistry::uiManager = nullptr;
        ui = fakehierarchy::Make("UI")->AddComponent<Quenmoor::GameUIManager>();
        ui->uiRoot = fakehierarchy::Make("Root");
        Quenmoor::DebugPage::AddScreenDefinitions(ui);
        Quenmoor::DebugPage::AddScreenDefinitions(ui); // once each
        // Awake runs once the root and the definitions are in place.
        ui->Awake();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
    }
    void TearDown() override
    {
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameRegistry::uiManager = nullptr;
        PopupTest::TearDown();
    }
    // The path should come from the page's own path function, which ties the prefab to the
    // definition that AddScreenDefinitions made for it.
    template <class Page> GameObject* AddPrefab(System::String* path)
    {
        GameObject* prefab = fakehierarchy::Make("Prefab");
        prefab->AddComponent<Page>();
        fakehierarchy::AddResource(path->ToUtf8().c_str(), prefab);
        return prefab;
    }

    Quenmoor::GameUIManager* ui = nullptr;
};

TEST_F(DebugPageOpeningTest, ThePagesOpenByNameRefreshedWithTheirContextAndTheBackKeyLeavesThem)
{
    // SetUp added the definitions twice, so a repeated add that did not check for existing ones
    // would show here as 8.
    EXPECT_EQ(ui->screenDefinitions->Length(), 4);
    Quenmoor::ScreensOneJournal().Clear();
    AddPrefab<CurrencyDebugPage>(Quenmoor::DebugPage::CurrencyPrefabPath());
    AddPrefab<Quenmoor::LogLevelDebugPage>(Quenmoor::DebugPage::LogLevelPrefabPath());

    auto* context = zelkor::New<Dravik::JsonObject>();
    // The kind travels as a boxed integer under the page's key; 1 selects the second currency.
    context->Set(CurrencyDebugPage::KindKey(), zelkor::Box(1));
    auto* page = zelkor::As<CurrencyDebugPage>(ui->OpenScreen(Quenmoor::DebugPage::CurrencyScreenName(), context));
    // The cast gives null when another screen type was opened, so the test stops here before it
    // reads the page.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->kind, CurrencyKind::SecondCurrency);
    EXPECT_EQ(page->get_gameObject()->get_name()->ToUtf8(), "DebugPage_SecondCurrency");
    EXPECT_TRUE(Shown(page));

    // The log page's refresh hides it while it rebuilds; opened, it shows.
    Quenmoor::ManagedScreen* levels = ui->OpenScreen(Quenmoor::DebugPage::LogLevelScreenName());
    ASSERT_NE(zelkor::As<Quenmoor::LogLevelDebugPage>(levels), nullptr);
    EXPECT_TRUE(Shown(levels));
    // Opening a second page hides the first but keeps it on the stack, which is what the back key
    // relies on below.
    EXPECT_FALSE(Shown(page));

    ui->HandleBack();
    // The same instance has to come back, still set to its kind, and not a new copy of the prefab.
    EXPECT_EQ(ui->GetCurrent(), page);
    EXPECT_TRUE(Shown(page));
    EXPECT_FALSE(Shown(levels));
    std::vector<std::string> trace;
    for (const std::string& line : Quenmoor::ScreensOneJournal().Entries())
        trace.push_back(line);
    // Adding the stack as a last line lets one comparison cover both what was opened and what is
    // left open.
    trace.push_back("stack [" + ui->DescribeScreenStack()->ToUtf8() + "]");
    EXPECT_EQ(trace, (std::vector<std::string>{"GameUIManager.OpenScreen DebugCurrency",
                                               "GameUIManager.OpenScreen DebugLogLevels", "stack [DebugCurrency]"}));
}

// The developer entry reaches the pages through the real UI manager: the
// screen adds their definitions (once) and opens them by name.
TEST_F(DebugPageOpeningTest, TheDeveloperScreensButtonsOpenThePagesThroughTheManager)
{
    // The developer screen is not given a manager and reaches it through the registry, so this
    // must be set before Enter.
    Quenmoor::GameRegistry::uiManager = ui;
    AddPrefab<CurrencyDebugPage>(Quenmoor::DebugPage::CurrencyPrefabPath());
    AddPrefab<Quenmoor::LogLevelDebugPage>(Quenmoor::DebugPage::LogLevelPrefabPath());
    GameObject* root = fakehierarchy::Make("Developer");
    auto* developer = root->AddComponent<Quenmoor::DeveloperScreen>();
    developer->runnerDetailLabel = MakeLabel("Runner", root);
    developer->effectDetailLabel = MakeLabel("Effects", root);
    developer->qualityButton = MakeButton("Show", root);
    // The position in this array decides which page opens: index 0 is the currency page and index
    // 3 the log levels.
    developer->pageButtons = System::Array<UIPressButton*>::New(Quenmoor::DeveloperScreen::kPageCount);
    const char* names[] = {"Currency", "Actions", "Challenges", "LogLevels"};
    for (int32_t i = 0; i < Quenmoor::DeveloperScreen::kPageCount; ++i)
        (*developer->pageButtons)[i] = MakeButton(names[i], root);
    // Enter wires the buttons, so the taps have to come after it. It may add the definitions as
    // well, which is why the count is checked again at the end.
    developer->Enter(nullptr);
    // Clearing after Enter leaves the entries of the two taps alone in the trace.
    Quenmoor::ScreensOneJournal().Clear();

    Tap((*developer->pageButtons)[0]);
    auto* currency = zelkor::As<CurrencyDebugPage>(ui->GetCurrent());
    ASSERT_NE(currency, nullptr);
    EXPECT_TRUE(Shown(currency));
    // The developer screen was entered by hand and not opened through the manager, so its buttons
    // can still be tapped while a page is the current screen.
    Tap((*developer->pageButtons)[3]);
    ASSERT_NE(zelkor::As<Quenmoor::LogLevelDebugPage>(ui->GetCurrent()), nullptr);
    ui->HandleBack();
    EXPECT_EQ(ui->GetCurrent(), currency);
    EXPECT_EQ(ui->screenDefinitions->Length(), 4) << "the definitions are added once";
    std::vector<std::string> trace;
    for (const std::string& line : Quenmoor::ScreensOneJournal().Entries())
        trace.push_back(line);
    EXPECT_EQ(trace, (std::vector<std::string>{"GameUIManager.OpenScreen DebugCurrency",
                                               "GameUIManager.OpenScreen DebugLogLevels"}));
}

// The developer screen's two tools: the set preview opens by name in its
// set mode, and the track section view goes up as the manager's overlay and
// comes down again on a second press.
// Clones of the set preview get their two mode roots.
void WirePreview(GameObject* original, GameObject* clone)
{
    // The components have to be copied first, because the lookup below finds nothing on the clone
    // until then.
    CopyComponentKinds(original, clone);
    // The hook runs for every clone, so one without the preview component leaves with its copied
    // components and no roots.
    if (auto* screen = clone->GetComponent<Quenmoor::SetPreviewTestScreen>())
    {
        screen->setModeRoot = fakehierarchy::Make("SetMode", clone);
        screen->textModeRoot = fakehierarchy::Make("TextMode", clone);
    }
}

TEST_F(DebugPageOpeningTest, TheDeveloperScreenOpensTheSetPreviewAndTogglesTheTrackSectionView)
{
    // The hook must be in place before the first tap, since opening the preview clones its prefab.
    fakehierarchy::SetCloneHook(&WirePreview);
    Quenmoor::GameRegistry::uiManager = ui;
    GameObject* previewPrefab = fakehierarchy::Make("Preview");
    previewPrefab->AddComponent<Quenmoor::SetPreviewTestScreen>();
    fakehierarchy::AddResource("Screens/SetPreview", previewPrefab);
    // The array has a fixed length, so one more definition means a longer copy: the four debug
    // pages and then the preview, five in all.
    auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(ui->screenDefinitions->Length() + 1);
    for (int32_t i = 0; i < ui->screenDefinitions->Length(); ++i)
        (*definitions)[i] = (*ui->screenDefinitions)[i];
    auto* preview = zelkor::New<Quenmoor::ScreenDefinition>();
    // Taking the name from the developer screen itself makes sure that the name it opens is the
    // one defined here.
    preview->name = Quenmoor::DeveloperScreen::SetPreviewScreenName();
    preview->prefabPath = ZSTR("Screens/SetPreview");
    (*definitions)[ui->screenDefinitions->Length()] = preview;
    // The array is replaced after the manager's Awake has run, and the tap below must still find
    // the new entry.
    ui->screenDefinitions = definitions;
    // This prefab is handed straight to the developer screen, so it needs neither a resource path
    // nor a definition.
    GameObject* viewPrefab = fakehierarchy::Make("TrackView");
    viewPrefab->AddComponent<Quenmoor::TrackSectionDebugView>();

    GameObject* root = fakehierarchy::Make("Developer");
    auto* developer = root->AddComponent<Quenmoor::DeveloperScreen>();
    // The detail labels and page buttons of the previous test stay unset here, so Enter has to run
    // without them.
    developer->qualityButton = MakeButton("Show", root);
    developer->setPreviewButton = MakeButton("SetPreview", root);
    developer->trackSectionButton = MakeButton("TrackSections", root);
    developer->trackSectionViewPrefab = viewPrefab;
    developer->Enter(nullptr);

    Tap(developer->setPreviewButton.Get());
    auto* opened = zelkor::As<Quenmoor::SetPreviewTestScreen>(ui->GetCurrent());
    ASSERT_NE(opened, nullptr);
    // Exactly one of the two roots may be active, so both are checked together.
    EXPECT_TRUE(opened->setModeRoot->get_activeSelf() && !opened->textModeRoot->get_activeSelf())
        << "the developer's preview is the set mode";
    ui->HandleBack();
    // The preview was the one screen opened, so the test asks just that it is no longer current
    // and not what takes its place.
    EXPECT_NE(ui->GetCurrent(), opened) << "the back key leaves the preview";

    Tap(developer->trackSectionButton.Get());
    // The view is held in the manager's overlay slot and not on the screen stack, so it is looked
    // up there and not through GetCurrent.
    auto* view = zelkor::As<Quenmoor::TrackSectionDebugView>(ui->overlay.Get());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->get_gameObject()->get_activeSelf());
    Tap(developer->trackSectionButton.Get());
    // The second press must empty the slot itself; a view that was merely hidden would still be
    // found here.
    EXPECT_FALSE(ui->overlay);
}

} // namespace
