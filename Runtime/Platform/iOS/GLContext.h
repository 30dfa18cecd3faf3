#pragma once
// What the graphics device asks of the platform layer: the rendering API
// chosen at start-up, the GL contexts and frame statistics at present.

// 2 OpenGL ES 2, 3 OpenGL ES 3 (the default), 0 for "--renderer null" (the
// shell then makes the null device). From "--renderer gles2|gles3|null"
// (or "-renderer") until an override is set.
int GetSelectedRenderingAPI();
// The shell sets what it chose from the build's list (its --renderer
// replacing the list); tests fix the answer; -1 returns to the command
// line's.
void SetSelectedRenderingAPIOverride(int api);

// Makes the master context of the GL level current (level 0: from the API,
// 2 gives level 1, anything else level 2) and binds the display
// framebuffer. False when no context of that level can be made.
bool CreateMasterGraphicsContext(int api, int glLevel = 0);
// The GL level CreateMasterGraphicsContext makes for the API.
int GetMasterContextLevelForAPI(int api, int glLevel = 0);
// Tests make every context of one level fail as if the driver had none; 0
// refuses nothing.
void SetRefusedGLContextLevel(int glLevel);
// The OpenGL ES device's platform hooks. Contexts are opaque handles of
// the GL platform; every display shares the one master context, so the
// "surface context" of the main display is that context unless the
// display manager gives another.

// The master context made by CreateMasterGraphicsContext (null before).
void* GetMainGLESContext();
// The device's start: keeps the main context, runs the main display's
// rendering initialiser (when one is installed), makes the surface context
// current and clears the blit program record. True when there is a main
// context.
bool InitializeMainGLESContext();
bool IsGLESDeviceValid();
// Nothing is ever lost here: writes 0 and answers true.
bool HandleGLESInvalidState(int& lost);
// Makes the surface context current on the calling thread (true), or
// none.
bool AcquireGLESContext();
void ReleaseGLESContext();
// The frame's statistics go to the application's present callback.
struct PresentRecord;
void PresentGLESFrame(const PresentRecord& record);
void* GetCurrentGLESContextForDevice();
void* GetMainGLESContextForDevice();
// Makes the given context current (null: none); false for a context the
// platform does not know.
bool MakeGLESContextCurrent(void* context);

// The display manager's main-display context, in two entry points; the
// second is asked when the first answers null.
using GLESContextSource = void* (*)();
void SetMainDisplayGLESContextSources(GLESContextSource first, GLESContextSource second);
// What InitializeMainGLESContext runs to prepare the main display.
void SetMainDisplayRenderingInitializer(void (*initialize)());

// The record of the program that blits a lower-resolution frame onto a
// display: the program object and its two shaders; the rest is the
// device's. Zeroed at device start and after release.
struct GLESBlitProgramRecord
{
    unsigned program;
    unsigned vertexShader;
    unsigned fragmentShader;
    void* deviceData;
};
GLESBlitProgramRecord& GetBlitProgramRecord();
// The device's destruction: the installed releaser deletes the program
// (it knows the device), then the record is zeroed.
void ReleaseBlitProgram();
void SetBlitProgramReleaser(void (*release)(GLESBlitProgramRecord& record));

// Former names, kept for callers that still use them.
inline int MakeRenderContextCurrent()
{
    return AcquireGLESContext() ? 1 : 0;
}
inline void ClearCurrentGLContext()
{
    ReleaseGLESContext();
}
inline void* GetCurrentGLContext()
{
    return GetCurrentGLESContextForDevice();
}
inline int CheckGLContext(int& recreated)
{
    return HandleGLESInvalidState(recreated) && IsGLESDeviceValid() ? 1 : 0;
}

// What the present hands to the application's present callback.
struct PresentRecord
{
    int drawCalls;
    int batches;
    int triangles;
    int vertices;
    float frameTime;
};
using PresentCallback = void (*)(const PresentRecord& record, void* userData);
void SetPresentCallback(PresentCallback callback, void* userData);
void NotifyPresent(const PresentRecord& record);
