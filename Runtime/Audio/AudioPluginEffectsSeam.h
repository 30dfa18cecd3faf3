#pragma once
// Stands in for the registered plug-in effect definitions until they are
// built: only the engine's own "MasterDSP" is known.
#include "Platform/AudioKit/AudioKit.h"

// The definition registered under `name`, or null.
const AudioKit::DSPDescription* FindAudioPluginEffectDefinition(const char* name);
