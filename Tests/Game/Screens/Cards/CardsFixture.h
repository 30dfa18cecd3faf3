#pragma once
// The card tests over the flow's stand-in world: card prefabs that are
// objects carrying a card component (their instances carry the same kinds,
// fresh), the card-sequence stand-ins reset, an ad manager whose
// interstitial readiness the test sets, and the tween finishes a test runs
// by hand.
#include "Game/Data/GameTuningData.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Screens/Cards/CardSequenceNeeds.h"
#include "Game/Screens/Cards/CardSequenceScreen.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Tests/Game/Flow/FlowWorld.h"
#include "Tests/Game/Screens/PopupFixture.h"

#include <string>
#include <vector>

namespace cardtests
{

class ReadyAds final : public Dravik::AdMediationManager
{
    ZELKOR_CLASS(ReadyAds, Dravik::AdMediationManager)

    bool RequestInterstitial(System::String* placement, int32_t option) override;
    void ShowAd(int32_t kind, System::String* placement, int32_t option) override;

    bool ready;
    int32_t shown;
};

class CardsTest : public flowworld::FlowTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // An inactive object with a T, as a prefab.
    template <class T> OrvexEngine::GameObject* Prefab(const char* name)
    {
        OrvexEngine::GameObject* object = fakehierarchy::Make(name);
        object->AddComponent<T>();
        object->SetActive(false);
        return object;
    }
    // The screen with its prefabs and markers, started.
    Quenmoor::CardSequenceScreen* MakeScreen();
    // Runs what the object's position tween does when it finishes.
    static void FinishSlide(OrvexEngine::Component* card);
    static Quenmoor::TweenPosition* SlideOf(OrvexEngine::Component* card);
    int64_t Logged(const std::string& prefix, const std::string& part = "");
    void AddRuns(int32_t runs);
    // A mission record as the definitions and the profile hold them.
    static Quenmoor::MissionRecord* Mission(int32_t id, int32_t mode, int32_t target, int32_t progress,
                                            int32_t shown);

    ReadyAds* ads = nullptr;
};

} // namespace cardtests
