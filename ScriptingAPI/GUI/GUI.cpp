#include "ScriptingAPI/GUI/GUI.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/GUI/GUILayoutUtility.h"
#include "ScriptingAPI/GUI/GUISkin.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Input/Event.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::GUIExitException, "OrvexEngine", "GUIExitException", "OrvexEngine")
{
    b.Constructor<System::String*>();
    b.Constructor<System::String*, System::Exception*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUIUtility, "OrvexEngine", "GUIUtility", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_STATIC_FIELD(s_SkinMode, Private);
    ZELKOR_STATIC_FIELD(s_PassInstanceId, Private);
    ZELKOR_METHOD(BeginGUI);
    ZELKOR_METHOD(EndGUI);
    ZELKOR_METHOD(EndGUIFromException);
    ZELKOR_METHOD(RequireGUIPass);
    ZELKOR_METHOD(get_systemCopyBuffer);
    ZELKOR_METHOD(set_systemCopyBuffer);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUI, "OrvexEngine", "GUI", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_STATIC_FIELD(s_Skin, Private);
    ZELKOR_METHOD(get_skin);
    ZELKOR_METHOD(set_skin);
    ZELKOR_METHOD(CallWindowDelegate);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUIAutoLayout, "OrvexEngine", "GUIAutoLayout", "OrvexEngine")
{
    b.Sealed();
    ZELKOR_METHOD(Label);
    ZELKOR_METHOD(Button);
    ZELKOR_METHOD(LabelContent);
    ZELKOR_METHOD(ButtonContent);
    ZELKOR_METHOD(WidthHint);
    ZELKOR_METHOD(HeightHint);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kStaticCall;
using zelkor::NotNull;

int32_t GUIUtility::s_SkinMode;
int32_t GUIUtility::s_PassInstanceId;
GUISkin* GUI::s_Skin;
System::DateTime GUI::s_NextScrollStepTime;
bool GUI::s_NextScrollStepTimeSet;

namespace
{
bool IsLayoutEvent()
{
    return NotNull(Event::get_current())->get_type() == EventType::Layout;
}
} // namespace

void GUIExitException::Ctor()
{
    System::Exception::Ctor();
}

// ---- GUIUtility ----

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceId, int32_t useLayout)
{
    s_SkinMode = skinMode;
    s_PassInstanceId = instanceId;
    GUI::set_skin(nullptr);
    if (useLayout != 0)
    {
        GUILayoutUtility::SelectLayoutState(instanceId, false);
        GUILayoutUtility::BeginLayout(instanceId);
    }
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        if (IsLayoutEvent())
        {
            if (layoutType == 1)
                GUILayoutUtility::PerformLayout();
            else if (layoutType == 2)
                GUILayoutUtility::PerformFullScreenLayout();
        }
        // A window run during the pass must not stay selected.
        GUILayoutUtility::SelectLayoutState(s_PassInstanceId, false);
        GUIContent::ClearScratch();
    }
    catch (...)
    {
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

bool GUIUtility::EndGUIFromException(System::Exception* exception)
{
    if (exception == nullptr)
        return false;
    if (zelkor::As<GUIExitException>(exception) == nullptr &&
        zelkor::As<GUIExitException>(exception->get_InnerException()) == nullptr)
        return false;
    Internal_ExitGUI();
    return true;
}

void GUIUtility::RequireGUIPass()
{
    if (Internal_GetGUIDepth() <= 0)
        zelkor::Raise<System::ArgumentException>(kOutsidePassMessage);
}

float GUIUtility::Internal_GetPixelsPerPoint()
{
    static InternalCall<float()> s_Call("OrvexEngine.GUIUtility::Internal_GetPixelsPerPoint", kStaticCall);
    return s_Call();
}

GUISkin* GUIUtility::Internal_GetDefaultSkin(int32_t skinMode)
{
    static InternalCall<GUISkin*(int32_t)> s_Call("OrvexEngine.GUIUtility::Internal_GetDefaultSkin", kStaticCall);
    return s_Call(skinMode);
}

void GUIUtility::Internal_ExitGUI()
{
    static InternalCall<void()> s_Call("OrvexEngine.GUIUtility::Internal_ExitGUI", kStaticCall);
    s_Call();
}

int32_t GUIUtility::Internal_GetGUIDepth()
{
    static InternalCall<int32_t()> s_Call("OrvexEngine.GUIUtility::Internal_GetGUIDepth", kStaticCall);
    return s_Call();
}

String* GUIUtility::get_systemCopyBuffer()
{
    static InternalCall<String*()> s_Call("OrvexEngine.GUIUtility::get_systemCopyBuffer", kStaticCall);
    return s_Call();
}

void GUIUtility::set_systemCopyBuffer(String* value)
{
    static InternalCall<void(String*)> s_Call("OrvexEngine.GUIUtility::set_systemCopyBuffer", kStaticCall);
    s_Call(value);
}

// ---- GUI ----

GUISkin* GUI::get_skin()
{
    GUIUtility::RequireGUIPass();
    return s_Skin;
}

void GUI::set_skin(GUISkin* value)
{
    GUIUtility::RequireGUIPass();
    SetSkinUnchecked(value);
}

void GUI::SetSkinUnchecked(GUISkin* value)
{
    // Null, or a skin whose engine object is gone.
    if (zelkor::EngineRef<GUISkin>(value) == nullptr)
        value = GUIUtility::GetDefaultSkin();
    s_Skin = value;
    NotNull(value)->Activate();
}

void GUI::set_changed(bool value)
{
    static InternalCall<void(bool)> s_Call("OrvexEngine.GUI::set_changed", kStaticCall);
    s_Call(value);
}

System::DateTime GUI::get_nextScrollStepTime()
{
    if (!s_NextScrollStepTimeSet)
    {
        s_NextScrollStepTime = System::DateTime::get_Now();
        s_NextScrollStepTimeSet = true;
    }
    return s_NextScrollStepTime;
}

void GUI::set_nextScrollStepTime(System::DateTime value)
{
    s_NextScrollStepTime = value;
    s_NextScrollStepTimeSet = true;
}

void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    DoLabel(position, content, NotNull(style)->m_Ptr);
}

