#pragma once
// MainMenuScreen: the home screen a run starts from. Its buttons play,
// open the store and quit (after a question); a promoted-offer button is
// made from a prefab when the screen wakes. Every opening restarts the
// title tween and the entrance slide, refreshes the menu panel and badge,
// lets the popup queue take up its next item and listens to the offer
// schedule once, until its first change or the screen's close. The event
// button beside the challenges shows while the event rules find an event
// to point the player to (again after each definition download while the
// menu is open), marked while the notice is new; its press is the event
// rules' event button, and a start that fails says why. While the menu is
// open the daily countdown runs; its info button tells, in the player's
// language, what the daily objectives are.
#include "Game/Settings/Screens/ScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class CollectionLinkButton;
class DailyCountdownLabel;
class InfoPopupButton;
class SpecialOfferButton;
class UILabel;
class TweenPosition;
class UIPressButton;
class UITweenBase;

class MainMenuScreen : public ManagedScreen
{
    ZELKOR_CLASS(MainMenuScreen, ManagedScreen)

    // Fixed texts.
    static System::String* ScreenName() { return ZSTR("MainMenu"); }
    static System::String* StoreScreenName() { return ZSTR("Store"); }
    static System::String* PlayMethodName() { return ZSTR("OnPlayButton"); }
    static System::String* StoreMethodName() { return ZSTR("OnStoreButton"); }
    static System::String* EventMethodName() { return ZSTR("OnEventButton"); }
    // The event button's label: a running event, or the next one to come.
    static System::String* RunningEventKey() { return ZSTR("event.button.running"); }
    static System::String* UpcomingEventKey() { return ZSTR("event.button.upcoming"); }
    static System::String* QuitTitle() { return ZSTR("Quit"); }
    static System::String* QuitMessage() { return ZSTR("Do you really want to quit?"); }
    static System::String* StayLabel() { return ZSTR("No"); }
    static System::String* QuitLabel() { return ZSTR("Quit"); }
    static System::String* PromoEventName() { return ZSTR("MainMenuPromoPressed"); }
    static System::String* PromoParameterKey() { return ZSTR("source"); }
    static System::String* PromoParameterValue() { return ZSTR("mainMenu"); }
    static System::String* LogTag() { return ZSTR("MainMenu"); }
    static System::String* DailyInfoTitleKey() { return ZSTR("menu.daily.info.title"); }
    static System::String* DailyInfoMessageKey() { return ZSTR("menu.daily.info.message"); }
    static System::String* DailyInfoButtonKey() { return ZSTR("OK"); }

    void Ctor();
    void Awake();
    void CreatePromoButton();

    void Open(Dravik::JsonObject* context) override;
    void Close() override;
    void Enter(Dravik::JsonObject* context) override;

    void OnPlayButton();
    void OnStoreButton();
    void OnQuitButton();
    void QuitApplication();
    void OnPromoButton();
    void OnOffersChanged();
    void StopListening();
    void RefreshEventButton();
    void OnEventButton();
    void ListenToEventDownloads(bool on);
    // A definition that arrived may bring the event the button points to;
    // while the menu is up, the next pending definition follows it.
    void OnEventDownloadFinished();

    // The entrance slide: one frame, then from the markers' heights.
    static System::Collections::IEnumerator* SlideIn(MainMenuScreen* screen);
    static System::Collections::IEnumerator* QuitAfterSave();
    static void Quit();

    zelkor::EngineRef<UIPressButton> menuButtonA;
    zelkor::EngineRef<UIPressButton> menuButtonB;
    zelkor::EngineRef<ManagedScreen> menuPanel;
    zelkor::EngineRef<CollectionLinkButton> menuBadge;
    zelkor::EngineRef<TweenPosition> slideTween;
    zelkor::EngineRef<OrvexEngine::Component> slideFromMarker;
    zelkor::EngineRef<OrvexEngine::Component> slideToMarker;
    zelkor::EngineRef<UITweenBase> titleTween;
    zelkor::EngineRef<OrvexEngine::GameObject> promoParent;
    zelkor::EngineRef<OrvexEngine::GameObject> promoPrefab;
    zelkor::EngineRef<SpecialOfferButton> promoButton;
    zelkor::EngineRef<UIPressButton> eventButton;
    zelkor::EngineRef<UILabel> eventLabel;
    zelkor::EngineRef<OrvexEngine::GameObject> eventBadge;
    zelkor::EngineRef<DailyCountdownLabel> dailyCountdown;
    zelkor::EngineRef<InfoPopupButton> infoButton;
    bool listeningToOffers;
    bool quitPending;
};

} // namespace Quenmoor
