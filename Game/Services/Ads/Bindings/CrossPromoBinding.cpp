/*
 * Carries the game's calls out to the plug-in and the plug-in's messages back in. A static call
 * fetches the component through get_Instance, checks that it is alive and calls the matching
 * virtual Platform operation, which is empty in the base class and reaches the C bridge in the
 * device class. The other way, a Did handler takes one text payload, passes it on whole, splits it
 * or ignores it, and raises the static event named after it. No request is remembered between the
 * two directions, so an answer can be matched to its call only by the location text it carries.
 */
#include "Game/Services/Ads/Bindings/CrossPromoBinding.h"

#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/PluginText.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Game/Services/Platform/ServiceSingleton.h"
#include "Libraries/Plugins/iOS/DravikCrossPromo/DravikCrossPromo.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"

#include <string>

// Handlers are found by the names registered here, and no C++ code in this class calls them, so
// one that is renamed or left out would go unheard without a compile error. A new event needs its
// field in this list, its definition below and its place in ResetForTests.
ZELKOR_REGISTER_CLASS(Dravik::CrossPromoBinding, "Dravik", "CrossPromoBinding", "Game")
{
    ZELKOR_STATIC_FIELD(instance, Private);
    ZELKOR_STATIC_FIELD(instanceObject, Private);
    ZELKOR_STATIC_FIELD(LoggingEnabled, Public);
    ZELKOR_STATIC_FIELD(DidCacheInPlayEvent, Public);
    ZELKOR_STATIC_FIELD(DidCacheInterstitialEvent, Public);
    ZELKOR_STATIC_FIELD(DidCacheMoreAppsEvent, Public);
    ZELKOR_STATIC_FIELD(DidCacheRewardedVideoEvent, Public);
    ZELKOR_STATIC_FIELD(DidClickInterstitialEvent, Public);
    ZELKOR_STATIC_FIELD(DidClickMoreAppsEvent, Public);
    ZELKOR_STATIC_FIELD(DidClickRewardedVideoEvent, Public);
    ZELKOR_STATIC_FIELD(DidCloseInterstitialEvent, Public);
    ZELKOR_STATIC_FIELD(DidCloseMoreAppsEvent, Public);
    ZELKOR_STATIC_FIELD(DidCloseRewardedVideoEvent, Public);
    ZELKOR_STATIC_FIELD(DidCompleteRewardedVideoEvent, Public);
    ZELKOR_STATIC_FIELD(DidDismissInterstitialEvent, Public);
    ZELKOR_STATIC_FIELD(DidDismissMoreAppsEvent, Public);
    ZELKOR_STATIC_FIELD(DidDismissRewardedVideoEvent, Public);
    ZELKOR_STATIC_FIELD(DidDisplayInterstitialEvent, Public);
    ZELKOR_STATIC_FIELD(DidDisplayMoreAppsEvent, Public);
    ZELKOR_STATIC_FIELD(DidDisplayRewardedVideoEvent, Public);
    ZELKOR_STATIC_FIELD(DidFailToLoadInPlayEvent, Public);
    ZELKOR_STATIC_FIELD(DidFailToLoadInterstitialEvent, Public);
    ZELKOR_STATIC_FIELD(DidFailToLoadMoreAppsEvent, Public);
    ZELKOR_STATIC_FIELD(DidFailToLoadRewardedVideoEvent, Public);
    ZELKOR_STATIC_FIELD(DidFailToRecordClickEvent, Public);
    ZELKOR_STATIC_FIELD(DidCompleteAppStoreSheetFlowEvent, Public);
    ZELKOR_STATIC_FIELD(DidPauseClickForConfirmationEvent, Public);
    // The plug-in's messages, delivered by name.
    ZELKOR_METHOD(DidCacheInPlay);
    ZELKOR_METHOD(DidCacheInterstitial);
    ZELKOR_METHOD(DidCacheMoreApps);
    ZELKOR_METHOD(DidCacheRewardedVideo);
    ZELKOR_METHOD(DidClickInterstitial);
    ZELKOR_METHOD(DidClickMoreApps);
    ZELKOR_METHOD(DidClickRewardedVideo);
    ZELKOR_METHOD(DidCloseInterstitial);
    ZELKOR_METHOD(DidCloseMoreApps);
    ZELKOR_METHOD(DidCloseRewardedVideo);
    ZELKOR_METHOD(DidCompleteRewardedVideo);
    ZELKOR_METHOD(DidDismissInterstitial);
    ZELKOR_METHOD(DidDismissMoreApps);
    ZELKOR_METHOD(DidDismissRewardedVideo);
    ZELKOR_METHOD(DidDisplayInterstitial);
    ZELKOR_METHOD(DidDisplayMoreApps);
    ZELKOR_METHOD(DidDisplayRewardedVideo);
    ZELKOR_METHOD(DidFailToLoadInPlay);
    ZELKOR_METHOD(DidFailToLoadInterstitial);
    ZELKOR_METHOD(DidFailToLoadMoreApps);
    ZELKOR_METHOD(DidFailToLoadRewardedVideo);
    ZELKOR_METHOD(DidFailToRecordClick);
    ZELKOR_METHOD(DidCompleteAppStoreSheetFlow);
    ZELKOR_METHOD(DidPauseClickForConfirmation);
}

