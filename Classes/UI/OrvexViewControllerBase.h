#pragma once
// The shell's view controllers: the base fixes the status bar from the
// bundle's Info.json, posts the appearance and (before system 8.0) the
// rotation notifications with the root controller as their object, and
// keeps the engine view's content orientation in step with the interface
// rotation. The default controller follows the engine's enabled
// orientations; the four others are locked to one orientation.
// Main thread only.
#include "Platform/OS/ViewControllers.h"

#include <memory>

class OrvexViewControllerBase : public ViewController
{
public:
    bool shouldAutorotate() const override { return true; }
    // Read once per process: hidden unless "UIStatusBarHidden" is false;
    // style 1 for the two black styles of "UIStatusBarStyle".
    bool prefersStatusBarHidden() const override;
    int preferredStatusBarStyle() const override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The rotation handlers: the pair below system 8.0, the size
    // transition from 8.0 on.
    void willRotateToInterfaceOrientation(int to, double duration) override;
    void didRotateFromInterfaceOrientation(int from) override;
    void viewWillTransitionToSize(float width, float height, TransitionCoordinator& coordinator) override;
    void layoutView() override;

    // The status bar answers read again (tests).
    static void ForgetStatusBarSettingsForTests();
};

class OrvexDefaultViewController final : public OrvexViewControllerBase
{
public:
    uint32_t supportedInterfaceOrientations() const override;
};

// Locked to one orientation; tells the application controller of it
// before it appears.
class OrvexLockedViewController : public OrvexViewControllerBase
{
public:
    explicit OrvexLockedViewController(int orientation) : m_Orientation(orientation) {}
    uint32_t supportedInterfaceOrientations() const override { return 1u << m_Orientation; }
    void viewWillAppear(bool animated) override;
    int lockedOrientation() const { return m_Orientation; }

private:
    int m_Orientation;
};

class OrvexPortraitOnlyViewController final : public OrvexLockedViewController
{
public:
    OrvexPortraitOnlyViewController() : OrvexLockedViewController(1) {}
};
class OrvexPortraitUpsideDownOnlyViewController final : public OrvexLockedViewController
{
public:
    OrvexPortraitUpsideDownOnlyViewController() : OrvexLockedViewController(2) {}
};
class OrvexLandscapeRightOnlyViewController final : public OrvexLockedViewController
{
public:
    OrvexLandscapeRightOnlyViewController() : OrvexLockedViewController(3) {}
};
class OrvexLandscapeLeftOnlyViewController final : public OrvexLockedViewController
{
public:
    OrvexLandscapeLeftOnlyViewController() : OrvexLockedViewController(4) {}
};

// What the controllers ask of the application controller; the player's is
// OrvexAppController, tests give their own.
class OrientationHost
{
public:
    virtual ~OrientationHost() = default;
    virtual void updateAppOrientation(int orientation) = 0;
    virtual void interfaceWillChangeOrientationTo(int orientation) = 0;
    virtual void interfaceDidChangeOrientationFrom(int orientation) = 0;
    virtual ViewController* rootViewController() const = 0;
};
void SetOrientationHost(OrientationHost* host);
OrientationHost* GetOrientationHost();

// The root view controller (null before createUI).
ViewController* GetRootViewController();
// Posts `name` with the root view controller as the object.
void PostViewControllerNotification(const char* name);
// The engine's side: whether code c is enabled, and whether it autorotates.
bool IsOrientationEnabled(int orientation);
bool IsShellAutorotating();
int GetRequestedShellOrientation();
// "UILaunchStoryboardName" of Info.json, read once (empty: none).
const std::string& GetLaunchStoryboardNameForSplash();
void ForgetLaunchStoryboardNameForTests();
