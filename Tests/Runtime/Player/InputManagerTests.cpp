/*
 * Checks the input manager from key names through axis values and button states to its stored
 * form. The fixture creates a time manager beside it, because key-driven axes move by an amount
 * per second. Tests set raw key, joystick or mouse state, let ProcessInput turn it into axis
 * values and read those by index or by name; button queries see key changes without that step. The
 * storage tests write the axes, read them back, and convert an older layout that lacks the last
 * three rows.
 */
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"

#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Tests/Runtime/Player/PlayerTestSupport.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include <cmath>

using namespace playertest;

namespace
{
constexpr int kRight = 275;
constexpr int kLeft = 276;
constexpr int kSpace = 32;

class InputManagerTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the managers are created on top of what it prepares.
        ManagerTest::SetUp();
        time = &Create<TimeManager>(kTimeManager);
        input = &Create<InputManager>(kInputManager);
        // The frames after a reset are behind: from here on each frame
        // lasts a sixtieth of a second.
        time->ResetTime();
        time->Update();
        time->Update();
    }

    // Runs one frame in the order the manager relies on: the clock moves first so that
    // ProcessInput sees a step of 1/60 second, and the pressed and released marks are cleared
    // last, after they have been used. Held keys survive the clearing.
    void Frame()
    {
        PlatformNow() += 1.0 / 60.0;
        time->Update();
        input->ProcessInput();
        input->ClearFrameInput();
    }

    // Looks an axis up by position, because names repeat: "Horizontal" is both row 0, driven by
    // keys, and row 9, driven by a joystick.
    const InputAxis& Axis(size_t index) { return input->GetAxes()[index]; }

    TimeManager* time = nullptr;
    InputManager* input = nullptr;
};

// Version-1 data: the axes without the submit and cancel rows.
struct Version1Layout
{
    std::vector<InputAxis> m_Axes;
    static const char* GetTypeString() { return "InputManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The stamp of 1 is what tells the reader that the data is older than the current version
        // 2, so that it adds the missing axes.
        transfer.SetVersion(1);
        transfer.Transfer(m_Axes, "m_Axes");
    }
};

TEST(KeyNames, TheTableHas570CodesWithFixedNames)
{
    // Names compare with their case, so "Space" is unknown. Unknown and empty names both give 0,
    // which stands for no key.
    EXPECT_EQ(StringToKey("Space"), 0);
    EXPECT_EQ(StringToKey("space"), kSpace);
    EXPECT_EQ(StringToKey(""), 0);
    EXPECT_EQ(StringToKey("no such key"), 0);
    // The rows cover both ends of each run of names, unnamed codes inside the table (37, 65, 297)
    // and codes just outside it (-1, 570). Joystick buttons go in blocks of 20 from 350: joystick
    // 11 button 19 is 350 + 10 * 20 + 19 = 569.
    const std::pair<int, const char*> named[] = {{8, "backspace"},
                                                 {33, "!"},
                                                 {36, "$"},
                                                 {37, ""},
                                                 {65, ""},
                                                 {91, "["},
                                                 {97, "a"},
                                                 {122, "z"},
                                                 {160, "world 0"},
                                                 {255, "world 95"},
                                                 {256, "[0]"},
                                                 {271, "enter"},
                                                 {282, "f1"},
                                                 {296, "f15"},
                                                 {297, ""},
                                                 {313, "alt gr"},
                                                 {323, "mouse 0"},
                                                 {330, "joystick button 0"},
                                                 {349, "joystick button 19"},
                                                 {350, "joystick 1 button 0"},
                                                 {371, "joystick 2 button 1"},
                                                 {569, "joystick 11 button 19"},
                                                 {570, ""},
                                                 {-1, ""}};
    for (const auto& [code, name] : named)
        EXPECT_EQ(KeyToString(code), name) << code;
    int namedCodes = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string name = KeyToString(code);
        if (name.empty())
            continue;
        ++namedCodes;
        // The way back has to reach the same code, which also proves that no two codes share a
        // name.
        EXPECT_EQ(StringToKey(name), code) << name;
    }
    // 570 codes minus the 92 without a name.
    EXPECT_EQ(namedCodes, 478);
}

