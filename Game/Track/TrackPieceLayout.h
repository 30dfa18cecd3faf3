#pragma once
// The components of a track-piece prefab and of the objects on it: the
// piece's layout (its paths, renderers, distance triggers and groups of
// objects shown together), one path of it, the base of objects fired by the
// runner's distance along the track, a switchable group of objects, the
// re-application of a renderer's baked lightmap to copies, and the marker
// that identifies marker objects. The track piece reads the layout; the
// layout's counts and indices come from downloaded zone bundles and are
// checked by every reader.
#include "Game/Settings/Support/ConfiguredBehaviour.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace OrvexEngine
{
class Component;
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

using PointList = System::Collections::Generic::List<OrvexEngine::Vector3>;
using GameObjectRefList = System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::GameObject>>;

// One path of a piece, in the piece's local coordinates.
class LayoutPath final : public System::Object
{
    ZELKOR_CLASS(LayoutPath, System::Object)

    void Ctor();

    PointList* Points;
    float Length;
    float TurnAngle;
    PointList* DetailPoints;
    // The detail's source span: its first and its last layout point.
    int32_t DetailFirst;
    int32_t DetailLast;
    bool Editable;
};

class DistanceTrigger : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DistanceTrigger, OrvexEngine::ZelkorBehaviour)

    void ResetDistance(float distance);
    // Fires OnReached once as the distance left falls through zero; a
    // negative direction cancels the trigger instead (once).
    void UpdateDistance(float distance, float a, float b, float direction);
    bool IsCancelled() const { return Cancelled; }

    // a and b are the runner's two speed ratios of the frame.
    virtual void OnReached(float, float) {}
    virtual void OnCancelled() {}

    float Offset;
    float Remaining;
    bool Reached;
    bool Cancelled;
};

class GameObjectGroup : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameObjectGroup, OrvexEngine::ZelkorBehaviour)

    void ActivateAll();
    void DeactivateAll();
    void Refresh() {}

    GameObjectRefList* Objects;
};

class LightmapBinding : public ConfiguredBehaviour
{
    ZELKOR_CLASS(LightmapBinding, ConfiguredBehaviour)

    void Ctor();
    // The object's renderer takes the stored lightmap index and scale-offset.
    void ApplyToRenderer();

    OrvexEngine::Vector4 ScaleOffset;
    int32_t LightmapIndex;
    bool Apply;
    // Per-material lightmap values of the baked copy (kept with the data).
    System::Collections::Generic::List<OrvexEngine::Vector4>* Values;
};

// Identifies a marker object of a piece; carries no data but its id.
class TrackMarker : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TrackMarker, OrvexEngine::ZelkorBehaviour)

    int32_t id;
};

class TrackPieceLayout : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TrackPieceLayout, OrvexEngine::ZelkorBehaviour)

    template <class T> using List = System::Collections::Generic::List<T>;
    using RendererList = List<zelkor::EngineRef<OrvexEngine::Renderer>>;
    using ComponentList = List<zelkor::EngineRef<OrvexEngine::Component>>;
    using TriggerList = List<zelkor::EngineRef<DistanceTrigger>>;

    static constexpr int32_t kLayoutKindUnset = 12;

    void Ctor();

    // LayerObjects when chosen and present, else Renderers (as components).
    ComponentList* GetLayerObjects();
    // Nothing for a null or empty point list.
    void AddPath(PointList* points, float turnAngle, float length);
    void ClearPaths();
    // Only paths 0 to count - 2 take a detail; any other index is logged.
    void SetPathDetail(int32_t index, PointList* detailPoints, int32_t a, int32_t b);
    // path is left as it was for an index out of range.
    void GetPath(int32_t index, LayoutPath*& path);
    int32_t GetPathCount() const { return Paths ? Paths->get_Count() : 0; }
    // Two hooks of the editing tools, nothing at run time.
    void Rebuild() {}
    void Validate() {}

    zelkor::EngineRef<OrvexEngine::Transform> Anchor;
    int32_t LayoutKind;
    bool LayoutFlag;
    RendererList* Renderers;
    bool UseLayerObjects;
    ComponentList* LayerObjects;
    TriggerList* Triggers;
    GameObjectRefList* ExtrasA;
    GameObjectRefList* ExtrasB;
    GameObjectRefList* QualityGroupLow;
    GameObjectRefList* QualityGroupHigh;
    zelkor::EngineRef<GameObjectGroup> ToggleGroup;
    List<LayoutPath*>* Paths;

    static System::String* LogTag() { return ZSTR("Track"); }

private:
    // The renderers seen as components, made once when asked for.
    ComponentList* m_RenderersAsComponents;
};

} // namespace Quenmoor
