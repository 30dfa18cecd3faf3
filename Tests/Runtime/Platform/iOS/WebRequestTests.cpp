// The device's web request end to end: the engine request, the shell's
// connection delegate and the URL layer against a scripted loopback server.
#include "Classes/Orvex/WWWConnection.h"
#include "Platform/Net/UrlConnection.h"
#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/OSReport.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/Platform/iOS/WWW/iPhoneWWW.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Common/LoopbackTlsServer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
template <class Done> bool PumpUntil(Done done)
{
    for (PumpDeadline guard; (!done()) && guard.Pending();)
        NetPump(5);
    return done();
}

std::vector<std::string>& Logged()
{
    static std::vector<std::string> lines;
    return lines;
}

void Record(OSReportKind, const char* message)
{
    Logged().push_back(message);
}

class WebRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetNetworkMode(NetworkMode::kLoopback);
        Logged().clear();
        SetOSReportHandler(&Record);
        NetClearJournal();
    }
    void TearDown() override
    {
        SetOSReportHandler(nullptr);
        ResetNetworkMode();
    }
    WWW* Get(const std::string& url) { return WWW::Create(url.c_str(), nullptr, -1, {}); }
    static bool AnyLogHas(const std::string& text)
    {
        for (const std::string& line : Logged())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    LoopbackHttpServer server;
};
} // namespace

TEST_F(WebRequestTest, CredentialsLeaveTheUrlAndAnswerOneChallenge)
{
    LoopbackRoute guarded = LoopbackRoute::Body("secret body");
    guarded.requireAuthorization = "Basic dXNlcjpwQHNz"; // user:p@ss
    server.Route("/a/b", guarded);
    const std::string url =
        "http://user:p%40ss@127.0.0.1:" + std::to_string(server.Port()) + "/a/b?x=1&y=2#frag";

    WWW* request = Get(url);
    EXPECT_EQ(std::string(request->GetUrl()),
              "http://127.0.0.1:" + std::to_string(server.Port()) + "/a/b?x=1&y=2#frag");
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(request->GetData()), request->GetSize()), "secret body");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u); // the challenge, then the answer
    EXPECT_EQ(requests[0].Header("Authorization"), nullptr);
    EXPECT_EQ(requests[0].path, "/a/b?x=1&y=2");
    ASSERT_NE(requests[1].Header("Authorization"), nullptr);
    request->Release();

    // Credentials never reach a log or the journal.
    for (const std::string& line : Logged())
        EXPECT_EQ(line.find("p@ss"), std::string::npos) << line;
    for (const std::string& line : NetJournal())
        EXPECT_EQ(line.find("p%40ss"), std::string::npos) << line;
    EXPECT_TRUE(AnyLogHas("You are using download over http (host 127.0.0.1)"));
}

TEST_F(WebRequestTest, WrongOrMissingCredentialsAreNotRetried)
{
    LoopbackRoute guarded = LoopbackRoute::Body("secret body");
    guarded.requireAuthorization = "Basic never";
    server.Route("/g", guarded);
    struct Case
    {
        std::string url;
        size_t requests;
    };
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::vector<Case> cases = {
        {"http://user:wrong@" + host + "/g", 2}, // answered once, the second challenge cancelled
        {"http://" + host + "/g", 1},            // no user: cancelled at once
        {"http://user@" + host + "/g", 1},       // no password: cancelled at once
    };
    for (const Case& c : cases)
    {
        const size_t before = server.Requests().size();
        WWW* request = Get(c.url);
        ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); })) << c.url;
        ASSERT_NE(request->GetError(), nullptr) << c.url;
        EXPECT_STREQ(request->GetError(), "401: Unauthorized") << c.url;
        // The cancelled challenge's answer is the response, body and all.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(request->GetData()), request->GetSize()), "denied");
        EXPECT_EQ(server.Requests().size() - before, c.requests) << c.url;
        request->Release();
    }
}

