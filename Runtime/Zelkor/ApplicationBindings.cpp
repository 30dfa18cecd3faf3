/*
 * Implements the script-facing application and debug calls as thin functions over the engine's
 * services. RegisterApplicationBindings connects each one to its script name, after which script
 * code calls them directly. Strings are converted at this border, and file names and URLs from
 * scripts are checked before they are passed on. Logging runs both ways: Internal_Log sends script
 * messages to the engine log, and ScriptLogHook, once enabled through SetLogCallbackDefined, hands
 * log entries back to script.
 */
#include "Runtime/Zelkor/ApplicationBindings.h"

#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/LocalFileSystem.h"
#include "Runtime/FilesThreadsJobs/FileSystems/PathNameUtility.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/FileMoveHelpers.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Runtime/Zelkor/ScriptingExceptions.h"
#include "Runtime/Zelkor/ScriptingInvocation.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/SerializedFileFormat.h"

#include <cctype>

namespace
{
// Asks the local file handler first and falls back to the "Data" folder in the application's
// contents when there is no file system or no local handler, so it also answers early in startup.
std::string DataPath()
{
    FileSystem* fileSystem = GetFileSystemPointer();
    LocalFileSystemHandler* local = fileSystem != nullptr ? fileSystem->GetLocalHandler() : nullptr;
    return local != nullptr ? local->GetDataPath() : AppendPathName(GetApplicationContentsPath(), "Data");
}

ScriptingStringPtr NewString(const std::string& text)
{
    // The length is passed along, so the text is not cut at an embedded NUL as it would be with a
    // plain C string.
    return ScriptingStringNewLength(text.data(), static_cast<uint32_t>(text.size()));
}
} // namespace

int DebugLogModeForLevel(int32_t level)
{
    // The cast turns negative levels into large values, so -1 becomes 4294967295 and lands in the
    // default case.
    switch (static_cast<uint32_t>(level))
    {
    case 0:
        return kLogModeDontAppendLocation | kLogModeScriptLog;
    case 1:
        return kLogModeDontAppendLocation | kLogModeWarning;
    case 2:
        return kLogModeDontAppendLocation | kLogModeScriptError;
    default:
        return kLogModeScriptAssert | kLogModeDontAppendLocation;
    }
}

void ScriptLogHook(const char* message, const char* stackTrace, int logType)
{
    // Messages that arrive before scripting is up, or without a domain or callback method, are
    // dropped here without an error. Logging one from this point could call the hook again.
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (manager == nullptr || ScriptingGetDomain() == nullptr || manager->callLogCallback == nullptr)
        return;
    ScriptingInvocation invocation(manager->callLogCallback);
    // The arguments are positional: message, stack trace, type, then the thread flag. The order
    // has to match the parameters of the script method.
    invocation.AddString(message);
    invocation.AddString(stackTrace);
    invocation.AddInt(logType);
    // Tells the script side whether it is being called on the main thread, since the hook can be
    // installed for threaded logging too.
    invocation.AddBoolean(CurrentThreadIsMainThread());
    invocation.Invoke();
}

void Application_CUSTOM_Quit()
{
    // Only raises a flag, so the call returns to the script and the script goes on running.
    // Without an input manager the request is lost.
    if (InputManager* input = GetInputManager())
        input->quitRequested = true;
}

bool Application_Get_Custom_PropIsPlaying()
{
    return IsPlayerSimulating();
}

bool Application_Get_Custom_PropIsEditor()
{
    // Constant, as this code runs in the player.
    return false;
}

int32_t Application_Get_Custom_PropPlatform()
{
    return GetRuntimePlatform();
}

void Application_CUSTOM_CaptureScreenshot(ScriptingStringPtr fileName, int32_t superSize)
{
    const std::string name = ScriptingStringToCpp(fileName);
    // The name comes from script code; it names a file in the documents
    // folder and nothing else.
    if (!IsSafeFileName(name))
    {
        LogError("CaptureScreenshot refused the file name: it must be a plain file name inside the documents folder.");
        return;
    }
    QueueScreenshot(name, superSize);
}

