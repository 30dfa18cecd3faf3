/*
 * Lets script code reach native GUI records and functions, through thin functions that turn a
 * script wrapper into the record behind it and then read, write or draw with it. Each wrapper
 * holds a raw native pointer, which the helpers at the top resolve and check before use, raising a
 * script null reference exception on failure. Styles made here are also kept in a live set,
 * because state and offset wrappers can point inside a style and must stop working when it is
 * freed. Script content is converted into one shared temporary before measuring or drawing.
 * RegisterIMGUIBindings ties the functions to their script names.
 */
#include "Runtime/IMGUI/IMGUIBindings.h"

#include "Platform/ScriptRuntime/System/String.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/PlatformHelpers.h"
#include "Runtime/IMGUI/IMGUIState.h"
#include "Runtime/ObjectModel/Objects/Object.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Textures/GUIEventManager.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "ScriptingAPI/GUI/GUI.h"
#include "ScriptingAPI/GUI/GUIContent.h"
#include "ScriptingAPI/GUI/GUILayoutUtility.h"
#include "ScriptingAPI/GUI/GUISkin.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Input/Event.h"
#include "ScriptingAPI/Text/Font.h"

#include <cstring>
#include <unordered_set>

namespace
{
namespace S = OrvexEngine;

// Addresses of the records GUIStyle_Init made and GUIStyle_Cleanup has not yet freed. SlotOf looks
// an owner up here before it accepts a pointer into that owner.
std::unordered_set<const GUIStyle*> g_LiveStyles;
// Overwritten by each ScriptContentToNative call, so a reference to it holds one content at a
// time: finish with the first before converting a second.
GUIContent g_Content;

// ---- records behind script objects ----

::Event& EventOf(S::Event* self)
{
    // A missing wrapper and a wrapper with no record both raise here. The dereference that follows
    // relies on the raise not returning.
    if (self == nullptr || self->nativeEvent == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<::Event*>(self->nativeEvent);
}

// Reads m_Ptr afresh on every call. GUIStyle_Cleanup nulls that field, so using the wrapper after
// cleanup raises instead of reaching the freed record.
GUIStyle& StyleOf(S::GUIStyle* self)
{
    if (self == nullptr || self->m_Ptr == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<GUIStyle*>(self->m_Ptr);
}

// For natives that receive the style record's address itself rather than its wrapper. Only null is
// checked, so the caller must keep the record alive for the whole call.
GUIStyle& StyleAt(void* pointer)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<GUIStyle*>(pointer);
}

// A wrapper made on one of a style's slots reads through the style: once
// the style's record is gone the slot is too.
template <class V> V& SlotOf(void* pointer, S::GUIStyle* owner, bool isState)
{
    if (pointer == nullptr)
        RaiseNullReferenceException("GetRef");
    // With no owner the wrapper has a record of its own, made by its Init, so there is no style
    // whose lifetime matters.
    if (owner == nullptr)
        return *static_cast<V*>(pointer);
    GUIStyle* style = static_cast<GUIStyle*>(owner->m_Ptr);
    // The owner's record must be in the live set before the slot is touched, since the slot is
    // part of that record's memory and is freed with it.
    if (style == nullptr || !IsLiveGUIStyle(style))
        RaiseNullReferenceException("GetRef");
    const char* begin = reinterpret_cast<const char*>(style);
    const char* at = static_cast<const char*>(pointer);
    // The slot must lie within the owner's present record: offset 0 passes and offset
    // sizeof(GUIStyle) raises. A pointer taken from some other style is refused in the same way.
    if (at < begin || at >= begin + sizeof(GUIStyle))
        RaiseNullReferenceException("GetRef");
    (void)isState;
    return *static_cast<V*>(pointer);
}

RectOffset& OffsetOf(S::RectOffset* self)
{
    // Checked before SlotOf is called, because building its arguments already reads two fields of
    // self.
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    return SlotOf<RectOffset>(self->m_Ptr, self->m_SourceStyle, false);
}

GUIStyleState& StateOf(S::GUIStyleState* self)
{
    // As in OffsetOf, self has to be known good before its pointer and owner are read for the
    // call.
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    return SlotOf<GUIStyleState>(self->m_Ptr, self->m_SourceStyle, true);
}

IMGUIState& State()
{
    return GetIMGUIState();
}

Rectf ToRect(const S::Rect& rect)
{
    return Rectf(rect.x, rect.y, rect.width, rect.height);
}

// ---- Event ----

void Event_Init(S::Event* self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // Gives the wrapper a heap record of its own, default constructed, which Event_Cleanup
    // deletes.
    self->nativeEvent = new ::Event();
}
void Event_Cleanup(S::Event* self)
{
    if (self == nullptr)
        return;
    delete static_cast<::Event*>(self->nativeEvent);
    // Nulling the field makes a repeated cleanup harmless, as deleting null does nothing, and
    // makes later access through EventOf raise.
    self->nativeEvent = nullptr;
}
void Event_InitCopy(S::Event* self, S::Event* other)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // Copies the other record instead of sharing its address, so changing the type through one
    // wrapper leaves the other alone. If other has no record, EventOf raises and self is not
    // assigned.
    self->nativeEvent = new ::Event(EventOf(other));
}
void Event_InitPtr(S::Event* self, void* pointer)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // Stores the address without copying, so changes made through this wrapper land directly in
    // the record the pointer names.
    self->nativeEvent = pointer;
}
S::EventType Event_get_rawType(S::Event* self)
{
    // The type exactly as stored. Event_get_type instead passes the event and the GUI state
    // through GetEventType, so the two can differ.
    return S::EventType(EventOf(self).type);
}
S::EventType Event_get_type(S::Event* self)
{
    return S::EventType(GetEventType(State(), EventOf(self)));
}
void Event_set_type(S::Event* self, S::EventType value)
{
    EventOf(self).type = int(value);
}
S::EventType Event_GetTypeForControl(S::Event* self, int32_t id)
{
    // Like Event_get_type, but the answer also depends on the control asking, so the same event
    // can read differently for two ids.
    return S::EventType(GetEventTypeForControl(State(), EventOf(self), id));
}
void Event_SetMousePosition(S::Event* self, S::Vector2& value)
{
    EventOf(self).mousePosition = Vector2f(value.x, value.y);
}
void Event_GetMousePosition(S::Event* self, S::Vector2& value)
{
    const Vector2f& position = EventOf(self).mousePosition;
    value.x = position.x;
    value.y = position.y;
}
void Event_SetMouseDelta(S::Event* self, S::Vector2& value)
{
    EventOf(self).delta = Vector2f(value.x, value.y);
}
void Event_GetMouseDelta(S::Event* self, S::Vector2& value)
{
    const Vector2f& delta = EventOf(self).delta;
    value.x = delta.x;
    value.y = delta.y;
}
int32_t Event_get_button(S::Event* self)
{
    return EventOf(self).button;
}
void Event_set_button(S::Event* self, int32_t value)
{
    EventOf(self).button = value;
}
S::EventModifiers Event_get_modifiers(S::Event* self)
{
    return S::EventModifiers(EventOf(self).modifiers);
}
void Event_set_modifiers(S::Event* self, S::EventModifiers value)
{
    EventOf(self).modifiers = int(value);
}
float Event_get_pressure(S::Event* self)
{
    return EventOf(self).pressure;
}
void Event_set_pressure(S::Event* self, float value)
{
    EventOf(self).pressure = value;
}
int32_t Event_get_clickCount(S::Event* self)
{
    return EventOf(self).clickCount;
}
void Event_set_clickCount(S::Event* self, int32_t value)
{
    EventOf(self).clickCount = value;
}
char16_t Event_get_character(S::Event* self)
{
    return char16_t(EventOf(self).character);
}
void Event_set_character(S::Event* self, char16_t value)
{
    EventOf(self).character = uint16_t(value);
}
System::String* Event_get_commandName(S::Event* self)
{
    const char* name = EventOf(self).commandName;
    // A null name becomes an empty string, so script code gets a string object either way.
    return System::String::New(name != nullptr ? name : "");
}
void Event_set_commandName(S::Event* self, System::String*)
{
    // The call is made only for its check: a wrapper without a record still raises, even though
    // the value is dropped.
    EventOf(self); // the command name is the platform's, never the script's
}
S::KeyCode Event_get_keyCode(S::Event* self)
{
    return S::KeyCode(EventOf(self).keyCode);
}
void Event_set_keyCode(S::Event* self, S::KeyCode value)
{
    // Narrowed to 16 bits. Codes up to 32767 survive a round trip, while 40000 would read back as
    // -25536.
    EventOf(self).keyCode = int16_t(value);
}
void Event_Internal_SetNativeEvent(void* pointer)
{
    // The script hands over an untyped address, so the cast relies on it being that of a native
    // event record.
    SetGUIEventPointer(State(), static_cast<::Event*>(pointer));
}
void Event_Use(S::Event* self)
{
    // Marks the event as consumed by overwriting its type. When this is the current event,
    // IMGUIManager::RunBehaviourGUI sees kGUIUsed after the callback and reports it as used.
    EventOf(self).type = kGUIUsed;
}
bool Event_PopEvent(S::Event* outEvent)
{
    ::Event& target = EventOf(outEvent);
    // The target was resolved first, so a bad wrapper raises even when there is no queue. Without
    // a queue the answer is false and the target is left unchanged.
    GUIEventManager* queue = GetGUIEventManager();
    return queue != nullptr && queue->PopEvent(target);
}
int32_t Event_GetEventCount()
{
    GUIEventManager* queue = GetGUIEventManager();
    return queue != nullptr ? queue->GetEventCount() : 0;
}

