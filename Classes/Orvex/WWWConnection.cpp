/*
 * Carries the engine's web requests over the platform's network layer, with one reference-counted
 * delegate per request as the handle the engine holds. A create call looks up the delegate factory
 * and the request provider by name in a locked registry, builds both objects and posts the start
 * to the network pump. The layer then reports response, data, progress and completion to the
 * delegate, which passes them on with the engine's own pointer, m_Udata. Separate references cover
 * the engine's handle, the queued start and the running connection, so these may end in different
 * orders. The body stays readable after completion until the engine destroys the handle.
 */
#include "Classes/Orvex/WWWConnection.h"

#include "Platform/OS/AssertionHandler.h"
#include "Platform/OS/OSReport.h"

#include <curl/curl.h>

#include <map>
#include <mutex>
#include <strings.h>

namespace
{
// Factories and providers by name, with the names currently chosen. The constructor enters the
// built-in ones, so the default names resolve from the first use. Providers are held as plain
// pointers and not owned: a registered one must outlive every request made through it.
struct ClassRegistry
{
    std::mutex mutex;
    std::map<std::string, WWWDelegateFactory> delegates;
    std::map<std::string, OrvexWWWRequestProvider*> providers;
    std::string delegateName = "OrvexWWWConnectionDelegate";
    std::string providerName = "OrvexWWWRequestDefaultProvider";

    ClassRegistry()
    {
        delegates["OrvexWWWConnectionDelegate"] = [](const std::string& url, void* udata) {
            return new OrvexWWWConnectionDelegate(url, udata);
        };
        delegates["OrvexWWWConnectionSelfSignedCertDelegate"] = [](const std::string& url, void* udata) {
            return new OrvexWWWConnectionSelfSignedCertDelegate(url, udata);
        };
        static OrvexWWWRequestDefaultProvider defaultProvider;
        providers["OrvexWWWRequestDefaultProvider"] = &defaultProvider;
    }
};
ClassRegistry& Registry()
{
    static ClassRegistry r;
    return r;
}

// Copies one part of a parsed URL and frees curl's own string. A part that is absent or cannot be
// fetched comes back empty, so callers cannot tell absent from empty.
std::string UrlPart(CURLU* parsed, CURLUPart part, unsigned flags = 0)
{
    char* text = nullptr;
    std::string out;
    if (curl_url_get(parsed, part, &text, flags) == CURLUE_OK && text)
        out = text;
    curl_free(text);
    return out;
}

// Ignores case and requires the colon right after the name: for "http", a URL starting "HTTP:"
// matches, while one starting "https:" does not, since its fifth character is an s. The size test
// comes first so that url[n] exists.
bool SchemeIs(const std::string& url, const char* scheme)
{
    const size_t n = std::char_traits<char>::length(scheme);
    return url.size() > n && url[n] == ':' && strncasecmp(url.c_str(), scheme, n) == 0;
}

OrvexWWWConnectionDelegate* Handle(void* connection)
{
    return static_cast<OrvexWWWConnectionDelegate*>(connection);
}
} // namespace

// Header names are compared without regard to case, so "content-length" is overwritten by a later
// "Content-Length" and keeps its original spelling and place. Only a new name is appended.
void WWWURLRequest::SetValueForHTTPHeaderField(const std::string& value, const std::string& name)
{
    for (auto& [n, v] : headers)
        if (strcasecmp(n.c_str(), name.c_str()) == 0)
        {
            v = value;
            return;
        }
    headers.emplace_back(name, value);
}

WWWURLRequest* OrvexWWWRequestDefaultProvider::AllocRequestForHTTPMethod(const std::string& method,
                                                                         const std::string& url,
                                                                         const WWWHeaderDictionary& headers)
{
    auto* request = new WWWURLRequest;
    request->url = url;
    request->method = method;
    request->headers = headers;
    return request;
}

