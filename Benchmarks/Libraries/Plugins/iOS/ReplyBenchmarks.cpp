// 100,000 alert replies posted by the alert's dismissal report from four
// threads and delivered to the receiving component in the frame's step,
// beside the same messages handed to SendMessageQueue::Post directly and
// delivered the same way.
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSAlert.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Runtime/Zelkor/SendMessageQueue.h"
#include "Tests/Libraries/Plugins/iOS/ReplyWorld.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <thread>
#include <vector>

namespace
{

constexpr int kThreads = 4;
constexpr int kReplies = 100000;

void OnFourThreads(const std::function<void()>& post)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&post]
            {
                for (int i = 0; i < kReplies / kThreads; ++i)
                    post();
            });
    for (std::thread& thread : threads)
        thread.join();
}

void Deliver(benchmark::State& state)
{
    SendMessageQueue::ProcessSendMessageQueue();
    if (replyworld::ReceivedCount() != kReplies)
        state.SkipWithError("not every reply reached the component");
    replyworld::ResetReceived();
}

void Replies_ThroughTheBridge(benchmark::State& state)
{
    replyworld::EnsureWorld();
    DravikPlugins::SetReplySink(nullptr);
    DravikOSAlert::SharedInstance().SetButtonStrings({"Yes", "No"});
    replyworld::ResetReceived();
    for (auto _ : state)
    {
        OnFourThreads([] { DravikOSAlert::SharedInstance().DidDismissWithButtonIndex(1); });
        Deliver(state);
    }
    state.SetItemsProcessed(state.iterations() * kReplies);
}
BENCHMARK(Replies_ThroughTheBridge)->Unit(benchmark::kMillisecond)->UseRealTime();

void Replies_PostedDirectly(benchmark::State& state)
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
                message.value.text = "0<!--!>Yes";
                SendMessageQueue::Post(std::move(message));
            });
        Deliver(state);
    }
    state.SetItemsProcessed(state.iterations() * kReplies);
}
BENCHMARK(Replies_PostedDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