// ---- GUI and GUILayoutUtility ----

void GUI_set_changed(bool value)
{
    State().changed = value;
}
void GUI_DoLabel(S::Rect& position, S::GUIContent* content, void* style)
{
    // The style is resolved before the content is converted, so a null style raises before the
    // shared content is overwritten or a warning about null content is logged.
    GUIStyle& native = StyleAt(style);
    DoLabel(ToRect(position), ScriptContentToNative(content), native);
}
bool GUI_DoButton(S::Rect& position, S::GUIContent* content, void* style)
{
    // Same order as GUI_DoLabel: style first, then content. The result is whatever DoButton
    // reports for the event being handled.
    GUIStyle& native = StyleAt(style);
    return DoButton(ToRect(position), ScriptContentToNative(content), native);
}
S::Rect GUILayoutUtility_Internal_GetWindowRect(int32_t)
{
    return S::Rect(0, 0, 0, 0); // the GUI keeps no windows
}
// With no windows kept there is nothing to move, but the name is still registered so that the
// script call has a target.
void GUILayoutUtility_Internal_MoveWindow(int32_t, S::Rect&) {}

// ---- GUIStyleState and RectOffset ----

void GUIStyleState_Init(S::GUIStyleState* self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // A free-standing state that belongs to this wrapper. States that live inside a style are
    // reached through GUIStyle_GetStyleStatePtr instead.
    self->m_Ptr = new GUIStyleState();
}
void GUIStyleState_Cleanup(S::GUIStyleState* self)
{
    // A wrapper with a source style points into that style's record, not at an allocation of its
    // own. Deleting such a pointer would corrupt the heap, so it is left for GUIStyle_Cleanup to
    // free with the style.
    if (self == nullptr || self->m_SourceStyle != nullptr)
        return;
    delete static_cast<GUIStyleState*>(self->m_Ptr);
    self->m_Ptr = nullptr;
}
S::Texture2D* GUIStyleState_GetBackgroundInternal(S::GUIStyleState* self)
{
    Texture* background = GetStateBackground(StateOf(self));
    // A state whose background does not resolve gives script null. Otherwise the script object
    // that stands for the texture is fetched, or made on first need.
    if (background == nullptr)
        return nullptr;
    return reinterpret_cast<S::Texture2D*>(GetOrCreateScriptObject(background));
}
void GUIStyleState_set_textColor(S::GUIStyleState* self, S::Color& value)
{
    // StateOf returns a reference into the record, so for a state inside a style this changes the
    // style itself and shows in the next draw that uses it.
    StateOf(self).textColor = scriptsteps::StyleColor{value.r, value.g, value.b, value.a};
}

