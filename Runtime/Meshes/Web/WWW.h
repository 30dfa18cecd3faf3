#pragma once
// The engine's web request: reference counted, made for a URL with optional
// POST data and request headers by WWW::Create, carried by the platform's
// request class. The base adds the engine-version header, recognises an
// engine web archive while it downloads and unpacks it through a web stream,
// and lets engine code wait for completion through delayed calls.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class Object;
class WebStream;

using WWWHeaders = std::map<std::string, std::string>;

// Cached downloads unpack through the download cache under the URL and the
// version; the CRC, when not 0, checks the archive.
struct WWWCacheParameters
{
    bool useCache = false;
    uint32_t version[4] = {};
    uint32_t crc = 0;
};

class WWW
{
public:
    // POST data null or a length below 1 makes a GET. The data and the
    // headers are copied before this returns. Reference count 1.
    static WWW* Create(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers,
                       const WWWCacheParameters& cache = WWWCacheParameters());
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    void Retain();
    void Release();

    // What the platform request supplies.
    virtual const uint8_t* GetData() = 0;
    virtual size_t GetSize() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual const char* GetUrl() = 0;
    virtual bool IsDownloadDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual float GetUploadProgress() const = 0;
    virtual double GetETA() const = 0;
    virtual void Cancel() = 0;
    virtual std::string GetResponseHeaders() const = 0;
    // The platform's error text, else the web stream's; null when none.
    virtual const char* GetError();
    // The web stream's done state when there is one, else the download's.
    virtual bool IsDone() const;
    // Blocks until the web stream has unpacked everything (no-op without one).
    virtual void WaitForWebStream();

    WebStream* GetWebStream() const { return m_WebStream; }
    bool IsCached() const;
    int GetThreadPriority() const { return m_ThreadPriority; }
    void SetThreadPriority(int priority);
    // An audio clip streams from this download.
    void SetFeedsAudioClip(bool feeds) { m_FeedsAudioClip = feeds; }
    bool FeedsAudioClip() const { return m_FeedsAudioClip; }

    // Called by the platform request whenever data arrived (and once more
    // with finished set): examines the first bytes for an engine archive
    // and passes new bytes to its web stream.
    void FeedWebStream(bool finished);

    // Retains the request; a delayed call on the object (mode 10, checked
    // once a frame) calls callback(object, userData) once the request is
    // done, then releases the request and calls cleanup(userData). When the
    // object goes first only the clean-up runs.
    static void CallWhenDone(WWW* request, void (*callback)(Object*, void*), Object* object, void* userData,
                             void (*cleanup)(void*));

    int GetReferenceCount() const { return m_ReferenceCount.load(); }

    // The bytes of the body that have arrived and the part of them the web
    // pace lets the request show (all of them when no pace is set).
    virtual size_t GetArrivedLength() const { return 0; }
    size_t PacedLength(size_t arrived) const;

protected:
    WWW(const char* url, const WWWCacheParameters& cache);
    virtual ~WWW();

private:
    WebStream* m_WebStream = nullptr;
    bool m_StreamExamined = false;
    size_t m_FedLength = 0;
    bool m_FedComplete = false;
    std::string m_StreamError;
    WWWCacheParameters m_Cache;
    int m_ThreadPriority = 2;
    std::string m_Url;
    std::atomic<int> m_ReferenceCount{1};
    bool m_FeedsAudioClip = false;
    // The web step's count when the request was made.
    uint64_t m_PacedFrom = 0;
};

// The run loop's web step: advances the URL connections, then every web
// stream.
void UpdateWebRequests();
// Headless runs on a virtual clock: the web step waits for every running
// transfer and web stream to finish, so a download lands in the same frame
// however fast the machine and the server answer. A frame that waits 10 s
// turns the wait off for the rest of the run (a stalled server must not
// cost every frame). Process-wide, off by default.
void SetWebRequestsCompleteWithinFrame(bool value);
// A pace for what requests show, so a download's progress moves over
// headless frames the same on every machine: with a budget set, a request
// shows as many bytes of what has arrived as the web steps since it was
// made allow (the budget each) and is done once they cover its body. The
// transfer itself still completes within the frame. 0 (the default): off.
void SetWebBytesPerFrame(size_t bytes);