// The device class adds no static fields and no handlers; those it works with are registered with
// its base.
ZELKOR_REGISTER_CLASS(Dravik::CrossPromoBindingDevice, "Dravik", "CrossPromoBindingDevice", "Game") {}

using System::String;

namespace Dravik
{

// Both references are handed to the singleton helper by get_Instance and emptied by ResetForTests.
// They are engine references, not plain pointers, so that a component the engine has destroyed can
// be told from a live one.
zelkor::EngineRef<CrossPromoBinding> CrossPromoBinding::instance;
zelkor::EngineRef<OrvexEngine::GameObject> CrossPromoBinding::instanceObject;
bool CrossPromoBinding::LoggingEnabled = false;
// The events are static and belong to no component instance. Subscribers therefore stay attached
// when the component is destroyed and remade, and must be removed by whoever added them.
CrossPromoBinding::LocationEvent CrossPromoBinding::DidCacheInPlayEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidCacheInterstitialEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidCacheMoreAppsEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidCacheRewardedVideoEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidClickInterstitialEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidClickMoreAppsEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidClickRewardedVideoEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidCloseInterstitialEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidCloseMoreAppsEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidCloseRewardedVideoEvent;
CrossPromoBinding::RewardEvent CrossPromoBinding::DidCompleteRewardedVideoEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidDismissInterstitialEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidDismissMoreAppsEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidDismissRewardedVideoEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidDisplayInterstitialEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidDisplayMoreAppsEvent;
CrossPromoBinding::LocationEvent CrossPromoBinding::DidDisplayRewardedVideoEvent;
CrossPromoBinding::FailureEvent CrossPromoBinding::DidFailToLoadInPlayEvent;
CrossPromoBinding::FailureEvent CrossPromoBinding::DidFailToLoadInterstitialEvent;
CrossPromoBinding::FailureEvent CrossPromoBinding::DidFailToLoadMoreAppsEvent;
CrossPromoBinding::FailureEvent CrossPromoBinding::DidFailToLoadRewardedVideoEvent;
CrossPromoBinding::FailureEvent CrossPromoBinding::DidFailToRecordClickEvent;
CrossPromoBinding::PlainEvent CrossPromoBinding::DidCompleteAppStoreSheetFlowEvent;
CrossPromoBinding::PlainEvent CrossPromoBinding::DidPauseClickForConfirmationEvent;

namespace
{
// A temporary UTF-8 copy for the call; null crosses as the empty text.
std::string Utf8(String* text)
{
    // The returned string owns its bytes. Callers take c_str() inside the bridge call itself,
    // where the temporary lives until that call returns; storing the pointer in a variable first
    // would leave it dangling.
    return text ? text->ToUtf8() : std::string();
}

// A plain pointer can outlast the engine object behind it, so it is wrapped in an engine reference
// to ask whether the object still exists. Each static operation makes this test before its virtual
// call.
bool Alive(CrossPromoBinding* binding)
{
    return zelkor::EngineRef<CrossPromoBinding>(binding).IsAlive();
}

// Location and a second item when the payload splits in exactly two, else
// the whole payload and nothing.
bool SplitPair(String* payload, String*& first, String*& second)
{
    // The list may be missing altogether, so null is tested before the length. A list of one item
    // or of three is treated the same way: no guess is made about which item is the location.
    System::Array<String*>* items = PluginText::SplitMessageList(payload);
    if (!items || items->Length() != 2)
    {
        first = payload;
        second = nullptr;
        return false;
    }
    // Both outputs are set on either path, so callers may use the first one whatever the result
    // is. The second is null exactly when the function returns false through the branch above.
    first = (*items)[0];
    second = (*items)[1];
    return true;
}

// Turns a failure payload into a location and an error text. Items "Main" and "3" are raised as
// ("Main", "3"), while a lone "Main" is raised as "Main" with an empty error. The error stays text
// and is not read as a number.
void RaiseFailure(const CrossPromoBinding::FailureEvent& event, String* payload)
{
    // Without a subscriber there is nobody to hand the parts to, so the payload is not split at
    // all.
    if (!event)
        return;
    String* location;
    String* error;
    // SplitPair leaves the error null when there is no pair; it is replaced so that subscribers
    // get an empty text instead.
    if (!SplitPair(payload, location, error))
        error = String::Empty();
    event.Raise(location, error);
}

// The payload is the location as it stands. It is not split here, so a text with list separators
// in it would reach subscribers unchanged.
void RaiseLocation(const CrossPromoBinding::LocationEvent& event, String* payload)
{
    event.Raise(payload);
}
} // namespace

String* CrossPromoBinding::MinimumOSVersion()
{
    return ZSTR("6.0");
}

// The minimum is inclusive: a system at exactly 6.0 passes and one at 5.1 does not. Init and the
// other operations in this class do not ask this question, so a caller that cares must ask it
// first.
bool CrossPromoBinding::IsSupported()
{
    VersionNumber* os = zelkor::New<VersionNumber>();
    // A system version that cannot be read counts as unsupported, and the comparison is never made
    // on an unfilled number.
    if (!DeviceInfo::GetOSVersion(os))
        return false;
    VersionNumber* minimum = zelkor::New<VersionNumber>(MinimumOSVersion());
    return os->IsGreaterOrEqual(minimum);
}

// The way to the component for every static operation. It can make the object as a side effect, so
// even a question such as HasInterstitial may create it.
CrossPromoBinding* CrossPromoBinding::get_Instance()
{
    // Only the object name is set; the other steps keep their defaults. The name belongs to the
    // object that carries the message handlers, so changing it also changes where messages must be
    // addressed.
    ServiceSingletonSteps steps;
    steps.objectName = ZSTR("DravikCrossPromoManager");
    // The helper gets both the base and the device type, and both static references, the object's
    // by address, so that it can keep them up to date across calls.
    return GetServiceInstance<CrossPromoBinding, CrossPromoBindingDevice>(instance, &instanceObject, steps);
}

// Nothing here records that Init ran or holds back the other operations until it has, so the order
// is the caller's duty. If the component is not alive the call is dropped silently.
void CrossPromoBinding::Init(String* appId, String* appSignature, bool requestInterstitialsInFirstSession)
{
    CrossPromoBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformInit(appId, appSignature, requestInterstitialsInFirstSession);
}

// The form without a location has a virtual operation of its own; the device class is where it
// becomes a call with an empty location.
void CrossPromoBinding::CacheInterstitial()
{
    CrossPromoBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformCacheInterstitial();
}

void CrossPromoBinding::CacheInterstitial(String* location)
{
    CrossPromoBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformCacheInterstitial(location);
}

void CrossPromoBinding::CacheRewardedVideo(String* location)
{
    CrossPromoBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformCacheRewardedVideo(location);
}

// False has two meanings that the caller cannot tell apart: no live component, or a live one that
// reports nothing ready. The test for life comes first, so the virtual call is not made on a dead
// component.
bool CrossPromoBinding::HasInterstitial()
{
    CrossPromoBinding* binding = get_Instance();
    return Alive(binding) && binding->PlatformHasInterstitial();
}

bool CrossPromoBinding::HasInterstitial(String* location)
{
    CrossPromoBinding* binding = get_Instance();
    return Alive(binding) && binding->PlatformHasInterstitial(location);
}

bool CrossPromoBinding::HasRewardedVideo(String* location)
{
    CrossPromoBinding* binding = get_Instance();
    return Alive(binding) && binding->PlatformHasRewardedVideo(location);
}

// Showing does not check HasInterstitial first. A call dropped for want of a live component raises
// no event either, so a caller should not wait for a close without a guard of its own.
void CrossPromoBinding::ShowInterstitial()
{
    CrossPromoBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformShowInterstitial();
}

void CrossPromoBinding::ShowInterstitial(String* location)
{
    CrossPromoBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformShowInterstitial(location);
}

void CrossPromoBinding::ShowRewardedVideo(String* location)
{
    CrossPromoBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformShowRewardedVideo(location);
}

void CrossPromoBinding::ShowMoreApps()
{
    CrossPromoBinding* binding = get_Instance();
    if (Alive(binding))
        binding->PlatformShowMoreApps();
}

// The base operations let callers use the same static calls where the device class is not the one
// in use: requests do nothing and the questions below answer false, so nothing is ever offered as
// ready.
void CrossPromoBinding::PlatformInit(String*, String*, bool) {}
void CrossPromoBinding::PlatformCacheInterstitial() {}
void CrossPromoBinding::PlatformCacheInterstitial(String*) {}
void CrossPromoBinding::PlatformCacheRewardedVideo(String*) {}
bool CrossPromoBinding::PlatformHasInterstitial()
{
    return false;
}
bool CrossPromoBinding::PlatformHasInterstitial(String*)
{
    return false;
}
bool CrossPromoBinding::PlatformHasRewardedVideo(String*)
{
    return false;
}
void CrossPromoBinding::PlatformShowInterstitial() {}
void CrossPromoBinding::PlatformShowInterstitial(String*) {}
void CrossPromoBinding::PlatformShowRewardedVideo(String*) {}
void CrossPromoBinding::PlatformShowMoreApps() {}

// Handlers

void CrossPromoBinding::DidCacheInPlay(String* payload)
{
    RaiseLocation(DidCacheInPlayEvent, payload);
}
void CrossPromoBinding::DidCacheInterstitial(String* payload)
{
    RaiseLocation(DidCacheInterstitialEvent, payload);
}
void CrossPromoBinding::DidCacheMoreApps(String* payload)
{
    RaiseLocation(DidCacheMoreAppsEvent, payload);
}
void CrossPromoBinding::DidCacheRewardedVideo(String* payload)
{
    RaiseLocation(DidCacheRewardedVideoEvent, payload);
}
void CrossPromoBinding::DidClickInterstitial(String* payload)
{
    RaiseLocation(DidClickInterstitialEvent, payload);
}
void CrossPromoBinding::DidClickMoreApps(String* payload)
{
    RaiseLocation(DidClickMoreAppsEvent, payload);
}
void CrossPromoBinding::DidClickRewardedVideo(String* payload)
{
    RaiseLocation(DidClickRewardedVideoEvent, payload);
}
// Click, close and dismiss arrive as separate messages and are passed on as they come. Nothing
// here pairs them, orders them or drops a repeat, so subscribers must not assume that one implies
// another.
void CrossPromoBinding::DidCloseInterstitial(String* payload)
{
    RaiseLocation(DidCloseInterstitialEvent, payload);
}
void CrossPromoBinding::DidCloseMoreApps(String* payload)
{
    RaiseLocation(DidCloseMoreAppsEvent, payload);
}
void CrossPromoBinding::DidCloseRewardedVideo(String* payload)
{
    RaiseLocation(DidCloseRewardedVideoEvent, payload);
}
void CrossPromoBinding::DidDismissInterstitial(String* payload)
{
    RaiseLocation(DidDismissInterstitialEvent, payload);
}
void CrossPromoBinding::DidDismissMoreApps(String* payload)
{
    RaiseLocation(DidDismissMoreAppsEvent, payload);
}
void CrossPromoBinding::DidDismissRewardedVideo(String* payload)
{
    RaiseLocation(DidDismissRewardedVideoEvent, payload);
}
void CrossPromoBinding::DidDisplayInterstitial(String* payload)
{
    RaiseLocation(DidDisplayInterstitialEvent, payload);
}
void CrossPromoBinding::DidDisplayMoreApps(String* payload)
{
    RaiseLocation(DidDisplayMoreAppsEvent, payload);
}
void CrossPromoBinding::DidDisplayRewardedVideo(String* payload)
{
    RaiseLocation(DidDisplayRewardedVideoEvent, payload);
}

// Items "Main" and "25" are raised as ("Main", 25), and "Main" with "abc" as ("Main", 0). A
// payload that is not a pair is raised whole as the location, also with 0, so a completed view is
// reported in each of these cases.
void CrossPromoBinding::DidCompleteRewardedVideo(String* payload)
{
    if (!DidCompleteRewardedVideoEvent)
        return;
    String* location;
    String* rewardText;
    // This start value is what a payload without a pair reports: the condition below stops at
    // SplitPair, and the null reward text is not handed to the parser.
    int32_t reward = 0;
    // A reward that does not read counts as 0: the video was still watched.
    if (SplitPair(payload, location, rewardText) && !System::Int32::TryParse(rewardText, reward))
        reward = 0;
    DidCompleteRewardedVideoEvent.Raise(location, reward);
}

// The load failures and the click failure share one path, so their events agree on argument order,
// location before error, and on the empty error when none was sent.
void CrossPromoBinding::DidFailToLoadInPlay(String* payload)
{
    RaiseFailure(DidFailToLoadInPlayEvent, payload);
}
void CrossPromoBinding::DidFailToLoadInterstitial(String* payload)
{
    RaiseFailure(DidFailToLoadInterstitialEvent, payload);
}
void CrossPromoBinding::DidFailToLoadMoreApps(String* payload)
{
    RaiseFailure(DidFailToLoadMoreAppsEvent, payload);
}
void CrossPromoBinding::DidFailToLoadRewardedVideo(String* payload)
{
    RaiseFailure(DidFailToLoadRewardedVideoEvent, payload);
}
void CrossPromoBinding::DidFailToRecordClick(String* payload)
{
    RaiseFailure(DidFailToRecordClickEvent, payload);
}

// The event carries no data, so the payload is ignored. The parameter stays because this is a
// message handler with the same shape as the others.
void CrossPromoBinding::DidCompleteAppStoreSheetFlow(String*)
{
    DidCompleteAppStoreSheetFlowEvent.Raise();
}

void CrossPromoBinding::DidPauseClickForConfirmation(String*)
{
    DidPauseClickForConfirmationEvent.Raise();
}

// Static state outlives a single test, so the references, the logging switch and all events are
// put back to their starting values. A subscriber left over from one test would otherwise hear the
// events of the next.
void CrossPromoBinding::ResetForTests()
{
    // Only the references are emptied; nothing here asks the engine to destroy the object they
    // pointed to.
    instance = nullptr;
    instanceObject = nullptr;
    LoggingEnabled = false;
    // The events are listed by hand and grouped by type, since one loop can hold only one event
    // type. An event missing from these lists would keep its subscribers.
    for (LocationEvent* event :
         {&DidCacheInPlayEvent, &DidCacheInterstitialEvent, &DidCacheMoreAppsEvent, &DidCacheRewardedVideoEvent,
          &DidClickInterstitialEvent, &DidClickMoreAppsEvent, &DidClickRewardedVideoEvent, &DidCloseInterstitialEvent,
          &DidCloseMoreAppsEvent, &DidCloseRewardedVideoEvent, &DidDismissInterstitialEvent, &DidDismissMoreAppsEvent,
          &DidDismissRewardedVideoEvent, &DidDisplayInterstitialEvent, &DidDisplayMoreAppsEvent,
          &DidDisplayRewardedVideoEvent})
        event->Set(nullptr);
    for (FailureEvent* event : {&DidFailToLoadInPlayEvent, &DidFailToLoadInterstitialEvent, &DidFailToLoadMoreAppsEvent,
                                &DidFailToLoadRewardedVideoEvent, &DidFailToRecordClickEvent})
        event->Set(nullptr);
    DidCompleteRewardedVideoEvent.Set(nullptr);
    DidCompleteAppStoreSheetFlowEvent.Set(nullptr);
    DidPauseClickForConfirmationEvent.Set(nullptr);
}

// CrossPromoBindingDevice: one bridge call per operation.

void CrossPromoBindingDevice::PlatformInit(String* appId, String* appSignature, bool flag)
{
    // The flag is the requestInterstitialsInFirstSession argument of Init, passed on unchanged.
    // Both text copies live until the bridge call ends.
    DravikCrossPromo_Init(Utf8(appId).c_str(), Utf8(appSignature).c_str(), flag);
}

void CrossPromoBindingDevice::PlatformCacheInterstitial()
{
    // Goes through the overload with a location, so there is one bridge call to maintain. To the
    // bridge, no location, a null one and an empty one look the same.
    PlatformCacheInterstitial(String::Empty());
}

void CrossPromoBindingDevice::PlatformCacheInterstitial(String* location)
{
    DravikCrossPromo_CacheInterstitial(Utf8(location).c_str());
}

void CrossPromoBindingDevice::PlatformCacheRewardedVideo(String* location)
{
    DravikCrossPromo_CacheRewardedVideo(Utf8(location).c_str());
}

bool CrossPromoBindingDevice::PlatformHasInterstitial()
{
    return PlatformHasInterstitial(String::Empty());
}

bool CrossPromoBindingDevice::PlatformHasInterstitial(String* location)
{
    // The answer comes from the plug-in at each call and is not kept here, so it can change
    // between this question and a later show.
    return DravikCrossPromo_HasInsterstitial(Utf8(location).c_str());
}

bool CrossPromoBindingDevice::PlatformHasRewardedVideo(String* location)
{
    return DravikCrossPromo_HasRewardedVideo(Utf8(location).c_str());
}

void CrossPromoBindingDevice::PlatformShowInterstitial()
{
    PlatformShowInterstitial(String::Empty());
}

void CrossPromoBindingDevice::PlatformShowInterstitial(String* location)
{
    DravikCrossPromo_ShowInsterstitial(Utf8(location).c_str());
}

void CrossPromoBindingDevice::PlatformShowRewardedVideo(String* location)
{
    DravikCrossPromo_ShowRewardedVideo(Utf8(location).c_str());
}

void CrossPromoBindingDevice::PlatformShowMoreApps()
{
    // The bridge function takes a location but this operation has none to offer, so the empty text
    // is passed, as in the other forms without a location.
    DravikCrossPromo_ShowMoreApps("");
}

} // namespace Dravik
