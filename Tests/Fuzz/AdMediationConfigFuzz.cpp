// The mediation configuration ships with the game and the rules are
// downloaded: one text read as both (their keys differ) gives a store and a
// rules record; the settings feed the manager, which runs its whole set-up
// and a choice per placement and kind. Only the JSON reader may refuse the
// text; everything after it must take defaults or skip entries, never raise.
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/AdMediationRules.h"
#include "Game/Services/Ads/Adapters/AdNetworkAdapter.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/DataRoot.h"
#include "Platform/OS/Device.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Runtime/Zelkor/ScriptingBindings.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Game/Services/Platform/FakeScene.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using Dravik::AdMediationManager;
using System::String;

namespace
{

bool s_Scheduled = false;
std::string s_DataFolder;

// Skipped networks switch the marketing client off, which writes the user
// defaults: keep them in a folder of the harness's own.
void UseOwnDataRoot()
{
    char pattern[] = "/tmp/orvex-fuzz-ads-XXXXXX";
    if (const char* made = ::mkdtemp(pattern))
    {
        s_DataFolder = made;
        PlatformSetDataRoot(s_DataFolder + "/root");
        std::atexit(
            []
            {
                std::error_code ignored;
                std::filesystem::remove_all(s_DataFolder, ignored);
            });
    }
}

void FakeInvoke(OrvexEngine::ZelkorBehaviour*, String*, float)
{
    s_Scheduled = true;
}

bool FakeIsInvoking(OrvexEngine::ZelkorBehaviour*, String*)
{
    return s_Scheduled;
}

// Coroutines are not stepped here: the harness looks at the set-up and the
// choice, which need none.
OrvexEngine::Coroutine* FakeStartCoroutine(OrvexEngine::ZelkorBehaviour*, System::Collections::IEnumerator*)
{
    return nullptr;
}

Dravik::AdNetworkAdapter* MakeAdapter(int32_t)
{
    auto* adapter = zelkor::New<Dravik::AdNetworkAdapter>();
    adapter->mapsLocations = true;
    return adapter;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterAllInternalCalls();
    if (zelkor_domain_get() == nullptr)
        zelkor_init("AdMediationConfigFuzz");
    UseOwnDataRoot();
    fakescene::Install();
    zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::Invoke", reinterpret_cast<const void*>(&FakeInvoke));
    zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::IsInvoking", reinterpret_cast<const void*>(&FakeIsInvoking));
    zelkor_add_internal_call("OrvexEngine.ZelkorBehaviour::StartCoroutine_Auto",
                             reinterpret_cast<const void*>(&FakeStartCoroutine));
    DravikPlugins::SetSystemLogEcho(false);
    DravikPlugins::SetSystemLogCapture(true);
    OSDeviceSetPhysicalMemoryMB(1024);
    Dravik::AdNetworkAdapter::testMaker = &MakeAdapter;
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    if (zelkor_domain_get() == nullptr)
        LLVMFuzzerInitialize(nullptr, nullptr);
    auto add = [corpus](Dravik::JsonObject* object)
    {
        const std::string utf8 = Dravik::Json::Serialize(object, false)->ToUtf8();
        OrvexFuzzAddSeed(corpus, utf8.data(), utf8.size());
    };
    // A store with the default set, placements mapped by two networks, and
    // rules for both kinds under the new keys, merged into one object.
    auto* store = zelkor::New<Dravik::AdConfigStore>(Dravik::JsonObject::New());
    store->placements->Add(ZSTR("start"));
    store->placements->Add(ZSTR("revive"));
    store->placements->Add(ZSTR("start"));
    Dravik::AdConfig* config = store->GetConfig(0, true);
    config->NetworkConfig(2)->sdkSettings->Set(ZSTR("start"), ZSTR("zone-1"));
    config->NetworkConfig(2)->sdkSettings->Set(ZSTR("revive"), ZSTR("zone-1"));
    config->NetworkConfig(6)->cacheAfterSetUp = true;
    config->NetworkConfig(1)->exclusiveRewarded = true;
    for (int32_t kind : {Dravik::kRewardedVideo, Dravik::kInterstitial})
    {
        auto* rules = zelkor::New<Dravik::AdMediationRules>();
        rules->kind = kind;
        rules->resetLimit = 3;
        for (int32_t n = 0; n < Dravik::kAdNetworkCount; ++n)
        {
            auto* settings = zelkor::New<Dravik::AdNetworkSettings>(n);
            settings->rewardedWeight = n % 3;
            settings->rewardedCap = n == 1 ? 1 : -1;
            settings->interstitialWeight = n;
            rules->networks->Set(n, settings);
        }
        Dravik::JsonObject* merged = store->ToJson();
        for (const Dravik::JsonObject::Member member : *rules->ToJson())
            merged->Set(member.Key, member.Value);
        add(merged);
    }
    // Older key texts, a huge count and duplicate placements.
    const char* const texts[] = {
        R"({"placement0":"a","placement1":"a","Default":{"VideoZones":{"network":"VideoZones","settingCount":2147483647,)"
        R"("settingName0":"a","settingValue0":"z"}},"networks":{"VideoZones":{"n":"2","cap":1,"rvCap":2,"weight":4}}})",
        R"({"Default":{"CrossPromo":{"network":3,"rewardedEnabled":"yes"}},"kind":"Interstitial",)"
        R"("networks":{"3":{"intOn":true,"intCap":-5,"intWeight":1e30}}})",
    };
    for (const char* text : texts)
        OrvexFuzzAddSeed(corpus, text, std::char_traits<char>::length(text));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    String* text = String::New(std::string_view(reinterpret_cast<const char*>(data), size));
    Dravik::JsonObject* object = nullptr;
    try
    {
        object = zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return 0;
    }
    try
    {
        fakescene::Reset();
        fakescene::Get().reachability = 2;
        s_Scheduled = false;
        AdMediationManager::ResetForTests();
        AdMediationManager* manager = AdMediationManager::get_Instance();
        auto* rules = zelkor::New<Dravik::AdMediationRules>(text);
        manager->rewardedResetLimit = rules->resetLimit;
        for (const auto& entry : *rules->networks)
            manager->ApplySettings(rules->kind, entry.Value);
        for (int32_t n = 0; n < Dravik::kAdNetworkCount; ++n)
            if (!manager->HasSettings(n))
                manager->ApplySettings(rules->kind, zelkor::New<Dravik::AdNetworkSettings>(n));
        manager->configStore = zelkor::New<Dravik::AdConfigStore>(object);
        manager->Initialize(0, manager->configStore->placements);
        for (int tick = 0; tick < 30 && s_Scheduled; ++tick)
        {
            s_Scheduled = false;
            manager->SetUpTick();
        }
        int32_t placements = 0;
        for (String* placement : *manager->configStore->placements)
        {
            if (++placements > 16)
                break;
            for (int32_t kind : {Dravik::kRewardedVideo, Dravik::kInterstitial})
            {
                manager->EnsureLocationState(kind, placement);
                const int32_t chosen = manager->ChooseNetwork(kind, placement, 2);
                if (chosen < -1 || chosen >= Dravik::kAdNetworkCount)
                    std::abort();
            }
        }
    }
    catch (...)
    {
        std::abort();
    }
    (void)DravikPlugins::TakeSystemLogEntries();
    return 0;
}
