/*
 * Wraps native style records in script objects, with nearly every property and measurement
 * forwarded to the engine through an internal call. A GUIStyle owns its record, while the
 * GUIStyleState and RectOffset objects it hands out point into that same record. Those two types
 * can also be created alone, and then own a record themselves. Whether m_SourceStyle is null tells
 * the two cases apart, and the finalizers rely on it.
 */
#include "ScriptingAPI/GUI/GUIStyle.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/Text/Font.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <string>

ZELKOR_REGISTER_CLASS(OrvexEngine::RectOffset, "OrvexEngine", "RectOffset", "OrvexEngine")
{
    b.Serializable();
    b.Sealed();
    // A native address means nothing outside the running process, so it is not stored.
    ZELKOR_FIELD(m_Ptr, Public).NotSerialized();
    ZELKOR_FIELD(m_SourceStyle, Private).NotSerialized();
    b.Constructor<OrvexEngine::GUIStyle*, void*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUIStyleState, "OrvexEngine", "GUIStyleState", "OrvexEngine")
{
    b.Serializable();
    b.Sealed();
    ZELKOR_FIELD(m_Ptr, Public).NotSerialized();
    ZELKOR_FIELD(m_SourceStyle, Private).NotSerialized();
    ZELKOR_FIELD(m_Background, Private).NotSerialized();
    b.Constructor<OrvexEngine::GUIStyle*, void*>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::GUIStyle, "OrvexEngine", "GUIStyle", "OrvexEngine")
{
    b.Serializable();
    b.Sealed();
    ZELKOR_FIELD(m_Ptr, Public).NotSerialized();
    // These three wrappers are created again on demand by their getters, so there is nothing in
    // them to save.
    ZELKOR_FIELD(m_Normal, Private).NotSerialized();
    ZELKOR_FIELD(m_Padding, Private).NotSerialized();
    ZELKOR_FIELD(m_Margin, Private).NotSerialized();
    ZELKOR_STATIC_FIELD(s_Blank, Private);
}

