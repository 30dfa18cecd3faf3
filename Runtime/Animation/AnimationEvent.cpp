/*
 * Hands an animation event to the script behaviours on the animated game object, lending it the
 * sender state and animator pointers for the length of each call.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"

namespace
{
constexpr int kClassIDScriptBehaviour = 114;
}

bool SendAnimationEvent(AnimationEvent& event, Component& component, AnimationState* state,
                        const void* animatorStateInfo, const void* animatorClipInfo)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // Both IDs are read before any callback runs, because the objects may be gone afterwards and
    // only an ID can then be looked up.
    const int componentID = component.GetInstanceID();
    const int gameObjectID = gameObject->GetInstanceID();
    for (uint32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (gameObject->GetComponentClassIDAtIndex(i) != kClassIDScriptBehaviour)
            continue;
        Component* behaviour = gameObject->GetComponentPtrAtIndex(i);
        event.stateSender = state;
        event.animatorStateInfo = animatorStateInfo;
        event.animatorClipInfo = animatorClipInfo;
        // The earlier setting is restored, not simply cleared, so an event sent from within a
        // callback leaves the outer protection in force.
        const bool previous = GetDisableImmediateDestruction();
        SetDisableImmediateDestruction(true);
        InvokeAnimationEventMethod(behaviour, event);
        SetDisableImmediateDestruction(previous);
        event.stateSender = nullptr;
        event.animatorStateInfo = nullptr;
        event.animatorClipInfo = nullptr;
        // A callback may have removed components or the sender itself.
        if (FindLiveObject(componentID) == nullptr || FindLiveObject(gameObjectID) == nullptr)
            break;
    }
    // True also when no behaviour was found.
    return true;
}
