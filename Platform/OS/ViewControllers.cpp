#include "Platform/OS/ViewControllers.h"

#include "Platform/OS/Device.h"
#include "Platform/OS/Views.h"

#include <cmath>
#include <cstdlib>

AffineTransform AffineTransform::Rotation(double radians)
{
    AffineTransform t;
    t.a = std::cos(radians);
    t.b = std::sin(radians);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

AffineTransform AffineTransform::Inverted() const
{
    const double det = a * d - b * c;
    if (det == 0.0)
        return *this;
    AffineTransform t;
    t.a = d / det;
    t.b = -b / det;
    t.c = -c / det;
    t.d = a / det;
    t.tx = (c * ty - d * tx) / det;
    t.ty = (b * tx - a * ty) / det;
    return t;
}

AffineTransform AffineTransform::Concat(const AffineTransform& n) const
{
    AffineTransform t;
    t.a = a * n.a + b * n.c;
    t.b = a * n.b + b * n.d;
    t.c = c * n.a + d * n.c;
    t.d = c * n.b + d * n.d;
    t.tx = tx * n.a + ty * n.c + n.tx;
    t.ty = tx * n.b + ty * n.d + n.ty;
    return t;
}

void TransitionCoordinator::animateAlongsideTransition(std::function<void()> animation,
                                                        std::function<void()> completion)
{
    if (animation)
        m_Animations.push_back(std::move(animation));
    if (completion)
        m_Completions.push_back(std::move(completion));
}

void TransitionCoordinator::Finish()
{
    for (auto& animation : m_Animations)
        animation();
    for (auto& completion : m_Completions)
        completion();
    m_Animations.clear();
    m_Completions.clear();
}

namespace
{
ViewController* s_Root = nullptr;
int s_DeviceOrientation = 1;
int s_InterfaceOrientation = 1;
StatusBarState s_StatusBar;
bool s_Animations = true;
int s_TransactionDepth = 0;
int s_TransactionCommits = 0;
bool s_JournalEnabled = false;
InterfaceJournalSink s_Sink = nullptr;

// The rotation of an orientation from portrait, in radians.
double Angle(int orientation)
{
    switch (orientation)
    {
    case 2:
        return M_PI;
    case 3:
        return M_PI / 2.0;
    case 4:
        return -M_PI / 2.0;
    default:
        return 0.0;
    }
}
} // namespace

ViewController::~ViewController()
{
    if (s_Root == this)
        s_Root = nullptr;
}

int ViewController::interfaceOrientation() const
{
    return s_InterfaceOrientation;
}

ViewController* GetWindowRootViewController()
{
    return s_Root;
}

void SetWindowRootViewController(ViewController* controller)
{
    if (controller == s_Root)
        return;
    ViewController* old = s_Root;
    if (old != nullptr)
        old->viewWillDisappear(false);
    if (controller != nullptr)
        controller->viewWillAppear(false);
    s_Root = controller;
    if (old != nullptr)
        old->viewDidDisappear(false);
    if (controller != nullptr)
        controller->viewDidAppear(false);
    JournalInterface(controller != nullptr ? "root set" : "root cleared");
    UpdateStatusBarAppearance();
}

void SetWindowRootViewControllerQuietly(ViewController* controller)
{
    s_Root = controller;
}

int GetDeviceOrientation()
{
    return s_DeviceOrientation;
}

void SetDeviceOrientation(int orientation)
{
    if (orientation < 1 || orientation > 4)
        return;
    s_DeviceOrientation = orientation;
    JournalInterface("device " + std::to_string(orientation));
    RotateInterfaceToDeviceOrientation();
}

int InterfaceSystemVersion()
{
    const std::string version = OSDeviceSystemVersion();
    const int major = std::atoi(version.c_str());
    const size_t dot = version.find('.');
    const int minor = dot != std::string::npos ? std::atoi(version.c_str() + dot + 1) : 0;
    return major * 10 + (minor > 9 ? 9 : minor);
}

void RotateInterfaceToDeviceOrientation()
{
    ViewController* root = s_Root;
    const int to = s_DeviceOrientation;
    const int from = s_InterfaceOrientation;
    if (root == nullptr || to == from || !root->shouldAutorotate() ||
        (root->supportedInterfaceOrientations() & (1u << to)) == 0)
        return;
    JournalInterface("rotate " + std::to_string(from) + " to " + std::to_string(to));
    if (InterfaceSystemVersion() >= 80)
    {
        // The interface turns by the difference of the two orientations.
        TransitionCoordinator coordinator(
            AffineTransform::Rotation(Angle(from)).Inverted().Concat(AffineTransform::Rotation(Angle(to))));
        float width = 0.0f, height = 0.0f;
        if (View* view = root->view())
        {
            width = view->GetBoundsSize().width;
            height = view->GetBoundsSize().height;
        }
        root->viewWillTransitionToSize(width, height, coordinator);
        s_InterfaceOrientation = to;
        SetStatusBarOrientation(to, false);
        coordinator.Finish();
    }
    else
    {
        root->willRotateToInterfaceOrientation(to, s_Animations ? 0.3 : 0.0);
        s_InterfaceOrientation = to;
        SetStatusBarOrientation(to, false);
        root->didRotateFromInterfaceOrientation(from);
    }
}

StatusBarState GetStatusBar()
{
    return s_StatusBar;
}

void SetStatusBarOrientation(int orientation, bool)
{
    if (orientation < 1 || orientation > 4)
        return;
    s_StatusBar.orientation = orientation;
    // The interface is laid out for the status bar's orientation.
    s_InterfaceOrientation = orientation;
}

void UpdateStatusBarAppearance()
{
    if (s_Root == nullptr)
        return;
    s_StatusBar.hidden = s_Root->prefersStatusBarHidden();
    s_StatusBar.style = s_Root->preferredStatusBarStyle();
}

void SetViewAnimationsEnabled(bool enabled)
{
    s_Animations = enabled;
}

bool AreViewAnimationsEnabled()
{
    return s_Animations;
}

void BeginLayerTransaction()
{
    ++s_TransactionDepth;
}

void CommitLayerTransaction()
{
    if (s_TransactionDepth == 0)
        return;
    if (--s_TransactionDepth == 0)
        ++s_TransactionCommits;
}

int GetLayerTransactionDepth()
{
    return s_TransactionDepth;
}

int GetLayerTransactionCommits()
{
    return s_TransactionCommits;
}

void SetInterfaceJournalEnabled(bool enabled)
{
    s_JournalEnabled = enabled;
    GetInterfaceJournal().clear();
}

bool IsInterfaceJournalEnabled()
{
    return s_JournalEnabled;
}

void SetInterfaceJournalSink(InterfaceJournalSink sink)
{
    s_Sink = sink;
}

void JournalInterface(const std::string& entry)
{
    if (s_Sink != nullptr)
        s_Sink(entry);
    if (s_JournalEnabled)
        GetInterfaceJournal().push_back(entry);
}

std::vector<std::string>& GetInterfaceJournal()
{
    static std::vector<std::string> journal;
    return journal;
}

void ResetViewControllersForTests()
{
    s_Root = nullptr;
    s_DeviceOrientation = 1;
    s_InterfaceOrientation = 1;
    s_StatusBar = StatusBarState{};
    s_Animations = true;
    s_TransactionDepth = 0;
    s_TransactionCommits = 0;
    GetInterfaceJournal().clear();
}
