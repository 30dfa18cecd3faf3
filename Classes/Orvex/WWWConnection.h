#pragma once
// The shell's side of every engine web request: one connection delegate per
// request builds the request, starts its connection on the pumping (main)
// thread, answers authentication challenges and reports to the engine
// request through the WWWReport functions. The delegate and request-builder
// classes are chosen by name from two settings, so a build can put its own
// in (a subclass of the delegate, a provider of requests).
#include "Platform/Net/UrlConnection.h"
#include "Runtime/Platform/iOS/WWW/WWWConnectionEntries.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

// What a provider builds and the delegate's connection is started from.
struct WWWURLRequest
{
    std::string url;
    std::string method;
    WWWHeaderDictionary headers;
    std::vector<uint8_t> body;
    void SetValueForHTTPHeaderField(const std::string& value, const std::string& name);
};

class OrvexWWWRequestProvider
{
public:
    virtual ~OrvexWWWRequestProvider() = default;
    // A new request the caller owns.
    virtual WWWURLRequest* AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                     const WWWHeaderDictionary& headers) = 0;
};

class OrvexWWWRequestDefaultProvider final : public OrvexWWWRequestProvider
{
public:
    WWWURLRequest* AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                             const WWWHeaderDictionary& headers) override;
};

class OrvexWWWConnectionDelegate : protected NetReports
{
public:
    // Made by the class the setting names; owned (one reference) by the caller.
    static OrvexWWWConnectionDelegate* NewDelegateWithCStringURL(const char* url, void* udata);
    static OrvexWWWConnectionDelegate* NewDelegateWithURL(const std::string& url, void* udata);
    static WWWURLRequest* NewRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                  const WWWHeaderDictionary& headers);

    OrvexWWWConnectionDelegate(const std::string& url, void* udata);
    OrvexWWWConnectionDelegate(const OrvexWWWConnectionDelegate&) = delete;
    OrvexWWWConnectionDelegate& operator=(const OrvexWWWConnectionDelegate&) = delete;

    void Retain();
    void Release();

    // Sets user and password from the URL and answers the URL without them.
    std::string ExtractUserPassFromUrl(const std::string& url);
    // Stops the connection and drops it with its data; no report follows.
    void Cleanup();
    void FinishProcessing();
    // Creates the connection for the request and starts it (the start block).
    void StartConnection(const WWWURLRequest& request);
    // The hook of subclasses: true when the challenge is answered.
    virtual bool HandleAuthenticationChallenge(const NetAuthChallenge& challenge, NetAuthAnswer& answer);

    void* GetUdata() const { return m_Udata; }
    const std::string& GetUrl() const { return m_Url; }
    const std::string& GetUser() const { return m_User; }
    const std::string& GetPassword() const { return m_Password; }
    bool HasConnection() const { return m_Connection != nullptr && m_Running; }
    const uint8_t* GetData() const;
    size_t GetDataLength() const;
    void LockData();
    void UnlockData();
    std::atomic<bool> shouldAbort{false};

    int GetStatus() const { return m_Status; }
    int GetRetryCount() const { return m_RetryCount; }

protected:
    virtual ~OrvexWWWConnectionDelegate();

    // The connection's callbacks.
    NetAuthAnswer OnAuthenticationChallenge(const NetAuthChallenge& challenge) override;
    void OnStatusError(int, const std::string&) override {}
    void OnResponse(int status, uint64_t expectedLength, const std::string& headerText) override;
    void OnDataReceived(uint64_t receivedLength, uint64_t expectedLength) override;
    void OnUploadProgress(uint64_t written, uint64_t expected) override;
    void OnFailed(const std::string& message) override;
    void OnFinished() override;

private:
    std::atomic<int> m_References{1};
    void* m_Udata = nullptr;
    NetConnection* m_Connection = nullptr;
    bool m_Running = false;
    std::string m_Url;
    std::string m_User;
    std::string m_Password;
    std::string m_ResponseHeader;
    bool m_HasResponseHeader = false;
    int32_t m_Status = 0;
    uint32_t m_EstimatedLength = 0;
    int32_t m_RetryCount = 0;
};

// Answers server trust by the layer's own certificate verification and
// nothing else (the base does the same for trust; kept for builds that name it).
class OrvexWWWConnectionSelfSignedCertDelegate final : public OrvexWWWConnectionDelegate
{
public:
    using OrvexWWWConnectionDelegate::OrvexWWWConnectionDelegate;
    bool HandleAuthenticationChallenge(const NetAuthChallenge& challenge, NetAuthAnswer& answer) override;
};

// The two class-name settings ("OrvexWWWConnectionDelegate" and
// "OrvexWWWRequestDefaultProvider" by default); an empty text restores it.
void SetWWWConnectionDelegateClassName(const std::string& name);
void SetWWWRequestProviderClassName(const std::string& name);
const std::string& GetWWWConnectionDelegateClassName();
const std::string& GetWWWRequestProviderClassName();
// Classes a build adds under a name.
using WWWDelegateFactory = std::function<OrvexWWWConnectionDelegate*(const std::string& url, void* udata)>;
void RegisterWWWConnectionDelegateClass(const std::string& name, WWWDelegateFactory factory);
void RegisterWWWRequestProviderClass(const std::string& name, OrvexWWWRequestProvider* provider);

// The line logged for a plain-http request; it names the host only.
std::string PlainHttpWarning(const std::string& host);
