/*
 * Runs WWW requests against a loopback HTTP server and checks what reaches the server and what the
 * handle reports back. The tests share one path: a route is set up, Start opens the handle,
 * PumpUntil drives the network until a condition holds, and the handle is read and disposed. The
 * fixture owns the server and the log capture for the length of a test. Header parsing and the
 * text encodings, which decide how a body becomes a string, are also tested directly without a
 * request.
 */
#include "ScriptingAPI/Core/WWW.h"

#include "Platform/ScriptRuntime/Core/Object.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/ScriptRuntime/System/Text/Encoding.h"
#include "Platform/Net/UrlConnection.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "ScriptingAPI/Core/OrvexException.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/LoopbackHttpServer.h"

#include <gc/gc.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using OrvexEngine::WWW;
using System::Array;
using System::String;

std::string Utf8(String* s)
{
    // The marker keeps a null string apart from an empty one in comparisons.
    return s ? s->ToUtf8() : std::string("<null>");
}

std::string Bytes(Array<uint8_t>* bytes)
{
    // The length is passed along because a body may contain zero bytes, which would end a plain C
    // string early.
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length()));
}

Array<String*>* Strings(std::initializer_list<const char*> items)
{
    auto* array = Array<String*>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (const char* item : items)
        (*array)[i++] = String::New(item);
    return array;
}

// Checks the condition before each pump, so a condition that already holds costs no pumping. When
// the deadline runs out the last check returns false, and the caller's ASSERT_TRUE stops the test
// instead of leaving it hanging.
template <class Done> bool PumpUntil(Done done)
{
    for (PumpDeadline guard; (!done()) && guard.Pending();)
        NetPump(5);
    return done();
}

std::vector<std::string> s_Logged;
void Record(const char* message, const char*, int)
{
    s_Logged.push_back(message);
}

class WWWApiTest : public ::testing::Test
{
protected:
    // The log list is emptied before Record is installed, so a test sees no lines from the one
    // before. The server member already exists here and outlives TearDown.
    void SetUp() override
    {
        SetNetworkMode(NetworkMode::kLoopback);
        s_Logged.clear();
        SetLogEntryHandler(&Record, false);
    }
    void TearDown() override
    {
        SetLogEntryHandler(nullptr, false);
        ResetNetworkMode();
    }
    // Opens a request for a path on the local server. A plain GET needs the constructor alone;
    // with a post body or headers the handle is disposed and initialised again, so the server may
    // see two requests for one call and tests must pick theirs through TheRequest.
    WWW* Start(const std::string& path, Array<uint8_t>* post = nullptr, Array<String*>* headers = nullptr)
    {
        WWW* www = zelkor::New<WWW>(String::New(server.Url(path)));
        if (post || headers)
        {
            // A second request through the same handle would leak the first.
            // The first one's connection still runs to its end (unheard), so
            // the server sees it too.
            www->Dispose();
            www->InitWWW(String::New(server.Url(path)), post, headers);
        }
        return www;
    }
    // The one request the server saw that matches; fails the test when
    // none or several do.
    template <class Match> LoopbackRequest TheRequest(Match match)
    {
        std::vector<LoopbackRequest> found;
        for (const LoopbackRequest& request : server.Requests())
        {
            if (match(request))
                found.push_back(request);
        }
        // A non-fatal check, since fatal ones need a void function. With no match the caller gets
        // a default request and has to check its headers before following them.
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? LoopbackRequest() : found[0];
    }
    bool Finish(WWW* www)
    {
        return PumpUntil([&] { return www->get_isDone(); });
    }
    ConsoleCapture quiet;
    LoopbackHttpServer server;
};

