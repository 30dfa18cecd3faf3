// OrvexEngine.Event over stand-in natives: a native event record per
// handle, counted frees, the GUI state's current event.
#include "ScriptingAPI/Input/Event.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace OrvexEngine;
using System::String;

// Everything starts at zero. The equality test relies on this: type 0 is what the wrapper reports
// as MouseDown, so a new event is already a mouse event at the origin.
struct NativeEvent
{
    int32_t type = 0;
    Vector2 position;
    Vector2 delta;
    int32_t button = 0;
    int32_t modifiers = 0;
    float pressure = 0;
    int32_t clickCount = 0;
    char16_t character = 0;
    int32_t keyCode = 0;
    std::string commandName;
};

// Counts the calls of Cleanup, whichever event they were made for.
int s_Freed = 0;
// The pointer last handed over as the native current event. It is only compared, and it owns
// nothing.
void* s_NativeCurrent = nullptr;

// The common way in for the fakes that read or change a record. A null event and one whose record
// has been released both raise the managed null reference exception instead of reading through a
// null pointer.
NativeEvent& Native(Event* self)
{
    if (self == nullptr || self->nativeEvent == nullptr)
        zelkor_raise_null_reference();
    return *static_cast<NativeEvent*>(self->nativeEvent);
}

// The record made here belongs to the event and is released by Cleanup.
void Init(Event* self)
{
    self->nativeEvent = new NativeEvent();
}
// Copies the whole record into a new one, so the two events can change and be released
// independently. A null source raises in Native.
void InitCopy(Event* self, Event* other)
{
    self->nativeEvent = new NativeEvent(Native(other));
}
// Takes over the caller's pointer without copying. The record remains the caller's, so Cleanup
// must not run for such an event: it would delete memory it didn't allocate.
void InitPtr(Event* self, void* ptr)
{
    self->nativeEvent = ptr;
}
// Clearing the pointer makes later use of the event raise in Native instead of touching freed
// memory. The count goes up even if there was no record to delete.
void Cleanup(Event* self)
{
    delete static_cast<NativeEvent*>(self->nativeEvent);
    self->nativeEvent = nullptr;
    ++s_Freed;
}
void SetNativeEvent(void* ptr)
{
    s_NativeCurrent = ptr;
}
// Defines a getter and setter pair. NAME forms the function names, FIELD picks the record's
// member, and decltype gives the member's type for the conversion on the way in. Enumerations of
// the wrapper thus travel as the plain integers they are stored as.
#define FAKE_PROPERTY(TYPE, NAME, FIELD)                                                                               \
    TYPE Get_##NAME(Event* self)                                                                                       \
    {                                                                                                                  \
        return TYPE(Native(self).FIELD);                                                                               \
    }                                                                                                                  \
    void Set_##NAME(Event* self, TYPE value)                                                                           \
    {                                                                                                                  \
        Native(self).FIELD = decltype(NativeEvent::FIELD)(value);                                                      \
    }
FAKE_PROPERTY(int32_t, type, type)
FAKE_PROPERTY(int32_t, modifiers, modifiers)
FAKE_PROPERTY(char16_t, character, character)
FAKE_PROPERTY(int32_t, keyCode, keyCode)
#undef FAKE_PROPERTY
void GetPosition(Event* self, Vector2& out)
{
    out = Native(self).position;
}
void SetPosition(Event* self, Vector2& value)
{
    Native(self).position = value;
}
void Use(Event* self)
{
    // Any value other than the initial 0 makes the write visible. The ownership test looks for
    // this one.
    Native(self).type = 12;
}

