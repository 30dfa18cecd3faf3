/*
 * Checks the input bindings that scripts call, with key, mouse, touch and acceleration data fed in
 * on the engine side. A test sets state on the InputManager, the touch feed or the acceleration
 * list, then calls the binding and compares the result. The fixture creates an InputManager for
 * each test and empties the process-wide touch and acceleration stores around it. Frames matter:
 * key events add up until ClearFrameInput ends the frame, and touches show once the feed has
 * published a frame. The last test runs without the fixture to cover the case where no manager
 * exists.
 */
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Tests/Common/TouchFeed.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Zelkor/InputBindings.h"
#include "Tests/Runtime/Zelkor/BridgeTestSupport.h"

#include <climits>
#include <cstring>
#include <functional>
#include <string>

namespace
{
constexpr int kSpace = 32;
// The highest key code the bindings accept; 570 is the first one refused.
constexpr int kLastKey = 569;
// Mouse buttons share the key state table: button n is key 323 + n, so button 6 is key 329.
constexpr int kFirstMouseKey = 323;

// "Class: message" of what the call raised.
std::string Raised(const std::function<void()>& call)
{
    // Catches by the base class, so any script exception lands here. The class name is taken from
    // the object itself and therefore names the actual type, such as System.ArgumentException.
    try
    {
        call();
    }
    catch (const zelkor::Thrown<System::Exception>& raised)
    {
        return ScriptingClassFullName(zelkor_object_get_class(raised.Exception())) + ": " +
               ScriptingStringToCpp(raised.Exception()->get_Message());
    }
    // Contains no colon, so it cannot be mistaken for a class name with its message.
    return "(nothing raised)";
}

class InputBindingTest : public bridgetest::BridgeTest
{
protected:
    // The manager is created after the bridge has started and is new for each test, so no key
    // stays pressed from one test to the next. The touch pool belongs to the process and is
    // emptied both here and in TearDown.
    void SetUp() override
    {
        BridgeTest::SetUp();
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        input = GetInputManager();
        ASSERT_NE(input, nullptr);
        ResetTouchPool();
    }
    void TearDown() override
    {
        ResetTouchPool();
        // The pass-through test adds an acceleration event, which would otherwise stay for later
        // tests.
        ClearAccelerationEvents();
        BridgeTest::TearDown();
    }