void RectOffset_Init(S::RectOffset* self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // A free-standing offset belonging to the wrapper, as opposed to one of the four inside a
    // style.
    self->m_Ptr = new RectOffset();
}
void RectOffset_Cleanup(S::RectOffset* self)
{
    // The same ownership rule as for states: an offset that is part of a style is freed with the
    // style, never here.
    if (self == nullptr || self->m_SourceStyle != nullptr)
        return;
    delete static_cast<RectOffset*>(self->m_Ptr);
    self->m_Ptr = nullptr;
}
// Makes a getter and setter pair for one edge. Both go through OffsetOf on every call, so an
// offset inside a style is checked against the live set each time, not just when the wrapper is
// made.
#define ORVEX_OFFSET_FIELD(NAME)                                                                                       \
    int32_t RectOffset_get_##NAME(S::RectOffset* self)                                                                 \
    {                                                                                                                  \
        return OffsetOf(self).NAME;                                                                                    \
    }                                                                                                                  \
    void RectOffset_set_##NAME(S::RectOffset* self, int32_t value)                                                     \
    {                                                                                                                  \
        OffsetOf(self).NAME = value;                                                                                   \
    }
// Expands to RectOffset_get_left and RectOffset_set_left. RegisterIMGUIBindings refers to these
// generated names, so renaming the macro's pattern means changing the table too.
ORVEX_OFFSET_FIELD(left)
ORVEX_OFFSET_FIELD(right)
ORVEX_OFFSET_FIELD(top)
ORVEX_OFFSET_FIELD(bottom)
#undef ORVEX_OFFSET_FIELD
int32_t RectOffset_get_horizontal(S::RectOffset* self)
{
    const RectOffset& offset = OffsetOf(self);
    // Added as unsigned because signed overflow is undefined in C++. Left 4 and right 6 give 10,
    // and 2147483647 plus 1 wraps to -2147483648.
    return int32_t(uint32_t(offset.left) + uint32_t(offset.right));
}
int32_t RectOffset_get_vertical(S::RectOffset* self)
{
    const RectOffset& offset = OffsetOf(self);
    // Wraps on overflow in the same way as the horizontal sum.
    return int32_t(uint32_t(offset.top) + uint32_t(offset.bottom));
}

