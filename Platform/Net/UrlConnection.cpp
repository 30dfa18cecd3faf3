/*
 * Carries HTTP, HTTPS and file transfers on one shared curl multi handle and reports their course
 * through NetReports. A request is created with its URL, limits and headers fixed, started onto
 * the multi handle, and moved along by repeated NetPump calls, which run curl's callbacks and then
 * complete whatever has ended. The transfer state has no lock, so creating, starting, pumping and
 * destroying belong on one thread; settings, journal, posted blocks and received bytes have their
 * own mutexes. Destroying a connection from inside a pump only marks it, and the memory goes when
 * the outermost pump ends.
 */
#include "Platform/Net/UrlConnection.h"

#include "Platform/OS/OSReport.h"

#include <curl/curl.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

namespace
{
// Process-wide network settings, read and written under the mutex. The mode field counts only
// while overridden is true; otherwise GetNetworkMode takes the mode from the environment.
struct Settings
{
    std::mutex mutex;
    bool overridden = false;
    NetworkMode mode = NetworkMode::kAny;
    uint64_t responseLimit = 512ull * 1024 * 1024;
};
Settings& GetSettings()
{
    static Settings s;
    return s;
}

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool HasLineBreakOrNul(const std::string& text)
{
    // The length 3 is given explicitly, since a string built from the literal alone would end at
    // the NUL and not search for it. A header name or value with one of these characters cannot be
    // sent as a single line, so NetCreateRequest leaves it out.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// Cuts spaces and tabs from both ends, so " \ta b " becomes "a b". Text made only of blanks moves
// begin up to end and yields an empty string.
std::string TrimSpaces(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return std::string(text.substr(begin, end - begin));
}
} // namespace

// Matches without regard to case. On false, mode is left as it was, so the caller's initial value
// survives.
bool ParseNetworkMode(const std::string& text, NetworkMode& mode)
{
    const std::string lower = Lower(text);
    if (lower == "off")
        mode = NetworkMode::kOff;
    else if (lower == "loopback")
        mode = NetworkMode::kLoopback;
    else if (lower == "any")
        mode = NetworkMode::kAny;
    else
        return false;
    return true;
}

const char* NetworkModeName(NetworkMode mode)
{
    switch (mode)
    {
    case NetworkMode::kOff:
        return "off";
    case NetworkMode::kLoopback:
        return "loopback";
    case NetworkMode::kAny:
        break;
    }
    return "any";
}

// An override from SetNetworkMode wins. Without one the environment variable is read anew on each
// call, and an unset or empty variable means kAny.
NetworkMode GetNetworkMode()
{
    Settings& s = GetSettings();
    std::lock_guard lock(s.mutex);
    if (s.overridden)
        return s.mode;
    NetworkMode mode = NetworkMode::kAny;
    // ParseNetworkMode stores its result in mode as part of this condition, so a readable value
    // skips the block and is returned below.
    if (const char* env = std::getenv("ORVEX_NETWORK_MODE"); env && *env && !ParseNetworkMode(env, mode))
    {
        // An unreadable setting must not open the network.
        static bool s_Reported = false;
        // The flag is guarded by the settings mutex held here, and keeps the warning to one per
        // process however many requests are made.
        if (!s_Reported)
            ReportFromOS(OSReportKind::kWarning,
                         std::string("network.mode \"") + env + "\" is not off, loopback or any; using off");
        s_Reported = true;
        mode = NetworkMode::kOff;
    }
    return mode;
}

void SetNetworkMode(NetworkMode mode)
{
    Settings& s = GetSettings();
    std::lock_guard lock(s.mutex);
    s.overridden = true;
    s.mode = mode;
}

// Only drops the override; the stored mode stays but is no longer looked at, and the environment
// decides again.
void ResetNetworkMode()
{
    Settings& s = GetSettings();
    std::lock_guard lock(s.mutex);
    s.overridden = false;
}

uint64_t GetNetResponseLimit()
{
    Settings& s = GetSettings();
    std::lock_guard lock(s.mutex);
    return s.responseLimit;
}

// Affects requests created afterwards, because NetCreateRequest copies the limit into the
// connection.
void SetNetResponseLimit(uint64_t bytes)
{
    Settings& s = GetSettings();
    std::lock_guard lock(s.mutex);
    s.responseLimit = bytes;
}

// ---------------------------------------------------------------------------
// Response heads

void NetResponseHead::Clear()
{
    *this = NetResponseHead();
}

// Takes raw header bytes as curl delivers them and adds their lines to the head. Blank lines and
// lines without a colon are skipped, and a status line starts the head over.
void NetResponseHead::AddLine(const char* data, size_t length)
{
    // Counted before parsing, so a piece that crosses the limit is not parsed at all;
    // HeaderCallback sees withinLimits and stops the transfer.
    bytes += length;
    if (bytes > kMaxHeadBytes)
    {
        withinLimits = false;
        return;
    }
    // A lone CR also ends a line: one raw piece may hold several.
    size_t start = 0;
    while (start < length)
    {
        size_t end = start;
        while (end < length && data[end] != '\r' && data[end] != '\n')
            ++end;
        std::string_view line(data + start, end - start);
        // Steps over the LF of a CR LF pair so that it does not count as a line of its own.
        if (end < length && data[end] == '\r' && end + 1 < length && data[end + 1] == '\n')
            ++end;
        start = end + 1;
        if (line.empty())
            continue;
        if (line.size() > 5 && line.substr(0, 5) == "HTTP/")
        {
            // A new status line (redirect, 100 Continue): a new head.
            const size_t kept = bytes;
            // Clear would also reset the byte count. It is put back so that a chain of redirects
            // shares one limit instead of getting a new one with each head.
            Clear();
            bytes = kept;
            const size_t space = line.find(' ');
            if (space == std::string_view::npos)
                continue;
            // For "HTTP/1.1 404 Not Found" the rest is "404 Not Found"; code grows 4, 40, 404 and
            // the reason becomes "Not Found". With fewer than three digits the status is 0, and
            // "HTTP/2 200" leaves the reason empty.
            std::string_view rest = line.substr(space + 1);
            int code = 0;
            size_t digits = 0;
            while (digits < rest.size() && digits < 3 && rest[digits] >= '0' && rest[digits] <= '9')
                code = code * 10 + (rest[digits++] - '0');
            status = digits == 3 ? code : 0;
            reason = digits < rest.size() ? TrimSpaces(rest.substr(digits)) : std::string();
            continue;
        }
        const size_t colon = line.find(':');
        // A colon in first place would give an empty name, so such a line is dropped as well.
        if (colon == std::string_view::npos || colon == 0)
            continue;
        headers.emplace_back(TrimSpaces(line.substr(0, colon)), TrimSpaces(line.substr(colon + 1)));
    }
}

// Writes the head as one text with LF line ends. The version reads HTTP/1.1 whatever the server
// used, and the headers keep their order and any duplicates.
std::string NetResponseHead::Text() const
{
    std::string text = "Status: HTTP/1.1 " + std::to_string(status) + " " + reason + "\n";
    for (const auto& [name, value] : headers)
        text += name + ": " + value + "\n";
    return text;
}

// Stands in for a reason the server did not send, as with HTTP/2, which has none. A status outside
// the table gives an empty string, not a null pointer.
const char* HttpReasonPhrase(int status)
{
    switch (status)
    {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    default:
        return "";
    }
}

// ---------------------------------------------------------------------------
// Journal

std::string MaskUrlForJournal(const std::string& url)
{
    std::string out = url;
    // user:password@ after the scheme
    const size_t scheme = out.find("://");
    if (scheme != std::string::npos)
    {
        const size_t hostStart = scheme + 3;
        const size_t hostEnd = out.find_first_of("/?#", hostStart);
        const size_t at = out.rfind('@', hostEnd == std::string::npos ? out.size() : hostEnd);
        if (at != std::string::npos && at >= hostStart)
            out.replace(hostStart, at - hostStart, "***");
    }
    const size_t query = out.find('?');
    if (query == std::string::npos)
        return out;
    const size_t fragment = out.find('#', query);
    std::string masked = out.substr(0, query + 1);
    const std::string queryText =
        out.substr(query + 1, fragment == std::string::npos ? std::string::npos : fragment - query - 1);
    size_t start = 0;
    // Keeps each parameter's name and hides its value: "id=7&x&k=" becomes "id=***&x&k=***". The
    // last pair sets end to the text's size, so start passes it by one and the loop ends.
    while (start <= queryText.size())
    {
        size_t end = queryText.find('&', start);
        if (end == std::string::npos)
            end = queryText.size();
        const std::string pair = queryText.substr(start, end - start);
        const size_t equals = pair.find('=');
        masked += equals == std::string::npos ? pair : pair.substr(0, equals + 1) + "***";
        if (end < queryText.size())
            masked += '&';
        start = end + 1;
    }
    // The fragment may carry tokens too.
    if (fragment != std::string::npos)
        masked += "#***";
    return masked;
}

namespace
{
struct Journal
{
    std::mutex mutex;
    std::vector<std::string> lines;
};
Journal& GetJournal()
{
    static Journal j;
    return j;
}
// Returns the new line's index, which the connection keeps so that Finish can append the outcome
// to the same line.
size_t JournalAdd(const std::string& line)
{
    Journal& j = GetJournal();
    std::lock_guard lock(j.mutex);
    j.lines.push_back(line);
    return j.lines.size() - 1;
}
void JournalAppend(size_t index, const std::string& text)
{
    Journal& j = GetJournal();
    std::lock_guard lock(j.mutex);
    if (index < j.lines.size())
        j.lines[index] += text;
}
} // namespace

// Returns a copy, so the caller can read it without the lock while requests go on adding lines.
std::vector<std::string> NetJournal()
{
    Journal& j = GetJournal();
    std::lock_guard lock(j.mutex);
    return j.lines;
}

void NetClearJournal()
{
    Journal& j = GetJournal();
    std::lock_guard lock(j.mutex);
    j.lines.clear();
}

// ---------------------------------------------------------------------------
// Connections

class NetConnection
{
public:
    NetReports* reports = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::string url;
    // Recursive, so a thread that holds it through NetLockData can still run WriteCallback, which
    // locks it again.
    std::recursive_mutex dataMutex;
    std::vector<uint8_t> data;
    NetResponseHead head;
    uint64_t expectedLength = 0;
    uint64_t limit = 0;
    bool responseReported = false;
    bool finished = false;
    // Set by NetDestroyConnection. During a pump the object lives on for a while, and the
    // callbacks read this flag to stop reporting to an owner who has let go.
    bool abandoned = false;
    bool overLimit = false;
    bool loopbackOnly = false;
    bool refusedAddress = false;
    bool aborted = false;
    bool started = false;
    // Local files have no status line, so their status is fixed at 200 and challenges are not
    // looked for.
    bool isFile = false;
    // A challenge answered with a credential: the transfer is made again.
    bool restartPending = false;
    std::string restartUser, restartPassword, restartScheme;
    // Credentials given so far. It is passed on as the previous failure count and ends the asking
    // at kNetAuthFailureLimit.
    int answeredChallenges = 0;
    // Set at creation when the network mode forbids the request. Such a connection has no curl
    // handle and fails as soon as it is started.
    std::string refusal;
    // Atomic because NetAbort may set it on another thread while the pump reads it.
    std::atomic<bool> shouldAbort{false};
    uint64_t lastUploadWritten = 0, lastUploadExpected = 0;
    size_t journalLine = 0;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace
{
// The multi handle and the connections attached to it. A connection is in running exactly while
// its easy handle is added; DetachFromMulti relies on this. A pumpDepth above 0 means curl may be
// in the middle of a callback.
struct Multi
{
    CURLM* multi = nullptr;
    std::vector<NetConnection*> running;
    std::vector<NetConnection*> deferredDestroy;
    int pumpDepth = 0;
};
Multi& GetMulti()
{
    static Multi m;
    if (m.multi == nullptr)
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m.multi = curl_multi_init();
    }
    return m;
}

bool IsLoopbackAddress(const sockaddr* address)
{
    if (address->sa_family == AF_INET)
    {
        const auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6)
    {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr))
            return true;
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr))
            return in6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// The address check: in loopback mode a socket to anywhere else is never
