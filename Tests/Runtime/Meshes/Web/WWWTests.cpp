/*
 * Runs web requests against a local HTTP server and checks their headers, progress, errors and
 * archive streams. Most tests create a request, pump the network until it reports the awaited
 * state, inspect it and release it. Two tests use the per-frame web step instead, under
 * process-wide settings that they must put back before they end. Tests that download an archive
 * also need a file system, created before the request and destroyed after its release.
 */
#include "Runtime/Meshes/Web/WWW.h"

#include "Platform/Net/UrlConnection.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/Platform/iOS/WWW/iPhoneWWW.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tools/WebStreamWriter/WebStreamWriter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Pumps until the predicate holds or the deadline runs out. The predicate is tested before each
// pump, so a condition that already holds costs none, and once more at the end, so false means it
// still did not hold after the last pump. It therefore has to be repeatable.
template <class Done> bool PumpUntil(Done done)
{
    for (PumpDeadline guard; (!done()) && guard.Pending();)
        NetPump(5);
    return done();
}

// The server is a member, so each test gets a fresh one with no routes and an empty request list,
// and it lives until after TearDown has reset the network mode.
class WWWTest : public ::testing::Test
{
protected:
    void SetUp() override { SetNetworkMode(NetworkMode::kLoopback); }
    void TearDown() override { ResetNetworkMode(); }
    LoopbackHttpServer server;
};

TEST_F(WWWTest, OnlyWebUrlsCarryTheVersionHeader)
{
    server.Route("/v", LoopbackRoute::Body("v"));
    // The caller supplies the version header itself with another value. The server must still see
    // the engine's version, so a caller cannot replace it.
    WWW* request = WWW::Create(server.Url("/v").c_str(), nullptr, -1, {{"X-Orvex-Version", "mine"}});
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_NE(requests[0].Header("X-Orvex-Version"), nullptr);
    EXPECT_EQ(*requests[0].Header("X-Orvex-Version"), GetEngineVersionString());
    request->Release();

    // Other schemes never reach a server; they fail without the header. The
    // file is one nothing can create (a name under /proc), so the request
    // fails on every machine.
    SetNetworkMode(NetworkMode::kAny);
    // The last entry is shorter than any web scheme, so a check of the URL's prefix must cope with
    // a string that ends early.
    for (const char* url : {"file:///proc/orvex-no-such-file/x", "ftp://127.0.0.1/x", "htt"})
    {
        WWW* other = WWW::Create(url, nullptr, -1, {});
        ASSERT_TRUE(PumpUntil([&] { return other->IsDone(); })) << url;
        EXPECT_NE(other->GetError(), nullptr) << url;
        other->Release();
    }
    EXPECT_EQ(server.Requests().size(), 1u);
}

// The gated route sends 4 of its 8 bytes and then waits for the server's Release, which gives a
// stable halfway point: progress is 4 / 8 = 0.5 and the request cannot finish while it is being
// inspected.
TEST_F(WWWTest, ProgressErrorsAndTheLiveList)
{
    LoopbackRoute slow;
    slow.pieces = {"aaaa", "bbbb"};
    slow.gatePieces = true;
    server.Route("/slow", slow);
    server.Route("/fail", LoopbackRoute{500, "Internal Server Error", {}, {"oops"}});

    // Live requests are compared with this starting count rather than with zero, so requests left
    // from elsewhere do not matter.
    const size_t live = iPhoneWWW::LiveRequestCount();
    WWW* request = WWW::Create(server.Url("/slow").c_str(), nullptr, -1, {});
    EXPECT_EQ(iPhoneWWW::LiveRequestCount(), live + 1);
    EXPECT_EQ(request->GetProgress(), 0.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    EXPECT_EQ(request->GetError(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return request->GetSize() == 4; }));
    EXPECT_FLOAT_EQ(request->GetProgress(), 0.5f);
    EXPECT_EQ(request->GetUploadProgress(), 1.0f);
    EXPECT_FALSE(request->IsDone());
    EXPECT_NE(request->GetResponseHeaders().find("Content-Length: 8"), std::string::npos);
    request->Cancel(); // takes effect at the next chunk
    // The second piece must be let go after Cancel: the cancellation is noticed when a chunk
    // arrives, and a closed gate would leave the request waiting until the deadline.
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    // A finished request reports full progress even when it was cancelled partway.
    EXPECT_EQ(request->GetProgress(), 1.0f);
    EXPECT_EQ(request->GetWebStream(), nullptr); // not an archive
    request->Release();
    EXPECT_EQ(iPhoneWWW::LiveRequestCount(), live);

    WWW* failing = WWW::Create(server.Url("/fail").c_str(), nullptr, -1, {});
    ASSERT_TRUE(PumpUntil([&] { return failing->IsDone(); }));
    ASSERT_NE(failing->GetError(), nullptr);
    // The error is built from the status code and reason; the response body is not part of it.
    EXPECT_STREQ(failing->GetError(), "500: Internal Server Error");
    failing->Release();
}