TEST_F(InputManagerTest, ResetGivesTheEighteenDefaultAxes)
{
    const char* names[] = {
        "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel",
        "Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Submit",  "Submit",  "Cancel"};
    // Later tests rely on this order, as they pick axes by index.
    ASSERT_EQ(input->GetAxes().size(), 18u);
    for (size_t i = 0; i < 18; ++i)
        EXPECT_EQ(Axis(i).GetName(), names[i]) << i;
    EXPECT_EQ(Axis(0).positiveButton, kRight);
    EXPECT_EQ(Axis(0).altNegativeButton, StringToKey("a"));
    EXPECT_TRUE(Axis(0).snap);
    // 323 is "mouse 0" in the key name table.
    EXPECT_EQ(Axis(2).altPositiveButton, 323);
    EXPECT_EQ(Axis(2).negativeButton, 0);
    EXPECT_EQ(Axis(2).gravity, 1000.0f);
    EXPECT_EQ(Axis(8).type, int(InputAxis::kMouseMovement));
    EXPECT_EQ(Axis(8).axis, 2);
    EXPECT_EQ(Axis(10).dead, 0.19f);
    EXPECT_TRUE(Axis(10).invert);
    EXPECT_EQ(Axis(16).positiveButton, StringToKey("enter"));
    EXPECT_EQ(Axis(16).altPositiveButton, kSpace);
}

TEST_F(InputManagerTest, AHeldKeyRisesAtItsSensitivityAndFallsBackAtItsGravity)
{
    input->SetKeyState(kRight, true);
    // The sensitivity is 3 per second, so a frame adds 3 / 60 = 0.05 and frame 20 reaches 1. The
    // raw value skips the ramp and is 1 from the first frame.
    for (int frame = 1; frame <= 20; ++frame)
    {
        Frame();
        EXPECT_NEAR(Axis(0).GetValue(), 0.05f * frame, 1e-5) << frame;
        EXPECT_EQ(Axis(0).GetRawValue(), 1.0f) << frame;
    }
    // A 21st frame would give 1.05 without the upper limit.
    Frame();
    EXPECT_EQ(input->GetAxis("Horizontal"), 1.0f);

    // Both directions: the value stays, the raw value is 0.
    input->SetKeyState(kLeft, true);
    Frame();
    EXPECT_EQ(Axis(0).GetValue(), 1.0f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 0.0f);

    // Left alone on a positive value snaps to 0, then falls.
    input->SetKeyState(kRight, false);
    Frame();
    EXPECT_EQ(Axis(0).GetValue(), 0.0f);
    Frame();
    EXPECT_NEAR(Axis(0).GetValue(), -0.05f, 1e-5);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), -1.0f);

    // Released: back at 3 per second, never past 0.
    input->SetKeyState(kLeft, false);
    // The value was about -0.05 and a frame gives back 0.05; the exact comparison with 0 holds
    // only if the fall stops there, whatever the rounding.
    Frame();
    EXPECT_EQ(Axis(0).GetValue(), 0.0f);
    Frame();
    EXPECT_EQ(Axis(0).GetValue(), 0.0f);
}