// opened, whatever the name resolved to or a redirect pointed at.
curl_socket_t OpenSocket(void* user, curlsocktype, curl_sockaddr* address)
{
    auto* c = static_cast<NetConnection*>(user);
    if (c->loopbackOnly && !IsLoopbackAddress(&address->addr))
    {
        // Curl itself would only report a failed connection; the flag lets Complete name the real
        // reason.
        c->refusedAddress = true;
        return CURL_SOCKET_BAD;
    }
    return socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Reports the response before the first body byte, or from Complete when there was no body. The
// flag is set first, so it happens once per attempt; a restart clears it.
void ReportResponseOnce(NetConnection* c)
{
    if (c->responseReported || c->abandoned)
        return;
    c->responseReported = true;
    long code = 0;
    curl_easy_getinfo(c->easy, CURLINFO_RESPONSE_CODE, &code);
    const int status = c->isFile ? 200 : code ? static_cast<int>(code) : c->head.status;
    if (c->head.reason.empty())
        c->head.reason = HttpReasonPhrase(status);
    c->head.status = status;
    // Curl leaves -1 for an unknown length. It becomes 0, which the rest of the code reads as "not
    // known".
    curl_off_t length = -1;
    curl_easy_getinfo(c->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    c->expectedLength = length > 0 && !c->isFile ? static_cast<uint64_t>(length) : 0;
    if (c->isFile)
    {
        c->reports->OnResponse(status, 0, std::string());
        return;
    }
    if (status < 200 || status > 299)
        c->reports->OnStatusError(status, c->head.reason);
    // Checked again because OnStatusError may have destroyed the connection, which during a pump
    // only sets the flag.
    if (!c->abandoned)
        c->reports->OnResponse(status, c->expectedLength, c->head.Text());
}

// The scheme and realm of the head's first challenge header.
bool FindChallenge(const NetResponseHead& head, NetAuthChallenge& challenge)
{
    const char* wanted = head.status == 407 ? "proxy-authenticate" : "www-authenticate";
    for (const auto& [name, value] : head.headers)
    {
        if (Lower(name) != wanted)
            continue;
        const size_t space = value.find(' ');
        // Without a space, find gives npos and the whole value is the scheme.
        challenge.scheme = value.substr(0, space);
        // The search runs on a lower-case copy of equal length, so positions found there fit the
        // original and the realm keeps its case. In Basic realm="Files" the text begins 7
        // characters after the match, and the realm is Files; without a closing quote the rest of
        // the value is used.
        const std::string lower = Lower(value);
        const size_t realm = lower.find("realm=\"");
        if (realm != std::string::npos)
        {
            const size_t end = value.find('"', realm + 7);
            challenge.realm = value.substr(realm + 7, end == std::string::npos ? std::string::npos : end - realm - 7);
        }
        challenge.status = head.status;
        return !challenge.scheme.empty();
    }
    return false;
}

// Collects the head and, at its blank last line, offers a 401 or 407 to the owner. Returning a
// count other than length makes curl end the transfer with an error; Complete then tells a restart
// from a failure by restartPending.
size_t HeaderCallback(char* bytes, size_t size, size_t count, void* user)
{
    auto* c = static_cast<NetConnection*>(user);
    const size_t length = size * count;
    c->head.AddLine(bytes, length);
    if (!c->head.withinLimits)
        return 0;
    const bool endOfHead = (length == 2 && bytes[0] == '\r' && bytes[1] == '\n') || (length == 1 && bytes[0] == '\n');
    // A server that refuses every credential it is given would otherwise be
    // asked again without end.
    if (endOfHead && !c->abandoned && !c->isFile && (c->head.status == 401 || c->head.status == 407) &&
        c->answeredChallenges < kNetAuthFailureLimit)
    {
        NetAuthChallenge challenge;
        if (FindChallenge(c->head, challenge))
        {
            challenge.previousFailureCount = c->answeredChallenges;
            char* host = nullptr;
            CURLU* parsed = curl_url();
            if (curl_url_set(parsed, CURLUPART_URL, c->url.c_str(), 0) == CURLUE_OK &&
                curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
            {
                challenge.host = host;
                curl_free(host);
            }
            curl_url_cleanup(parsed);
            NetAuthAnswer answer = c->reports->OnAuthenticationChallenge(challenge);
            // Any other answer lets the transfer go on, and the 401 or 407 reaches the owner as an
            // ordinary response.
            if (answer.kind == NetAuthAnswer::kUseCredential && !c->abandoned)
            {
                c->restartPending = true;
                c->restartUser = std::move(answer.user);
                c->restartPassword = std::move(answer.password);
                c->restartScheme = Lower(challenge.scheme);
                return 0;
            }
        }
    }
    return length;
}

size_t WriteCallback(char* bytes, size_t size, size_t count, void* user)
{
    auto* c = static_cast<NetConnection*>(user);
    const size_t length = size * count;
    if (c->abandoned)
        return 0;
    ReportResponseOnce(c);
    if (c->abandoned)
        return 0;
    // Tested before storing, so the buffer never grows past the limit: with a limit of 100 and 90
    // bytes held, a chunk of 20 is refused whole. A declared length above the limit fails at the
    // first chunk.
    if (c->expectedLength > c->limit || c->data.size() + length > c->limit)
    {
        c->overLimit = true;
        return 0;
    }
    {
        std::lock_guard lock(c->dataMutex);
        // The declared length is a hint: at most 1 MiB is set aside for it.
        if (c->data.empty())
            c->data.reserve(c->expectedLength ? std::min<uint64_t>(c->expectedLength, 1u << 20) : 1024);
        // Bytes of the buffer's own type: one block copy, not a byte loop.
        const auto* chunk = reinterpret_cast<const uint8_t*>(bytes);
        c->data.insert(c->data.end(), chunk, chunk + length);
    }
    c->reports->OnDataReceived(c->data.size(), c->expectedLength);
    // Read after OnDataReceived, so an abort made from within that report already takes effect at
    // this chunk. The chunk itself stays in the buffer.
    if (c->shouldAbort.load())
    {
        c->aborted = true;
        return 0;
    }
    return length;
}

// Curl calls this often, also when nothing has moved, so upload progress is passed on only when a
// number changed and only until the response is reported. A nonzero return ends the transfer.
int ProgressCallback(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* c = static_cast<NetConnection*>(user);
    if (c->abandoned)
        return 1;
    if (ultotal > 0 && !c->responseReported &&
        (static_cast<uint64_t>(ulnow) != c->lastUploadWritten ||
         static_cast<uint64_t>(ultotal) != c->lastUploadExpected))
    {
        c->lastUploadWritten = static_cast<uint64_t>(ulnow);
        c->lastUploadExpected = static_cast<uint64_t>(ultotal);
        c->reports->OnUploadProgress(c->lastUploadWritten, c->lastUploadExpected);
    }
    return 0;
}

// The single end of a request; a second call does nothing. A failure text brings OnFailed and then
// OnFinished, while an empty one, for success or abort, brings OnFinished alone.
void Finish(NetConnection* c, const std::string& failure, const char* outcome)
{
    if (c->finished)
        return;
    c->finished = true;
    JournalAppend(c->journalLine, std::string(" -> ") + outcome);
    if (c->abandoned)
        return;
    if (!failure.empty())
        c->reports->OnFailed(failure);
    if (!c->abandoned)
        c->reports->OnFinished();
}

void FreeConnection(NetConnection* c)
{
    if (c->easy)
        curl_easy_cleanup(c->easy);
    // Freed after the easy handle, because curl does not copy the header list and uses it for as
    // long as the handle has it. A refused connection has neither, and both steps then do nothing.
    curl_slist_free_all(c->headerList);
    delete c;
}

void DetachFromMulti(NetConnection* c)
{
    Multi& m = GetMulti();
    auto it = std::find(m.running.begin(), m.running.end(), c);
    if (it != m.running.end())
    {
        m.running.erase(it);
        curl_multi_remove_handle(m.multi, c->easy);
    }
}

// Decides what a finished transfer means: a new attempt with a credential, a success, an abort or
// a failure. Curl's result alone does not tell, since every stop made by a callback looks like an
// error to it.
void Complete(NetConnection* c, CURLcode result)
{
    // Must come first: a handle can be added to the multi handle again for a restart only after it
    // was removed.
    DetachFromMulti(c);
    if (c->restartPending && !c->abandoned)
    {
        // Asked again with the credential; the challenge's response is gone.
        c->restartPending = false;
        ++c->answeredChallenges;
        curl_easy_setopt(c->easy, CURLOPT_USERNAME, c->restartUser.c_str());
        curl_easy_setopt(c->easy, CURLOPT_PASSWORD, c->restartPassword.c_str());
        curl_easy_setopt(c->easy, CURLOPT_HTTPAUTH, c->restartScheme == "basic" ? CURLAUTH_BASIC : CURLAUTH_ANY);
        // Everything the first attempt left behind is reset, or the challenge's head and body
        // would mix with the new response and OnResponse would not be sent for it.
        c->head.Clear();
        {
            std::lock_guard lock(c->dataMutex);
            c->data.clear();
        }
        c->responseReported = false;
        c->lastUploadWritten = c->lastUploadExpected = 0;
        Multi& m = GetMulti();
        if (curl_multi_add_handle(m.multi, c->easy) == CURLM_OK)
        {
            m.running.push_back(c);
            return;
        }
        Finish(c, "The request could not be started.", "failed");
        return;
    }
    if (result == CURLE_OK)
    {
        ReportResponseOnce(c);
        // ReportResponseOnce has just stored the final status in the head, so the journal line
        // ends in, for example, " -> 200".
        Finish(c, std::string(), std::to_string(c->head.status).c_str());
        return;
    }
    if (c->aborted)
    {
        // An abort at a data chunk ends the request without an error.
        Finish(c, std::string(), "aborted");
        return;
    }
    std::string message;
    // The connection's own reasons come before curl's text, which would speak only of a failed
    // write or connection. CURLE_FILESIZE_EXCEEDED is curl's own refusal of a declared length
    // above the limit, before a body byte reaches WriteCallback.
    if (c->overLimit || result == CURLE_FILESIZE_EXCEEDED)
        message = "The response is larger than the limit of " + std::to_string(c->limit) + " bytes.";
    else if (c->refusedAddress)
        message = "Only loopback addresses may be reached (network.mode is loopback).";
    else if (!c->head.withinLimits)
        message = "The response headers are too large.";
    else
        message = c->errorText[0] ? c->errorText : curl_easy_strerror(result);
    Finish(c, message, "failed");
}

// Judges the host as written, before any lookup, so that a plainly remote URL is refused without a
// DNS query. A URL that does not parse counts as not loopback. What the name resolves to is
// checked later in OpenSocket.
bool HostIsLoopbackName(const std::string& url)
{
    CURLU* parsed = curl_url();
    bool loopback = false;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK)
    {
        char* host = nullptr;
        if (curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && host)
        {
            const std::string h = Lower(host);
            loopback = h == "localhost" || h == "[::1]" || h == "::1" || h.rfind("127.", 0) == 0;
            curl_free(host);
        }
    }
    curl_url_cleanup(parsed);
    return loopback;
}

// The URL without user and password, and the two apart.
std::string StripCredentials(const std::string& url, std::string& user, std::string& password)
{
    CURLU* parsed = curl_url();
    std::string result = url;
    // A URL that curl cannot parse is returned unchanged, with user and password left as they
    // were.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        char* part = nullptr;
        if (curl_url_get(parsed, CURLUPART_USER, &part, CURLU_URLDECODE) == CURLUE_OK && part)
        {
            user = part;
            curl_free(part);
            part = nullptr;
            if (curl_url_get(parsed, CURLUPART_PASSWORD, &part, CURLU_URLDECODE) == CURLUE_OK && part)
            {
                password = part;
                curl_free(part);
                part = nullptr;
            }
            curl_url_set(parsed, CURLUPART_USER, nullptr, 0);
            curl_url_set(parsed, CURLUPART_PASSWORD, nullptr, 0);
            if (curl_url_get(parsed, CURLUPART_URL, &part, 0) == CURLUE_OK && part)
            {
                result = part;
                curl_free(part);
            }
        }
    }
    curl_url_cleanup(parsed);
    return result;
}
} // namespace

