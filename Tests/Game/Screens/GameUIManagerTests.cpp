// The game UI manager over the stand-in scene: its start-up (eight hidden
// instances, the overlay's collider), the overlay without a count, the
// stack's description, the back key's route, the second atlas variant as
// variant screens come and go, the secondary screen's cover, the header
// screens' balances and the store, update and rating prompts.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Screens/Manager/CoverableScreen.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/Screens/Popups/ImageMessagePopup.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Screens/Popups/TextInputPopup.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Screens/Widgets/ProgressIndicator.h"
#include "Game/Services/Platform/PlatformServices.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Platform/SystemUI/SystemUI.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <filesystem>
#include <functional>
#include <system_error>

#include <stdlib.h>

#include <gtest/gtest.h>

namespace screentests
{
// Counts the back calls that reach it and does nothing else. It never closes itself, so it stays
// on the stack and a test can send a second key to the same screen and compare the numbers.
class BackCounter : public Quenmoor::ManagedScreen
{
    ZELKOR_CLASS(BackCounter, Quenmoor::ManagedScreen)

    void OnBack() override { ++backs; }

    // There is no initialiser here: the 1 expected after the first back relies on the runtime
    // handing out zeroed objects.
    int32_t backs;
};

// A screen whose back leaves with the screen under it, as the store's
// offers tab does.
class LeavesWithTheOneUnder : public Quenmoor::ManagedScreen
{
    ZELKOR_CLASS(LeavesWithTheOneUnder, Quenmoor::ManagedScreen)

    void OnBack() override
    {
        // The first call closes this screen and the second the one beneath it. A stack of A and
        // this screen ends empty, while MainMenu, A and this screen ends as MainMenu alone.
        Quenmoor::GameUIManager::Current()->CloseScreen(false);
        Quenmoor::GameUIManager::Current()->CloseScreen(false);
    }
};
} // namespace screentests

ZELKOR_REGISTER_CLASS(screentests::BackCounter, "ScreenTests", "BackCounter", "Game")
{
    using screentests::BackCounter;
    ZELKOR_FIELD(backs, Public).NotSerialized();
}
ZELKOR_REGISTER_CLASS(screentests::LeavesWithTheOneUnder, "ScreenTests", "LeavesWithTheOneUnder", "Game") {}

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using Quenmoor::GameUIManager;
using Quenmoor::ScreensOneJournal;
using screentests::BackCounter;

// What the bound engine functions below were asked to do, kept so that a test can read it after
// the call. Set-up replaces the whole value, so a field added here is reset with the others as
// long as it has a default.
struct Device
{
    // Starts at a size no test expects. With a default of zero, the start-up test's check that the
    // depth is 0 would pass even if the size had never been set.
    OrvexEngine::Vector3 colliderSize{-1.0f, -1.0f, -1.0f};
    Calls opened;
    int32_t quits = 0;
};

// The bindings are plain functions and cannot capture a fixture, so they share this one object. It
// outlives each test, which is why set-up has to assign a fresh value to it.
Device& D()
{
    static Device s_Device;
    return s_Device;
}

OrvexEngine::Resolution CurrentResolution()
{
    // The overlay's expected collider follows from these numbers: 2 x 640 = 1280 wide and 2 x 960
    // = 1920 high. Change them and the start-up test's figures must change too.
    return OrvexEngine::Resolution{640, 960, 60};
}

void SetBoxSize(OrvexEngine::BoxCollider*, OrvexEngine::Vector3& size)
{
    // Only the last size is kept and the collider is not looked at, so a second collider sized
    // during a test would overwrite the overlay's value.
    D().colliderSize = size;
}

void OpenUrl(System::String* url)
{
    // A null address is still recorded, as a marker text, so the number of opened pages stays
    // right and the null is not dereferenced.
    D().opened.push_back(url ? url->ToUtf8() : "<null>");
}

void Quit()
{
    // Only counts, so the process goes on and a test can check both that a quit came and that no
    // second one followed.
    ++D().quits;
}

// The cast drops the function's type, so the compiler cannot compare its parameters with those the
// engine passes. A function given here must match the named call's signature by hand.
template <class F> void Bind(const char* name, F* function)
{
    zelkor_add_internal_call(name, reinterpret_cast<const void*>(function));
}

// A screen the stack can hold, found as the prefab "Screens/<name>".
GameObject* ScreenPrefab(const char* name)
{
    GameObject* prefab = fakehierarchy::Make(name);
    prefab->AddComponent<Quenmoor::ManagedScreen>();
    // The template is switched off before it is registered, so it does not stand in the scene as a
    // live screen beside the copies opened from it.
    prefab->SetActive(false);
    // The key has to equal the prefabPath in the screen's definition: "A" is stored as
    // "Screens/A", the same text the fixtures build for it.
    fakehierarchy::AddResource((std::string("Screens/") + name).c_str(), prefab);
    return prefab;
}

class GameUIManagerTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        Bind("OrvexEngine.Screen::get_currentResolution", &CurrentResolution);
        Bind("OrvexEngine.BoxCollider::INTERNAL_set_size", &SetBoxSize);
        Bind("OrvexEngine.Application::OpenURL", &OpenUrl);
        Bind("OrvexEngine.Application::Quit", &Quit);
        // The device record, the registry's manager and the platform services are shared by the
        // whole process, so each is put back before a manager exists. The start-up test can then
        // credit Awake with filling in the registry.
        D() = Device{};
        Quenmoor::GameRegistry::uiManager = nullptr;
        Dravik::ResetPlatformServicesForTests();
        systemui::Reset();
        // The manager gets its three parents here but no prefabs, and Awake is left to Start or to
        // the test. That gap lets a test give screens, variants or faulty prefabs before the
        // instances are made.
        ui = fakehierarchy::Make("UI")->AddComponent<GameUIManager>();
        ui->uiRoot = fakehierarchy::Make("Root");
        ui->popupLayerParent = fakehierarchy::Make("Popups");
        ui->screenLayerParent = fakehierarchy::Make("Screens");
        ScreensOneJournal().Clear();
    }
    void TearDown() override
    {
        // The sink is held outside the fixture. It is removed before the base fixture's teardown,
        // so a late reply cannot run a test's function on objects that are going away.
        DravikPlugins::SetReplySink(nullptr);
        Quenmoor::GameRegistry::uiManager = nullptr;
        PopupTest::TearDown();
    }
    // Unlike ScreenPrefab, this leaves the template active and registers no resource, since the
    // manager is handed the object directly. The start-up test can therefore tell that the
    // instances were hidden by the manager and did not inherit it.
    template <class T> GameObject* Prefab(const char* name)
    {
        GameObject* prefab = fakehierarchy::Make(name);
        prefab->AddComponent<T>();
        return prefab;
    }
    // Every prefab set; the overlay's with a box collider.
    void GivePrefabs()
    {
        ui->modalOverlayPrefab = fakehierarchy::Make("Overlay");
        // Without a collider on the overlay there is nothing whose size could be set, and the
        // recorded size would stay at its starting value.
        ui->modalOverlayPrefab->AddComponent<OrvexEngine::BoxCollider>();
        ui->downloadProgressPanelPrefab = Prefab<Quenmoor::ProgressIndicator>("Progress");
        ui->messagePopupPrefab = Prefab<Quenmoor::MessagePopup>("Message");
        ui->secondMessagePopupPrefab = Prefab<Quenmoor::MessagePopup>("Second");
        ui->picturePopupPrefab = Prefab<Quenmoor::ImageMessagePopup>("Picture");
        ui->rewardRevealScreenPrefab = Prefab<Quenmoor::RewardRevealScreen>("Reveal");
        ui->rewardListRevealScreenPrefab = Prefab<Quenmoor::RewardListRevealScreen>("ListReveal");
        ui->textInputPopupPrefab = Prefab<Quenmoor::TextInputPopup>("TextInput");
    }
    // Calls Awake once the prefabs are in place, because the instances are made from them at that
    // moment. A test that wants a prefab missing calls GivePrefabs and Awake itself and changes
    // the field in between.
    void Start()
    {
        GivePrefabs();
        ui->Awake();
    }
    std::vector<int32_t> ChildrenOf(GameObject* parent) { return fakehierarchy::NodeOf(parent).children; }
    // The screen definitions "A", "B" and the variant screens "V1", "V2".
    void GiveScreens()
    {
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(4);
        const char* names[] = {"A", "B", "V1", "V2"};
        for (int32_t i = 0; i < 4; ++i)
        {
            auto* definition = zelkor::New<Quenmoor::ScreenDefinition>();
            definition->name = System::String::New(names[i]);
            definition->prefabPath = System::String::New(std::string("Screens/") + names[i]);
            ScreenPrefab(names[i]);
            (*definitions)[i] = definition;
        }
        ui->screenDefinitions = definitions;
        // Membership of the variant group goes by screen name, so these texts must match the
        // definitions' names. A and B stay outside the group and V1 and V2 are in it.
        ui->groupAScreens = System::Array<System::String*>::New(2);
        (*ui->groupAScreens)[0] = ZSTR("V1");
        (*ui->groupAScreens)[1] = ZSTR("V2");
    }

    GameUIManager* ui = nullptr;
};

