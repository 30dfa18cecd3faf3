/*
 * Keeps a renderer's material at the render queue of a widget plus an offset: Start hooks the
 * widget's rendering and fetches the material, each hooked draw records the target, and LateUpdate
 * writes it.
 */
#include "Game/Screens/Pause/RenderQueueFollower.h"

#include "Game/UIKit/Internal/UIElement.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/Renderer.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RenderQueueFollower, "", "RenderQueueFollower", "Game")
{
    using Quenmoor::RenderQueueFollower;
    ZELKOR_FIELD(followedWidget, Public);
    ZELKOR_FIELD(queueOffset, Public);
    ZELKOR_FIELD(targetQueue, Private).NotSerialized();
    ZELKOR_FIELD(ownMaterial, Private).NotSerialized();
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(LateUpdate);
    ZELKOR_METHOD(OnWidgetRendered);
    ZELKOR_METHOD(ApplyQueue);
}

namespace Quenmoor
{

void RenderQueueFollower::Ctor()
{
    ZelkorBehaviour::Ctor();
    // With the default of -1, a widget drawn at queue 3000 gives a target of 2999.
    queueOffset = -1;
    // Fails the test for a positive queue in ApplyQueue, so nothing is written before the first
    // draw.
    targetQueue = -1;
}

void RenderQueueFollower::Start()
{
    // Combine keeps handlers already on the hook, which a plain assignment would drop.
    if (followedWidget)
        followedWidget->set_renderHook(
            UIElement::RenderHook::Combine(followedWidget->get_renderHook(),
                                           UIElement::RenderHook::Bind<&RenderQueueFollower::OnWidgetRendered>(this)));
    if (OrvexEngine::Renderer* renderer = GetComponent<OrvexEngine::Renderer>())
        ownMaterial = renderer->get_sharedMaterial();
}

void RenderQueueFollower::OnWidgetRendered(OrvexEngine::Material* material)
{
    if (material)
        targetQueue = material->get_renderQueue() + queueOffset;
}

void RenderQueueFollower::ApplyQueue()
{
    if (ownMaterial && targetQueue > 0)
        ownMaterial->set_renderQueue(targetQueue);
}

} // namespace Quenmoor
