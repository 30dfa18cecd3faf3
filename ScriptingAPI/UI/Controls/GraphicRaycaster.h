#pragma once
// OrvexEngine.UI.GraphicRaycaster: the raycaster of one canvas. For a pointer
// it reports the canvas's graphics under it, front to back, optionally
// blocked by colliders in front and skipping graphics that face away.
#include "ScriptingAPI/UI/EventSystem/Raycasters.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include <cstdint>

namespace OrvexEngine
{
class Camera;
class Canvas;
} // namespace OrvexEngine

namespace OrvexEngine
{
class Graphic;

enum class BlockingObjectsMode : int32_t
{
    None = 0,
    Colliders2D = 1,
    Colliders3D = 2,
    AllColliders = 3,
};

class GraphicRaycaster : public RaycasterBase
{
    ZELKOR_CLASS(GraphicRaycaster, RaycasterBase)

    template <class T> using List = System::Collections::Generic::List<T>;

    void Ctor();

    bool get_ignoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjectsMode get_blockingObjects() const { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjectsMode value) { m_BlockingObjects = value; }
    int32_t get_blockerLayerMask() const { return m_BlockerLayerMask; }
    void set_blockerLayerMask(int32_t value) { m_BlockerLayerMask = value; }

    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    Camera* get_eventCamera() override;
    void RaycastPass(PointerEventRecord* pointerRecord, UIRaycastHitList* hitList) override;

    // Every graphic of the canvas under the point, highest draw depth first.
    static void CollectGraphicHits(Canvas* canvas, Camera* eventCamera, Vector2 screenPoint, List<Graphic*>* results);

    static void Cctor();

private:
    Canvas* OwnCanvas();

    bool m_IgnoreReversedGraphics;
    BlockingObjectsMode m_BlockingObjects;
    int32_t m_BlockerLayerMask;
    zelkor::EngineRef<Canvas> m_Canvas;
    List<Graphic*>* m_HitScratch;

    static List<Graphic*>* s_SortScratch;
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::BlockingObjectsMode);
