#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 for tests. Each path answers as
// its route says: status, headers, a body sent in pieces (each piece after
// the first can wait for the test's Release), a stall, a truncated body (the
// declared length is longer than what is sent) or a reset connection. It runs
// on threads of its own, so a test pumps its client until done; nothing
// here sleeps. Requests are recorded as they arrived.
#include <arpa/inet.h>
#include <fcntl.h>
#include <strings.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Bounds a test's pump loop by a minute of wall time rather than a count of
// pumps: once the transfer is over a pump returns at once, and a loaded
// machine may need many of them before a worker (the web-stream reader)
// catches up. A guard against a hang, not a timing check.
class PumpDeadline
{
public:
    bool Pending() const { return std::chrono::steady_clock::now() < m_End; }

private:
    std::chrono::steady_clock::time_point m_End = std::chrono::steady_clock::now() + std::chrono::seconds(60);
};

struct LoopbackRoute
{
    int status = 200;
    std::string reason = "OK";
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::string> pieces;
    // Each piece after the first waits for one Release().
    bool gatePieces = false;
    // After the last piece, wait for one Release() before closing.
    bool stallAtEnd = false;
    // Declare this many bytes more than the body holds, then close.
    size_t truncateBy = 0;
    // Reset the connection (RST) after the pieces instead of closing it.
    bool reset = false;
    // Without Content-Length the body ends when the connection closes.
    bool contentLength = true;
    // Each piece goes as one chunk of a chunked body (no Content-Length).
    bool chunked = false;
    // When set, a request whose Authorization header differs gets a 401
    // with "WWW-Authenticate: <challenge>" and the body "denied".
    std::string requireAuthorization = {};
    std::string challenge = "Basic realm=\"test\"";
    // The head as given, sent before the pieces in place of the one built
    // from the fields above (malformed answers).
    std::string rawHead = {};

    static LoopbackRoute Body(std::string body, std::vector<std::pair<std::string, std::string>> headers = {})
    {
        LoopbackRoute route;
        route.pieces.push_back(std::move(body));
        route.headers = std::move(headers);
        return route;
    }
};

struct LoopbackRequest
{
    std::string method;
    std::string path; // with the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    // The first header of that name (any case), or null.
    const std::string* Header(const std::string& name) const
    {
        for (const auto& [n, v] : headers)
            if (strcasecmp(n.c_str(), name.c_str()) == 0)
                return &v;
        return nullptr;
    }
};

class LoopbackHttpServer
{
public:
    LoopbackHttpServer()
    {
        m_Listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        socklen_t length = sizeof(address);
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        listen(m_Listen, 64);
        if (pipe2(m_Wake, O_CLOEXEC) != 0)
            m_Wake[0] = m_Wake[1] = -1;
        m_Acceptor = std::thread([this] { AcceptLoop(); });
    }

