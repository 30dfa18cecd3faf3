#pragma once
// The application delegate: starts the engine without graphics at launch
// and with graphics at the first activation (startOrvex, one run-loop turn
// later), then drives one engine frame per display-link tick with at most
// one frame in flight. Main thread only.
#include "Classes/UI/OrvexViewControllerBase.h"
#include "Platform/OS/Application.h"
#include "Platform/OS/Views.h"
#include "Platform/OS/Screen.h"

#include <atomic>
#include <memory>

class DisplayConnection;
class DisplayLink;
class OrvexView;
class RenderPluginDelegate;
struct PresentRecord;

// The class name ApplicationMain instantiates.
constexpr const char* kAppControllerClassName = "OrvexAppController";

class OrvexAppController : public ApplicationDelegate, public OrientationHost
{
public:
    OrvexAppController();
    ~OrvexAppController() override;

    // Launch: the engine without graphics, the rendering API, the window
    // and engine view given to the main display, the interface.
    bool WillFinishLaunching() override { return true; }
    bool DidFinishLaunching() override;
    // The launch's window of the main screen's bounds and engine view,
    // handed to the main display's record.
    void createWindowAndView();
    // The engine view made at launch; derived controllers may make their own.
    virtual OrvexView* createOrvexView();
    // The first activation schedules startOrvex; later ones resume.
    void DidBecomeActive() override;
    void WillResignActive() override;
    void DidEnterBackground() override;
    void WillEnterForeground() override;
    void DidReceiveMemoryWarning() override;
    void WillTerminate() override;
    // The application's events, re-posted on the default centre with the
    // controller as the sender, then handed to the engine's side.
    void DidReceiveLocalNotification(const OSLocalNotification& notification) override;
    void DidReceiveRemoteNotification(const OSNotificationValue& payload) override;
    void DidRegisterForRemoteNotificationsWithDeviceToken(const std::string& token) override;
    void DidFailToRegisterForRemoteNotificationsWithError(const std::string& error) override;
    bool OpenURL(const std::string& url, const std::string& sourceApplication, const std::any& annotation) override;

    // The second half of start-up.
    void startOrvex();
    // Hooks for derived controllers.
    virtual void preStartOrvex() {}
    virtual void shouldAttachRenderDelegate() {}
    // The render plug-in delegate (not owned; null: none): told when the
    // main display is initialised, around main surface re-creations and
    // after each resolved frame.
    RenderPluginDelegate* renderDelegate() const { return m_RenderDelegate; }
    void setRenderDelegate(RenderPluginDelegate* delegate) { m_RenderDelegate = delegate; }

    // The rendering API, chosen once.
    void selectRenderingAPI();
    int renderingAPI() const;
    void callbackGfxInited();

    // The frame clock.
    void createDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void callbackPresent(const PresentRecord& record);
    void callbackFramerateChange(int rate);
    bool paused() const;
    void setPaused(int paused);

    // The display link's frame interval for a target frame rate: at
    // creation (below 1 counts as 30, above 60 as 60) and set later by
    // scripts (below 1 gives 1).
    static int FrameIntervalAtCreation(int targetFrameRate);
    static int FrameIntervalForRateChange(int rate);

    DisplayLink* GetDisplayLink() const { return m_DisplayLink.get(); }
    Window* window() const { return m_Window.get(); }
    OrvexView* orvexView() const { return m_OrvexView.get(); }
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    int interfaceOrientation() const { return m_CurOrientation; }
    bool IsEngineStarted() const { return m_EngineStarted; }
    bool IsStartScheduled() const { return m_StartScheduled; }
    bool IsResignedActive() const { return m_ResignedActive; }
    bool IsGraphicsReady() const { return m_GraphicsReady; }
    void SetSuppressPresent(bool suppress) { m_SuppressPresent = suppress; }
    // Presents that reached the displays.
    int GetPresentCount() const { return m_Presents; }

    // The running controller (ApplicationMain's delegate); null outside it.
    static OrvexAppController* Current();

    // The view hierarchy (OrvexAppControllerViewHandling.cpp): the root
    // controller built at launch with the splash over the window, the game
    // shown at the end of start-up, and an orientation requested by
    // scripts honoured at the start of the next frame.
    void createUI();
    void showGameUI();
    void checkOrientationRequest();
    void orientInterface(int orientation);
    void orientOrvex(int orientation) { orientInterface(NormalizeOrientationCode(orientation)); }
    ViewController* createRootViewController();
    ViewController* createRootViewControllerForOrientation(int orientation);
    std::unique_ptr<ViewController> createOrvexViewControllerForOrientation(int orientation);
    void willStartWithViewController(ViewController* controller);
    void transitionToViewController(ViewController* controller);
    static uint32_t supportedInterfaceOrientationsForWindow() { return 30; }
    // OrientationHost.
    void updateAppOrientation(int orientation) override;
    void interfaceWillChangeOrientationTo(int orientation) override;
    void interfaceDidChangeOrientationFrom(int orientation) override;
    ViewController* rootViewController() const override { return m_RootController; }
    View* rootView() const { return m_RootView; }
    // A still of the root view (null before system 8.0 or without one).
    std::unique_ptr<View> createSnapshotView() const;
    // The snapshot covering the game while inactive; null otherwise.
    View* snapshotView() const { return m_SnapshotView.get(); }
    // Slot 0 the autorotating controller, 1..4 the locked ones.
    ViewController* viewControllerForOrientation(int slot) const
    {
        return slot >= 0 && slot < 5 ? m_ViewControllerForOrientation[slot].get() : nullptr;
    }
    static int NormalizeOrientationCode(int orientation) { return orientation >= 5 ? 1 : orientation; }
    // The root controller's slot (-1: none yet).
    int rootSlot() const;

private:
    std::unique_ptr<OrvexView> m_OrvexView;
    std::unique_ptr<DisplayLink> m_DisplayLink;
    std::unique_ptr<Window> m_Window;
    std::unique_ptr<ViewController> m_ViewControllerForOrientation[5];
    ViewController* m_RootController = nullptr;
    RenderPluginDelegate* m_RenderDelegate = nullptr;
    View* m_RootView = nullptr;
    std::unique_ptr<View> m_SnapshotView;
    DisplayConnection* m_MainDisplay = nullptr;
    int m_CurOrientation = 0;
    bool m_EngineStarted = false;
    bool m_StartScheduled = false;
    // Read by the present, which runs on the render thread when rendering
    // is threaded; written on the main thread.
    std::atomic<bool> m_ResignedActive{false};
    std::atomic<bool> m_SuppressPresent{false};
    bool m_GraphicsReady = false;
    bool m_APISelected = false;
    int m_Presents = 0;
};
