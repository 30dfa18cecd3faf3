/*
 * Checks that orientation and audio route lines of a replay file are parsed into input events and
 * printed back as the same text.
 */
#include "Platform/OS/ReplayFile.h"

#include <gtest/gtest.h>

#include <string>

TEST(ReplayDeviceLinesTest, OrientationAndAudioRouteLinesReadAndPrintBack)
{
    ReplayFile file;
    std::string error;
    ASSERT_TRUE(ParseReplayFile("150 orientation 4\n151 audioroute 2\n", "r.txt", file, error)) << error;
    ASSERT_EQ(file.input.size(), 2u);
    EXPECT_EQ(file.input[0].kind, ReplayInputKind::kDeviceOrientation);
    EXPECT_EQ(file.input[0].index, 4);
    EXPECT_EQ(file.input[1].kind, ReplayInputKind::kAudioRouteChange);
    EXPECT_EQ(file.input[1].index, 2);
    EXPECT_EQ(FormatReplayInputEvent(file.input[0]), "150 orientation 4");
    EXPECT_EQ(FormatReplayInputEvent(file.input[1]), "151 audioroute 2");

    for (const char* bad : {"1 orientation 0\n", "1 orientation 5\n", "1 orientation\n", "1 orientation 1 2\n",
                            "1 audioroute 9\n", "1 audioroute -1\n"})
    {
        EXPECT_FALSE(ParseReplayFile(bad, "r.txt", file, error)) << bad;
        EXPECT_EQ(error.rfind("r.txt line 1: expected", 0), 0u) << error;
    }
}
