#include "Platform/Net/UrlConnection.h"
#include "Tests/Common/LoopbackHttpServer.h"

#include <gtest/gtest.h>

namespace
{
// Records what a connection reports, in order.
struct Recorder final : NetReports
{
    std::vector<std::string> events;
    int status = 0;
    std::string headerText, failure;
    uint64_t expected = 0;
    std::vector<uint64_t> received;
    bool finished = false;
    void OnStatusError(int s, const std::string& reason) override
    {
        events.push_back("status-error " + std::to_string(s) + " " + reason);
    }
    void OnResponse(int s, uint64_t e, const std::string& text) override
    {
        events.push_back("response");
        status = s;
        expected = e;
        headerText = text;
    }
    void OnDataReceived(uint64_t r, uint64_t) override { received.push_back(r); }
    void OnUploadProgress(uint64_t, uint64_t) override {}
    void OnFailed(const std::string& message) override
    {
        events.push_back("failed");
        failure = message;
    }
    void OnFinished() override
    {
        events.push_back("finished");
        finished = true;
    }
};

// Generous: the server answers on its own thread; no wall-clock assertion.
template <class Done> bool PumpUntil(Done done)
{
    for (PumpDeadline guard; (!done()) && guard.Pending();)
        NetPump(5);
    return done();
}

std::string Body(NetConnection* c)
{
    const uint8_t* data = NetGetData(c);
    return data ? std::string(reinterpret_cast<const char*>(data), NetGetDataLength(c)) : std::string();
}

class UrlConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetNetworkMode(NetworkMode::kLoopback);
        NetClearJournal();
    }
    void TearDown() override
    {
        ResetNetworkMode();
        SetNetResponseLimit(512ull * 1024 * 1024);
    }
    LoopbackHttpServer server;
};

TEST_F(UrlConnectionTest, GetReportsResponseDataAndFinishInOrder)
{
    server.Route("/hello", LoopbackRoute::Body("hello world", {{"X-One", "1"}}));
    Recorder r;
    NetConnection* c = NetStartRequest(&r, server.Url("/hello"), {{"A", "1"}, {"Bad\r\nX-Injected", "x"}}, nullptr, -1);
    ASSERT_TRUE(PumpUntil([&] { return r.finished; }));
    EXPECT_EQ(Body(c), "hello world");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.expected, 11u);
    EXPECT_EQ(r.events, (std::vector<std::string>{"response", "finished"}));
    EXPECT_EQ(r.headerText.rfind("Status: HTTP/1.1 200 OK\n", 0), 0u);
    EXPECT_NE(r.headerText.find("X-One: 1\n"), std::string::npos);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    ASSERT_NE(requests[0].Header("A"), nullptr);
    EXPECT_EQ(requests[0].Header("X-Injected"), nullptr); // a header with a line break never splits the request
    NetDestroyConnection(c);
}

TEST_F(UrlConnectionTest, PostSendsTheBodyByteForByteFromACopy)
{
    server.Route("/post", LoopbackRoute::Body("ok"));
    std::string body("a\0b\xff\r\n", 6);
    Recorder r;
    NetConnection* c = NetStartRequest(&r, server.Url("/post"), {}, reinterpret_cast<const uint8_t*>(body.data()),
                                       static_cast<int64_t>(body.size()));
    body.assign(6, 'Z'); // the caller's buffer may go away once the call returns
    ASSERT_TRUE(PumpUntil([&] { return r.finished; }));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, std::string("a\0b\xff\r\n", 6));
    NetDestroyConnection(c);
}

TEST_F(UrlConnectionTest, StatusErrorsComeBeforeTheResponseAndTheBodyStillArrives)
{
    server.Route("/missing", LoopbackRoute{404, "Not Found", {}, {"gone"}});
    Recorder r;
    NetConnection* c = NetStartRequest(&r, server.Url("/missing"), {}, nullptr, -1);
    ASSERT_TRUE(PumpUntil([&] { return r.finished; }));
    EXPECT_EQ(r.events, (std::vector<std::string>{"status-error 404 Not Found", "response", "finished"}));
    EXPECT_EQ(Body(c), "gone");
    NetDestroyConnection(c);
}

