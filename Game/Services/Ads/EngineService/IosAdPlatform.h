#pragma once
// IosAdPlatform: the service's platform over the ad client's native wrapper
// (Libraries/Plugins/iOS/OrvexAds). Making it creates the hidden callback
// object (hide flags 63, kept across scene loads) with its AdCallbackRunner
// and registers the four notification handlers. A notification, on any
// thread, takes the listeners present at that moment and queues their call
// on the runner, which runs it on the main thread in its next update; ready
// and error notifications have no listeners and are dropped.
#include "Game/Services/Ads/EngineService/AdService.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace OrvexEngine::Advertisements
{

// A first-in, first-out queue of actions posted from any thread and run on
// the main thread once a frame. The queue's lock is held only to add or to
// take the queue: an action may post again, or make the client notify, and
// what it posts runs in the next frame.
class AdCallbackRunner final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AdCallbackRunner, OrvexEngine::ZelkorBehaviour)

    using Pending = System::Action<AdCallbackRunner*>;
    using Queue = System::Collections::Generic::List<Pending*>;

    void Ctor();
    // Any thread attached to the script runtime.
    void Post(Pending* action);
    // Runs what was queued before it began, oldest first. An action that
    // raises ends this frame's run: it is not run again, the others wait
    // for the next frame, and the exception goes on to the engine.
    void Update();
    int32_t get_PendingCount();

    Queue* m_Queue;
    Queue* m_Spare;

private:
    void PutBack(Queue* batch, int32_t from);
};

class IosAdPlatform final : public AdPlatform
{
    ZELKOR_CLASS(IosAdPlatform, AdPlatform)

    // Raises InvalidOperationException when the runner cannot be added, so
    // the service falls back to its stand-by.
    void Ctor();

    void add_Started(AdStartedHandler* handler) override;
    void remove_Started(AdStartedHandler* handler) override;
    void add_Finished(AdFinishedHandler* handler) override;
    void remove_Finished(AdFinishedHandler* handler) override;
    bool get_IsSupported() override;
    System::String* get_Version() override;
    void set_DebugMode(bool value) override;
    void Initialize(System::String* gameId, bool testMode) override;
    bool IsReady(System::String* placement) override;
    void Show(System::String* placement) override;
    void SetMetadata(AdMetadata* metadata) override;

    static System::String* CallbackObjectName();
    // The wrapper's notifications; they never raise into the client.
    static void OnReadyNotification(const char* placementId);
    static void OnErrorNotification(int64_t error, const char* message);
    static void OnStartedNotification(const char* placementId);
    static void OnFinishedNotification(const char* placementId, int64_t finishState);
    // A finish state as an outcome: values beyond 32 bits saturate, so none
    // wraps onto a known outcome.
    static AdShowOutcome OutcomeOf(int64_t finishState);

    static void ResetForTests();

    System::Event<void(System::Object*, AdStartedArgs*)> Started;
    System::Event<void(System::Object*, AdFinishedArgs*)> Finished;

    static IosAdPlatform* current;
    static zelkor::EngineRef<AdCallbackRunner> runner;
};

} // namespace OrvexEngine::Advertisements
