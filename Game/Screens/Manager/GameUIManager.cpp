/*
 * Puts the game's popups, modal overlay and screen rules on top of ScreenManagerBase. Awake
 * registers the manager, initializes the base and builds hidden instances from the prefabs; the
 * Show methods later wake and fill those instances, and a slot that could not be built stays null
 * and is skipped. Screens run through the base's openStack and current, while this class adds the
 * second atlas variant for group A, the UI layer and the covering of the tracked secondary screen.
 * The back key enters through OnBackKey and goes to a visible popup first, to the stack last.
 */
#include "Game/Screens/Manager/GameUIManager.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Hud/HudParts.h"
#include "Game/Screens/Hud/RunHud.h"
#include "Game/Screens/Manager/CoverableScreen.h"
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/Screens/Pause/PauseScreen.h"
#include "Game/Screens/Popups/ImageMessagePopup.h"
#include "Game/Screens/Popups/MessagePopup.h"
#include "Game/Screens/Popups/TextInputPopup.h"
#include "Game/Screens/Rewards/RewardListRevealScreen.h"
#include "Game/Screens/Rewards/RewardRevealScreen.h"
#include "Game/Screens/Widgets/ProgressIndicator.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Input/TouchInput.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameUIManager, "", "GameUIManager", "Game")
{
    using Quenmoor::GameUIManager;
    ZELKOR_FIELD(auxScreenNameA, Public);
    ZELKOR_FIELD(auxScreenNameB, Public);
    ZELKOR_FIELD(mainScreenName, Public);
    // NotSerialized marks what is filled at run time: the cached contexts, the state flags and the
    // instances that CreateInstances builds. The prefabs and layer parents those instances come
    // from are serialized, and so is hud, which Awake looks up only when it is unset.
    ZELKOR_FIELD(openFlagContext, Private).NotSerialized();
    ZELKOR_FIELD(suppressContext, Private).NotSerialized();
    ZELKOR_FIELD(modalOverlay, Private).NotSerialized();
    ZELKOR_FIELD(modalOverlayPrefab, Public);
    ZELKOR_FIELD(screenLayerParent, Public);
    ZELKOR_FIELD(popupLayerParent, Public);
    ZELKOR_FIELD(downloadProgressPanel, Public).NotSerialized();
    ZELKOR_FIELD(downloadProgressPanelPrefab, Public);
    ZELKOR_FIELD(messagePopup, Public).NotSerialized();
    ZELKOR_FIELD(messagePopupPrefab, Public);
    ZELKOR_FIELD(secondMessagePopup, Public).NotSerialized();
    ZELKOR_FIELD(secondMessagePopupPrefab, Public);
    ZELKOR_FIELD(picturePopup, Public).NotSerialized();
    ZELKOR_FIELD(picturePopupPrefab, Public);
    ZELKOR_FIELD(rewardRevealScreen, Public).NotSerialized();
    ZELKOR_FIELD(rewardRevealScreenPrefab, Public);
    ZELKOR_FIELD(rewardListRevealScreen, Public).NotSerialized();
    ZELKOR_FIELD(rewardListRevealScreenPrefab, Public);
    ZELKOR_FIELD(textInputPopup, Public).NotSerialized();
    ZELKOR_FIELD(textInputPopupPrefab, Public);
    ZELKOR_FIELD(markerPrefab, Public);
    ZELKOR_FIELD(trackedSecondaryScreen, Private).NotSerialized();
    ZELKOR_FIELD(keepSecondaryCovered, Public);
    ZELKOR_FIELD(alertHandlerRegistered, Private).NotSerialized();
    ZELKOR_FIELD(overlayShown, Public).NotSerialized();
    ZELKOR_FIELD(quitPending, Private).NotSerialized();
    ZELKOR_FIELD(hud, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OpenMainScreen);
    ZELKOR_METHOD(PreloadScreens);
    ZELKOR_METHOD(OpenScreenWithContext);
    ZELKOR_METHOD(OpenPromptScreen);
    ZELKOR_METHOD(AttachMarker);
    ZELKOR_METHOD(DescribeScreenStack);
    ZELKOR_METHOD(SwitchView);
    ZELKOR_METHOD(ShowModalOverlay);
    ZELKOR_METHOD(HideModalOverlay);
    ZELKOR_METHOD(ShowMessagePopup);
    ZELKOR_METHOD(ShowChoicePopup);
    ZELKOR_METHOD(ShowSecondMessagePopup);
    ZELKOR_METHOD(ShowSecondChoicePopup);
    ZELKOR_METHOD(ShowInfoPopup);
    ZELKOR_METHOD(ShowErrorPopup);
    ZELKOR_METHOD(ShowErrorNotice);
    ZELKOR_METHOD(ShowDownloadProgress);
    ZELKOR_METHOD(SetDownloadProgress);
    ZELKOR_METHOD(CompleteDownloadProgress);
    ZELKOR_METHOD(HideDownloadProgress);
    ZELKOR_METHOD(ShowAtlasPicturePopup);
    ZELKOR_METHOD(ShowAtlasPictureChoicePopup);
    ZELKOR_METHOD(ShowRemotePicturePopup);
    ZELKOR_METHOD(ShowRemotePictureChoicePopup);
    ZELKOR_METHOD(ShowPrefabPicturePopup);
    ZELKOR_METHOD(ShowPrefabPictureChoicePopup);
    ZELKOR_METHOD(ShowTextInputPopup);
    ZELKOR_METHOD(OpenStorePage);
    ZELKOR_METHOD(OpenStorePageAndQuit);
    ZELKOR_METHOD(ShowUpdateAvailablePopup);
    ZELKOR_METHOD(ShowUpdateRequired);
    ZELKOR_METHOD(ShowRatingPrompt);
    ZELKOR_METHOD(RegisterAlertHandler);
    ZELKOR_METHOD(UnregisterAlertHandler);
    ZELKOR_METHOD(OnUpdateAlertButton);
    ZELKOR_METHOD(RefreshCurrencyDisplays);
    ZELKOR_METHOD(CoverTrackedScreen);
    ZELKOR_METHOD(UncoverTrackedScreen);
    ZELKOR_METHOD(SetUpWithScene);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(TearDown);
    ZELKOR_METHOD(OnBackKey);
    ZELKOR_METHOD(ShowPopup);
    ZELKOR_METHOD(ShowMainMenu);
    ZELKOR_METHOD(HideMenus);
    ZELKOR_METHOD(SetUpForRun);
    ZELKOR_METHOD(RefreshHud);
    ZELKOR_METHOD(ResetForLevel);
    ZELKOR_METHOD(ShowPauseScreen);
    ZELKOR_METHOD(GetHud);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using OrvexEngine::Object;
using System::String;

namespace
{
// The game's fixed texts of the manager.
constexpr const char* kOpenFlagKey = "fromMain";
constexpr const char* kStackSeparator = " > ";
// Screens whose object name holds one of these leave the secondary screen uncovered.
constexpr const char* kUncoveringNameA = "Overlay";
constexpr const char* kUncoveringNameB = "Popup";

// Leaves the verdict to the engine's own object test instead of a bare pointer check.
template <class T> bool Live(T* object)
{
    return Object::op_Implicit(object);
}

// Null becomes empty text, so a trace line can be built from missing arguments: a null title with
// the message "Hi" reads "GameUIManager.ShowMessagePopup : Hi".
std::string Text(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

// False means there is no popup to fill, and callers must then leave the pointer alone. On true
// the object is already active by the time its Show runs.
template <class T> bool Activate(T* popup)
{
    if (!Live(popup))
        return false;
    UITools::SetActive(popup->get_gameObject(), true);
    return true;
}

// A case-sensitive search anywhere in the name: "StorePopup" holds "Popup", "Storepopup" does not.
// An object without a name holds nothing; the object itself must not be null.
bool NameHolds(Object* object, const char* fragment)
{
    String* name = object->get_name();
    return name && name->ToUtf8().find(fragment) != std::string::npos;
}
} // namespace

// Unlike Trace, this records without asking whether the journal is recording, and it also writes
// to the log.
void GameUIManager::Note(const std::string& line)
{
    ScreensOneJournal().Record(line);
    // The line goes in as an argument, not as the format, so braces in a popup's title or message
    // are not taken for placeholders.
    Dravik::DravikLog::LogInfo(ZSTR("UI"), ZSTR("{0}"), String::New(line));
}

// With a null name the line is the first part alone, without a trailing space.
void GameUIManager::Trace(String* what, String* name)
{
    // The stack moves often: journaled only, and only its line is built when asked.
    if (SeamJournal::IsRecording())
        ScreensOneJournal().Record(name ? Text(what) + " " + Text(name) : Text(what));
}

void GameUIManager::Ctor()
{
    // The base sets itself up before the default names go in; OpenMainScreen later opens whatever
    // mainScreenName holds.
    ScreenManagerBase::Ctor();
    mainScreenName = ZSTR("MainMenu");
    auxScreenNameA = ZSTR("Store");
    auxScreenNameB = ZSTR("Settings");
}

zelkor::EngineRef<GameUIManager> GameUIManager::Current()
{
    // Null until a manager has registered in Awake, so callers must test the result.
    return zelkor::As<GameUIManager>(GameRegistry::uiManager);
}

void GameUIManager::Awake()
{
    // The first manager to wake is the registry's; an unset HUD is the one
    // on its object or under it.
    if (!GameRegistry::uiManager)
        GameRegistry::uiManager = this;
    // A manager that wakes second runs all the steps from here on as well; it just does not become
    // the one that Current returns.
    if (!hud)
        hud = GetComponentInChildren<RunHud>();
    Initialize();
    if (preloadGroupA)
        PreloadGroupA();
    // The parents and uiRoot must be live by now: the Show methods do not try again to build a
    // slot that stays empty here.
    CreateInstances();
}

GameHud* GameUIManager::GetGameHud()
{
    // May be null: Awake finds nothing when no RunHud sits on this object or under it.
    return hud.Get();
}

OrvexEngine::Transform* GameUIManager::FindCoinCounter()
{
    // Looked up anew on each call, so no stale counter is kept; the result is null when none is
    // found.
    CoinCounter* counter = GetComponentInChildren<CoinCounter>();
    return Live(counter) ? counter->get_transform() : nullptr;
}

// ---- start-up ----

template <class T> T* GameUIManager::CreateHidden(GameObject* prefab, GameObject* parent)
{
    // Despite the name, a successful instance comes back still active. CreateInstances readies it
    // first and hides it afterwards; only an instance that lacks its component is hidden in here.
    if (!Live(prefab) || !Live(parent))
        return nullptr;
    GameObject* instance = UITools::AddChild(parent, prefab);
    if (!Live(instance))
        return nullptr;
    T* component = instance->GetComponent<T>();
    if (!Live(component))
    {
        // Without its component the instance is of no use: hidden, the slot stays null.
        instance->SetActive(false);
        return nullptr;
    }
    return component;
}

void GameUIManager::CreateModalOverlay()
{
    if (!Live(modalOverlayPrefab.Get()) || !Live(uiRoot.Get()))
        return;
    GameObject* instance = UITools::AddChild(uiRoot.Get(), modalOverlayPrefab.Get());
    if (!Live(instance))
        return;
    // The slot is filled before the collider is looked for, so a prefab without a box still gives
    // an overlay that can be shown and hidden.
    modalOverlay = instance;
    // The collider catches every touch while the overlay shows.
    if (auto* box = instance->GetComponentInChildren<OrvexEngine::BoxCollider>(); Live(box))
    {
        // Twice the screen in each direction: at 1920 by 1080 the box becomes 3840 by 2160. The
        // size is taken once, at creation, and is not adjusted if the resolution changes later.
        OrvexEngine::Resolution screen = OrvexEngine::Screen::get_currentResolution();
        box->set_size(OrvexEngine::Vector3{2.0f * static_cast<float>(screen.get_width()),
                                           2.0f * static_cast<float>(screen.get_height()), 0.0f});
    }
    instance->SetActive(false);
}

void GameUIManager::CreateInstances()
{
    CreateModalOverlay();
    // Each slot below goes through the same order: create, reset while the object is still active,
    // then deactivate. The helper takes empty slots too, so a missing prefab does not stop the
    // ones after it.
    auto hide = [](auto* component)
    {
        if (Live(component))
            component->get_gameObject()->SetActive(false);
    };
    downloadProgressPanel = CreateHidden<ProgressIndicator>(downloadProgressPanelPrefab.Get(), popupLayerParent.Get());
    if (downloadProgressPanel)
        downloadProgressPanel->Show(false);
    hide(downloadProgressPanel.Get());
    messagePopup = CreateHidden<MessagePopup>(messagePopupPrefab.Get(), popupLayerParent.Get());
    if (messagePopup)
        messagePopup->ResetButtons();
    hide(messagePopup.Get());
    secondMessagePopup = CreateHidden<MessagePopup>(secondMessagePopupPrefab.Get(), popupLayerParent.Get());
    if (secondMessagePopup)
        secondMessagePopup->ResetButtons();
    hide(secondMessagePopup.Get());
    picturePopup = CreateHidden<ImageMessagePopup>(picturePopupPrefab.Get(), popupLayerParent.Get());
    if (picturePopup)
        picturePopup->Wake();
    hide(picturePopup.Get());
    // The two reward screens hang under the screen layer's parent, while the popups and the
    // progress panel hang under the popup layer's.
    rewardRevealScreen = CreateHidden<RewardRevealScreen>(rewardRevealScreenPrefab.Get(), screenLayerParent.Get());
    if (rewardRevealScreen)
        rewardRevealScreen->ResetView();
    hide(rewardRevealScreen.Get());
    rewardListRevealScreen =
        CreateHidden<RewardListRevealScreen>(rewardListRevealScreenPrefab.Get(), screenLayerParent.Get());
    if (rewardListRevealScreen)
        rewardListRevealScreen->ResetView();
    hide(rewardListRevealScreen.Get());
    textInputPopup = CreateHidden<TextInputPopup>(textInputPopupPrefab.Get(), popupLayerParent.Get());
    if (textInputPopup)
        textInputPopup->ResetButtons();
    hide(textInputPopup.Get());
}

// ---- screens ----

void GameUIManager::ApplySecondAtlasVariant()
{
    // The variant meant is the one at index 1, so a list with a single entry has nothing to apply.
    List<AtlasVariant*>* variants = atlasVariants;
    if (!variants || variants->Count() <= 1)
        return;
    AtlasVariant* second = (*variants)[1];
    // An atlas that already has a replacement is left as it is, which lets several paths call this
    // in a row without applying the variant twice.
    if (second && second->atlas && !second->atlas->get_replacement())
        ApplyAtlasVariant(second);
}

void GameUIManager::ClearSecondAtlasVariant()
{
    List<AtlasVariant*>* variants = atlasVariants;
    if (!variants || variants->Count() <= 1)
        return;
    AtlasVariant* second = (*variants)[1];
    // Taking the replacement away is also what allows ApplySecondAtlasVariant to work again, since
    // that skips an atlas that still has one.
    if (second && second->atlas)
        second->atlas->set_replacement(nullptr);
}

void GameUIManager::OpenMainScreen(bool withFlag)
{
    // The context is built on first use and the same object is passed on every later flagged call,
    // so a screen that changed it would change what later openings receive. Without the flag the
    // screen gets null, not an object holding false.
    if (withFlag && !openFlagContext)
    {
        openFlagContext = JsonObject::New();
        openFlagContext->Set(String::New(kOpenFlagKey), zelkor::Box(true));
    }
    OpenScreen(mainScreenName, withFlag ? openFlagContext : nullptr);
}

void GameUIManager::ShowPauseScreen(bool suppressInterstitial)
{
    Note(std::string("GameUIManager.ShowPauseScreen ") + (suppressInterstitial ? "true" : "false"));
    // Cached in the same way as the main screen's flag context, but in its own object, so the two
    // keys never mix.
    if (suppressInterstitial && !suppressContext)
    {
        suppressContext = JsonObject::New();
        suppressContext->Set(SuppressInterstitialKey(), zelkor::Box(true));
    }
    OpenScreen(PauseScreen::ScreenName(), suppressInterstitial ? suppressContext : nullptr);
}

// The flag is ignored: either value closes the top screen, with no context.
void GameUIManager::CloseScreen(bool)
{
    CloseTopScreen(nullptr);
}

void GameUIManager::SwitchView(String* viewName)
{
    Note("GameUIManager.SwitchView " + (viewName ? Text(viewName) : std::string("null")));
    if (!openStack)
        return;
    // An empty name is a request to go back, not an error: the top screen closes through the usual
    // path and nothing new opens.
    if (String::IsNullOrEmpty(viewName))
    {
        CloseTopScreen(nullptr);
        return;
    }
    // The screen under the top is not entered between the two: it stays
    // hidden and unanswered until the new screen closes.
    if (openStack->Count() > 0)
        if (ManagedScreen* top = (*openStack)[openStack->Count() - 1].Get(); Live(top))
            CloseScreen(top, false);
    current = nullptr;
    OpenScreen(viewName, nullptr);
    // Asked only after the new screen is open. Going from one group A screen to another therefore
    // keeps the variant in place, while going to a screen outside the group removes it once no
    // other group A screen is open.
    if (!IsAnyOpenInGroupA())
        ClearSecondAtlasVariant();
}

bool GameUIManager::IsListed(String* screenName) const
{
    // Tells a misspelled name from a listed screen that failed to open; OpenScreen logs an error
    // just for the first. A missing list or an empty name counts as not listed, and null entries
    // are passed over.
    if (String::IsNullOrEmpty(screenName) || !screenDefinitions)
        return false;
    for (ScreenDefinition* entry : *screenDefinitions)
        if (entry && String::Equals(entry->name, screenName))
            return true;
    return false;
}

ManagedScreen* GameUIManager::OpenScreen(String* screenName, JsonObject* context)
{
    // A manager that has not started has no stack: the call is only noted.
    if (!openStack)
    {
        Trace(ZSTR("GameUIManager.OpenScreen"), screenName);
        return nullptr;
    }
    // Has to be asked before the base opens the screen, because afterwards the new screen would
    // itself count as open in group A and the variant would not be applied.
    if (IsInGroupA(screenName) && !IsAnyOpenInGroupA())
        ApplySecondAtlasVariant();
    ManagedScreen* screen = ScreenManagerBase::OpenScreen(screenName, context);
    // Traced whether or not a screen came up, so this line shows the request; the Opened line
    // further down is the proof of success.
    Trace(ZSTR("GameUIManager.OpenScreen"), screenName);
    // A name the interface does not list is a fault of the caller, not a quiet no-op.
    if (!screen && !IsListed(screenName))
        Dravik::DravikLog::LogError(LogTag(), ZSTR("GameUIManager: no screen named {0} in the interface"),
                                    screenName ? screenName : String::Empty());
    // The whole screen on the UI's layer: a nested panel of the prefab would
    // otherwise stay on the prefab's layer, which the UI camera does not draw.
    if (Live(screen) && Live(uiRoot.Get()))
        UITools::SetLayerRecursively(screen->get_gameObject(), uiRoot->get_layer());
    // What a headless run shows of the screens: each one that opens.
    if (Live(screen))
        Dravik::DravikLog::LogInfo(LogTag(), ZSTR("GameUIManager.Opened {0}"), screenName);
    // Overlay and popup screens leave the tracked screen visible around them, so "StorePopup" does
    // not cover it and "MainMenu" does. No covered state is kept: two ordinary screens opened in a
    // row call OnCovered twice with no OnUncovered between, and an override must cope with that.
    if (Live(screen) && overlay && !NameHolds(screen->get_gameObject(), kUncoveringNameA) &&
        !NameHolds(screen->get_gameObject(), kUncoveringNameB))
        CoverTrackedScreen();
    return screen;
}

void GameUIManager::CloseTopScreen(JsonObject* context)
{
    ScreenManagerBase::CloseTopScreen(context);
    // A screen reached again from one above it is current without being the
    // top (the store and the bank lead into each other): closing the top
    // left it hidden, and the base does not switch to the current screen, so
    // nothing would be up to tap or to take the back key. It comes up again.
    if (ManagedScreen* below = current.Get(); Live(below) && !below->entered && openStack && openStack->Count() > 0 &&
                                              (*openStack)[openStack->Count() - 1].Get() == below)
        below->Enter(context);
    // Once an overlay exists the stack must exist too; the check enforces this where the test
    // above merely steps aside.
    if (overlay && zelkor::NotNull(openStack)->Count() == 0)
    {
        // keepSecondaryCovered does not skip the uncovering: the tracked screen gets OnUncovered
        // and straight after it OnCovered, and so ends up covered.
        UncoverTrackedScreen();
        if (keepSecondaryCovered)
            CoverTrackedScreen();
    }
    // Closing one of several group A screens keeps the variant; it goes with the last of them.
    if (!IsAnyOpenInGroupA())
        ClearSecondAtlasVariant();
}

void GameUIManager::PreloadScreens(bool flag)
{
    // The flag governs group B alone. Group A follows the preloadGroupA setting, and if Awake has
    // preloaded it already, it is asked for again here.
    if (preloadGroupA)
        PreloadGroupA();
    if (flag)
        PreloadGroupB();
    // Applied without asking whether a group A screen is open, so the variant can be in place
    // before the first one appears.
    ApplySecondAtlasVariant();
}

void GameUIManager::CloseGroupA()
{
    ScreenManagerBase::CloseGroupA();
    // No test for open screens is needed here, as the whole group has just been closed.
    ClearSecondAtlasVariant();
}

void GameUIManager::CloseAllAndOpen(String* screenName)
{
    ScreenManagerBase::CloseAllAndOpen(screenName);
    // Applied whatever group the new screen belongs to, unlike in OpenScreen; if opening it has
    // already put the variant in place, this does nothing.
    ApplySecondAtlasVariant();
}

void GameUIManager::ShowOverlay(GameObject* prefab)
{
    ScreenManagerBase::ShowOverlay(prefab);
    // An overlay that is not a CoverableScreen leaves this null, and covering and uncovering then
    // do nothing. OpenScreen and CloseTopScreen still test overlay itself, so the two fields must
    // be kept in step.
    trackedSecondaryScreen = overlay ? zelkor::As<CoverableScreen>(overlay.Get()) : nullptr;
}

void GameUIManager::RemoveOverlay()
{
    // Let go before the base removes the overlay, because both fields refer to the same object and
    // this one must not outlast it.
    trackedSecondaryScreen = nullptr;
    ScreenManagerBase::RemoveOverlay();
}

void GameUIManager::OpenScreenWithContext(String* title, String* rewardSetKey, Callback* onClosed)
{
    Note("GameUIManager.OpenScreenWithContext " + Text(title) + " " + Text(rewardSetKey));
    // When the instance is missing, onClosed is not called from here, so a caller cannot count on
    // it to carry on.
    if (!Activate(rewardRevealScreen.Get()))
        return;
    rewardRevealScreen->Show(title, rewardSetKey, onClosed);
}

void GameUIManager::OpenPromptScreen(String* title, Rewards* rewards, Callback* onClosed, bool primaryBox)
{
    // A missing screen ends the call silently, even with null rewards; the error below is logged
    // only when there is a screen that could have shown them.
    if (!rewardListRevealScreen)
        return;
    if (!rewards)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The reward list screen was asked to show no rewards"));
        return;
    }
    // Activated only after the rewards are known to exist, so a refused call does not leave an
    // unfilled screen up.
    Activate(rewardListRevealScreen.Get());
    rewardListRevealScreen->Show(title, rewards, onClosed, primaryBox);
}

GameObject* GameUIManager::AttachMarker(GameObject* target)
{
    if (!Live(markerPrefab.Get()) || !Live(target))
        return nullptr;
    GameObject* marker = UITools::AddChild(target, markerPrefab.Get());
    if (!Live(marker))
        return nullptr;
    // Just the marker's own object takes the target's layer; children of the marker prefab keep
    // theirs, unlike the screens in OpenScreen, whose whole tree is moved.
    marker->set_layer(target->get_layer());
    // The anchor is optional: a marker without a UIAnchoredRect stays where AddChild put it. Each
    // call adds another marker, and the caller gets it back to remove it.
    if (auto* rect = marker->GetComponent<UIAnchoredRect>(); Live(rect))
        rect->SetAnchor(target, 0, 0, 0, 0);
    return marker;
}

String* GameUIManager::DescribeScreenStack()
{
    // Runs from the bottom of the stack to the top, as in "MainMenu > Store". Without a stack the
    // result is an empty string, not null.
    std::string names;
    if (openStack)
        for (const auto& screen : *openStack)
        {
            if (!names.empty())
                names += kStackSeparator;
            // A null entry adds an empty name: MainMenu, null, Store gives two separators in a
            // row. At the very bottom it leaves no mark, since the separator is added only once
            // there is text.
            names += screen ? Text(screen->name) : std::string();
        }
    return String::New(names);
}

// ---- overlay ----

void GameUIManager::ShowModalOverlay()
{
    Note("GameUIManager.ShowModalOverlay");
    // Set even when there is no overlay object, so the flag tells what was asked for, not what is
    // drawn. Calls are not counted: one HideModalOverlay ends any number of shows.
    overlayShown = true;
    if (modalOverlay)
        UITools::SetActive(modalOverlay.Get(), true);
}

void GameUIManager::HideModalOverlay()
{
    Note("GameUIManager.HideModalOverlay");
    overlayShown = false;
    if (modalOverlay)
        UITools::SetActive(modalOverlay.Get(), false);
}

// ---- popups ----

void GameUIManager::ShowMessagePopup(String* title, String* message, String* buttonLabel, Callback* callback,
                                     bool hideOnPress)
{
    // Noted before the popup is looked for, so the line appears even when there is nothing to show
    // it on. This method and ShowChoicePopup share the one messagePopup, and no queue is kept
    // here.
    Note("GameUIManager.ShowMessagePopup " + Text(title) + ": " + Text(message));
    if (Activate(messagePopup.Get()))
        messagePopup->Show(title, message, buttonLabel, callback, hideOnPress);
}

void GameUIManager::ShowChoicePopup(String* title, String* message, String* firstLabel, Callback* firstCallback,
                                    String* secondLabel, Callback* secondCallback, bool hideOnPress)
{
    Note("GameUIManager.ShowChoicePopup " + Text(title) + ": " + Text(message));
    if (Activate(messagePopup.Get()))
        messagePopup->ShowChoice(title, message, firstLabel, firstCallback, secondLabel, secondCallback, hideOnPress);
}

void GameUIManager::ShowSecondMessagePopup(String* title, String* message, String* buttonLabel, Callback* callback,
                                           bool hideOnPress)
{
    // A separate instance, so it can be up together with messagePopup. The info and error popups
    // below use it as well, so they compete with each other for it but leave messagePopup
    // untouched.
    Note("GameUIManager.ShowSecondMessagePopup " + Text(title) + ": " + Text(message));
    if (Activate(secondMessagePopup.Get()))
        secondMessagePopup->Show(title, message, buttonLabel, callback, hideOnPress);
}

void GameUIManager::ShowSecondChoicePopup(String* title, String* message, String* firstLabel, Callback* firstCallback,
                                          String* secondLabel, Callback* secondCallback, bool hideOnPress)
{
    Note("GameUIManager.ShowSecondChoicePopup " + Text(title) + ": " + Text(message));
    if (Activate(secondMessagePopup.Get()))
        secondMessagePopup->ShowChoice(title, message, firstLabel, firstCallback, secondLabel, secondCallback,
                                       hideOnPress);
}

void GameUIManager::ShowInfoPopup(String* title, String* message)
{
    Note("GameUIManager.ShowInfoPopup " + Text(title) + ": " + Text(message));
    // Text only: there is no label or callback to pass, so the caller does not learn from here
    // when the popup is gone.
    if (Activate(secondMessagePopup.Get()))
        secondMessagePopup->ShowTextOnly(title, message);
}

void GameUIManager::ShowErrorPopup(String* title, String* text, String* button, System::Object* callback,
                                   bool hideOnPress)
{
    Note("GameUIManager.ShowErrorPopup " + Text(title) + ": " + Text(text));
    // The callback arrives as a plain object. One that is not a Callback turns into null in the
    // cast, and the popup is still shown, with no callback to run.
    if (Activate(secondMessagePopup.Get()))
        secondMessagePopup->Show(title, text, button, zelkor::As<Callback>(callback), hideOnPress);
}

void GameUIManager::ShowErrorNotice(String* title, String* text)
{
    // Takes the same path as ShowInfoPopup; only the name in the trace line tells the two apart.
    Note("GameUIManager.ShowErrorNotice " + Text(title) + ": " + Text(text));
    if (Activate(secondMessagePopup.Get()))
        secondMessagePopup->ShowTextOnly(title, text);
}

void GameUIManager::ShowDownloadProgress()
{
    Note("GameUIManager.ShowDownloadProgress");
    // The panel goes without Activate, unlike the popups: bringing its object back from the
    // inactive state that CreateInstances left is up to the panel's own Show.
    if (downloadProgressPanel)
        downloadProgressPanel->Show(false);
}

void GameUIManager::SetDownloadProgress(float fraction)
{
    // Leaves no trace line, unlike the other three progress calls. The fraction is passed on as it
    // comes, without clamping to a range.
    if (downloadProgressPanel)
        downloadProgressPanel->SetProgress(fraction);
}

void GameUIManager::CompleteDownloadProgress()
{
    Note("GameUIManager.CompleteDownloadProgress");
    if (downloadProgressPanel)
        downloadProgressPanel->Complete();
}

void GameUIManager::HideDownloadProgress()
{
    Note("GameUIManager.HideDownloadProgress");
    if (downloadProgressPanel)
        downloadProgressPanel->Hide();
}

bool GameUIManager::ActivatePicturePopup()
{
    // The gate for all six picture popups, which share one instance. Each of them wakes it here,
    // then sets the picture and last the texts and buttons, and gives up at once if there is none.
    return Activate(picturePopup.Get());
}

void GameUIManager::ShowAtlasPicturePopup(String* title, UIAtlas* atlas, String* spriteName, String* text1,
                                          String* text2, String* label, Callback* callback, bool nativeSize)
{
    Note("GameUIManager.ShowAtlasPicturePopup " + Text(title));
    if (!ActivatePicturePopup())
        return;
    picturePopup->ShowSprite(atlas, spriteName, nativeSize);
    picturePopup->FillOneButton(title, text1, text2, label, callback, kPictureBackChoice);
}

void GameUIManager::ShowAtlasPictureChoicePopup(String* title, UIAtlas* atlas, String* spriteName, String* text1,
                                                String* text2, String* firstLabel, Callback* firstCallback,
                                                String* secondLabel, Callback* secondCallback, bool nativeSize)
{
    Note("GameUIManager.ShowAtlasPictureChoicePopup " + Text(title));
    if (!ActivatePicturePopup())
        return;
    picturePopup->ShowSprite(atlas, spriteName, nativeSize);
    // Here the back choice is fixed to kPictureBackChoice; the remote and prefab choice popups let
    // their caller name it.
    picturePopup->FillTwoButtons(title, text1, text2, firstLabel, firstCallback, secondLabel, secondCallback,
                                 kPictureBackChoice);
}

void GameUIManager::ShowRemotePicturePopup(String* title, String* url, bool requestFlag, String* text1, String* text2,
                                           String* label, Callback* callback, bool matchSize)
{
    Note("GameUIManager.ShowRemotePicturePopup " + Text(title) + " " + Text(url));
    if (!ActivatePicturePopup())
        return;
    // The two flags are both bool and sit far apart in the signature but side by side here;
    // swapping them would still compile.
    picturePopup->ShowRemoteImage(url, requestFlag, matchSize);
    picturePopup->FillOneButton(title, text1, text2, label, callback, kPictureBackChoice);
}

void GameUIManager::ShowRemotePictureChoicePopup(String* title, String* url, bool requestFlag, String* text1,
                                                 String* text2, String* firstLabel, Callback* firstCallback,
                                                 String* secondLabel, Callback* secondCallback, bool matchSize,
                                                 int32_t backChoice)
{
    Note("GameUIManager.ShowRemotePictureChoicePopup " + Text(title) + " " + Text(url));
    if (!ActivatePicturePopup())
        return;
    picturePopup->ShowRemoteImage(url, requestFlag, matchSize);
    // The caller's backChoice is handed on unchecked, so it must be a value that FillTwoButtons
    // understands.
    picturePopup->FillTwoButtons(title, text1, text2, firstLabel, firstCallback, secondLabel, secondCallback,
                                 backChoice);
}

void GameUIManager::ShowPrefabPicturePopup(String* title, GameObject* prefab, String* text1, String* text2,
                                           String* label, Callback* callback)
{
    Note("GameUIManager.ShowPrefabPicturePopup " + Text(title));
    if (!ActivatePicturePopup())
        return;
    picturePopup->ShowPrefab(prefab);
    picturePopup->FillOneButton(title, text1, text2, label, callback, kPictureBackChoice);
}

void GameUIManager::ShowPrefabPictureChoicePopup(String* title, GameObject* prefab, String* text1, String* text2,
                                                 String* firstLabel, Callback* firstCallback, String* secondLabel,
                                                 Callback* secondCallback, int32_t backChoice)
{
    Note("GameUIManager.ShowPrefabPictureChoicePopup " + Text(title));
    if (!ActivatePicturePopup())
        return;
    picturePopup->ShowPrefab(prefab);
    picturePopup->FillTwoButtons(title, text1, text2, firstLabel, firstCallback, secondLabel, secondCallback,
                                 backChoice);
}

void GameUIManager::ShowTextInputPopup(String* title, String* message, String* initialText, String* firstLabel,
                                       TextCallback* firstCallback, String* secondLabel, TextCallback* secondCallback,
                                       int32_t keyboardKind, int32_t validationKind)
{
    // The title and message are noted, but initialText is not, so prefilled text stays out of the
    // journal and the log.
    Note("GameUIManager.ShowTextInputPopup " + Text(title) + ": " + Text(message));
    if (Activate(textInputPopup.Get()))
        textInputPopup->Show(title, message, initialText, firstLabel, firstCallback, secondLabel, secondCallback,
                             keyboardKind, validationKind);
}

// ---- header screens and the secondary screen ----

void GameUIManager::RefreshCurrencyDisplays()
{
    // Traced before the stack is tested, so a call made before start-up still leaves its line.
    Trace(ZSTR("GameUIManager.RefreshCurrencyDisplays"), nullptr);
    if (!openStack)
        return;
    for (const auto& screen : *openStack)
    {
        auto* header = zelkor::As<MenuScreenBase>(screen.Get());
        // Only menu screens that are visible now are updated. One hidden under another is skipped,
        // and this call does not come back to it when it shows again.
        if (Live(header) && zelkor::NotNull(header->get_gameObject())->get_activeInHierarchy())
            header->UpdateCurrencies();
    }
}

void GameUIManager::CoverTrackedScreen()
{
    // Does nothing without a tracked screen, so callers need not test for one.
    if (trackedSecondaryScreen)
        trackedSecondaryScreen->OnCovered();
}

void GameUIManager::UncoverTrackedScreen()
{
    if (trackedSecondaryScreen)
        trackedSecondaryScreen->OnUncovered();
}

// ---- the back key ----

void GameUIManager::HandleBack()
{
    // Asks for active in the hierarchy, not just the object's own switch, so a popup under a
    // hidden parent does not swallow the key.
    auto visible = [](auto* popup)
    { return Live(popup) && zelkor::NotNull(popup->get_gameObject())->get_activeInHierarchy(); };
    // Topmost first; the second popup, the list reveal screen and the
    // progress panel never take the back key.
    if (visible(messagePopup.Get()))
        messagePopup->Cancel();
    else if (visible(picturePopup.Get()))
        picturePopup->Cancel();
    else if (visible(rewardRevealScreen.Get()))
        rewardRevealScreen->OnBack();
    else if (visible(textInputPopup.Get()))
        textInputPopup->Cancel();
    else
    {
        // Counted before the base acts, because afterwards an emptied stack looks the same as one
        // that was empty all along.
        const int32_t screensBefore = openStack ? openStack->Count() : 0;
        ScreenManagerBase::HandleBack();
        ShowMainScreenIfEmptied(screensBefore);
    }
}

// A screen may leave with the one under it (the store's offers tab over the
// results): between runs that would leave the bare title, with nothing to
// tap and no screen for the back key, so the main menu comes up.
void GameUIManager::ShowMainScreenIfEmptied(int32_t screensBefore)
{
    // With two screens before and none after, the press emptied the stack and the method goes on;
    // with none before, it stops here and the bare title stays as it was.
    if (!openStack || screensBefore == 0 || openStack->Count() > 0)
        return;
    QMGameRunner* game = QMGameRunner::Current().Get();
    // Tests IsRunActive where OnBackKey tests IsRunPlayable: in a run that is active but no longer
    // playable the key reaches the menus, yet emptying the stack does not open the main menu. With
    // no game at all, the menu opens.
    if (OrvexEngine::Object::op_Implicit(game) && game->IsRunActive())
        return;
    OpenMainScreen(false);
}

void GameUIManager::HookBackKey(TouchInput* input, bool hook)
{
    if (!input)
        return;
    auto* handler = TouchInput::BackHandler::Bind<&GameUIManager::OnBackKey>(this);
    // Removed first in both cases, so hooking twice still leaves one handler and one answer to a
    // press. This counts on two bindings of the same method and object being equal, since the
    // handler is built anew on each call.
    input->remove_onBack(handler);
    if (hook)
        input->add_onBack(handler);
}

// While a run can still be played its own handlers own the key (it pauses,
// the pause screen resumes), so one press is answered once; at the title,
// in the menus and on the offers after a death the menus take it.
void GameUIManager::OnBackKey()
{
    // With no live game the run test is passed over and the menus take the key. A press left to
    // the run returns before the note, so the journal holds only presses handled here.
    QMGameRunner* game = QMGameRunner::Current().Get();
    if (OrvexEngine::Object::op_Implicit(game) && game->IsRunPlayable())
        return;
    Note("GameUIManager.BackKey");
    HandleBack();
}

} // namespace Quenmoor