TEST_F(GameUIManagerTest, StartUpMakesEightHiddenInstancesInOrder)
{
    Start();
    EXPECT_EQ(Quenmoor::GameRegistry::uiManager.Get(), ui);
    // The array's order is part of the test: it becomes the expected order of the children under
    // the popup layer. Five popups here, two reveal screens and the overlay make the eight
    // instances.
    GameObject* popups[] = {ui->downloadProgressPanel->get_gameObject(), ui->messagePopup->get_gameObject(),
                            ui->secondMessagePopup->get_gameObject(), ui->picturePopup->get_gameObject(),
                            ui->textInputPopup->get_gameObject()};
    std::vector<int32_t> expected;
    for (GameObject* each : popups)
    {
        expected.push_back(each->GetInstanceID());
        EXPECT_FALSE(each->get_activeSelf()) << fakehierarchy::NameOf(each);
    }
    // Comparing the whole list of IDs catches a missing instance, an extra one and a changed order
    // alike.
    EXPECT_EQ(ChildrenOf(ui->popupLayerParent.Get()), expected);
    EXPECT_EQ(ChildrenOf(ui->screenLayerParent.Get()),
              (std::vector<int32_t>{ui->rewardRevealScreen->get_gameObject()->GetInstanceID(),
                                    ui->rewardListRevealScreen->get_gameObject()->GetInstanceID()}));
    EXPECT_EQ(ChildrenOf(ui->uiRoot.Get()), std::vector<int32_t>{ui->modalOverlay->GetInstanceID()});
    EXPECT_FALSE(ui->modalOverlay->get_activeSelf());
    EXPECT_FALSE(ui->rewardRevealScreen->get_gameObject()->get_activeSelf());
    // The overlay catches touches over twice the screen, flat.
    EXPECT_EQ(D().colliderSize.x, 1280.0f);
    EXPECT_EQ(D().colliderSize.y, 1920.0f);
    EXPECT_EQ(D().colliderSize.z, 0.0f);
    EXPECT_FALSE(ui->downloadProgressPanel->get_gameObject()->get_activeSelf());
}

TEST_F(GameUIManagerTest, APrefabWithoutItsComponentLeavesASilentNullInstance)
{
    GivePrefabs();
    // Three ways to have no usable popup: an object without the component, no prefab at all, and a
    // prefab with a component of another type. Each must end as a null instance without stopping
    // Awake.
    ui->messagePopupPrefab = fakehierarchy::Make("NotAPopup");
    ui->picturePopupPrefab = nullptr;
    ui->textInputPopupPrefab = Prefab<Quenmoor::MessagePopup>("WrongKind");
    ui->Awake();
    EXPECT_FALSE(ui->messagePopup);
    EXPECT_FALSE(ui->picturePopup);
    EXPECT_FALSE(ui->textInputPopup);
    // From here to the back key, each call meets a null popup and must do nothing. The recorded
    // callback would show up in calls if a missing popup were treated as one that had been
    // pressed.
    ui->ShowMessagePopup(ZSTR("T"), ZSTR("M"), ZSTR("OK"), Record("x"), true);
    ui->ShowChoicePopup(ZSTR("T"), ZSTR("M"), ZSTR("A"), nullptr, ZSTR("B"), nullptr, true);
    ui->ShowAtlasPicturePopup(ZSTR("T"), nullptr, ZSTR("s"), nullptr, nullptr, ZSTR("OK"), nullptr, false);
    ui->ShowPrefabPicturePopup(ZSTR("T"), fakehierarchy::Make("P"), nullptr, nullptr, ZSTR("OK"), nullptr);
    ui->ShowTextInputPopup(ZSTR("T"), ZSTR("M"), nullptr, ZSTR("A"), nullptr, ZSTR("B"), nullptr, 0, 0);
    ui->HandleBack();
    NextFrame();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(GameUIManagerTest, TheOverlayIsOnOrOffWithNoCount)
{
    Start();
    ui->ShowModalOverlay();
    // Shown twice and hidden once, the overlay must be off. A counter would go from 2 to 1 here
    // and leave it up.
    ui->ShowModalOverlay();
    EXPECT_TRUE(ui->modalOverlay->get_activeSelf());
    ui->HideModalOverlay();
    EXPECT_FALSE(ui->modalOverlay->get_activeSelf());
    EXPECT_FALSE(ui->overlayShown);
}

TEST_F(GameUIManagerTest, TheStackIsDescribedBottomToTop)
{
    GiveScreens();
    Start();
    EXPECT_EQ(ui->DescribeScreenStack()->ToUtf8(), "");
    ui->OpenScreen(ZSTR("A"));
    EXPECT_EQ(ui->DescribeScreenStack()->ToUtf8(), "A");
    ui->OpenScreen(ZSTR("B"));
    EXPECT_EQ(ui->DescribeScreenStack()->ToUtf8(), "A > B");
}

TEST_F(GameUIManagerTest, TheBackKeyGoesToTheTopmostVisiblePopupElseTheActiveScreen)
{
    GiveScreens();
    Start();
    // A screen lies under every case, so a key that no popup takes has somewhere to go and the
    // last case does not run on an empty stack.
    ASSERT_TRUE(ui->OpenScreen(ZSTR("A")));
    GameObject* message = ui->messagePopup->get_gameObject();
    GameObject* second = ui->secondMessagePopup->get_gameObject();
    // One row of the table. arrange shows the popups, ran lists the recorded callbacks expected
    // after the key and one frame, and the two flags say whether the message popups are still up
    // by then.
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        Calls ran;
        bool messageShown;
        bool secondShown;
    };
    const Case cases[] = {
        {"a message: its button's callback",
         [&] { ui->ShowMessagePopup(ZSTR("T"), ZSTR("M"), ZSTR("OK"), Record("ok"), true); },
         {"ok"},
         false,
         false},
        {"a choice: only closes",
         [&] { ui->ShowChoicePopup(ZSTR("T"), ZSTR("M"), ZSTR("A"), Record("a"), ZSTR("B"), Record("b"), true); },
         {},
         false,
         false},
        {"the message popup before the reveal screen",
         [&]
         {
             // Both are visible at once, so the row tells the order: the message popup's callback
             // runs, which it would not if the reveal screen had taken the key first.
             ui->ShowMessagePopup(ZSTR("T"), ZSTR("M"), ZSTR("OK"), Record("ok"), true);
             ui->rewardRevealScreen->get_gameObject()->SetActive(true);
         },
         {"ok"},
         false,
         false},
        {"the reveal screen", [&] { ui->rewardRevealScreen->get_gameObject()->SetActive(true); }, {}, false, false},
        {"never the second popup, the list reveal or the progress panel",
         [&]
         {
             // None of these three takes the key, so it passes to screen A. The second popup stays
             // up and its callback does not run, hence the empty list and the true flag.
             ui->ShowSecondMessagePopup(ZSTR("T"), ZSTR("M"), ZSTR("OK"), Record("second"), true);
             ui->rewardListRevealScreen->get_gameObject()->SetActive(true);
             ui->ShowDownloadProgress();
         },
         {},
         false,
         true},
    };
    for (const Case& each : cases)
    {
        // Rows share the same instances, so what an earlier row left visible is hidden first. The
        // progress panel is not in this list; only the last row shows it, and a row added after
        // that one would start with it still up.
        for (auto* component : std::initializer_list<OrvexEngine::Component*>{
                 ui->messagePopup.Get(), ui->secondMessagePopup.Get(), ui->rewardRevealScreen.Get(),
                 ui->rewardListRevealScreen.Get()})
            component->get_gameObject()->SetActive(false);
        calls.clear();
        ScreensOneJournal().Clear();
        each.arrange();
        ui->HandleBack();
        // A frame passes before the results are read, so a callback put off until the next frame
        // is counted in its own row and not in the following one.
        NextFrame();
        EXPECT_EQ(calls, each.ran) << each.what;
        EXPECT_EQ(message->get_activeSelf(), each.messageShown) << each.what;
        EXPECT_EQ(second->get_activeSelf(), each.secondShown) << each.what;
    }
}