TEST_F(WWWApiTest, HeadersPairUpAndHttpAddsTheVersionHeader)
{
    server.Route("/h", LoopbackRoute::Body("ok"));
    // Names and values alternate in one flat array: a pairs with 1, b with 2, and the trailing c
    // has no value, so it must not be sent at all.
    WWW* www = Start("/h", nullptr, Strings({"a", "1", "b", "2", "c"}));
    ASSERT_TRUE(Finish(www));
    // Start made two requests to this path and only the second carries the header a, which is what
    // singles it out.
    const LoopbackRequest request = TheRequest([](const LoopbackRequest& r) { return r.Header("a") != nullptr; });
    ASSERT_NE(request.Header("a"), nullptr);
    EXPECT_EQ(*request.Header("a"), "1");
    ASSERT_NE(request.Header("b"), nullptr);
    EXPECT_EQ(*request.Header("b"), "2");
    EXPECT_EQ(request.Header("c"), nullptr);
    ASSERT_NE(request.Header("X-Orvex-Version"), nullptr);
    EXPECT_FALSE(request.Header("X-Orvex-Version")->empty());
    // Headers without a post body leave the method at GET.
    EXPECT_EQ(request.method, "GET");
    www->Dispose();
}

TEST_F(WWWApiTest, PostDataArrivesByteForByteEvenOnceTheArrayIsGone)
{
    server.Route("/post", LoopbackRoute::Body("thanks"));
    std::string sent;
    // Stepping by 7 modulo 256 visits every byte value, zero included, because 7 and 256 share no
    // factor: 0, 7, 14 and so on, with 37 * 7 = 259 wrapping to 3.
    for (int i = 0; i < 300000; ++i)
        sent.push_back(static_cast<char>((i * 7) & 0xFF));
    WWW* www;
    {
        auto* post = Array<uint8_t>::New(static_cast<int32_t>(sent.size()));
        std::memcpy(post->Data(), sent.data(), sent.size());
        www = Start("/post", post, nullptr);
        // What the collector would do to an array nothing refers to.
        std::memset(post->Data(), 0xEE, sent.size());
    }
    // The overwrite and this collection both come before the test's first pump, so the body can
    // only match if the request keeps its own copy.
    GC_gcollect();
    ASSERT_TRUE(Finish(www));
    const LoopbackRequest request = TheRequest([](const LoopbackRequest& r) { return r.method == "POST"; });
    // Compared as a bool so that a mismatch does not print two strings of 300000 bytes.
    EXPECT_TRUE(request.body == sent);
    EXPECT_EQ(Utf8(www->GetText()), "thanks");
    www->Dispose();
}

TEST_F(WWWApiTest, ABodyInPiecesGivesRisingProgressAndEmptyBytesUntilDone)
{
    LoopbackRoute route;
    route.pieces = {"first-", "second-", "third"};
    route.gatePieces = true;
    route.headers = {{"Content-Type", "text/plain"}};
    server.Route("/pieces", route);
    WWW* www = Start("/pieces");
    std::vector<float> progress;
    for (int piece = 0; piece < 3; ++piece)
    {
        // The first piece arrives without a release; the second and third each wait for one, which
        // lets the test look at the handle between pieces.
        if (piece > 0)
            server.Release();
        // Bytes received so far: "first-" is 6, "second-" brings 13 and "third" 18, so the
        // progress to wait for is 6/18, 13/18 and then 1.
        const size_t want = piece == 0 ? 6 : piece == 1 ? 13 : 18;
        ASSERT_TRUE(PumpUntil([&] { return www->get_progress() >= float(want) / 18.0f || www->get_isDone(); }));
        progress.push_back(www->get_progress());
        // After the last piece the request may already be done, so the unfinished state is checked
        // only for the first two.
        if (piece < 2)
        {
            EXPECT_FALSE(www->get_isDone());
            Array<uint8_t>* bytes = www->get_bytes();
            ASSERT_NE(bytes, nullptr);
            // An unfinished download gives an empty array rather than null or the part received,
            // while text and headers raise.
            EXPECT_EQ(bytes->get_Length(), 0);
            EXPECT_THROW(www->GetText(), zelkor::Thrown<OrvexEngine::OrvexException>);
            EXPECT_THROW(www->GetResponseHeaders(), zelkor::Thrown<OrvexEngine::OrvexException>);
        }
    }
    ASSERT_TRUE(Finish(www));
    EXPECT_LT(progress[0], progress[1]);
    EXPECT_LE(progress[1], 1.0f);
    EXPECT_EQ(www->get_progress(), 1.0f);
    EXPECT_EQ(Bytes(www->get_bytes()), "first-second-third");
    EXPECT_EQ(www->get_error(), nullptr);
    www->Dispose();
}

