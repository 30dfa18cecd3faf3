/*
 * Carries calls from the game down to the native ad wrapper and brings its notifications back to
 * script listeners. Calls convert their text to UTF-8 and enter the wrapper directly. A started or
 * finished notification copies the current platform, its listeners and the runner under
 * s_StateLock, then posts a closure under s_QueueLock, and the runner's Update invokes that
 * closure later. The two locks are never held together, and neither is held while a listener runs.
 */
#include "Game/Services/Ads/EngineService/IosAdPlatform.h"

#include "Libraries/Plugins/iOS/OrvexAds/OrvexAds.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::AdCallbackRunner, "OrvexEngine.Advertisements", "AdCallbackRunner",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_FIELD(m_Queue, Private);
    ZELKOR_FIELD(m_Spare, Private);
    ZELKOR_METHOD(Post);
    ZELKOR_METHOD(get_PendingCount);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Advertisements::IosAdPlatform, "OrvexEngine.Advertisements", "IosAdPlatform",
                      "OrvexEngine.Advertisements.iOS")
{
    ZELKOR_FIELD(Started, Private);
    ZELKOR_FIELD(Finished, Private);
    ZELKOR_STATIC_FIELD(current, Private);
    ZELKOR_STATIC_FIELD(runner, Private);
}

namespace OrvexEngine::Advertisements
{

using System::String;

IosAdPlatform* IosAdPlatform::current = nullptr;
zelkor::EngineRef<AdCallbackRunner> IosAdPlatform::runner;

namespace
{

// The runner's queue.
std::mutex s_QueueLock;
// The current platform, its listeners and the runner, which the client's
// threads read while the main thread may change them.
std::mutex s_StateLock;

constexpr int32_t kCallbackObjectHideFlags = 63;

// A client thread unknown to the runtime is attached for the call only.
class Attachment
{
public:
    // m_Thread is set only when this object did the attaching. A thread the runtime already knew
    // leaves it null, so the destructor doesn't detach a thread that is still in use by script
    // code.
    Attachment()
    {
        if (!zelkor_thread_is_attached())
            m_Thread = zelkor_thread_attach(zelkor_domain_get());
    }
    ~Attachment()
    {
        if (m_Thread)
            zelkor_thread_detach(m_Thread);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

private:
    ZelkorThread* m_Thread = nullptr;
};

// A null placement stays null for the listeners; it is not turned into an empty string as Utf8
// does for outgoing text.
String* PlacementText(const char* placement)
{
    return placement ? String::New(placement) : nullptr;
}

// Null and empty text become the same here. IsReady and Show bypass it for a null placement,
// because they pass the null on to the wrapper.
std::string Utf8(String* text)
{
    return text ? text->ToUtf8() : std::string();
}

// The listeners and the runner of a notification, or false to drop it.
template <class Handler>
bool Take(System::Event<Handler> IosAdPlatform::*listeners, IosAdPlatform*& platform,
          System::Delegate<Handler>*& handlers, AdCallbackRunner*& target)
{
    // One lock covers all three reads, so the listeners and the runner belong to the same state
    // even if the main thread is replacing them.
    std::lock_guard<std::mutex> lock(s_StateLock);
    platform = IosAdPlatform::current;
    if (!platform)
        return false;
    // This is a snapshot: a listener removed after this point but before the runner's next update
    // is still called for this notification.
    handlers = (platform->*listeners).Get();
    target = IosAdPlatform::runner.Get();
    // With no listeners the answer is false, so the caller allocates no arguments and queues
    // nothing. The runner is tested as an engine object, because a destroyed one can still have a
    // non-null pointer.
    return handlers && zelkor::EngineRef<AdCallbackRunner>(target).IsAlive();
}

} // namespace

// ---- the runner ----------------------------------------------------------------

void AdCallbackRunner::Ctor()
{
    ZelkorBehaviour::Ctor();
    // Both lists are made up front so that Update can swap them each frame without allocating.
    m_Queue = zelkor::New<Queue>();
    m_Spare = zelkor::New<Queue>();
}

void AdCallbackRunner::Post(Pending* action)
{
    std::lock_guard<std::mutex> lock(s_QueueLock);
    m_Queue->Add(action);
}

int32_t AdCallbackRunner::get_PendingCount()
{
    std::lock_guard<std::mutex> lock(s_QueueLock);
    return m_Queue->Count();
}

void AdCallbackRunner::Update()
{
    // The whole list is taken under the lock and run without it. An action that posts would
    // otherwise block on the lock its own thread holds.
    Queue* batch = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_QueueLock);
        if (m_Queue->Count() == 0)
            return;
        batch = m_Queue;
        // m_Spare stays null until the batch is given back, so an Update entered from inside an
        // action gets a new list and not the one being walked.
        m_Queue = m_Spare ? m_Spare : zelkor::New<Queue>();
        m_Spare = nullptr;
    }
    int32_t next = 0;
    try
    {
        while (next < batch->Count())
        {
            // The index moves on before the call, so an action that raises counts as done. With A,
            // B, C queued and B raising, next is 2 and PutBack keeps only C.
            Pending* action = (*batch)[next++];
            action->Invoke(this);
        }
    }
    catch (...)
    {
        PutBack(batch, next);
        throw;
    }
    // The list must be emptied before it becomes the spare, or its finished actions would run
    // again after the next swap. No lock is needed for this, since the batch is reachable only
    // from here.
    batch->Clear();
    std::lock_guard<std::mutex> lock(s_QueueLock);
    m_Spare = batch;
}

