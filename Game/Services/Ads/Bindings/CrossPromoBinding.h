/*
 * Declares a component with two sides: static calls and events for the game, and virtual
 * operations and message handlers that do the work behind them. A caller subscribes, calls Init,
 * then caches, asks and shows, by location where one is given. Only the Has questions answer
 * directly; the outcome of caching or showing comes later through an event. An event raised before
 * anyone subscribed is not kept, so subscribing comes before the calls whose answers matter.
 */
#pragma once
// CrossPromoBinding: the static facade over the cross-promotion network.
// The work is done by the component on "DravikCrossPromoManager" (made on
// first use, remade after the engine destroyed it); its message handlers
// turn the plug-in's notifications into the static events.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Dravik
{

class CrossPromoBinding : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CrossPromoBinding, OrvexEngine::ZelkorBehaviour)

public:
    using String = System::String;
    using LocationEvent = System::Event<void(String*)>;
    using FailureEvent = System::Event<void(String*, String*)>;
    using RewardEvent = System::Event<void(String*, int32_t)>;
    using PlainEvent = System::Event<void()>;

    void Ctor() { ZelkorBehaviour::Ctor(); }

    // Compares the system version with MinimumOSVersion and is false when the version cannot be
    // read.
    static bool IsSupported();
    // May return a component that is no longer alive, so test it before use, as the static
    // operations do.
    static CrossPromoBinding* get_Instance();
    // Should come before the other operations; the class itself neither checks nor enforces this.
    static void Init(String* appId, String* appSignature, bool requestInterstitialsInFirstSession);
    static void CacheInterstitial();
    static void CacheInterstitial(String* location);
    static void CacheRewardedVideo(String* location);
    // A false answer can also mean that there is no live component, not just that nothing is
    // cached.
    static bool HasInterstitial();
    static bool HasInterstitial(String* location);
    static bool HasRewardedVideo(String* location);
    static void ShowInterstitial();
    static void ShowInterstitial(String* location);
    static void ShowRewardedVideo(String* location);
    static void ShowMoreApps();

    // Platform operations: nothing here, the plug-in in the device class.
    virtual void PlatformInit(String* appId, String* appSignature, bool flag);
    // The forms with and without a location are separate virtual functions, so a subclass must
    // override both to cover both static calls.
    virtual void PlatformCacheInterstitial();
    virtual void PlatformCacheInterstitial(String* location);
    virtual void PlatformCacheRewardedVideo(String* location);
    virtual bool PlatformHasInterstitial();
    virtual bool PlatformHasInterstitial(String* location);
    virtual bool PlatformHasRewardedVideo(String* location);
    virtual void PlatformShowInterstitial();
    virtual void PlatformShowInterstitial(String* location);
    virtual void PlatformShowRewardedVideo(String* location);
    virtual void PlatformShowMoreApps();

    // The plug-in's messages.
    void DidCacheInPlay(String* payload);
    // Public and not virtual, because they are reached through the registered names. Each takes
    // one text argument, even where the payload is not used, and the names must match the
    // registration list.
    void DidCacheInterstitial(String* payload);
    void DidCacheMoreApps(String* payload);
    void DidCacheRewardedVideo(String* payload);
    void DidClickInterstitial(String* payload);
    void DidClickMoreApps(String* payload);
    void DidClickRewardedVideo(String* payload);
    void DidCloseInterstitial(String* payload);
    void DidCloseMoreApps(String* payload);
    void DidCloseRewardedVideo(String* payload);
    // The one handler that reads a number from its payload; a missing or unreadable reward is
    // raised as 0.
    void DidCompleteRewardedVideo(String* payload);
    void DidDismissInterstitial(String* payload);
    void DidDismissMoreApps(String* payload);
    void DidDismissRewardedVideo(String* payload);
    void DidDisplayInterstitial(String* payload);
    void DidDisplayMoreApps(String* payload);
    void DidDisplayRewardedVideo(String* payload);
    void DidFailToLoadInPlay(String* payload);
    void DidFailToLoadInterstitial(String* payload);
    void DidFailToLoadMoreApps(String* payload);
    void DidFailToLoadRewardedVideo(String* payload);
    void DidFailToRecordClick(String* payload);
    void DidCompleteAppStoreSheetFlow(String* payload);
    void DidPauseClickForConfirmation(String* payload);

    static String* MinimumOSVersion();
    // Detaches every subscriber and forgets the component, so it is not for use while the game is
    // running.
    static void ResetForTests();

    // Kept by get_Instance together with instanceObject; the two describe the same component and
    // its object and should be changed together.
    static zelkor::EngineRef<CrossPromoBinding> instance;
    static zelkor::EngineRef<OrvexEngine::GameObject> instanceObject;
    static bool LoggingEnabled;

    // Carries the location text, as do the other events of this type; the payload is handed on
    // unsplit.
    static LocationEvent DidCacheInPlayEvent;
    static LocationEvent DidCacheInterstitialEvent;
    static LocationEvent DidCacheMoreAppsEvent;
    static LocationEvent DidCacheRewardedVideoEvent;
    static LocationEvent DidClickInterstitialEvent;
    static LocationEvent DidClickMoreAppsEvent;
    static LocationEvent DidClickRewardedVideoEvent;
    static LocationEvent DidCloseInterstitialEvent;
    static LocationEvent DidCloseMoreAppsEvent;
    static LocationEvent DidCloseRewardedVideoEvent;
    static RewardEvent DidCompleteRewardedVideoEvent;
    static LocationEvent DidDismissInterstitialEvent;
    static LocationEvent DidDismissMoreAppsEvent;
    static LocationEvent DidDismissRewardedVideoEvent;
    static LocationEvent DidDisplayInterstitialEvent;
    static LocationEvent DidDisplayMoreAppsEvent;
    static LocationEvent DidDisplayRewardedVideoEvent;
    // Carries the location first and then the error text, which is empty when the payload held no
    // separate error.
    static FailureEvent DidFailToLoadInPlayEvent;
    static FailureEvent DidFailToLoadInterstitialEvent;
    static FailureEvent DidFailToLoadMoreAppsEvent;
    static FailureEvent DidFailToLoadRewardedVideoEvent;
    static FailureEvent DidFailToRecordClickEvent;
    static PlainEvent DidCompleteAppStoreSheetFlowEvent;
    static PlainEvent DidPauseClickForConfirmationEvent;
};

// Overrides every Platform operation with the plug-in's version and leaves the events, handlers
// and singleton to the base, so that callers need not know which class is at work.
class CrossPromoBindingDevice final : public CrossPromoBinding
{
    ZELKOR_CLASS(CrossPromoBindingDevice, CrossPromoBinding)

public:
    void Ctor() { CrossPromoBinding::Ctor(); }

    void PlatformInit(String* appId, String* appSignature, bool flag) override;
    // Both overloads are declared here. In C++, overriding just one would hide the other inside
    // this class, and the form without a location calls the one with a location by its plain name.
    void PlatformCacheInterstitial() override;
    void PlatformCacheInterstitial(String* location) override;
    void PlatformCacheRewardedVideo(String* location) override;
    bool PlatformHasInterstitial() override;
    bool PlatformHasInterstitial(String* location) override;
    bool PlatformHasRewardedVideo(String* location) override;
    void PlatformShowInterstitial() override;
    void PlatformShowInterstitial(String* location) override;
    void PlatformShowRewardedVideo(String* location) override;
    void PlatformShowMoreApps() override;
};

} // namespace Dravik
