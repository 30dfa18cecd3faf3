#pragma once
// The engine view: the one full-screen view the engine draws in and that
// receives the touches. It keeps its size in points and the content
// orientation, reports its pixel size to the screen manager, and rebuilds
// the main display's surface when its size, the requested resolution, the
// anti-aliasing level, the colour space or the depth setting changed.
// Main thread only.
#include "Classes/Orvex/DisplayManager.h"
#include "Platform/OS/Views.h"

// The base: the layer kind the chosen rendering API needs.
class OrvexRenderingView : public View
{
public:
    using View::View;
    // "CAEAGLLayer" for API codes 2 and 3, "CAMetalLayer" for 4, null for
    // any other (and before InitializeForAPI).
    static const char* layerClass();
    static void InitializeForAPI(int api);
    // The API the layer class was installed for (0: none).
    static int layerAPI();
};

// What the view needs of the shell around it; the player's is the main
// display and the application controller, tests give their own.
struct OrvexViewHost
{
    // The main surface's current record (null: none yet).
    const OrvexDisplaySurfaceBase* (*surface)() = nullptr;
    void (*recreateSurface)(const RenderingSurfaceParams& params) = nullptr;
    bool (*graphicsReady)() = nullptr;
    bool (*engineStarted)() = nullptr;
    bool (*pausedRendering)() = nullptr;
    // One frame drawn at once (not presented while suppressed).
    void (*repaintFrame)() = nullptr;
    void (*setSuppressPresent)(bool suppress) = nullptr;
    // The wanted rendering size (GetTargetRenderingSize when null).
    void (*targetRenderingSize)(int& width, int& height) = nullptr;
    // Whether anti-aliased surfaces can be made.
    bool (*supportsMSAA)() = nullptr;
    // The render delegate's two rebuild callbacks; null where the delegate
    // has none (or there is no delegate). The parameters live for the call.
    void (*beforeSurfaceRecreate)(const RenderingSurfaceParams* params) = nullptr;
    void (*afterSurfaceRecreate)() = nullptr;
};

class OrvexView final : public OrvexRenderingView
{
public:
    // Bounds and scale of the main screen.
    static OrvexView* initFromMainScreen();
    OrvexView(float width, float height, float scale);
    ~OrvexView() override;

    void onUpdateSurfaceSize(float width, float height);
    // Marks a size change, reports the bounds and passes the layout on to
    // the subviews.
    void layoutSubviews();
    void willRotateToOrientation(int to, int from);
    void didRotate();
    int contentOrientation() const { return _curOrientation; }
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();
    // The wanted surface settings as the check collects them.
    RenderingSurfaceParams wantedSurfaceParams() const;

    void TouchesBegan(const TouchEvent& event) override;
    void TouchesMoved(const TouchEvent& event) override;
    void TouchesEnded(const TouchEvent& event) override;
    void TouchesCancelled(const TouchEvent& event) override;

    LayerSize surfaceSize() const { return _surfaceSize; }
    bool recreateView() const { return _recreateView; }

private:
    LayerSize _surfaceSize;
    int _curOrientation = 0;
    bool _recreateView = false;
};

void SetOrvexViewHost(const OrvexViewHost& host);
const OrvexViewHost& GetOrvexViewHost();
// The engine view (null before the main display made it).
OrvexView* GetMainView();
// The content orientation (1 portrait without a view).
int GetContentOrientation();

// The screen manager's requested rendering size where above 0, else its
// current one.
void GetTargetRenderingSize(int& width, int& height);
// Reports the pixel size and orientation; answers the orientation to keep.
int UpdateScreenSize(int width, int height, int orientation);