TEST_F(InputManagerTest, JoystickAxesHaveADeadZoneAndInversion)
{
    struct Case
    {
        float stored;
        float horizontal;
    };
    // The dead zone is 0.19 and the rest is stretched to the full range: 0.595 gives (0.595 -
    // 0.19) / (1 - 0.19) = 0.5. 0.1 and -0.18 lie inside the zone and give 0, while the raw value
    // stays as stored.
    for (const Case& c :
         {Case{0.1f, 0.0f}, Case{0.595f, 0.5f}, Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}, Case{-0.18f, 0.0f}})
    {
        input->SetJoystickAxisValue(3, 0, c.stored);
        Frame();
        EXPECT_NEAR(Axis(9).GetValue(), c.horizontal, 1e-6) << c.stored;
        EXPECT_EQ(Axis(9).GetRawValue(), c.stored);
    }
    input->SetJoystickAxisValue(2, 1, -1.0f);
    Frame();
    EXPECT_EQ(Axis(10).GetValue(), 1.0f) << "the vertical joystick axis is inverted";

    // Row 0 holds the largest magnitude over all joysticks.
    input->SetJoystickAxisValue(1, 0, 0.5f);
    input->SetJoystickAxisValue(3, 0, -0.7f);
    Frame();
    // The sign is kept: -0.7 wins over 0.5 by magnitude and is returned as it is.
    EXPECT_EQ(input->GetJoystickAxisValue(0, 0), -0.7f);
    // Joystick and axis numbers outside the table are ignored on writing and read as 0.
    input->SetJoystickAxisValue(12, 0, 5.0f);
    input->SetJoystickAxisValue(1, 20, 5.0f);
    input->SetJoystickAxisValue(-1, 0, 5.0f);
    EXPECT_EQ(input->GetJoystickAxisValue(12, 0), 0.0f);
    EXPECT_EQ(input->GetJoystickAxisValue(1, -1), 0.0f);
}

TEST_F(InputManagerTest, AxisQueriesTakeTheLargestMagnitudeOfTheAxesOfAName)
{
    // The arguments are the value and the raw value. The two queries choose separately: -0.6 beats
    // 0.4 for the value, but 1 beats -0.6 for the raw value, so the answers come from different
    // axes.
    input->GetAxes()[0].SetValues(0.4f, 1.0f);
    input->GetAxes()[9].SetValues(-0.6f, -0.6f);
    EXPECT_EQ(input->GetAxis("Horizontal"), -0.6f);
    EXPECT_EQ(input->GetAxisRaw("Horizontal"), 1.0f) << "the key axis's raw value";
    EXPECT_EQ(input->GetAxis("Nothing"), 0.0f);

    input->GetAxes()[6].SetValues(0.0f, 0.0f);
    // Movement is scaled by a tenth: 20 gives 2 and -3 gives -0.3. The wheel axis has axis number
    // 2, which reads the second scroll component.
    input->mouseDelta[0] = 20.0f;
    input->scrollDelta[1] = -3.0f;
    input->ProcessInput();
    EXPECT_FLOAT_EQ(input->GetAxis("Mouse X"), 2.0f);
    EXPECT_FLOAT_EQ(input->GetAxisRaw("Mouse ScrollWheel"), -0.3f);
}

TEST_F(InputManagerTest, AButtonPressedAndReleasedInOneFrameIsHeldDownAndUp)
{
    input->SetKeyState(kSpace, true);
    input->SetKeyState(kSpace, false);
    // A tap that begins and ends between two frames still counts as held for that frame, so game
    // code that polls once a frame does not miss it.
    EXPECT_TRUE(input->GetButton("Jump"));
    EXPECT_TRUE(input->GetButtonDown("Jump"));
    EXPECT_TRUE(input->GetButtonUp("Jump"));
    EXPECT_TRUE(input->GetButton("Submit")) << "the alternative button of the second Submit axis";
    input->ClearFrameInput();
    EXPECT_FALSE(input->GetButton("Jump"));
    EXPECT_FALSE(input->GetButtonDown("Jump"));
    EXPECT_FALSE(input->GetButtonUp("Jump"));

    input->SetKeyState(kSpace, true);
    input->ClearFrameInput();
    EXPECT_TRUE(input->GetButton("Jump"));
    EXPECT_FALSE(input->GetButtonDown("Jump"));
    // A repeated key-down for a held key is no new press; without this check, key repeat would
    // fire the button again.
    input->SetKeyState(kSpace, true);
    EXPECT_FALSE(input->GetButtonDown("Jump")) << "already held";
    input->ResetInputState();
    EXPECT_FALSE(input->GetButton("Jump"));
}

TEST_F(InputManagerTest, KeyCodesOutsideTheTableAreRefused)
{
    // The first value past each end of the table, and one far beyond it, are refused by the setter
    // and by both queries.
    for (int key : {-1, -1000, kKeyCodeCount, 100000})
    {
        input->SetKeyState(key, true);
        EXPECT_FALSE(input->GetKey(key));
        EXPECT_FALSE(input->GetKeyDown(key));
    }
}

