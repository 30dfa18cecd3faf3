#pragma once
// The natives of OrvexEngine.WWW. The script handle's one field holds the
// engine request (a plain pointer, not an engine object); every call but
// InitWWW and DestroyWWW refuses a disposed handle.
#include "Runtime/Zelkor/ScriptingRuntime.h"

class WWW;

void WWW_CUSTOM_InitWWW(ScriptingObjectPtr self, ScriptingStringPtr url, ScriptingArrayPtr postData,
                        ScriptingArrayPtr headers);
void WWW_CUSTOM_DestroyWWW(ScriptingObjectPtr self, bool cancel);
// The engine request of a handle; null for a null or disposed one.
WWW* GetEngineWWW(ScriptingObjectPtr self);

void RegisterWWWBindings();