// ---- GUIStyle ----

void GUIStyle_Init(S::GUIStyle* self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    GUIStyle* style = new GUIStyle();
    // Without this entry SlotOf would refuse the states and offsets of the new style.
    g_LiveStyles.insert(style);
    self->m_Ptr = style;
}
void GUIStyle_Cleanup(S::GUIStyle* self)
{
    // Null is accepted here, unlike in the accessors, so cleaning up twice or before Init does
    // nothing.
    if (self == nullptr || self->m_Ptr == nullptr)
        return;
    GUIStyle* style = static_cast<GUIStyle*>(self->m_Ptr);
    // Leaves the live set before the memory is freed, so no address in the set refers to a deleted
    // record. State and offset wrappers made on this style raise from now on.
    g_LiveStyles.erase(style);
    delete style;
    self->m_Ptr = nullptr;
}
System::String* GUIStyle_get_name(S::GUIStyle* self)
{
    return System::String::New(StyleOf(self).name);
}
void GUIStyle_set_name(S::GUIStyle* self, System::String* value)
{
    // The record stores UTF-8. A null script string is stored as an empty name.
    StyleOf(self).name = value != nullptr ? value->ToUtf8() : std::string();
}
void* GUIStyle_GetStyleStatePtr(S::GUIStyle* self, int32_t index)
{
    GUIStyle& style = StyleOf(self);
    // Valid indexes are 0 to 7; -1 and 8 raise an argument exception before an address is formed.
    if (index < 0 || index >= kGUIStyleStateCount)
        RaiseArgumentException("Style state index %d is outside 0..7", index);
    // An address inside the style's record, not a new object. It stays valid only while the style
    // lives, which is why its wrapper also needs the owning style for SlotOf to check.
    return &style.states[index];
}
void* GUIStyle_GetRectOffsetPtr(S::GUIStyle* self, int32_t index)
{
    GUIStyle& style = StyleOf(self);
    if (index < 0 || index >= kGUIStyleOffsetCount)
        RaiseArgumentException("Rect offset index %d is outside 0..3", index);
    // Also an address inside the record, under the same lifetime rule. By the stored order, index
    // 2 gives the padding.
    return &GetStyleOffset(style, index);
}
int32_t GUIStyle_get_imagePosition(S::GUIStyle* self)
{
    // The stored number as it is; the clamping done by SanitizedStyle is not applied on this path.
    return StyleOf(self).imagePosition;
}
bool GUIStyle_get_wordWrap(S::GUIStyle* self)
{
    return StyleOf(self).wordWrap;
}
float GUIStyle_get_fixedWidth(S::GUIStyle* self)
{
    return StyleOf(self).fixedWidth;
}
float GUIStyle_get_fixedHeight(S::GUIStyle* self)
{
    return StyleOf(self).fixedHeight;
}
bool GUIStyle_get_stretchWidth(S::GUIStyle* self)
{
    return StyleOf(self).stretchWidth;
}
void GUIStyle_set_stretchWidth(S::GUIStyle* self, bool value)
{
    StyleOf(self).stretchWidth = value;
}
bool GUIStyle_get_stretchHeight(S::GUIStyle* self)
{
    return StyleOf(self).stretchHeight;
}
void GUIStyle_set_stretchHeight(S::GUIStyle* self, bool value)
{
    StyleOf(self).stretchHeight = value;
}
void GUIStyle_SetDefaultFont(S::Font* font)
{
    // Passes on the font's instance ID rather than a pointer, so nothing here holds on to the font
    // object.
    SetGUIDefaultFont(font != nullptr ? font->GetInstanceID() : 0);
}
void GUIStyle_Internal_CalcSize(void* style, S::GUIContent* content, S::Vector2& result)
{
    GUIStyle& native = StyleAt(style);
    // The converted content is the shared temporary, used up within this call; the size is then
    // copied out field by field into the script's vector.
    const Vector2f size = CalcSize(native, ScriptContentToNative(content));
    result.x = size.x;
    result.y = size.y;
}
float GUIStyle_Internal_CalcHeight(void* style, S::GUIContent* content, float width)
{
    GUIStyle& native = StyleAt(style);
    return CalcHeight(native, ScriptContentToNative(content), width);
}
void GUIStyle_Internal_CalcMinMaxWidth(void* style, S::GUIContent* content, float& minWidth, float& maxWidth)
{
    GUIStyle& native = StyleAt(style);
    // Both results are written straight into the script's variables through the references.
    CalcMinMaxWidth(native, ScriptContentToNative(content), minWidth, maxWidth);
}