bool GUI::Button(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::RequireGUIPass();
    return DoButton(position, content, NotNull(style)->m_Ptr);
}

void GUI::DoLabel(Rect position, GUIContent* content, void* style)
{
    INTERNAL_CALL_DoLabel(position, content, style);
}

bool GUI::DoButton(Rect position, GUIContent* content, void* style)
{
    return INTERNAL_CALL_DoButton(position, content, style);
}

void GUI::INTERNAL_CALL_DoLabel(Rect& position, GUIContent* content, void* style)
{
    static InternalCall<void(Rect&, GUIContent*, void*)> s_Call("OrvexEngine.GUI::INTERNAL_CALL_DoLabel",
                                                                kStaticCall);
    s_Call(position, content, style);
}

bool GUI::INTERNAL_CALL_DoButton(Rect& position, GUIContent* content, void* style)
{
    static InternalCall<bool(Rect&, GUIContent*, void*)> s_Call("OrvexEngine.GUI::INTERNAL_CALL_DoButton",
                                                                kStaticCall);
    return s_Call(position, content, style);
}

void GUI::CallWindowDelegate(GUIWindowCallback* callback, int32_t windowId, GUISkin* skin, int32_t forceRect,
                             float width, float height, GUIStyle* style)
{
    GUILayoutUtility::SelectLayoutState(windowId, true);
    GUISkin* saved = get_skin();
    if (IsLayoutEvent())
    {
        GUILayoutHints* hints = nullptr;
        if (forceRect != 0)
            hints = GUILayoutHints::New(
                {GUIAutoLayout::WidthHint(width), GUIAutoLayout::HeightHint(height)});
        GUILayoutUtility::BeginWindowLayout(windowId, style, hints);
    }
    set_skin(skin);
    NotNull(callback)->Invoke(windowId);
    if (IsLayoutEvent())
        GUILayoutUtility::PerformLayout();
    set_skin(saved);
}

// ---- GUIAutoLayout ----

namespace
{
GUISkin* CurrentSkin()
{
    return NotNull(GUI::get_skin());
}
} // namespace

void GUIAutoLayout::Label(String* text, GUILayoutHints* hints)
{
    LabelContent(GUIContent::ScratchText(text), CurrentSkin()->get_label(), hints);
}

bool GUIAutoLayout::Button(String* text, GUILayoutHints* hints)
{
    return ButtonContent(GUIContent::ScratchText(text), CurrentSkin()->get_button(), hints);
}

void GUIAutoLayout::LabelContent(GUIContent* content, GUIStyle* style, GUILayoutHints* hints)
{
    GUI::Label(GUILayoutUtility::ReserveRect(content, style, hints), content, style);
}

bool GUIAutoLayout::ButtonContent(GUIContent* content, GUIStyle* style, GUILayoutHints* hints)
{
    return GUI::Button(GUILayoutUtility::ReserveRect(content, style, hints), content, style);
}

GUILayoutHint* GUIAutoLayout::WidthHint(float width)
{
    return zelkor::New<GUILayoutHint>(GUILayoutHintKind::FixedWidth, zelkor::Box(width));
}

GUILayoutHint* GUIAutoLayout::HeightHint(float height)
{
    return zelkor::New<GUILayoutHint>(GUILayoutHintKind::FixedHeight, zelkor::Box(height));
}

} // namespace OrvexEngine