ScriptingStringPtr Application_Get_Custom_PropDataPath()
{
    return NewString(DataPath());
}

ScriptingStringPtr Application_Get_Custom_PropStreamingAssetsPath()
{
    // Built on DataPath, so it follows the same fallback when no local file handler exists.
    return NewString(AppendPathName(DataPath(), "Raw"));
}

ScriptingStringPtr Application_Get_Custom_PropPersistentDataPath()
{
    return NewString(GetDocumentsPath());
}

ScriptingStringPtr Application_Get_Custom_PropOrvexVersion()
{
    return ScriptingStringNew(GetEngineVersionString());
}

ScriptingStringPtr Application_Get_Custom_PropVersion()
{
    PlayerSettings* settings = GetPlayerSettingsIfExists();
    // An empty string, not null, is returned while there are no player settings.
    return NewString(settings != nullptr ? settings->bundleVersion : std::string());
}

// Checks the scheme only; whatever follows the first colon is accepted as it is. "mailto:x"
// passes, while "page" (no colon), ":x" (empty scheme), "1a:x" (starts with a digit) and "a b:x"
// (space in the scheme) are refused.
bool IsOpenableURL(const std::string& url)
{
    // scheme = letter *( letter / digit / "+" / "-" / "." ), then ":".
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
    {
        // The character functions are undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
        // Lower-cased so that "FILE:" and "File:" are caught by the comparison below as well.
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme != "file";
}

void Application_CUSTOM_OpenURL(ScriptingStringPtr url)
{
    const std::string text = ScriptingStringToCpp(url);
    // The URL itself stays out of the log: it may carry tokens.
    if (!IsOpenableURL(text))
    {
        LogError("OpenURL refused the URL: it needs a scheme, and file URLs are not opened.");
        return;
    }
    OpenURLWithPlatform(text.c_str());
}

void Application_Set_Custom_PropTargetFrameRate(int32_t frameRate)
{
    SetTargetFrameRate(frameRate);
}

void Application_CUSTOM_SetLogCallbackDefined(bool defined, bool threaded)
{
    // Passing null removes the hook, so later log entries no longer reach the script callback.
    SetLogEntryHandler(defined ? &ScriptLogHook : nullptr, threaded);
}

int32_t Application_Get_Custom_PropInternetReachability()
{
    return GetInternetReachability();
}

void UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler()
{
    // An exception on another thread is ignored here; only the main thread's goes on to the
    // player.
    if (CurrentThreadIsMainThread())
        OnUnhandledManagedException();
}

// Does nothing in the player. It stays registered so that scripts calling it still find a native
// function. The same holds for Break below.
void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f&, const Vector3f&, const ColorRGBAf&, float, bool) {}

void Debug_CUSTOM_Break() {}

// Both paths below log the same text with the same source location, mode and context object. They
// differ only in where the converted text is held.
void Debug_CUSTOM_Internal_Log(int32_t level, ScriptingStringPtr text, ScriptingObjectPtr context)
{
    const int mode = DebugLogModeForLevel(level);
    Object* engineContext = ScriptingObjectGetCachedPtr(context);
    // Most messages are short: converted on the stack, no allocation (the
    // engine allocator's lock dominates a log call otherwise).
    char local[1024];
    const int32_t length = zelkor_string_length(text);
    // One UTF-16 unit needs at most 3 bytes in UTF-8, and a surrogate pair takes 4 for its two
    // units. 341 units give 1023 bytes at most and leave room for the terminator; 342 could give
    // 1026 and go to the heap path. The length is widened before the multiplication so that it
    // cannot overflow an int.
    if (size_t(length) * 3 < sizeof(local))
    {
        const size_t bytes = length > 0 ? zelkor_utf16_to_utf8(zelkor_string_chars(text), size_t(length), local) : 0;
        // The converter returns the byte count, and the terminator is placed by hand because
        // LogMessage takes a C string. For an empty message this is the whole text.
        local[bytes] = '\0';
        LogMessage(local, 0, kDebugBindingsFile, kDebugBindingsLine, mode, engineContext);
        return;
    }
    const std::string message = ScriptingStringToCpp(text);
    LogMessage(message.c_str(), 0, kDebugBindingsFile, kDebugBindingsLine, mode, engineContext);
}

