#pragma once
// Scripts of the component-query and message tests (image "ZelkorBridgeTests").
#include "Tests/Runtime/Zelkor/BehaviourScripts.h"

namespace OrvexEngine
{
class Collision;
class Collision2D;
}

namespace BridgeTests
{

// Journals what it receives; "again" posts one more message to its object.
class Relay : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Relay, OrvexEngine::ZelkorBehaviour)
    void Hear(System::Object* value);
};

// Journals the collision arguments it receives: the other collider's
// instance ID and the contact count.
class CollisionListener : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CollisionListener, OrvexEngine::ZelkorBehaviour)
    void OnCollisionEnter(OrvexEngine::Collision* collision);
    void OnCollisionEnter2D(OrvexEngine::Collision2D* collision);
};

} // namespace BridgeTests
