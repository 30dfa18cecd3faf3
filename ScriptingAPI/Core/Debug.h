#pragma once
// OrvexEngine.Debug: scripts write to the engine log (messages, warnings,
// errors, exceptions, with or without a context object), draw debug lines
// (nothing in the player), pause and ask for a debug build.
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace System
{
class Exception;
}

namespace OrvexEngine
{

class Object;

class Debug final : public System::Object
{
    ZELKOR_CLASS(Debug, System::Object)

    // What a null message logs in the forms that accept null.
    static constexpr const char* kNullText = "Null";

    // Level 0 message, 1 warning, 2 error; any other the assert type.
    static void Internal_Log(int32_t level, System::String* text, Object* context);
    // Log and LogError take null; the warning forms and LogErrorWithContext
    // raise NullReferenceException for it before anything is logged.
    static void Log(System::Object* message);
    static void LogError(System::Object* message);
    static void LogErrorWithContext(System::Object* message, Object* context);
    static void LogWarning(System::Object* message);
    static void LogWarningWithContext(System::Object* message, Object* context);
    static void Internal_LogException(System::Exception* exception, Object* context);
    static void LogException(System::Exception* exception, Object* context)
    {
        Internal_LogException(exception, context);
    }
    static void LogExceptionOverload2(System::Exception* exception) { Internal_LogException(exception, nullptr); }

    static void INTERNAL_CALL_DrawLine(Vector3& start, Vector3& end, Color& color, float duration, bool depthTest);
    static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
    {
        INTERNAL_CALL_DrawLine(start, end, color, duration, depthTest);
    }
    static void DrawLineOverload3(Vector3 start, Vector3 end, Color color) { DrawLine(start, end, color, 0.0f, true); }
    static void DrawDirectionLine(Vector3 start, Vector3 direction, Color color)
    {
        DrawLine(start, start + direction, color, 0.0f, true);
    }
    static void DrawDirectionLineTimed(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
    {
        DrawLine(start, start + direction, color, duration, depthTest);
    }
    static void Break();
    static bool get_isDebugBuild();
};

} // namespace OrvexEngine
