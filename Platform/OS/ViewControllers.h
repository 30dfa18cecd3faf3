#pragma once
// View controllers over the window: which interface orientations each
// supports, the interface rotation when the device turns (the pair of
// rotation calls before system 8.0, a size transition from 8.0 on), the
// appearance calls around a change of root, and the status bar. The
// device orientation comes from the replay file ("<frame> orientation
// <1..4>"). Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class View;
class Window;

// Interface orientations 1 portrait, 2 upside down, 3 and 4 landscape; the
// mask bit of orientation o is 1 << o.
constexpr uint32_t kInterfaceOrientationMaskAll = 30;
constexpr uint32_t kInterfaceOrientationMaskAllButUpsideDown = 26;

// A 2D affine transform (x' = a x + c y + tx, y' = b x + d y + ty).
struct AffineTransform
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, tx = 0.0, ty = 0.0;
    static AffineTransform Rotation(double radians);
    AffineTransform Inverted() const;
    // This transform, then `next`.
    AffineTransform Concat(const AffineTransform& next) const;
};

// The size transition's coordinator: the target transform, animations run
// alongside and completions run once the transition ends.
class TransitionCoordinator
{
public:
    explicit TransitionCoordinator(const AffineTransform& target) : m_Target(target) {}
    AffineTransform targetTransform() const { return m_Target; }
    void animateAlongsideTransition(std::function<void()> animation, std::function<void()> completion);
    // Runs the animations, then the completions (the platform calls it).
    void Finish();

private:
    AffineTransform m_Target;
    std::vector<std::function<void()>> m_Animations;
    std::vector<std::function<void()>> m_Completions;
};

class ViewController
{
public:
    ViewController() = default;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;
    virtual ~ViewController();

    View* view() const { return m_View; }
    void setView(View* view) { m_View = view; }
    void setWantsFullScreenLayout(bool wants) { m_WantsFullScreenLayout = wants; }
    bool wantsFullScreenLayout() const { return m_WantsFullScreenLayout; }
    // The orientation the interface is in while this controller shows it.
    int interfaceOrientation() const;

    virtual bool shouldAutorotate() const { return true; }
    virtual uint32_t supportedInterfaceOrientations() const { return kInterfaceOrientationMaskAllButUpsideDown; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual int preferredStatusBarStyle() const { return 0; }

    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}

    // Before system 8.0.
    virtual void willRotateToInterfaceOrientation(int, double) {}
    virtual void didRotateFromInterfaceOrientation(int) {}
    // From system 8.0 on; the size is the view's new size in points.
    virtual void viewWillTransitionToSize(float, float, TransitionCoordinator&) {}

    // The view laid out again (the engine view's layoutSubviews).
    virtual void layoutView() {}

private:
    View* m_View = nullptr;
    bool m_WantsFullScreenLayout = false;
};

// The window's root controller (null: none). Setting one sends the
// appearance calls: the old one's will/did disappear around the new one's
// will/did appear.
ViewController* GetWindowRootViewController();
void SetWindowRootViewController(ViewController* controller);
// Without the appearance calls (the shell's end).
void SetWindowRootViewControllerQuietly(ViewController* controller);

// The device's orientation (1..4; 1 at start).
int GetDeviceOrientation();
// The device turned: the root controller is asked whether to follow
// (RotateInterfaceToDeviceOrientation).
void SetDeviceOrientation(int orientation);
// The interface follows the device when the root controller autorotates
// and supports the device orientation; from system 8.0 on through a size
// transition, before through the rotation calls. Also what
// attemptRotationToDeviceOrientation does.
void RotateInterfaceToDeviceOrientation();
// The system version as major * 10 + minor (from Platform/OS/Device.h).
int InterfaceSystemVersion();

// The status bar: orientation, hidden and style as the root controller
// answers them.
struct StatusBarState
{
    int orientation = 1;
    bool hidden = false;
    int style = 0;
};
StatusBarState GetStatusBar();
void SetStatusBarOrientation(int orientation, bool animated);
// Reads the root controller's answers.
void UpdateStatusBarAppearance();

// View animations on or off (rotations animate when on).
void SetViewAnimationsEnabled(bool enabled);
bool AreViewAnimationsEnabled();

// A layer transaction: changes between Begin and Commit show together.
// Nests; the journal counts the outermost commits.
void BeginLayerTransaction();
void CommitLayerTransaction();
int GetLayerTransactionDepth();
int GetLayerTransactionCommits();

// The interface journal: what the headless run shows ("splash
// LaunchImage", "indicator shown", "root 3", ...), for tests and the
// player's report. Off by default.
void SetInterfaceJournalEnabled(bool enabled);
bool IsInterfaceJournalEnabled();
void JournalInterface(const std::string& entry);
// Also told of every entry, enabled or not (the player prints them).
using InterfaceJournalSink = void (*)(const std::string& entry);
void SetInterfaceJournalSink(InterfaceJournalSink sink);
std::vector<std::string>& GetInterfaceJournal();

// Tests: the state of this layer back to its start.
void ResetViewControllersForTests();