TEST_F(InputManagerTest, TheStoredAxesRoundTripWithButtonsByName)
{
    Bytes written = WriteEntry(*input);
    InputManager& read = *static_cast<InputManager*>(CreateGameManager(kClassIDInputManager));
    // Clearing the default axes first makes sure that the 18 found afterwards come from the data.
    read.GetAxes().clear();
    ASSERT_EQ(ReadEntry(read, written), written.size());
    ASSERT_EQ(read.GetAxes().size(), 18u);
    EXPECT_EQ(read.GetAxes()[0].positiveButton, kRight);
    EXPECT_EQ(read.GetAxes()[10].invert, true);
    // Writing the result again must give the same bytes, which covers the fields not compared one
    // by one.
    EXPECT_EQ(HexOf(WriteEntry(read)), HexOf(written));
    EXPECT_EQ(read.GetAxis("Horizontal"), 0.0f);

    // One axis whose buttons are a name the table lacks and the empty name.
    Bytes one = ByteBuilder()
                    .U32(1)
                    .Text("Fly")
                    .Text("")
                    .Text("")
                    .Text("hyperspace")
                    .Text("up")
                    .Text("")
                    .Text("")
                    .F32(1.0f)
                    .F32(0.1f)
                    .F32(2.0f)
                    .U32(0x0101)
                    .U32(0)
                    .U32(0)
                    .U32(0)
                    .bytes;
    // The unknown "hyperspace" reads as 0, no key, and "up" as 273. The word 0x0101 holds snap and
    // invert in its two low bytes, padded to four.
    ASSERT_EQ(ReadEntry(read, one), one.size());
    ASSERT_EQ(read.GetAxes().size(), 1u);
    EXPECT_EQ(read.GetAxes()[0].negativeButton, 0);
    EXPECT_EQ(read.GetAxes()[0].positiveButton, 273);
    EXPECT_TRUE(read.GetAxes()[0].invert);
    // Reading replaces the name, so the hash has to follow it and match that of an axis built with
    // the same name.
    EXPECT_EQ(read.GetAxes()[0].GetNameHash(), InputAxis("Fly").GetNameHash());
}

TEST_F(InputManagerTest, Version1DataGetsTheSubmitAndCancelAxes)
{
    Version1Layout old;
    for (const char* name : {"A", "B", "C", "D"})
        old.m_Axes.emplace_back(name);
    convertingtest::ConvertIntoObject(old, *input);
    // The four stored axes replace the 18 defaults, and the three missing rows are appended after
    // them: 4 + 3 = 7.
    ASSERT_EQ(input->GetAxes().size(), 7u);
    EXPECT_EQ(Axis(3).GetName(), "D");
    EXPECT_EQ(Axis(4).GetName(), "Submit");
    EXPECT_EQ(Axis(5).GetName(), "Submit");
    EXPECT_EQ(Axis(6).GetName(), "Cancel");
}

TEST_F(InputManagerTest, TheTypeTreeNamesEveryAxisField)
{
    const std::vector<std::string> lines = TreeOf(*input);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0 Base InputManager -1 0x8000 v2");
    EXPECT_EQ(lines[1], "1 m_Axes vector -1 0x8800 v1");
    EXPECT_EQ(lines[4], "3 data InputAxis -1 0x8800 v3");
    std::vector<std::string> fields;
    // Depth 4 holds the direct fields of an axis; deeper lines, such as those inside a string, are
    // skipped. The name runs from position 2 to the next space.
    for (const std::string& line : lines)
        if (line.rfind("4 ", 0) == 0)
            fields.push_back(line.substr(2, line.find(' ', 2) - 2));
    // The order matters as much as the names, since the stored bytes follow it.
    EXPECT_EQ(fields,
              (std::vector<std::string>{"m_Name", "descriptiveName", "descriptiveNegativeName", "negativeButton",
                                        "positiveButton", "altNegativeButton", "altPositiveButton", "gravity", "dead",
                                        "sensitivity", "snap", "invert", "type", "axis", "joyNum"}));
}
} // namespace
