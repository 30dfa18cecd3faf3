// The player's sample scene drawn through the threaded device client (a
// render thread replaying the command stream on the OpenGL ES device)
// against the same frames drawn on that device directly: the captured
// frames must be the same bytes.
#include "Tests/Common/TemporaryDataRoot.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string FramePath(const std::string& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
    return folder + name;
}

class ThreadedSampleFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Data = m_Root.Folder() + "/Data";
        const std::string command = std::string("'") + ORVEX_SAMPLE_DATA_PROGRAM + "' '" + m_Data + "' > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    // Runs the player on the ES 3 device for the given frames, capturing
    // them into a folder of that name; answers the exit status.
    int Capture(const std::string& name, bool threaded, int frames, std::string& log)
    {
        const std::string folder = m_Root.Folder() + "/" + name;
        const std::string logPath = folder + ".log";
        const std::string command = std::string("ORVEX_DATA_ROOT='") + m_Root.Root() +
                                    "' LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true " +
                                    "ORVEX_THREADED_DEVICE_FOR_TESTS=" + (threaded ? "1" : "0") + " '" +
                                    ORVEX_PLAYER_PROGRAM + "' --renderer gles3 --frames " + std::to_string(frames) +
                                    " --data '" + m_Data + "' --capture '" + folder + "' --size 320x180 > '" + logPath +
                                    "' 2>&1";
        const int status = std::system(command.c_str());
        log = ReadFile(logPath);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TemporaryDataRoot m_Root;
    std::string m_Data;
};

TEST_F(ThreadedSampleFrameTest, FramesThroughTheRenderThreadEqualTheDirectFramesByteForByte)
{
    constexpr int kFrames = 4;
    std::string directLog, threadedLog;
    ASSERT_EQ(Capture("direct", false, kFrames, directLog), 0) << directLog;
    ASSERT_EQ(Capture("threaded", true, kFrames, threadedLog), 0) << threadedLog;
    // The threaded run really went through the client; the direct one not.
    EXPECT_NE(threadedLog.find("GfxDevice: creating device client; threaded=1"), std::string::npos) << threadedLog;
    EXPECT_EQ(directLog.find("GfxDevice: creating device client"), std::string::npos) << directLog;
    for (int frame = 1; frame <= kFrames; ++frame)
    {
        const std::string direct = ReadFile(FramePath(m_Root.Folder() + "/direct", frame));
        const std::string threaded = ReadFile(FramePath(m_Root.Folder() + "/threaded", frame));
        ASSERT_FALSE(direct.empty()) << "frame " << frame << " not captured directly";
        EXPECT_TRUE(direct == threaded) << "frame " << frame << " differs through the threaded client";
    }
}
} // namespace
