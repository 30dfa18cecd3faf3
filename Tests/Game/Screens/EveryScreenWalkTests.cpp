// A walk headless through every screen class the game registers, all through
// the UI manager: the managed screens opened by name from bare prefabs
// holding only that class (with the parts a screen cannot do without), the
// overlay panels through its overlay slot, the pause panels centred on the
// pause screen, and its popups by their own calls; each left by back, or
// closed where back keeps it. The trace of classes reached is pinned, and a
// second check holds the walk to the registry, so a new screen class left out
// of it fails by name. A third holds the shipped interface to the registry:
// a screen class no prefab the shipped game reaches carries is listed, with
// why, or fails.
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/Screens/Menus/PrizeWheelScreen.h"
#include "Game/Screens/Menus/SettingsControls.h"
#include "Game/Screens/Menus/StatsScreen.h"
#include "Game/Screens/Pause/PausePanel.h"
#include "Game/Screens/Pause/PauseScreen.h"
#include "Game/Screens/Popups/ImageMessagePopup.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Screens/Popups/TextInputPopup.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Screens/Settings/DeveloperScreen.h"
#include "Game/Screens/Settings/SettingsScreen.h"
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Game/UIKit/UI/UITextureWidget.h"
#include "Platform/ScriptRuntime/Core/Internal.h"
#include "Platform/ScriptRuntime/System/Reflection.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Screens/Menus/HomeMenuFixture.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Screens/ShippedContent.h"
#include "Tests/Game/Screens/Widgets/PickerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace popuptests;
using OrvexEngine::GameObject;
using Quenmoor::GameUIManager;

std::string NameOf(ZelkorClass* klass)
{
    return zelkor_class_get_name(klass);
}

bool Derives(ZelkorClass* klass, ZelkorClass* base)
{
    return klass == base || zelkor_class_is_subclass_of(klass, base, false);
}

// Every registered class of the game that is a screen: the screen base and
// everything under it (managed screens, menu screens, popups, panels), and
// the overlay panels.
std::vector<ZelkorClass*> RegisteredScreenClasses()
{
    std::vector<ZelkorClass*> screens;
    for (ZelkorClass* klass : zelkor::detail::AllClasses())
    {
        // The game's classes sit in the global namespace; the tests' own
        // screens register under a namespace of their own. An abstract
        // class (the run's view of its HUD) has no objects to open.
        if (std::string(zelkor_image_get_name(zelkor_class_get_image(klass))) != "Game" ||
            *zelkor_class_get_namespace(klass) || zelkor_class_is_generic(klass) || zelkor_class_is_interface(klass) ||
            zelkor_class_is_abstract(klass))
            continue;
        if (Derives(klass, zelkor::ClassOf<Quenmoor::ScreenBase>()) ||
            Derives(klass, zelkor::ClassOf<Quenmoor::OverlayPanel>()))
            screens.push_back(klass);
    }
    std::sort(screens.begin(), screens.end(), [](ZelkorClass* a, ZelkorClass* b) { return NameOf(a) < NameOf(b); });
    return screens;
}