TEST_F(WebRequestTest, SchemesStatusesAndBodies)
{
    // "HTTP" in capitals is plain http too; https is not.
    Logged().clear();
    OrvexWWWConnectionDelegate::NewDelegateWithCStringURL("HTTP://127.0.0.1/x", nullptr)->Release();
    EXPECT_TRUE(AnyLogHas("download over http"));
    Logged().clear();
    OrvexWWWConnectionDelegate::NewDelegateWithCStringURL("https://127.0.0.1/x", nullptr)->Release();
    EXPECT_FALSE(AnyLogHas("download over http"));

    // A 404 is an error first, its body still arrives.
    WWW* missing = Get(server.Url("/none"));
    ASSERT_TRUE(PumpUntil([&] { return missing->IsDone(); }));
    EXPECT_STREQ(missing->GetError(), "404: Not Found");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(missing->GetData()), missing->GetSize()), "no such path");
    EXPECT_EQ(missing->GetResponseHeaders().rfind("Status: HTTP/1.1 404 Not Found\n", 0), 0u);
    missing->Release();

    // A chunked body of unknown length: progress 0 until done, then 1.
    LoopbackRoute chunked;
    chunked.chunked = true;
    chunked.pieces = {"hello ", "chunked ", "world"};
    server.Route("/chunked", chunked);
    WWW* streamed = Get(server.Url("/chunked"));
    ASSERT_TRUE(PumpUntil([&] { return streamed->IsDone() || streamed->GetSize() > 0; }));
    if (!streamed->IsDone())
    {
        EXPECT_EQ(streamed->GetProgress(), 0.0f);
    }
    ASSERT_TRUE(PumpUntil([&] { return streamed->IsDone(); }));
    EXPECT_EQ(streamed->GetProgress(), 1.0f);
    EXPECT_EQ(streamed->GetError(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(streamed->GetData()), streamed->GetSize()),
              "hello chunked world");
    streamed->Release();

    // A local file: 200, no length, no headers.
    // One file a process: copies of this program may run at once.
    const std::string path =
        std::filesystem::temp_directory_path() / ("orvex-webrequest-file-" + std::to_string(getpid()) + ".txt");
    std::ofstream(path) << "hello world!";
    WWW* file = Get("file://" + path);
    ASSERT_TRUE(PumpUntil([&] { return file->IsDone(); }));
    EXPECT_EQ(file->GetError(), nullptr);
    EXPECT_EQ(file->GetSize(), 12u);
    EXPECT_EQ(file->GetResponseHeaders(), "");
    file->Release();
    std::filesystem::remove(path);
}

TEST_F(WebRequestTest, PostBodiesUploadProgressAndEmptyBodies)
{
    server.Route("/post", LoopbackRoute::Body("ok"));
    const uint8_t body[5] = {'a', 'b', 'c', 'd', 'e'};
    WWW* post = WWW::Create(server.Url("/post").c_str(), body, 5, {{"Content-Type", "text/plain"}});
    EXPECT_EQ(post->GetUploadProgress(), 0.0f);
    ASSERT_TRUE(PumpUntil([&] { return post->IsDone(); }));
    EXPECT_EQ(post->GetUploadProgress(), 1.0f);
    post->Release();
    const uint8_t none[1] = {0};
    for (auto [data, length] : std::vector<std::pair<const uint8_t*, int64_t>>{{nullptr, 5}, {none, 0}})
    {
        WWW* get = WWW::Create(server.Url("/post").c_str(), data, length, {});
        ASSERT_TRUE(PumpUntil([&] { return get->IsDone(); }));
        get->Release();
    }
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "abcde");
    ASSERT_NE(requests[0].Header("Content-Length"), nullptr);
    EXPECT_EQ(*requests[0].Header("Content-Length"), "5");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[2].method, "GET");
}