TEST_F(UrlConnectionTest, BrokenTransfersFail)
{
    struct Case
    {
        const char* name;
        LoopbackRoute route;
    };
    LoopbackRoute truncated = LoopbackRoute::Body("short");
    truncated.truncateBy = 100;
    LoopbackRoute reset = LoopbackRoute::Body(std::string(1000, 'r'));
    reset.truncateBy = 1000;
    reset.reset = true;
    // A megabyte header line (with a NUL and a lone CR in it) fails the
    // request; it never reaches the header text.
    LoopbackRoute hugeHeader =
        LoopbackRoute::Body("x", {{"X-Huge", std::string("a\0b\rc", 5) + std::string(1 << 20, 'h')}});
    for (const Case& c : {Case{"/truncated", truncated}, Case{"/reset", reset}, Case{"/huge-header", hugeHeader}})
    {
        SCOPED_TRACE(c.name);
        server.Route(c.name, c.route);
        Recorder r;
        NetConnection* connection = NetStartRequest(&r, server.Url(c.name), {}, nullptr, -1);
        ASSERT_TRUE(PumpUntil([&] { return r.finished; }));
        EXPECT_EQ(r.events.back(), "finished");
        EXPECT_NE(std::find(r.events.begin(), r.events.end(), "failed"), r.events.end());
        EXPECT_FALSE(r.failure.empty());
        NetDestroyConnection(connection);
    }
}

TEST_F(UrlConnectionTest, ABodyPastTheLimitFailsTheRequest)
{
    LoopbackRoute big = LoopbackRoute::Body(std::string(5000, 'x'));
    big.contentLength = false; // the limit must hold without a declared length too
    server.Route("/big", big);
    server.Route("/declared", LoopbackRoute::Body(std::string(5000, 'y')));
    SetNetResponseLimit(4096);
    for (const char* path : {"/big", "/declared"})
    {
        SCOPED_TRACE(path);
        Recorder r;
        NetConnection* c = NetStartRequest(&r, server.Url(path), {}, nullptr, -1);
        ASSERT_TRUE(PumpUntil([&] { return r.finished; }));
        EXPECT_NE(r.failure.find("limit"), std::string::npos) << r.failure;
        EXPECT_LE(NetGetDataLength(c), 4096u);
        NetDestroyConnection(c);
    }
}

TEST_F(UrlConnectionTest, NetworkModeDecidesWhatMayBeReached)
{
    server.Route("/x", LoopbackRoute::Body("x"));
    {
        SetNetworkMode(NetworkMode::kOff);
        Recorder r;
        NetConnection* c = NetStartRequest(&r, server.Url("/x"), {}, nullptr, -1);
        EXPECT_TRUE(r.finished); // at once, before any pump
        EXPECT_EQ(r.events, (std::vector<std::string>{"failed", "finished"}));
        NetDestroyConnection(c);
    }
    {
        SetNetworkMode(NetworkMode::kLoopback);
        Recorder r;
        NetConnection* c = NetStartRequest(&r, "http://192.0.2.1/x", {}, nullptr, -1);
        EXPECT_TRUE(r.finished);
        EXPECT_NE(r.failure.find("loopback"), std::string::npos);
        NetDestroyConnection(c);
    }
    {
        Recorder r;
        NetConnection* c =
            NetStartRequest(&r, "http://localhost:" + std::to_string(server.Port()) + "/x", {}, nullptr, -1);
        ASSERT_TRUE(PumpUntil([&] { return r.finished; }));
        EXPECT_TRUE(r.failure.empty()) << r.failure;
        NetDestroyConnection(c);
    }
    EXPECT_TRUE(server.Requests().size() == 1u);
    NetworkMode mode;
    EXPECT_TRUE(ParseNetworkMode("LoopBack", mode));
    EXPECT_EQ(mode, NetworkMode::kLoopback);
    EXPECT_FALSE(ParseNetworkMode("all", mode));
}

TEST_F(UrlConnectionTest, AbortTakesEffectAtTheNextChunkAndDestroyStopsReports)
{
    LoopbackRoute gated;
    gated.pieces = {"one", "two", "three"};
    gated.gatePieces = true;
    server.Route("/gated", gated);
    Recorder r;
    NetConnection* c = NetStartRequest(&r, server.Url("/gated"), {}, nullptr, -1);
    ASSERT_TRUE(PumpUntil([&] { return !r.received.empty(); }));
    EXPECT_FALSE(r.finished);
    NetAbort(c);
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return r.finished; }));
    EXPECT_TRUE(r.failure.empty());
    EXPECT_EQ(Body(c), "onetwo");
    NetDestroyConnection(c);

    Recorder late;
    c = NetStartRequest(&late, server.Url("/gated"), {}, nullptr, -1);
    ASSERT_TRUE(PumpUntil([&] { return !late.received.empty(); }));
    NetDestroyConnection(c);
    server.Release();
    server.Release();
    for (int i = 0; i < 20; ++i)
        NetPump(1);
    EXPECT_FALSE(late.finished);
    EXPECT_EQ(NetRunningCount(), 0);
}