TEST_F(GameUIManagerTest, WithNothingShownTheScreenTakesTheBackKeyOnlyWhenActive)
{
    GiveScreens();
    Start();
    GameObject* prefab = fakehierarchy::Make("Backed");
    prefab->AddComponent<BackCounter>();
    fakehierarchy::AddResource("Screens/Backed", prefab);
    auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(1);
    (*definitions)[0] = zelkor::New<Quenmoor::ScreenDefinition>();
    (*definitions)[0]->name = ZSTR("Backed");
    (*definitions)[0]->prefabPath = ZSTR("Screens/Backed");
    // The table is replaced after Start, which works because names are looked up when a screen is
    // opened and not gathered during Awake.
    ui->screenDefinitions = definitions;
    auto* screen = zelkor::As<BackCounter>(ui->OpenScreen(ZSTR("Backed")));
    ASSERT_TRUE(screen);
    ui->HandleBack();
    EXPECT_EQ(screen->backs, 1);
    // The screen stays on the stack and is merely inactive. The count staying at 1 shows that
    // being the current screen is not enough to receive the key.
    screen->get_gameObject()->SetActive(false);
    ui->HandleBack();
    EXPECT_EQ(screen->backs, 1);
}

TEST_F(GameUIManagerTest, AVariantScreenAppliesTheSecondAtlasOnceAndTheLastToLeaveReleasesIt)
{
    GiveScreens();
    auto* variant = zelkor::New<Quenmoor::AtlasVariant>();
    variant->atlas = fakehierarchy::Make("Reference")->AddComponent<Quenmoor::UIAtlas>();
    GameObject* replacement = fakehierarchy::Make("Standard");
    auto* standard = replacement->AddComponent<Quenmoor::UIAtlas>();
    fakehierarchy::AddResource("Atlas/Standard", replacement);
    // Both paths lead to the same atlas, so the expected replacement does not depend on which
    // resolution the device settings choose.
    variant->standardPath = ZSTR("Atlas/Standard");
    variant->highResolutionPath = ZSTR("Atlas/Standard");
    ui->atlasVariants = GameUIManager::List<Quenmoor::AtlasVariant*>::New();
    // An empty entry takes index 0, which puts the variant under test at index 1, the one that
    // variant screens switch. Adding them the other way round would leave this atlas untouched.
    ui->atlasVariants->Add(zelkor::New<Quenmoor::AtlasVariant>());
    ui->atlasVariants->Add(variant);
    Start();
    // Cleared after start-up, so the replacement found next can only have come from opening V1.
    variant->atlas->set_replacement(nullptr);

    ui->OpenScreen(ZSTR("V1"));
    EXPECT_EQ(variant->atlas->get_replacement(), standard);
    // Opened over another variant screen it is not applied again.
    auto* other = fakehierarchy::Make("Other")->AddComponent<Quenmoor::UIAtlas>();
    // A marker atlas takes the place of the applied one. Had V2 applied the variant again, the
    // standard atlas would be back and the next check would fail.
    variant->atlas->set_replacement(other);
    ui->OpenScreen(ZSTR("V2"));
    EXPECT_EQ(variant->atlas->get_replacement(), other);
    // Closing V2 leaves V1 on the stack, so the variant is still in use and the marker stays. The
    // second close removes the last variant screen, and the replacement becomes null.
    ui->CloseTopScreen(nullptr);
    EXPECT_EQ(variant->atlas->get_replacement(), other);
    ui->CloseTopScreen(nullptr);
    EXPECT_EQ(variant->atlas->get_replacement(), nullptr);
}

