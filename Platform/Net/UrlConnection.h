#pragma once
// URL connections: one request per connection, carried by one libcurl multi
// handle that the run loop pumps. Every report of a connection arrives inside
// NetPump on the pumping thread, in this order: response (once, before the
// first data), data chunks, then failed (maybe) and finished (always last).
//
// The setting "network.mode" decides what may be reached: "off" fails every
// request at once, "loopback" only 127.0.0.1, ::1 and localhost, "any"
// everything. It comes from SetNetworkMode, else $ORVEX_NETWORK_MODE, else
// "any". A response body past the response limit fails the request.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

enum class NetworkMode
{
    kOff,
    kLoopback,
    kAny,
};

// "off", "loopback", "any" (any case); false for anything else.
bool ParseNetworkMode(const std::string& text, NetworkMode& mode);
const char* NetworkModeName(NetworkMode mode);
NetworkMode GetNetworkMode();
// Overrides the environment for the rest of the process.
void SetNetworkMode(NetworkMode mode);
// Forgets the override.
void ResetNetworkMode();

// Bytes of response body one request may receive (default 512 MiB). A
// declared length is only a hint: the buffer grows by what arrives.
uint64_t GetNetResponseLimit();
void SetNetResponseLimit(uint64_t bytes);

// An HTTP authentication request of the server (401 or 407 with a scheme).
struct NetAuthChallenge
{
    std::string scheme; // "Basic", "Digest", ... as the server named it
    std::string realm;
    std::string host;
    int status = 401;
    // Challenges of this request answered with a credential before.
    int previousFailureCount = 0;
};

// Challenges of one request the owner may answer with a credential. A
// challenge that comes after that many failed ones is not put to the owner:
// its response (the 401 or 407, body and all) ends the request, as a
// cancelled one does.
constexpr int kNetAuthFailureLimit = 3;

struct NetAuthAnswer
{
    enum Kind
    {
        // The layer's own handling: credentials the URL carried, if any.
        kDefaultHandling,
        // The challenge response (the 401 itself) is delivered as the answer.
        kCancel,
        // The request is made again with these; nothing of the 401 is reported.
        kUseCredential,
    };
    Kind kind = kDefaultHandling;
    std::string user, password;
};

// What a connection tells its owner. Called only from NetPump (and from
// NetStartRequest for a request refused at once).
class NetReports
{
public:
    // At the end of a challenging response head, before anything of it is
    // reported.
    virtual NetAuthAnswer OnAuthenticationChallenge(const NetAuthChallenge&) { return NetAuthAnswer(); }
    virtual void OnStatusError(int status, const std::string& reason) = 0;
    // headerText: "Status: HTTP/1.1 <code> <reason>\n" then "Name: Value\n" lines.
    virtual void OnResponse(int status, uint64_t expectedLength, const std::string& headerText) = 0;
    virtual void OnDataReceived(uint64_t receivedLength, uint64_t expectedLength) = 0;
    virtual void OnUploadProgress(uint64_t written, uint64_t expected) = 0;
    virtual void OnFailed(const std::string& message) = 0;
    virtual void OnFinished() = 0;

protected:
    ~NetReports() = default;
};

class NetConnection;

// Header names and values holding CR, LF or NUL are dropped (they would
// split the request). A body of length 0 or null makes a GET. The body and
// the headers are copied before this returns.
NetConnection* NetStartRequest(NetReports* reports, const std::string& url,
                               const std::vector<std::pair<std::string, std::string>>& headers, const uint8_t* body,
                               int64_t bodyLength);
// The same in two steps, for an owner that must hold the connection before
// the first report (a refused request reports inside the start).
NetConnection* NetCreateRequest(NetReports* reports, const std::string& url,
                                const std::vector<std::pair<std::string, std::string>>& headers, const uint8_t* body,
                                int64_t bodyLength);
void NetStartConnection(NetConnection* connection);
// Stops the transfer; no report follows. Safe inside a report.
void NetDestroyConnection(NetConnection* connection);
// Asks the transfer to stop at its next data chunk (which then finishes it).
void NetAbort(NetConnection* connection);
// The body so far. Read under the connection's lock when another thread
// than the pumping one reads.
const uint8_t* NetGetData(NetConnection* connection);
size_t NetGetDataLength(NetConnection* connection);
void NetLockData(NetConnection* connection);
void NetUnlockData(NetConnection* connection);
// The URL without user name and password.
const std::string& NetGetUrl(NetConnection* connection);

// Runs the block at the start of the next NetPump, on the pumping thread.
// Any thread may post.
void NetPostToPump(std::function<void()> block);

// Advances every transfer; waits up to waitMilliseconds for sockets when
// there are transfers (0: never waits). Returns the number still running.
int NetPump(int waitMilliseconds = 0);
int NetRunningCount();

// One line per request, the URL with user, password and query values
// masked: "GET http://127.0.0.1:80/a?key=***" then " -> 200" or " -> failed".
std::vector<std::string> NetJournal();
void NetClearJournal();
// The URL as the journal shows it.
std::string MaskUrlForJournal(const std::string& url);

// Splits response header text as it arrives. Accepts any bytes: lines end
// at CR LF, LF or a lone CR; a line without ':' is skipped; NULs are kept.
struct NetResponseHead
{
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> headers;
    // False once a line or the whole head passed the limits.
    bool withinLimits = true;
    void Clear();
    // One raw line, with or without its line end.
    void AddLine(const char* bytes, size_t length);
    // "Status: HTTP/1.1 <code> <reason>\n" and the header lines.
    std::string Text() const;
    static constexpr size_t kMaxHeadBytes = 256 * 1024;
    size_t bytes = 0;
};
// The usual phrase of an HTTP status ("OK", "Not Found", ...); empty when unknown.
const char* HttpReasonPhrase(int status);