namespace OrvexEngine
{

using System::String;
using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

GUIStyle* GUIStyle::s_Blank;

// ---- RectOffset ----

void RectOffset::Ctor()
{
    Object::Ctor();
    Init();
}

// Borrows an offset inside a style instead of calling Init. Passing a null sourceStyle would make
// Finalize treat the pointer as owned and release it. The reference also keeps the style reachable
// for as long as this offset is in use.
void RectOffset::Ctor(GUIStyle* sourceStyle, void* source)
{
    Object::Ctor();
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

void RectOffset::Finalize()
{
    // An offset inside a style belongs to the style's native record.
    if (m_SourceStyle == nullptr)
        Cleanup();
}

void RectOffset::Init()
{
    // The call object is a function-local static: it is built on the first call and reused after
    // that. The other internal calls in the wrappers below work the same way, and each name string
    // must match the engine's registered name exactly.
    static InternalCall<void(RectOffset*)> s_Call("OrvexEngine.RectOffset::Init", kInstanceCall);
    s_Call(this);
}

void RectOffset::Cleanup()
{
    static InternalCall<void(RectOffset*)> s_Call("OrvexEngine.RectOffset::Cleanup", kInstanceCall);
    s_Call(this);
}

// Generates a getter and setter pair for one side. The side's name is pasted into both the method
// and the native call name, so left yields get_left and "OrvexEngine.RectOffset::get_left".
// Renaming a side here would therefore also change which native function is asked for.
#define ORVEX_OFFSET_PROPERTY(NAME)                                                                                    \
    int32_t RectOffset::get_##NAME()                                                                                   \
    {                                                                                                                  \
        static InternalCall<int32_t(RectOffset*)> s_Call("OrvexEngine.RectOffset::get_" #NAME, kInstanceCall);         \
        return s_Call(this);                                                                                           \
    }                                                                                                                  \
    void RectOffset::set_##NAME(int32_t value)                                                                         \
    {                                                                                                                  \
        static InternalCall<void(RectOffset*, int32_t)> s_Call("OrvexEngine.RectOffset::set_" #NAME, kInstanceCall);   \
        s_Call(this, value);                                                                                           \
    }
ORVEX_OFFSET_PROPERTY(left)
ORVEX_OFFSET_PROPERTY(right)
ORVEX_OFFSET_PROPERTY(top)
ORVEX_OFFSET_PROPERTY(bottom)
#undef ORVEX_OFFSET_PROPERTY

int32_t RectOffset::get_horizontal()
{
    static InternalCall<int32_t(RectOffset*)> s_Call("OrvexEngine.RectOffset::get_horizontal", kInstanceCall);
    return s_Call(this);
}

// Like get_horizontal, asks the engine for the combined value instead of adding the sides here.
int32_t RectOffset::get_vertical()
{
    static InternalCall<int32_t(RectOffset*)> s_Call("OrvexEngine.RectOffset::get_vertical", kInstanceCall);
    return s_Call(this);
}

String* RectOffset::ToString()
{
    return String::Format(ZSTR("RectOffset (l:{0} r:{1} t:{2} b:{3})"), get_left(), get_right(), get_top(),
                          get_bottom());
}

// ---- GUIStyleState ----

void GUIStyleState::Ctor()
{
    Object::Ctor();
    Init();
}

void GUIStyleState::Ctor(GUIStyle* sourceStyle, void* source)
{
    Object::Ctor();
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
    // Has to follow the m_Ptr assignment, because the native call receives just this object and
    // finds its record through that pointer.
    m_Background = GetBackgroundInternal();
}

// Same ownership rule as RectOffset: a state taken from a style leaves the release to that style,
// since cleaning up here would free memory the style still uses.
void GUIStyleState::Finalize()
{
    if (m_SourceStyle == nullptr)
        Cleanup();
}

void GUIStyleState::Init()
{
    static InternalCall<void(GUIStyleState*)> s_Call("OrvexEngine.GUIStyleState::Init", kInstanceCall);
    s_Call(this);
}

void GUIStyleState::Cleanup()
{
    static InternalCall<void(GUIStyleState*)> s_Call("OrvexEngine.GUIStyleState::Cleanup", kInstanceCall);
    s_Call(this);
}

Texture2D* GUIStyleState::GetBackgroundInternal()
{
    static InternalCall<Texture2D*(GUIStyleState*)> s_Call("OrvexEngine.GUIStyleState::GetBackgroundInternal",
                                                           kInstanceCall);
    return s_Call(this);
}

// The colour goes to the native side by reference, so the caller needs a variable to pass, not a
// temporary.
void GUIStyleState::INTERNAL_set_textColor(Color& value)
{
    static InternalCall<void(GUIStyleState*, Color&)> s_Call("OrvexEngine.GUIStyleState::INTERNAL_set_textColor",
                                                             kInstanceCall);
    s_Call(this, value);
}

// ---- GUIStyle ----

void GUIStyle::Ctor()
{
    Object::Ctor();
    Init();
}

// Unconditional, because a style always owns its record. Pointers held by its state and offset
// wrappers are no longer valid after this, which is why they hold a reference to the style.
void GUIStyle::Finalize()
{
    Cleanup();
}

// One shared instance, created on first use. A change made to it is seen by everything that uses
// the blank style.
GUIStyle* GUIStyle::get_blank()
{
    if (s_Blank == nullptr)
        s_Blank = zelkor::New<GUIStyle>();
    return s_Blank;
}

void GUIStyle::Init()
{
    static InternalCall<void(GUIStyle*)> s_Call("OrvexEngine.GUIStyle::Init", kInstanceCall);
    s_Call(this);
}

void GUIStyle::Cleanup()
{
    static InternalCall<void(GUIStyle*)> s_Call("OrvexEngine.GUIStyle::Cleanup", kInstanceCall);
    s_Call(this);
}

// Returns an address inside this style's record, not a new allocation, so the result must not
// outlive the style or be released separately.
void* GUIStyle::GetStyleStatePtr(int32_t index)
{
    static InternalCall<void*(GUIStyle*, int32_t)> s_Call("OrvexEngine.GUIStyle::GetStyleStatePtr", kInstanceCall);
    return s_Call(this, index);
}

void* GUIStyle::GetRectOffsetPtr(int32_t index)
{
    static InternalCall<void*(GUIStyle*, int32_t)> s_Call("OrvexEngine.GUIStyle::GetRectOffsetPtr", kInstanceCall);
    return s_Call(this, index);
}

// The wrapper is created once and cached, so repeated calls return the same object and changes
// made through it reach this style's record. Passing this as the source marks the state as
// borrowed.
GUIStyleState* GUIStyle::get_normal()
{
    if (m_Normal == nullptr)
        m_Normal = zelkor::New<GUIStyleState>(this, GetStyleStatePtr(0));
    return m_Normal;
}

RectOffset* GUIStyle::get_margin()
{
    // Offsets are numbered separately from states: 1 is the margin and 2, used below, the padding.
    // Swapping the numbers would exchange the two without any error.
    if (m_Margin == nullptr)
        m_Margin = zelkor::New<RectOffset>(this, GetRectOffsetPtr(1));
    return m_Margin;
}

RectOffset* GUIStyle::get_padding()
{
    if (m_Padding == nullptr)
        m_Padding = zelkor::New<RectOffset>(this, GetRectOffsetPtr(2));
    return m_Padding;
}

String* GUIStyle::get_name()
{
    static InternalCall<String*(GUIStyle*)> s_Call("OrvexEngine.GUIStyle::get_name", kInstanceCall);
    return s_Call(this);
}

// GUISkin calls this for each built-in slot on every rebuild, so a name given by hand to a slot's
// style is overwritten.
void GUIStyle::set_name(String* value)
{
    static InternalCall<void(GUIStyle*, String*)> s_Call("OrvexEngine.GUIStyle::set_name", kInstanceCall);
    s_Call(this, value);
}

float GUIStyle::get_fixedWidth()
{
    static InternalCall<float(GUIStyle*)> s_Call("OrvexEngine.GUIStyle::get_fixedWidth", kInstanceCall);
    return s_Call(this);
}

float GUIStyle::get_fixedHeight()
{
    static InternalCall<float(GUIStyle*)> s_Call("OrvexEngine.GUIStyle::get_fixedHeight", kInstanceCall);
    return s_Call(this);
}

bool GUIStyle::get_stretchWidth()
{
    static InternalCall<bool(GUIStyle*)> s_Call("OrvexEngine.GUIStyle::get_stretchWidth", kInstanceCall);
    return s_Call(this);
}

void GUIStyle::set_stretchWidth(bool value)
{
    static InternalCall<void(GUIStyle*, bool)> s_Call("OrvexEngine.GUIStyle::set_stretchWidth", kInstanceCall);
    s_Call(this, value);
}

bool GUIStyle::get_stretchHeight()
{
    static InternalCall<bool(GUIStyle*)> s_Call("OrvexEngine.GUIStyle::get_stretchHeight", kInstanceCall);
    return s_Call(this);
}

void GUIStyle::set_stretchHeight(bool value)
{
    static InternalCall<void(GUIStyle*, bool)> s_Call("OrvexEngine.GUIStyle::set_stretchHeight", kInstanceCall);
    s_Call(this, value);
}

bool GUIStyle::get_wordWrap()
{
    static InternalCall<bool(GUIStyle*)> s_Call("OrvexEngine.GUIStyle::get_wordWrap", kInstanceCall);
    return s_Call(this);
}

int32_t GUIStyle::get_imagePosition()
{
    static InternalCall<int32_t(GUIStyle*)> s_Call("OrvexEngine.GUIStyle::get_imagePosition", kInstanceCall);
    return s_Call(this);
}

// Decides in ReserveRect whether a control becomes a wrapped text element or one with a size known
// at once. A fixed height of 30 gives false straight away, without the other two native calls.
// With a fixed height of 0 and word wrap on, the result is true unless the image position is 2.
bool GUIStyle::get_HeightDependsOnWidth()
{
    return get_fixedHeight() == 0 && get_wordWrap() && get_imagePosition() != 2;
}

// The measuring calls are static and take the raw record pointer instead of the style object, so
// callers must pass the m_Ptr of a live style.
void GUIStyle::Internal_CalcSize(void* target, GUIContent* content, Vector2& result)
{
    static InternalCall<void(void*, GUIContent*, Vector2&)> s_Call("OrvexEngine.GUIStyle::Internal_CalcSize",
                                                                  kStaticCall);
    s_Call(target, content, result);
}

float GUIStyle::Internal_CalcHeight(void* target, GUIContent* content, float width)
{
    static InternalCall<float(void*, GUIContent*, float)> s_Call("OrvexEngine.GUIStyle::Internal_CalcHeight",
                                                                kStaticCall);
    return s_Call(target, content, width);
}

void GUIStyle::Internal_CalcMinMaxWidth(void* target, GUIContent* content, float& minWidth, float& maxWidth)
{
    static InternalCall<void(void*, GUIContent*, float&, float&)> s_Call(
        "OrvexEngine.GUIStyle::Internal_CalcMinMaxWidth", kStaticCall);
    s_Call(target, content, minWidth, maxWidth);
}

// The native side fills the local result through the reference. ReserveRect uses x as both the
// minimum and maximum width and y as both heights.
Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    Vector2 result;
    Internal_CalcSize(m_Ptr, content, result);
    return result;
}

// The width must already be final, since the height of wrapped text changes with it; this is why
// the layout places widths first.
float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    return Internal_CalcHeight(m_Ptr, content, width);
}

// Both widths come back through the reference parameters, whose incoming values are not read here.
void GUIStyle::CalcMinMaxWidth(GUIContent* content, float& minWidth, float& maxWidth)
{
    Internal_CalcMinMaxWidth(m_Ptr, content, minWidth, maxWidth);
}

// Applies to the whole GUI, not to one style. GUISkin calls it on activation and when the current
// skin's font changes, and the font passed may be null if the skin has none.
void GUIStyle::SetDefaultFont(Font* font)
{
    static InternalCall<void(Font*)> s_Call("OrvexEngine.GUIStyle::SetDefaultFont", kStaticCall);
    s_Call(font);
}

String* GUIStyle::ToString()
{
    return String::Format(ZSTR("GUIStyle '{0}'"), get_name());
}

} // namespace OrvexEngine
