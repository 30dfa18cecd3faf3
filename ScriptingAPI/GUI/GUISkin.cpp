/*
 * Keeps a skin's built-in and custom styles in one table keyed by upper-cased name, and makes a
 * skin the current one. Changes made through the setters go through Refresh, which rebuilds the
 * table; lookups and enumeration build it if it is still missing. ResolveStyle builds on
 * LookupStyle and falls back to a style shared by all skins. The current skin is also static, and
 * activating it passes its font on as the default font.
 */
#include "ScriptingAPI/GUI/GUISkin.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Text/Font.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::GUISkinSettings, "OrvexEngine", "GUISkinSettings", "OrvexEngine")
{
    b.Serializable();
    b.Sealed();
    ZELKOR_FIELD(m_DoubleClickSelectsWord, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_TripleClickSelectsLine, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_CursorColor, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_CursorFlashSpeed, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_SelectionColor, Private).Attribute<OrvexEngine::SerializeField>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUISkin, "OrvexEngine", "GUISkin", "OrvexEngine")
{
    b.Serializable();
    b.Sealed();
    b.Implements<System::Collections::IEnumerable>();
    ZELKOR_FIELD(m_Font, Private).Attribute<OrvexEngine::SerializeField>();
#define ORVEX_GUISKIN_REGISTER(FIELD, NAME, TEXT) ZELKOR_FIELD(FIELD, Private).Attribute<OrvexEngine::SerializeField>();
    // The slot list in the header drives this registration as well as the fields, the accessors
    // and the rebuild, so a slot added there appears in all of them.
    ORVEX_GUISKIN_SLOTS(ORVEX_GUISKIN_REGISTER)
#undef ORVEX_GUISKIN_REGISTER
    ZELKOR_FIELD(m_CustomStyles, Public)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("customStyles");
    // The attribute above lets data saved under the name customStyles still load into
    // m_CustomStyles.
    ZELKOR_FIELD(m_Settings, Private).Attribute<OrvexEngine::SerializeField>();
    ZELKOR_FIELD(m_Styles, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_FallbackStyle, Private);
    ZELKOR_STATIC_FIELD(m_SkinChanged, Public);
    ZELKOR_STATIC_FIELD(s_Current, Public);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(RebuildStyleTable);
    ZELKOR_METHOD(LookupStyle);
    ZELKOR_METHOD(ResolveStyle);
    ZELKOR_METHOD(Activate);
    ZELKOR_METHOD(GetEnumerator);
}

