/*
 * Shows one progress popup at a time and moves its bar from the events of the game data manager,
 * the required downloads and the region manager. The bar stands at baseProgress + progress *
 * progressStep: a stage that starts picks its step, and a service that finishes adds that step to
 * the base. A region that loads closes the popup through its tween, and the closing event then
 * makes the controller drop its reference. Subscribe() has to come before the content work, since
 * events raised earlier are not heard. Without a popup the stages are still counted, only nothing
 * is drawn.
 */
#include "Game/Flow/ContentProgress.h"

#include "Game/Content/Downloads/RequiredContent.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Content/Tables/ErrorMessageTable.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Game/Track/RegionManager.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Tween/UITweenBase.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/GC.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ProgressPopup, "", "ProgressPopup", "Game")
{
    using Quenmoor::ProgressPopup;
    ZELKOR_FIELD(closeTween, Public);
    ZELKOR_FIELD(panel, Public);
    ZELKOR_FIELD(tweens, Public);
    ZELKOR_FIELD(hideOnClose, Public);
    ZELKOR_FIELD(progressBar, Public);
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(closing, Private);
    // Built on demand by CloseCallback(), so there is nothing to store with the popup.
    ZELKOR_FIELD(closeCallback, Private).NotSerialized();
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(Hide);
    ZELKOR_METHOD(Close);
    ZELKOR_METHOD(OnCloseFinished);
    ZELKOR_METHOD(SetText);
    ZELKOR_METHOD(SetProgress);
    ZELKOR_METHOD(GetProgress);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentProgressController, "", "ContentProgressController", "Game")
{
    using Quenmoor::ContentProgressController;
    ZELKOR_FIELD(popupPathA, Public);
    ZELKOR_FIELD(popupPathB, Public);
    ZELKOR_FIELD(popupPathC, Public);
    ZELKOR_FIELD(popup, Public);
    ZELKOR_FIELD(baseProgress, Public);
    ZELKOR_FIELD(progressStep, Public);
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(StartUpPopup);
    ZELKOR_METHOD(Subscribe);
    ZELKOR_METHOD(Unsubscribe);
    ZELKOR_METHOD(ShowPopupA);
    ZELKOR_METHOD(ShowPopupB);
    ZELKOR_METHOD(ShowPopupC);
    ZELKOR_METHOD(ClosePopup);
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

// Both lists start out empty rather than null, because Close() walks them without a null check.
void ProgressPopup::Ctor()
{
    ZelkorBehaviour::Ctor();
    tweens = List<zelkor::EngineRef<UITweenBase>>::New();
    hideOnClose = List<zelkor::EngineRef<OrvexEngine::GameObject>>::New();
}

void ProgressPopup::Show(bool animate)
{
    // At full strength: the panel shows fully opaque.
    if (animate && panel)
        panel->set_alpha(1.0f);
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->ShowModalOverlay();
    get_gameObject()->SetActive(true);
}

// Hiding is final: the game object is switched off and then destroyed, so showing a popup again
// takes a new instance. No closing event is raised here; Close() and OnCloseFinished() raise it
// before they call this.
void ProgressPopup::Hide()
{
    get_gameObject()->SetActive(false);
    if (GameRegistry::uiManager)
        GameRegistry::uiManager->HideModalOverlay();
    OrvexEngine::Object::Destroy(get_gameObject(), 0.0f);
}

EventDelegate* ProgressPopup::CloseCallback()
{
    // One entry, so the finish handler removes what it added.
    if (!closeCallback)
        closeCallback =
            zelkor::New<EventDelegate>(EventDelegate::Callback::Bind<&ProgressPopup::OnCloseFinished>(this));
    return closeCallback;
}

// With a close tween the popup stays until that tween finishes, and OnCloseFinished() does the
// rest. Without one the listeners are told and the popup goes within this call.
void ProgressPopup::Close()
{
    if (!closeTween)
    {
        RaiseClosing();
        Hide();
        return;
    }
    // Added before the tween plays, so that its finish cannot be missed.
    closeTween->AddFinishedCallback(CloseCallback());
    closeTween->PlayForward();
    // These tweens run alongside, but only closeTween's finish decides when the popup goes. Empty
    // entries are skipped.
    for (zelkor::EngineRef<UITweenBase> tween : *tweens)
        if (tween)
            tween->PlayForward();
    for (zelkor::EngineRef<OrvexEngine::GameObject> hidden : *hideOnClose)
        if (hidden)
            hidden->SetActive(false);
}

void ProgressPopup::OnCloseFinished()
{
    if (closeTween)
        closeTween->RemoveOnFinished(CloseCallback());
    // Listeners hear that the popup is done before it goes.
    RaiseClosing();
    Hide();
}

// Switches the label's object on first, so a popup may start with its label hidden. The label must
// be assigned; SetProgress() asks the same of the bar.
void ProgressPopup::SetText(String* text)
{
    label->get_gameObject()->SetActive(true);
    label->set_text(text);
}

void ProgressPopup::SetProgress(float value)
{
    progressBar->get_gameObject()->SetActive(true);
    progressBar->set_value(value);
}

float ProgressPopup::GetProgress()
{
    return progressBar ? progressBar->get_value() : 0.0f;
}

// Passes the popup itself to the listeners, which lets a listener take itself off after it has
// dropped its own reference.
bool ProgressPopup::RaiseClosing()
{
    ClosingHandler* handlers = closing.Get();
    return handlers ? handlers->Invoke(this) : false;
}

void ContentProgressController::Ctor()
{
    ZelkorBehaviour::Ctor();
    popupPathA = String::Empty();
    popupPathB = String::Empty();
    popupPathC = String::Empty();
}

void ContentProgressController::Awake()
{
    if (!GameRegistry::contentProgressPopup)
        GameRegistry::contentProgressPopup = this;
}

// Listens before the popup is made. With an empty path A there is no popup, yet the handlers still
// keep the base and step up to date.
void ContentProgressController::StartUpPopup()
{
    Subscribe();
    if (!String::IsNullOrEmpty(popupPathA))
        ShowPopupA();
}

namespace
{
using Self = ContentProgressController;
// Binds a new delegate on each call. Unsubscribe() therefore depends on delegates being matched by
// target and method, not by identity.
template <auto Method, class D> D* Handler(Self* self)
{
    return D::template Bind<Method>(self);
}
} // namespace

// OnProgress() serves all three sources, as the step in force says whose share is being filled.
// The downloads and the region manager are optional, and one that does not exist at this moment is
// not heard later either.
void ContentProgressController::Subscribe()
{
    GameDataManager::AddContentListeners(Handler<&Self::OnFirstServiceStarted, GameDataManager::StartedHandler>(this),
                                         Handler<&Self::OnProgress, GameDataManager::ProgressHandler>(this),
                                         Handler<&Self::OnStepFinished, GameDataManager::FinishedHandler>(this));
    if (RequiredContent* downloads = RequiredContent::Instance)
        downloads->AddListeners(Handler<&Self::OnSecondServiceStarted, RequiredContent::Handler>(this),
                                Handler<&Self::OnProgress, RequiredContent::ProgressHandler>(this),
                                Handler<&Self::OnStepFinished, RequiredContent::Handler>(this));
    if (RegionManager* regions = RegionManager::Registered().Get())
        regions->AddListeners(Handler<&Self::OnRegionContentState, RegionManager::DownloadRequiredHandler>(this),
                              Handler<&Self::OnProgress, RegionManager::ProgressHandler>(this), nullptr,
                              Handler<&Self::OnRegionResult, RegionManager::FailedHandler>(this));
}

// Has to name the same handlers in the same places as Subscribe(); one left out here would keep
// calling this controller.
void ContentProgressController::Unsubscribe()
{
    GameDataManager::RemoveContentListeners(
        Handler<&Self::OnFirstServiceStarted, GameDataManager::StartedHandler>(this),
        Handler<&Self::OnProgress, GameDataManager::ProgressHandler>(this),
        Handler<&Self::OnStepFinished, GameDataManager::FinishedHandler>(this));
    if (RequiredContent* downloads = RequiredContent::Instance)
        downloads->RemoveListeners(Handler<&Self::OnSecondServiceStarted, RequiredContent::Handler>(this),
                                   Handler<&Self::OnProgress, RequiredContent::ProgressHandler>(this),
                                   Handler<&Self::OnStepFinished, RequiredContent::Handler>(this));
    if (RegionManager* regions = RegionManager::Registered().Get())
        regions->RemoveListeners(Handler<&Self::OnRegionContentState, RegionManager::DownloadRequiredHandler>(this),
                                 Handler<&Self::OnProgress, RegionManager::ProgressHandler>(this), nullptr,
                                 Handler<&Self::OnRegionResult, RegionManager::FailedHandler>(this));
}

// Closes the old popup first, so two are never held at once. If the new one does not load, popup
// stays null and the label and bar setters do nothing.
void ContentProgressController::ShowPopup(String* path, bool animate)
{
    ClosePopup();
    popup = Dravik::ResourceUtil::InstantiateComponent<ProgressPopup>(path);
    if (!popup)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The progress popup at {0} did not load"), path);
        return;
    }
    popup->Show(animate);
}

