#pragma once
// UIAnchoredRect: the base of every widget and panel. Its four edges follow
// other rectangles, a camera's view or plain transforms; each frame the
// rectangle runs the rectangles it follows first, then applies its anchors
// (what an edge means for position and size is the derived class's). It
// keeps its parent and child rectangles and caches its object, transform,
// root and the camera that sees its layer.
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace Quenmoor
{

class UIAnchoredRect;
class UIRootScaler;

enum class AnchorRefreshMode : int32_t
{
    WhenEnabled = 0,
    EveryFrame = 1,
    AtStartOnly = 2,
};

// One edge's anchor: the target it follows, where along the target's span
// (0 its left or bottom side, 1 its right or top side, extrapolated outside)
// and a pixel offset after that.
class EdgeAnchor final : public System::Object
{
    ZELKOR_CLASS(EdgeAnchor, System::Object)

    void Ctor() { Object::Ctor(); }
    void Ctor(float value)
    {
        Object::Ctor();
        fraction = value;
    }

    // The offset is rounded half up: 2.5 gives 3, -2.5 gives -2.
    void Assign(float newFraction, float newOffset);
    void Assign(OrvexEngine::Transform* target, float newFraction, float newOffset);
    void SnapToNearest(float offset0, float offset1, float offset2)
    {
        SnapToNearest(0.0f, 0.5f, 1.0f, offset0, offset1, offset2);
    }
    // The candidate whose offset is strictly smallest; ties go to the later.
    void SnapToNearest(float fraction0, float fraction1, float fraction2, float offset0, float offset1, float offset2);
    // Keeps the edge where it is: the offset from the target to localX.
    void CaptureHorizontal(OrvexEngine::Transform* parent, float localX);
    void CaptureVertical(OrvexEngine::Transform* parent, float localY);
    // The target's side midpoints (left, top, right, bottom) in relativeTo's
    // space, or none for a plain transform. A shared array: copy to keep.
    System::Array<OrvexEngine::Vector3>* TargetSides(OrvexEngine::Transform* relativeTo);
    bool get_isLive();

    zelkor::EngineRef<OrvexEngine::Transform> targetTransform;
    float fraction;
    int32_t offset;
    zelkor::EngineRef<UIAnchoredRect> targetRect;
    zelkor::EngineRef<OrvexEngine::Camera> targetCamera;

private:
    float TargetCoordinate(OrvexEngine::Transform* parent, bool horizontal);
};

class UIAnchoredRect : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIAnchoredRect, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kSides = 4;

    void Ctor();

    virtual bool get_hasHorizontalTarget();
    virtual bool get_hasVerticalTarget();
    virtual bool get_acceptsAnchors() { return true; }
    virtual float get_alpha() = 0;
    virtual void set_alpha(float value) = 0;
    virtual float ComputeEffectiveAlpha(int32_t frame) = 0;
    virtual System::Array<OrvexEngine::Vector3>* get_localCornerPoints() = 0;
    virtual System::Array<OrvexEngine::Vector3>* get_worldCornerPoints() = 0;
    virtual void MarkStale(bool includeChildren);
    // Left, top, right and bottom midpoints in relativeTo's space (world
    // space without it). A shared array: the next call overwrites it.
    virtual System::Array<OrvexEngine::Vector3>* EdgeMidpoints(OrvexEngine::Transform* relativeTo);
    virtual void OnEnable();
    virtual void OnAttach();
    virtual void OnDisable();
    virtual void ApplyAnchors() = 0;
    virtual void PlaceRect(float x, float y, float width, float height) = 0;
    virtual void OnParentChanged();
    virtual void OnFirstStart() = 0;
    virtual void OnFrame() {}

    // Inline: the widget passes ask for both for every widget every frame.
    OrvexEngine::GameObject* get_ownGameObject()
    {
        OrvexEngine::GameObject* o = ownGameObject.Get();
        return OrvexEngine::Object::op_Implicit(o) ? o : ResolveOwnGameObject();
    }
    OrvexEngine::Transform* get_ownTransform()
    {
        OrvexEngine::Transform* t = ownTransform.Get();
        return OrvexEngine::Object::op_Implicit(t) ? t : ResolveOwnTransform();
    }
    OrvexEngine::Camera* get_viewCamera();
    bool get_hasAllEdgeTargets();
    bool get_hasAnchors();
    UIAnchoredRect* get_parentRect() { return parentResolved ? parentRect.Get() : ResolveParentRect(); }
    UIRootScaler* get_rootScaler();
    float get_viewDistance();
    EdgeAnchor* Edge(int32_t side);

    void RefreshAnchors();
    void SetAnchor(OrvexEngine::Transform* target);
    void SetAnchor(OrvexEngine::GameObject* target);
    void SetAnchor(OrvexEngine::GameObject* target, int32_t left, int32_t bottom, int32_t right, int32_t top);
    void RebindAnchors();
    void ResolveAnchorTargets();
    static void FindTargetCamera(EdgeAnchor* edge);
    OrvexEngine::Vector3 TargetLocalPosition(EdgeAnchor* edge, OrvexEngine::Transform* relativeTo);

    void Start();
    void Update();

    EdgeAnchor* leftEdge;
    EdgeAnchor* rightEdge;
    EdgeAnchor* bottomEdge;
    EdgeAnchor* topEdge;
    AnchorRefreshMode anchorRefresh;
    zelkor::EngineRef<OrvexEngine::GameObject> ownGameObject;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    UiKitList<UIAnchoredRect*>* childRects;
    bool changed;
    bool started;
    bool parentResolved;
    bool anchorsPending;
    int32_t lastAnchorFrame;
    bool targetsResolved;
    zelkor::EngineRef<UIRootScaler> rootScaler;
    zelkor::EngineRef<UIAnchoredRect> parentRect;
    bool rootResolved;
    zelkor::EngineRef<OrvexEngine::Camera> viewCamera;
    float effectiveAlpha;

    // Goes up with every change to what an alpha is computed from: a
    // widget's colour or a panel's alpha, a shown or in-front state, a
    // parent rectangle. A widget whose alpha inputs have stood since its
    // last visit need not be visited (UIPanel::UpdateWidgetStates).
    static int64_t AlphaInputEpoch() { return s_AlphaInputEpoch; }
    static void NoteAlphaInputChanged() { ++s_AlphaInputEpoch; }

    // Answered by EdgeMidpoints of a rectangle without a view camera.
    static System::Array<OrvexEngine::Vector3>* SideBuffer();
    // A side array shorter than four entries is read as no sides, with one
    // log line naming the target.
    static bool HasFourSides(System::Array<OrvexEngine::Vector3>* sides, OrvexEngine::Object* target);
    static void ResetForTests();

private:
    inline static int64_t s_AlphaInputEpoch = 1;

    static UIAnchoredRect* FindParentRect(OrvexEngine::Transform* transform);
    OrvexEngine::Transform* ResolveOwnTransform();
    OrvexEngine::GameObject* ResolveOwnGameObject();
    UIAnchoredRect* ResolveParentRect();
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::AnchorRefreshMode);
