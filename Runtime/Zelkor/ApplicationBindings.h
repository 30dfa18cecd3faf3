#pragma once
// The native side of OrvexEngine.Application, OrvexEngine.Debug and
// OrvexEngine.UnhandledExceptionHandler, and the script log hook through
// which the engine log reaches Application.CallLogCallback.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/Zelkor/ScriptingRuntime.h"

#include <cstdint>
#include <string>

// Internal_Log's source location, as the console shows it.
constexpr const char* kDebugBindingsFile = "OrvexEngineDebugBindings.gen";
constexpr int kDebugBindingsLine = 64;
// The log mode of a script log level: 0 log, 1 warning, 2 error, any other
// level (negative ones too) the assert type.
int DebugLogModeForLevel(int32_t level);

// Called by the log with each message that passes its thread rule: invokes
// Application.CallLogCallback, when a script manager and a domain exist.
void ScriptLogHook(const char* message, const char* stackTrace, int logType);

void Application_CUSTOM_Quit();
bool Application_Get_Custom_PropIsPlaying();
bool Application_Get_Custom_PropIsEditor();
int32_t Application_Get_Custom_PropPlatform();
// A name that is not a plain file name (absolute, "..", a separator, NUL)
// is refused with an error and nothing is queued.
void Application_CUSTOM_CaptureScreenshot(ScriptingStringPtr fileName, int32_t superSize);
ScriptingStringPtr Application_Get_Custom_PropDataPath();
ScriptingStringPtr Application_Get_Custom_PropStreamingAssetsPath();
ScriptingStringPtr Application_Get_Custom_PropPersistentDataPath();
ScriptingStringPtr Application_Get_Custom_PropOrvexVersion();
ScriptingStringPtr Application_Get_Custom_PropVersion();
// "file:" URLs and texts without a scheme are refused with an error.
void Application_CUSTOM_OpenURL(ScriptingStringPtr url);
void Application_Set_Custom_PropTargetFrameRate(int32_t frameRate);
void Application_CUSTOM_SetLogCallbackDefined(bool defined, bool threaded);
int32_t Application_Get_Custom_PropInternetReachability();
void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler();

void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f& start, const Vector3f& end, const ColorRGBAf& color,
                                         float duration, bool depthTest);
void Debug_CUSTOM_Break();
void Debug_CUSTOM_Internal_Log(int32_t level, ScriptingStringPtr text, ScriptingObjectPtr context);
void Debug_CUSTOM_Internal_LogException(ScriptingExceptionPtr exception, ScriptingObjectPtr context);
bool Debug_Get_Custom_PropIsDebugBuild();

// True for a URL with a scheme other than "file".
bool IsOpenableURL(const std::string& url);

void RegisterApplicationBindings();