void Debug_CUSTOM_Internal_LogException(ScriptingExceptionPtr exception, ScriptingObjectPtr context)
{
    LogScriptException(exception, ScriptingObjectGetCachedPtr(context), "");
}

bool Debug_Get_Custom_PropIsDebugBuild()
{
    BuildSettings* build = GetBuildSettingsIfExists();
    // Counts as a release build while no build settings are loaded.
    return build != nullptr && build->isDebugBuild;
}

// Each string holds the script class and method that the function serves. The name and the C++
// signature must both agree with the script declaration, because the name is plain text that the
// compiler cannot check. A function added above stays out of reach of scripts until it is listed
// here.
void RegisterApplicationBindings()
{
    RegisterInternalCall("OrvexEngine.Application::Quit", &Application_CUSTOM_Quit);
    RegisterInternalCall("OrvexEngine.Application::get_isPlaying", &Application_Get_Custom_PropIsPlaying);
    RegisterInternalCall("OrvexEngine.Application::get_isEditor", &Application_Get_Custom_PropIsEditor);
    RegisterInternalCall("OrvexEngine.Application::get_platform", &Application_Get_Custom_PropPlatform);
    RegisterInternalCall("OrvexEngine.Application::CaptureScreenshot", &Application_CUSTOM_CaptureScreenshot);
    RegisterInternalCall("OrvexEngine.Application::get_dataPath", &Application_Get_Custom_PropDataPath);
    RegisterInternalCall("OrvexEngine.Application::get_streamingAssetsPath",
                         &Application_Get_Custom_PropStreamingAssetsPath);
    RegisterInternalCall("OrvexEngine.Application::get_persistentDataPath",
                         &Application_Get_Custom_PropPersistentDataPath);
    RegisterInternalCall("OrvexEngine.Application::get_orvexVersion", &Application_Get_Custom_PropOrvexVersion);
    RegisterInternalCall("OrvexEngine.Application::get_version", &Application_Get_Custom_PropVersion);
    RegisterInternalCall("OrvexEngine.Application::OpenURL", &Application_CUSTOM_OpenURL);
    RegisterInternalCall("OrvexEngine.Application::set_targetFrameRate", &Application_Set_Custom_PropTargetFrameRate);
    RegisterInternalCall("OrvexEngine.Application::SetLogCallbackDefined", &Application_CUSTOM_SetLogCallbackDefined);
    RegisterInternalCall("OrvexEngine.Application::get_internetReachability",
                         &Application_Get_Custom_PropInternetReachability);
    RegisterInternalCall("OrvexEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                         &UnhandledExceptionHandler_CUSTOM_NativeUnhandledExceptionHandler);
    RegisterInternalCall("OrvexEngine.Debug::INTERNAL_CALL_DrawLine", &Debug_CUSTOM_INTERNAL_CALL_DrawLine);
    RegisterInternalCall("OrvexEngine.Debug::Break", &Debug_CUSTOM_Break);
    RegisterInternalCall("OrvexEngine.Debug::Internal_Log", &Debug_CUSTOM_Internal_Log);
    RegisterInternalCall("OrvexEngine.Debug::Internal_LogException", &Debug_CUSTOM_Internal_LogException);
    RegisterInternalCall("OrvexEngine.Debug::get_isDebugBuild", &Debug_Get_Custom_PropIsDebugBuild);
}
