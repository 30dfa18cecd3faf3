#pragma once
// Small routines several particle modules share: a particle's world
// position and velocity, the collision-event buffers with the messages
// they produce, and the remap of a range onto 0..1.
#include "Runtime/Particles/ParticleStorage.h"

#include <utility>

class GameObject;

// position and velocity + stepVelocity, in world space when the system
// simulates in local space.
void GetParticleWorldPositionAndVelocity(const ParticleStorage& storage, int index,
                                         const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                         Vector3f& outPosition, Vector3f& outVelocity);

// Appends to the buffer being filled; capacity doubles from 1.
void AddCollisionEvent(CollisionEventBuffers& buffers, const ParticleCollisionEvent& event);
// Orders the buffer being filled by receiver, ascending.
void SortCollisionEvents(CollisionEventBuffers& buffers);
// One "OnParticleCollision" pair per receiver of the buffer not being
// filled: to the system's game object with the receiver's, then back.
void SendCollisionMessages(const CollisionEventBuffers& buffers, GameObject& systemObject);

// The scale and offset that map a to 0 and b to 1.
inline std::pair<float, float> RangeToUnit(float a, float b)
{
    const float scale = 1.0f / (b - a);
    return {scale, -a * scale};
}