void ContentProgressController::ShowPopupA()
{
    ShowPopup(popupPathA, false);
}

void ContentProgressController::ShowPopupB()
{
    ShowPopup(popupPathB, false);
}

void ContentProgressController::ShowPopupC(bool animate)
{
    ShowPopup(popupPathC, animate);
}

// Collects first, so that assets held only by dead script objects can count as unused in the
// unload that follows.
void ContentProgressController::ReleaseUnused()
{
    System::GC::Collect();
    OrvexEngine::Resources::UnloadUnusedAssets();
}

// The direct way out, without the close tween. Hide() raises no closing event, so the reference is
// cleared here instead of in OnPopupClosed(). The listener is one that OnRegionResult() may have
// added for a tweened close still under way.
void ContentProgressController::ClosePopup()
{
    if (!popup)
        return;
    popup->Hide();
    popup->RemoveClosingListener(ProgressPopup::ClosingHandler::Bind<&Self::OnPopupClosed>(this));
    popup = nullptr;
    ReleaseUnused();
}

void ContentProgressController::SetLabel(String* text)
{
    if (popup)
        popup->SetText(text);
}

void ContentProgressController::SetBar(float value)
{
    if (popup)
        popup->SetProgress(value);
}

// Starts the bar over: the first service fills 0 to 0.2.
void ContentProgressController::OnFirstServiceStarted()
{
    baseProgress = 0.0f;
    progressStep = kFirstStep;
    SetLabel(FirstLabel());
    SetBar(0.0f);
}