TEST_F(GameUIManagerTest, AnEmptyStackWithKeepCoveredUncoversThenCoversTheSecondaryScreen)
{
    GiveScreens();
    Start();
    GameObject* side = fakehierarchy::Make("Side");
    side->AddComponent<Quenmoor::CoverableScreen>();
    ui->ShowOverlay(side);
    ui->keepSecondaryCovered = true;
    ui->OpenScreen(ZSTR("A"));
    // Opening A may have written cover entries of its own. They are dropped so that the list below
    // holds only what closing the last screen caused, in order.
    Quenmoor::ScreensOneJournal().Clear();
    ui->CloseTopScreen(nullptr);
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("CoverableScreen"),
              (Calls{"CoverableScreen.OnUncovered", "CoverableScreen.OnCovered"}));
    ui->RemoveOverlay();
    EXPECT_FALSE(ui->trackedSecondaryScreen);
}

TEST_F(GameUIManagerTest, BalancesRefreshOnTheActiveHeaderScreensOfTheStack)
{
    GiveScreens();
    GameObject* header = fakehierarchy::Make("Header");
    header->AddComponent<Quenmoor::MenuScreenBase>();
    fakehierarchy::AddResource("Screens/Header", header);
    // The new table keeps A from the old one and adds the header screen, which is all this test
    // opens. It is built before Start, but from definitions GiveScreens must already have made.
    auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(2);
    (*definitions)[0] = (*ui->screenDefinitions)[0];
    (*definitions)[1] = zelkor::New<Quenmoor::ScreenDefinition>();
    (*definitions)[1]->name = ZSTR("Header");
    (*definitions)[1]->prefabPath = ZSTR("Screens/Header");
    ui->screenDefinitions = definitions;
    Start();
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    Quenmoor::GameDataManager::localProfile = profile;
    auto* screen = zelkor::As<Quenmoor::MenuScreenBase>(ui->OpenScreen(ZSTR("Header")));
    ASSERT_TRUE(screen);
    Quenmoor::UILabel* balance = fakehierarchy::Make("Balance")->AddComponent<Quenmoor::UILabel>();
    // A text no balance can produce, so a label that was skipped differs from one that was
    // refreshed to zero.
    balance->set_text(ZSTR("-"));
    // The label goes on the opened screen and not on the prefab, because the refresh works on the
    // screens in the stack.
    screen->currencyLabel0 = balance;
    ui->OpenScreen(ZSTR("A"));
    profile->currency0 = 12;
    ui->RefreshCurrencyDisplays();
    // The header screen under A was hidden when A opened.
    EXPECT_EQ(balance->get_text()->ToUtf8(), "-");
    ui->CloseTopScreen(nullptr);
    // A different amount from the 12 set earlier, so the label can only read 30 if this second
    // refresh reached it.
    profile->currency0 = 30;
    ui->RefreshCurrencyDisplays();
    EXPECT_EQ(balance->get_text()->ToUtf8(), "30");
}

TEST_F(GameUIManagerTest, APromptScreenWithoutRewardsLogsOneErrorAndOpensNothing)
{
    Start();
    // A null list is refused with one error, while the empty list passed next is accepted and
    // opens the screen. Callers with nothing to give thus get different results from null and from
    // empty.
    ui->OpenPromptScreen(ZSTR("Prizes"), nullptr, nullptr, true);
    EXPECT_EQ(ErrorLines().size(), 1u);
    EXPECT_FALSE(ui->rewardListRevealScreen->get_gameObject()->get_activeSelf());
    ui->OpenPromptScreen(ZSTR("Prizes"), GameUIManager::Rewards::New(), nullptr, true);
    EXPECT_TRUE(ui->rewardListRevealScreen->get_gameObject()->get_activeSelf());
    // The screen has been told to begin with its intro but the state is still pending, since no
    // frame has run. The field holds a plain integer, hence the cast.
    EXPECT_EQ(ui->rewardListRevealScreen->pendingState, static_cast<int32_t>(Quenmoor::RevealState::Intro));
}

