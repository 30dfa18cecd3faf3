// WWW.GetText of a finished 1 MiB download (mixed ASCII and multi-byte
// UTF-8) beside a plain UTF-8 to UTF-16 loop over the same bytes into a
// reused buffer. GetText also copies the body into a script array and
// parses the response headers, as a script's call does.
#include "Benchmarks/ScriptingAPI/BenchmarkRig.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "Platform/Net/UrlConnection.h"
#include "ScriptingAPI/Core/WWW.h"
#include "Tests/Common/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Repeats four words of 12, 6, 6 and 5 bytes that hold characters of one, two, three and four
// bytes, so a decoder has to take each of its branches over and over.
std::string Text()
{
    std::string text;
    const char* words[] = {"plain words ", "caf\xc3\xa9 ", "\xe2\x82\xac" "42 ", "\xf0\x9f\x98\x80 "};
    for (size_t i = 0; text.size() < (1u << 20); ++i)
        text += words[i % 4];
    // The four words make 29 bytes, and 36,157 rounds plus the first three words come to one byte
    // over 1 MiB. The cut removes only the last space, so the text ends in the ASCII digit 2.
    text.resize(1u << 20);
    while ((static_cast<unsigned char>(text.back()) & 0xC0) == 0x80 || static_cast<unsigned char>(text.back()) >= 0xC0)
        text.back() = 'x';
    return text;
}

// Decodes without validating, and returns the number of units written. It never resizes the
// output, which must already hold one unit per input byte; that is enough, as no sequence yields
// more units than it has bytes.
size_t DecodeUtf8(const std::string& in, std::u16string& out)
{
    size_t n = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data());
    const unsigned char* end = p + in.size();
    while (p < end)
    {
        uint32_t c = *p++;
        // The lead byte is already consumed here, so the remaining length is compared with the
        // three bytes that must follow.
        if (c >= 0xF0 && end - p >= 3)
        {
            c = ((c & 7) << 18) | ((p[0] & 63u) << 12) | ((p[1] & 63u) << 6) | (p[2] & 63u);
            p += 3;
            // Splits a code point above 0xFFFF into a surrogate pair. F0 9F 98 80 decodes to
            // 0x1F600; less 0x10000 that is 0xF600, which gives D83D and DE00.
            c -= 0x10000;
            out[n++] = static_cast<char16_t>(0xD800 + (c >> 10));
            out[n++] = static_cast<char16_t>(0xDC00 + (c & 1023));
            continue;
        }
        if (c >= 0xE0 && end - p >= 2)
        {
            // E2 82 AC gives 0x2000, 0x80 and 0x2C, together 0x20AC.
            c = ((c & 15) << 12) | ((p[0] & 63u) << 6) | (p[1] & 63u);
            p += 2;
        }
        else if (c >= 0xC0 && end - p >= 1)
            c = ((c & 31) << 6) | (*p++ & 63u);
        out[n++] = static_cast<char16_t>(c);
    }
    return n;
}

void BM_WWWGetText1MiB(benchmark::State& state)
{
    scriptingapibench::EnsureRig();
    SetNetworkMode(NetworkMode::kLoopback);
    LoopbackHttpServer server;
    server.Route("/text", LoopbackRoute::Body(Text(), {{"Content-Type", "text/plain; charset=utf-8"}}));
    auto* www = zelkor::New<OrvexEngine::WWW>(System::String::New(server.Url("/text")));
    // Pumps the network until the download is done, with a bound on the rounds so that a stalled
    // request cannot hang the program. The transfer is finished before timing starts.
    for (int i = 0; i < 100000 && !www->get_isDone(); ++i)
        NetPump(5);
    for (auto _ : state)
        benchmark::DoNotOptimize(www->GetText());
    www->Dispose();
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_WWWGetText1MiB)->Unit(benchmark::kMicrosecond);

void BM_PlainUtf8ToUtf16_1MiB(benchmark::State& state)
{
    const std::string text = Text();
    std::u16string out(text.size(), u'\0');
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(DecodeUtf8(text, out));
        // Makes the compiler treat the buffer as read, so the stores of the decoded units are not
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}
BENCHMARK(BM_PlainUtf8ToUtf16_1MiB)->Unit(benchmark::kMicrosecond);
} // namespace