namespace OrvexEngine
{

using System::String;
using StyleTable = System::Collections::Generic::Dictionary<String*, GUIStyle*>;

GUIStyle* GUISkin::s_FallbackStyle;
GUISkinChangedCallback* GUISkin::m_SkinChanged;
GUISkin* GUISkin::s_Current;

void GUISkinSettings::Ctor()
{
    Object::Ctor();
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color(1, 1, 1, 1);
    m_CursorFlashSpeed = -1;
    // Opaque light blue: red and green at half, blue and alpha at full.
    m_SelectionColor = Color(0.5f, 0.5f, 1, 1);
}

namespace
{
// Ordinal comparison ignoring case: names meet in their upper-case form. A
// null name stays null and the table refuses it.
String* TableKey(String* name)
{
    return name != nullptr ? name->ToUpperInvariant() : nullptr;
}
} // namespace

void GUISkin::Ctor()
{
    m_Settings = zelkor::New<GUISkinSettings>();
    ScriptableObject::Ctor();
    // One entry with no style assigned yet; RebuildStyleTable skips null entries.
    m_CustomStyles = System::Array<GUIStyle*>::New(1);
}

GUIStyle* GUISkin::get_fallbackStyle()
{
    if (s_FallbackStyle == nullptr)
        s_FallbackStyle = zelkor::New<GUIStyle>();
    return s_FallbackStyle;
}

void GUISkin::set_font(Font* value)
{
    m_Font = value;
    // Just the current skin may change the default font at once. Another skin's font takes effect
    // when Activate runs.
    if (zelkor::EngineRef<GUISkin>(s_Current) == this)
        GUIStyle::SetDefaultFont(value);
    Refresh();
}

void GUISkin::set_customStyles(System::Array<GUIStyle*>* value)
{
    m_CustomStyles = value;
    Refresh();
}

void GUISkin::Refresh()
{
    if (m_CustomStyles == nullptr)
        Debug::Log(ZSTR("GUISkin: the custom styles are null"));
    RebuildStyleTable();
}

// Fills empty slots, then maps names to styles in a new table. The table is a snapshot: renaming a
// custom style or replacing an array entry in place does not show until the next rebuild.
void GUISkin::RebuildStyleTable()
{
#define ORVEX_GUISKIN_FILL(FIELD, NAME, TEXT)                                                                          \
    if (FIELD == nullptr)                                                                                              \
        FIELD = zelkor::New<GUIStyle>();
    // Must come before the naming pass, which calls set_name on each slot without a null check.
    ORVEX_GUISKIN_SLOTS(ORVEX_GUISKIN_FILL)
#undef ORVEX_GUISKIN_FILL

    m_Styles = zelkor::New<StyleTable>();
#define ORVEX_GUISKIN_TABLE(FIELD, NAME, TEXT)                                                                         \
    m_Styles->set_Item(TableKey(ZSTR(TEXT)), FIELD);                                                                   \
    FIELD->set_name(ZSTR(TEXT));
    // Each slot's style is renamed to the fixed slot name. One style object put in both box and
    // button is found under both keys but ends up named "button", the later slot.
    ORVEX_GUISKIN_SLOTS(ORVEX_GUISKIN_TABLE)
#undef ORVEX_GUISKIN_TABLE

    // Customs go in array order, so a later one (or a custom named like a
    // slot) takes the name; the slot itself keeps its style.
    if (m_CustomStyles != nullptr)
        for (int32_t i = 0; i < m_CustomStyles->Length(); ++i)
            if (GUIStyle* custom = (*m_CustomStyles)[i])
                m_Styles->set_Item(TableKey(custom->get_name()), custom);

    // Opaque red text makes a control drawn with a missing style easy to spot. The fallback is
    // static, so these settings reach every skin.
    GUIStyle* fallback = get_fallbackStyle();
    fallback->set_stretchHeight(true);
    fallback->get_normal()->set_textColor(Color(1, 0, 0, 1));
}

GUIStyle* GUISkin::LookupStyle(String* name)
{
    if (!IsAlive())
    {
        Debug::LogError(ZSTR("GUISkin is NULL"));
        return nullptr;
    }
    if (m_Styles == nullptr)
        RebuildStyleTable();
    // Stays null when the name is not in the table. "Box" and "BOX" both become the key "BOX" and
    // find the same style.
    GUIStyle* style = nullptr;
    m_Styles->TryGetValue(TableKey(name), style);
    return style;
}

GUIStyle* GUISkin::ResolveStyle(String* name)
{
    GUIStyle* style = LookupStyle(name);
    if (style != nullptr)
        return style;
    // The event is needed just for the warning text, so a successful lookup works without a
    // current event.
    const EventType type = zelkor::NotNull(Event::get_current())->get_type();
    Debug::LogWarning(String::Format(ZSTR("Unable to find style '{0}' in skin '{1}' {2}"), name, get_name(), type));
    return get_fallbackStyle();
}

void GUISkin::Activate()
{
    // Set before the callbacks run, so a callback that asks for the current skin gets this one,
    // with the default font already switched.
    s_Current = this;
    GUIStyle::SetDefaultFont(m_Font.Get());
    if (m_SkinChanged != nullptr)
        m_SkinChanged->Invoke();
}

System::Collections::IEnumerator* GUISkin::GetEnumerator()
{
    if (m_Styles == nullptr)
        RebuildStyleTable();
    // A custom style that took a slot's name is yielded in its place. A rebuild during the walk
    // makes a new table instead of clearing this one, so the walk carries on over the old styles.
    for (GUIStyle* style : m_Styles->Values())
        co_yield style;
}

} // namespace OrvexEngine
