/*
 * Keeps the orientation host, the engine view and the keyboard in step while a controller appears
 * or the interface rotates. The controllers reach the host through one file-level pointer and test
 * it for null before calling it, so they also run with no host set. A rotation arrives either as
 * the will/did pair or as a size transition. Both ways set view animations and start the
 * keyboard's reorientation, then lay out the view, tell the host, finish the keyboard and turn
 * animations on again. Bundle settings are read at the first request and kept until a test forgets
 * them.
 */
#include "Classes/UI/OrvexViewControllerBase.h"

#include "Classes/LifeCycleListener.h"
#include "Classes/OrvexView.h"
#include "Classes/ProcessEntry.h"
#include "Classes/UI/KeyboardDelegate.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/BundleInfo.h"
#include "Platform/OS/NotificationCenter.h"
#include "Platform/OS/Views.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Textures/ScreenManager.h"

#include <optional>

namespace
{
// Borrowed, not owned: whoever sets a host must replace it or set null before that object is
// destroyed.
OrientationHost* s_Host = nullptr;
std::optional<bool> s_StatusBarHidden;
std::optional<int> s_StatusBarStyle;
// An empty optional means not read yet; a name that was read and found empty is kept too, so the
// bundle is not asked again.
std::optional<std::string> s_StoryboardName;

// With no player settings the answer is false, which turns view animations off for the length of a
// rotation.
bool UseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->useOSAutorotation;
}
} // namespace

void SetOrientationHost(OrientationHost* host)
{
    s_Host = host;
}

OrientationHost* GetOrientationHost()
{
    return s_Host;
}

ViewController* GetRootViewController()
{
    return s_Host != nullptr ? s_Host->rootViewController() : nullptr;
}

void PostViewControllerNotification(const char* name)
{
    NotificationCenter::Default().Post(name, GetRootViewController());
}

bool IsOrientationEnabled(int orientation)
{
    // Keeps the shift below within bits 0 to 3. Code 3, for example, tests bit 2, the value 4;
    // code 0 would shift by a negative count.
    if (orientation < 1 || orientation > 4)
        return false;
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && (screen->GetAllowedOrientations() & (1u << (orientation - 1))) != 0;
}

bool IsShellAutorotating()
{
    return IsAutoRotationRequested();
}

int GetRequestedShellOrientation()
{
    return GetEffectiveRequestedOrientation();
}

// The reference points into the cached optional, so it must not be kept across
// ForgetLaunchStoryboardNameForTests.
const std::string& GetLaunchStoryboardNameForSplash()
{
    if (!s_StoryboardName)
    {
        // Read whole (a C string would hide a NUL inside the name).
        std::string name;
        GetMainBundleInfo().GetString("UILaunchStoryboardName", name);
        s_StoryboardName = name;
    }
    return *s_StoryboardName;
}

void ForgetLaunchStoryboardNameForTests()
{
    s_StoryboardName.reset();
}

bool OrvexViewControllerBase::prefersStatusBarHidden() const
{
    if (!s_StatusBarHidden)
    {
        bool hidden = true;
        GetMainBundleInfo().GetBool("UIStatusBarHidden", hidden);
        s_StatusBarHidden = hidden;
    }
    return *s_StatusBarHidden;
}

int OrvexViewControllerBase::preferredStatusBarStyle() const
{
    if (!s_StatusBarStyle)
    {
        std::string style;
        GetMainBundleInfo().GetString("UIStatusBarStyle", style);
        s_StatusBarStyle = (style == "UIStatusBarStyleBlackOpaque" || style == "UIStatusBarStyleBlackTranslucent") ? 1 : 0;
    }
    return *s_StatusBarStyle;
}

void OrvexViewControllerBase::ForgetStatusBarSettingsForTests()
{
    s_StatusBarHidden.reset();
    s_StatusBarStyle.reset();
}

void OrvexViewControllerBase::viewWillAppear(bool)
{
    // The host is updated before the notification goes out, so observers find it already on the
    // status bar's orientation.
    if (s_Host != nullptr)
        s_Host->updateAppOrientation(GetStatusBar().orientation);
    PostViewControllerNotification(kOrvexViewWillAppear);
}

