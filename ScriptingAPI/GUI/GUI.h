#pragma once
// The immediate-mode GUI's script-side entry points: GUIUtility (the pass
// the native GUI opens and closes by name around every GUI callback, the
// copy buffer), GUI (the current skin, windows, labels and buttons) and
// GUIAutoLayout (the label and button that place themselves).
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/GUI/GUILayoutElements.h"
#include "ScriptingAPI/Math/Rect.h"

#include <cstdint>

namespace OrvexEngine
{

class GUIContent;
class GUISkin;
class GUIStyle;

using GUIWindowCallback = System::Delegate<void(int32_t)>;

// Raised to leave a GUI callback early; the pass ends quietly.
class GUIExitException final : public System::Exception
{
    ZELKOR_CLASS(GUIExitException, System::Exception)
    ZELKOR_EXCEPTION_CONSTRUCTORS(System::Exception)
};

class GUIUtility final : public System::Object
{
    ZELKOR_CLASS(GUIUtility, System::Object)

    // Called by the native GUI by name.
    static void BeginGUI(int32_t skinMode, int32_t instanceId, int32_t useLayout);
    static void EndGUI(int32_t layoutType);
    static bool EndGUIFromException(System::Exception* exception);

    // An argument failure outside a native GUI pass.
    static void RequireGUIPass();
    static float GetPixelsPerPoint() { return Internal_GetPixelsPerPoint(); }
    static GUISkin* GetDefaultSkin() { return Internal_GetDefaultSkin(s_SkinMode); }
    static System::String* get_systemCopyBuffer();
    static void set_systemCopyBuffer(System::String* value);

    static void Internal_ExitGUI();
    static int32_t Internal_GetGUIDepth();

    static int32_t s_SkinMode;
    static int32_t s_PassInstanceId;

    static constexpr const char* kOutsidePassMessage =
        "You can only call GUI functions from inside the GUI callback (OnGUI).";

private:
    static float Internal_GetPixelsPerPoint();
    static GUISkin* Internal_GetDefaultSkin(int32_t skinMode);
};

class GUI final : public System::Object
{
    ZELKOR_CLASS(GUI, System::Object)

    static GUISkin* get_skin();
    // Null or a destroyed skin selects the default skin.
    static void set_skin(GUISkin* value);
    static void SetSkinUnchecked(GUISkin* value);
    static void set_changed(bool value);
    static System::DateTime get_nextScrollStepTime();
    static void set_nextScrollStepTime(System::DateTime value);

    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    static bool Button(Rect position, GUIContent* content, GUIStyle* style);
    static void DoLabel(Rect position, GUIContent* content, void* style);
    static bool DoButton(Rect position, GUIContent* content, void* style);

    // Called by the native GUI by name, inside a pass.
    static void CallWindowDelegate(GUIWindowCallback* callback, int32_t windowId, GUISkin* skin, int32_t forceRect,
                                   float width, float height, GUIStyle* style);

    static GUISkin* s_Skin;
    static System::DateTime s_NextScrollStepTime;
    static bool s_NextScrollStepTimeSet;

private:
    static void INTERNAL_CALL_DoLabel(Rect& position, GUIContent* content, void* style);
    static bool INTERNAL_CALL_DoButton(Rect& position, GUIContent* content, void* style);
};

class GUIAutoLayout final : public System::Object
{
    ZELKOR_CLASS(GUIAutoLayout, System::Object)

    static void Label(System::String* text, GUILayoutHints* hints);
    static bool Button(System::String* text, GUILayoutHints* hints);
    static void LabelContent(GUIContent* content, GUIStyle* style, GUILayoutHints* hints);
    static bool ButtonContent(GUIContent* content, GUIStyle* style, GUILayoutHints* hints);
    static GUILayoutHint* WidthHint(float width);
    static GUILayoutHint* HeightHint(float height);
};

} // namespace OrvexEngine
