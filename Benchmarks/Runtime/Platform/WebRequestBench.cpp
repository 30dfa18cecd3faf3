// The engine's web request over the shell's connection against a loopback
// server: a 64 MiB download beside curl's easy interface into a buffer, and
// 1,000 small requests in flight at once beside the same through one bare
// multi handle.
#include "Platform/Net/UrlConnection.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Tests/Common/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>
#include <vector>

namespace
{
constexpr size_t kBig = 64u << 20;
constexpr int kSmallCount = 1000;

// One server serves all four benchmarks. It starts on first use, which is each benchmark's Url()
// call ahead of its timed loop, and it is never deleted, so it stays up until the process ends.
LoopbackHttpServer& Server()
{
    static LoopbackHttpServer* s_Server = [] {
        auto* server = new LoopbackHttpServer;
        server->Route("/big", LoopbackRoute::Body(std::string(kBig, 'z')));
        server->Route("/small", LoopbackRoute::Body("small answer"));
        return server;
    }();
    return *s_Server;
}

void BM_WWWDownload64MiB(benchmark::State& state)
{
    SetNetworkMode(NetworkMode::kLoopback);
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        WWW* request = WWW::Create(url.c_str(), nullptr, -1, {});
        // Completion is polled: each turn pumps the network once and asks again. The error is
        // looked at after the loop, so a failed request must also report itself done for the loop
        // to end.
        while (!request->IsDownloadDone())
            NetPump(10);
        if (request->GetError() != nullptr || request->GetSize() != kBig)
            state.SkipWithError("download failed");
        request->Release();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBig));
}
BENCHMARK(BM_WWWDownload64MiB)->Unit(benchmark::kMillisecond);

// The write callback for libcurl, with the target string passed through CURLOPT_WRITEDATA. It must
// return the full byte count, because libcurl takes any other number as a write error and aborts
// the transfer.
size_t Append(char* bytes, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(bytes, size * count);
    return size * count;
}

void BM_CurlEasyDownload64MiB(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        // The string starts empty in each iteration, so growing it to 64 MiB is part of the
        // measured cost. The easy handle is new each time as well, so no connection is carried
        // over from the previous download.
        std::string body;
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != kBig)
            state.SkipWithError("download failed");
        curl_easy_cleanup(easy);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBig));
}
BENCHMARK(BM_CurlEasyDownload64MiB)->Unit(benchmark::kMillisecond);

void BM_WWW1000SmallInFlight(benchmark::State& state)
{
    SetNetworkMode(NetworkMode::kLoopback);
    const std::string url = Server().Url("/small");
    for (auto _ : state)
    {
        std::vector<WWW*> requests;
        for (int i = 0; i < kSmallCount; ++i)
            requests.push_back(WWW::Create(url.c_str(), nullptr, -1, {}));
        // Each turn pumps first and then recomputes pending from scratch. Once one unfinished
        // request is found, the || skips the query for the rest, so a turn early in the batch
        // costs little more than the pump.
        for (bool pending = true; pending;)
        {
            NetPump(10);
            pending = false;
            for (WWW* r : requests)
                pending = pending || !r->IsDownloadDone();
        }
        // Requests are checked and released after the whole batch is done, so all 1,000 objects
        // are alive together for the length of the batch.
        for (WWW* r : requests)
        {
            if (r->GetError() != nullptr)
                state.SkipWithError("request failed");
            r->Release();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSmallCount);
}
BENCHMARK(BM_WWW1000SmallInFlight)->Unit(benchmark::kMillisecond);

void BM_BareMulti1000SmallInFlight(benchmark::State& state)
{
    const std::string url = Server().Url("/small");
    for (auto _ : state)
    {
        CURLM* multi = curl_multi_init();
        std::vector<CURL*> handles;
        // Sized before any handle is set up, because each handle keeps the address of its own
        // string. Growing the vector later would move the strings and leave those addresses
        // dangling.
        std::vector<std::string> bodies(kSmallCount);
        for (int i = 0; i < kSmallCount; ++i)
        {
            CURL* easy = curl_easy_init();
            curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
            curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[i]);
            curl_multi_add_handle(multi, easy);
            handles.push_back(easy);
        }
        // Starts at 1 just to enter the loop; curl_multi_perform then stores the number of
        // transfers still going. The poll waits for socket activity for at most 10 ms, and is
        // skipped once the count is 0 so the last turn adds no wait.
        int running = 1;
        while (running > 0)
        {
            curl_multi_perform(multi, &running);
            if (running > 0)
                curl_multi_poll(multi, nullptr, 0, 10, nullptr);
        }
        for (CURL* easy : handles)
        {
            // libcurl wants an easy handle taken out of the multi handle before it is cleaned up,
            // and the multi handle cleaned up after its easy handles.
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
        }
        curl_multi_cleanup(multi);
    }
    state.SetItemsProcessed(state.iterations() * kSmallCount);
}
BENCHMARK(BM_BareMulti1000SmallInFlight)->Unit(benchmark::kMillisecond);
} // namespace
