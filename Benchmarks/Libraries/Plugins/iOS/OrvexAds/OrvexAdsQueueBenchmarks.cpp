// 100,000 finished notifications handed to the engine ad service from four
// client threads (attached to the script runtime, as a client's worker
// threads stay) and run by its callback runner in one frame step, beside
// the same count of messages given to SendMessageQueue::Post and delivered
// to a script component by the frame's send-message step.
#include "Game/Services/Ads/EngineService/AdService.h"
#include "Game/Services/Ads/EngineService/IosAdPlatform.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "Runtime/Zelkor/ZelkorManager.h"
#include "Tests/Libraries/Plugins/iOS/ReplyWorld.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <thread>
#include <vector>

namespace
{

namespace ads = OrvexEngine::Advertisements;

constexpr int kThreads = 4;
constexpr int kNotifications = 100000;

int64_t s_Heard = 0;

void Hear(System::Object*, ads::AdFinishedArgs*)
{
    ++s_Heard;
}

void OnFourThreads(const std::function<void()>& post, bool attached)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&post, attached]
            {
                ZelkorThread* self = attached ? zelkor_thread_attach(zelkor_domain_get()) : nullptr;
                for (int i = 0; i < kNotifications / kThreads; ++i)
                    post();
                if (self)
                    zelkor_thread_detach(self);
            });
    for (std::thread& thread : threads)
        thread.join();
}

ads::IosAdPlatform* ServiceWithAListener(benchmark::State& state)
{
    replyworld::EnsureWorld();
    // The small engine knows the replies' assembly only: the service's
    // callback component needs its own.
    static bool s_Known = []
    {
        ZelkorManager* manager = GetZelkorManagerPtr();
        std::vector<EngineString> names = manager->GetAssemblyNames();
        names.push_back("OrvexEngine.Advertisements.iOS.dll");
        manager->SetAssemblyNames(names);
        manager->WakeAfterLoad(kAwakeMadeInCode);
        return true;
    }();
    (void)s_Known;
    auto* platform = dynamic_cast<ads::IosAdPlatform*>(ads::AdService::get_Platform());
    if (!platform)
    {
        state.SkipWithError("the device platform could not be made");
        return nullptr;
    }
    static bool s_Listening = false;
    if (!s_Listening)
        platform->add_Finished(ads::AdFinishedHandler::Bind(&Hear));
    s_Listening = true;
    return platform;
}

// Attached: threads the runtime knows; unattached: each notification
// attaches its thread for the call and detaches it after.
void Notifications_ThroughTheServiceQueue(benchmark::State& state)
{
    if (!ServiceWithAListener(state))
        return;
    const bool attached = state.range(0) != 0;
    ads::AdCallbackRunner* runner = ads::IosAdPlatform::runner.Get();
    for (auto _ : state)
    {
        s_Heard = 0;
        OnFourThreads([] { ads::IosAdPlatform::OnFinishedNotification("rewardedVideo", 2); }, attached);
        runner->Update();
        if (s_Heard != kNotifications)
            state.SkipWithError("not every notification reached the listener");
    }
    state.SetItemsProcessed(state.iterations() * kNotifications);
}
BENCHMARK(Notifications_ThroughTheServiceQueue)
    ->ArgName("attached")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void Notifications_PostedToTheSendMessageQueue(benchmark::State& state)
{
    replyworld::EnsureWorld();
    replyworld::ResetReceived();
    for (auto _ : state)
    {
        OnFourThreads(
            []
            {
                ScriptMessage message;
                message.objectName = "DravikOSAlertManager";
                message.methodName = "DismissAlert";
                message.value.kind = 4;
                message.value.integer = -1;
                message.value.real = -1.0f;
                message.value.text = "rewardedVideo";
                SendMessageQueue::Post(std::move(message));
            },
            false);
        SendMessageQueue::ProcessSendMessageQueue();
        if (replyworld::ReceivedCount() != kNotifications)
            state.SkipWithError("not every message reached the component");
        replyworld::ResetReceived();
    }
    state.SetItemsProcessed(state.iterations() * kNotifications);
}
BENCHMARK(Notifications_PostedToTheSendMessageQueue)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