// The fakes are registered once for the suite, while the static events are cleared around each
// test. A master event left over from one test would break the next one that expects none to exist
// yet.
class EventTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The functions have different signatures, so the table holds them as untyped pointers.
        // Each one's parameters must fit the native method named beside it.
        const std::pair<const char*, const void*> calls[] = {
            {"OrvexEngine.Event::Init", reinterpret_cast<const void*>(&Init)},
            {"OrvexEngine.Event::InitCopy", reinterpret_cast<const void*>(&InitCopy)},
            {"OrvexEngine.Event::InitPtr", reinterpret_cast<const void*>(&InitPtr)},
            {"OrvexEngine.Event::Cleanup", reinterpret_cast<const void*>(&Cleanup)},
            {"OrvexEngine.Event::Internal_SetNativeEvent", reinterpret_cast<const void*>(&SetNativeEvent)},
            {"OrvexEngine.Event::get_type", reinterpret_cast<const void*>(&Get_type)},
            {"OrvexEngine.Event::set_type", reinterpret_cast<const void*>(&Set_type)},
            {"OrvexEngine.Event::get_modifiers", reinterpret_cast<const void*>(&Get_modifiers)},
            {"OrvexEngine.Event::set_modifiers", reinterpret_cast<const void*>(&Set_modifiers)},
            {"OrvexEngine.Event::get_character", reinterpret_cast<const void*>(&Get_character)},
            {"OrvexEngine.Event::set_character", reinterpret_cast<const void*>(&Set_character)},
            {"OrvexEngine.Event::get_keyCode", reinterpret_cast<const void*>(&Get_keyCode)},
            {"OrvexEngine.Event::set_keyCode", reinterpret_cast<const void*>(&Set_keyCode)},
            {"OrvexEngine.Event::Internal_GetMousePosition", reinterpret_cast<const void*>(&GetPosition)},
            {"OrvexEngine.Event::INTERNAL_CALL_Internal_SetMousePosition", reinterpret_cast<const void*>(&SetPosition)},
            {"OrvexEngine.Event::Use", reinterpret_cast<const void*>(&Use)},
        };
        for (const auto& [name, function] : calls)
            zelkor_add_internal_call(name, function);
    }
    void SetUp() override
    {
        s_Freed = 0;
        Event::s_Current = Event::masterEvent = nullptr;
    }
    void TearDown() override { Event::s_Current = Event::masterEvent = nullptr; }
};

// Lets a null string appear as readable text in a failed comparison instead of being dereferenced.
std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("<null>");
}

TEST_F(EventTest, KeyDescriptionsParseIntoKeyDownEvents)
{
    struct Case
    {
        const char* description;
        int32_t modifiers;
        int32_t keyCode;
        char16_t character;
    };
    // Prefixes add modifier bits: "#" is 1, "^" is 2, and "&" with "%" gives 4 | 8. The rest names
    // the key. So "&%f12" takes 12 from its two prefixes and 64 from the function key, 76 in all,
    // with key code 293 and no character.
    const Case cases[] = {
        {"^a", 2, 97, 0},       // a modifier clears the one character
        {"a", 0, 97, u'a'},     //
        {"#[5]", 1, 261, u'5'}, // a table entry keeps its character
        {"UP", 64, 273, 0},     // names are lower-cased; arrows add the function bit
        {"&%f12", 4 | 8 | 64, 293, 0},
        {"return", 0, 13, u'\n'}, // clears the function bit
        {"^space", 2, 32, u' '},
        {"LeftShift", 0, 304, 0}, // a key-code name, any case
        {"$", 0, 36, u'$'},       // not a prefix
        {"", 0, 0, 0},
    };
    for (const Case& item : cases)
    {
        Event* event = Event::FromKeyDescription(String::New(item.description));
        EXPECT_EQ(event->get_type(), EventType::KeyDown) << item.description;
        EXPECT_EQ(int32_t(event->get_modifiers()), item.modifiers) << item.description;
        EXPECT_EQ(int32_t(event->get_keyCode()), item.keyCode) << item.description;
        EXPECT_EQ(event->get_character(), item.character) << item.description;
    }
    // Null is accepted and gives an event without a key, just as the empty description does.
    EXPECT_EQ(int32_t(Event::FromKeyDescription(nullptr)->get_keyCode()), 0);
    // Once a prefix has been read a key must follow, and it must be known. "^" and "#%" have none
    // left, while "^nosuchkey" has one that matches nothing.
    for (const char* bad : {"^", "^nosuchkey", "#%"})
        EXPECT_THROW(Event::FromKeyDescription(String::New(bad)), zelkor::Thrown<System::ArgumentException>) << bad;
}