// ---- GUIUtility ----

float GUIUtility_Internal_GetPixelsPerPoint()
{
    // IMGUIManager::Dispatch sets this to 1 for the length of a pass, so callbacks running inside
    // one start from that value.
    return State().pixelsPerPoint;
}
System::String* GUIUtility_get_systemCopyBuffer()
{
    return System::String::New(GetCopyBuffer());
}
void GUIUtility_set_systemCopyBuffer(System::String* value)
{
    // A null string empties the copy buffer instead of raising.
    SetCopyBuffer(value != nullptr ? value->ToUtf8() : std::string());
}
// The mode argument is unnamed and ignored, so every mode gets the same built-in skin, or null
// when the skin is not found.
S::GUISkin* GUIUtility_Internal_GetDefaultSkin(int32_t)
{
    Object* skin = GetDefaultGUISkin();
    return skin != nullptr ? reinterpret_cast<S::GUISkin*>(GetOrCreateScriptObject(skin)) : nullptr;
}
void GUIUtility_Internal_ExitGUI() {}
int32_t GUIUtility_Internal_GetGUIDepth()
{
    return State().depth;
}

// Takes a native of any signature. The compiler does not compare that signature with the script
// declaration, so the two must be kept in step by hand.
template <class F> void Register(const char* name, F* function)
{
    RegisterInternalCall(name, function);
}

// Constructed during static initialisation, which hands over RegisterIMGUIBindings as the function
// that fills in this module's calls.
const ModuleInternalCalls s_Registrar(&RegisterIMGUIBindings);
} // namespace

