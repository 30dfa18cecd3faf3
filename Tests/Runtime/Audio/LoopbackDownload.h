#pragma once
// The audio tests' downloads: real requests through WWW to a scripted
// server on 127.0.0.1, pumped until the bytes the test waits for arrived.
// A gated route holds the rest of a body back until the test releases it.
#include "Platform/Net/UrlConnection.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Tests/Common/LoopbackHttpServer.h"

#include <string>

class LoopbackDownloads
{
public:
    LoopbackDownloads() { SetNetworkMode(NetworkMode::kLoopback); }
    ~LoopbackDownloads() { ResetNetworkMode(); }
    LoopbackDownloads(const LoopbackDownloads&) = delete;
    LoopbackDownloads& operator=(const LoopbackDownloads&) = delete;

    // A body sent in pieces, each after the first once the test releases it.
    void Gated(const std::string& path, std::vector<std::string> pieces, bool contentLength = true)
    {
        LoopbackRoute route;
        route.pieces = std::move(pieces);
        route.gatePieces = true;
        route.contentLength = contentLength;
        server.Route(path, std::move(route));
    }
    WWW* Start(const std::string& path) { return WWW::Create(server.Url(path).c_str(), nullptr, 0, WWWHeaders()); }
    // Pumps until done() holds (a guard against a hang, not a timing check).
    template <class Done> bool PumpUntil(Done done)
    {
        for (PumpDeadline guard; !done() && guard.Pending();)
            NetPump(5);
        return done();
    }
    bool Receive(WWW* www, size_t bytes)
    {
        return PumpUntil([&] { return www->GetSize() >= bytes; });
    }
    bool Finish(WWW* www)
    {
        return PumpUntil([&] { return www->IsDownloadDone(); });
    }

    LoopbackHttpServer server;
};