// Creates and starts in one step. A refused request sends OnFailed and OnFinished before this
// returns, so the reports object cannot count on having the returned pointer by then.
NetConnection* NetStartRequest(NetReports* reports, const std::string& url,
                               const std::vector<std::pair<std::string, std::string>>& headers, const uint8_t* body,
                               int64_t bodyLength)
{
    NetConnection* c = NetCreateRequest(reports, url, headers, body, bodyLength);
    NetStartConnection(c);
    return c;
}

// Prepares a request without starting it; no report is sent from here. The caller owns the result
// and gives it back through NetDestroyConnection.
NetConnection* NetCreateRequest(NetReports* reports, const std::string& url,
                                const std::vector<std::pair<std::string, std::string>>& headers, const uint8_t* body,
                                int64_t bodyLength)
{
    GetMulti(); // curl's global set-up comes first
    auto* c = new NetConnection;
    c->reports = reports;
    std::string user, password;
    c->url = StripCredentials(url, user, password);
    c->limit = GetNetResponseLimit();
    // Without a body, or with a length of 0 or less, the request is a GET.
    const bool post = body != nullptr && bodyLength >= 1;
    // Written before the mode is checked, so refused requests appear in the journal too.
    c->journalLine = JournalAdd(std::string(post ? "POST " : "GET ") + MaskUrlForJournal(c->url));

    c->isFile = Lower(c->url.substr(0, 5)) == "file:";
    const NetworkMode mode = GetNetworkMode();
    if (c->isFile)
    {
        // A local file, not the network: no network mode applies.
    }
    else if (mode == NetworkMode::kOff)
    {
        // The connection is still returned, so the caller gets the failure through the usual
        // reports when it starts it.
        c->refusal = "The network is off (network.mode is off).";
        return c;
    }
    else if (mode == NetworkMode::kLoopback && !HostIsLoopbackName(c->url))
    {
        c->refusal = "Only loopback addresses may be reached (network.mode is loopback).";
        return c;
    }
    c->loopbackOnly = mode == NetworkMode::kLoopback && !c->isFile;

    CURL* easy = curl_easy_init();
    c->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, c->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, c->isFile ? "file" : "http,https");
    // Redirects are held to HTTP and HTTPS even though a first URL may be a file, so a server
    // cannot lead a request to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    // Keeps curl from using signals for its time-outs, which would not work well in a program with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Pumped once a frame: larger reads keep a download from being paced by
    // the frame rate.
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 128L * 1024);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, c->errorText);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HeaderCallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, c);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, c);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, c);
    // Curl does not call the progress function unless this is switched to 0.
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, &OpenSocket);
    curl_easy_setopt(easy, CURLOPT_OPENSOCKETDATA, c);
    // A minute without a byte ends the request, as the platform's default
    // request time-out does.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 60L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
    if (c->limit > 0)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(c->limit));
    if (c->loopbackOnly)
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
    if (!user.empty() || !password.empty())
    {
        // Offered once when the server asks; the URL itself goes out without them.
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.c_str());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    if (post)
    {
        // The size has to be set before the body: CURLOPT_COPYPOSTFIELDS copies that many bytes at
        // once, and would otherwise stop at the first NUL. After the copy the caller may free the
        // body.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodyLength));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, reinterpret_cast<const char*>(body));
    }
    // No "Expect: 100-continue" round trip before large bodies.
    c->headerList = curl_slist_append(c->headerList, "Expect:");
    for (const auto& [name, value] : headers)
    {
        if (name.empty() || HasLineBreakOrNul(name) || HasLineBreakOrNul(value) || name.find(':') != std::string::npos)
            continue;
        // Curl takes "Name:" as a request to remove a header; "Name;" is its form for sending one
        // with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        c->headerList = curl_slist_append(c->headerList, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, c->headerList);
    // NetPump gets only the easy handle from curl and finds the connection again through this
    // pointer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, c);
    return c;
}

