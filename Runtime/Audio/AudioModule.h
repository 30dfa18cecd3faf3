#pragma once
// The audio module's face to the rest of the engine: the player loop and the
// script side call these through GetAudioInterface(), which is null when the
// module is absent.
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/ObjectModel/Objects/Modules/AudioInterface.h"

// The clip type of a file name or URL by its lower-cased extension:
// "ogg" 14, "mp2" and "mp3" 13, "wav" 20, "it" 10, "xm" 21, "s3m" 17,
// "mod" 12, anything else 0.
int AudioTypeFromName(const char* name);

// Adds the module's creation and destruction hooks to the module registry.
void RegisterAudioModule();
