#pragma once
// Fills the bridge hooks of the unused-asset collector's walk over script
// memory (ScriptBridgeHooks.h).
void InstallScriptReferenceWalk();
