#pragma once
// ProgressPopup: a popup with a label and a progress bar that can close with
// a tween. ContentProgressController: shows the content-loading popup and
// moves its bar while the two content services download and the region
// manager loads a region: each service's share of the bar is a step, and
// progress fills the current step.
#include "Game/Settings/Session/ContentProgressPopup.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

class EventDelegate;
class UIElement;
class UIFillBar;
class UILabel;
class UITweenBase;

class ProgressPopup : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ProgressPopup, OrvexEngine::ZelkorBehaviour)

    using ClosingHandler = System::Delegate<bool(ProgressPopup*)>;

    void Ctor();

    void AddClosingListener(ClosingHandler* handler) { closing += handler; }
    void RemoveClosingListener(ClosingHandler* handler) { closing -= handler; }
    void Show(bool animate);
    void Hide();
    void Close();
    void OnCloseFinished();
    void SetText(System::String* text);
    void SetProgress(float value);
    float GetProgress();
    // False when nobody listens.
    bool RaiseClosing();

    zelkor::EngineRef<UITweenBase> closeTween;
    zelkor::EngineRef<UIElement> panel;
    System::Collections::Generic::List<zelkor::EngineRef<UITweenBase>>* tweens;
    System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::GameObject>>* hideOnClose;
    zelkor::EngineRef<UIFillBar> progressBar;
    zelkor::EngineRef<UILabel> label;
    System::Event<bool(ProgressPopup*)> closing;

private:
    EventDelegate* CloseCallback();
    EventDelegate* closeCallback;
};

class ContentProgressController : public ContentProgressPopup
{
    ZELKOR_CLASS(ContentProgressController, OrvexEngine::ZelkorBehaviour)

    // The region result that means the region loaded.
    static constexpr int32_t kRegionLoaded = 1;
    // Shown when the region loaded but the catalogue still waits on the player.
    static constexpr int32_t kPendingConditionCode = 2201;
    static constexpr float kFirstStep = 0.2f;

    void Ctor();
    // The first controller to wake is the registry's. The registry's start
    // has it hear the content services and show the start-up's popup (path
    // A) until the region loads or the intro ends.
    void Awake();
    void StartUpPopup() override;

    void Subscribe();
    void Unsubscribe();
    void ShowPopupA();
    void ShowPopupB();
    void ShowPopupC(bool animate);
    void ClosePopup();

    // The content handlers.
    void OnFirstServiceStarted();
    void OnProgress(float progress);
    void OnStepFinished();
    void OnSecondServiceStarted();
    void OnRegionContentState(bool downloadNeeded);
    void OnRegionResult(int32_t code);
    bool OnPopupClosed(ProgressPopup* closed);

    static System::String* LogTag() { return ZSTR("ContentProgress"); }
    static System::String* FirstLabel() { return ZSTR("Downloading the game data"); }
    static System::String* SecondLabel() { return ZSTR("Downloading new content"); }
    static System::String* DownloadingRegionLabel() { return ZSTR("Downloading the region"); }
    static System::String* LoadingRegionLabel() { return ZSTR("Loading the region"); }
    static System::String* FailedLabel() { return ZSTR("The content could not be loaded"); }

    System::String* popupPathA;
    System::String* popupPathB;
    System::String* popupPathC;
    zelkor::EngineRef<ProgressPopup> popup;
    float baseProgress;
    float progressStep;

private:
    void ShowPopup(System::String* path, bool animate);
    void SetLabel(System::String* text);
    void SetBar(float value);
    void ReleaseUnused();
};

} // namespace Quenmoor
