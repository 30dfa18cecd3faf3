// The engine sample's replay is a source file (Content/engine/files/) the
// compiler copies as is; the events made in code (the GI sample's replay,
// the fuzz seeds) must say the same.
#include "Tools/SampleData/SampleData.h"
#include "Tools/SampleData/SampleReplay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

TEST(SampleReplayTest, TheSourcesReplayFileIsTheOneMadeInCode)
{
    std::ifstream in(std::string(EngineContentFolder()) + "/files/replay.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), SampleReplayText());
}
