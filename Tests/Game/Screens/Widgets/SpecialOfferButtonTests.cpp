// The special-offer button over the stand-in scene and the offer rules'
// stand-in: hidden without an offer, a fallback without countdown, the
// region key, the new marker, a past end and a countdown that runs out.
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Screens/Widgets/CountdownLabel.h"
#include "Game/Screens/Widgets/PlaceholderBehaviourA.h"
#include "Game/Screens/Widgets/SpecialOfferButton.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Support/FixedClock.h"

#include <gtest/gtest.h>

namespace
{

using namespace popuptests;
using Quenmoor::OfferRecord;
using Quenmoor::OfferRules;
using Quenmoor::SpecialOfferButton;
using System::DateTime;
using System::String;

class SpecialOfferButtonTest : public PopupTest
{
protected:
    void SetUp() override
    {
        PopupTest::SetUp();
        fixedclock::Ticks() = DateTime::Make(2026, 6, 1, 12, 0, 0).get_Ticks();
        fixedclock::Install();
        OfferRules::ResetForTests();
        Quenmoor::OfferRulesJournal().Clear();
        Quenmoor::GameDataManager::instance = zelkor::New<Quenmoor::GameDataManager>();
        profile = zelkor::New<Quenmoor::PlayerProfile>(1);
        Quenmoor::GameDataManager::localProfile = profile;
        keepProfile = zelkor::Handle<Quenmoor::PlayerProfile>(profile);

        OrvexEngine::GameObject* root = fakehierarchy::Make("OfferButton");
        offerButton = root->AddComponent<SpecialOfferButton>();
        offerButton->button = root->AddComponent<Quenmoor::UIPressButton>();
        OrvexEngine::GameObject* timer = fakehierarchy::Make("Countdown", root);
        timer->AddComponent<Quenmoor::UILabel>();
        offerButton->countdown = timer->AddComponent<Quenmoor::CountdownLabel>();
        offerButton->countdown->Awake();
        timer->SetActive(false);
        offerButton->newMarker = fakehierarchy::Make("New", root)->AddComponent<Quenmoor::PlaceholderBehaviourA>();
        offerButton->requirePlayedProfile = false;
    }
    void TearDown() override
    {
        OfferRules::ResetForTests();
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::GameDataManager::instance = nullptr;
        Quenmoor::GameRegistry::storeItemsComponent = nullptr;
        DateTime::SetClock(nullptr, nullptr);
        PopupTest::TearDown();
    }
    OfferRecord* Offer(const char* regionKey, int64_t endSeconds)
    {
        auto* offer = zelkor::New<OfferRecord>(5, 6, ZSTR("Deal"));
        offer->key = String::New(regionKey);
        offer->endTime = DateTime::FromTicks(fixedclock::Ticks()).AddSeconds(static_cast<double>(endSeconds));
        offer->displayValue = Quenmoor::CountdownLabel::kUniversalClock;
        return offer;
    }
    bool ButtonShown() { return offerButton->button->get_gameObject()->get_activeSelf(); }
    bool CountdownShown() { return offerButton->countdown->get_gameObject()->get_activeSelf(); }
    std::string CountdownText()
    {
        String* text = offerButton->countdown->label->get_text();
        return text ? text->ToUtf8() : "";
    }

    SpecialOfferButton* offerButton = nullptr;
    Quenmoor::PlayerProfile* profile = nullptr;
    zelkor::Handle<Quenmoor::PlayerProfile> keepProfile;
};

TEST_F(SpecialOfferButtonTest, WithoutARunningOfferItHidesUnlessAFallbackIsAllowedWhichHasNoCountdown)
{
    offerButton->Configure(String::Empty());
    EXPECT_FALSE(ButtonShown());

    OfferRules::fallbackOffer = Offer("", 600);
    offerButton->Configure(String::Empty());
    EXPECT_FALSE(ButtonShown());

    offerButton->allowFallback = true;
    offerButton->Configure(String::Empty());
    EXPECT_TRUE(ButtonShown());
    EXPECT_FALSE(CountdownShown());
    EXPECT_EQ(CountdownText(), "");

    // An offer whose item cannot be had hides it too.
    OfferRules::fallbackOffer->available = false;
    offerButton->Configure(String::Empty());
    EXPECT_FALSE(ButtonShown());
}

TEST_F(SpecialOfferButtonTest, AnotherRegionsOfferHidesItOnThatCardAnEmptyKeyShowsIt)
{
    OfferRules::runningOffer = Offer("north", 600);
    struct Case
    {
        const char* key;
        bool shown;
    };
    for (const Case& each : {Case{"south", false}, Case{"", true}, Case{"north", true}})
    {
        offerButton->Configure(String::New(each.key));
        EXPECT_EQ(ButtonShown(), each.shown) << each.key;
    }
    EXPECT_TRUE(CountdownShown());
}

TEST_F(SpecialOfferButtonTest, TheNewMarkerLightsUntilTheItemIsTaken)
{
    OfferRules::runningOffer = Offer("", 600);
    offerButton->Configure(String::Empty());
    EXPECT_TRUE(offerButton->newMarker->get_enabled());
    OfferRules::RecordFor(profile, 5, 6, true)->SetClaimed(true);
    offerButton->Configure(String::Empty());
    EXPECT_FALSE(offerButton->newMarker->get_enabled());
}

TEST_F(SpecialOfferButtonTest, APastEndShowsTheExpiredTextAndNeverMovesTheOffersOn)
{
    OfferRules::runningOffer = Offer("", -5);
    offerButton->Configure(String::Empty());
    EXPECT_EQ(CountdownText(), Quenmoor::CountdownLabel::EndText()->ToUtf8());
    for (int frame = 0; frame < 3; ++frame)
    {
        NextFrame();
        offerButton->countdown->Update();
    }
    EXPECT_TRUE(Quenmoor::OfferRulesJournal().With("OfferRules.RefreshOffers").empty());
}

TEST_F(SpecialOfferButtonTest, ACountdownThatRunsOutMovesTheOffersOnAndThePressGoesToTheHost)
{
    OfferRules::runningOffer = Offer("", 30);
    offerButton->Configure(String::Empty());
    fixedclock::Ticks() += 31 * System::TimeSpan::kTicksPerSecond;
    NextFrame();
    offerButton->countdown->secondAccumulator = 2.0f;
    offerButton->countdown->Update();
    EXPECT_EQ(Quenmoor::OfferRulesJournal().With("OfferRules.RefreshOffers").size(), 1u);

    offerButton->SetPressedCallback(Record("pressed"));
    Tap(offerButton->button.Get());
    EXPECT_EQ(calls, Calls{"pressed"});
}

} // namespace