TEST_F(WWWTest, ABrokenArchiveReportsTheStreamErrorWithTheUrl)
{
    CreateFileSystem();
    GetFileSystem().MountMemoryFileSystem();
    // A whole archive less its last bytes: the stream fails once the download ends.
    const std::vector<uint8_t> whole = WriteWebStreamArchive({{"CAB-1", std::vector<uint8_t>(5000, 7)}});
    const std::string archive(whole.begin(), whole.end() - 100);
    server.Route("/broken", LoopbackRoute::Body(archive));
    WWW* request = WWW::Create(server.Url("/broken").c_str(), nullptr, -1, {});
    // Only the download is awaited by pumping. The archive's stream is then finished by
    // WaitForWebStream, after which the request must be done without another pump.
    ASSERT_TRUE(PumpUntil([&] { return request->IsDownloadDone(); }));
    ASSERT_NE(request->GetWebStream(), nullptr);
    request->WaitForWebStream();
    EXPECT_TRUE(request->IsDone());
    ASSERT_NE(request->GetError(), nullptr);
    // The text is copied into a string that does not depend on the request, which is released
    // below.
    const std::string error = request->GetError();
    EXPECT_NE(error.find(" URL: " + server.Url("/broken")), std::string::npos) << error;
    request->Release();
    DestroyFileSystem();
}

// A headless run's web step: one call returns with every transfer and its
// archive's stream finished, however late the server answers.
TEST_F(WWWTest, TheWebStepCanCompleteEveryRequestWithinOneFrame)
{
    CreateFileSystem();
    GetFileSystem().MountMemoryFileSystem();
    LoopbackRoute gated;
    gated.pieces = {"aaaa", "bbbb"};
    gated.gatePieces = true;
    server.Route("/gated", gated);
    const std::vector<uint8_t> archive = WriteWebStreamArchive({{"CAB-1", std::vector<uint8_t>(5000, 7)}});
    server.Route("/archive", LoopbackRoute::Body(std::string(archive.begin(), archive.end())));

    SetWebRequestsCompleteWithinFrame(true);
    WWW* plain = WWW::Create(server.Url("/gated").c_str(), nullptr, -1, {});
    WWW* packed = WWW::Create(server.Url("/archive").c_str(), nullptr, -1, {});
    // UpdateWebRequests blocks this thread until the gated body is complete, so the gate has to be
    // opened from another one. The thread must be joined before it goes out of scope, since
    // destroying a joinable std::thread ends the process.
    std::thread opener([&] { server.Release(); });
    UpdateWebRequests();
    opener.join();
    EXPECT_TRUE(plain->IsDone());
    EXPECT_EQ(plain->GetSize(), 8u);
    ASSERT_NE(packed->GetWebStream(), nullptr);
    EXPECT_TRUE(packed->IsDone());
    EXPECT_EQ(packed->GetError(), nullptr);
    // No archive stream may be left waiting for a later update.
    EXPECT_EQ(GetWebStreamUpdateCount(), 0u);
    // The setting outlives this test, and later ones expect requests to advance by pumping.
    SetWebRequestsCompleteWithinFrame(false);
    // Without the wait the transfers are still running here: finish them.
    PumpUntil([&] { return plain->IsDone() && packed->IsDone(); });
    plain->Release();
    packed->Release();
    DestroyFileSystem();
}

// A paced headless run: the body lands in the first web step, and the
// request shows a budget of it a step until the whole is shown.
TEST_F(WWWTest, APacedRequestShowsItsBodyABudgetAWebStepAtATime)
{
    server.Route("/body", LoopbackRoute::Body(std::string(250, 'x')));
    server.Route("/small", LoopbackRoute::Body("ok"));
    SetWebRequestsCompleteWithinFrame(true);
    // With 250 bytes and 100 shown a step, the steps show 100, 200 and then the remaining 50: 0.4,
    // 0.8 and 1.0. The fourth step checks that a fully shown request stays at 1.0 and done.
    SetWebBytesPerFrame(100);
    WWW* request = WWW::Create(server.Url("/body").c_str(), nullptr, -1, {});
    WWW* small = WWW::Create(server.Url("/small").c_str(), nullptr, -1, {});
    EXPECT_FALSE(request->IsDone());
    std::vector<float> progress;
    std::vector<bool> done;
    for (int step = 0; step < 4; ++step)
    {
        UpdateWebRequests();
        // The transfer and what the request shows are separate: the download is complete from the
        // first step, while IsDone waits for the last byte to be shown.
        EXPECT_TRUE(request->IsDownloadDone()) << "the transfer completes within the frame";
        progress.push_back(request->GetProgress());
        done.push_back(request->IsDone());
    }
    EXPECT_EQ(progress, (std::vector<float>{0.4f, 0.8f, 1.0f, 1.0f}));
    EXPECT_EQ(done, (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(small->IsDone()) << "a body under the budget shows after one step";
    EXPECT_EQ(request->GetSize(), 250u);
    SetWebBytesPerFrame(0);
    SetWebRequestsCompleteWithinFrame(false);
    request->Release();
    small->Release();
}

TEST(WWWTimeRemaining, EstimatesFromTheRateSoFar)
{
    // These inputs offer nothing to estimate from: 0 of 100, 100 of 100, and a total of 0. The
    // answer is a plain 0 instead of an infinity or NaN from dividing by zero.
    EXPECT_EQ(EstimateTimeRemaining(0, 100, 0.0), 0.0);
    EXPECT_EQ(EstimateTimeRemaining(100, 100, 0.0), 0.0);
    EXPECT_EQ(EstimateTimeRemaining(10, 0, 0.0), 0.0);
}
} // namespace
