/*
 * Converts particles to world space and carries collision events from recording to messages.
 * Events are appended to the current buffer and sorted by receiver, while sending reads the other
 * buffer, so the buffers have to be swapped between sorting and sending.
 */
#include "Runtime/Particles/ParticleSupport.h"

#include "Runtime/ObjectModel/Objects/Component.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

#include <algorithm>

void GetParticleWorldPositionAndVelocity(const ParticleStorage& storage, int index,
                                         const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                         Vector3f& outPosition, Vector3f& outVelocity)
{
    outPosition = storage.position[index];
    outVelocity = storage.velocity[index] + storage.stepVelocity[index];
    // Only these systems store local-space particles; otherwise the stored values are already in
    // world space.
    if (settings.moveWithTransform)
    {
        outPosition = state.localToWorld.MultiplyPoint3(outPosition);
        outVelocity = state.localToWorld.MultiplyVector3(outVelocity);
    }
}

void AddCollisionEvent(CollisionEventBuffers& buffers, const ParticleCollisionEvent& event)
{
    dynamic_array<ParticleCollisionEvent>& events = buffers.events[buffers.current];
    // Doubles the capacity: 0, 1, 2, 4. The minimum of 1 gets an empty buffer started.
    if (events.size() == events.capacity())
        events.reserve(std::max<size_t>(1, events.capacity() * 2));
    events.push_back(event);
}

void SortCollisionEvents(CollisionEventBuffers& buffers)
{
    dynamic_array<ParticleCollisionEvent>& events = buffers.events[buffers.current];
    // Puts events of one receiver side by side, which SendCollisionMessages relies on. Order
    // within a receiver is not kept.
    std::sort(events.begin(), events.end(),
              [](const ParticleCollisionEvent& a, const ParticleCollisionEvent& b)
              { return a.receiverInstanceID < b.receiverInstanceID; });
}

namespace
{
// Accepts the ID of a game object or of a component on it, and gives null when the object is gone
// or of another class.
GameObject* GameObjectOf(int instanceID)
{
    Object* object = InstanceIDToObject(instanceID);
    if (object == nullptr)
        return nullptr;
    if (object->IsDerivedFromClass(kClassIDGameObject))
        return static_cast<GameObject*>(object);
    if (object->IsDerivedFromClass(kClassIDComponent))
        return static_cast<Component*>(object)->GetGameObjectPtr();
    return nullptr;
}
} // namespace

void SendCollisionMessages(const CollisionEventBuffers& buffers, GameObject& systemObject)
{
    const dynamic_array<ParticleCollisionEvent>& events = buffers.events[1 - buffers.current];
    for (size_t i = 0; i < events.size(); ++i)
    {
        const int receiver = events[i].receiverInstanceID;
        // One exchange per receiver, however many hits: receivers 5, 5, 9 lead to two. Comparing
        // with the previous event is enough only because the buffer was sorted.
        if (i > 0 && events[i - 1].receiverInstanceID == receiver)
            continue;
        GameObject* other = GameObjectOf(receiver);
        if (other == nullptr)
            continue;
        MessageData toOther = MessageData::ObjectOf(other, kClassIDGameObject);
        systemObject.SendMessageToComponents(kOnParticleCollision, toOther);
        // The first delivery may have destroyed the receiver.
        other = GameObjectOf(receiver);
        if (other == nullptr)
            continue;
        MessageData back = MessageData::ObjectOf(&systemObject, kClassIDGameObject);
        other->SendMessageToComponents(kOnParticleCollision, back);
    }
}
