#pragma once
// The values of the component a network view observes, through the state
// packer. Each returns whether something was written (writing mode).
#include "Runtime/Networking/NetworkViewID.h"

class Animation;
class Rigidbody;
class StatePacker;
class Transform;
class ZelkorBehaviour;

// What a script's OnSerializeNetworkView receives besides the stream.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewId;
};

bool SerializeTransform(Transform& transform, StatePacker& packer);
bool SerializeRigidbody(Rigidbody& body, StatePacker& packer);
bool SerializeAnimation(Animation& animation, StatePacker& packer);
bool SerializeScript(ZelkorBehaviour& behaviour, const NetworkMessageInfo& info, StatePacker& packer);

// The scripting API's side of SerializeScript: makes the script's stream
// object over the packer, invokes the method with it and the info, and
// detaches the object. Until the scripting API installs one no script state
// is serialized.
using ScriptStateSerializer = void (*)(ZelkorBehaviour& behaviour, void* method, const NetworkMessageInfo& info,
                                       StatePacker& packer);
void SetScriptStateSerializer(ScriptStateSerializer serializer);