// With a base of 0.2 and a step of 0.4, a progress of 0.5 puts the bar at 0.4.
void ContentProgressController::OnProgress(float progress)
{
    SetBar(baseProgress + progress * progressStep);
}

// Moves the bar to the end of the step even if the last progress report fell short of 1. The step
// itself stays until the next stage sets its own.
void ContentProgressController::OnStepFinished()
{
    baseProgress += progressStep;
    SetBar(baseProgress);
}

// Takes half of what is left: after a base of 0.2 the step is 0.4, and finishing brings the base
// to 0.6.
void ContentProgressController::OnSecondServiceStarted()
{
    progressStep = (1.0f - baseProgress) * 0.5f;
    SetLabel(SecondLabel());
}

// The region gets all that is left, so its full progress ends at 1: from a base of 0.6 the step is
// 0.4, and from 0.2 it is 0.8.
void ContentProgressController::OnRegionContentState(bool downloadNeeded)
{
    progressStep = 1.0f - baseProgress;
    SetLabel(downloadNeeded ? DownloadingRegionLabel() : LoadingRegionLabel());
}

// Any code but kRegionLoaded leaves the popup open with the failure text and takes the bar back to
// the last finished step.
void ContentProgressController::OnRegionResult(int32_t code)
{
    if (code != kRegionLoaded)
    {
        SetLabel(FailedLabel());
        SetBar(baseProgress);
        return;
    }
    if (popup)
    {
        // Must be added before Close(), which raises the event within the call when the popup has
        // no close tween.
        popup->AddClosingListener(ProgressPopup::ClosingHandler::Bind<&Self::OnPopupClosed>(this));
        popup->Close();
    }
    // The required downloads failed or found no connection.
    if (RequiredContent* downloads = RequiredContent::Instance; downloads && downloads->TakeFailureFlag())
        ErrorPopup::ShowForCode(kPendingConditionCode);
}

// Runs before the popup hides itself, so the object is still there. The listener is taken off
// through the argument because popup is already null, and the true returned becomes the result of
// RaiseClosing().
bool ContentProgressController::OnPopupClosed(ProgressPopup* closed)
{
    popup = nullptr;
    if (closed)
        closed->RemoveClosingListener(ProgressPopup::ClosingHandler::Bind<&Self::OnPopupClosed>(this));
    ReleaseUnused();
    return true;
}

} // namespace Quenmoor
