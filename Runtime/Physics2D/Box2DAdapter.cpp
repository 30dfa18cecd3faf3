/*
 * Wraps world creation, stepping and gravity of the 2D physics library behind checks on the
 * arguments and the world's lock. Refused calls return null or false and leave the world as it
 * was. The tuning is one shared value, replaced whole by SetTuning and read through GetTuning.
 */
#include "Runtime/Physics2D/Box2DAdapter.h"

namespace Box2DAdapter
{
namespace
{
Tuning g_Tuning;
}

void SetTuning(const Tuning& tuning)
{
    g_Tuning = tuning;
}
const Tuning& GetTuning()
{
    return g_Tuning;
}

b2World* CreateWorld(const b2Vec2& gravity, b2ContactListener* listener, b2ContactFilter* filter)
{
    // Non-finite gravity falls back to (0, -9.81) here, because a world has to be returned;
    // SetGravity refuses it instead.
    b2World* world = new b2World(IsFinite(gravity) ? gravity : b2Vec2(0.0f, -9.81f));
    if (listener != nullptr)
        world->SetContactListener(listener);
    if (filter != nullptr)
        world->SetContactFilter(filter);
    return world;
}

void DestroyWorld(b2World* world)
{
    // Bodies, fixtures and joints go with the world, so pointers to them must not be used
    // afterwards.
    delete world;
}

b2Body* CreateGroundBody(b2World* world)
{
    if (world == nullptr || world->IsLocked())
        return nullptr;
    b2BodyDef definition;
    return world->CreateBody(&definition);
}

bool SetGravity(b2World* world, const b2Vec2& gravity)
{
    if (world == nullptr || world->IsLocked() || !IsFinite(gravity))
        return false;
    world->SetGravity(gravity);
    return true;
}

bool Step(b2World* world, float deltaTime, int velocityIterations, int positionIterations)
{
    // A delta time of 0 is accepted and still updates contacts.
    if (world == nullptr || world->IsLocked() || !IsFinite(deltaTime) || deltaTime < 0.0f || velocityIterations < 1 ||
        positionIterations < 1)
        return false;
    world->Step(deltaTime, velocityIterations < kMaxIterations ? velocityIterations : kMaxIterations,
                positionIterations < kMaxIterations ? positionIterations : kMaxIterations);
    // The library updates contacts before solving only; a second pass makes
    // begin and end contact reflect where the bodies ended up.
    const_cast<b2ContactManager&>(world->GetContactManager()).Collide();
    return true;
}

int GetBodyCount(const b2World* world)
{
    return world != nullptr ? world->GetBodyCount() : 0;
}
int GetJointCount(const b2World* world)
{
    return world != nullptr ? world->GetJointCount() : 0;
}
} // namespace Box2DAdapter