TEST_F(GameUIManagerTest, TheRatingPromptAsksAtOnceOrUnderTheUsageRule)
{
    Start();
    // The event count lives in the preferences store and would carry over from earlier runs.
    // Emptied first, it goes from 0 to 1 with the call below.
    GetStandardUserDefaults().DeleteAll();
    ui->ShowRatingPrompt(false); // the first counted event: no prompt yet
    EXPECT_FALSE(systemui::IsAlertOpen());
    EXPECT_EQ(GetStandardUserDefaults().GetInt("DravikRateAppEventCount"), 1);
    // The direct ask reaches the plug-in, which shows the prompt for a
    // numeric app ID and refuses the test table's placeholder.
    DravikPlugins::TakeSystemLogEntries();
    ui->ShowRatingPrompt(true);
    const std::vector<std::string> lines = DravikPlugins::TakeSystemLogEntries();
    size_t asks = 0;
    // rfind with position 0 matches only at the start of the line, so a line that merely mentions
    // the call further in is not counted.
    for (const std::string& line : lines)
        asks += line.rfind("DravikRateApp_AskForReviewNow: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(asks, 1u);
    systemui::Reset();
    GetStandardUserDefaults().DeleteAll();
}

TEST_F(GameUIManagerTest, TheUpdateAlertHandlerIsAddedOnceAndTheFirstPressRemovesIt)
{
    Start();
    // Plays the part of the scene's message delivery: the alert's reply comes as an object name, a
    // method name and a text, and the one pair this test needs is passed on to the alert service.
    DravikPlugins::SetReplySink(
        [](const std::string& object, const std::string& method, const std::string& argument)
        {
            if (object == "DravikOSAlertManager" && method == "DismissAlert")
                Dravik::OSAlertService::instance->DismissAlert(System::String::New(argument.c_str()));
        });
    ui->ShowUpdateRequired(ZSTR("Update"), ZSTR("2.0"), true);
    // The second request must not add a second handler. With two, the single press below would
    // quit twice and open the store page twice.
    ui->ShowUpdateRequired(ZSTR("Update"), ZSTR("2.0"), true);
    ASSERT_TRUE(systemui::PickAlertButton(0));
    EXPECT_EQ(D().quits, 1);
    EXPECT_FALSE(ui->alertHandlerRegistered);
    // A later alert press finds no handler of the manager's.
    Dravik::OSAlertService::instance->DismissAlert(ZSTR("0<!--!>OK"));
    EXPECT_EQ(D().quits, 1);
    EXPECT_EQ(D().opened.size(), 1u);
}

TEST_F(GameUIManagerTest, WithoutTheAlertTheUpdatePopupStaysUpAfterThePress)
{
    GivePrefabs();
    ui->Awake();
    Quenmoor::MessagePopup* popup = ui->messagePopup.Get();
    // The prefab was made without buttons, so one is attached to the instance by hand to give the
    // test something to tap.
    popup->singleButton = MakeButton("Single", popup->get_gameObject());
    // With false the request goes to the message popup and no system alert is raised, so the press
    // arrives through the button and not through the alert handler.
    ui->ShowUpdateRequired(ZSTR("Update"), ZSTR("2.0"), false);
    Tap(popup->singleButton.Get());
    NextFrame();
    EXPECT_TRUE(popup->get_gameObject()->get_activeSelf());
    EXPECT_EQ(D().opened.size(), 1u);
    EXPECT_EQ(D().quits, 1);
    // Pressed again: the store page again, the quit once.
    Tap(popup->singleButton.Get());
    NextFrame();
    EXPECT_EQ(D().opened.size(), 2u);
    EXPECT_EQ(D().quits, 1);
}

TEST_F(GameUIManagerTest, TheStorePageQuitWritesTheSaveAndWaitsForItsRoutine)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/orvex-ui-quit-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    Quenmoor::DeviceSettings::persistentDataPath = System::String::New(root);
    auto* data = fakehierarchy::Make("Data")->AddComponent<Quenmoor::GameDataManager>();
    Quenmoor::GameDataManager::instance = data;
    data->saveFileName = ZSTR("quit_save.json");
    data->tempSaveFileName = ZSTR("quit_save.tmp");
    data->saveFileWritable = true;
    data->GetOrCreateProfile(1);
    data->GetSaveData()->configTextA = ZSTR("https://example.invalid/game");
    // A cloud save in flight: the quit waits for it.
    data->isSaveRunning = true;
    Start();
    ui->OpenStorePageAndQuit();
    EXPECT_EQ(D().opened, Calls{"https://example.invalid/game"});
    // Checked before any frame has passed: the save is written within the call itself, and only
    // the quit is put off.
    EXPECT_TRUE(std::filesystem::exists(root + "/quit_save.json"));
    NextFrame();
    // The page is open and the file is written, yet a frame later the quit is still held back by
    // the running save. Clearing the flag lets the next frame finish it.
    EXPECT_EQ(D().quits, 0);
    data->isSaveRunning = false;
    NextFrame();
    EXPECT_EQ(D().quits, 1);
    EXPECT_EQ(ErrorLines().size(), 1u); // the store page's own line
    // Both statics outlast the test. Left set, they would point later tests at this data manager
    // and at a folder that is about to be deleted.
    Quenmoor::GameDataManager::instance = nullptr;
    Quenmoor::DeviceSettings::persistentDataPath = nullptr;
    std::error_code ignored;
    // The error_code overload reports a failure without throwing, so trouble in clearing up does
    // not fail a test that has already passed.
    std::filesystem::remove_all(root, ignored);
}

} // namespace