TEST_F(WebRequestTest, AbortDestroyAndLateReports)
{
    LoopbackRoute slow;
    slow.pieces = {"aaaa", "bbbb", "cccc"};
    slow.gatePieces = true;
    server.Route("/slow", slow);

    // Before any response: nothing known yet.
    WWW* request = Get(server.Url("/slow"));
    EXPECT_EQ(request->GetProgress(), 0.0f);
    EXPECT_EQ(request->GetUploadProgress(), 0.0f);
    EXPECT_EQ(request->GetETA(), 0.0);
    EXPECT_EQ(request->GetError(), nullptr);
    EXPECT_FALSE(request->IsDone());
    // An abort before data ends the transfer at the first chunk.
    request->Cancel();
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    EXPECT_EQ(request->GetSize(), 4u);
    EXPECT_EQ(request->GetError(), nullptr);
    request->Cancel(); // after completion: nothing
    request->Release();

    // Destroyed before its start ran: the connection still runs to its end,
    // and its reports change nothing.
    const size_t live = iPhoneWWW::LiveRequestCount();
    server.Route("/quick", LoopbackRoute::Body("quick"));
    const size_t before = server.Requests().size();
    WWW* dropped = Get(server.Url("/quick"));
    dropped->Release();
    EXPECT_EQ(iPhoneWWW::LiveRequestCount(), live);
    ASSERT_TRUE(PumpUntil([&] { return server.Requests().size() > before && NetRunningCount() == 0; }));
    for (int i = 0; i < 3; ++i)
        NetPump(0);

    // The same, where a live request now sits at the dropped one's address:
    // the dropped connection's reports still reach nobody.
    WWW* waiting = Get(server.Url("/slow"));
    void* stale = WWWCreateGetRequest(static_cast<iPhoneWWW*>(waiting), {}, server.Url("/quick").c_str());
    WWWDestroyConnection(stale);
    const size_t sent = server.Requests().size();
    ASSERT_TRUE(PumpUntil([&] {
        return server.Requests().size() >= sent + 2 && NetRunningCount() == 1 && waiting->GetSize() > 0;
    }));
    // Only its own first piece arrived.
    EXPECT_FALSE(waiting->IsDone());
    EXPECT_EQ(waiting->GetSize(), 4u);
    ASSERT_TRUE(PumpUntil([&] {
        server.Release();
        return waiting->IsDone();
    }));
    EXPECT_EQ(waiting->GetSize(), 12u);
    waiting->Release();
}

TEST_F(WebRequestTest, ABodyOverTheLimitFailsTheRequest)
{
    const uint64_t limit = GetNetResponseLimit();
    EXPECT_EQ(limit, 512ull * 1024 * 1024);
    SetNetResponseLimit(1000);
    // A lying length, and no length at all: both stop at the limit.
    LoopbackRoute noLength;
    noLength.contentLength = false;
    noLength.pieces = {std::string(600, 'x'), std::string(600, 'y')};
    server.Route("/big", noLength);
    WWW* request = Get(server.Url("/big"));
    ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); }));
    ASSERT_NE(request->GetError(), nullptr);
    EXPECT_NE(std::string(request->GetError()).find("limit"), std::string::npos);
    EXPECT_LE(request->GetSize(), 1000u);
    request->Release();
    SetNetResponseLimit(limit);
}

TEST(WWWConnectionClasses, MisnamedClassesAssert)
{
    SetWWWConnectionDelegateClassName("NoSuchDelegate");
    EXPECT_THROW(OrvexWWWConnectionDelegate::NewDelegateWithCStringURL("http://127.0.0.1/", nullptr),
                 AssertionFailure);
    SetWWWConnectionDelegateClassName("");
    SetWWWRequestProviderClassName("NoSuchProvider");
    EXPECT_THROW(OrvexWWWConnectionDelegate::NewRequestForHTTPMethod("GET", "http://127.0.0.1/", {}),
                 AssertionFailure);
    SetWWWRequestProviderClassName("");
    WWWURLRequest* request = OrvexWWWConnectionDelegate::NewRequestForHTTPMethod("GET", "http://h/", {{"A", "1"}});
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->headers.size(), 1u);
    delete request;
}

TEST_F(WebRequestTest, ASelfSignedServerFailsTheLibrarysTrustCheck)
{
    LoopbackTlsServer tls;
    for (const char* delegateClass : {"OrvexWWWConnectionDelegate", "OrvexWWWConnectionSelfSignedCertDelegate"})
    {
        SetWWWConnectionDelegateClassName(delegateClass);
        WWW* request = Get(tls.Url("/x"));
        ASSERT_TRUE(PumpUntil([&] { return request->IsDone(); })) << delegateClass;
        ASSERT_NE(request->GetError(), nullptr) << delegateClass;
        EXPECT_EQ(request->GetSize(), 0u);
        EXPECT_FALSE(AnyLogHas("download over http")); // https is not plain http
        request->Release();
    }
    SetWWWConnectionDelegateClassName("");
    EXPECT_EQ(tls.HandshakesTried(), 2);
    EXPECT_EQ(tls.HandshakesDone(), 0);
}
