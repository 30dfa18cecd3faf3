#include "ScriptingAPI/Animation/StateMachineBehaviour.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::SharedBetweenAnimatorsAttribute, "OrvexEngine", "SharedBetweenAnimatorsAttribute",
                      "OrvexEngine")
{
}

// The base's own message methods are never called: the engine looks for
// them below this class only, so none is listed here.
ZELKOR_REGISTER_CLASS(OrvexEngine::StateMachineBehaviour, "OrvexEngine", "StateMachineBehaviour", "OrvexEngine") {}
