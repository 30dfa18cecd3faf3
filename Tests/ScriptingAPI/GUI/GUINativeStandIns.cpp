/*
 * Answers the native calls of the GUI scripting classes with plain C++ objects, so that layout and
 * drawing code runs without the engine. RegisterGUINativeStandIns binds each call name to a
 * function here and has to run before the first style or offset is made. The Init functions put a
 * native record into m_Ptr, the getters and setters work on it, and the Cleanup functions free it.
 * Drawing and global calls record into, or answer from, the one object that State() returns; Reset
 * puts that object back to its defaults between tests.
 */
#include "Tests/ScriptingAPI/GUI/GUINativeStandIns.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/ScriptingSerialization/ScriptFieldEngineTypeSteps.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/GUI/GUISkin.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Input/Event.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace guistandin
{
namespace
{
using namespace OrvexEngine;
using scriptsteps::GUIStyleStateValue;
using scriptsteps::GUIStyleValue;
using scriptsteps::RectOffsetValue;

// Gives the record behind a script object. Raises a null reference for a null object and for one
// whose m_Ptr is null, as it is after Cleanup. V has to be the type that m_Ptr really points to,
// since the cast from void* checks nothing.
template <class V, class Handle> V& Native(Handle* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        zelkor_raise_null_reference();
    return *static_cast<V*>(self->m_Ptr);
}

// The same check for calls that hand over the native pointer itself instead of the script object.
GUIStyleValue& NativeStyle(void* pointer)
{
    if (pointer == nullptr)
        zelkor_raise_null_reference();
    return *static_cast<GUIStyleValue*>(pointer);
}

// ---- style ----
void StyleInit(GUIStyle* self)
{
    // The script object owns this record until StyleCleanup deletes it.
    self->m_Ptr = new GUIStyleValue();
}
void StyleCleanup(GUIStyle* self)
{
    // Deleting null does nothing, so a second cleanup frees nothing, though it is still counted.
    // Clearing m_Ptr makes later use raise instead of reading freed memory.
    delete static_cast<GUIStyleValue*>(self->m_Ptr);
    self->m_Ptr = nullptr;
    ++State().stylesFreed;
}
void* StyleStatePtr(GUIStyle* self, int32_t index)
{
    GUIStyleValue& style = Native<GUIStyleValue>(self);
    if (index < 0 || index >= 8)
        zelkor::Raise<System::IndexOutOfRangeException>();
    // Points into the style's own record, so it is valid only while the style lives. It must not
    // end up in StateCleanup, which deletes records that StateInit allocated.
    return &style.states[index];
}
void* StyleOffsetPtr(GUIStyle* self, int32_t index)
{
    GUIStyleValue& style = Native<GUIStyleValue>(self);
    // The index follows this order: 0 border, 1 margin, 2 padding, 3 overflow. As with the states,
    // the result still belongs to the style.
    RectOffsetValue* offsets[] = {&style.border, &style.margin, &style.padding, &style.overflow};
    if (index < 0 || index >= 4)
        zelkor::Raise<System::IndexOutOfRangeException>();
    return offsets[index];
}
System::String* StyleGetName(GUIStyle* self)
{
    return System::String::New(Native<GUIStyleValue>(self).name);
}
void StyleSetName(GUIStyle* self, System::String* value)
{
    // A null name is stored as an empty one and reads back as an empty string.
    Native<GUIStyleValue>(self).name = value != nullptr ? value->ToUtf8() : std::string();
}
float StyleFixedWidth(GUIStyle* self)
{
    return Native<GUIStyleValue>(self).fixedWidth;
}
float StyleFixedHeight(GUIStyle* self)
{
    return Native<GUIStyleValue>(self).fixedHeight;
}
bool StyleGetStretchWidth(GUIStyle* self)
{
    return Native<GUIStyleValue>(self).stretchWidth;
}
void StyleSetStretchWidth(GUIStyle* self, bool value)
{
    Native<GUIStyleValue>(self).stretchWidth = value;
}
bool StyleGetStretchHeight(GUIStyle* self)
{
    return Native<GUIStyleValue>(self).stretchHeight;
}
void StyleSetStretchHeight(GUIStyle* self, bool value)
{
    Native<GUIStyleValue>(self).stretchHeight = value;
}
bool StyleWordWrap(GUIStyle* self)
{
    return Native<GUIStyleValue>(self).wordWrap;
}
int32_t StyleImagePosition(GUIStyle* self)
{
    return Native<GUIStyleValue>(self).imagePosition;
}

// Every character is equally wide, which makes expected sizes easy to work out: ten characters of
// 10 points give 100. Null content and null text both count as empty.
float TextWidth(GUIContent* content)
{
    System::String* text = content != nullptr ? content->get_text() : nullptr;
    return kCharacterWidth * float(text != nullptr ? text->Length() : 0);
}
void StyleCalcSize(void* style, GUIContent* content, Vector2& result)
{
    GUIStyleValue& value = NativeStyle(style);
    // A fixed size replaces the whole sum, padding included, and 0 means not fixed. The text
    // counts as one line here, however long it is.
    result.x = value.fixedWidth != 0 ? value.fixedWidth
                                     : TextWidth(content) + float(value.padding.left + value.padding.right);
    result.y = value.fixedHeight != 0 ? value.fixedHeight
                                      : kLineHeight + float(value.padding.top + value.padding.bottom);
}
float StyleCalcHeight(void* style, GUIContent* content, float width)
{
    GUIStyleValue& value = NativeStyle(style);
    const float inner = width - float(value.padding.left + value.padding.right);
    // Lines are counted over the width inside the padding: 100 points over 25 give 4 lines, and
    // over 30 also 4, as 3.33 rounds up. Empty text still takes one line, and an inner width of
    // zero or less gives one line instead of being divided by.
    const float lines = inner > 0 ? std::max(1.0f, std::ceil(TextWidth(content) / inner)) : 1.0f;
    return lines * kLineHeight + float(value.padding.top + value.padding.bottom);
}
void StyleCalcMinMaxWidth(void* style, GUIContent* content, float& minWidth, float& maxWidth)
{
    GUIStyleValue& value = NativeStyle(style);
    const float padding = float(value.padding.left + value.padding.right);
    // Text can shrink to the width of one character; std::min covers empty text, whose width of 0
    // is smaller still. A fixed width is not looked at here.
    minWidth = std::min(TextWidth(content), kCharacterWidth) + padding;
    maxWidth = TextWidth(content) + padding;
}
void SetDefaultFont(Font* font)
{
    // The count goes up even when the same font is set again, which the stored pointer alone would
    // not show.
    State().defaultFont = font;
    ++State().defaultFontSets;
}

// ---- state ----
void StateInit(GUIStyleState* self)
{
    self->m_Ptr = new GUIStyleStateValue();
}
void StateCleanup(GUIStyleState* self)
{
    delete static_cast<GUIStyleStateValue*>(self->m_Ptr);
    self->m_Ptr = nullptr;
    ++State().statesFreed;
}
Texture2D* StateBackground(GUIStyleState* self)
{
    // Called just for its null check, so that a state without a record raises here as in the other
    // calls.
    Native<GUIStyleStateValue>(self);
    return nullptr; // no texture objects here
}
void StateSetTextColor(GUIStyleState* self, Color& value)
{
    GUIStyleStateValue& state = Native<GUIStyleStateValue>(self);
    state.textColor = {value.r, value.g, value.b, value.a};
}

// ---- offsets ----
void OffsetInit(RectOffset* self)
{
    self->m_Ptr = new RectOffsetValue();
}
void OffsetCleanup(RectOffset* self)
{
    delete static_cast<RectOffsetValue*>(self->m_Ptr);
    self->m_Ptr = nullptr;
    ++State().offsetsFreed;
}
// Makes the getter and setter for one side. NAME is both the end of the function names and the
// field of RectOffsetValue, so it has to be spelled like the field; the table in
// RegisterGUINativeStandIns uses the names made here.
#define STAND_IN_OFFSET(NAME)                                                                                          \
    int32_t OffsetGet_##NAME(RectOffset* self)                                                                         \
    {                                                                                                                  \
        return Native<RectOffsetValue>(self).NAME;                                                                     \
    }                                                                                                                  \
    void OffsetSet_##NAME(RectOffset* self, int32_t value)                                                             \
    {                                                                                                                  \
        Native<RectOffsetValue>(self).NAME = value;                                                                    \
    }
STAND_IN_OFFSET(left)
STAND_IN_OFFSET(right)
STAND_IN_OFFSET(top)
STAND_IN_OFFSET(bottom)
#undef STAND_IN_OFFSET
int32_t OffsetHorizontal(RectOffset* self)
{
    const RectOffsetValue& value = Native<RectOffsetValue>(self);
    return value.left + value.right;
}
int32_t OffsetVertical(RectOffset* self)
{
    const RectOffsetValue& value = Native<RectOffsetValue>(self);
    return value.top + value.bottom;
}

// ---- GUI state ----
int32_t EventType_(Event* self)
{
    // An event keeps its native part in nativeEvent and not in m_Ptr, so Native cannot do this
    // check.
    if (self == nullptr || self->nativeEvent == nullptr)
        zelkor_raise_null_reference();
    // Bound to both get_type and get_rawType, so the two give the same answer here.
    return static_cast<NativeEvent*>(self->nativeEvent)->type;
}
void SetChanged(bool value)
{
    // Each write is appended, so a test can check the order and number of writes as well as the
    // last value.
    State().changed.push_back(value);
}
void DoLabel(Rect& position, GUIContent* content, void* style)
{
    // A null style raises before anything is recorded, which keeps labels and labelTexts in step:
    // entries with the same index come from the same call.
    NativeStyle(style);
    State().labels.push_back(position);
    System::String* text = content != nullptr ? content->get_text() : nullptr;
    State().labelTexts.push_back(text != nullptr ? text->ToUtf8() : std::string());
}
bool DoButton(Rect& position, GUIContent*, void* style)
{
    NativeStyle(style);
    // Recorded before the event is looked at, so a button drawn in a layout and again in a repaint
    // leaves two rectangles.
    State().buttons.push_back(position);
    // Nothing is clicked during a layout event.
    Event* current = Event::get_current();
    if (current != nullptr && current->nativeEvent != nullptr &&
        static_cast<NativeEvent*>(current->nativeEvent)->type == int32_t(EventType::Layout))
        return false;
    // Outside layout each call uses up one answer, oldest first, and an empty queue means not
    // clicked. With a single true queued, a layout gives false and keeps it, the next event gives
    // true, and the one after gives false.
    if (State().buttonAnswers.empty())
        return false;
    const bool answer = State().buttonAnswers.front();
    State().buttonAnswers.pop_front();
    return answer;
}
float PixelsPerPoint()
{
    return State().pixelsPerPoint;
}
GUISkin* DefaultSkin(int32_t skinMode)
{
    // The mode is noted but does not affect the result: the same skin comes back for each mode.
    State().defaultSkinModes.push_back(skinMode);
    return State().defaultSkin.Get();
}
void ExitGUI()
{
    // Counts the call and returns normally; no exception is raised here to leave the GUI code.
    ++State().exitCalls;
}
int32_t GUIDepth()
{
    return State().depth;
}
System::String* GetCopyBuffer()
{
    return System::String::FromUtf16(State().copyBuffer);
}
void SetCopyBuffer(System::String* value)
{
    // Null empties the buffer, so it reads back as an empty string and not as null.
    State().copyBuffer = value != nullptr ? std::u16string(value->View()) : std::u16string();
}

// Drops the function's type so that all of them fit into one table. Nothing then compares the
// signature with the declaration of the call, so parameters and return type have to be kept
// matching by hand.
template <class F> std::pair<const char*, const void*> Call(const char* name, F* function)
{
    return {name, reinterpret_cast<const void*>(function)};
}
} // namespace

// Made on first use. Reset assigns to this object instead of replacing it, so references taken
// earlier stay valid.
NativeGUIState& State()
{
    static NativeGUIState state;
    return state;
}

// Drops the records and the prepared answers of the last test. The free counts survive, so a test
// has to compare them with the values it read at its start instead of with 0.
void Reset()
{
    NativeGUIState& state = State();
    // Saved first, because the assignment below overwrites the whole object, these counts
    // included.
    const int32_t styles = state.stylesFreed, states = state.statesFreed, offsets = state.offsetsFreed;
    state = NativeGUIState();
    // The free counts run for the whole program: collections free at any time.
    state.stylesFreed = styles;
    state.statesFreed = states;
    state.offsetsFreed = offsets;
}

void RegisterGUINativeStandIns()
{
    // The initialiser of a local static runs once, so the table is bound a single time however
    // many fixtures call this. A name that is bound to another function afterwards is not bound
    // back by a further call.
    static const bool s_Registered = []
    {
        const std::pair<const char*, const void*> calls[] = {
            Call("OrvexEngine.GUIStyle::Init", &StyleInit),
            Call("OrvexEngine.GUIStyle::Cleanup", &StyleCleanup),
            Call("OrvexEngine.GUIStyle::GetStyleStatePtr", &StyleStatePtr),
            Call("OrvexEngine.GUIStyle::GetRectOffsetPtr", &StyleOffsetPtr),
            Call("OrvexEngine.GUIStyle::get_name", &StyleGetName),
            Call("OrvexEngine.GUIStyle::set_name", &StyleSetName),
            Call("OrvexEngine.GUIStyle::get_fixedWidth", &StyleFixedWidth),
            Call("OrvexEngine.GUIStyle::get_fixedHeight", &StyleFixedHeight),
            Call("OrvexEngine.GUIStyle::get_stretchWidth", &StyleGetStretchWidth),
            Call("OrvexEngine.GUIStyle::set_stretchWidth", &StyleSetStretchWidth),
            Call("OrvexEngine.GUIStyle::get_stretchHeight", &StyleGetStretchHeight),
            Call("OrvexEngine.GUIStyle::set_stretchHeight", &StyleSetStretchHeight),
            Call("OrvexEngine.GUIStyle::get_wordWrap", &StyleWordWrap),
            Call("OrvexEngine.GUIStyle::get_imagePosition", &StyleImagePosition),
            Call("OrvexEngine.GUIStyle::Internal_CalcSize", &StyleCalcSize),
            Call("OrvexEngine.GUIStyle::Internal_CalcHeight", &StyleCalcHeight),
            Call("OrvexEngine.GUIStyle::Internal_CalcMinMaxWidth", &StyleCalcMinMaxWidth),
            Call("OrvexEngine.GUIStyle::SetDefaultFont", &SetDefaultFont),
            Call("OrvexEngine.GUIStyleState::Init", &StateInit),
            Call("OrvexEngine.GUIStyleState::Cleanup", &StateCleanup),
            Call("OrvexEngine.GUIStyleState::GetBackgroundInternal", &StateBackground),
            Call("OrvexEngine.GUIStyleState::INTERNAL_set_textColor", &StateSetTextColor),
            Call("OrvexEngine.RectOffset::Init", &OffsetInit),
            Call("OrvexEngine.RectOffset::Cleanup", &OffsetCleanup),
            Call("OrvexEngine.RectOffset::get_left", &OffsetGet_left),
            Call("OrvexEngine.RectOffset::set_left", &OffsetSet_left),
            Call("OrvexEngine.RectOffset::get_right", &OffsetGet_right),
            Call("OrvexEngine.RectOffset::set_right", &OffsetSet_right),
            Call("OrvexEngine.RectOffset::get_top", &OffsetGet_top),
            Call("OrvexEngine.RectOffset::set_top", &OffsetSet_top),
            Call("OrvexEngine.RectOffset::get_bottom", &OffsetGet_bottom),
            Call("OrvexEngine.RectOffset::set_bottom", &OffsetSet_bottom),
            Call("OrvexEngine.RectOffset::get_horizontal", &OffsetHorizontal),
            Call("OrvexEngine.RectOffset::get_vertical", &OffsetVertical),
            Call("OrvexEngine.Event::get_type", &EventType_),
            Call("OrvexEngine.Event::get_rawType", &EventType_),
            Call("OrvexEngine.GUI::set_changed", &SetChanged),
            Call("OrvexEngine.GUI::INTERNAL_CALL_DoLabel", &DoLabel),
            Call("OrvexEngine.GUI::INTERNAL_CALL_DoButton", &DoButton),
            Call("OrvexEngine.GUIUtility::Internal_GetPixelsPerPoint", &PixelsPerPoint),
            Call("OrvexEngine.GUIUtility::Internal_GetDefaultSkin", &DefaultSkin),
            Call("OrvexEngine.GUIUtility::Internal_ExitGUI", &ExitGUI),
            Call("OrvexEngine.GUIUtility::Internal_GetGUIDepth", &GUIDepth),
            Call("OrvexEngine.GUIUtility::get_systemCopyBuffer", &GetCopyBuffer),
            Call("OrvexEngine.GUIUtility::set_systemCopyBuffer", &SetCopyBuffer),
        };
        for (const auto& [name, function] : calls)
            zelkor_add_internal_call(name, function);
        return true;
    }();
    (void)s_Registered;
}

} // namespace guistandin
