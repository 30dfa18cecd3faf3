#include "ScriptingAPI/Core/Input.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Runtime/Platform/iOS/MotionSensors.h"
#include "Runtime/Platform/iOS/TouchPool.h"
#include "Tests/Common/TouchFeed.h"
#include "Runtime/Player/InputManager.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

namespace
{
using OrvexEngine::Input;
using OrvexEngine::Touch;

std::string ArgumentMessage(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const zelkor::Thrown<System::ArgumentException>& raised)
    {
        return raised.Exception()->get_Message()->ToUtf8();
    }
    return "(no ArgumentException)";
}

class InputApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BringUpObjectModel();
        SetGameManager(kInputManager, CreateGameManager(InputManager::kClassID));
        input = GetInputManager();
        ASSERT_NE(input, nullptr);
        ResetTouchPool();
    }
    void TearDown() override
    {
        ResetTouchPool();
        ClearAccelerationEvents();
        TearDownObjectModel();
    }

    InputManager* input = nullptr;
};

static_assert(offsetof(Touch, m_FingerId) == offsetof(TouchRecord, fingerId));
static_assert(offsetof(Touch, m_Position) == offsetof(TouchRecord, position));
static_assert(offsetof(Touch, m_PositionDelta) == offsetof(TouchRecord, deltaPosition));
static_assert(offsetof(Touch, m_TapCount) == offsetof(TouchRecord, tapCount));
static_assert(offsetof(Touch, m_Phase) == offsetof(TouchRecord, phase));
static_assert(offsetof(Touch, m_MaximumPossiblePressure) == offsetof(TouchRecord, maximumPossiblePressure));

TEST_F(InputApiTest, TheUsualTouchLoopSeesEveryWordOfEachTouch)
{
    // Three fingers through the touch pool: two moved, one cancelled.
    TouchFeed feed(320, 480);
    for (int i = 0; i < 3; ++i)
        feed.Begin(i, 100.0f + float(i), 200.5f);
    feed.Frame();
    feed.Move(0, 101.0f, 199.0f);
    feed.Move(1, 102.0f, 199.0f);
    feed.Cancel(2);
    feed.Frame();

    ASSERT_EQ(Input::get_touchCount(), 3);
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        TouchRecord published;
        ASSERT_TRUE(GetTouch(uint32_t(i), published));
        Touch touch = Input::GetTouch(i);
        EXPECT_EQ(std::memcmp(&touch, &published, sizeof(Touch)), 0) << i;
        EXPECT_EQ(touch.get_fingerId(), i);
        EXPECT_EQ(touch.get_tapCount(), 1);
        EXPECT_EQ(touch.get_phase(), i == 2 ? 4 : 1);
    }
    EXPECT_EQ(ArgumentMessage([] { Input::GetTouch(Input::get_touchCount()); }), "Index out of bounds.");
    EXPECT_TRUE(Input::get_touchAvailable());
    EXPECT_FALSE(Input::get_mousePresent());
}

TEST_F(InputApiTest, KeysAndButtonsReachTheEngineWithTheirChecks)
{
    input->SetKeyState(27, true);
    EXPECT_TRUE(Input::GetKey(27));
    EXPECT_TRUE(Input::GetKeyDown(27));
    EXPECT_FALSE(Input::GetKeyUp(27));
    EXPECT_FALSE(Input::GetKey(0));
    EXPECT_EQ(ArgumentMessage([] { Input::GetKeyUp(570); }), "Invalid KeyCode enum.");
    EXPECT_EQ(ArgumentMessage([] { Input::GetKey(-1); }), "Invalid KeyCode enum.");

    input->SetKeyState(323 + 1, true);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonUp(1));
    EXPECT_EQ(ArgumentMessage([] { Input::GetMouseButtonDown(7); }), "Invalid mouse button index.");

    input->Reset();
    input->SetKeyState(32, true); // "Jump"
    EXPECT_TRUE(Input::GetButton(System::String::New("Jump")));
    EXPECT_TRUE(Input::GetButtonDown(System::String::New("Jump")));
    EXPECT_FALSE(Input::GetButtonUp(System::String::New("Jump")));
    EXPECT_EQ(Input::GetAxis(System::String::New("Nothing")), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw(nullptr), 0.0f);
}

TEST_F(InputApiTest, ValuesCrossThroughTheirWrappers)
{
    input->mousePosition[0] = 3.0f;
    input->mousePosition[1] = 4.0f;
    input->scrollDelta[1] = -1.0f;
    input->inputString = "ab";
    input->compositionString = "\xE3\x81\x8B";
    AddAccelerationEvent(0.0f, -1.0f, 0.5f, 1.0);

    const OrvexEngine::Vector3 mouse = Input::get_mousePosition();
    EXPECT_EQ(mouse.x, 3.0f);
    EXPECT_EQ(mouse.y, 4.0f);
    EXPECT_EQ(mouse.z, 0.0f);
    EXPECT_EQ(Input::get_mouseScrollDelta().y, -1.0f);
    const OrvexEngine::Vector3 acceleration = Input::get_acceleration();
    EXPECT_EQ(acceleration.y, -1.0f);
    EXPECT_EQ(acceleration.z, 0.5f);
    EXPECT_EQ(Input::get_inputString()->ToUtf8(), "ab");
    EXPECT_EQ(Input::get_compositionString()->ToUtf8(), "\xE3\x81\x8B");

    Input::set_imeCompositionMode(OrvexEngine::IMECompositionMode::Off);
    EXPECT_EQ(input->imeCompositionMode, 2);
    Input::set_compositionCursorPos(OrvexEngine::Vector2(12.0f, 34.0f));
    EXPECT_EQ(input->compositionCursorPos[0], 12.0f);
    EXPECT_EQ(input->compositionCursorPos[1], 34.0f);
}
} // namespace