// Rebuilds the queue in posting order after a failed run. If C was left over and D was posted
// during the run, the new queue is C, D. The emptied old queue becomes the spare, and the batch
// list is let go.
void AdCallbackRunner::PutBack(Queue* batch, int32_t from)
{
    // What the failed run left goes before what came meanwhile.
    auto* rest = zelkor::New<Queue>();
    for (int32_t i = from; i < batch->Count(); ++i)
        rest->Add((*batch)[i]);
    batch->Clear();
    std::lock_guard<std::mutex> lock(s_QueueLock);
    for (Pending* action : *m_Queue)
        rest->Add(action);
    m_Queue->Clear();
    m_Spare = m_Queue;
    m_Queue = rest;
}

// ---- the platform --------------------------------------------------------------

String* IosAdPlatform::CallbackObjectName()
{
    return ZSTR("OrvexAdsCallbacks");
}

void IosAdPlatform::Ctor()
{
    AdPlatform::Ctor();
    auto* callbackObject = zelkor::New<GameObject>(CallbackObjectName());
    callbackObject->set_hideFlags(static_cast<HideFlags>(kCallbackObjectHideFlags));
    AdCallbackRunner* made = callbackObject->AddComponent<AdCallbackRunner>();
    // Checked before anything is published, so a failure leaves current and runner as they were
    // and registers no handler.
    if (!zelkor::EngineRef<AdCallbackRunner>(made).IsAlive())
        zelkor::Raise<System::InvalidOperationException>("the ad callback runner could not be added");
    // Without this a scene load would destroy the runner, and Take would drop every later
    // notification.
    OrvexEngine::Object::DontDestroyOnLoad(callbackObject);
    {
        std::lock_guard<std::mutex> lock(s_StateLock);
        current = this;
        runner = made;
    }
    // Registered last: a notification may arrive on another thread as soon as its handler is set,
    // and Take needs current and runner by then.
    OrvexAds_SetReadyCallback(&OnReadyNotification);
    OrvexAds_SetErrorCallback(&OnErrorNotification);
    OrvexAds_SetStartedCallback(&OnStartedNotification);
    OrvexAds_SetFinishedCallback(&OnFinishedNotification);
}

void IosAdPlatform::add_Started(AdStartedHandler* handler)
{
    // The lock is needed because Take reads the same event from the client's threads.
    std::lock_guard<std::mutex> lock(s_StateLock);
    Started += handler;
}

void IosAdPlatform::remove_Started(AdStartedHandler* handler)
{
    std::lock_guard<std::mutex> lock(s_StateLock);
    Started -= handler;
}

void IosAdPlatform::add_Finished(AdFinishedHandler* handler)
{
    std::lock_guard<std::mutex> lock(s_StateLock);
    Finished += handler;
}

void IosAdPlatform::remove_Finished(AdFinishedHandler* handler)
{
    std::lock_guard<std::mutex> lock(s_StateLock);
    Finished -= handler;
}