// The game flow's calls over a stack with the main menu and two screens.
class GameFlowCallsTest : public GameUIManagerTest
{
protected:
    void SetUp() override
    {
        GameUIManagerTest::SetUp();
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(3);
        const char* names[] = {"MainMenu", "A", "B"};
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* definition = zelkor::New<Quenmoor::ScreenDefinition>();
            definition->name = System::String::New(names[i]);
            definition->prefabPath = System::String::New(std::string("Screens/") + names[i]);
            prefabs[i] = ScreenPrefab(names[i]);
            (*definitions)[i] = definition;
        }
        // Definitions and HUD are both in place before Start, and the journal is cleared after it,
        // so a test sees only the entries its own calls make.
        ui->screenDefinitions = definitions;
        // The HUD has an object of its own under the manager, so it can be switched off without
        // switching off the manager.
        hudObject = fakehierarchy::Make("Hud", ui->get_gameObject());
        hudObject->AddComponent<Quenmoor::RunHud>();
        Start();
        ScreensOneJournal().Clear();
    }
    std::string Stack() { return ui->DescribeScreenStack()->ToUtf8(); }

    GameObject* hudObject = nullptr;
    // Same order as the names in set-up: 0 is MainMenu, 1 is A and 2 is B. A test can change a
    // template here before a copy of it is opened.
    GameObject* prefabs[3] = {};
};

TEST_F(GameFlowCallsTest, TheMainMenuReplacesTheStackAndTheHudShowsOnlyForTheRun)
{
    ASSERT_EQ(ui->GetHud(), hudObject->GetComponent<Quenmoor::RunHud>());
    ui->OpenScreen(ZSTR("A"));
    ui->SetUpForRun();
    EXPECT_TRUE(hudObject->get_activeSelf());
    // The stack held A before this call. Reading MainMenu alone, and not A with the menu on top,
    // shows that the old screens were dropped.
    ui->ShowMainMenu(0);
    EXPECT_EQ(Stack(), "MainMenu");
    EXPECT_TRUE(ui->IsCurrentScreen(ZSTR("MainMenu")));
    EXPECT_FALSE(hudObject->get_activeSelf());
    // The play button's run: menus away, the HUD up; the level's reset hides it.
    ui->HideMenus();
    EXPECT_EQ(Stack(), "");
    EXPECT_FALSE(ui->current);
    ui->SetUpForRun();
    EXPECT_TRUE(hudObject->get_activeSelf());
    ui->ResetForLevel();
    EXPECT_FALSE(hudObject->get_activeSelf());
    ui->SetUpForRun();
    // Shown again first, because the level's reset has already hidden the HUD and teardown would
    // otherwise have nothing to hide.
    ui->TearDown();
    EXPECT_FALSE(hudObject->get_activeSelf());
}

TEST_F(GameFlowCallsTest, APopupByNameOpensThatScreenOrLogsThatThereIsNone)
{
    // Each call's log: the screen it opened, or one error.
    auto logged = [this](const std::string& text)
    {
        int32_t count = 0;
        for (const std::string& line : LogLines())
            count += line.find(text) != std::string::npos;
        return count;
    };
    // Read and thrown away, so that lines logged during set-up are not counted with the first
    // popup's.
    LogLines();
    ui->ShowPopup(ZSTR("B"), 7);
    EXPECT_EQ(Stack(), "B");
    EXPECT_EQ(logged("GameUIManager.Opened B"), 1);
    ui->ShowPopup(ZSTR("Missing"), 0);
    EXPECT_EQ(Stack(), "B");
    EXPECT_EQ(logged("-Error-"), 1);
}

// A name the interface does not list opens nothing and says so once; a
// listed one logs no error.
TEST_F(GameFlowCallsTest, OpeningAScreenTheInterfaceDoesNotListIsALoggedError)
{
    LogLines();
    ui->OpenScreen(ZSTR("A"));
    EXPECT_TRUE(ErrorLines().empty());
    EXPECT_EQ(ui->OpenScreen(ZSTR("OfferScreen")), nullptr);
    EXPECT_EQ(Stack(), "A");
    // Taken once into a variable, because both the number of errors and the text of the first are
    // checked.
    const std::vector<std::string> errors = ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OfferScreen"), std::string::npos) << errors[0];
}

TEST_F(GameFlowCallsTest, AHudOnTheManagersOwnObjectIsNeverHidden)
{
    // Here the HUD sits on the manager's own object. Hiding it as usual would deactivate the
    // manager and everything under it, so both calls must leave the object active.
    ui->hud = ui->get_gameObject()->AddComponent<Quenmoor::RunHud>();
    ui->ResetForLevel();
    ui->ShowMainMenu(0);
    EXPECT_TRUE(ui->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Stack(), "MainMenu");
}

TEST_F(GameFlowCallsTest, AnOpenedScreenIsOnTheUIsLayerDownToItsNestedObjects)
{
    // Two levels are added to A's template before it is opened: Row under the screen and Nested
    // under Row. A change that reached only the screen or its direct children would fail on the
    // last check.
    GameObject* nested = fakehierarchy::Make("Nested", fakehierarchy::Make("Row", prefabs[1]));
    ASSERT_EQ(nested->get_layer(), 0);
    // Set after Start, so the layer must be read from the root when the screen opens. The nested
    // object was checked to be on 0, so the 5 cannot come from the template.
    ui->uiRoot->set_layer(5);
    Quenmoor::ManagedScreen* screen = ui->OpenScreen(ZSTR("A"));
    ASSERT_NE(screen, nullptr);
    GameObject* opened = screen->get_gameObject();
    ASSERT_EQ(opened->get_transform()->get_childCount(), 1);
    GameObject* row = opened->get_transform()->GetChild(0)->get_gameObject();
    EXPECT_EQ(opened->get_layer(), 5);
    EXPECT_EQ(row->get_layer(), 5);
    EXPECT_EQ(row->get_transform()->GetChild(0)->get_gameObject()->get_layer(), 5);
}

