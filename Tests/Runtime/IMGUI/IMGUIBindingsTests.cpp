/*
 * Drives the GUI through its script classes and compares the outcome with the native records
 * behind them. An Event or GUIStyle script object carries a pointer to its native record, so the
 * tests write on one side and read on the other. Two internal calls are also resolved by name,
 * which lets a test pass slot numbers directly. Failures are expected as script exceptions, which
 * a helper turns into a bool.
 */
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/GUI/GUILayoutUtility.h"
#include "ScriptingAPI/GUI/GUIStyle.h"
#include "ScriptingAPI/Input/Event.h"
#include "Tests/Runtime/IMGUI/IMGUITestSupport.h"

#include <cstring>

namespace imguitest
{
namespace
{

using Natives = IMGUITest;
namespace S = OrvexEngine;

// Returns true only when the call raises E and, if a message is given, when the text matches
// exactly. A different script exception also records a test failure with its message, while a
// foreign C++ exception or no exception at all just gives false.
template <class E, class F> bool Raises(F&& call, const char* message = nullptr)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<E>& thrown)
    {
        return message == nullptr || thrown.Exception()->get_Message()->ToUtf8() == message;
    }
    catch (const zelkor::Thrown<System::Exception>& other)
    {
        ADD_FAILURE() << "raised " << other.Exception()->get_Message()->ToUtf8();
        return false;
    }
    catch (...)
    {
        return false;
    }
    return false;
}

TEST_F(Natives, EventCommandNameIsReadOnlyAndPopEventLeavesTheEventWhenEmpty)
{
    S::Event* event = zelkor::New<S::Event>();
    ::Event& native = *static_cast<::Event*>(event->nativeEvent);
    native.type = kGUIKeyDown;
    // Five bytes hold the four letters and the closing zero that the string comparison below
    // needs.
    native.commandName = static_cast<char*>(std::malloc(5));
    std::memcpy(native.commandName, "Copy", 5);
    event->set_commandName(System::String::New("Paste"));
    EXPECT_EQ(event->get_commandName()->ToUtf8(), "Copy");

    EXPECT_EQ(S::Event::GetEventCount(), 0);
    EXPECT_FALSE(S::Event::PopEvent(event));
    EXPECT_EQ(native.type, kGUIKeyDown);
    EXPECT_STREQ(native.commandName, "Copy");

    GetGUIEventManager()->QueueEvent(MakeEvent(kGUIMouseUp, 3, 4));
    EXPECT_EQ(S::Event::GetEventCount(), 1);
    EXPECT_TRUE(S::Event::PopEvent(event));
    EXPECT_EQ(event->get_rawType(), S::EventType::MouseUp);
    EXPECT_EQ(event->get_mousePosition().x, 3);
    // A successful pop replaces the whole record: the queued event had no command name, so "Copy"
    // is gone as well.
    EXPECT_EQ(event->get_commandName()->ToUtf8(), "");
    event->Use();
    EXPECT_EQ(event->get_rawType(), S::EventType::Used);
}

TEST_F(Natives, WindowsAreNotKept)
{
    // No window is made under these numbers here, and a negative one gets the same answer: an
    // all-zero rectangle and no exception.
    for (int32_t id : {0, 1, -7, 123456})
    {
        const S::Rect rect = S::GUILayoutUtility::Internal_GetWindowRect(id);
        EXPECT_EQ(rect.x, 0);
        EXPECT_EQ(rect.y, 0);
        EXPECT_EQ(rect.width, 0);
        EXPECT_EQ(rect.height, 0);
    }
}

TEST_F(Natives, StyleSlotsAreCheckedAndDieWithTheirStyle)
{
    S::GUIStyle* style = zelkor::New<S::GUIStyle>();
    S::RectOffset* padding = style->get_padding();
    padding->set_left(4);
    padding->set_right(6);
    EXPECT_EQ(padding->get_horizontal(), 10);
    // The padding object is a view into the style's own record, so a value set through it shows up
    // in the native struct at once.
    EXPECT_EQ(static_cast<GUIStyle*>(style->m_Ptr)->padding.left, 4);

    // The style's record keeps the defaults the engine gives new styles.
    const GUIStyle& record = *static_cast<GUIStyle*>(style->m_Ptr);
    EXPECT_TRUE(record.richText);
    EXPECT_TRUE(record.stretchWidth);
    EXPECT_EQ(record.states[5].textColor.a, 1);

    // A RectOffset made on its own has no style behind it and must still store its values.
    S::RectOffset* free = zelkor::New<S::RectOffset>();
    free->set_top(3);
    EXPECT_EQ(free->get_vertical(), 3);

    // The script class asks only for 0..3 and 0..7; anything else is refused.
    using GetPtr = void* (*)(S::GUIStyle*, int32_t);
    // The cast has to match the native function's real signature, since a lookup by name checks no
    // types.
    auto offsetPtr = reinterpret_cast<GetPtr>(zelkor_resolve_icall("OrvexEngine.GUIStyle::GetRectOffsetPtr"));
    auto statePtr = reinterpret_cast<GetPtr>(zelkor_resolve_icall("OrvexEngine.GUIStyle::GetStyleStatePtr"));
    ASSERT_NE(offsetPtr, nullptr);
    EXPECT_TRUE(Raises<System::ArgumentException>([&] { offsetPtr(style, 4); }));
    EXPECT_TRUE(Raises<System::ArgumentException>([&] { offsetPtr(style, -1); }));
    EXPECT_TRUE(Raises<System::ArgumentException>([&] { statePtr(style, 8); }));
    // Slot 2 is the padding, and the returned address lies inside the style's record, so it holds
    // only as long as that record.
    EXPECT_EQ(offsetPtr(style, 2), &static_cast<GUIStyle*>(style->m_Ptr)->padding);

    // Once the style's record is gone its slots read as missing.
    style->Finalize();
    // The padding object was fetched before the style ended, so it must notice the loss when used
    // and not read through its old address.
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { padding->get_left(); }, "GetRef"));
    EXPECT_TRUE(Raises<System::NullReferenceException>([&] { style->get_name(); }, "GetRef"));
}

} // namespace
} // namespace imguitest
