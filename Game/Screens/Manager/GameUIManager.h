#pragma once
// GameUIManager: the one owner of the game's menus. Over the screen stack
// of its base it keeps a full-screen modal overlay and eight popups, panels
// and special screens, made once at start-up and kept hidden; every other
// subsystem shows a message, a choice, a picture, a text input, a rating or
// an update prompt through it in one call. The back key goes to the topmost
// visible popup, else to the current screen. Reached only through
// GameRegistry. Each call is also written to the UI trace (ScreensOneJournal(),
// logged with tag "UI"), which is what a headless run shows of the menus.
#include "Game/Settings/Screens/ScreenBase.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <string>

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine
namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class CoverableScreen;
class ImageMessagePopup;
class MessagePopup;
class ProgressIndicator;
class RunHud;
class RewardListRevealScreen;
class RewardRevealScreen;
class TextInputPopup;
class TouchInput;
class UIAtlas;

class GameUIManager : public ScreenManagerBase
{
    ZELKOR_CLASS(GameUIManager, ScreenManagerBase)

    using TextCallback = System::Delegate<void(System::String*)>;

    // The rating prompt's usage rule: after this many events, this many hours apart.
    static constexpr int32_t kRatingEventCount = 10;
    static constexpr int32_t kRatingHoursBetween = 48;
    // The back key on a picture popup's one-button forms runs that button.
    static constexpr int32_t kPictureBackChoice = 2;

    // The registry's UI manager as this class (the rest of the game holds it
    // by its base); null when there is none.
    static zelkor::EngineRef<GameUIManager> Current();

    void Ctor();
    void Awake();

    // Screens.
    void OpenMainScreen(bool withFlag);
    ManagedScreen* OpenScreen(System::String* screenName, JsonObject* context) override;
    ManagedScreen* OpenScreen(System::String* screenName) { return OpenScreen(screenName, nullptr); }
    // Whether the interface lists a screen of that name.
    bool IsListed(System::String* screenName) const;
    void CloseTopScreen(JsonObject* context) override;
    void PreloadScreens(bool flag);
    void CloseGroupA() override;
    void CloseAllAndOpen(System::String* screenName) override;
    void ShowOverlay(OrvexEngine::GameObject* prefab) override;
    void RemoveOverlay() override;
    void OpenScreenWithContext(System::String* title, System::String* rewardSetKey, Callback* onClosed) override;
    void OpenPromptScreen(System::String* title, Rewards* rewards, Callback* onClosed, bool primaryBox) override;
    OrvexEngine::GameObject* AttachMarker(OrvexEngine::GameObject* target);
    System::String* DescribeScreenStack();

    // The pause screen; with true its context holds the suppress key, so the
    // pause is neither counted nor offered an interstitial.
    void ShowPauseScreen(bool suppressInterstitial) override;
    static System::String* SuppressInterstitialKey() { return ZSTR("suppressInterstitial"); }
    // Leaves the current screen.
    using ScreenManagerBase::CloseScreen;
    virtual void CloseScreen(bool flag);
    // With a screen's name the current screen is replaced by it (closed, so
    // the back key returns to the screen under both); with none the current
    // screen is left for the one under it.
    virtual void SwitchView(System::String* viewName);

    // The modal overlay: on or off, no count.
    void ShowModalOverlay() override;
    void HideModalOverlay() override;

    // Popups: each activates its popup, then fills it; nothing without it.
    void ShowMessagePopup(System::String* title, System::String* message, System::String* buttonLabel,
                          Callback* callback, bool hideOnPress) override;
    void ShowChoicePopup(System::String* title, System::String* message, System::String* firstLabel,
                         Callback* firstCallback, System::String* secondLabel, Callback* secondCallback,
                         bool hideOnPress) override;
    void ShowSecondMessagePopup(System::String* title, System::String* message, System::String* buttonLabel,
                                Callback* callback, bool hideOnPress);
    void ShowSecondChoicePopup(System::String* title, System::String* message, System::String* firstLabel,
                               Callback* firstCallback, System::String* secondLabel, Callback* secondCallback,
                               bool hideOnPress);
    void ShowInfoPopup(System::String* title, System::String* message);
    // The error reports' forms: the second popup with one button, or texts
    // only. The callback is a no-argument delegate or null.
    void ShowErrorPopup(System::String* title, System::String* text, System::String* button, System::Object* callback,
                        bool hideOnPress) override;
    void ShowErrorNotice(System::String* title, System::String* text) override;
    // The download progress panel: shown at 0 without its caption, filled
    // as the download reports, and hidden full when it ends or empty when
    // it fails.
    void ShowDownloadProgress();
    void SetDownloadProgress(float fraction);
    void CompleteDownloadProgress();
    void HideDownloadProgress();
    void ShowAtlasPicturePopup(System::String* title, UIAtlas* atlas, System::String* spriteName, System::String* text1,
                               System::String* text2, System::String* label, Callback* callback,
                               bool nativeSize) override;
    void ShowAtlasPictureChoicePopup(System::String* title, UIAtlas* atlas, System::String* spriteName,
                                     System::String* text1, System::String* text2, System::String* firstLabel,
                                     Callback* firstCallback, System::String* secondLabel, Callback* secondCallback,
                                     bool nativeSize);
    void ShowRemotePicturePopup(System::String* title, System::String* url, bool requestFlag, System::String* text1,
                                System::String* text2, System::String* label, Callback* callback,
                                bool matchSize) override;
    void ShowRemotePictureChoicePopup(System::String* title, System::String* url, bool requestFlag,
                                      System::String* text1, System::String* text2, System::String* firstLabel,
                                      Callback* firstCallback, System::String* secondLabel, Callback* secondCallback,
                                      bool matchSize, int32_t backChoice) override;
    void ShowPrefabPicturePopup(System::String* title, OrvexEngine::GameObject* prefab, System::String* text1,
                                System::String* text2, System::String* label, Callback* callback) override;
    void ShowPrefabPictureChoicePopup(System::String* title, OrvexEngine::GameObject* prefab, System::String* text1,
                                      System::String* text2, System::String* firstLabel, Callback* firstCallback,
                                      System::String* secondLabel, Callback* secondCallback, int32_t backChoice);
    void ShowTextInputPopup(System::String* title, System::String* message, System::String* initialText,
                            System::String* firstLabel, TextCallback* firstCallback, System::String* secondLabel,
                            TextCallback* secondCallback, int32_t keyboardKind, int32_t validationKind);

