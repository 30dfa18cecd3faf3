#pragma once
// OrvexEngine.GUISkin: an asset grouping a font, twenty built-in style slots
// and any number of custom styles, found by name through a table that
// compares names ordinally, ignoring case. GUISkinSettings rides along with
// every skin; nothing here reads it.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Interfaces.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/ScriptableObject.h"
#include "ScriptingAPI/Math/Color.h"

namespace System::Collections::Generic
{
template <class K, class V> class Dictionary;
}

namespace OrvexEngine
{

class Font;
class GUIStyle;

class GUISkinSettings final : public System::Object
{
    ZELKOR_CLASS(GUISkinSettings, System::Object)

    void Ctor();

    bool m_DoubleClickSelectsWord;
    bool m_TripleClickSelectsLine;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;
};

using GUISkinChangedCallback = System::Delegate<void()>;

// The slots in stored order: field, getter / setter suffix, fixed name.
// Slot 2 is the automatically placed button's style, slot 4 the label's.
#define ORVEX_GUISKIN_SLOTS(X)                                                                                         \
    X(m_box, box, "box")                                                                                               \
    X(m_button, button, "button")                                                                                      \
    X(m_toggle, toggle, "toggle")                                                                                      \
    X(m_label, label, "label")                                                                                         \
    X(m_textField, textField, "textfield")                                                                             \
    X(m_textArea, textArea, "textarea")                                                                                \
    X(m_window, window, "window")                                                                                      \
    X(m_horizontalSlider, horizontalSlider, "horizontalslider")                                                        \
    X(m_horizontalSliderThumb, horizontalSliderThumb, "horizontalsliderthumb")                                         \
    X(m_verticalSlider, verticalSlider, "verticalslider")                                                              \
    X(m_verticalSliderThumb, verticalSliderThumb, "verticalsliderthumb")                                               \
    X(m_horizontalScrollbar, horizontalScrollbar, "horizontalscrollbar")                                               \
    X(m_horizontalScrollbarThumb, horizontalScrollbarThumb, "horizontalscrollbarthumb")                                \
    X(m_horizontalScrollbarLeftButton, horizontalScrollbarLeftButton, "horizontalscrollbarleftbutton")                 \
    X(m_horizontalScrollbarRightButton, horizontalScrollbarRightButton, "horizontalscrollbarrightbutton")              \
    X(m_verticalScrollbar, verticalScrollbar, "verticalscrollbar")                                                     \
    X(m_verticalScrollbarThumb, verticalScrollbarThumb, "verticalscrollbarthumb")                                      \
    X(m_verticalScrollbarUpButton, verticalScrollbarUpButton, "verticalscrollbarupbutton")                             \
    X(m_verticalScrollbarDownButton, verticalScrollbarDownButton, "verticalscrollbardownbutton")                       \
    X(m_ScrollView, scrollView, "scrollview")

class GUISkin final : public ScriptableObject, public System::Collections::IEnumerable
{
    ZELKOR_CLASS(GUISkin, ScriptableObject)

    void Ctor();
    void OnEnable() { Refresh(); }

    Font* get_font() { return m_Font.Get(); }
    void set_font(Font* value);

#define ORVEX_GUISKIN_ACCESSORS(FIELD, NAME, TEXT)                                                                     \
    GUIStyle* get_##NAME() { return FIELD; }                                                                           \
    void set_##NAME(GUIStyle* value)                                                                                   \
    {                                                                                                                  \
        FIELD = value;                                                                                                 \
        Refresh();                                                                                                     \
    }
    ORVEX_GUISKIN_SLOTS(ORVEX_GUISKIN_ACCESSORS)
#undef ORVEX_GUISKIN_ACCESSORS

    System::Array<GUIStyle*>* get_customStyles() { return m_CustomStyles; }
    void set_customStyles(System::Array<GUIStyle*>* value);
    GUISkinSettings* get_settings() { return m_Settings; }

    void Refresh();
    void RebuildStyleTable();
    // Null for a name the table lacks, and (with an error) for a skin whose
    // engine object is gone.
    GUIStyle* LookupStyle(System::String* name);
    // The fallback style, with a warning, for a name the table lacks.
    GUIStyle* ResolveStyle(System::String* name);
    // Makes this the current skin: its font becomes the default font and
    // the skin-changed callbacks run.
    void Activate();
    // The styles of the table.
    System::Collections::IEnumerator* GetEnumerator() override;

    static GUIStyle* get_fallbackStyle();
    static GUISkin* get_currentSkin() { return s_Current; }

    zelkor::EngineRef<Font> m_Font;
#define ORVEX_GUISKIN_FIELD(FIELD, NAME, TEXT) GUIStyle* FIELD;
    ORVEX_GUISKIN_SLOTS(ORVEX_GUISKIN_FIELD)
#undef ORVEX_GUISKIN_FIELD
    System::Array<GUIStyle*>* m_CustomStyles;
    GUISkinSettings* m_Settings;
    // Upper-cased name to style: built on demand, never stored.
    System::Collections::Generic::Dictionary<System::String*, GUIStyle*>* m_Styles;

    static GUIStyle* s_FallbackStyle;
    static GUISkinChangedCallback* m_SkinChanged;
    static GUISkin* s_Current;
};

} // namespace OrvexEngine
