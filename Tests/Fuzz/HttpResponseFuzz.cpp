// Whole HTTP responses are outside data: any bytes a loopback server sends
// (status line, header lines, lengths, bodies, redirects) end in a done
// engine request with an error or a body, never a crash or a hang.
#include "Platform/Net/UrlConnection.h"
#include "Platform/OS/OSReport.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Tests/Common/LoopbackHttpServer.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <string>

namespace
{
LoopbackHttpServer& Server()
{
    static LoopbackHttpServer* server = new LoopbackHttpServer;
    return *server;
}

void Quiet(OSReportKind, const char*) {}
} // namespace

extern "C" size_t OrvexFuzzMutationCount()
{
    // Each input is a real connection: fewer, but every one end to end.
    return 300;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const char* seeds[] = {
        "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Type: text/plain\r\n\r\nhello",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
        "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno",
        "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n",
        "HTTP/1.1 302 Found\r\nLocation: /missing\r\n\r\n",
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"r\"\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\ncut short",
        "HTTP/1.1 200\r\nno colon here\r\n\r\nbody",
        "HTTP/9 abc\r\n\r\n",
        "garbage",
    };
    for (const char* seed : seeds)
        OrvexFuzzAddSeed(corpus, seed, std::char_traits<char>::length(seed));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SetOSReportHandler(&Quiet);
    SetNetworkMode(NetworkMode::kLoopback);
    LoopbackRoute route;
    route.rawHead.assign(reinterpret_cast<const char*>(data), size);
    if (route.rawHead.empty())
        route.rawHead = " ";
    Server().Route("/r", route);
    WWW* request = WWW::Create(Server().Url("/r").c_str(), nullptr, -1, {});
    for (PumpDeadline guard; !request->IsDownloadDone() && guard.Pending();)
        NetPump(5);
    if (!request->IsDownloadDone())
        __builtin_trap();
    if (request->GetSize() > 0 && request->GetData() == nullptr)
        __builtin_trap();
    (void)request->GetProgress();
    (void)request->GetResponseHeaders();
    (void)request->GetError();
    request->Release();
    return 0;
}
