// The application controller's view hierarchy and orientation requests.
#include "Classes/OrvexAppController.h"

#include "Classes/FrameOutput.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/Orvex/MainDisplay.h"
#include "Classes/OrvexView.h"
#include "Classes/ShellStandIns.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/OrientationSupport.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/BundleInfo.h"
#include "Platform/OS/ViewControllers.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Platform/iOS/Shell/ShellFrame.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Textures/ScreenManager.h"

namespace
{
void Assert(bool condition, const void* self, const char* message)
{
    if (!condition)
        HandleAssertionFailure("[OrvexAppController createUI]", self, __FILE__, __LINE__, message);
}
} // namespace

// Builds a controller locked to one orientation; the caller owns it.
std::unique_ptr<ViewController> OrvexAppController::createOrvexViewControllerForOrientation(int orientation)
{
    switch (orientation)
    {
    case 1:
        return std::make_unique<OrvexPortraitOnlyViewController>();
    case 2:
        return std::make_unique<OrvexPortraitUpsideDownOnlyViewController>();
    case 3:
        return std::make_unique<OrvexLandscapeRightOnlyViewController>();
    case 4:
        return std::make_unique<OrvexLandscapeLeftOnlyViewController>();
    default:
        HandleAssertionFailure("[OrvexAppController createOrvexViewControllerForOrientation:]", this, __FILE__,
                               __LINE__, "bad UIInterfaceOrientation provided");
        return nullptr;
    }
}

ViewController* OrvexAppController::createRootViewControllerForOrientation(int orientation)
{
    if (orientation <= 0 || orientation > 4)
    {
        HandleAssertionFailure("[OrvexAppController createRootViewControllerForOrientation:]", this, __FILE__, __LINE__,
                               "Bad UIInterfaceOrientation provided");
        return nullptr;
    }
    // Controllers are built on first use and kept in the slot of their code, so returning to an
    // orientation reuses the same object. The array owns them; callers get a plain pointer.
    if (m_ViewControllerForOrientation[orientation] == nullptr)
        m_ViewControllerForOrientation[orientation] = createOrvexViewControllerForOrientation(orientation);
    return m_ViewControllerForOrientation[orientation].get();
}

ViewController* OrvexAppController::createRootViewController()
{
    ViewController* controller = nullptr;
    if (IsShellAutorotating())
    {
        // Slot 0 is reserved for the autorotating controller, and slots 1 to 4 hold the fixed
        // ones. Other methods compare m_RootController with slot 0 to learn which kind is in
        // place.
        if (m_ViewControllerForOrientation[0] == nullptr)
            m_ViewControllerForOrientation[0] = std::make_unique<OrvexDefaultViewController>();
        controller = m_ViewControllerForOrientation[0].get();
    }
    else
    {
        controller = createRootViewControllerForOrientation(NormalizeOrientationCode(GetRequestedShellOrientation()));
    }
    // The view learns the orientation here, before the controller is handed the view.
    if (controller != nullptr)
        updateAppOrientation(controller->interfaceOrientation());
    return controller;
}

void OrvexAppController::willStartWithViewController(ViewController* controller)
{
    OrvexView* view = m_OrvexView.get();
    if (view != nullptr)
    {
        if (Screen* screen = Screen::MainScreen())
            view->SetContentScaleFactor(GetScreenScale(screen));
    }
    m_RootView = view;
    SetMovieRootView(m_RootView);
    // Works on m_RootController and not on the argument, so createUI assigns that member before
    // calling this.
    if (m_RootController != nullptr)
    {
        m_RootController->setView(m_RootView);
        m_RootController->setWantsFullScreenLayout(true);
    }
    (void)controller;
}

void OrvexAppController::transitionToViewController(ViewController* controller)
{
    if (controller == nullptr)
        return;
    // Both controllers share one root view, so the old one lets go of it before the new one takes
    // it.
    if (m_RootController != nullptr)
        m_RootController->setView(nullptr);
    controller->setView(m_RootView);
    m_RootController = controller;
    SetWindowRootViewController(controller);
    JournalShellStep("root swapped");
    // rootSlot() looks up m_RootController, so the journal line must follow the assignment above
    // to name the new slot.
    JournalInterface("root controller " + std::to_string(rootSlot()));
    // Lays the view out at once under its new controller, but only when the main view is itself
    // the root view.
    if (OrvexView* view = GetMainView(); view != nullptr && view == m_RootView)
        view->layoutSubviews();
}

int OrvexAppController::rootSlot() const
{
    // Compares addresses: 0 means autorotating, 1 to 4 a fixed orientation, and -1 no root
    // controller or one that is not in the array.
    for (int slot = 0; slot < 5; ++slot)
        if (m_RootController != nullptr && m_ViewControllerForOrientation[slot].get() == m_RootController)
            return slot;
    return -1;
}

