#pragma once
// The script side of script audio filters (installed with the audio script
// hooks) and the clip reader's exchange array.
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstddef>

class Object;

void InstallAudioFilterScriptHooks();
void RemoveAudioFilterScriptHooks();
// The clip's "InvokeReaderCallback" over the cached reader array (a new
// array when count differs); `data` keeps its content when the reader raises.
void ReadScriptReaderArray(ScriptingObjectPtr clipScript, Object* context, float* data, size_t count);