// The parts a screen's own prefab wires and the screen cannot do without,
// made on each instance; every other screen opens from a bare prefab.
void GiveParts(GameObject* original, GameObject* clone)
{
    pickerfixture::CopyTreeKinds(original, clone);
    if (auto* developer = clone->GetComponent<Quenmoor::DeveloperScreen>())
        developer->qualityButton = MakeButton("Quality", clone);
    if (auto* settings = clone->GetComponent<Quenmoor::SettingsScreen>())
    {
        GameObject* music = fakehierarchy::Make("Music", clone);
        music->AddComponent<Quenmoor::MusicVolumeSlider>()->bar = music->AddComponent<Quenmoor::UIFillBar>();
        settings->musicSliderObject = music;
        GameObject* effects = fakehierarchy::Make("Effects", clone);
        effects->AddComponent<Quenmoor::EffectsVolumeSlider>()->bar = effects->AddComponent<Quenmoor::UIFillBar>();
        settings->effectsSliderObject = effects;
        GameObject* tutorial = fakehierarchy::Make("Tutorial", clone);
        settings->tutorialToggle = tutorial->AddComponent<Quenmoor::TutorialToggle>();
        settings->tutorialToggle->bar = tutorial->AddComponent<Quenmoor::UIFillBar>();
        settings->tutorialToggle->stateSprite =
            fakehierarchy::Make("State", tutorial)->AddComponent<Quenmoor::UIAtlasSprite>();
    }
    if (auto* stats = clone->GetComponent<Quenmoor::StatsScreen>())
    {
        stats->headlineLabel = MakeLabel("Headline", clone);
        stats->statLabel1 = MakeLabel("S1", clone);
        stats->statLabel2 = MakeLabel("S2", clone);
        stats->statLabel3 = MakeLabel("S3", clone);
        stats->statLabel4 = MakeLabel("S4", clone);
        stats->statLabel5 = MakeLabel("S5", clone);
        stats->statLabel6 = MakeLabel("S6", clone);
        stats->statLabel7 = MakeLabel("S7", clone);
        stats->statLabel8 = MakeLabel("S8", clone);
        stats->statLabel9 = MakeLabel("S9", clone);
        stats->extraStatLabel = MakeLabel("Extra", clone);
        stats->gameDataTextLabel = MakeLabel("DataText", clone);
        stats->spareLabel = MakeLabel("Spare", clone);
    }
    if (auto* wheel = clone->GetComponent<Quenmoor::PrizeWheelScreen>())
    {
        wheel->gemBalanceLabel = MakeLabel("Gems", clone);
        wheel->mainPanel = MakeLabel("Main", clone);
        wheel->firstIndicator = MakeLabel("First", clone);
        wheel->firstIndicatorArmedAnchor = MakeLabel("FirstArmed", clone);
        wheel->firstIndicatorRestAnchor = MakeLabel("FirstRest", clone);
        wheel->secondIndicator = MakeLabel("Second", clone);
        wheel->secondIndicatorArmedAnchor = MakeLabel("SecondArmed", clone);
        wheel->secondIndicatorRestAnchor = MakeLabel("SecondRest", clone);
        wheel->firstLight = MakeLabel("LightA", clone);
        wheel->secondLight = MakeLabel("LightB", clone);
        wheel->reelPanel = fakehierarchy::Make("Reel", clone)->AddComponent<Quenmoor::UIPanel>();
        wheel->reelTexture = fakehierarchy::Make("ReelTexture", clone)->AddComponent<Quenmoor::UITextureWidget>();
        wheel->revealPanel = MakeLabel("Reveal", clone);
        wheel->collectButton = MakeButton("Collect", clone);
        wheel->spinAgainButton = MakeButton("SpinAgain", clone);
        wheel->spinAgainCostLabel = MakeLabel("Cost", clone);
        wheel->prizeLabel = MakeLabel("PrizeText", clone);
        wheel->buttonsGroup = MakeLabel("Buttons", clone);
        wheel->dragHint = MakeLabel("Hint", clone);
        wheel->Awake(); // again, now that its parts exist
    }
}

// Screen classes the walk does not open, each with why. None of them is a
// screen the manager opens by name, an overlay panel or one of its popups.
const std::map<std::string, std::string>& NotWalked()
{
    static const std::map<std::string, std::string> notWalked = {
        // The base of every screen: no manager route shows a bare one.
        {"ScreenBase", "the base of every screen"},
        // Screens attached under a host's own object, never shown by the
        // manager.
        {"AttachableScreenBase", "the base of screens attached to a host"},
        {"ObjectivePanelBase", "the base of the objective lists the pause panels host"},
        {"ActiveObjectivesScreen", "the goals in progress, hosted by the pause row's goal panel"},
        {"CompletedObjectivesScreen", "the completed challenges, hosted by the pause row's challenge panel"},
    };
    return notWalked;
}

class EveryScreenWalkTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        fakehierarchy::SetCloneHook(&GiveParts);
        // No score service: the challenges screen keeps its service tab hidden.
        using homemenutests::FakeScoreService;
        FakeScoreService::supported = FakeScoreService::authenticated = FakeScoreService::enabled =
            FakeScoreService::leaderboards = false;
        Dravik::SocialScoreService::ResetForTests();
        Dravik::SocialScoreBinding::ResetForTests();
        Dravik::SocialScoreService::instance = fakehierarchy::Make("Score")->AddComponent<FakeScoreService>();
        Quenmoor::GameDataManager::localProfile = zelkor::New<Quenmoor::PlayerProfile>();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        Quenmoor::GameDataManager::instance->saveData = zelkor::New<Quenmoor::SaveData>();
        GiveHeader();
        Quenmoor::GameRegistry::uiManager = nullptr;
        NewManager();
    }
    // The definitions carry over from the manager before, which holds them.
    void NewManager()
    {
        System::Array<Quenmoor::ScreenDefinition*>* definitions = ui ? ui->screenDefinitions : nullptr;
        ui = fakehierarchy::Make("UI")->AddComponent<GameUIManager>();
        ui->uiRoot = fakehierarchy::Make("Root");
        if (definitions)
        {
            ui->screenDefinitions = definitions;
            GivePopups();
            ui->Awake();
        }
    }
    void TearDown() override
    {
        Quenmoor::GameRegistry::uiManager = nullptr;
        Quenmoor::PausePanel::SetCurrent(nullptr);
        Dravik::SocialScoreService::ResetForTests();
        Dravik::SocialScoreBinding::ResetForTests();
        Quenmoor::GameDataManager::instance = nullptr;
        PopupTest::TearDown();
    }
    // The shared menu header every menu screen builds from.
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
    // One screen definition per class, named after it, over a prefab that
    // holds only that class.
    void DefineScreens(const std::vector<ZelkorClass*>& classes)
    {
        auto* definitions = System::Array<Quenmoor::ScreenDefinition*>::New(static_cast<int32_t>(classes.size()));
        for (size_t i = 0; i < classes.size(); ++i)
        {
            const std::string name = NameOf(classes[i]);
            GameObject* prefab = fakehierarchy::Make(name.c_str());
            prefab->Internal_AddComponentWithType(System::Type::Of(classes[i]));
            fakehierarchy::AddResource(("Screens/" + name).c_str(), prefab);
            auto* definition = zelkor::New<Quenmoor::ScreenDefinition>();
            definition->name = System::String::New(name);
            definition->prefabPath = System::String::New("Screens/" + name);
            (*definitions)[static_cast<int32_t>(i)] = definition;
        }
        ui->screenDefinitions = definitions;
        GivePopups();
        ui->Awake();
    }
    // The manager's own popups and reveal screens, made at start-up from
    // bare prefabs.
    template <class T> static GameObject* PopupPrefab(const char* name)
    {
        GameObject* prefab = fakehierarchy::Make(name);
        prefab->AddComponent<T>();
        return prefab;
    }
    void GivePopups()
    {
        ui->popupLayerParent = fakehierarchy::Make("Popups");
        ui->screenLayerParent = fakehierarchy::Make("Screens");
        ui->messagePopupPrefab = PopupPrefab<Quenmoor::MessagePopup>("Message");
        ui->picturePopupPrefab = PopupPrefab<Quenmoor::ImageMessagePopup>("Picture");
        ui->textInputPopupPrefab = PopupPrefab<Quenmoor::TextInputPopup>("TextInput");
        ui->rewardRevealScreenPrefab = PopupPrefab<Quenmoor::RewardRevealScreen>("RewardReveal");
        ui->rewardListRevealScreenPrefab = PopupPrefab<Quenmoor::RewardListRevealScreen>("RewardList");
    }
    // Shows one of the manager's popups by its call, then leaves it by back
    // or closes it.
    template <class T> std::string VisitPopup(zelkor::EngineRef<T>& instance, void (*show)(GameUIManager*))
    {
        const std::string name = NameOf(zelkor::ClassOf<T>());
        std::string line = name + ":";
        try
        {
            show(ui);
            if (!instance || !instance->get_gameObject()->get_activeSelf())
                return line + " not shown";
            reached.insert(name);
            line += " shown";
            ui->HandleBack();
            if (!instance->get_gameObject()->get_activeSelf())
                return line + ", left";
            instance->get_gameObject()->SetActive(false);
            return line + ", closed";
        }
        catch (const zelkor::Thrown<System::Exception>& e)
        {
            NewManager();
            return line + " raised " + NameOf(e.Exception()->GetClass());
        }
    }
    // The pause screen, opened by name, given one panel of each pause panel
    // class (its row is built from prefabs the stand-in clone cannot copy),
    // each centred in turn.
    void VisitPausePanels(const std::vector<ZelkorClass*>& panelClasses, Calls& trace)
    {
        auto* screen = zelkor::As<Quenmoor::PauseScreen>(ui->OpenScreen(ZSTR("PauseScreen")));
        if (!screen)
        {
            trace.push_back("PauseScreen not opened");
            return;
        }
        for (ZelkorClass* klass : panelClasses)
        {
            const std::string name = NameOf(klass);
            try
            {
                GameObject* root = fakehierarchy::Make(name.c_str(), screen->get_gameObject());
                auto* panel =
                    zelkor::As<Quenmoor::PausePanel>(root->Internal_AddComponentWithType(System::Type::Of(klass)));
                panel->contentRoot = MakeLabel("Content", root)->get_gameObject();
                screen->panels->Add(panel);
                screen->OnPanelCentered(root);
                Quenmoor::PausePanel* current = Quenmoor::PausePanel::GetCurrent();
                if (current == panel)
                    reached.insert(name);
                trace.push_back(name + ": centred " + (current ? NameOf(current->GetClass()) : "none"));
            }
            catch (const zelkor::Thrown<System::Exception>& e)
            {
                trace.push_back(name + ": raised " + NameOf(e.Exception()->GetClass()));
            }
        }
        ui->CloseTopScreen(nullptr);
        trace.push_back("PauseScreen closed, left " + Stack());
    }
    void VisitPopups(Calls& trace)
    {
        trace.push_back(VisitPopup(ui->messagePopup, [](GameUIManager* m)
                                   { m->ShowMessagePopup(ZSTR("Title"), ZSTR("Text"), ZSTR("OK"), nullptr, true); }));
        trace.push_back(VisitPopup(ui->picturePopup,
                                   [](GameUIManager* m)
                                   {
                                       m->ShowPrefabPicturePopup(ZSTR("Title"), fakehierarchy::Make("Picture"),
                                                                 ZSTR("One"), ZSTR("Two"), ZSTR("OK"), nullptr);
                                   }));
        trace.push_back(VisitPopup(ui->textInputPopup,
                                   [](GameUIManager* m)
                                   {
                                       m->ShowTextInputPopup(ZSTR("Title"), ZSTR("Text"), ZSTR("Name"), ZSTR("OK"),
                                                             nullptr, ZSTR("Cancel"), nullptr, 0, 0);
                                   }));
        trace.push_back(VisitPopup(ui->rewardRevealScreen, [](GameUIManager* m)
                                   { m->OpenScreenWithContext(ZSTR("Title"), ZSTR("daily"), nullptr); }));
        trace.push_back(
            VisitPopup(ui->rewardListRevealScreen, [](GameUIManager* m)
                       { m->OpenPromptScreen(ZSTR("Title"), GameUIManager::Rewards::New(), nullptr, true); }));
    }
    std::string Stack() { return "[" + ui->DescribeScreenStack()->ToUtf8() + "]"; }
    // Opens the class's screen by name and leaves it by back; what the
    // manager showed on the way.
    std::string Visit(ZelkorClass* klass)
    {
        const std::string name = NameOf(klass);
        std::string line = name + ":";
        try
        {
            Quenmoor::ManagedScreen* screen = ui->OpenScreen(System::String::New(name));
            if (!screen)
                return line + " not opened";
            line += " reached " + NameOf(screen->GetClass()) + " " + Stack();
            if (screen->GetClass() == klass)
                reached.insert(name);
            // The back action first, then a menu's own back button, and the
            // top closed where neither leaves.
            ui->HandleBack();
            auto* menu = zelkor::As<Quenmoor::MenuScreenBase>(screen);
            if (ui->GetCurrent() == screen && menu && menu->headerButton1)
            {
                line += ", back button";
                Tap(menu->headerButton1.Get());
            }
            if (ui->GetCurrent() == screen)
            {
                line += ", closed";
                ui->CloseTopScreen(nullptr);
            }
            return line + ", left " + Stack();
        }
        catch (const zelkor::Thrown<System::Exception>& e)
        {
            // A screen that raised leaves the stack as it was: the next
            // visit starts from a manager of its own.
            NewManager();
            return line + " raised " + NameOf(e.Exception()->GetClass());
        }
    }

    // Every managed screen by name, every overlay panel through the manager's
    // overlay slot, then the manager's popups by their calls.
    Calls Walk()
    {
        std::vector<ZelkorClass*> managed, overlays, pausePanels;
        for (ZelkorClass* klass : RegisteredScreenClasses())
        {
            if (Derives(klass, zelkor::ClassOf<Quenmoor::ManagedScreen>()))
                managed.push_back(klass);
            else if (Derives(klass, zelkor::ClassOf<Quenmoor::PausePanel>()))
                pausePanels.push_back(klass);
            else if (Derives(klass, zelkor::ClassOf<Quenmoor::OverlayPanel>()))
                overlays.push_back(klass);
        }
        DefineScreens(managed);
        Calls trace;
        for (ZelkorClass* klass : managed)
            trace.push_back(Visit(klass));
        for (ZelkorClass* klass : overlays)
            trace.push_back(VisitOverlay(klass));
        VisitPausePanels(pausePanels, trace);
        VisitPopups(trace);
        return trace;
    }
    std::string VisitOverlay(ZelkorClass* klass)
    {
        const std::string name = NameOf(klass);
        std::string line = name + ":";
        try
        {
            GameObject* prefab = fakehierarchy::Make(name.c_str());
            prefab->Internal_AddComponentWithType(System::Type::Of(klass));
            ui->ShowOverlay(prefab);
            if (!ui->overlay)
                return line + " not shown";
            line += " overlay " + NameOf(ui->overlay->GetClass());
            if (ui->overlay->GetClass() == klass)
                reached.insert(name);
            ui->RemoveOverlay();
            return line + (ui->overlay ? ", kept" : ", removed");
        }
        catch (const zelkor::Thrown<System::Exception>& e)
        {
            NewManager();
            return line + " raised " + NameOf(e.Exception()->GetClass());
        }
    }

    GameUIManager* ui = nullptr;
    std::set<std::string> reached;
};