    // Fetched from the installed manager slot in SetUp; the fixture does not delete it.
    InputManager* input = nullptr;
};

using KeyQuery = bool (*)(int);
// Held, down and up, in the same order as the mouse table below, so one loop body can check the
// shared range rule for all three.
const KeyQuery kKeyQueries[] = {&Input_CUSTOM_GetKeyInt, &Input_CUSTOM_GetKeyDownInt, &Input_CUSTOM_GetKeyUpInt};
const KeyQuery kMouseQueries[] = {&Input_CUSTOM_GetMouseButton, &Input_CUSTOM_GetMouseButtonDown,
                                  &Input_CUSTOM_GetMouseButtonUp};

TEST_F(InputBindingTest, KeyCodesAndButtonNumbersAreChecked)
{
    for (KeyQuery query : kKeyQueries)
    {
        // Code 0 is valid and simply reads as not pressed.
        EXPECT_EQ(Raised([&] { EXPECT_FALSE(query(0)); }), "(nothing raised)");
        EXPECT_EQ(Raised([&] { query(kLastKey); }), "(nothing raised)");
        // One past the last code, one below the first, and both ends of int, where a check that
        // did arithmetic on the code could overflow.
        for (int key : {570, -1, INT_MIN, INT_MAX})
            EXPECT_EQ(Raised([&] { query(key); }), "System.ArgumentException: Invalid KeyCode enum.") << key;
    }
    for (KeyQuery query : kMouseQueries)
    {
        EXPECT_EQ(Raised([&] { query(0); }), "(nothing raised)");
        EXPECT_EQ(Raised([&] { query(6); }), "(nothing raised)");
        // Buttons need a range check of their own. Added to 323, button 7 would give 330 and
        // button -1 would give 322, both of them valid key codes.
        for (int button : {7, -1, INT_MIN})
            EXPECT_EQ(Raised([&] { query(button); }), "System.ArgumentException: Invalid mouse button index.")
                << button;
    }
}

TEST_F(InputBindingTest, KeysAndButtonsReadTheFramesThreeSets)
{
    // One row is one frame, and the rows depend on their order: "held" and "idle" send no events
    // and rely on the state that the row before them left.
    struct Case
    {
        const char* frame;
        bool held, down, up;
    };
    // Frame by frame: press, hold, release, and a tap within one frame.
    const Case cases[] = {
        {"pressed", true, true, false}, {"held", true, false, false}, {"released", false, false, true},
        {"idle", false, false, false},  {"tapped", true, true, true},
    };
    for (const Case& c : cases)
    {
        const std::string frame = c.frame;
        // The space key and mouse button 6 get the same events, so both families of queries must
        // give the same three answers.
        for (int key : {kSpace, kFirstMouseKey + 6})
        {
            if (frame == "pressed")
                input->SetKeyState(key, true);
            else if (frame == "released")
                input->SetKeyState(key, false);
            else if (frame == "tapped")
            {
                // Press and release arrive in the same frame. The key is already up again, yet the
                // frame must report held, down and up together, or a quick tap would be lost.
                input->SetKeyState(key, true);
                input->SetKeyState(key, false);
            }
        }
        EXPECT_EQ(Input_CUSTOM_GetKeyInt(kSpace), c.held) << c.frame;
        EXPECT_EQ(Input_CUSTOM_GetKeyDownInt(kSpace), c.down) << c.frame;
        EXPECT_EQ(Input_CUSTOM_GetKeyUpInt(kSpace), c.up) << c.frame;
        EXPECT_EQ(Input_CUSTOM_GetMouseButton(6), c.held) << c.frame;
        EXPECT_EQ(Input_CUSTOM_GetMouseButtonDown(6), c.down) << c.frame;
        EXPECT_EQ(Input_CUSTOM_GetMouseButtonUp(6), c.up) << c.frame;
        // The neighbouring button is never pressed, which would expose an offset that is wrong by
        // one.
        EXPECT_FALSE(Input_CUSTOM_GetMouseButton(5)) << c.frame;
        // Ends the frame after the queries have read it. Down and up are cleared while a held key
        // stays held, as the second row expects.
        input->ClearFrameInput();
    }
}

TEST_F(InputBindingTest, NamedAxesAndButtonsGoThroughTheInputManager)
{
    input->Reset(); // the default axes: "Jump" on space
    input->SetKeyState(kSpace, true);
    ScriptingStringPtr jump = ScriptingStringNew("Jump");
    EXPECT_TRUE(Input_CUSTOM_GetButton(jump));
    EXPECT_TRUE(Input_CUSTOM_GetButtonDown(jump));
    EXPECT_FALSE(Input_CUSTOM_GetButtonUp(jump));
    // An unknown name and a null name are treated alike: not pressed and 0, with no exception.
    for (ScriptingStringPtr unknown : {ScriptingStringNew("No such axis"), ScriptingStringPtr(nullptr)})
    {
        EXPECT_FALSE(Input_CUSTOM_GetButton(unknown));
        EXPECT_EQ(Input_CUSTOM_GetAxis(unknown), 0.0f);
        EXPECT_EQ(Input_CUSTOM_GetAxisRaw(unknown), 0.0f);
    }
    // The two values differ, so GetAxis and GetAxisRaw cannot be swapped without failing.
    input->GetAxes()[0].SetValues(0.25f, 1.0f);
    ScriptingStringPtr name = ScriptingStringNew(input->GetAxes()[0].GetName().c_str());
    EXPECT_EQ(Input_CUSTOM_GetAxis(name), 0.25f);
    EXPECT_EQ(Input_CUSTOM_GetAxisRaw(name), 1.0f);
}

TEST_F(InputBindingTest, MouseTextCompositionAndAccelerationPassThrough)
{
    input->mousePosition[0] = 10.5f;
    input->mousePosition[1] = -3.0f;
    input->scrollDelta[0] = 1.0f;
    input->scrollDelta[1] = -2.0f;
    // The second letter takes two bytes in UTF-8, so these three bytes must become a script string
    // of length 2.
    input->inputString = "h\xC3\xA9";
    input->compositionString = "ka";
    AddAccelerationEvent(0.5f, -1.0f, 0.25f, 1.0);

    // Filled with 9 beforehand, so the expected z of 0 proves that the binding writes all three
    // components.
    Vector3f position(9, 9, 9);
    Input_CUSTOM_INTERNAL_get_mousePosition(position);
    EXPECT_EQ(position, Vector3f(10.5f, -3.0f, 0.0f));
    Vector2f scroll(9, 9);
    Input_CUSTOM_INTERNAL_get_mouseScrollDelta(scroll);
    EXPECT_EQ(scroll.x, 1.0f);
    EXPECT_EQ(scroll.y, -2.0f);
    EXPECT_EQ(ScriptingStringToCpp(Input_Get_Custom_PropInputString()), "h\xC3\xA9");
    EXPECT_EQ(zelkor_string_length(Input_Get_Custom_PropInputString()), 2);
    EXPECT_EQ(ScriptingStringToCpp(Input_Get_Custom_PropCompositionString()), "ka");
    Vector3f acceleration;
    Input_CUSTOM_INTERNAL_get_acceleration(acceleration);
    EXPECT_EQ(acceleration, Vector3f(0.5f, -1.0f, 0.25f));
    EXPECT_FALSE(Input_Get_Custom_PropMousePresent());

    // The setters go the other way, and the values must be found in the manager's own fields.
    Input_Set_Custom_PropImeCompositionMode(2);
    Input_CUSTOM_INTERNAL_set_compositionCursorPos(Vector2f(4.0f, 5.0f));
    EXPECT_EQ(input->imeCompositionMode, 2);
    EXPECT_EQ(input->compositionCursorPos[0], 4.0f);
    EXPECT_EQ(input->compositionCursorPos[1], 5.0f);
}

TEST_F(InputBindingTest, TouchesComeFromThePublishedTable)
{
    EXPECT_EQ(Input_Get_Custom_PropTouchCount(), 0);
    // With an empty table even index 0 is out of bounds.
    EXPECT_EQ(Raised([] { Input_CUSTOM_GetTouch(0); }), "System.ArgumentException: Index out of bounds.");

    // One finger that stays, one that began and ended before the frame.
    TouchFeed feed(320, 480);
    feed.Begin(0, 10.0f, 20.0f);
    feed.Begin(1, 120.0f, 48.5f);
    feed.End(1, 120.0f, 48.5f);
    // Publishes the collected events. The finger that has already ended still counts, which gives
    // two touches.
    feed.Frame();

    EXPECT_EQ(Input_Get_Custom_PropTouchCount(), 2);
    TouchRecord published;
    ASSERT_TRUE(GetTouch(1, published));
    const TouchRecord second = Input_CUSTOM_GetTouch(1);
    // Compares the whole record byte by byte, so a field that the binding failed to copy would
    // show.
    EXPECT_EQ(std::memcmp(&second, &published, sizeof(TouchRecord)), 0);
    EXPECT_EQ(second.fingerId, 1);
    // The finger has begun and ended within this frame, but the script sees the beginning first.
    EXPECT_EQ(second.phase, kTouchBegan);
    for (int index : {2, -1, INT_MIN})
        EXPECT_EQ(Raised([&] { Input_CUSTOM_GetTouch(index); }), "System.ArgumentException: Index out of bounds.")
            << index;
}

// Uses a plain TEST, so no fixture creates a manager; the first assertion makes sure that none is
// left over.
TEST(InputBindingsWithoutManager, ReadAsNothingPressedButStillCheck)
{
    ASSERT_EQ(GetInputManager(), nullptr);
    EXPECT_FALSE(Input_CUSTOM_GetKeyInt(kSpace));
    EXPECT_FALSE(Input_CUSTOM_GetMouseButtonUp(0));
    EXPECT_FALSE(Input_CUSTOM_GetButton(nullptr));
    // The range of the key code is checked even though there is no manager to ask.
    EXPECT_EQ(Raised([] { Input_CUSTOM_GetKeyDownInt(570); }), "System.ArgumentException: Invalid KeyCode enum.");
    Vector3f position(1, 1, 1);
    // The position must be overwritten with zeros, not left at the 1s it came in with.
    Input_CUSTOM_INTERNAL_get_mousePosition(position);
    EXPECT_EQ(position, Vector3f(0, 0, 0));
    EXPECT_EQ(ScriptingStringToCpp(Input_Get_Custom_PropInputString()), "");
    Input_Set_Custom_PropImeCompositionMode(1); // nowhere to store it
}
} // namespace
