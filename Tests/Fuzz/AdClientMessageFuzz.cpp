// The interstitial and marketing content plug-ins post texts that their
// script-side clients read: a handle (with a failure's message) or a reward
// record. Any text reaches every handler without a script exception
// escaping; only the live handle's ad hears anything, and a reward is raised
// only for a whole record.
#include "Game/Services/Ads/Clients/InterstitialAd.h"
#include "Game/Services/Ads/Clients/MarketingContentClient.h"
#include "Game/Services/Platform/PluginText.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <cstdlib>
#include <string>

namespace
{

using Dravik::InterstitialAd;
using Dravik::InterstitialAdsListener;
using Dravik::MarketingContentClient;
using Dravik::MarketingReward;
using System::String;

InterstitialAdsListener* s_Listener = nullptr;
MarketingContentClient* s_Content = nullptr;
int s_Heard = 0;
int s_Rewards = 0;

void Heard()
{
    ++s_Heard;
}
void HeardFailure(String* message)
{
    if (!message)
        std::abort(); // a failure always carries a text
    ++s_Heard;
}
void HeardReward(MarketingReward* reward)
{
    if (!reward || !reward->name || !reward->data)
        std::abort();
    ++s_Rewards;
}
void HeardScope(String*) {}

void Setup()
{
    if (zelkor_domain_get() == nullptr)
        zelkor_init("AdClientMessageFuzz");
    if (s_Listener)
        return;
    s_Listener = zelkor::New<InterstitialAdsListener>();
    s_Content = zelkor::New<MarketingContentClient>();
    static zelkor::Handle<InterstitialAdsListener> s_Keep1(s_Listener);
    static zelkor::Handle<MarketingContentClient> s_Keep2(s_Content);
    // One live ad under handle 1, made without the plug-in.
    InterstitialAd* ad = zelkor::Allocate<InterstitialAd>();
    ad->handle = 1;
    InterstitialAdsListener::ads = zelkor::New<System::Collections::Generic::Dictionary<int32_t, InterstitialAd*>>();
    InterstitialAdsListener::ads->Set(1, ad);
    using Plain = InterstitialAd::Plain::DelegateType;
    ad->AdLoaded += Plain::Bind(&Heard);
    ad->AdOpening += Plain::Bind(&Heard);
    ad->AdClosed += Plain::Bind(&Heard);
    ad->AdLeftApplication += Plain::Bind(&Heard);
    ad->AdFailedToLoad += System::Delegate<void(String*)>::Bind(&HeardFailure);
    MarketingContentClient::RewardReceivedEvent += System::Delegate<void(MarketingReward*)>::Bind(&HeardReward);
    MarketingContentClient::ContentDismissedEvent += System::Delegate<void(String*)>::Bind(&HeardScope);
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
    add("1");
    add(DravikPlugins::JoinPluginList({"1", "No fill"}));
    add(DravikPlugins::JoinPluginList({"gems", "3", "spring"}));
    add(DravikPlugins::JoinPluginList({"gems", "x", "spring", "more"}));
    add("2147483648");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Setup();
    const std::string input(reinterpret_cast<const char*>(data), size);
    String* text = String::New(std::string_view(input));
    void (InterstitialAdsListener::*const interstitials[])(String*) = {
        &InterstitialAdsListener::OnInterstitialLoaded, &InterstitialAdsListener::OnInterstitialFailedToLoad,
        &InterstitialAdsListener::OnInterstitialOpening, &InterstitialAdsListener::OnInterstitialClosed,
        &InterstitialAdsListener::OnInterstitialLeftApplication};
    try
    {
        for (auto handler : interstitials)
            (s_Listener->*handler)(text);
        s_Content->OnContentAppeared(text);
        s_Content->OnContentDismissed(text);
        s_Content->OnContentReward(text);
    }
    catch (...)
    {
        std::abort(); // nothing may escape a handler
    }
    // Each handler hears the live ad once or not at all.
    if (s_Heard != 0 && s_Heard != 5)
        std::abort();
    System::Array<String*>* items = Dravik::PluginText::SplitMessageList(text);
    if (s_Rewards > 1 || (s_Rewards == 1 && (!items || items->Length() != 3)))
        std::abort();
    s_Heard = 0;
    s_Rewards = 0;
    return 0;
}