TEST_F(EveryScreenWalkTest, EveryScreenClassOpensAndLeavesByBack)
{
    // Back leaves every screen with a back button (the menus, the debug
    // pages, the results and the challenge ladder's popup) as that button
    // does; a bare menu's header button is bound to nothing; the rest (the
    // main menu, the run's screens and the bases) stay until closed from
    // the top.
    EXPECT_EQ(
        Walk(),
        (Calls{
            "ActionDebugPage: reached ActionDebugPage [ActionDebugPage], left []",
            "BankScreen: reached BankScreen [BankScreen], left []",
            "CardSequenceScreen: reached CardSequenceScreen [CardSequenceScreen], left []",
            "ChallengeInspectorPage: reached ChallengeInspectorPage [ChallengeInspectorPage], left []",
            "ChallengeLadderPopup: reached ChallengeLadderPopup [ChallengeLadderPopup], left []",
            "ChallengesScreen: reached ChallengesScreen [ChallengesScreen], left []",
            "CharacterStoreScreen: reached CharacterStoreScreen [CharacterStoreScreen], left []",
            "CollectionListScreen: reached CollectionListScreen [CollectionListScreen], left []",
            "CollectionSetScreen: reached CollectionSetScreen [CollectionSetScreen], left []",
            "ContentScreen: reached ContentScreen [ContentScreen], left []",
            "CreditsScreen: reached CreditsScreen [CreditsScreen], left []",
            "CurrencyDebugPage: reached CurrencyDebugPage [CurrencyDebugPage], left []",
            "DailyObjectivesScreen: reached DailyObjectivesScreen [DailyObjectivesScreen], left []",
            "DebugPage: reached DebugPage [DebugPage], left []",
            "DeveloperScreen: reached DeveloperScreen [DeveloperScreen], left []",
            "EmptyPanelScreen: reached EmptyPanelScreen [EmptyPanelScreen], closed, left []",
            "LeavingPanelScreen: reached LeavingPanelScreen [LeavingPanelScreen], closed, left []",
            "LogLevelDebugPage: reached LogLevelDebugPage [LogLevelDebugPage], left []",
            "MainMenuScreen: reached MainMenuScreen [MainMenuScreen], closed, left []",
            "ManagedScreen: reached ManagedScreen [ManagedScreen], closed, left []",
            "MenuScreenBase: reached MenuScreenBase [MenuScreenBase], back button, closed, left []",
            "PanelPopupBase: reached PanelPopupBase [PanelPopupBase], closed, left []",
            "PauseScreen: reached PauseScreen [PauseScreen], closed, left []",
            "PlainMenuScreen: reached PlainMenuScreen [PlainMenuScreen], back button, closed, left []",
            "PrizeWheelScreen: reached PrizeWheelScreen [PrizeWheelScreen], left []",
            "ProfileScreen: reached ProfileScreen [ProfileScreen], left []",
            "QualitySettingsScreen: reached QualitySettingsScreen [QualitySettingsScreen], left []",
            "RegionsScreen: reached RegionsScreen [RegionsScreen], left []",
            "ResumeCountdownScreen: reached ResumeCountdownScreen [ResumeCountdownScreen], closed, left []",
            "ResurrectionOfferScreen: reached ResurrectionOfferScreen [ResurrectionOfferScreen], closed, left []",
            "SelectedItemScreen: reached SelectedItemScreen [SelectedItemScreen], left []",
            "SetPreviewTestScreen: reached SetPreviewTestScreen [SetPreviewTestScreen], left []",
            "SettingsScreen: reached SettingsScreen [SettingsScreen], left []",
            "StatsScreen: reached StatsScreen [StatsScreen], left []",
            "TabbedScreen: reached TabbedScreen [TabbedScreen], left []",
            "UpgradesScreen: reached UpgradesScreen [UpgradesScreen], left []",
            "CoverableScreen: overlay CoverableScreen, removed",
            "OverlayPanel: overlay OverlayPanel, removed",
            "RunHud: overlay RunHud, removed",
            "TrackSectionDebugView: overlay TrackSectionDebugView, removed",
            "ChallengePanel: centred ChallengePanel",
            "GoalListPanel: centred GoalListPanel",
            "LifetimeStatsPanel: centred LifetimeStatsPanel",
            "PausePanel: centred PausePanel",
            "RunStatsPanel: centred RunStatsPanel",
            "TierPanel: centred TierPanel",
            "PauseScreen closed, left []",
            "MessagePopup: shown, closed",
            "ImageMessagePopup: shown, closed",
            "TextInputPopup: shown, left",
            "RewardRevealScreen: shown, closed",
            "RewardListRevealScreen: shown, closed",
        }));
}

