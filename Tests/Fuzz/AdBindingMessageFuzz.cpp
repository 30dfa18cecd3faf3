// The ad networks' plug-ins post texts that the bindings' handlers split and
// read: any text reaches every handler of the three bindings without a
// script exception escaping, and a raised event carries a whole split.
#include "Game/Services/Ads/Bindings/CrossPromoBinding.h"
#include "Game/Services/Ads/Bindings/VideoAdvertBinding.h"
#include "Game/Services/Ads/Bindings/VideoZoneBinding.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

namespace
{

using Dravik::CrossPromoBinding;
using Dravik::VideoAdvertBinding;
using Dravik::VideoZoneBinding;
using System::String;

CrossPromoBinding* s_CrossPromo = nullptr;
VideoZoneBinding* s_Zones = nullptr;
VideoAdvertBinding* s_Adverts = nullptr;
// Events raised by the current input, summed over the subscribers below and set back to zero once
// the input has been checked.
int s_Raised = 0;

void Count(String*)
{
    ++s_Raised;
}
void CountPair(String* first, String* second)
{
    // Only null is refused; an empty text is still a text and counts.
    if (!first || !second)
        std::abort(); // a failure event always has both texts
    ++s_Raised;
}
// A null location is not counted but does not abort either, unlike a null in CountPair. The amount
// is not looked at.
void CountReward(String* location, int32_t)
{
    s_Raised += location ? 1 : 0;
}
void CountFlag(String* zone, bool)
{
    s_Raised += zone ? 1 : 0;
}
void CountZoneReward(String* zone, bool, String* currency, int32_t)
{
    // The conditional binds looser than &&, so this adds 1 only when both texts are there; a
    // reward lacking either adds 0.
    s_Raised += zone && currency ? 1 : 0;
}
void CountView(float, float)
{
    ++s_Raised;
}

// Runs its body once, however often it is called: both the initialiser and each input come through
// here, so the harness works whichever is called first.
void Setup()
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("AdBindingMessageFuzz");
    // A second pass would subscribe the counters again, and one raised event would then count
    // twice.
    if (s_CrossPromo)
        return;
    DravikPlugins::SetSystemLogEcho(false);
    // Replies are dropped: the sink takes the three texts and does nothing with them.
    DravikPlugins::SetReplySink([](const std::string&, const std::string&, const std::string&) {});
    s_CrossPromo = zelkor::New<CrossPromoBinding>();
    s_Zones = zelkor::New<VideoZoneBinding>();
    s_Adverts = zelkor::New<VideoAdvertBinding>();
    // Being function statics, the handles hold the three bindings for the rest of the run, while
    // the inputs reach them through the raw pointers.
    static zelkor::Handle<CrossPromoBinding> s_Keep1(s_CrossPromo);
    static zelkor::Handle<VideoZoneBinding> s_Keep2(s_Zones);
    static zelkor::Handle<VideoAdvertBinding> s_Keep3(s_Adverts);
    using Location = CrossPromoBinding::LocationEvent::DelegateType;
    using Failure = CrossPromoBinding::FailureEvent::DelegateType;
    // These two events alone account for the minimum of two raises that each input is checked for;
    // the other subscribers can only add to it.
    for (auto* event : {&CrossPromoBinding::DidCacheInterstitialEvent, &CrossPromoBinding::DidCloseRewardedVideoEvent})
        *event += Location::Bind(&Count);
    // All five go to CountPair, so a failure event raised with half a split ends the run.
    for (auto* event :
         {&CrossPromoBinding::DidFailToLoadInPlayEvent, &CrossPromoBinding::DidFailToLoadInterstitialEvent,
          &CrossPromoBinding::DidFailToLoadMoreAppsEvent, &CrossPromoBinding::DidFailToLoadRewardedVideoEvent,
          &CrossPromoBinding::DidFailToRecordClickEvent})
        *event += Failure::Bind(&CountPair);
    CrossPromoBinding::DidCompleteRewardedVideoEvent +=
        CrossPromoBinding::RewardEvent::DelegateType::Bind(&CountReward);
    VideoZoneBinding::AdAvailabilityChangeEvent += System::Delegate<void(String*, bool)>::Bind(&CountFlag);
    VideoZoneBinding::AdAttemptFinishedEvent += System::Delegate<void(String*, bool)>::Bind(&CountFlag);
    VideoZoneBinding::AdStartedInZoneEvent += System::Delegate<void(String*)>::Bind(&Count);
    VideoZoneBinding::ZoneRewardEvent +=
        System::Delegate<void(String*, bool, String*, int32_t)>::Bind(&CountZoneReward);
    VideoAdvertBinding::VideoAdvertViewEvent += System::Delegate<void(float, float)>::Bind(&CountView);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Setup();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    const auto add = [corpus](const std::string& text) { OrvexFuzzAddSeed(corpus, text.data(), text.size()); };
    add("");
    // Joined by the plug-ins' own function, so the seeds have the separator it writes without
    // spelling it out here. The lists below follow the shapes of the subscribers: a pair of texts,
    // a location with an amount, a zone with flag, currency and amount, and a zone with a flag in
    // capitals.
    add(DravikPlugins::JoinPluginList({"Start", "No ad received."}));
    add(DravikPlugins::JoinPluginList({"Start", "10"}));
    add(DravikPlugins::JoinPluginList({"zone1", "true", "coins", "25"}));
    add(DravikPlugins::JoinPluginList({"zone1", "TRUE"}));
    // Three fields split by colons; the next seed puts a letter where this one has its first
    // number.
    add("1:10.0000:10.0000");
    add("x:1:2");
    add("****");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    // The size is passed along, so a zero byte inside the input does not cut the text short.
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    // Each handler gets the same text, whatever shape it expects, so a text made for one also
    // tests how the others take a wrong number of fields. Handlers whose events have no subscriber
    // in Setup are checked only for escaping exceptions.
    void (CrossPromoBinding::*const crossPromo[])(String*) = {
        &CrossPromoBinding::DidCacheInterstitial,         &CrossPromoBinding::DidCloseRewardedVideo,
        &CrossPromoBinding::DidCompleteRewardedVideo,     &CrossPromoBinding::DidFailToLoadInPlay,
        &CrossPromoBinding::DidFailToLoadInterstitial,    &CrossPromoBinding::DidFailToLoadMoreApps,
        &CrossPromoBinding::DidFailToLoadRewardedVideo,   &CrossPromoBinding::DidFailToRecordClick,
        &CrossPromoBinding::DidCompleteAppStoreSheetFlow, &CrossPromoBinding::DidPauseClickForConfirmation};
    void (VideoZoneBinding::*const zones[])(String*) = {
        &VideoZoneBinding::OnAdInitializationComplete, &VideoZoneBinding::OnAdAvailabilityChange,
        &VideoZoneBinding::OnZoneReward, &VideoZoneBinding::OnAdStartedInZone, &VideoZoneBinding::OnAdAttemptFinished};
    try
    {
        // The same binding objects serve every input, so anything a handler stores in them is
        // still there for the next one.
        for (auto handler : crossPromo)
            (s_CrossPromo->*handler)(text);
        for (auto handler : zones)
            (s_Zones->*handler)(text);
        s_Adverts->OnVideoAdvertView(text);
    }
    catch (...)
    {
        std::abort(); // nothing may escape a handler
    }
    // Every location handler with a subscriber raises: the payload as it came.
    if (s_Raised < 2)
        std::abort();
    // Without this, raises left over from one input would satisfy the check for the next.
    s_Raised = 0;
    DravikPlugins::TakeSystemLogEntries();
    return 0;
}
