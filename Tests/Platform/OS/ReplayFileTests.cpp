/*
 * Checks the parser of replay files, where an event line is a frame number, an event word and its
 * arguments. ParseReplayFile sorts the lines into the parts of a ReplayFile: input events,
 * life-cycle events, and the launch options, device profile and start time of the first frame.
 * Input events must not go back in frame number, while life-cycle lines may, and are sorted. A bad
 * line makes the whole parse fail with a message that starts with the file name and line number.
 * FormatReplayInputEvent is the way back from an event to its line.
 */
#include "Platform/OS/ReplayFile.h"

#include "Platform/OS/GameControllers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ReplayFileTest, InputAndLifeCycleLinesShareTheFileAndPrintBackAsThemselves)
{
    // The life-cycle lines stand at frames 3 and 2, the second one after input of frame 30, which
    // shows that they take no part in the input order. The window coordinate 65535 is accepted,
    // while 65536 is refused in the next test.
    const std::string text = "# taps\n"
                             "3 willResignActive\n"
                             "30 touch 0 began 640 360\n"
                             "30 touch 1 moved 1.5 -2\n"
                             "2 didBecomeActive\n"
                             "31 touch 0 ended 640 360\n"
                             "31 touch 1 cancelled 0 0\n"
                             "40 type h\xC3\xA9 llo\n"
                             "41 done\n"
                             "41 cancel\n"
                             "42 accel 0.5 1 0 -1\n"
                             "42 gyro 0 0.25 0\n"
                             "43 controller 1 connect basic\n"
                             "43 controller 1 l2 0.5\n"
                             "44 controller 1 disconnect\n"
                             "45 notification open\n"
                             "46 notification remote  {\"aps\": {\"alert\": \"Hi there\"}}\n"
                             "47 window mouse down 10 20.5\n"
                             "47 window mouse move 0 65535\n"
                             "48 window mouse up 3 4\n"
                             "48 window key down\n"
                             "49 window key escape\n";
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(ParseReplayFile(text, "r.txt", file, error)) << error;
    ASSERT_EQ(file.lifecycle.size(), 2u);
    EXPECT_EQ(file.lifecycle[0].refresh, 2u) << "life-cycle lines keep their sort by refresh";
    // Of the 22 lines, the comment and the two life-cycle lines are not input, which leaves 19.
    ASSERT_EQ(file.input.size(), 19u);
    EXPECT_EQ(file.input[12].kind, ReplayInputKind::kNotificationOpen);
    EXPECT_EQ(file.input[13].kind, ReplayInputKind::kRemoteNotification);
    // The two spaces before the payload are dropped.
    EXPECT_EQ(file.input[13].text, "{\"aps\": {\"alert\": \"Hi there\"}}") << "the payload as it stands";
    EXPECT_EQ(file.input[1].index, 1);
    // Fields are shared between the kinds: phase is 1 for "moved" in a touch, the element in a
    // controller line, and 1 for "move" or 3 for "up" with the window mouse.
    EXPECT_EQ(file.input[1].phase, 1);
    EXPECT_EQ(file.input[1].values[1], -2.0f);
    EXPECT_EQ(file.input[4].text, "h\xC3\xA9 llo") << "the rest of the line, spaces kept";
    EXPECT_EQ(file.input[10].phase, ControllerElementFromName("l2"));
    EXPECT_EQ(file.input[14].kind, ReplayInputKind::kWindowMouse);
    EXPECT_EQ(file.input[14].values[1], 20.5f);
    EXPECT_EQ(file.input[15].phase, 1);
    EXPECT_EQ(file.input[16].phase, 3);
    EXPECT_EQ(file.input[17].kind, ReplayInputKind::kWindowKey);
    // For a window key the index holds the ReplayWindowKey.
    EXPECT_EQ(file.input[17].index, int(ReplayWindowKey::kDown));
    EXPECT_EQ(file.input[18].index, int(ReplayWindowKey::kEscape));

    // The events are compared through their printed lines, so the printed text need not match the
    // first file byte for byte, for example in the spacing before a payload.
    std::string printed;
    for (const ReplayInputEvent& event : file.input)
        printed += FormatReplayInputEvent(event) + "\n";
    ReplayFile again;
    ASSERT_TRUE(ParseReplayFile(printed, "r.txt", again, error)) << error;
    ASSERT_EQ(again.input.size(), file.input.size());
    for (size_t i = 0; i < file.input.size(); ++i)
        EXPECT_EQ(FormatReplayInputEvent(again.input[i]), FormatReplayInputEvent(file.input[i])) << i;
}

