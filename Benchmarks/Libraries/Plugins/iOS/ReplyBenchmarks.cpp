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

namespace
{

constexpr int kThreads = 4;
constexpr int kReplies = 100000;

void OnFourThreads(const std::function<void()>& post)
{
    replyworld::PostFromThreads(kThreads, kReplies, post);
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
        OnFourThreads([] { replyworld::PostAlertDismissal("0<!--!>Yes"); });
        Deliver(state);
    }
    state.SetItemsProcessed(state.iterations() * kReplies);
}
BENCHMARK(Replies_PostedDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
