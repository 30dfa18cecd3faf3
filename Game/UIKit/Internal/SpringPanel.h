#pragma once
// Springs a clipped panel's object to a local position while moving the
// panel's clip offset the other way, so the content scrolls under a window
// that stays put on screen. Disables itself on arrival.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class GameObject;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class UIPanel;
class UIScroller;

class SpringPanel : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SpringPanel, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    // The object's spring panel (added when it has none), aimed and enabled,
    // its callback cleared.
    static SpringPanel* Launch(OrvexEngine::GameObject* target, OrvexEngine::Vector3 position, float strength);
    // The panel whose onFinished runs, none otherwise.
    static SpringPanel* get_current() { return s_Current; }

    void Start();
    void Update();
    virtual void Advance();

    OrvexEngine::Vector3 target;
    float strength;
    EventDelegate::Callback* onFinished;
    zelkor::EngineRef<UIPanel> panel;
    zelkor::EngineRef<OrvexEngine::Transform> ownTransform;
    zelkor::EngineRef<UIScroller> scrollView;

private:
    static SpringPanel* s_Current;
};

} // namespace Quenmoor
