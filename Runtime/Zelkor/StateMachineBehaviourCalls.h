#pragma once
// The script side of the animator's state-machine behaviour messages, for
// the libraries below the bridge (through ScriptBridgeHooks).

// Installs invokeStateMachineBehaviourMethod and behaviourClassHasAttribute.
void InstallStateMachineBehaviourHooks();