// Later calls do nothing. A request that is refused or cannot be added ends here, with its reports
// sent during this call; otherwise nothing moves until the next NetPump.
void NetStartConnection(NetConnection* c)
{
    if (c->started)
        return;
    c->started = true;
    if (!c->refusal.empty())
    {
        Finish(c, c->refusal, "failed");
        return;
    }
    Multi& m = GetMulti();
    if (curl_multi_add_handle(m.multi, c->easy) != CURLM_OK)
    {
        Finish(c, "The request could not be started.", "failed");
        return;
    }
    m.running.push_back(c);
}

// Ends the owner's use of the connection; the pointer must not be used afterwards. Null is
// accepted. No further reports are sent, not even OnFinished for a transfer cut short.
void NetDestroyConnection(NetConnection* c)
{
    if (c == nullptr)
        return;
    Multi& m = GetMulti();
    c->abandoned = true;
    if (m.pumpDepth > 0)
    {
        // curl's handles must not be removed from inside its own callbacks.
        m.deferredDestroy.push_back(c);
        return;
    }
    if (!c->finished)
        JournalAppend(c->journalLine, " -> cancelled");
    DetachFromMulti(c);
    FreeConnection(c);
}

// Only raises a flag, which WriteCallback reads after the next chunk of body data. The request
// then ends with OnFinished and no error.
void NetAbort(NetConnection* c)
{
    if (c)
        c->shouldAbort = true;
}