const GUIContent& ScriptContentToNative(S::GUIContent* content)
{
    // Cleared before the null test, so text or an image from the previous call cannot show up in a
    // content that lacks them.
    g_Content.text.clear();
    g_Content.tooltip.clear();
    g_Content.image = nullptr;
    if (content == nullptr)
    {
        LogWarning("GUIContent is null. Use GUIContent.none.");
        return g_Content;
    }
    // The characters are copied into the temporary's own string, so the result does not depend on
    // the script string staying in place. Null text leaves it empty.
    if (System::String* text = content->get_text())
        g_Content.text.assign(text->View());
    if (System::String* tooltip = content->get_tooltip())
        g_Content.tooltip.assign(tooltip->View());
    if (S::Texture* image = content->get_image())
    {
        // Goes through the instance ID instead of a stored pointer, so an image whose native
        // object is gone is found as null and simply not drawn. The class test must come before
        // the cast.
        Object* object = FindLiveObject(image->GetInstanceID());
        if (object != nullptr && object->IsDerivedFromClass(Texture::kClassID))
            g_Content.image = static_cast<Texture*>(object);
    }
    return g_Content;
}

bool IsLiveGUIStyle(const GUIStyle* style)
{
    // Compares addresses only and never reads the record, so it can be asked about a pointer whose
    // style is already freed.
    return g_LiveStyles.count(style) != 0;
}

