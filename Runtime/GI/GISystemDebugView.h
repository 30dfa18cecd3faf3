#pragma once
// Shows one GI renderer's system over the camera's image (a debug texture
// with the renderer's bounds and UV layout) and can step through the
// scene's GI renderers on a timer. One object from start-up to shutdown;
// the camera calls its hook after rendering. Main thread.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"

#include <cstdint>
#include <vector>

class Camera;
class Object;
class Texture2D;

struct GISystemDebugEntry
{
    Object* renderer = nullptr;
    GIKit::Guid system;
};

class GISystemDebugView
{
public:
    // The camera's hook: runs while the world plays and the GI manager exists.
    void OnCameraRendered(Camera& camera);
    // Moves the selection by n entries, wrapping; nothing on an empty list.
    void Step(int n);
    // The mapping's renderers, a terrain once (its first chunk).
    static void BuildRendererList(std::vector<GISystemDebugEntry>& list);
    // The hook's work without the playing check, for any caller.
    void Refresh();

    std::int32_t selectedRenderer = 0;
    std::int32_t viewMode = 3;
    GIKit::Guid systemGuid;
    Hash128 textureHash;
    Texture2D* texture = nullptr;
    std::int32_t filterMode = 0;
    bool cycling = false;
    bool paused = false;
    std::int32_t currentIndex = 0;
    float interval = 2.0f;
    double nextStepTime = 0.0;
    // How often a texture was made (for tests and the report).
    int texturesMade = 0;
};

GISystemDebugView& GetGISystemDebugView();
bool HasGISystemDebugView();
void InitializeGISystemDebugView();
void CleanupGISystemDebugView();
void GISystemDebugViewCameraHook(Camera& camera);