    // Store, rating and update prompts (GameUIManagerPrompts.cpp).
    void OpenStorePage();
    void OpenStorePageAndQuit();
    void ShowUpdateAvailablePopup(System::String* title, System::String* message);
    void ShowUpdateRequired(System::String* title, System::String* versionText, bool useSystemAlert) override;
    void ShowRatingPrompt(bool now);
    void RegisterAlertHandler();
    void UnregisterAlertHandler();
    void OnUpdateAlertButton(int32_t index, System::String* buttonTitle);

    // The balances on the open header screens, after every change.
    void RefreshCurrencyDisplays() override;
    void CoverTrackedScreen();
    void UncoverTrackedScreen();

    // The back key.
    void HandleBack() override;
    // The input's back event reaches HandleBack through OnBackKey.
    void HookBackKey(TouchInput* input, bool hook) override;
    void OnBackKey();

    System::String* auxScreenNameA;
    System::String* auxScreenNameB;
    System::String* mainScreenName;
    JsonObject* openFlagContext;
    JsonObject* suppressContext;
    zelkor::EngineRef<OrvexEngine::GameObject> modalOverlay;
    zelkor::EngineRef<OrvexEngine::GameObject> modalOverlayPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> screenLayerParent;
    zelkor::EngineRef<OrvexEngine::GameObject> popupLayerParent;
    zelkor::EngineRef<ProgressIndicator> downloadProgressPanel;
    zelkor::EngineRef<OrvexEngine::GameObject> downloadProgressPanelPrefab;
    zelkor::EngineRef<MessagePopup> messagePopup;
    zelkor::EngineRef<OrvexEngine::GameObject> messagePopupPrefab;
    zelkor::EngineRef<MessagePopup> secondMessagePopup;
    zelkor::EngineRef<OrvexEngine::GameObject> secondMessagePopupPrefab;
    zelkor::EngineRef<ImageMessagePopup> picturePopup;
    zelkor::EngineRef<OrvexEngine::GameObject> picturePopupPrefab;
    zelkor::EngineRef<RewardRevealScreen> rewardRevealScreen;
    zelkor::EngineRef<OrvexEngine::GameObject> rewardRevealScreenPrefab;
    zelkor::EngineRef<RewardListRevealScreen> rewardListRevealScreen;
    zelkor::EngineRef<OrvexEngine::GameObject> rewardListRevealScreenPrefab;
    zelkor::EngineRef<TextInputPopup> textInputPopup;
    zelkor::EngineRef<OrvexEngine::GameObject> textInputPopupPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> markerPrefab;
    zelkor::EngineRef<CoverableScreen> trackedSecondaryScreen;
    bool keepSecondaryCovered;
    bool alertHandlerRegistered;
    // Whether the overlay was last shown (kept without an instance too).
    bool overlayShown;
    // Set from the store page's quit until its save has ended.
    bool quitPending;

    // What the game flow asks: the main menu (the home screen, the HUD
    // hidden), the menus hidden, the HUD shown and filled for a run and
    // hidden at the level's reset, and a screen opened by name with an int
    // (its context's "value").
    void SetUpWithScene(System::Object* uiSetup) override;
    void Refresh() override;
    void TearDown() override;
    void ShowPopup(System::String* popupName, int32_t value) override;
    static System::String* PopupValueKey() { return ZSTR("value"); }
    void OnGameControllerReady(System::Object* screenObject) override;
    void ShowMainMenu(int32_t menu) override;
    void HideMenus() override;
    void SetUpForRun() override;
    void RefreshHud() override;
    void ResetForLevel() override;
    // The text command the run HUD sends after the tutorial skip.
    void RunTextCommand(System::String* text);
    // The run's HUD, on an object of its own under the manager's.
    RunHud* GetHud() { return hud.Get(); }
    GameHud* GetGameHud() override;
    // The transform of the coin counter under the manager, to which flying
    // coins are parented; null when it has none.
    OrvexEngine::Transform* FindCoinCounter() override;

    zelkor::EngineRef<RunHud> hud;

    // The trace: journaled and logged with tag "UI" (popups, the overlay and
    // the game flow's calls), or journaled only (the stack and the balances).
    static void Note(const std::string& line);
    static void Trace(System::String* what, System::String* name);

private:
    void ApplySecondAtlasVariant();
    void CloseEveryScreen();
    void SetHudShown(bool shown);
    void ClearSecondAtlasVariant();
    void ShowMainScreenIfEmptied(int32_t screensBefore);
    void CreateInstances();
    void CreateModalOverlay();
    template <class T> T* CreateHidden(OrvexEngine::GameObject* prefab, OrvexEngine::GameObject* parent);
    bool ActivatePicturePopup();
    static System::Collections::IEnumerator* QuitAfterSave(GameUIManager* manager);
};

} // namespace Quenmoor
