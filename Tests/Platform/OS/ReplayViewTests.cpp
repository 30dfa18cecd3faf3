/*
 * Checks how a recorded replay states the size of the view its touches belong to, and how those
 * points are carried to a view of another size. The first two tests give text to ParseReplayFile
 * and inspect the ReplayFile or the error it leaves, while the last calls MapReplayPoint on its
 * own. The two halves share one convention: a recorded size of zero stands for a missing view
 * line, and the mapping then leaves the point as it is.
 */
#include "Platform/OS/ReplayFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(ReplayViewTest, TheViewLineGivesTheSizeItsTouchesAreFor)
{
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(ParseReplayFile("# recorded on the small view\n\nview 320 180\n90 touch 0 began 160 100\n"
                                "600 window mouse down 640 360\n",
                                "r.txt", file, error))
        << error;
    EXPECT_EQ(file.view.width, 320.0f);
    EXPECT_EQ(file.view.height, 180.0f);
    ASSERT_EQ(file.input.size(), 2u);
    EXPECT_EQ(file.input[0].values[0], 160.0f) << "the file keeps the recorded point; the player maps it";

    // The same object is parsed into again, so the zero size expected here also shows that a parse
    // clears the 320 by 180 left by the one before.
    ASSERT_TRUE(ParseReplayFile("90 touch 0 began 160 100\n", "r.txt", file, error)) << error;
    EXPECT_EQ(file.view.width, 0.0f) << "without the line the points are the running view's own";
    EXPECT_EQ(file.view.height, 0.0f);

    // Blanks before and between the words and a carriage return at the end are accepted, and 1 and
    // 65535 are both inside the range.
    ASSERT_TRUE(ParseReplayFile(" view  1 65535\r\n", "r.txt", file, error)) << error;
    EXPECT_EQ(file.view.width, 1.0f);
    EXPECT_EQ(file.view.height, 65535.0f);
}

TEST(ReplayViewTest, BadViewLinesRefuseTheFileWithTheirLine)
{
    const struct
    {
        std::string text;
        std::string error;
    } cases[] = {
        {"view 320\n", "r.txt line 1: expected \"view <width> <height>\", whole points 1 to 65535"},
        {"view 320 180 2\n", "r.txt line 1: expected \"view <width> <height>\""},
        {"view\n", "r.txt line 1: expected \"view <width> <height>\""},
        {"# c\nview 0 180\n", "r.txt line 2: expected \"view <width> <height>\""},
        {"view 320 -180\n", "r.txt line 1: expected \"view <width> <height>\""},
        {"view 320.5 180\n", "r.txt line 1: expected \"view <width> <height>\""},
        {"view 65536 180\n", "r.txt line 1: expected \"view <width> <height>\""},
        {"view 320x180\n", "r.txt line 1: expected \"view <width> <height>\""},
        {"view 320 180\nview 1280 720\n", "r.txt line 2: a second view line"},
        {"1 accel 0 0 -1 0\nview 320 180\n", "r.txt line 2: the view line comes after other lines"},
        {"3 willResignActive\nview 320 180\n", "r.txt line 2: the view line comes after other lines"},
        {"1 view 320 180\n", "r.txt line 1: unknown event \"view\""},
    };
    for (const auto& c : cases)
    {
        ReplayFile file;
        std::string error;
        // A well-formed touch follows each bad text, and one case has an event before its view
        // line, so the empty input below means a refusal also drops events that could be read.
        EXPECT_FALSE(ParseReplayFile(c.text + "5 touch 0 began 1 1\n", "r.txt", file, error)) << c.text;
        // A search from the end limited to position 0 can match only at the start, so each
        // expected text is a prefix and may leave out the rest of the message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " -> " << error;
        EXPECT_TRUE(file.input.empty()) << "a refused file replays nothing";
        EXPECT_EQ(file.view.width, 0.0f);
    }
}

TEST(ReplayViewTest, TouchPointsMapOntoTheRunningViewAxisByAxis)
{
    const struct
    {
        ReplayViewSize recorded;
        float width, height;
        ReplayPoint at, expected;
    } cases[] = {
        // The recorded size itself: the point unchanged, to the bit.
        {{320, 180}, 320, 180, {160, 100}, {160, 100}},
        {{320, 180}, 320, 180, {0.3f, 179.7f}, {0.3f, 179.7f}},
        // The README's run and a larger screen: the play button's tap.
        {{320, 180}, 1280, 720, {160, 100}, {640, 400}},
        {{320, 180}, 1920, 1080, {160, 100}, {960, 600}},
        {{320, 180}, 1920, 1080, {235, 70}, {1410, 420}},
        // Corners stay corners; points outside the view stay outside.
        {{320, 180}, 1280, 720, {320, 180}, {1280, 720}},
        {{320, 180}, 1280, 720, {-2, 190}, {-8, 760}},
        // A smaller view, and one of another shape: each axis its own ratio.
        {{1280, 720}, 320, 180, {640, 400}, {160, 100}},
        {{320, 180}, 640, 720, {160, 90}, {320, 360}},
        // No view line, or no view to run on: the point as it stands.
        {{0, 0}, 1280, 720, {160, 100}, {160, 100}},
        {{320, 180}, 0, 0, {160, 100}, {160, 100}},
    };
    for (const auto& c : cases)
    {
        // Each axis is scaled by running size over recorded size: 235, 70 on 320 by 180 becomes
        // 235 * 6 = 1410 and 70 * 6 = 420 on 1920 by 1080.
        const ReplayPoint mapped = MapReplayPoint(c.recorded, c.width, c.height, c.at);
        EXPECT_FLOAT_EQ(mapped.x, c.expected.x) << c.recorded.width << "x" << c.recorded.height << " on " << c.width
                                                << "x" << c.height << " at " << c.at.x << "," << c.at.y;
        EXPECT_FLOAT_EQ(mapped.y, c.expected.y) << c.recorded.width << "x" << c.recorded.height << " on " << c.width
                                                << "x" << c.height << " at " << c.at.x << "," << c.at.y;
        // EXPECT_FLOAT_EQ lets a few units of rounding pass, so equal sizes are compared again
        // exactly; 0.3 and 179.7 have no exact float form and would show a stray scaling step.
        if (c.recorded.width == c.width && c.recorded.height == c.height)
        {
            EXPECT_EQ(mapped.x, c.at.x);
            EXPECT_EQ(mapped.y, c.at.y);
        }
    }
}
} // namespace
