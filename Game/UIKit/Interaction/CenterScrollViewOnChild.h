#pragma once
// CenterScrollViewOnChild turns a scroll view into a paged carousel: its
// object's children are the pages, and after a drag (or when asked) it
// springs the panel so that the page nearest the view's centre, allowing
// for the throw, sits in the middle; a long flick steps one page on.
// CenterScrollViewOnClick centres the page it sits on when clicked.
#include "Game/UIKit/Internal/SpringPanel.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIScroller;

class CenterScrollViewOnChild : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CenterScrollViewOnChild, OrvexEngine::ZelkorBehaviour)

    using CenteredCallback = System::Delegate<void(OrvexEngine::GameObject*)>;

    static constexpr float kThrowDamping = 9.0f;
    static constexpr float kThrowSeconds = 2.0f;

    void Ctor();

    OrvexEngine::GameObject* get_centeredObject() { return focusedObject.Get(); }

    void SnapToNearest();
    void SnapTo(OrvexEngine::Transform* target);
    void SnapTo(OrvexEngine::Transform* target, OrvexEngine::Vector3 viewCentre);

    void Start();
    void OnEnable();
    void OnDisable();
    void OnValidate();

    float snapStrength;
    float flickThreshold;
    EventDelegate::Callback* onSettled;
    CenteredCallback* onCentered;
    zelkor::EngineRef<UIScroller> scroller;
    zelkor::EngineRef<OrvexEngine::GameObject> focusedObject;
    // Bound once: a snap runs every frame of a glide and allocates nothing.
    System::Delegate<void()>* dragEndHandler;

private:
    void OnScrollerDragEnded();
    // The page a flick past the threshold moves to, the nearest one without.
    OrvexEngine::Transform* FlickStep(OrvexEngine::Transform* nearest, int32_t index);
};

class CenterScrollViewOnClick final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CenterScrollViewOnClick, OrvexEngine::ZelkorBehaviour)

    static constexpr float kPanelStrength = 6.0f;

    void OnClicked();
};

} // namespace Quenmoor