// A named switch puts the screen in the current one's place: the replaced
// screen is closed, the one under it is not entered on the way, and the back
// key's close comes back to it. With no name the current screen is left for
// the one under it.
TEST_F(GameFlowCallsTest, ASwitchReplacesTheCurrentScreenAndWithoutANameLeavesIt)
{
    Quenmoor::ManagedScreen* menu = ui->OpenScreen(ZSTR("MainMenu"));
    Quenmoor::ManagedScreen* replaced = ui->OpenScreen(ZSTR("A"));
    ScreensOneJournal().Clear();
    ui->SwitchView(ZSTR("B"));
    EXPECT_EQ(Stack(), "MainMenu > B");
    EXPECT_TRUE(ui->IsCurrentScreen(ZSTR("B")));
    EXPECT_FALSE(replaced->entered);
    EXPECT_FALSE(replaced->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(menu->entered);
    // The whole list is compared: one switch and one opening, both for B. An entry for going back
    // into the menu on the way would make it fail.
    EXPECT_EQ(ScreensOneJournal().With("GameUIManager."),
              (std::vector<std::string>{"GameUIManager.SwitchView B", "GameUIManager.OpenScreen B"}));

    ui->SwitchView(nullptr);
    EXPECT_EQ(Stack(), "MainMenu");
    EXPECT_TRUE(ui->IsCurrentScreen(ZSTR("MainMenu")));
    EXPECT_TRUE(menu->entered);

    // The last screen replaced: one screen, the new one.
    ui->SwitchView(ZSTR("A"));
    // With only the menu on the stack, the switch takes its place and does not stack on it, so the
    // text is A and not MainMenu > A.
    EXPECT_EQ(Stack(), "A");
    EXPECT_FALSE(menu->entered);
    EXPECT_TRUE(ui->IsCurrentScreen(ZSTR("A")));
}

// A back key that closes the last screen between runs shows the main menu
// (the bare title has nothing to tap); during a run, or with a screen left,
// nothing else opens.
TEST_F(GameFlowCallsTest, ABackKeyThatClosesTheLastScreenBetweenRunsShowsTheMainMenu)
{
    auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(4);
    // The three existing definitions are carried over, since MainMenu must still be found when the
    // manager falls back to it.
    for (int32_t i = 0; i < 3; ++i)
        (*definitions)[i] = (*ui->screenDefinitions)[i];
    GameObject* prefab = fakehierarchy::Make("Offers");
    prefab->AddComponent<screentests::LeavesWithTheOneUnder>();
    prefab->SetActive(false);
    fakehierarchy::AddResource("Screens/Offers", prefab);
    (*definitions)[3] = zelkor::New<Quenmoor::ScreenDefinition>();
    (*definitions)[3]->name = ZSTR("Offers");
    (*definitions)[3]->prefabPath = ZSTR("Screens/Offers");
    ui->screenDefinitions = definitions;

    ui->OpenScreen(ZSTR("A"));
    ui->OpenScreen(ZSTR("Offers"));
    // Offers closes itself and A, which leaves the stack empty while no run is active, so the main
    // menu is opened in their place.
    ui->HandleBack();
    EXPECT_EQ(Stack(), "MainMenu");
    EXPECT_TRUE(ui->IsCurrentScreen(ZSTR("MainMenu")));

    // The fallback above has just written an opening of MainMenu. It is cleared so that the empty
    // result below speaks for the second key alone.
    ScreensOneJournal().Clear();
    ui->OpenScreen(ZSTR("A"));
    ui->OpenScreen(ZSTR("Offers"));
    ui->HandleBack();
    EXPECT_EQ(Stack(), "MainMenu");
    // The stack's text would be the same if the menu had been closed and opened again. The journal
    // shows that it simply stayed.
    EXPECT_TRUE(ScreensOneJournal().With("GameUIManager.OpenScreen MainMenu").empty());

    auto* game = fakehierarchy::Make("Game")->AddComponent<Quenmoor::QMGameRunner>();
    Quenmoor::GameRegistry::gameController = game;
    game->runActive = true;
    // Takes the menu left from the second part off the stack, so A and Offers start from the
    // bottom. Closed directly and with the run active, the empty stack brings no menu back;
    // otherwise the last check would find one.
    ui->CloseScreen(false);
    ui->OpenScreen(ZSTR("A"));
    ui->OpenScreen(ZSTR("Offers"));
    ui->HandleBack();
    EXPECT_EQ(Stack(), "");
    // The registry keeps the pointer after this test, and a run still marked active there would
    // change what a back key does in a later one.
    Quenmoor::GameRegistry::gameController = nullptr;
}
