#pragma once
// DragScrollView forwards the presses, drags and wheel turns that reach its
// object to the scroll view above it, so list items scroll their list.
// Found automatically, the scroll view is looked up again after a release:
// the item may have been moved into another list.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"

namespace OrvexEngine
{
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIScroller;

class DragScrollView final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DragScrollView, OrvexEngine::ZelkorBehaviour)

    void OnEnable();
    void Start();
    void FindScrollView();
    void OnTouchPressed(bool down);
    void OnDragged(OrvexEngine::Vector2 delta);
    void OnScrolled(float delta);

    zelkor::EngineRef<UIScroller> scrollView;
    zelkor::EngineRef<UIScroller> legacyScrollView;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    zelkor::EngineRef<UIScroller> lastFound;
    bool autoFound;
    bool started;

private:
    bool Forwards();
};

} // namespace Quenmoor