void OrvexAppController::createUI()
{
    Assert(m_OrvexView != nullptr, this, "_orvexView should be inited at this point");
    Assert(m_Window != nullptr, this, "_window should be inited at this point");
    SetOrientationHost(this);
    SetOrientationReevaluation(&RotateInterfaceToDeviceOrientation);
    // Must precede willStartWithViewController, which sets m_RootView and attaches it to this
    // controller; the two assertions below check the outcome.
    m_RootController = createRootViewController();
    willStartWithViewController(m_RootController);
    Assert(m_RootView != nullptr, this, "_rootView  should be inited at this point");
    Assert(m_RootController != nullptr, this, "_rootController should be inited at this point");
    if (m_Window != nullptr)
        m_Window->MakeKeyAndVisible();
    // Animations stay off from here until the end of showGameUI, so the change from splash to game
    // view is not animated.
    SetViewAnimationsEnabled(false);
    ShowSplashScreen(nullptr);
    // The style passed on is -1 unless the bundle's entry supplies a number.
    double style = -1.0;
    GetMainBundleInfo().GetNumber("Orvex_LoadingActivityIndicatorStyle", style);
    ShowActivityIndicator(SplashScreen::Instance(), int(style));
    JournalShellStep("splash shown");
}

void OrvexAppController::showGameUI()
{
    // The splash's pixels before the first engine frame draws over them.
    int width = 0, height = 0;
    // Skipped when the display has no presented size yet, and an empty picture is not presented.
    if (GetMainDisplayPresentedSize(width, height))
    {
        const ImagePixels picture = ComposeSplashPicture(width, height);
        if (!picture.IsEmpty())
            PresentSplashPicture(picture.rgba, width, height);
    }
    // The splash goes before the surface check and before the game view enters the window; the
    // journal records the steps in this order.
    HideActivityIndicator();
    HideSplashScreen();
    JournalShellStep("splash hidden");
    // Only when needed: the first frame's surface is already right.
    if (OrvexView* view = GetMainView())
        view->recreateGLESSurfaceIfNeeded();
    if (m_Window != nullptr && m_RootView != nullptr)
        m_Window->AddSubview(m_RootView);
    SetWindowRootViewController(m_RootController);
    JournalInterface("game view shown");
    JournalShellStep("game view shown");
    SetViewAnimationsEnabled(true);
}

void OrvexAppController::checkOrientationRequest()
{
    JournalShellStep("orientation");
    if (m_RootController == nullptr)
        return;
    if (IsShellAutorotating())
    {
        // Swaps only when a fixed controller is in place, so repeated checks while autorotating
        // change nothing. After the swap the interface still has to be asked to follow the device.
        if (m_RootController != m_ViewControllerForOrientation[0].get())
        {
            transitionToViewController(createRootViewController());
            AttemptRotationToDeviceOrientation();
        }
        return;
    }
    // Reached only with autorotation off, where the requested orientation is applied directly.
    orientOrvex(GetRequestedShellOrientation());
}

void OrvexAppController::orientInterface(int orientation)
{
    if (orientation < 1 || orientation > 4)
        return;
    // A matching orientation is not enough to stop here: if the autorotating controller shows code
    // 3 and 3 is then requested, the swap to the fixed controller in slot 3 must still happen.
    if (m_CurOrientation == orientation && m_RootController != m_ViewControllerForOrientation[0].get())
        return;
    // Pending graphics commands are finished before the view they draw to changes. Before the
    // engine has started there is nothing to finish.
    if (m_EngineStarted)
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->FinishCommands();
    // The keyboard is closed before the root view moves and reopened after the transaction
    // commits, so its input is placed again from a fresh keyboard notification.
    KeyboardDelegate::StartReorientation();
    BeginLayerTransaction();
    // Saved first, because interfaceWillChangeOrientationTo overwrites m_CurOrientation.
    const int previous = m_CurOrientation;
    interfaceWillChangeOrientationTo(orientation);
    // The swap sits between the will and did calls, so the view knows the new orientation when
    // transitionToViewController lays it out.
    transitionToViewController(createRootViewControllerForOrientation(orientation));
    interfaceDidChangeOrientationFrom(previous);
    SetStatusBarOrientation(orientation, false);
    CommitLayerTransaction();
    KeyboardDelegate::FinishReorientation();
}

void OrvexAppController::updateAppOrientation(int orientation)
{
    m_CurOrientation = orientation;
    if (OrvexView* view = GetMainView())
    {
        // Sends the view both halves of a rotation at once, with 0 where
        // interfaceWillChangeOrientationTo passes the previous orientation, since no controller
        // swap comes between them.
        view->willRotateToOrientation(orientation, 0);
        view->didRotate();
    }
}

void OrvexAppController::interfaceWillChangeOrientationTo(int orientation)
{
    // Read before the assignment, so the view is told both the new and the old orientation.
    const int previous = m_CurOrientation;
    m_CurOrientation = orientation;
    if (OrvexView* view = GetMainView())
        view->willRotateToOrientation(orientation, previous);
}

void OrvexAppController::interfaceDidChangeOrientationFrom(int)
{
    if (OrvexView* view = GetMainView())
        view->didRotate();
    // The movie layout is updated after the view has finished rotating.
    UpdateFullScreenMovieLayout();
}
