#pragma once
// Scripts of the component-query and message tests (image "ZelkorBridgeTests").
#include "Tests/Runtime/ScriptBridge/BehaviourScripts.h"

namespace BridgeTests
{

// Journals what it receives; "again" posts one more message to its object.
class Relay : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(Relay, OrvexEngine::ZelkorBehaviour)
    void Hear(System::Object* value);
};

} // namespace BridgeTests