// Gives null when nothing has arrived. The pointer holds only until more data or a restart changes
// the buffer, so a reader on another thread must keep NetLockData from this call until it is done
// with the bytes.
const uint8_t* NetGetData(NetConnection* c)
{
    return c->data.empty() ? nullptr : c->data.data();
}

size_t NetGetDataLength(NetConnection* c)
{
    return c->data.size();
}

// Pairs with NetUnlockData on the same thread. While another thread holds it, the pump waits in
// WriteCallback, so it should be held briefly.
void NetLockData(NetConnection* c)
{
    c->dataMutex.lock();
}

void NetUnlockData(NetConnection* c)
{
    c->dataMutex.unlock();
}

const std::string& NetGetUrl(NetConnection* c)
{
    return c->url;
}

namespace
{
struct PumpQueue
{
    std::mutex mutex;
    std::vector<std::function<void()>> blocks;
};
PumpQueue& GetPumpQueue()
{
    static PumpQueue q;
    return q;
}
} // namespace

// May be called from any thread. The block runs on the thread that next calls NetPump, before the
// transfers are moved on.
void NetPostToPump(std::function<void()> block)
{
    PumpQueue& q = GetPumpQueue();
    std::lock_guard lock(q.mutex);
    q.blocks.push_back(std::move(block));
}