TEST_F(UrlConnectionTest, TheJournalMasksSecrets)
{
    server.Route("/q", LoopbackRoute::Body("q"));
    Recorder r;
    const std::string url = "http://user:hunter2@127.0.0.1:" + std::to_string(server.Port()) + "/q?token=s3cret&x=1";
    NetConnection* c = NetStartRequest(&r, url, {}, nullptr, -1);
    ASSERT_TRUE(PumpUntil([&] { return r.finished; }));
    const auto journal = NetJournal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0], "GET http://127.0.0.1:" + std::to_string(server.Port()) + "/q?token=***&x=*** -> 200");
    EXPECT_EQ(journal[0].find("hunter2"), std::string::npos);
    // The credentials never travel in the request line.
    EXPECT_EQ(server.Requests()[0].path, "/q?token=s3cret&x=1");
    EXPECT_EQ(MaskUrlForJournal("http://a:b@h/p?k=v#frag"), "http://***@h/p?k=***#***");
    NetDestroyConnection(c);
}

TEST_F(UrlConnectionTest, AnOwnerThatAlwaysAnswersAChallengeIsAskedABoundedNumberOfTimes)
{
    // Refuses every credential: the first a 401 challenge, the second a 407.
    LoopbackRoute refusing = LoopbackRoute::Body("secret");
    refusing.requireAuthorization = "Basic never";
    server.Route("/401", refusing);
    server.Route("/407", LoopbackRoute{407,
                                       "Proxy Authentication Required",
                                       {{"Proxy-Authenticate", "Basic realm=\"proxy\""}},
                                       {"denied"}});
    struct Answering final : NetReports
    {
        Recorder record;
        std::vector<int> failureCounts;
        NetAuthAnswer OnAuthenticationChallenge(const NetAuthChallenge& challenge) override
        {
            failureCounts.push_back(challenge.previousFailureCount);
            NetAuthAnswer answer;
            answer.kind = NetAuthAnswer::kUseCredential;
            answer.user = "user";
            answer.password = "wrong";
            return answer;
        }
        void OnStatusError(int s, const std::string& reason) override { record.OnStatusError(s, reason); }
        void OnResponse(int s, uint64_t e, const std::string& text) override { record.OnResponse(s, e, text); }
        void OnDataReceived(uint64_t r, uint64_t e) override { record.OnDataReceived(r, e); }
        void OnUploadProgress(uint64_t, uint64_t) override {}
        void OnFailed(const std::string& message) override { record.OnFailed(message); }
        void OnFinished() override { record.OnFinished(); }
    };
    const std::pair<std::string, std::string> cases[] = {{"/401", "status-error 401 Unauthorized"},
                                                         {"/407", "status-error 407 Proxy Authentication Required"}};
    for (const auto& [path, statusError] : cases)
    {
        SCOPED_TRACE(path);
        const size_t before = server.Requests().size();
        Answering owner;
        NetConnection* c = NetStartRequest(&owner, server.Url(path), {}, nullptr, -1);
        ASSERT_TRUE(PumpUntil([&] { return owner.record.finished; }));
        EXPECT_EQ(owner.failureCounts, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(server.Requests().size() - before, size_t(1 + kNetAuthFailureLimit));
        // The last challenge's response is the request's answer.
        EXPECT_EQ(owner.record.events, (std::vector<std::string>{statusError, "response", "finished"}));
        EXPECT_EQ(Body(c), "denied");
        NetDestroyConnection(c);
    }
}

TEST(NetResponseHead, AnyTextParsesWithoutHarm)
{
    NetResponseHead head;
    const std::string raw("HTTP/1.1 200 OK\r\nA: 1\rB: 2\nnocolon\r\nC:\0x\r\n: empty-name\r\n", 52);
    head.AddLine(raw.data(), raw.size());
    EXPECT_EQ(head.status, 200);
    ASSERT_EQ(head.headers.size(), 3u);
    EXPECT_EQ(head.headers[1], (std::pair<std::string, std::string>("B", "2")));
    EXPECT_EQ(head.headers[2].second, std::string("\0x", 2));
    const std::string huge(NetResponseHead::kMaxHeadBytes + 1, 'h');
    head.AddLine(huge.data(), huge.size());
    EXPECT_FALSE(head.withinLimits);
    NetResponseHead redirected;
    redirected.AddLine("HTTP/1.1 302 Found\r\n", 20);
    redirected.AddLine("Location: /b\r\n", 14);
    redirected.AddLine("HTTP/1.1 201 Created\r\n", 22);
    EXPECT_EQ(redirected.status, 201);
    EXPECT_TRUE(redirected.headers.empty());
}
} // namespace