void OrvexViewControllerBase::viewDidAppear(bool)
{
    PostViewControllerNotification(kOrvexViewDidAppear);
}

void OrvexViewControllerBase::viewWillDisappear(bool)
{
    PostViewControllerNotification(kOrvexViewWillDisappear);
}

void OrvexViewControllerBase::viewDidDisappear(bool)
{
    PostViewControllerNotification(kOrvexViewDidDisappear);
}

// Opens what didRotateFromInterfaceOrientation closes: animations and the keyboard's reorientation
// stay in their changed state until that call.
void OrvexViewControllerBase::willRotateToInterfaceOrientation(int to, double)
{
    SetViewAnimationsEnabled(UseOSAutorotation());
    if (s_Host != nullptr)
        s_Host->interfaceWillChangeOrientationTo(to);
    KeyboardDelegate::StartReorientation();
    PostViewControllerNotification(kOrvexInterfaceWillChangeOrientation);
}

void OrvexViewControllerBase::didRotateFromInterfaceOrientation(int from)
{
    // The engine view is laid out before the host hears that the rotation is over.
    layoutView();
    if (s_Host != nullptr)
        s_Host->interfaceDidChangeOrientationFrom(from);
    KeyboardDelegate::FinishReorientation();
    SetViewAnimationsEnabled(true);
    PostViewControllerNotification(kOrvexInterfaceDidChangeOrientation);
}

void OrvexViewControllerBase::viewWillTransitionToSize(float, float, TransitionCoordinator& coordinator)
{
    const int current = NormalizeOrientation(interfaceOrientation());
    const int next = NormalizeOrientation(OrientationAfterTransform(current, coordinator.targetTransform()));
    // Leaving here, before anything has been changed, means there is no reorientation left open
    // for a completion to finish.
    if ((supportedInterfaceOrientations() & OrientationMaskBit(next)) == 0)
        return;
    SetViewAnimationsEnabled(UseOSAutorotation());
    KeyboardDelegate::StartReorientation();
    if (s_Host != nullptr)
        s_Host->interfaceWillChangeOrientationTo(next);
    // The work is in the second callable, which closes the steps begun above. It holds a copy of
    // `current`, the orientation being left, because the local is gone by the time a later
    // completion runs.
    coordinator.animateAlongsideTransition([] {},
                                           [this, current]
                                           {
                                               layoutView();
                                               if (s_Host != nullptr)
                                                   s_Host->interfaceDidChangeOrientationFrom(current);
                                               KeyboardDelegate::FinishReorientation();
                                               SetViewAnimationsEnabled(true);
                                           });
}

void OrvexViewControllerBase::layoutView()
{
    OrvexView* engineView = GetMainView();
    // Only the engine's own view is laid out; a controller showing another view, or none of the
    // engine's, does nothing here.
    if (engineView != nullptr && view() == engineView)
        engineView->layoutSubviews();
}

uint32_t OrvexDefaultViewController::supportedInterfaceOrientations() const
{
    if (!IsShellAutorotating())
        HandleAssertionFailure("-[OrvexDefaultViewController supportedInterfaceOrientations]", this, __FILE__, __LINE__,
                               "OrvexDefaultViewController should be used only if orvex is set to autorotate");
    // Built code by code from IsOrientationEnabled instead of handing on the engine's mask, whose
    // bits start at code minus one. It stays 0 when no orientation is enabled.
    uint32_t mask = 0;
    for (int orientation = 1; orientation <= 4; ++orientation)
        if (IsOrientationEnabled(orientation))
            mask |= OrientationMaskBit(orientation);
    return mask;
}

void OrvexLockedViewController::viewWillAppear(bool animated)
{
    if (s_Host != nullptr)
        s_Host->updateAppOrientation(m_Orientation);
    // Not the base's: the status bar still shows the orientation being left.
    (void)animated;
    // Since the base handler is not called, the notification has to be posted here or observers
    // would miss this controller's appearance.
    PostViewControllerNotification(kOrvexViewWillAppear);
}
