#pragma once
// CardSequenceScreen: the menu screen between runs. Each showing lays a
// fresh sequence of slide cards over it, one at a time: due gifts, the
// session's pending items, the tier card, the global challenge card while
// one runs, and the final card; when the final card is in it wires its
// buttons for good and decides on one post-run prompt or an interstitial
// (CardSequencePrompts.cpp), once for each run's results.
#include "Game/Screens/Cards/SlideCard.h"
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Component;
class ParticleSystem;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIAtlasSprite;
class UILabel;

class CardSequenceScreen : public MenuScreenBase
{
    ZELKOR_CLASS(CardSequenceScreen, MenuScreenBase)

    using Cards = System::Collections::Generic::List<SlideCard*>;

    static constexpr float kPanelSlideSeconds = 0.333f;
    static constexpr float kIntroSeconds = 0.5f;
    static constexpr int32_t kItemScreenMode = 1;
    static constexpr int32_t kShareWithScore = 1;
    // Ad kinds and the interstitial the screen shows.
    static constexpr int32_t kInterstitialType = 1;
    static constexpr int32_t kInterstitialKind = 2;
    static constexpr int32_t kRunCountStat = 3;

    // Fixed texts: handler names, labels, screen names and context keys.
    static System::String* EventInfoHandler() { return ZSTR("ShowEventInfo"); }
    static System::String* StoreHandler() { return ZSTR("OpenStoreScreen"); }
    static System::String* PlayHandler() { return ZSTR("OnPlay"); }
    static System::String* DismissHandler() { return ZSTR("DismissCurrentCard"); }
    static System::String* EventLabel() { return ZSTR("Challenge"); }
    static System::String* StoreLabel() { return ZSTR("Store"); }
    static System::String* NextLabel() { return ZSTR("Next"); }
    // Prompt A leads to the content screen, whose showing blocks that prompt.
    static System::String* OfferScreenName();
    static System::String* StoreScreenName() { return ZSTR("StoreScreen"); }
    static System::String* ItemScreenName() { return ZSTR("SelectedItem"); }
    static System::String* ModeKey() { return ZSTR("mode"); }
    static System::String* EventCommand() { return ZSTR("open event"); }

    static System::String* MainMenuHandler() { return ZSTR("BackToMainMenu"); }

    void Ctor();
    void OnLoaded() override;
    void Build() override;
    void Start();
    void Enter(Dravik::JsonObject* context) override;
    void Open(Dravik::JsonObject* context) override;
    void Close() override;

    void ShowSelectedItem();
    void BuildCards();
    void SlideInFinalPanel();
    void PlayNewItemIntro();
    void OnStart();
    void ShowEventCountdown();

    // Card callbacks, button handlers and UI-kit callbacks.
    void PlayClickSound();
    void PlayCelebration();
    void ShowSecondaryButton();
    void HideButtons();
    void DismissCurrentCard();
    void ShowEventInfo();
    void AcknowledgeEndedChallenge();
    void OnCountdownFinished();
    void OpenEventScreen();
    void OpenEventScreenAlias() { OpenEventScreen(); }
    void OpenStoreScreen();
    void OpenOfferScreen();
    void OpenItemScreen();
    void ShareRunScore();
    void BackToMainMenu();
    // The back key leaves the results as their menu button does.
    void OnBack() override { BackToMainMenu(); }

    // Post-run prompts and interstitials.
    static System::String* PlacementDefault() { return ZSTR("after_run"); }
    static System::String* PlacementWithInterval() { return ZSTR("after_run_interval"); }
    static System::String* PlacementAlt() { return ZSTR("after_run_alt"); }
    static System::String* AdEventName() { return ZSTR("interstitial"); }
    static System::String* AdPlacementKey() { return ZSTR("placement"); }
    static System::String* AdResultKey() { return ZSTR("result"); }
    static System::String* NotReadyResult() { return ZSTR("not_ready"); }
    static System::String* ShownResult() { return ZSTR("shown"); }
    static System::String* ClosedResult() { return ZSTR("closed"); }
    static System::String* NotCompletedResult() { return ZSTR("not_completed"); }
    static System::String* ClickedResult() { return ZSTR("clicked"); }
    static System::String* GetInterstitialPlacement();
    static void ShowInterstitial(System::String* placement, bool force);
    static void LogAdEvent(System::String* result);
    void RunPostRunPrompts();
    void RegisterAdHandlers();
    void UnregisterAdHandlers();
    void OnInterstitialNotification1(int32_t adType, System::String* text);
    void OnInterstitialNotification2(int32_t adType, System::String* text);
    void OnInterstitialNotification3(int32_t adType, System::String* text);

    static OrvexEngine::Vector3 get_cardEntryPosition() { return cardEntryPosition; }
    static OrvexEngine::Vector3 get_cardExitPosition() { return cardExitPosition; }
    static OrvexEngine::Vector3 get_cardRestPosition() { return cardRestPosition; }
    static OrvexEngine::Vector3 cardEntryPosition;
    static OrvexEngine::Vector3 cardExitPosition;
    static OrvexEngine::Vector3 cardRestPosition;

    zelkor::EngineRef<OrvexEngine::GameObject> finalCardPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> tierCardPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> giftCardPrefabKind0;
    zelkor::EngineRef<OrvexEngine::GameObject> giftCardPrefabKind1;
    zelkor::EngineRef<OrvexEngine::GameObject> giftCardPrefabKind2;
    zelkor::EngineRef<OrvexEngine::GameObject> sessionCardPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> eventCardPrefab;
    zelkor::EngineRef<OrvexEngine::Component> finalPanel;
    zelkor::EngineRef<UIAtlasSprite> itemIcon;
    zelkor::EngineRef<UILabel> itemNameLabel;
    zelkor::EngineRef<OrvexEngine::GameObject> introObject;
    zelkor::EngineRef<OrvexEngine::Component> introScaleReference;
    zelkor::EngineRef<OrvexEngine::Component> introIcon;
    zelkor::EngineRef<OrvexEngine::ParticleSystem> celebrationParticles;
    zelkor::EngineRef<OrvexEngine::Transform> entryMarker;
    zelkor::EngineRef<OrvexEngine::Transform> exitMarker;
    zelkor::EngineRef<OrvexEngine::Transform> sourceMarker;
    zelkor::EngineRef<OrvexEngine::GameObject> eventCountdownPrefab;
    zelkor::EngineRef<OrvexEngine::Component> eventCountdownParent;
    bool adHandlersRegistered;
    Cards* cards;
    bool returnPending;
    bool started;
    bool eventActive;

private:
    void CaptureCardPositions();
    // A card of the prefab under the screen, inactive; null without a card component.
    SlideCard* AddCard(OrvexEngine::GameObject* prefab, SlideCard::Callback* callback);
    // Gift cards for the due gifts; a gift of an unknown kind is skipped.
    void AddGiftCards();
    void LinkCards();
    bool TakeUpQueuedItem();
    void ShowFirstPrompt();
    void SetUpButton(UIPressButton* button, System::String* label, System::String* handler);
    SlideCard::Callback* Done();
    SlideCard::Callback* Final();
};

} // namespace Quenmoor
