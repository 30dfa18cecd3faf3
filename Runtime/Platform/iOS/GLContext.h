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
// Makes the rendering context current on the calling thread; 1 on success.
int MakeRenderContextCurrent();
void ClearCurrentGLContext();
void* GetCurrentGLContext();
// 1 when the context is usable; recreated is always 0 here.
int CheckGLContext(int& recreated);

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
