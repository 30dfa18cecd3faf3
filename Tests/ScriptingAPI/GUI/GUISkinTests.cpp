// Styles, their wrappers and skins over the GUI's native style.
#include "Tests/ScriptingAPI/GUI/GUITestSupport.h"

#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/ScriptingSerialization/ScriptFieldEngineTypeSteps.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Text/Font.h"
#include "Tests/Common/EngineTestSupport.h"

#include <vector>

namespace guitest
{
namespace
{

using scriptsteps::GUIStyleValue;
using System::String;

GUIStyleValue& NativeOf(GUIStyle* style)
{
    return *static_cast<GUIStyleValue*>(style->m_Ptr);
}

TEST_F(GUITest, AStyleReachesItsNativeRecordAndCachesItsWrappers)
{
    GUIStyle* style = Style("box");
    EXPECT_EQ(Utf8(style->get_name()), "box");
    EXPECT_EQ(Utf8(style->ToString()), "GUIStyle 'box'");
    // A new native style stretches in width only.
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_FALSE(style->get_HeightDependsOnWidth());

    RectOffset* margin = style->get_margin();
    EXPECT_EQ(style->get_margin(), margin);
    EXPECT_EQ(style->get_padding(), style->get_padding());
    EXPECT_NE(style->get_padding(), margin);
    EXPECT_EQ(style->get_normal(), style->get_normal());
    margin->set_left(3);
    margin->set_right(4);
    margin->set_top(5);
    margin->set_bottom(6);
    EXPECT_EQ(NativeOf(style).margin.left, 3); // slot 1
    EXPECT_EQ(margin->get_horizontal(), 7);
    EXPECT_EQ(margin->get_vertical(), 11);
    EXPECT_EQ(Utf8(margin->ToString()), "RectOffset (l:3 r:4 t:5 b:6)");
    style->get_padding()->set_top(9);
    EXPECT_EQ(NativeOf(style).padding.top, 9); // slot 2
    style->get_normal()->set_textColor(Color(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(NativeOf(style).states[0].textColor.b, 0.75f);

    // Word wrap makes the height follow the width, unless fixed or the image
    // sits above the text.
    NativeOf(style).wordWrap = true;
    EXPECT_TRUE(style->get_HeightDependsOnWidth());
    NativeOf(style).imagePosition = 2;
    EXPECT_FALSE(style->get_HeightDependsOnWidth());
    NativeOf(style).imagePosition = 0;
    NativeOf(style).fixedHeight = 12;
    EXPECT_FALSE(style->get_HeightDependsOnWidth());

    EXPECT_EQ(GUIStyle::get_blank(), GUIStyle::get_blank());
    EXPECT_TRUE(GUIStyle::get_blank()->get_stretchWidth());
}

TEST_F(GUITest, OnlyFreeStandingWrappersFreeTheirNativeRecords)
{
    GUIStyle* style = Style();
    RectOffset* margin = style->get_margin();
    GUIStyleState* normal = style->get_normal();
    margin->Finalize();
    normal->Finalize();
    EXPECT_NE(margin->m_Ptr, nullptr);
    EXPECT_NE(normal->m_Ptr, nullptr);
    EXPECT_EQ(NativeOf(style).margin.left, 0); // still there
    EXPECT_EQ(margin->get_left(), 0);

    RectOffset* own = zelkor::New<RectOffset>();
    own->set_bottom(2);
    own->Finalize();
    EXPECT_EQ(own->m_Ptr, nullptr);
    // A value read through a cleared handle is the native side's null reference.
    EXPECT_THROW(own->get_bottom(), zelkor::Thrown<System::NullReferenceException>);
    GUIStyleState* state = zelkor::New<GUIStyleState>();
    EXPECT_EQ(state->get_background(), nullptr);
    state->Finalize();
    EXPECT_EQ(state->m_Ptr, nullptr);

    ::GUIStyle* record = static_cast<::GUIStyle*>(style->m_Ptr);
    EXPECT_TRUE(IsLiveGUIStyle(record));
    style->Finalize();
    EXPECT_FALSE(IsLiveGUIStyle(record));
    // The style's own wrappers outlive it only as missing records.
    EXPECT_THROW(margin->get_left(), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(GUITest, TheSkinTableFindsStylesByNameInAnyCase)
{
    GUISkin* skin = NewSkin("Skin");
    GUIStyle* customButton = Style("BUTTON");
    GUIStyle* first = Style("panel");
    GUIStyle* second = Style("Panel");
    GUIStyle* unnamed = Style("");
    skin->set_customStyles(System::Array<GUIStyle*>::New({customButton, nullptr, first, second, unnamed}));

    // Every slot got a style with its own name; the custom named like a slot
    // takes the name in the table while the slot keeps its style.
    ASSERT_NE(skin->get_button(), nullptr);
    EXPECT_NE(skin->get_button(), customButton);
    EXPECT_EQ(Utf8(skin->get_button()->get_name()), "button");
    EXPECT_EQ(Utf8(skin->get_label()->get_name()), "label");
    EXPECT_EQ(skin->LookupStyle(ZSTR("button")), customButton);
    EXPECT_EQ(skin->LookupStyle(ZSTR("Label")), skin->get_label());
    // Of two customs with one name the later wins; the null entry is skipped.
    EXPECT_EQ(skin->LookupStyle(ZSTR("PANEL")), second);
    EXPECT_EQ(skin->LookupStyle(ZSTR("")), unnamed);
    EXPECT_EQ(skin->LookupStyle(ZSTR("nothing")), nullptr);

    std::vector<GUIStyle*> enumerated;
    System::Collections::IEnumerator* styles = skin->GetEnumerator();
    while (styles->MoveNext())
        enumerated.push_back(zelkor::Cast<GUIStyle>(styles->get_Current()));
    // Twenty slots, one of them ("button") replaced, and two customs more.
    EXPECT_EQ(enumerated.size(), 22u);

    // A slot set to null gets a new default style with the slot's name.
    GUIStyle* oldLabel = skin->get_label();
    skin->set_label(nullptr);
    ASSERT_NE(skin->get_label(), nullptr);
    EXPECT_NE(skin->get_label(), oldLabel);
    EXPECT_EQ(Utf8(skin->get_label()->get_name()), "label");
    EXPECT_TRUE(skin->get_label()->get_stretchWidth());

    // Renaming a style reaches the table only at the next rebuild.
    first->set_name(ZSTR("other"));
    EXPECT_EQ(skin->LookupStyle(ZSTR("other")), nullptr);
    skin->Refresh();
    EXPECT_EQ(skin->LookupStyle(ZSTR("OTHER")), first);
}

TEST_F(GUITest, AnUnknownNameResolvesToTheOneFallbackStyle)
{
    GUISkin* skin = NewSkin("Menu Skin");
    ConsoleCapture console;
    GUIStyle* fallback = skin->ResolveStyle(ZSTR("missing"));
    EXPECT_EQ(skin->ResolveStyle(ZSTR("missing")), fallback);
    EXPECT_EQ(fallback, GUISkin::get_fallbackStyle());
    EXPECT_TRUE(fallback->get_stretchHeight());
    const auto& red = NativeOf(fallback).states[0].textColor;
    EXPECT_EQ((std::vector<float>{red.r, red.g, red.b, red.a}), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(console.CountOf("Unable to find style 'missing' in skin 'Menu Skin' Repaint"), 2u) << console.Text();

    // No current event: a null reference.
    Event::s_Current = nullptr;
    EXPECT_THROW(skin->ResolveStyle(ZSTR("missing")), zelkor::Thrown<System::NullReferenceException>);

    // A skin whose engine object is gone finds nothing and says so.
    skin->m_CachedPtr = nullptr;
    EXPECT_EQ(skin->LookupStyle(ZSTR("button")), nullptr);
    EXPECT_EQ(console.CountOf("GUISkin is NULL"), 1u);
}

TEST_F(GUITest, ACustomStyleListCostsOnlyItsSize)
{
    // Skins are asset data: a long list of mostly null entries and a null
    // list cost nothing beyond their length.
    GUISkin* skin = NewSkin("Skin");
    System::Array<GUIStyle*>* many = System::Array<GUIStyle*>::New(100000);
    (*many)[99999] = Style("last");
    skin->set_customStyles(many);
    EXPECT_EQ(skin->LookupStyle(ZSTR("LAST")), (*many)[99999]);
    ConsoleCapture console;
    skin->set_customStyles(nullptr);
    EXPECT_EQ(console.Entries().size(), 1u) << console.Text(); // the null list is told once
    EXPECT_EQ(skin->LookupStyle(ZSTR("last")), nullptr);
    EXPECT_NE(skin->LookupStyle(ZSTR("box")), nullptr);
}

TEST_F(GUITest, ActivatingASkinSetsTheDefaultFontAndRunsTheCallbacks)
{
    GUISkin* skin = NewSkin("Skin");
    GUISkin* other = NewSkin("Other");
    Font* font = zelkor::Allocate<Font>();
    font->m_InstanceID = -4242;
    int32_t calls = 0;
    GUISkin::m_SkinChanged = GUISkinChangedCallback::Create([&calls] { ++calls; });
    skin->Activate();
    EXPECT_EQ(GUISkin::get_currentSkin(), skin);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(GetGUIDefaultFont(), 0);

    other->set_font(font); // not current: the default font stays
    EXPECT_EQ(GetGUIDefaultFont(), 0);
    skin->set_font(font);
    EXPECT_EQ(GetGUIDefaultFont(), -4242);
    EXPECT_EQ(skin->get_font(), font);
}

TEST_F(GUITest, ANewSkinHasSettingsAndOneEmptyCustomEntry)
{
    ConsoleCapture console; // no engine here to make its engine object
    GUISkin* skin = zelkor::New<GUISkin>();
    ASSERT_NE(skin->get_settings(), nullptr);
    EXPECT_TRUE(skin->get_settings()->m_DoubleClickSelectsWord);
    EXPECT_EQ(skin->get_settings()->m_CursorFlashSpeed, -1.0f);
    EXPECT_EQ(skin->get_settings()->m_SelectionColor.b, 1.0f);
    ASSERT_NE(skin->m_CustomStyles, nullptr);
    EXPECT_EQ(skin->m_CustomStyles->Length(), 1);
    EXPECT_EQ((*skin->m_CustomStyles)[0], nullptr);
}

TEST_F(GUITest, TheNamesTheEngineAsksForResolve)
{
    ZelkorImage* image = zelkor_assembly_open(zelkor_domain_get(), "OrvexEngine.dll");
    ZelkorClass* style = zelkor_class_from_name(image, "OrvexEngine", "GUIStyle");
    ASSERT_NE(style, nullptr);
    ASSERT_NE(zelkor_class_from_name(image, "OrvexEngine", "RectOffset"), nullptr);
    const std::pair<const char*, const char*> methods[] = {
        {"GUIUtility", "BeginGUI"},
        {"GUIUtility", "EndGUI"},
        {"GUIUtility", "EndGUIFromException"},
        {"GUI", "CallWindowDelegate"},
        {"Event", "Internal_MakeMasterEventCurrent"},
    };
    for (const auto& [klass, method] : methods)
    {
        ZelkorClass* found = zelkor_class_from_name(image, "OrvexEngine", klass);
        ASSERT_NE(found, nullptr) << klass;
        EXPECT_NE(zelkor_class_get_method_from_name(found, method, -1, 0), nullptr) << klass << "." << method;
    }
    // The skin stores its customs under the current name and reads the
    // earlier one too.
    ZelkorClass* skin = zelkor_class_from_name(image, "OrvexEngine", "GUISkin");
    ZelkorField* customs = zelkor_class_get_field_from_name(skin, "m_CustomStyles");
    ASSERT_NE(customs, nullptr);
    EXPECT_TRUE(zelkor_field_has_attribute(customs, zelkor::ClassOf<FormerlySerializedAsAttribute>()));
}

TEST_F(GUITest, TheGUIKeepsNoWindowsEvenWhenOneIsMoved)
{
    GUILayoutUtility::Internal_MoveWindow(3, Rect(10, 20, 30, 40));
    const Rect rect = GUILayoutUtility::Internal_GetWindowRect(3);
    EXPECT_EQ((std::vector<float>{rect.x, rect.y, rect.width, rect.height}), (std::vector<float>{0, 0, 0, 0}));
}

} // namespace
} // namespace guitest
