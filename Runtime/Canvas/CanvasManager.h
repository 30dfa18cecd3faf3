#pragma once
// The canvas module's singleton: the canvases drawn on their own (root
// canvases and nested ones that override sorting), the dirty renderers per
// canvas, and the frame functions the player loop calls. Main thread only;
// every reader of batch data first ends the canvas's writer.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

class Camera;
class Canvas;
class CanvasRenderer;
struct CanvasBatch;

class CanvasManager
{
public:
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    void SortCanvasList();
    void MarkAllHierarchyDirty();
    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void SyncDirtyRenderers(Canvas* canvas);
    // The list position, or the list length when absent.
    int IndexOf(const Canvas* canvas) const;
    const std::vector<Canvas*>& GetCanvasList() const { return m_CanvasList; }
    void Clear();

    void WillRenderCanvases();
    void DrawOverlayCanvases();
    void CullWorldCanvases();
    void CullCameraCanvases();
    void CullCanvasesForCamera(Camera* camera);
    void DrawCanvas(Canvas& canvas);
    // Renderers queued by the last culling call, for tests and the report.
    int GetLastCullCount() const { return m_LastCullCount; }

private:
    void CullCanvas(Canvas& canvas, Camera* camera, uint16_t& n, bool fromCameraRender);
    void AddBatchRenderer(Canvas& canvas, const CanvasBatch& batch, const float* matrix, int layer, Camera* camera,
                          uint16_t n);

    std::vector<Canvas*> m_CanvasList;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
    int m_LastCullCount = 0;
};

bool HasCanvasManager();
CanvasManager& GetCanvasManager();

// The frame functions, as the player's step table calls them.
void UpdateCanvasRectTransform();
void PlaceInFrontOfCamera();
void WillRenderCanvases();
void CullWorldCanvases();
void CullCameraCanvases();
void DrawOverlayCanvases();

// Module start and end: the manager, the player's steps, the per-camera
// callback and the device's resource handler.
void InitializeCanvasModule();
void CleanupCanvasModule();