// The name is not checked here. One that is not registered shows up when the next delegate is
// created, as an assertion and a null result; an empty name goes back to the default.
void SetWWWConnectionDelegateClassName(const std::string& name)
{
    std::lock_guard lock(Registry().mutex);
    Registry().delegateName = name.empty() ? "OrvexWWWConnectionDelegate" : name;
}

void SetWWWRequestProviderClassName(const std::string& name)
{
    std::lock_guard lock(Registry().mutex);
    Registry().providerName = name.empty() ? "OrvexWWWRequestDefaultProvider" : name;
}

const std::string& GetWWWConnectionDelegateClassName()
{
    return Registry().delegateName;
}

const std::string& GetWWWRequestProviderClassName()
{
    return Registry().providerName;
}

// An existing entry of the same name is replaced. An empty factory is stored too, but
// NewDelegateWithURL treats it as not registered.
void RegisterWWWConnectionDelegateClass(const std::string& name, WWWDelegateFactory factory)
{
    std::lock_guard lock(Registry().mutex);
    Registry().delegates[name] = std::move(factory);
}

void RegisterWWWRequestProviderClass(const std::string& name, OrvexWWWRequestProvider* provider)
{
    std::lock_guard lock(Registry().mutex);
    Registry().providers[name] = provider;
}

std::string PlainHttpWarning(const std::string& host)
{
    return "You are using download over http (host " + host +
           "). Currently orvex adds NSAllowsArbitraryLoads to Info.plist to simplify transition, but it will be "
           "removed soon. Please consider updating to https.";
}

// ---------------------------------------------------------------------------

OrvexWWWConnectionDelegate* OrvexWWWConnectionDelegate::NewDelegateWithCStringURL(const char* url, void* udata)
{
    // A std::string must not be built from a null pointer, so a null URL becomes an empty one.
    return NewDelegateWithURL(url ? url : "", udata);
}

OrvexWWWConnectionDelegate* OrvexWWWConnectionDelegate::NewDelegateWithURL(const std::string& url, void* udata)
{
    // The factory is copied out under the lock and called after it is released. The mutex is not
    // recursive, so a factory that itself used the registry would otherwise deadlock.
    WWWDelegateFactory factory;
    {
        std::lock_guard lock(Registry().mutex);
        auto it = Registry().delegates.find(Registry().delegateName);
        if (it != Registry().delegates.end())
            factory = it->second;
    }
    if (!factory)
    {
        HandleAssertionFailure("NewDelegateWithURL", nullptr, __FILE__, __LINE__,
                               "You MUST subclass OrvexWWWConnectionDelegate");
        return nullptr;
    }
    return factory(url, udata);
}

WWWURLRequest* OrvexWWWConnectionDelegate::NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                                   const WWWHeaderDictionary& headers)
{
    OrvexWWWRequestProvider* provider = nullptr;
    {
        std::lock_guard lock(Registry().mutex);
        auto it = Registry().providers.find(Registry().providerName);
        if (it != Registry().providers.end())
            provider = it->second;
    }
    if (provider == nullptr)
    {
        HandleAssertionFailure("NewRequestForHTTPMethod", nullptr, __FILE__, __LINE__,
                               "You MUST implement OrvexWWWRequestProvider protocol");
        return nullptr;
    }
    return provider->AllocRequestForHTTPMethod(method, url, headers);
}

// A URL with a user part is stored without its credentials, which go to m_User and m_Password; one
// without a user, or that cannot be parsed, is kept as given. The flag lets schemes unknown to
// curl parse as well.
OrvexWWWConnectionDelegate::OrvexWWWConnectionDelegate(const std::string& url, void* udata) : m_Udata(udata)
{
    CURLU* parsed = curl_url();
    const bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK;
    const bool hasUser = ok && !UrlPart(parsed, CURLUPART_USER).empty();
    m_Url = hasUser ? ExtractUserPassFromUrl(url) : url;
    // Only plain http is warned about. The text names just the host, so credentials in the URL do
    // not get into the report.
    if (SchemeIs(url, "http"))
        ReportFromOS(OSReportKind::kWarning, PlainHttpWarning(ok ? UrlPart(parsed, CURLUPART_HOST) : std::string()));
    curl_url_cleanup(parsed);
}

