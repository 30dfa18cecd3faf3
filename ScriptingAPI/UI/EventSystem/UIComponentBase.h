#pragma once
// OrvexEngine.UIComponentBase: the base behaviour of the canvas UI
// components. The engine's life-cycle and layout notifications arrive as
// message methods declared here; subclasses override them (the call is
// virtual, so an override runs even when only the base was registered).
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{

class UIComponentBase : public ZelkorBehaviour
{
    ZELKOR_CLASS(UIComponentBase, ZelkorBehaviour)

    void Ctor() { ZelkorBehaviour::Ctor(); }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Enabled, and the game object active in the hierarchy.
    virtual bool IsActive();
    virtual void OnRectTransformDimensionsChange() {}
    virtual void OnBeforeTransformParentChanged() {}
    virtual void OnTransformParentChanged() {}
    virtual void OnDidApplyAnimationProperties() {}
    virtual void OnCanvasGroupChanged() {}
    virtual void OnCanvasHierarchyChanged() {}

    // The engine object is gone (engine null test), whatever still holds
    // this script object.
    bool IsDestroyed();
};

} // namespace OrvexEngine
