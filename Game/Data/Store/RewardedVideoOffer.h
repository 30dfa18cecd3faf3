#pragma once
// RewardedVideoOffer: the store entry that pays a currency reward for
// watching a video. It builds that entry, asks the ad mediation manager for a
// rewarded video, listens to its ten rewarded-video events while the store
// screens subscribe it, and on a completed view grants the reward (at most
// once a view), plays a short sound a quarter of a second later, shows a
// message and tells the store controller. Every step goes to analytics.
#include "Game/Data/Store/StoreItemInfo.h"

#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class RewardedVideoOffer final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RewardedVideoOffer, OrvexEngine::ZelkorBehaviour)

    using Handler = System::Delegate<void(int32_t, System::String*)>;

    static constexpr int32_t kAdType = 2;
    static constexpr int32_t kRewardSound = 6;
    static constexpr float kRewardSoundDelay = 0.25f;

    static System::String* GetPlacement();
    static StoreItemInfo* BuildStoreItemInfo(System::Object* handler);
    void Show(StoreItemInfo* item, bool fromStoreScreen);
    void Subscribe();
    void Unsubscribe();
    void OnDestroy() { Unsubscribe(); }
    void StartRewardSound();
    static System::Collections::IEnumerator* RewardSoundDelay();
    void LogEvent(System::String* step);
    // "Coins" for 5, "Coin" for 1.
    static System::String* CurrencyName(int32_t kind, int32_t amount);

    void OnRewardEarned(int32_t kind, System::String* location);
    void OnVideoStep1(int32_t kind, System::String* location);
    void OnVideoStep2(int32_t kind, System::String* location);
    void OnVideoClosed(int32_t kind, System::String* location);
    void OnVideoStep3(int32_t kind, System::String* location);
    void OnVideoStep4(int32_t kind, System::String* location);
    void OnVideoStep5(int32_t kind, System::String* location);
    void OnVideoStep6(int32_t kind, System::String* location);
    void OnVideoStep7(int32_t kind, System::String* location);
    void OnVideoFailed(int32_t kind, System::String* location);

    static System::String* ItemId() { return ZSTR("offer.video"); }
    // What the store row's press runs: `Show` with the item and the row's flag.
    static System::String* ShowMethodName() { return ZSTR("Show"); }
    static System::String* EventName() { return ZSTR("RewardedVideo"); }
    static System::String* LogTag() { return ZSTR("RewardedVideo"); }

    bool subscribed;
    bool fromStore;
    bool rewarded;
    StoreItemInfo* pendingItem;
    // A show the player asked for and that has not ended: only its failure
    // is told and followed by another cache (a failed cache with no network
    // left fails again at once, which would ask every frame).
    bool showAsked;
    System::Array<Handler*>* handlers;
};

} // namespace Quenmoor