TEST_F(EveryScreenWalkTest, TheWalkReachesEveryRegisteredScreenClass)
{
    Walk();
    std::vector<std::string> leftOut, unknownExceptions;
    for (ZelkorClass* klass : RegisteredScreenClasses())
    {
        const std::string name = NameOf(klass);
        if (!reached.count(name) && !NotWalked().count(name))
            leftOut.push_back(name);
    }
    std::set<std::string> registered;
    for (ZelkorClass* klass : RegisteredScreenClasses())
        registered.insert(NameOf(klass));
    for (const auto& [name, why] : NotWalked())
        if (!registered.count(name) || reached.count(name))
            unknownExceptions.push_back(name);
    EXPECT_EQ(leftOut, std::vector<std::string>{}) << "screen classes the walk does not reach";
    EXPECT_EQ(unknownExceptions, std::vector<std::string>{}) << "exceptions that are no longer needed";
}

// Screen classes no prefab of the shipped game carries yet, each with why.
// A class leaves the list when the interface ships it.
const std::map<std::string, std::string>& NotShipped()
{
    static const std::map<std::string, std::string> notShipped = {
        // Bases: no prefab shows one alone, and no shipped class derives
        // from them yet.
        {"CoverableScreen", "a base of overlay panels no shipped panel uses"},
    };
    return notShipped;
}

// A class counts as shipped when a prefab reachable from the main scene
// carries it or a class derived from it (a base is never shown alone).
TEST_F(EveryScreenWalkTest, EveryScreenClassIsReachedFromTheShippedInterface)
{
    std::set<std::string> scripts = shippedcontent::ReachableScripts();
    std::vector<ZelkorClass*> carried;
    for (const std::string& name : scripts)
        if (ZelkorClass* klass = zelkor::FindClassByName(System::String::New(name)))
            carried.push_back(klass);
    std::vector<std::string> unshipped, shippedNow;
    for (ZelkorClass* klass : RegisteredScreenClasses())
    {
        const bool shipped = std::any_of(carried.begin(), carried.end(),
                                         [klass](ZelkorClass* each) { return Derives(each, klass); });
        const std::string name = NameOf(klass);
        if (!shipped && !NotShipped().count(name))
            unshipped.push_back(name);
        if (shipped && NotShipped().count(name))
            shippedNow.push_back(name);
    }
    EXPECT_EQ(unshipped, std::vector<std::string>{}) << "screen classes only a bare prefab reaches";
    EXPECT_EQ(shippedNow, std::vector<std::string>{}) << "listed as not shipped, but shipped now";
}

} // namespace