    ~LoopbackHttpServer()
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Stopping = true;
        }
        m_Gate.notify_all();
        char byte = 0;
        while (write(m_Wake[1], &byte, 1) < 0 && errno == EINTR)
        {
        }
        m_Acceptor.join();
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(m_Mutex);
            workers.swap(m_Workers);
        }
        for (std::thread& t : workers)
            t.join();
        close(m_Listen);
        close(m_Wake[0]);
        close(m_Wake[1]);
    }

    void Route(const std::string& path, LoopbackRoute route)
    {
        std::lock_guard lock(m_Mutex);
        m_Routes[path] = std::move(route);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    int Port() const { return m_Port; }

    // Opens one gate: the next gated piece or the end of a stall goes on.
    void Release()
    {
        std::lock_guard lock(m_Mutex);
        ++m_Releases;
        m_Gate.notify_all();
    }

    std::vector<LoopbackRequest> Requests() const
    {
        std::lock_guard lock(m_Mutex);
        return m_Requests;
    }

    // Pieces sent so far over every connection (a test waits on its client,
    // never on this; it says what the server has let go).
    size_t PiecesSent() const
    {
        std::lock_guard lock(m_Mutex);
        return m_PiecesSent;
    }

private:
    void AcceptLoop()
    {
        for (;;)
        {
            pollfd fds[2] = {{m_Listen, POLLIN, 0}, {m_Wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents)
                return;
            const int client = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            std::lock_guard lock(m_Mutex);
            m_Workers.emplace_back([this, client] { Serve(client); });
        }
    }

    static bool SendAll(int fd, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size())
        {
            const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Reads one request; false when the peer closed first.
    static bool ReadRequest(int fd, LoopbackRequest& request)
    {
        std::string buffer;
        size_t headEnd = std::string::npos;
        char chunk[65536];
        while ((headEnd = buffer.find("\r\n\r\n")) == std::string::npos)
        {
            const ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        const std::string head = buffer.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t space1 = requestLine.find(' ');
        const size_t space2 = requestLine.find(' ', space1 + 1);
        request.method = requestLine.substr(0, space1);
        request.path = requestLine.substr(space1 + 1, space2 - space1 - 1);
        size_t contentLength = 0;
        while (lineEnd != std::string::npos)
        {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const size_t colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.erase(value.begin());
            request.headers.emplace_back(line.substr(0, colon), value);
            if (strcasecmp(line.substr(0, colon).c_str(), "Content-Length") == 0)
                contentLength = std::stoul(value);
        }
        request.body = buffer.substr(headEnd + 4);
        while (request.body.size() < contentLength)
        {
            const ssize_t n = recv(fd, chunk, sizeof(chunk), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            request.body.append(chunk, static_cast<size_t>(n));
        }
        return true;
    }

    // False when the server is stopping.
    bool WaitForRelease()
    {
        std::unique_lock lock(m_Mutex);
        m_Gate.wait(lock, [this] { return m_Stopping || m_Releases > 0; });
        if (m_Stopping)
            return false;
        --m_Releases;
        return true;
    }

    void Serve(int fd)
    {
        LoopbackRequest request;
        if (!ReadRequest(fd, request))
        {
            close(fd);
            return;
        }
        LoopbackRoute route;
        bool found = false;
        {
            std::lock_guard lock(m_Mutex);
            m_Requests.push_back(request);
            std::string path = request.path.substr(0, request.path.find('?'));
            auto it = m_Routes.find(path);
            if (it != m_Routes.end())
            {
                route = it->second;
                found = true;
            }
        }
        if (!found)
            route = LoopbackRoute{404, "Not Found", {}, {"no such path"}};
        if (!route.requireAuthorization.empty())
        {
            const std::string* given = request.Header("Authorization");
            if (given == nullptr || *given != route.requireAuthorization)
            {
                LoopbackRoute denied;
                denied.status = 401;
                denied.reason = "Unauthorized";
                denied.headers = {{"WWW-Authenticate", route.challenge}};
                denied.pieces = {"denied"};
                route = denied;
            }
        }
        size_t total = 0;
        for (const std::string& piece : route.pieces)
            total += piece.size();
        std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + route.reason + "\r\n";
        for (const auto& [name, value] : route.headers)
            head += name + ": " + value + "\r\n";
        if (route.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (route.contentLength)
            head += "Content-Length: " + std::to_string(total + route.truncateBy) + "\r\n";
        head += "Connection: close\r\n\r\n";
        if (!route.rawHead.empty())
            head = route.rawHead;
        if (route.chunked)
        {
            for (std::string& piece : route.pieces)
            {
                char size[32];
                std::snprintf(size, sizeof(size), "%zx\r\n", piece.size());
                piece = size + piece + "\r\n";
            }
            route.pieces.push_back("0\r\n\r\n");
        }
        bool ok = SendAll(fd, head);
        for (size_t i = 0; ok && i < route.pieces.size(); ++i)
        {
            if (i > 0 && route.gatePieces && !WaitForRelease())
                ok = false;
            if (ok)
                ok = SendAll(fd, route.pieces[i]);
            if (ok)
            {
                std::lock_guard lock(m_Mutex);
                ++m_PiecesSent;
            }
        }
        if (ok && route.stallAtEnd)
            WaitForRelease();
        if (route.reset)
        {
            linger hard{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
        }
        else
            shutdown(fd, SHUT_WR);
        close(fd);
    }

    int m_Listen = -1;
    int m_Wake[2] = {-1, -1};
    int m_Port = 0;
    std::thread m_Acceptor;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Gate;
    bool m_Stopping = false;
    int m_Releases = 0;
    size_t m_PiecesSent = 0;
    std::map<std::string, LoopbackRoute> m_Routes;
    std::vector<LoopbackRequest> m_Requests;
    std::vector<std::thread> m_Workers;
};