TEST_F(WWWApiTest, DisposedHandlesRaiseAndASecondDisposeDoesNothing)
{
    LoopbackRoute stall = LoopbackRoute::Body("part");
    stall.stallAtEnd = true;
    stall.truncateBy = 10;
    server.Route("/stall", stall);
    WWW* www = Start("/stall");
    // Progress above zero proves that data has arrived, and the stalled route keeps the request
    // from finishing, so Dispose meets a download in full flight.
    ASSERT_TRUE(PumpUntil([&] { return www->get_progress() > 0.0f; }));
    www->Dispose(); // cancels the running download
    try
    {
        // A try block instead of EXPECT_THROW, because the message is checked too. FAIL leaves the
        // test if the getter returns.
        www->get_error();
        FAIL() << "no exception";
    }
    catch (const zelkor::Thrown<System::NullReferenceException>& e)
    {
        EXPECT_EQ(Utf8(e.Exception()->get_Message()), "WWW class has already been disposed.");
    }
    EXPECT_THROW(www->get_bytes(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(www->get_isDone(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_NO_THROW(www->Dispose());
    EXPECT_EQ(www->m_Ptr, nullptr);
    // Lets the stalled response go on and pumps for a while, so anything still arriving for the
    // cancelled request is handled while the test is running.
    server.Release();
    for (int i = 0; i < 50; ++i)
        NetPump(1);
}

TEST_F(WWWApiTest, ErrorsOfFailedRequests)
{
    server.Route("/missing", LoopbackRoute{404, "Not Found", {}, {"nothing here"}});
    WWW* missing = Start("/missing");
    ASSERT_TRUE(Finish(missing));
    EXPECT_EQ(Utf8(missing->get_error()), "404: Not Found");
    // The expected text is cut to the length received, so any leading part of the body passes,
    // even an empty one, but wrong bytes do not.
    EXPECT_EQ(Bytes(missing->get_bytes()), std::string("nothing here").substr(0, missing->get_bytes()->get_Length()));
    missing->Dispose();

    // Refused by the network layer when the connection starts, on the next
    // pump: never a request left running.
    SetNetworkMode(NetworkMode::kOff);
    // The server would still answer this path, so the error can come only from the changed network
    // mode.
    WWW* off = Start("/missing");
    ASSERT_TRUE(Finish(off));
    EXPECT_NE(Utf8(off->get_error()).find("off"), std::string::npos);
    off->Dispose();
}

TEST_F(WWWApiTest, ResponseHeadersAndTheirCharset)
{
    // The text mixes the line endings \n, \r\n and a lone \r. Five lines leave three entries: the
    // two content types share one key whatever their case and the later one wins, the line without
    // a colon is dropped, and X-Empty is kept with an empty value.
    String* text = String::New("Status: HTTP/1.1 200 OK\nContent-Type: text/plain\r\ncontent-type: text/html\rno separator\n"
                               "X-Empty: \n");
    auto* headers = WWW::ParseResponseHeaders(text);
    EXPECT_EQ(headers->get_Count(), 3);
    EXPECT_EQ(Utf8(headers->get_Item(String::New("CONTENT-TYPE"))), "text/html");
    EXPECT_EQ(Utf8(headers->get_Item(String::New("STATUS"))), "HTTP/1.1 200 OK");
    EXPECT_EQ(Utf8(headers->get_Item(String::New("X-EMPTY"))), "");
    // A bare status line has no key of its own and is stored whole under STATUS.
    auto* raw = WWW::ParseResponseHeaders(String::New("HTTP/1.1 404 Not Found\nA: b"));
    EXPECT_EQ(Utf8(raw->get_Item(String::New("STATUS"))), "HTTP/1.1 404 Not Found");
    EXPECT_THROW(WWW::ParseResponseHeaders(nullptr), zelkor::Thrown<System::ArgumentException>);

    // The first two rows cover quotes, spaces and a further parameter around the charset name; the
    // second needs its explicit length of 4 because the UTF-16 bytes 68 00 69 00 contain zeros. An
    // unknown charset falls back to UTF-8 with a notice, a missing one does so silently. Bytes
    // that are not valid UTF-8 become U+FFFD, written here as ef bf bd.
    struct Case
    {
        const char* contentType;
        std::string body;
        const char* text;
        const char* webName;
        bool notice;
    } cases[] = {
        {"text/plain; charset=\"ISO-8859-1\"; format=flowed", "caf\xe9", "caf\xc3\xa9", "iso-8859-1", false},
        {"text/plain;charset= 'utf-16' ", std::string("h\0i\0", 4), "hi", "utf-16", false},
        {"text/plain; CHARSET=klingon", "ok \xff", "ok \xef\xbf\xbd", "utf-8", true},
        {"text/plain", "bad \xc3", "bad \xef\xbf\xbd", "utf-8", false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contentType);
        const std::string path = "/text" + std::to_string(index++);
        server.Route(path, LoopbackRoute::Body(c.body, {{"Content-Type", c.contentType}}));
        WWW* www = Start(path);
        ASSERT_TRUE(Finish(www));
        // Cleared once the request is done, so that only lines logged by GetText are counted. The
        // count is checked before GetTextEncoding is called.
        s_Logged.clear();
        EXPECT_EQ(Utf8(www->GetText()), c.text);
        size_t notices = 0;
        for (const std::string& line : s_Logged)
            notices += line.find("klingon") != std::string::npos;
        EXPECT_EQ(notices, c.notice ? 1u : 0u);
        EXPECT_EQ(Utf8(www->GetTextEncoding()->get_WebName()), c.webName);
        www->Dispose();
    }
}

TEST(Encoding, NamesAnyCaseAndInvalidBytes)
{
    using System::Text::Encoding;
    // These compare pointers: a name in any case must lead to the very object the getter returns.
    EXPECT_EQ(Encoding::GetEncoding(String::New("UTF-8")), Encoding::get_UTF8());
    EXPECT_EQ(Encoding::GetEncoding(String::New("Us-Ascii")), Encoding::get_ASCII());
    EXPECT_EQ(Encoding::GetEncoding(String::New("utf-16")), Encoding::get_Unicode());
    EXPECT_THROW(Encoding::GetEncoding(String::New("utf-7")), zelkor::Thrown<System::ArgumentException>);
    EXPECT_THROW(Encoding::GetEncoding(nullptr), zelkor::Thrown<System::ArgumentException>);
    // One replacement character stands for each bad unit. 0x80 is outside ASCII; 3d d8 00 de reads
    // as the pair D83D DE00, which is U+1F600; 00 dc is a low surrogate on its own and the odd 41
    // is half a unit, so that row gives two; the cut sequence e2 82 gives one for each byte. The
    // UTF-16 rows pass lengths because they contain zero bytes.
    struct Case
    {
        const char* name;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"us-ascii", "a\x80z", u"a\uFFFDz"},
        {"iso-8859-1", "\xff\x41", u"\u00FFA"},
        {"utf-16", std::string("\x3d\xd8\x00\xde", 4), u"\U0001F600"},
        {"utf-16", std::string("\x00\xdc\x41", 3), u"\uFFFD\uFFFD"},
        {"utf-8", "\xe2\x82", u"\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
    {
        auto* bytes = Array<uint8_t>::New(static_cast<int32_t>(c.bytes.size()));
        std::memcpy(bytes->Data(), c.bytes.data(), c.bytes.size());
        String* text = Encoding::GetEncoding(String::New(c.name))->GetString(bytes);
        EXPECT_TRUE(text->View() == c.text) << c.name << " " << c.bytes.size() << " -> " << text->get_Length();
    }
    auto* utf8 = Encoding::get_UTF8()->GetBytes(String::New("\xc3\xa9"));
    EXPECT_EQ(utf8->get_Length(), 2);
    // Starting at 1 and taking 2 would end at 3, past the array's 2 bytes.
    EXPECT_THROW(Encoding::get_UTF8()->GetString(utf8, 1, 2), zelkor::Thrown<System::ArgumentOutOfRangeException>);
}
} // namespace