void RegisterIMGUIBindings()
{
    // Each name has the form namespace, class and method, as in OrvexEngine.Event::Init. It has to
    // match the script side letter for letter, since the string is all that links the two.
    Register("OrvexEngine.Event::Init", &Event_Init);
    Register("OrvexEngine.Event::Cleanup", &Event_Cleanup);
    Register("OrvexEngine.Event::InitCopy", &Event_InitCopy);
    Register("OrvexEngine.Event::InitPtr", &Event_InitPtr);
    Register("OrvexEngine.Event::get_rawType", &Event_get_rawType);
    Register("OrvexEngine.Event::get_type", &Event_get_type);
    Register("OrvexEngine.Event::set_type", &Event_set_type);
    Register("OrvexEngine.Event::GetTypeForControl", &Event_GetTypeForControl);
    // The registered name need not equal the C++ one: this setter carries an INTERNAL_CALL_
    // prefix, while the matching getter on the next line does not.
    Register("OrvexEngine.Event::INTERNAL_CALL_Internal_SetMousePosition", &Event_SetMousePosition);
    Register("OrvexEngine.Event::Internal_GetMousePosition", &Event_GetMousePosition);
    Register("OrvexEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta", &Event_SetMouseDelta);
    Register("OrvexEngine.Event::Internal_GetMouseDelta", &Event_GetMouseDelta);
    Register("OrvexEngine.Event::get_button", &Event_get_button);
    Register("OrvexEngine.Event::set_button", &Event_set_button);
    Register("OrvexEngine.Event::get_modifiers", &Event_get_modifiers);
    Register("OrvexEngine.Event::set_modifiers", &Event_set_modifiers);
    Register("OrvexEngine.Event::get_pressure", &Event_get_pressure);
    Register("OrvexEngine.Event::set_pressure", &Event_set_pressure);
    Register("OrvexEngine.Event::get_clickCount", &Event_get_clickCount);
    Register("OrvexEngine.Event::set_clickCount", &Event_set_clickCount);
    Register("OrvexEngine.Event::get_character", &Event_get_character);
    Register("OrvexEngine.Event::set_character", &Event_set_character);
    Register("OrvexEngine.Event::get_commandName", &Event_get_commandName);
    Register("OrvexEngine.Event::set_commandName", &Event_set_commandName);
    Register("OrvexEngine.Event::get_keyCode", &Event_get_keyCode);
    Register("OrvexEngine.Event::set_keyCode", &Event_set_keyCode);
    Register("OrvexEngine.Event::Internal_SetNativeEvent", &Event_Internal_SetNativeEvent);
    Register("OrvexEngine.Event::Use", &Event_Use);
    Register("OrvexEngine.Event::PopEvent", &Event_PopEvent);
    Register("OrvexEngine.Event::GetEventCount", &Event_GetEventCount);

    Register("OrvexEngine.GUI::set_changed", &GUI_set_changed);
    Register("OrvexEngine.GUI::INTERNAL_CALL_DoLabel", &GUI_DoLabel);
    Register("OrvexEngine.GUI::INTERNAL_CALL_DoButton", &GUI_DoButton);
    Register("OrvexEngine.GUILayoutUtility::Internal_GetWindowRect", &GUILayoutUtility_Internal_GetWindowRect);
    Register("OrvexEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow", &GUILayoutUtility_Internal_MoveWindow);

    Register("OrvexEngine.GUIStyleState::Init", &GUIStyleState_Init);
    Register("OrvexEngine.GUIStyleState::Cleanup", &GUIStyleState_Cleanup);
    Register("OrvexEngine.GUIStyleState::GetBackgroundInternal", &GUIStyleState_GetBackgroundInternal);
    Register("OrvexEngine.GUIStyleState::INTERNAL_set_textColor", &GUIStyleState_set_textColor);
    Register("OrvexEngine.RectOffset::Init", &RectOffset_Init);
    Register("OrvexEngine.RectOffset::Cleanup", &RectOffset_Cleanup);
    // The edge accessors come from the ORVEX_OFFSET_FIELD macro, so searching for their
    // definitions by full name finds only these lines.
    Register("OrvexEngine.RectOffset::get_left", &RectOffset_get_left);
    Register("OrvexEngine.RectOffset::set_left", &RectOffset_set_left);
    Register("OrvexEngine.RectOffset::get_right", &RectOffset_get_right);
    Register("OrvexEngine.RectOffset::set_right", &RectOffset_set_right);
    Register("OrvexEngine.RectOffset::get_top", &RectOffset_get_top);
    Register("OrvexEngine.RectOffset::set_top", &RectOffset_set_top);
    Register("OrvexEngine.RectOffset::get_bottom", &RectOffset_get_bottom);
    Register("OrvexEngine.RectOffset::set_bottom", &RectOffset_set_bottom);
    Register("OrvexEngine.RectOffset::get_horizontal", &RectOffset_get_horizontal);
    Register("OrvexEngine.RectOffset::get_vertical", &RectOffset_get_vertical);

    Register("OrvexEngine.GUIStyle::Init", &GUIStyle_Init);
    Register("OrvexEngine.GUIStyle::Cleanup", &GUIStyle_Cleanup);
    Register("OrvexEngine.GUIStyle::get_name", &GUIStyle_get_name);
    Register("OrvexEngine.GUIStyle::set_name", &GUIStyle_set_name);
    Register("OrvexEngine.GUIStyle::GetStyleStatePtr", &GUIStyle_GetStyleStatePtr);
    Register("OrvexEngine.GUIStyle::GetRectOffsetPtr", &GUIStyle_GetRectOffsetPtr);
    Register("OrvexEngine.GUIStyle::get_imagePosition", &GUIStyle_get_imagePosition);
    Register("OrvexEngine.GUIStyle::get_wordWrap", &GUIStyle_get_wordWrap);
    Register("OrvexEngine.GUIStyle::get_fixedWidth", &GUIStyle_get_fixedWidth);
    Register("OrvexEngine.GUIStyle::get_fixedHeight", &GUIStyle_get_fixedHeight);
    Register("OrvexEngine.GUIStyle::get_stretchWidth", &GUIStyle_get_stretchWidth);
    Register("OrvexEngine.GUIStyle::set_stretchWidth", &GUIStyle_set_stretchWidth);
    Register("OrvexEngine.GUIStyle::get_stretchHeight", &GUIStyle_get_stretchHeight);
    Register("OrvexEngine.GUIStyle::set_stretchHeight", &GUIStyle_set_stretchHeight);
    Register("OrvexEngine.GUIStyle::SetDefaultFont", &GUIStyle_SetDefaultFont);
    Register("OrvexEngine.GUIStyle::Internal_CalcSize", &GUIStyle_Internal_CalcSize);
    Register("OrvexEngine.GUIStyle::Internal_CalcHeight", &GUIStyle_Internal_CalcHeight);
    Register("OrvexEngine.GUIStyle::Internal_CalcMinMaxWidth", &GUIStyle_Internal_CalcMinMaxWidth);

    Register("OrvexEngine.GUIUtility::Internal_GetPixelsPerPoint", &GUIUtility_Internal_GetPixelsPerPoint);
    Register("OrvexEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer);
    Register("OrvexEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer);
    Register("OrvexEngine.GUIUtility::Internal_GetDefaultSkin", &GUIUtility_Internal_GetDefaultSkin);
    Register("OrvexEngine.GUIUtility::Internal_ExitGUI", &GUIUtility_Internal_ExitGUI);
    Register("OrvexEngine.GUIUtility::Internal_GetGUIDepth", &GUIUtility_Internal_GetGUIDepth);
}