// Runs posted blocks, moves the transfers, completes the ended ones and frees those destroyed
// meanwhile. Returns how many connections still run, including any restarted with a credential.
int NetPump(int waitMilliseconds)
{
    {
        std::vector<std::function<void()>> blocks;
        {
            PumpQueue& q = GetPumpQueue();
            std::lock_guard lock(q.mutex);
            // The queue is emptied under the lock but run without it, so a block can post another
            // without a deadlock; that one waits for the next pump.
            blocks.swap(q.blocks);
        }
        for (auto& block : blocks)
            block();
    }
    Multi& m = GetMulti();
    if (m.running.empty())
        return 0;
    ++m.pumpDepth;
    int stillRunning = 0;
    curl_multi_perform(m.multi, &stillRunning);
    // Waits only when asked and when something is still running. The poll returns early on socket
    // activity, and the second perform handles what arrived.
    if (waitMilliseconds > 0 && stillRunning > 0)
    {
        curl_multi_poll(m.multi, nullptr, 0, waitMilliseconds, nullptr);
        curl_multi_perform(m.multi, &stillRunning);
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m.multi, &queued))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        NetConnection* c = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &c);
        // The result is read from message before Complete runs, since removing the handle there
        // makes the message invalid.
        if (c)
            Complete(c, message->data.result);
    }
    // Lowered before the deferred list is handled; with the depth at 0, NetDestroyConnection frees
    // each connection instead of putting it off again.
    --m.pumpDepth;
    if (m.pumpDepth == 0)
    {
        std::vector<NetConnection*> doomed;
        doomed.swap(m.deferredDestroy);
        for (NetConnection* c : doomed)
            NetDestroyConnection(c);
    }
    return static_cast<int>(m.running.size());
}

int NetRunningCount()
{
    return static_cast<int>(GetMulti().running.size());
}