TEST_F(EventTest, EqualityIgnoresCapsLockAndComparesKeyOrPosition)
{
    Event* a = Event::FromKeyDescription(String::New("^a"));
    Event* b = Event::FromKeyDescription(String::New("^a"));
    // The bit is stored, as the next line shows with 2 | 32, yet Equals leaves it out and still
    // finds 2 on both sides.
    b->set_hasModifier32(true);
    EXPECT_EQ(int32_t(b->get_modifiers()), 2 | 32);
    EXPECT_TRUE(a->Equals(b));
    // Bit 16 is not left out of the comparison, so the two events now differ.
    b->set_hasModifier16(true);
    EXPECT_FALSE(a->Equals(b));
    EXPECT_FALSE(a->Equals(nullptr));
    // The same description as a string is not equal: the other object has to be an event.
    EXPECT_FALSE(a->Equals(String::New("^a")));
    // The key code times 37, with the modifiers put in by a bitwise or: 97 * 37 is 3589, and | 2
    // makes it 3591.
    EXPECT_EQ(a->GetHashCode(), (97 * 37) | 2);

    Event* down = zelkor::New<Event>();
    Event* up = zelkor::New<Event>();
    up->set_type(EventType::MouseUp);
    EXPECT_FALSE(down->Equals(up));
    // Types are compared first. The new event's type already equals MouseDown, so from here on the
    // position decides.
    up->set_type(EventType::MouseDown);
    down->set_mousePosition(Vector2(3, 4));
    up->set_mousePosition(Vector2(3, 4));
    EXPECT_TRUE(down->Equals(up));
    // A copy of a mouse event with only its type changed. As a Repaint it is unequal even to its
    // own exact copy, since neither key nor position is compared for this type.
    Event* repaint = zelkor::New<Event>(down);
    repaint->set_type(EventType::Repaint);
    EXPECT_FALSE(repaint->Equals(zelkor::New<Event>(repaint)));
    EXPECT_EQ(Utf8(repaint->ToString()), "Repaint");
    EXPECT_EQ(Utf8(a->ToString()), "Event:KeyDown   Modifiers:Control   KeyCode:A");
}

TEST_F(EventTest, OnlyEventsThatMadeTheirNativeEventFreeIt)
{
    // Lives on the stack, so a Finalize that freed it would delete memory that never came from
    // new.
    NativeEvent shared;
    Event* wrapper = zelkor::New<Event>(static_cast<void*>(&shared));
    wrapper->Finalize();
    EXPECT_EQ(s_Freed, 0);
    // Works after Finalize because the wrapper keeps its pointer when it doesn't own the record.
    // With a cleared pointer this call would raise.
    wrapper->Use();
    EXPECT_EQ(shared.type, 12); // still there

    zelkor::New<Event>()->Finalize();
    Event* source = zelkor::New<Event>();
    // The copy made its own record and frees it. With the plain event before it that makes two;
    // source is not finalized and doesn't count.
    zelkor::New<Event>(source)->Finalize();
    EXPECT_EQ(s_Freed, 2);
    // The cast chooses the copying constructor, as a bare nullptr would fit the pointer-taking one
    // as well.
    EXPECT_THROW(zelkor::New<Event>(static_cast<Event*>(nullptr)), zelkor::Thrown<System::ArgumentException>);
}

TEST_F(EventTest, TheMasterEventStandsInForANullCurrent)
{
    // Must come before the master event is made: with nothing to fall back on, a null current
    // raises.
    EXPECT_THROW(Event::set_current(nullptr), zelkor::Thrown<System::NullReferenceException>);
    Event::Internal_MakeMasterEventCurrent();
    Event* master = Event::get_current();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(s_NativeCurrent, master->nativeEvent);
    // A second call must keep the same object, since code may still hold the first one.
    Event::Internal_MakeMasterEventCurrent();
    EXPECT_EQ(Event::get_current(), master); // made once

    Event* other = zelkor::New<Event>();
    // Setting the current event also hands its record to the native side, so both pointers have to
    // be checked after each change.
    Event::set_current(other);
    EXPECT_EQ(s_NativeCurrent, other->nativeEvent);
    // The same call that raised at the start now succeeds, because the master event exists and
    // takes the place of null.
    Event::set_current(nullptr);
    EXPECT_EQ(Event::get_current(), master);
    EXPECT_EQ(s_NativeCurrent, master->nativeEvent);
}

TEST_F(EventTest, AnEventIsNeverMarshalledByValue)
{
    // Caught by hand because the message is compared too. FAIL covers the case where nothing is
    // raised, which would otherwise pass unnoticed.
    try
    {
        Event::MarshalByValue(zelkor::New<Event>());
        FAIL() << "no failure";
    }
    catch (const zelkor::Thrown<System::NotSupportedException>& raised)
    {
        EXPECT_EQ(
            Utf8(raised.Exception()->get_Message()),
            "Cannot marshal field 's_Current' of type 'Event': Reference type field marshaling is not supported.");
    }
}

} // namespace
