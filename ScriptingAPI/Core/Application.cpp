#include "ScriptingAPI/Core/Application.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Debug.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Application, "OrvexEngine", "Application", "OrvexEngine")
{
    b.StaticConstructor<&Application::Cctor>();
    ZELKOR_STATIC_FIELD(s_LogCallbackHandler, Private);
    ZELKOR_METHOD(Quit);
    ZELKOR_METHOD(get_isPlaying);
    ZELKOR_METHOD(get_isEditor);
    ZELKOR_METHOD(get_platform);
    ZELKOR_METHOD(CaptureScreenshot);
    ZELKOR_METHOD(CaptureScreenshotOverload2);
    ZELKOR_METHOD(get_dataPath);
    ZELKOR_METHOD(get_streamingAssetsPath);
    ZELKOR_METHOD(get_persistentDataPath);
    ZELKOR_METHOD(get_orvexVersion);
    ZELKOR_METHOD(get_version);
    ZELKOR_METHOD(OpenURL);
    ZELKOR_METHOD(set_targetFrameRate);
    ZELKOR_METHOD(get_internetReachability);
    ZELKOR_METHOD(SetLogCallbackDefined);
    ZELKOR_METHOD(AddLogHandler);
    ZELKOR_METHOD(RemoveLogHandler);
    ZELKOR_METHOD(CallLogCallback);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::UnhandledExceptionHandler, "OrvexEngine", "UnhandledExceptionHandler", "OrvexEngine")
{
    ZELKOR_METHOD(RegisterUECatcher);
    ZELKOR_METHOD(NativeUnhandledExceptionHandlerOverload2);
    ZELKOR_METHOD(PrintException);
    ZELKOR_METHOD(NativeUnhandledExceptionHandler);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kStaticCall;

Application::LogHandler* Application::s_LogCallbackHandler = nullptr;

void Application::Cctor()
{
    s_LogCallbackHandler = nullptr;
}

void Application::Quit()
{
    static InternalCall<void()> s_Call("OrvexEngine.Application::Quit", kStaticCall);
    s_Call();
}

bool Application::get_isPlaying()
{
    static InternalCall<bool()> s_Call("OrvexEngine.Application::get_isPlaying", kStaticCall);
    return s_Call();
}

bool Application::get_isEditor()
{
    static InternalCall<bool()> s_Call("OrvexEngine.Application::get_isEditor", kStaticCall);
    return s_Call();
}

int32_t Application::get_platform()
{
    static InternalCall<int32_t()> s_Call("OrvexEngine.Application::get_platform", kStaticCall);
    return s_Call();
}

void Application::CaptureScreenshot(String* fileName, int32_t superSize)
{
    static InternalCall<void(String*, int32_t)> s_Call("OrvexEngine.Application::CaptureScreenshot", kStaticCall);
    s_Call(fileName, superSize);
}

String* Application::get_dataPath()
{
    static InternalCall<String*()> s_Call("OrvexEngine.Application::get_dataPath", kStaticCall);
    return s_Call();
}

String* Application::get_streamingAssetsPath()
{
    static InternalCall<String*()> s_Call("OrvexEngine.Application::get_streamingAssetsPath", kStaticCall);
    return s_Call();
}

String* Application::get_persistentDataPath()
{
    static InternalCall<String*()> s_Call("OrvexEngine.Application::get_persistentDataPath", kStaticCall);
    return s_Call();
}

String* Application::get_orvexVersion()
{
    static InternalCall<String*()> s_Call("OrvexEngine.Application::get_orvexVersion", kStaticCall);
    return s_Call();
}

String* Application::get_version()
{
    static InternalCall<String*()> s_Call("OrvexEngine.Application::get_version", kStaticCall);
    return s_Call();
}

void Application::OpenURL(String* url)
{
    static InternalCall<void(String*)> s_Call("OrvexEngine.Application::OpenURL", kStaticCall);
    s_Call(url);
}

void Application::set_targetFrameRate(int32_t frameRate)
{
    static InternalCall<void(int32_t)> s_Call("OrvexEngine.Application::set_targetFrameRate", kStaticCall);
    s_Call(frameRate);
}

int32_t Application::get_internetReachability()
{
    static InternalCall<int32_t()> s_Call("OrvexEngine.Application::get_internetReachability", kStaticCall);
    return s_Call();
}

void Application::SetLogCallbackDefined(bool defined, bool threaded)
{
    static InternalCall<void(bool, bool)> s_Call("OrvexEngine.Application::SetLogCallbackDefined", kStaticCall);
    s_Call(defined, threaded);
}

void Application::AddLogHandler(LogHandler* handler)
{
    s_LogCallbackHandler = LogHandler::Combine(s_LogCallbackHandler, handler);
    SetLogCallbackDefined(true, false);
}

void Application::RemoveLogHandler(LogHandler* handler)
{
    s_LogCallbackHandler = LogHandler::Remove(s_LogCallbackHandler, handler);
}

void Application::CallLogCallback(String* message, String* stackTrace, int32_t type, bool invokedOnMainThread)
{
    // Read once: a handler may add or remove handlers while it runs.
    LogHandler* handler = s_LogCallbackHandler;
    if (invokedOnMainThread && handler != nullptr)
        handler->Invoke(message, stackTrace, type);
}

void UnhandledExceptionHandler::RegisterUECatcher()
{
    // Once per domain, however many script managers wake: each exception
    // must print once.
    System::AppDomain* domain = System::AppDomain::get_CurrentDomain();
    auto* catcher = System::UnhandledExceptionEventHandler::Bind(&NativeUnhandledExceptionHandlerOverload2);
    domain->remove_UnhandledException(catcher);
    domain->add_UnhandledException(catcher);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandlerOverload2(System::Object*,
                                                                         System::UnhandledExceptionEventArgs* arguments)
{
    System::Object* thrown = zelkor::NotNull(arguments)->get_ExceptionObject();
    if (auto* exception = zelkor::As<System::Exception>(thrown))
        PrintException(String::New(kUnhandledTitle), exception);
    NativeUnhandledExceptionHandler();
}

void UnhandledExceptionHandler::PrintException(String* title, System::Exception* exception)
{
    Debug::Internal_Log(2, String::Concat(title, exception->ToString()), nullptr);
    if (System::Exception* inner = exception->get_InnerException())
        PrintException(String::New(kInnerTitle), inner);
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    static InternalCall<void()> s_Call("OrvexEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler",
                                       kStaticCall);
    s_Call();
}

} // namespace OrvexEngine
