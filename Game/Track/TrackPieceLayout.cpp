/*
 * Implements the components of a track-piece prefab and registers them with the script runtime.
 * AddPath fills the layout with paths and SetPathDetail refines one that is already there, so the
 * paths have to be added first. TrackPiece copies the resulting points into world space and
 * switches the layer of the objects GetLayerObjects picks. A distance trigger carries state from
 * call to call: ResetDistance arms it, then UpdateDistance compares the old distance left with the
 * new one to catch the crossing.
 */
#include "Game/Track/TrackPieceLayout.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GameObjectUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"

ZELKOR_REGISTER_CLASS(Quenmoor::LayoutPath, "", "LayoutPath", "Game")
{
    using Quenmoor::LayoutPath;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(Points, Public);
    ZELKOR_FIELD(Length, Public);
    ZELKOR_FIELD(TurnAngle, Public);
    ZELKOR_FIELD(DetailPoints, Public);
    ZELKOR_FIELD(DetailFirst, Public);
    ZELKOR_FIELD(DetailLast, Public);
    ZELKOR_FIELD(Editable, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DistanceTrigger, "", "DistanceTrigger", "Game")
{
    using Quenmoor::DistanceTrigger;
    ZELKOR_FIELD(Offset, Public);
    ZELKOR_FIELD(Remaining, Public);
    ZELKOR_FIELD(Reached, Public);
    ZELKOR_FIELD(Cancelled, Public);
    ZELKOR_METHOD(ResetDistance);
    ZELKOR_METHOD(UpdateDistance);
    ZELKOR_METHOD(IsCancelled);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameObjectGroup, "", "GameObjectGroup", "Game")
{
    using Quenmoor::GameObjectGroup;
    ZELKOR_FIELD(Objects, Public);
    ZELKOR_METHOD(ActivateAll);
    ZELKOR_METHOD(DeactivateAll);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LightmapBinding, "", "LightmapBinding", "Game")
{
    using Quenmoor::LightmapBinding;
    ZELKOR_FIELD(ScaleOffset, Public);
    ZELKOR_FIELD(LightmapIndex, Public);
    ZELKOR_FIELD(Apply, Public);
    ZELKOR_FIELD(Values, Public);
    ZELKOR_METHOD(ApplyToRenderer);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackMarker, "", "TrackMarker", "Game")
{
    using Quenmoor::TrackMarker;
    ZELKOR_FIELD(id, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TrackPieceLayout, "", "TrackPieceLayout", "Game")
{
    using Quenmoor::TrackPieceLayout;
    ZELKOR_FIELD(Anchor, Public);
    ZELKOR_FIELD(LayoutKind, Public);
    ZELKOR_FIELD(LayoutFlag, Public);
    ZELKOR_FIELD(Renderers, Public);
    ZELKOR_FIELD(UseLayerObjects, Public);
    ZELKOR_FIELD(LayerObjects, Public);
    ZELKOR_FIELD(Triggers, Public);
    ZELKOR_FIELD(ExtrasA, Public);
    ZELKOR_FIELD(ExtrasB, Public);
    ZELKOR_FIELD(QualityGroupLow, Public);
    ZELKOR_FIELD(QualityGroupHigh, Public);
    ZELKOR_FIELD(ToggleGroup, Public);
    ZELKOR_FIELD(Paths, Public);
    // Derived from Renderers, so it stays out of the saved data; GetLayerObjects builds it when
    // needed.
    ZELKOR_FIELD(m_RenderersAsComponents, Private).NotSerialized();
    ZELKOR_METHOD(GetLayerObjects);
    ZELKOR_METHOD(AddPath);
    ZELKOR_METHOD(ClearPaths);
    ZELKOR_METHOD(SetPathDetail);
    ZELKOR_METHOD(GetPath);
}

namespace Quenmoor
{

// ---- LayoutPath, DistanceTrigger, GameObjectGroup, LightmapBinding ----------------

void LayoutPath::Ctor()
{
    Object::Ctor();
    Points = PointList::New();
    // Stays empty until SetPathDetail replaces it; a detail of fewer than two points makes
    // TrackPiece fall back to Points.
    DetailPoints = PointList::New();
    Editable = true;
}

void DistanceTrigger::ResetDistance(float distance)
{
    // If distance is already at or below Offset, Remaining starts at zero or less and the trigger
    // cannot fire until an update has lifted it above zero.
    Remaining = distance - Offset;
    Reached = false;
    Cancelled = false;
}

void DistanceTrigger::UpdateDistance(float distance, float a, float b, float direction)
{
    // The old value is needed to see the crossing. With Offset 10, a distance going from 12 to 9
    // takes Remaining from 2 to -1 and fires; the next update starts at -1 and does not.
    const float before = Remaining;
    Remaining = distance - Offset;
    if (direction < 0.0f && !Cancelled)
    {
        // Set before the callback, so OnCancelled already sees the trigger as cancelled. OnReached
        // below runs while Reached is still false.
        Cancelled = true;
        OnCancelled();
        return;
    }
    if (!Reached && before > 0.0f && Remaining <= 0.0f)
    {
        OnReached(a, b);
        Reached = true;
    }
}

namespace
{
void SetGroupActive(GameObjectRefList* objects, bool active)
{
    if (!objects)
        return;
    for (const zelkor::EngineRef<OrvexEngine::GameObject>& object : *objects)
        if (object)
            Dravik::GameObjectUtil::SetActive(object.Get(), active);
}
} // namespace

void GameObjectGroup::ActivateAll()
{
    SetGroupActive(Objects, true);
}

void GameObjectGroup::DeactivateAll()
{
    SetGroupActive(Objects, false);
}

void LightmapBinding::Ctor()
{
    ConfiguredBehaviour::Ctor();
    LightmapIndex = -1;
}

void LightmapBinding::ApplyToRenderer()
{
    auto* renderer = get_gameObject()->GetComponent<OrvexEngine::Renderer>();
    // Apply alone switches the binding on; the index is handed over unchecked, even the initial
    // -1.
    if (!OrvexEngine::Object::op_Implicit(renderer) || !Apply)
        return;
    renderer->set_lightmapIndex(LightmapIndex);
    renderer->set_lightmapScaleOffset(ScaleOffset);
}

// ---- TrackPieceLayout ----------------------------------------------------------------

void TrackPieceLayout::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Marks the kind as not chosen, which lets TrackPiece::GetLayoutKind fall back to the piece
    // definition.
    LayoutKind = kLayoutKindUnset;
    Paths = List<LayoutPath*>::New();
}

TrackPieceLayout::ComponentList* TrackPieceLayout::GetLayerObjects()
{
    if (UseLayerObjects && LayerObjects)
        return LayerObjects;
    if (!Renderers)
        return nullptr;
    // The cached list is rebuilt when its count differs from that of Renderers, for example after
    // a renderer was added.
    if (!m_RenderersAsComponents || m_RenderersAsComponents->get_Count() != Renderers->get_Count())
    {
        m_RenderersAsComponents = ComponentList::New();
        for (const zelkor::EngineRef<OrvexEngine::Renderer>& renderer : *Renderers)
            m_RenderersAsComponents->Add(renderer.Get());
    }
    return m_RenderersAsComponents;
}

void TrackPieceLayout::AddPath(PointList* points, float turnAngle, float length)
{
    if (!points || points->get_Count() == 0)
        return;
    if (!Paths)
        Paths = List<LayoutPath*>::New();
    auto* path = zelkor::New<LayoutPath>();
    // The caller's list is kept, not copied, so later changes to it change the path.
    path->Points = points;
    path->TurnAngle = turnAngle;
    path->Length = length;
    Paths->Add(path);
}

void TrackPieceLayout::ClearPaths()
{
    if (Paths)
        Paths->Clear();
}

void TrackPieceLayout::SetPathDetail(int32_t index, PointList* detailPoints, int32_t a, int32_t b)
{
    // The last path has no successor to blend into, so it takes no detail.
    if (index < 0 || index > GetPathCount() - 2)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("Path {0} of {1} paths cannot take a detail"), index,
                                    GetPathCount());
        return;
    }
    LayoutPath* path = (*Paths)[index];
    if (!path)
        return;
    path->DetailPoints = detailPoints;
    path->DetailLast = a;
    path->DetailFirst = b;
}

void TrackPieceLayout::GetPath(int32_t index, LayoutPath*& path)
{
    if (index >= 0 && index < GetPathCount())
        path = (*Paths)[index];
}

} // namespace Quenmoor
