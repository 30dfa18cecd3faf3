/*
 * Brings script log calls, debug lines, the pause request and the debug-build query to the engine.
 * The message forms first turn their object into text and then meet in Internal_Log, which passes
 * level, text and context on. Exceptions take a separate engine call and are handed over as
 * objects, not as text. The line-drawing forms in the header end in INTERNAL_CALL_DrawLine.
 */
#include "ScriptingAPI/Core/Debug.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Object.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::Debug, "OrvexEngine", "Debug", "OrvexEngine")
{
    ZELKOR_METHOD(Internal_Log);
    ZELKOR_METHOD(Log);
    ZELKOR_METHOD(LogError);
    ZELKOR_METHOD(LogErrorWithContext);
    ZELKOR_METHOD(LogWarning);
    ZELKOR_METHOD(LogWarningWithContext);
    ZELKOR_METHOD(Internal_LogException);
    ZELKOR_METHOD(LogException);
    ZELKOR_METHOD(LogExceptionOverload2);
    ZELKOR_METHOD(INTERNAL_CALL_DrawLine);
    ZELKOR_METHOD(DrawLine);
    ZELKOR_METHOD(DrawLineOverload3);
    ZELKOR_METHOD(DrawDirectionLine);
    ZELKOR_METHOD(DrawDirectionLineTimed);
    ZELKOR_METHOD(Break);
    ZELKOR_METHOD(get_isDebugBuild);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kStaticCall;

namespace
{
// A message that is not null gives whatever its own ToString returns, passed on unchanged.
String* TextOrNull(System::Object* message)
{
    return message != nullptr ? message->ToString() : ZSTR("Null");
}
} // namespace

void Debug::Internal_Log(int32_t level, String* text, Object* context)
{
    static InternalCall<void(int32_t, String*, Object*)> s_Call("OrvexEngine.Debug::Internal_Log", kStaticCall);
    s_Call(level, text, context);
}

void Debug::Log(System::Object* message)
{
    Internal_Log(0, TextOrNull(message), nullptr);
}

void Debug::LogError(System::Object* message)
{
    Internal_Log(2, TextOrNull(message), nullptr);
}

void Debug::LogErrorWithContext(System::Object* message, Object* context)
{
    // NotNull runs while the arguments are built, which is why a null message never gets as far as
    // Internal_Log. The context has no such check and may be null.
    Internal_Log(2, zelkor::NotNull(message)->ToString(), context);
}

void Debug::LogWarning(System::Object* message)
{
    Internal_Log(1, zelkor::NotNull(message)->ToString(), nullptr);
}

void Debug::LogWarningWithContext(System::Object* message, Object* context)
{
    Internal_Log(1, zelkor::NotNull(message)->ToString(), context);
}

void Debug::Internal_LogException(System::Exception* exception, Object* context)
{
    static InternalCall<void(System::Exception*, Object*)> s_Call("OrvexEngine.Debug::Internal_LogException",
                                                                  kStaticCall);
    s_Call(exception, context);
}

// The engine receives references, not values. DrawLine passes its own by-value parameters, so they
// live just for this call and the script's vectors stay untouched. DrawDirectionLine from (1, 0,
// 0) with direction (0, 2, 0) arrives here as start (1, 0, 0), end (1, 2, 0), duration 0 and depth
// test on.
void Debug::INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest)
{
    static InternalCall<void(Vector3&, Vector3&, Color&, float, bool)> s_Call(
        "OrvexEngine.Debug::INTERNAL_CALL_DrawLine", kStaticCall);
    s_Call(start, end, color, duration, depthTest);
}

void Debug::Break()
{
    static InternalCall<void()> s_Call("OrvexEngine.Debug::Break", kStaticCall);
    s_Call();
}

bool Debug::get_isDebugBuild()
{
    static InternalCall<bool()> s_Call("OrvexEngine.Debug::get_isDebugBuild", kStaticCall);
    return s_Call();
}

} // namespace OrvexEngine
