#pragma once
// OrvexEngine.Application: the running application as scripts see it
// (paths, versions, platform, reachability), what they may ask of it (quit,
// open a URL, a screenshot, the frame rate), and the script end of the
// engine log. OrvexEngine.UnhandledExceptionHandler routes exceptions no
// script caught into the log.
#include "Platform/ScriptRuntime/System/AppDomain.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <cstdint>

namespace OrvexEngine
{

class Application final : public System::Object
{
    ZELKOR_CLASS(Application, System::Object)

    // (message, stack trace, log type): log types 0 error, 1 assert,
    // 2 warning, 3 log, 4 exception.
    using LogHandler = System::Delegate<void(System::String*, System::String*, int32_t)>;

    static void Cctor();

    static void Quit();
    static bool get_isPlaying();
    static bool get_isEditor();
    static int32_t get_platform();
    // Written at the end of the frame; the factor renders that many tiles
    // per side (clamped to 0..16 by the engine).
    static void CaptureScreenshot(System::String* fileName, int32_t superSize);
    static void CaptureScreenshotOverload2(System::String* fileName) { CaptureScreenshot(fileName, 0); }
    static System::String* get_dataPath();
    static System::String* get_streamingAssetsPath();
    static System::String* get_persistentDataPath();
    static System::String* get_orvexVersion();
    static System::String* get_version();
    static void OpenURL(System::String* url);
    static void set_targetFrameRate(int32_t frameRate);
    // 0 not reachable, 1 through the carrier network, 2 through a local one.
    static int32_t get_internetReachability();
    static void SetLogCallbackDefined(bool defined, bool threaded);

    // Main-thread messages only; the engine keeps calling CallLogCallback
    // once a handler was added, whatever is removed later.
    static void AddLogHandler(LogHandler* handler);
    static void RemoveLogHandler(LogHandler* handler);
    // Called by the engine by name for each logged message.
    static void CallLogCallback(System::String* message, System::String* stackTrace, int32_t type,
                                bool invokedOnMainThread);

private:
    static LogHandler* s_LogCallbackHandler;
};

class UnhandledExceptionHandler final : public System::Object
{
    ZELKOR_CLASS(UnhandledExceptionHandler, System::Object)

    static constexpr const char* kUnhandledTitle = "Unhandled Exception: ";
    static constexpr const char* kInnerTitle = "Inner Exception: ";

    // Called by the engine by name once its assemblies are open.
    static void RegisterUECatcher();
    static void NativeUnhandledExceptionHandlerOverload2(System::Object* sender,
                                                         System::UnhandledExceptionEventArgs* arguments);
    // Logs the exception as an error under the title, then its inner ones.
    static void PrintException(System::String* title, System::Exception* exception);
    static void NativeUnhandledExceptionHandler();
};

} // namespace OrvexEngine
