/*
 * Turns a pointer position into hits on one canvas's graphics. RaycastPass finds the event camera,
 * drops pointers outside the view, measures how far away the nearest accepted collider blocks,
 * then has CollectGraphicHits gather and sort the candidates from GraphicTable. Each candidate
 * must still face the view and lie in front of the blocker before it is appended to the caller's
 * list. Two reused lists avoid allocating on every pass: one per raycaster, and one static list
 * used only for sorting.
 */
#include "ScriptingAPI/UI/Controls/GraphicRaycaster.h"

#include "ScriptingAPI/Canvas/Canvas.h"
#include "ScriptingAPI/Canvas/RectTransformUtility.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Physics/Physics.h"
#include "ScriptingAPI/Physics/Physics2D.h"
#include "ScriptingAPI/UI/Controls/Graphic.h"
#include "ScriptingAPI/UI/Controls/GraphicTable.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>
#include <cfloat>
#include <climits>

ZELKOR_REGISTER_ENUM(OrvexEngine::BlockingObjectsMode, "OrvexEngine", "BlockingObjectsMode", "OrvexEngine")
{
    using OrvexEngine::BlockingObjectsMode;
    b.Value("None", BlockingObjectsMode::None)
        .Value("Colliders2D", BlockingObjectsMode::Colliders2D)
        .Value("Colliders3D", BlockingObjectsMode::Colliders3D)
        .Value("AllColliders", BlockingObjectsMode::AllColliders);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GraphicRaycaster, "OrvexEngine", "GraphicRaycaster", "OrvexEngine")
{
    b.StaticConstructor<&OrvexEngine::GraphicRaycaster::Cctor>();
    ZELKOR_FIELD(m_IgnoreReversedGraphics, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("ignoreReversedGraphics");
    ZELKOR_FIELD(m_BlockingObjects, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("blockingObjects");
    ZELKOR_FIELD(m_BlockerLayerMask, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Canvas, Private).NotSerialized();
    ZELKOR_FIELD(m_HitScratch, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_SortScratch, Private);
    ZELKOR_METHOD(get_ignoreReversedGraphics);
    ZELKOR_METHOD(set_ignoreReversedGraphics);
    ZELKOR_METHOD(get_blockingObjects);
    ZELKOR_METHOD(set_blockingObjects);
}

namespace OrvexEngine
{

GraphicRaycaster::List<Graphic*>* GraphicRaycaster::s_SortScratch;

// Creates the sort list only if there is none, so it can be called repeatedly. CollectGraphicHits
// relies on that, being static and callable before any raycaster exists.
void GraphicRaycaster::Cctor()
{
    if (s_SortScratch == nullptr)
        s_SortScratch = List<Graphic*>::New();
}

void GraphicRaycaster::Ctor()
{
    RaycasterBase::Ctor();
    m_IgnoreReversedGraphics = true;
    m_BlockingObjects = BlockingObjectsMode::None;
    // -1 has every bit set, so colliders on every layer block until a narrower mask is chosen.
    m_BlockerLayerMask = -1;
    m_HitScratch = List<Graphic*>::New();
}

// Caches the canvas found on the same object. While none is found the lookup is repeated on each
// call, so a canvas added later is still picked up.
Canvas* GraphicRaycaster::OwnCanvas()
{
    if (m_Canvas == nullptr)
        m_Canvas = zelkor::EngineRef<Canvas>(GetComponent<Canvas>());
    return m_Canvas == nullptr ? nullptr : m_Canvas.Get();
}

int32_t GraphicRaycaster::get_sortOrderPriority()
{
    Canvas* canvas = OwnCanvas();
    if (canvas && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return canvas->get_sortingOrder();
    // The lowest possible integer ranks canvases that are not overlays below any real sorting
    // order. get_renderOrderPriority does the same.
    return INT32_MIN;
}

int32_t GraphicRaycaster::get_renderOrderPriority()
{
    Canvas* canvas = OwnCanvas();
    if (canvas && canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        return canvas->get_renderOrder();
    return INT32_MIN;
}

// A null result means that screen coordinates are used directly. That holds for overlay canvases
// and for camera-space canvases with no camera assigned; a canvas in the remaining mode falls back
// to the main camera.
Camera* GraphicRaycaster::get_eventCamera()
{
    Canvas* canvas = OwnCanvas();
    if (canvas == nullptr)
        return nullptr;
    const RenderMode mode = canvas->get_renderMode();
    if (mode == RenderMode::ScreenSpaceOverlay)
        return nullptr;
    zelkor::EngineRef<Camera> world(canvas->get_worldCamera());
    if (mode == RenderMode::ScreenSpaceCamera && world == nullptr)
        return nullptr;
    return world != nullptr ? world.Get() : Camera::get_main();
}

void GraphicRaycaster::RaycastPass(PointerEventRecord* pointerRecord, UIRaycastHitList* hitList)
{
    Canvas* canvas = OwnCanvas();
    if (canvas == nullptr)
        return;
    const Vector2 screenPosition = zelkor::NotNull(pointerRecord)->screenPosition;
    zelkor::EngineRef<Camera> camera(get_eventCamera());

    Vector2 p;
    // Both branches give a position from 0 to 1 across the view. Without a camera, x = 960 on a
    // screen 1920 wide becomes 0.5.
    if (camera == nullptr)
        p = Vector2(screenPosition.x / static_cast<float>(Screen::get_width()),
                    screenPosition.y / static_cast<float>(Screen::get_height()));
    else
    {
        const Vector3 viewport = camera->ScreenToViewportPoint(Vector3(screenPosition.x, screenPosition.y, 0));
        p = Vector2(viewport.x, viewport.y);
    }
    // NaN (an empty screen) fails every comparison: such a pointer counts as outside too.
    if (!(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1))
        return;

    // With no blocker found, this limit lets every finite distance through the comparison below.
    float hitDistance = FLT_MAX;
    Ray ray{};
    if (camera != nullptr)
        ray = camera->ScreenPointToRay(Vector3(screenPosition.x, screenPosition.y, 0));

    const bool overlay = canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay;
    if (!overlay && m_BlockingObjects != BlockingObjectsMode::None)
    {
        // The blocker search reaches as far as the camera sees: clip planes at 0.5 and 200.5 give
        // a range of 200.
        const float range = camera != nullptr ? camera->get_farClipPlane() - camera->get_nearClipPlane() : 100.0f;
        if (m_BlockingObjects == BlockingObjectsMode::Colliders3D ||
            m_BlockingObjects == BlockingObjectsMode::AllColliders)
        {
            RaycastHit hit{};
            if (Physics::Raycast(ray, hit, range, m_BlockerLayerMask))
                hitDistance = hit.get_distance();
        }
        if (m_BlockingObjects == BlockingObjectsMode::Colliders2D ||
            m_BlockingObjects == BlockingObjectsMode::AllColliders)
        {
            // The fraction is scaled back to a distance along the range, so 0.25 of 200 gives 50.
            RaycastHit2D hit = Physics2D::Raycast(Vector2(ray.origin.x, ray.origin.y),
                                                  Vector2(ray.direction.x, ray.direction.y), range,
                                                  m_BlockerLayerMask);
            // A 2D blocker decides even when it lies behind the 3D one.
            if (zelkor::EngineRef<Collider2D>(hit.get_collider()) != nullptr)
                hitDistance = range * hit.get_fraction();
        }
    }

    m_HitScratch->Clear();
    CollectGraphicHits(canvas, camera.Get(), screenPosition, m_HitScratch);

    const Vector3 forwardOfView = camera != nullptr ? camera->get_transform()->get_rotation() * Vector3(0, 0, 1)
                                                    : Vector3(0, 0, 1);
    for (int32_t i = 0; i < m_HitScratch->Count(); ++i)
    {
        Graphic* graphic = (*m_HitScratch)[i];
        Transform* transform = graphic->get_transform();
        if (m_IgnoreReversedGraphics)
        {
            const Vector3 forward = transform->get_rotation() * Vector3(0, 0, 1);
            // The graphic's forward axis must point the same way as the view. An edge-on graphic
            // has a dot product of 0 and is skipped too.
            if (!(Vector3::Dot(forward, forwardOfView) > 0))
                continue;
        }
        float distance = 0;
        if (camera != nullptr && !overlay)
        {
            const Vector3 f = transform->get_forward();
            // Intersects the ray with the graphic's plane. With f = (0,0,1), the graphic 10 units
            // ahead in z and a ray direction whose z is 0.5, the distance is 10 / 0.5 = 20. A
            // negative result lies behind the ray's origin.
            distance = Vector3::Dot(f, transform->get_position() - ray.origin) / Vector3::Dot(f, ray.direction);
            if (distance < 0)
                continue;
        }
        // A graphic at exactly the blocker's distance counts as blocked.
        if (distance >= hitDistance)
            continue;
        UIRaycastHit hit{};
        hit.hitObject = graphic->get_gameObject();
        hit.raycaster = this;
        hit.distance = distance;
        // The list may already hold hits from elsewhere, so the index continues from its current
        // count: with three entries present, the next hit gets 3.
        hit.index = static_cast<float>(hitList->Count());
        hit.depth = graphic->get_drawDepth();
        hit.sortingLayer = canvas->get_sortingLayerID();
        hit.sortingOrder = canvas->get_sortingOrder();
        hit.hitScreenPosition = screenPosition;
        hitList->Add(hit);
    }
}

void GraphicRaycaster::CollectGraphicHits(Canvas* canvas, Camera* eventCamera, Vector2 screenPoint,
                                          List<Graphic*>* results)
{
    // Results are appended, not replaced, so the caller clears its list first, as RaycastPass
    // does. The static sort list must be empty on entry, hence a HitTest override must not start
    // another collection.
    Cctor();
    GraphicTable::GraphicSet* graphics = GraphicTable::GraphicsOfCanvas(canvas);
    for (int32_t i = 0; i < graphics->get_Count(); ++i)
    {
        Graphic* graphic = graphics->get_Item(i);
        if (graphic->get_drawDepth() == -1 || !graphic->get_acceptsRaycasts())
            continue;
        if (!RectTransformUtility::RectangleContainsScreenPoint(graphic->get_attachedRectTransform(), screenPoint,
                                                                 eventCamera))
            continue;
        if (graphic->HitTest(screenPoint, eventCamera))
            s_SortScratch->Add(graphic);
    }
    // Sorts in descending order: depth 7 comes before depth 3, and equal depths compare as 0.
    s_SortScratch->Sort([](Graphic* a, Graphic* b)
                        { return b->get_drawDepth() < a->get_drawDepth() ? -1 : (a->get_drawDepth() < b->get_drawDepth() ? 1 : 0); });
    for (int32_t i = 0; i < s_SortScratch->Count(); ++i)
        results->Add((*s_SortScratch)[i]);
    // Leaves the shared list empty for the next call, whichever canvas that is for.
    s_SortScratch->Clear();
}

} // namespace OrvexEngine