TEST(ReplayFileTest, BadInputLinesAreRefusedWithTheFileAndLine)
{
    // 1e39 is a valid number but too large for a float (about 3.4e38), so it counts as not finite.
    // The bytes C3 28 are not valid UTF-8, since C3 needs a continuation byte after it. The
    // literal "a\x01" is split from "b" because the hex escape would otherwise take the b as
    // another digit.
    const struct
    {
        // Some texts are built to length: kReplayTextLimit + 1 letters are one too many, and a
        // payload with kReplayTextLimit letters goes over through its braces and quotes.
        std::string text;
        // The message has to match at its start. In the second entry the bad line follows a
        // comment, so the number 2 shows that comment lines are counted.
        const char* error;
    } cases[] = {
        {"1 fly\n", "r.txt line 1: unknown event \"fly\""},
        {"# c\n1 touch 128 began 0 0\n", "r.txt line 2: finger \"128\" is not 0 to 127"},
        {"1 touch -1 began 0 0\n", "r.txt line 1: finger"},
        {"1 touch 0 stationary 0 0\n", "r.txt line 1: unknown touch phase"},
        {"1 touch 0 began nan 0\n", "r.txt line 1: coordinates are not finite"},
        {"1 touch 0 began 1e39 0\n", "r.txt line 1: coordinates are not finite"},
        {"1 touch 0 began inf 0\n", "r.txt line 1: coordinates are not finite"},
        {"1 touch 0 began 0\n", "r.txt line 1: expected"},
        {"5 done\n4 cancel\n", "r.txt line 2: frame 4 goes back from 5"},
        {"1 type \xC3\x28\n", "r.txt line 1: typed text"},
        {"1 type a\x01"
         "b\n",
         "r.txt line 1: typed text"},
        {"1 type " + std::string(kReplayTextLimit + 1, 'a') + "\n", "r.txt line 1: typed text"},
        {"1 type\n", "r.txt line 1: typed text"},
        {"1 accel -1 0 0 0\n", "r.txt line 1: expected \"<frame> accel"},
        {"1 controller 4 connect basic\n", "r.txt line 1: expected \"<frame> controller"},
        {"1 controller 0 trigger 1\n", "r.txt line 1: unknown controller element"},
        {"1 controller 0 a 2\n", "r.txt line 1: unknown controller element"},
        {"1 done now\n", "r.txt line 1: expected \"<frame> done\""},
        {"1 notification tap\n", "r.txt line 1: expected \"<frame> notification open\""},
        {"1 notification open now\n", "r.txt line 1: expected \"<frame> notification open\""},
        {"1 notification remote\n", "r.txt line 1: expected \"<frame> notification open\""},
        {"1 notification remote [1]\n", "r.txt line 1: remote payload"},
        {"1 notification remote {\"a\":}\n", "r.txt line 1: remote payload"},
        {"1 notification remote {\"a\":\"" + std::string(kReplayTextLimit, 'a') + "\"}\n",
         "r.txt line 1: remote payload"},
        {"2 launchoptions {}\n", "r.txt line 1: expected \"1 launchoptions <options>\""},
        {"1 launchoptions\n", "r.txt line 1: expected \"1 launchoptions <options>\""},
        {"1 launchoptions [1]\n", "r.txt line 1: launch options"},
        {"1 launchoptions {\"a\":\"" + std::string(kReplayTextLimit, 'a') + "\"}\n", "r.txt line 1: launch options"},
        {"1 launchoptions {}\n1 launchoptions {}\n", "r.txt line 2: a second launchoptions line"},
        {"1 window mouse drag 1 2\n", "r.txt line 1: expected \"<frame> window mouse"},
        {"1 window mouse down -1 2\n", "r.txt line 1: expected \"<frame> window mouse"},
        {"1 window mouse down 1 65536\n", "r.txt line 1: expected \"<frame> window mouse"},
        {"1 window mouse up 1\n", "r.txt line 1: expected \"<frame> window mouse"},
        {"1 window key space\n", "r.txt line 1: expected \"<frame> window mouse"},
        {"1 window key left now\n", "r.txt line 1: expected \"<frame> window mouse"},
        {"1 window\n", "r.txt line 1: expected \"<frame> window mouse"},
    };
    for (const auto& c : cases)
    {
        // A new file and error for each case keep one result from hiding another.
        ReplayFile file;
        std::string error;
        EXPECT_FALSE(ParseReplayFile(c.text, "r.txt", file, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text.substr(0, 40) << " -> " << error;
        EXPECT_TRUE(file.input.empty() && file.lifecycle.empty() && file.launchOptions.empty())
            << "nothing of a refused file is kept";
    }
}

TEST(ReplayFileTest, TheLaunchOptionsLineKeepsItsJsonAsItStandsBesideTheOtherLines)
{
    const std::string options = "{\"k\": {\"alertBody\": \"Run again\"}}";
    ReplayFile file;
    std::string error;
    // The line stands after one of frame 5 and is still accepted. The three spaces before the JSON
    // are not part of the options.
    ASSERT_TRUE(ParseReplayFile("5 touch 0 began 1 2\n1 launchoptions   " + options + "\n3 willResignActive\n", "r.txt",
                                file, error))
        << error;
    EXPECT_EQ(file.launchOptions, options);
    EXPECT_EQ(file.input.size(), 1u) << "the line is no input event and does not count for the frame order";
    EXPECT_EQ(file.lifecycle.size(), 1u);
}
} // namespace

TEST(ReplayFileTest, TheDeviceAndClockLinesPinFromTheFirstFrameAndAreRefusedWhenBad)
{
    ReplayFile file;
    std::string error;
    // The first two lines set fields of the file, so just the touch counts as input.
    ASSERT_TRUE(ParseReplayFile("1 deviceprofile {\"systemMemoryMB\": 512}\n1 starttime 2026-12-21T09:00:00Z\n"
                                "3 touch 0 began 1 2\n",
                                "r.txt", file, error))
        << error;
    EXPECT_EQ(file.deviceProfile, "{\"systemMemoryMB\": 512}");
    EXPECT_TRUE(file.hasStartTime);
    EXPECT_EQ(file.startTime, 1797843600);
    EXPECT_EQ(file.input.size(), 1u);

    const struct
    {
        std::string text;
        // The profile is checked during the parse: {"memory": 512} is refused for its unknown key,
        // while an empty {} is accepted once and refused when the line is repeated.
        std::string error;
    } cases[] = {
        {"2 starttime 2026-12-21T09:00:00Z\n", "r.txt line 1: expected \"1 starttime <instant>\""},
        {"1 starttime 2026-12-21T09:00:00Z now\n", "r.txt line 1: expected \"1 starttime <instant>\""},
        {"1 starttime 2026-12-21\n", "r.txt line 1: not an instant"},
        {"1 starttime 2026-12-21T09:00:00Z\n1 starttime 2026-12-21T09:00:00Z\n",
         "r.txt line 2: a second starttime line"},
        {"1 deviceprofile\n", "r.txt line 1: expected \"1 deviceprofile <profile>\""},
        {"1 deviceprofile {\"memory\": 512}\n", "r.txt line 1: a device profile"},
        {"1 deviceprofile {}\n1 deviceprofile {}\n", "r.txt line 2: a second deviceprofile line"},
    };
    for (const auto& c : cases)
    {
        ReplayFile refused;
        EXPECT_FALSE(ParseReplayFile(c.text, "r.txt", refused, error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
    }
}