bool IosAdPlatform::get_IsSupported()
{
    return OrvexAds_IsSupported();
}

String* IosAdPlatform::get_Version()
{
    char* version = OrvexAds_GetVersion();
    if (!version)
        return nullptr;
    // The wrapper hands over ownership of its text, so it is released with free once the script
    // string has been made.
    String* text = String::New(version);
    std::free(version);
    return text;
}

void IosAdPlatform::set_DebugMode(bool value)
{
    OrvexAds_SetDebugMode(value);
}

void IosAdPlatform::Initialize(String* gameId, bool testMode)
{
    // The UTF-8 temporary lives until the end of the statement, so its pointer is valid during the
    // call and not after it.
    OrvexAds_Initialize(Utf8(gameId).c_str(), testMode);
}

bool IosAdPlatform::IsReady(String* placement)
{
    if (!placement)
        return OrvexAds_IsReady(nullptr);
    return OrvexAds_IsReady(placement->ToUtf8().c_str());
}

void IosAdPlatform::Show(String* placement)
{
    if (!placement)
        return OrvexAds_Show(nullptr);
    OrvexAds_Show(placement->ToUtf8().c_str());
}

void IosAdPlatform::SetMetadata(AdMetadata* metadata)
{
    if (!metadata)
        return;
    OrvexAds_SetMetadata(Utf8(metadata->category).c_str(), Utf8(metadata->ToJson()).c_str());
}

AdShowOutcome IosAdPlatform::OutcomeOf(int64_t finishState)
{
    // The limits are held as 64-bit values so that the comparison happens before any narrowing. A
    // state of 4294967298 would narrow to 2; here it becomes 2147483647.
    constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
    const int64_t state = finishState < kLowest ? kLowest : finishState > kHighest ? kHighest : finishState;
    return static_cast<AdShowOutcome>(static_cast<int32_t>(state));
}

void IosAdPlatform::OnReadyNotification(const char*)
{
    // No listener can be attached to it.
}

void IosAdPlatform::OnErrorNotification(int64_t, const char*)
{
    // No listener can be attached to it.
}

void IosAdPlatform::OnStartedNotification(const char* placementId)
{
    // Declared outside the try block so that the thread stays attached while script objects are
    // made and while an exception is caught.
    Attachment attachment;
    try
    {
        IosAdPlatform* platform = nullptr;
        AdStartedHandler* handlers = nullptr;
        AdCallbackRunner* target = nullptr;
        if (!Take(&IosAdPlatform::Started, platform, handlers, target))
            return;
        auto* args = zelkor::New<AdStartedArgs>(PlacementText(placementId));
        // The listeners don't run here. The closure keeps the platform as sender, the copied
        // listeners and the finished arguments, and ignores the runner it is passed.
        target->Post(AdCallbackRunner::Pending::Create([platform, handlers, args](AdCallbackRunner*)
                                                       { handlers->Invoke(platform, args); }));
    }
    catch (...)
    {
        // Nothing may raise into the client's thread; the notification is lost.
    }
}

void IosAdPlatform::OnFinishedNotification(const char* placementId, int64_t finishState)
{
    Attachment attachment;
    try
    {
        IosAdPlatform* platform = nullptr;
        AdFinishedHandler* handlers = nullptr;
        AdCallbackRunner* target = nullptr;
        if (!Take(&IosAdPlatform::Finished, platform, handlers, target))
            return;
        // The finish state is converted before queueing, so listeners see only the 32-bit outcome.
        auto* args = zelkor::New<AdFinishedArgs>(PlacementText(placementId), OutcomeOf(finishState));
        target->Post(AdCallbackRunner::Pending::Create([platform, handlers, args](AdCallbackRunner*)
                                                       { handlers->Invoke(platform, args); }));
    }
    catch (...)
    {
        // Nothing may raise into the client's thread; the notification is lost.
    }
}

void IosAdPlatform::ResetForTests()
{
    OrvexAdsPlugin::ResetForTests();
    // Once current is null, Take refuses notifications until another platform is constructed.
    std::lock_guard<std::mutex> lock(s_StateLock);
    current = nullptr;
    runner = nullptr;
}

} // namespace OrvexEngine::Advertisements
