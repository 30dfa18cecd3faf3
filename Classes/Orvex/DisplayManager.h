#pragma once
// One DisplayConnection per screen: its window, its rendering view and its
// display surface record, which it rebuilds by fixed rules when the
// rendering parameters change, and presents. The DisplayManager singleton
// keys the connections by screen, follows screens connecting and
// disconnecting, runs the per-frame start, end and present over every
// display with a surface and tells the engine of a new display list. Main
// thread only.
#include "Classes/Orvex/GlesHelper.h"
#include "Platform/OS/Views.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Screen;
struct OrvexDisplaySurfaceMTL;

// Passed by value to recreateSurface; a rendering size below 1 is the
// layer's own.
struct RenderingSurfaceParams
{
    int32_t msaaSampleCount;
    int32_t renderW;
    int32_t renderH;
    int32_t srgb;
    int32_t disableDepthAndStencil;
    int32_t useCVTextureCache;
};

// What the last recreateSurface rebuilt, in its order (tests read it).
enum SurfaceRebuildBits : uint32_t
{
    kRebuiltSystem = 1,
    kRebuiltRendering = 2,
    kRebuiltDepth = 4,
    kRebuiltRecords = 8,
};

class DisplayConnection
{
public:
    explicit DisplayConnection(Screen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    // The main screen's: the application's window and engine view.
    void createWithWindow(Window* window, View* view);
    // Any other screen's: a window and view of its own (a rendering view
    // when asked), shown at once when asked.
    void createView(bool rendering, bool showRightAway = true);
    void shouldShowWindow(bool show);
    void initRendering();
    void recreateSurface(RenderingSurfaceParams params);
    void requestRenderingResolution(float width, float height);
    void present();

    Screen* screen() const { return m_Screen; }
    Window* window() const { return m_Window; }
    View* view() const { return m_View; }
    LayerSize screenSize() const { return m_ScreenSize; }
    OrvexDisplaySurfaceBase* surface() const { return m_Surface; }
    OrvexDisplaySurfaceGLES* surfaceGLES() const;
    OrvexDisplaySurfaceMTL* surfaceMTL() const;
    uint32_t lastRebuilds() const { return m_LastRebuilds; }
    bool needsRecreateSurface() const { return m_NeedRecreateSurface; }

private:
    void recreateSurfaceMTL(OrvexDisplaySurfaceMTL* surface, bool systemChanged, bool renderingChanged,
                            bool sizeChanged, bool depthChanged);
    bool m_NeedRecreateSurface = false;
    LayerSize m_RequestedRenderingSize{-1.0f, -1.0f};
    Screen* m_Screen;
    Window* m_Window = nullptr;
    View* m_View = nullptr;
    LayerSize m_ScreenSize;
    OrvexDisplaySurfaceBase* m_Surface = nullptr;
    // Window and view this connection made (external screens).
    std::unique_ptr<Window> m_OwnedWindow;
    std::unique_ptr<View> m_OwnedView;
    uint32_t m_LastRebuilds = 0;
};

class DisplayManager
{
public:
    // Creates the singleton; a second call is an assertion failure.
    static void Initialize();
    static DisplayManager& Instance();
    // Whether the singleton was made (Instance makes it on first use).
    static bool Exists();
    // Tests: the singleton goes (its connections and surfaces with it).
    static void Destroy();

    void registerScreen(Screen* screen);
    int displayCount() const { return int(m_Connections.size()); }
    bool displayAvailable(Screen* screen) const { return display(screen) != nullptr; }
    DisplayConnection* display(Screen* screen) const;
    void updateDisplayListInOrvex();
    void enumerateDisplaysWithBlock(const std::function<void(DisplayConnection*)>& block);
    void startFrameRendering();
    void endFrameRendering();
    // Between a frame's start and its end.
    bool frameRenderingStarted() const { return m_FrameStarted; }
    void present();
    void screenDidConnect(Screen* screen);
    void screenDidDisconnect(Screen* screen);
    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    // How often present ran over the displays.
    int presentCount() const { return m_PresentCount; }

    ~DisplayManager();

private:
    DisplayManager();
    std::vector<std::pair<Screen*, std::unique_ptr<DisplayConnection>>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    int m_ObserverToken = 0;
    int m_PresentCount = 0;
    bool m_FrameStarted = false;
};

int GetDisplayCount();
bool IsDisplayAvailable(Screen* screen);
void GetDisplayExtents(Screen* screen, int* width, int* height);
void GetDisplayRenderingBuffers(Screen* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth);
void SetDisplayRenderingResolution(Screen* screen, int width, int height);
void EnsureDisplaySurface(DisplayConnection* connection);
float GetScreenScale(Screen* screen);

// The player's main display: its rendering resolution (-1: the layer's)
// and the surface it asks of recreateSurface; the main surface's engine
// pair is applied to the device after a rebuild.
void RecreateMainDisplaySurface(const RenderingSurfaceParams& params);
