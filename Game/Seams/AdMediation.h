#pragma once
// Stand-in for the ad mediation manager (subsystem 21) until it is built:
// the instance, made on first use, the pause state it is told, the
// availability query and show request of an ad ("AdMediationManager.Show
// true placement 2") and the placement set-up; what is available is set by
// tests. Journal: AdJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& AdJournal();

class AdMediationManager final : public System::Object
{
    ZELKOR_CLASS(AdMediationManager, System::Object)

    static AdMediationManager* get_Instance();
    void SetPaused(bool paused);
    // Whether an ad of the kind (2: interstitial) can be shown now.
    bool CanShow(System::String* placement, int32_t kind);
    void Show(bool flag, System::String* placement, int32_t kind);
    // The placements set up once at start-up ("AdMediationManager.
    // ConfigurePlacements false a,b").
    void ConfigurePlacements(bool flag, System::Collections::Generic::List<System::String*>* placements);

    // The rewarded video's three operations ("AdMediationManager.VideoA
    // location 2", "...VideoB location", "...VideoC placement 2").
    void RewardedVideoA(System::String* location, int32_t adType);
    void RewardedVideoB(System::String* location);
    void RewardedVideoC(System::String* placement, int32_t adType);

    bool paused;
    bool available;
    static AdMediationManager* instance;
    // The ten rewarded-video events (kind, location), in the order the
    // rewarded-video offer's handlers are declared; tests raise them.
    using VideoEvent = System::Event<void(int32_t, System::String*)>;
    static VideoEvent videoEvents[10];
    static void ResetForTests()
    {
        instance = nullptr;
        for (VideoEvent& event : videoEvents)
            event.Set(nullptr);
    }
};

} // namespace Quenmoor
