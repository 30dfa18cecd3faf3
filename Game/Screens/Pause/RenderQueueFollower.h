#pragma once
// RenderQueueFollower: a plain renderer inside a menu draws at the queue of
// a UI widget plus an offset (just in front of or behind it). The queue is
// taken from the widget's draw call when it renders and written to the
// renderer's shared material every frame after; until the widget has drawn
// once the material is left alone.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Material;
}

namespace Quenmoor
{

class UIElement;

class RenderQueueFollower : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RenderQueueFollower, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Start();
    void OnWidgetRendered(OrvexEngine::Material* material);
    void ApplyQueue();
    void LateUpdate() { ApplyQueue(); }

    zelkor::EngineRef<UIElement> followedWidget;
    int32_t queueOffset;
    int32_t targetQueue;
    zelkor::EngineRef<OrvexEngine::Material> ownMaterial;
};

} // namespace Quenmoor
