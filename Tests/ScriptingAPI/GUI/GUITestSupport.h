#pragma once
// The GUI tests' fixture: the GUI's natives over a text source that
// measures 10 points per character and 20 per line, an open GUI pass
// (depth 1), a current event whose type a test sets, and a default skin
// (the test program has no built-in resources to find one in).
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIBindings.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/GUI/GUILayoutElements.h"
#include "ScriptingAPI/GUI/GUILayoutUtility.h"
#include "ScriptingAPI/GUI/GUISkin.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Input/Event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace guitest
{

using namespace OrvexEngine;
// The script classes, not the native records of the same names.
using Event = OrvexEngine::Event;
using GUIContent = OrvexEngine::GUIContent;
using GUIStyle = OrvexEngine::GUIStyle;
using GUIStyleState = OrvexEngine::GUIStyleState;
using RectOffset = OrvexEngine::RectOffset;

constexpr float kCharacterWidth = 10;
constexpr float kLineHeight = 20;

// Lines broken at the wrap width, each as wide as the wrap.
class CountingTextSource final : public IGUITextSource
{
public:
    CachedTextMesh* GetTextMesh(const std::u16string& text, TextRenderingPrivate::Font*, int, float wrapWidth, bool,
                                ColorRGBA32, float, int, int, Vector2f& size) override
    {
        const float width = kCharacterWidth * float(text.size());
        if (wrapWidth > 0 && width > wrapWidth)
            size = Vector2f(wrapWidth, kLineHeight * std::ceil(width / wrapWidth));
        else
            size = Vector2f(width, kLineHeight);
        return nullptr;
    }
};

// What the default-skin native hands out, and the skin modes it was asked for.
struct DefaultSkinRecord
{
    zelkor::Handle<GUISkin> skin;
    std::vector<int32_t> modes;
};
inline DefaultSkinRecord& DefaultSkin()
{
    static DefaultSkinRecord record;
    return record;
}
inline GUISkin* DefaultSkinNative(int32_t mode)
{
    DefaultSkin().modes.push_back(mode);
    return DefaultSkin().skin.Get();
}
// The exit native does nothing; counting its calls shows a pass ended.
inline int32_t& ExitCalls()
{
    static int32_t calls = 0;
    return calls;
}
inline void CountingExitNative()
{
    ++ExitCalls();
}

// The engine object behind a skin made here: only its name is read.
class SkinAssetStandIn final : public ::Object
{
public:
    explicit SkinAssetStandIn(std::string name) : ::Object(kMemBaseObject, kCreateObjectCallerInserts), m_Name(name) {}
    const char* GetName() const override { return m_Name.c_str(); }

private:
    std::string m_Name;
};

class GUITest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RegisterIMGUIBindings();
        RegisterInternalCall("OrvexEngine.GUIUtility::Internal_GetDefaultSkin", &DefaultSkinNative);
        RegisterInternalCall("OrvexEngine.GUIUtility::Internal_ExitGUI", &CountingExitNative);
    }

    void SetUp() override
    {
        DefaultSkin() = DefaultSkinRecord();
        ExitCalls() = 0;
        SetGUIDefaultFont(0);
        SetGUITextSource(&m_Text);
        IMGUIState& gui = GetIMGUIState();
        gui.depth = 1;
        gui.changed = false;
        gui.enabled = true;
        gui.pixelsPerPoint = 1;
        gui.clip.mouseInside = true;
        gui.ids.hotControl = 0;
        SetGUIEventPointer(gui, &m_NativeEvent);
        m_Event = zelkor::Allocate<Event>();
        m_Event->nativeEvent = &m_NativeEvent;
        SetEventType(EventType::Repaint);
        Event::s_Current = m_Event;
        GUI::s_Skin = nullptr;
        GUISkin::s_Current = nullptr;
        GUISkin::m_SkinChanged = nullptr;
        GUILayoutUtility::s_ControlStates = nullptr;
        GUILayoutUtility::s_WindowStates = nullptr;
        GUILayoutUtility::s_Current = nullptr;
    }

    void TearDown() override
    {
        Event::s_Current = nullptr;
        m_Event->nativeEvent = nullptr;
        SetGUITextSource(nullptr);
        SetGUIEventPointer(GetIMGUIState(), nullptr);
        GetIMGUIState().depth = 0;
        DefaultSkin() = DefaultSkinRecord();
    }

    void SetEventType(EventType type) { m_NativeEvent.type = int32_t(type); }

    // A style with a name and, optionally, margins (left, right, top,
    // bottom) and paddings.
    static GUIStyle* Style(const char* name = "")
    {
        GUIStyle* style = zelkor::New<GUIStyle>();
        style->set_name(System::String::New(name));
        return style;
    }

    static GUILayoutHints* Hints(std::initializer_list<GUILayoutHint*> hints) { return GUILayoutHints::New(hints); }
    static GUILayoutHint* Hint(GUILayoutHintKind kind, float value)
    {
        return zelkor::New<GUILayoutHint>(kind, zelkor::Box(value));
    }
    static GUILayoutHint* Hint(GUILayoutHintKind kind, int32_t value)
    {
        return zelkor::New<GUILayoutHint>(kind, zelkor::Box(value));
    }

    // A skin as its constructor leaves it, bound to an engine object of its
    // own (the test program has no engine to make one).
    static GUISkin* NewSkin(const char* name)
    {
        static int32_t s_NextID = -1000;
        GUISkin* skin = zelkor::Allocate<GUISkin>();
        skin->m_Settings = zelkor::New<GUISkinSettings>();
        skin->m_CustomStyles = System::Array<GUIStyle*>::New(1);
        skin->m_InstanceID = s_NextID -= 2;
        // Held to the end of the process, as the skin's script object may
        // outlive its test.
        static std::vector<std::unique_ptr<SkinAssetStandIn>>* const s_StandIns =
            new std::vector<std::unique_ptr<SkinAssetStandIn>>();
        s_StandIns->push_back(std::make_unique<SkinAssetStandIn>(name));
        skin->m_CachedPtr = s_StandIns->back().get();
        skin->OnEnable(); // as after loading
        return skin;
    }

    // A style that keeps to its size (new styles stretch in width).
    static GUIStyle* FixedStyle(const char* name = "")
    {
        GUIStyle* style = Style(name);
        style->set_stretchWidth(false);
        return style;
    }

    static std::string Utf8(System::String* text) { return text != nullptr ? text->ToUtf8() : "<null>"; }

    Event* m_Event = nullptr;
    ::Event m_NativeEvent;
    CountingTextSource m_Text;
};

} // namespace guitest
