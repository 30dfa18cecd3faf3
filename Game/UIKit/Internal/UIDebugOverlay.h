#pragma once
// UIDebugOverlay: a development aid that prints a short rolling log, or the
// hierarchy path of the object under the pointer, in the screen's top-left
// corner through the immediate-mode GUI. One instance, made on demand and
// kept across scene loads; driven through its static members.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Bounds.h"

namespace Quenmoor
{

class UIDebugOverlay final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIDebugOverlay, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kMaxLines = 21;

    static bool get_showPointerTarget() { return showPointerTarget; }
    static void set_showPointerTarget(bool value);
    static void EnsureOverlay();
    static void LogLine(System::String* text);
    static void Log(System::Array<System::Object*>* objects);
    static void ClearLog();
    static void DrawBounds(OrvexEngine::Bounds box);
    static System::Collections::Generic::List<System::String*>* get_logLines();
    // The one line OnGUI shows for the pointer target, or null.
    static System::String* PointerTargetText();
    static void ResetForTests();

    void OnGUI();

    static bool showPointerTarget;
    static zelkor::EngineRef<UIDebugOverlay> overlay;
};

} // namespace Quenmoor
