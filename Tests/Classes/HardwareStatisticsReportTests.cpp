#include "Runtime/Platform/iOS/HardwareStatistics.h"

#include "Platform/Net/UrlConnection.h"
#include "Platform/OS/PreferencesStore.h"
#include "Runtime/FilesThreadsJobs/Utilities/PlatformHelpers.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Common/TemporaryDataRoot.h"

#include <gtest/gtest.h>

namespace
{
HardwareStatisticsFields Fields()
{
    HardwareStatisticsFields f;
    f.os = "iOS 9.3";
    f.screen = "640 x 1136";
    f.gfxVersion = "OpenGL ES 2.0";
    return f;
}

class HardwareStatisticsReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetStandardUserDefaults().Reload();
        SetNetworkMode(NetworkMode::kLoopback);
        server.Route("/ok/HWStats.cgi", LoopbackRoute::Body("thanks"));
        server.Route("/down/HWStats.cgi", LoopbackRoute{503, "Service Unavailable", {}, {"later"}});
    }
    void TearDown() override
    {
        SetHardwareStatisticsHost("");
        ResetNetworkMode();
        GetStandardUserDefaults().Reload();
    }
    // One start of the application: send, wait for the answer, clean up.
    size_t Start(bool interactive = true, bool enabled = true)
    {
        const size_t before = server.Requests().size();
        WWW* request = nullptr;
        SendHardwareStatisticsWith(interactive, enabled, &Fields, &request);
        if (request != nullptr)
            for (PumpDeadline guard; !PollHardwareStatisticsRequest(request) && guard.Pending();)
                NetPump(5);
        ReleaseHardwareStatisticsRequest(&request);
        EXPECT_EQ(request, nullptr);
        return server.Requests().size() - before;
    }
    static bool StatsDone() { return GetPreferenceYesNo("StatsDone", false); }

    TemporaryDataRoot root;
    LoopbackHttpServer server;
};
} // namespace

TEST_F(HardwareStatisticsReportTest, NothingWithoutAHostABatchRunOrStatisticsOff)
{
    EXPECT_EQ(GetHardwareStatisticsHost(), "");
    EXPECT_EQ(Start(), 0u);
    SetHardwareStatisticsHost(server.Url("/ok"));
    EXPECT_EQ(Start(false, true), 0u);
    EXPECT_EQ(Start(true, false), 0u);
    EXPECT_FALSE(StatsDone());
    EXPECT_EQ(GetPreferenceString("StatsDone"), "");
}

TEST_F(HardwareStatisticsReportTest, DoneOnlyAfterATwoHundredAnswer)
{
    SetHardwareStatisticsHost(server.Url("/down"));
    EXPECT_EQ(Start(), 1u);
    EXPECT_FALSE(StatsDone()); // a failed report is tried again at the next start
    EXPECT_EQ(Start(), 1u);

    SetHardwareStatisticsHost(server.Url("/ok"));
    EXPECT_EQ(Start(), 1u);
    EXPECT_TRUE(StatsDone());
    EXPECT_EQ(GetPreferenceString("StatsDone"), "yes");
    EXPECT_EQ(Start(), 0u); // a second start sends nothing

    const LoopbackRequest sent = server.Requests().back();
    EXPECT_EQ(sent.method, "POST");
    ASSERT_NE(sent.Header("Content-Type"), nullptr);
    EXPECT_EQ(*sent.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent.body, BuildHardwareStatisticsForm(Fields()));
    EXPECT_NE(sent.body.find("&screen=640+x+1136&"), std::string::npos);
}
