// A 64 MiB loopback download through the URL layer (one request, pumped
// until done, the body kept) beside curl_easy_perform of the same URL
// writing into a reserved buffer. The server is the tests' scripted one on
// its own thread.
#include "Platform/Net/UrlConnection.h"
#include "Tests/Common/LoopbackHttpServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

namespace
{
// Times a 64 MiB loopback download through the URL layer and through plain libcurl. Both fetch the
// same route from one server, started by whichever benchmark needs it first. Each iteration makes
// a new connection, receives the whole body and checks its length, so a short transfer is reported
// as an error and not as a fast run.
constexpr size_t kSize = 64u << 20;

LoopbackHttpServer& Server()
{
    // Held by pointer and never deleted, so no server destructor runs at program exit.
    static LoopbackHttpServer* s_Server = []
    {
        auto* server = new LoopbackHttpServer;
        server->Route("/big", LoopbackRoute::Body(std::string(kSize, 'z')));
        return server;
    }();
    return *s_Server;
}

// OnFinished ends the pump loop; the failed flag is read after it.
struct Done final : NetReports
{
    bool finished = false;
    bool failed = false;
    void OnStatusError(int, const std::string&) override { failed = true; }
    void OnResponse(int, uint64_t, const std::string&) override {}
    void OnDataReceived(uint64_t, uint64_t) override {}
    void OnUploadProgress(uint64_t, uint64_t) override {}
    void OnFailed(const std::string&) override { failed = true; }
    void OnFinished() override { finished = true; }
};

void BM_UrlLayerDownload64MiB(benchmark::State& state)
{
    SetNetworkMode(NetworkMode::kLoopback);
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        // Declared before the request that is given its address, so it is still alive when the
        // connection is destroyed.
        Done done;
        NetConnection* c = NetStartRequest(&done, url, {}, nullptr, -1);
        while (!done.finished)
            NetPump(10);
        // The length has to be read before the connection is destroyed.
        if (done.failed || NetGetDataLength(c) != kSize)
            state.SkipWithError("download failed");
        NetDestroyConnection(c);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_UrlLayerDownload64MiB)->Unit(benchmark::kMillisecond);

// libcurl treats any return value other than the byte count it passed as a write error and aborts
// the transfer.
size_t Append(char* bytes, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(bytes, size * count);
    return size * count;
}

void BM_CurlEasyPerform64MiB(benchmark::State& state)
{
    const std::string url = Server().Url("/big");
    for (auto _ : state)
    {
        std::string body;
        // Reserving up front keeps regrowth copies out of the measured time.
        body.reserve(kSize);
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        if (curl_easy_perform(easy) != CURLE_OK || body.size() != kSize)
            state.SkipWithError("download failed");
        curl_easy_cleanup(easy);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_CurlEasyPerform64MiB)->Unit(benchmark::kMillisecond);
} // namespace