OrvexWWWConnectionDelegate::~OrvexWWWConnectionDelegate()
{
    NetDestroyConnection(m_Connection);
}

// Relaxed order is enough because whoever adds a reference already holds one.
void OrvexWWWConnectionDelegate::Retain()
{
    m_References.fetch_add(1, std::memory_order_relaxed);
}

void OrvexWWWConnectionDelegate::Release()
{
    // fetch_sub gives the count before the subtraction, so 1 means this was the last reference.
    // Acquire-release order makes the writes of the other holders visible before the delete.
    if (m_References.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Takes the credentials out and puts the rest together again from its parts. User and password are
// percent-decoded, so a user written a%40b is stored as a@b, while path and query keep their
// escapes. Port, query and fragment get their separators only when present. If parsing fails, the
// text comes back unchanged and the credentials are left alone.
std::string OrvexWWWConnectionDelegate::ExtractUserPassFromUrl(const std::string& url)
{
    CURLU* parsed = curl_url();
    std::string text = url;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
    {
        m_User = UrlPart(parsed, CURLUPART_USER, CURLU_URLDECODE);
        m_Password = UrlPart(parsed, CURLUPART_PASSWORD, CURLU_URLDECODE);
        text = UrlPart(parsed, CURLUPART_SCHEME) + "://" + UrlPart(parsed, CURLUPART_HOST);
        const std::string port = UrlPart(parsed, CURLUPART_PORT);
        if (!port.empty())
            text += ":" + port;
        text += UrlPart(parsed, CURLUPART_PATH);
        const std::string query = UrlPart(parsed, CURLUPART_QUERY);
        if (!query.empty())
            text += "?" + query;
        const std::string fragment = UrlPart(parsed, CURLUPART_FRAGMENT);
        if (!fragment.empty())
            text += "#" + fragment;
    }
    curl_url_cleanup(parsed);
    return text;
}

// Runs from the block CreateRequest posts, and the request is deleted as soon as it returns. Only
// a POST with at least one byte passes a body; otherwise null and 0 are given.
void OrvexWWWConnectionDelegate::StartConnection(const WWWURLRequest& request)
{
    const bool post = request.method == "POST" && !request.body.empty();
    NetConnection* connection = NetCreateRequest(this, request.url, request.headers, post ? request.body.data() : nullptr,
                                                 post ? static_cast<int64_t>(request.body.size()) : 0);
    // The connection keeps its delegate until it finishes or is cleaned up.
    Retain();
    m_Connection = connection;
    // Set together with the Retain above. While it is true one reference belongs to the running
    // connection, and either FinishProcessing or Cleanup, whichever comes first, clears it and
    // drops that reference.
    m_Running = true;
    NetStartConnection(connection);
}

// Cuts the delegate off from its request. The members are copied and cleared before the connection
// is destroyed, so a report made during that would find no request and no connection. If the start
// is still queued, m_Running is false and no reference is dropped here; the one StartConnection
// takes later is dropped when the transfer finishes.
void OrvexWWWConnectionDelegate::Cleanup()
{
    NetConnection* connection = m_Connection;
    const bool running = m_Running;
    // A connection whose start is still queued runs to its end: its reports
    // must reach no request, not even a new one made at the old address.
    m_Udata = nullptr;
    m_Connection = nullptr;
    m_Running = false;
    NetDestroyConnection(connection);
    if (running)
        Release();
}

void OrvexWWWConnectionDelegate::FinishProcessing()
{
    // The connection object stays: it holds the body the engine reads.
    const bool running = m_Running;
    // Cleared before the report, because the engine may destroy the handle from inside it: Cleanup
    // then sees false and does not drop the same reference again. The local copy keeps that
    // reference until the report has returned, so the object is still alive there.
    m_Running = false;
    WWWReportFinished(m_Udata);
    if (running)
        Release();
}

// False means the challenge was not answered, and OnAuthenticationChallenge goes on to the
// credentials from the URL. An override that returns true has its answer used as it stands.
bool OrvexWWWConnectionDelegate::HandleAuthenticationChallenge(const NetAuthChallenge&, NetAuthAnswer&)
{
    return false;
}

bool OrvexWWWConnectionSelfSignedCertDelegate::HandleAuthenticationChallenge(const NetAuthChallenge& challenge,
                                                                             NetAuthAnswer& answer)
{
    return OrvexWWWConnectionDelegate::HandleAuthenticationChallenge(challenge, answer);
}

NetAuthAnswer OrvexWWWConnectionDelegate::OnAuthenticationChallenge(const NetAuthChallenge& challenge)
{
    // Server trust never comes here: the layer verifies certificates itself.
    NetAuthAnswer answer;
    if (HandleAuthenticationChallenge(challenge, answer))
        return answer;
    answer.kind = NetAuthAnswer::kCancel;
    // Credentials are offered for the first challenge only. The count goes from 0 to 1 there, so a
    // second challenge, which suggests they were refused, is cancelled instead of repeating them
    // without end.
    if (m_RetryCount++ > 0)
        return answer;
    // Both parts are needed; a URL with a user but no password is cancelled too.
    if (m_User.empty() || m_Password.empty())
        return answer;
    answer.kind = NetAuthAnswer::kUseCredential;
    answer.user = m_User;
    answer.password = m_Password;
    return answer;
}

void OrvexWWWConnectionDelegate::OnResponse(int status, uint64_t expectedLength, const std::string& headerText)
{
    // Schemes other than http and https have no status of their own, so they count as 200 and skip
    // the header text and the status error.
    m_Status = 200;
    const bool http = SchemeIs(m_Url, "http") || SchemeIs(m_Url, "https");
    if (http)
    {
        m_Status = status;
        const char* reason = HttpReasonPhrase(status);
        std::string text;
        text.reserve(1024);
        text = "Status: HTTP/1.1 " + std::to_string(status) + " " + reason + "\n";
        // The layer's text begins with the server's own status line.
        const size_t firstEnd = headerText.find('\n');
        // The server's status line is replaced by the one built above. A text of "HTTP/2 404", a
        // line break and "A: b" becomes "Status: HTTP/1.1 404 ", the reason, a line break and "A:
        // b". Without a line break nothing is appended.
        if (firstEnd != std::string::npos)
            text.append(headerText, firstEnd + 1, std::string::npos);
        m_ResponseHeader = std::move(text);
        m_HasResponseHeader = true;
        m_EstimatedLength = expectedLength > 0 ? static_cast<uint32_t>(expectedLength) : 0;
        // The status error goes out before the general response report, so the engine knows of the
        // failure when that arrives. 200 and 299 still count as success; 199 and 300 do not.
        if (status < 200 || status > 299)
            WWWReportStatusError(m_Udata, status, reason);
    }
    WWWReportResponse(m_Udata, m_Status, m_EstimatedLength, m_HasResponseHeader ? m_ResponseHeader.c_str() : nullptr);
}

void OrvexWWWConnectionDelegate::OnDataReceived(uint64_t receivedLength, uint64_t)
{
    // The chunk is reported before the abort flag is looked at, so data that has already arrived
    // still reaches the engine.
    WWWReportDataReceived(m_Udata, static_cast<uint32_t>(receivedLength), m_EstimatedLength);
    // The layer ends the transfer right after this chunk and reports finished.
    if (shouldAbort.load(std::memory_order_relaxed) && m_Connection)
        NetAbort(m_Connection);
}

void OrvexWWWConnectionDelegate::OnUploadProgress(uint64_t written, uint64_t expected)
{
    WWWReportUploadProgress(m_Udata, static_cast<uint32_t>(written), static_cast<uint32_t>(expected));
}

void OrvexWWWConnectionDelegate::OnFailed(const std::string& message)
{
    WWWReportFailed(m_Udata, message.c_str());
}

void OrvexWWWConnectionDelegate::OnFinished()
{
    FinishProcessing();
}

// An empty body gives null, not a pointer to zero bytes. Before the start has run and after
// Cleanup there is no connection, which gives null as well.
const uint8_t* OrvexWWWConnectionDelegate::GetData() const
{
    return m_Connection && NetGetDataLength(m_Connection) > 0 ? NetGetData(m_Connection) : nullptr;
}

size_t OrvexWWWConnectionDelegate::GetDataLength() const
{
    return m_Connection ? NetGetDataLength(m_Connection) : 0;
}

void OrvexWWWConnectionDelegate::LockData()
{
    if (m_Connection)
        NetLockData(m_Connection);
}

void OrvexWWWConnectionDelegate::UnlockData()
{
    if (m_Connection)
        NetUnlockData(m_Connection);
}

// ---------------------------------------------------------------------------
// The engine's entry functions.

namespace
{
// Shared by GET and POST; null means the delegate or the request could not be made. For a request
// that finishes normally, the references go: one for the caller, a second for the queued start, a
// third while running, back to two after the block, one at the finish, and none after
// WWWDestroyConnection.
void* CreateRequest(void* udata, const WWWHeaderDictionary& headers, const char* url, const void* data,
                    int32_t length, bool post)
{
    OrvexWWWConnectionDelegate* delegate = OrvexWWWConnectionDelegate::NewDelegateWithCStringURL(url, udata);
    if (delegate == nullptr)
        return nullptr;
    // The request takes the delegate's URL, not the caller's, so credentials that were split off
    // are not sent as part of it.
    WWWURLRequest* request =
        OrvexWWWConnectionDelegate::NewRequestForHTTPMethod(post ? "POST" : "GET", delegate->GetUrl(), headers);
    if (request == nullptr)
    {
        delegate->Release();
        return nullptr;
    }
    if (post)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        request->body.assign(bytes, bytes + length);
        // Replaces any Content-Length among the caller's headers, so the header agrees with the
        // bytes copied into the body.
        request->SetValueForHTTPHeaderField(std::to_string(length), "Content-Length");
    }
    // The start block keeps the delegate until it ran.
    delegate->Retain();
    NetPostToPump([delegate, request] {
        delegate->StartConnection(*request);
        delete request;
        delegate->Release();
    });
    return delegate;
}
} // namespace

void* WWWCreateGetRequest(void* udata, const WWWHeaderDictionary& headers, const char* url)
{
    return CreateRequest(udata, headers, url, nullptr, 0, false);
}

void* WWWCreatePostRequest(void* udata, const WWWHeaderDictionary& headers, const char* url, const void* data,
                           int32_t length)
{
    return CreateRequest(udata, headers, url, data, length, true);
}

// Cleanup comes first because it still needs the object; the Release then gives up the caller's
// reference. A start still queued, or a report in progress, keeps the delegate alive through its
// own reference, but the caller must not use the handle again.
void WWWDestroyConnection(void* connection)
{
    if (connection == nullptr)
        return;
    Handle(connection)->Cleanup();
    Handle(connection)->Release();
}

const void* WWWGetData(void* connection)
{
    return connection ? Handle(connection)->GetData() : nullptr;
}

int32_t WWWGetDataLength(void* connection)
{
    return connection ? static_cast<int32_t>(Handle(connection)->GetDataLength()) : 0;
}

const char* WWWGetUrl(void* connection)
{
    return connection ? Handle(connection)->GetUrl().c_str() : "";
}

// Only raises a flag, which OnDataReceived reads after the next chunk. A transfer that receives no
// further data is not stopped by it. The flag is atomic, so it can be set while the layer is
// delivering data.
void WWWAbort(void* connection)
{
    if (connection)
        Handle(connection)->shouldAbort.store(true, std::memory_order_relaxed);
}

void WWWLockData(void* connection)
{
    if (connection)
        Handle(connection)->LockData();
}

void WWWUnlockData(void* connection)
{
    if (connection)
        Handle(connection)->UnlockData();
}
