#pragma once
// The GUI tests' fixture: the native stand-ins registered and reset, an
// open GUI pass (depth 1) and a current event whose type a test sets.
#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/GUI/GUILayoutElements.h"
#include "ScriptingAPI/GUI/GUILayoutUtility.h"
#include "ScriptingAPI/GUI/GUISkin.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Input/Event.h"
#include "Tests/ScriptingAPI/GUI/GUINativeStandIns.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace guitest
{

using namespace OrvexEngine;

// The engine object behind a skin made here: only its name is read.
class SkinAssetStandIn final : public ::Object
{
public:
    explicit SkinAssetStandIn(std::string name) : ::Object(kMemBaseObject, kCreateObjectCallerInserts), m_Name(name)
    {
    }
    const char* GetName() const override { return m_Name.c_str(); }

private:
    std::string m_Name;
};

class GUITest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { guistandin::RegisterGUINativeStandIns(); }

    void SetUp() override
    {
        guistandin::Reset();
        guistandin::State().depth = 1;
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
        guistandin::Reset();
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
        skin->m_CachedPtr = new SkinAssetStandIn(name);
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
    guistandin::NativeEvent m_NativeEvent;
};

} // namespace guitest
