// The ladder from its shipped prefabs on the OpenGL ES 3 device: every part
// the panel and the rows look for is wired in the popup and the slider, the
// slider's button slides it in and out, a three-tier challenge with
// pending progress in the popup builds its rows, dots, badges and both
// markers, its climb's frame is pinned as
// Tests/Golden/Game/Screens/challenge_ladder_popup.png (ORVEX_UPDATE_GOLDEN=1
// rewrites it), and the reveal runs to its end.
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/ScreensJournal.h"
#include "Game/Screens/Challenges/ChallengeLadderHosts.h"
#include "Game/Screens/Challenges/LadderBehaviours.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlas.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Game/Engine/Screens/Challenges/LadderWorld.h"
#include "Tests/Runtime/RenderLoops/Paths/GoldenFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::ChallengeTierPanel;
using Quenmoor::EventDefinition;

// Per channel: the rasteriser's rounding may move a value by one or two.
constexpr int kTolerance = 3;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// The ladder as each host's shipped prefab wires it.
ChallengeTierPanel* LadderOf(api::GameObject* host)
{
    if (auto* popup = host->GetComponent<Quenmoor::ChallengeLadderPopup>())
        return popup->ladder;
    auto* slider = host->GetComponent<Quenmoor::ChallengeLadderSlider>();
    return slider ? slider->ladder : nullptr;
}

class LadderPrefabTest : public ladderengine::World
{
protected:
    void SetUp() override
    {
        World::SetUp();
        panel = Host("UI/Challenges/ChallengeLadderPopup");
        ASSERT_NE(panel, nullptr);
        // The instance's own parts, not the prefab's.
        ASSERT_TRUE(panel->scrollView->get_transform()->IsChildOf(host->get_transform()));
        kept = zelkor::Handle<ChallengeTierPanel>(panel);
        panel->Prepare();
    }
    // The host's prefab under the popups' root, and its ladder.
    ChallengeTierPanel* Host(const char* path)
    {
        api::GameObject* prefab = Prefab(path);
        api::GameObject* popups = api::GameObject::Find(ZSTR("Popups"));
        if (!Alive(prefab) || !Alive(popups))
            return nullptr;
        host = Quenmoor::UITools::AddChild(popups, prefab);
        m_Made.push_back(host);
        host->SetActive(true);
        return LadderOf(host);
    }

    api::GameObject* host = nullptr;
    ChallengeTierPanel* panel = nullptr;
    // The panel is a plain script object: held where the collector looks.
    zelkor::Handle<ChallengeTierPanel> kept;
};

TEST_F(LadderPrefabTest, TheShippedPrefabsWireEveryPartTheLadderUses)
{
    for (const char* path : {"UI/Challenges/ChallengeLadderPopup", "UI/Challenges/ChallengeLadderSlider"})
    {
        ChallengeTierPanel* ladder = Host(path);
        ASSERT_NE(ladder, nullptr) << path;
        const std::vector<api::Object*> parts = {
            ladder->titleLabel.Get(),        ladder->descriptionLabel.Get(), ladder->scrollView.Get(),
            ladder->rowGrid.Get(),           ladder->backdrop.Get(),         ladder->scrollFocus.Get(),
            ladder->rowPrefab.Get(),         ladder->dotPrefab.Get(),        ladder->markerPrefab.Get(),
            ladder->startMarkerPrefab.Get(), ladder->countdown.Get(),        ladder->headerObject.Get(),
            ladder->placeholder.Get(),       ladder->revealBlocker.Get()};
        for (size_t i = 0; i < parts.size(); ++i)
            EXPECT_TRUE(Alive(parts[i])) << path << " " << i;
    }
    auto* row = panel->rowPrefab->GetComponent<Quenmoor::ChallengeTierRow>();
    ASSERT_TRUE(Alive(row));
    const std::vector<api::Object*> rowParts = {row->lineWidget.Get(), row->titleLabel.Get(), row->detailLabel.Get(),
                                                row->firstSlot.Get(),  row->secondSlot.Get(), row->bottomCap.Get(),
                                                row->topCap.Get(),     row->badgePrefab.Get()};
    for (size_t i = 0; i < rowParts.size(); ++i)
        EXPECT_TRUE(Alive(rowParts[i])) << i;
    auto* badge = row->badgePrefab->GetComponent<Quenmoor::TierRewardBadge>();
    ASSERT_TRUE(Alive(badge));
    const std::vector<api::Object*> badgeParts = {badge->rewardIcon.Get(), badge->amountLabel.Get(),
                                                  badge->currencySprite.Get(), badge->highlightFrame.Get(),
                                                  badge->normalFrame.Get()};
    for (size_t i = 0; i < badgeParts.size(); ++i)
        EXPECT_TRUE(Alive(badgeParts[i])) << i;
    // The currency mark beside the amount draws from the badge's own atlas.
    Quenmoor::UIAtlas* marks = badge->currencySprite->get_atlas();
    ASSERT_TRUE(Alive(marks));
    for (System::String* mark :
         {Quenmoor::TierRewardBadge::FirstCurrencySprite(), Quenmoor::TierRewardBadge::SecondCurrencySprite()})
        EXPECT_NE(marks->GetSprite(mark), nullptr) << mark->ToUtf8();
    EXPECT_TRUE(Alive(panel->dotPrefab->GetComponent<Quenmoor::ConnectorDot>()->dotWidget.Get()));
    ASSERT_TRUE(Alive(panel->marker.Get()));
    ASSERT_TRUE(Alive(panel->startMarker.Get()));
    EXPECT_TRUE(panel->marker->animate);
    EXPECT_TRUE(Alive(panel->marker->iconSprite.Get()));
    EXPECT_FLOAT_EQ(panel->rowGrid->cellSizeY, 50.0f);
}

TEST_F(LadderPrefabTest, AThreeTierLadderWithPendingProgressClimbsAsItsGoldenFrameShowsAndRevealsToItsEnd)
{
    Quenmoor::EventDefinition* challenge = MakeChallenge({{10, 0, 0, 250}, {20, 1, 1, 5}, {40, 1, 0, 900}});
    challenge->theme->colour1 = api::Color(0.2f, 0.3f, 0.6f, 1);
    challenge->theme->colour2 = api::Color(0.1f, 0.15f, 0.3f, 1);
    challenge->theme->colour3 = api::Color(1, 1, 1, 1);
    // Running for six days more: the countdown names them.
    auto* service = zelkor::New<Quenmoor::EventManager>();
    Quenmoor::GameRegistry::eventService = service;
    challenge->startTime = System::DateTime::get_Now().AddDays(-1);
    challenge->endTime = System::DateTime::get_Now().AddDays(6).AddHours(1);
    service->definitions->Add(challenge);
    panel->Bind(challenge, challenge->activeTiers, 25, 12, nullptr);
    ASSERT_EQ(panel->rows->get_Count(), 3);
    EXPECT_TRUE(panel->startMarker->get_gameObject()->get_activeSelf());
    EXPECT_EQ(panel->marker->linkedMarker.Get(), panel->startMarker.Get());
    // After the marker's delay, part of the way up.
    Seconds(1.3);
    EXPECT_TRUE(panel->marker->get_gameObject()->get_activeSelf());
    goldenframe::ExpectFileMatches(CapturedFrame(),
                                   std::string(ORVEX_GAME_GOLDEN) + "/Screens/challenge_ladder_popup.png", kTolerance);

    // The reveal of the stored progress runs its steps and ends.
    profile->itemRecords->GetOrAdd(77, System::DateTime::get_UtcNow(), nullptr)->value = 25;
    ASSERT_TRUE(panel->RevealProgress(challenge));
    Seconds(4.5);
    EXPECT_EQ(Quenmoor::ChallengeLadderNeeds::revealSeenCount, 1);
    EXPECT_FALSE((*panel->rows)[0]->badgeObject->get_activeSelf());
    Quenmoor::GameRegistry::eventService = nullptr;
}

// Each tier's reward badge twinkles: a randomised flipbook over the four
// frames the badge's atlas names on the atlas page, each badge at its own
// rate and turn, drawn from the flipbooks' own generator, so the engine's
// one, which the track draws from, moves no further for the ladder.
TEST_F(LadderPrefabTest, EveryBadgeTwinklesAtItsOwnPaceWithoutDrawingFromTheTracksGenerator)
{
    Quenmoor::EventDefinition* challenge = MakeChallenge({{10, 0, 0, 250}, {20, 1, 1, 5}, {40, 1, 0, 900}});
    api::Random::set_seed(11);
    const int32_t untouched = api::Random::Range(0, 1000000);
    api::Random::set_seed(11);
    panel->Bind(challenge, challenge->activeTiers, 25, 12, nullptr);
    ASSERT_EQ(panel->rows->get_Count(), 3);
    Frames(2);
    std::vector<std::pair<int32_t, float>> paces;
    for (int32_t i = 0; i < 3; ++i)
    {
        api::GameObject* badge = (*panel->rows)[i]->badgeObject.Get();
        ASSERT_TRUE(Alive(badge)) << i;
        auto* twinkle = badge->GetComponentInChildren<Quenmoor::RandomizedSpriteFlipbook>();
        ASSERT_TRUE(Alive(twinkle)) << "badge " << i << " has no twinkle";
        EXPECT_EQ(twinkle->get_frameCount(), 4) << i;
        EXPECT_GE(twinkle->get_framesPerSecond(), 8) << i;
        EXPECT_LT(twinkle->get_framesPerSecond(), 16) << i;
        ASSERT_TRUE(Alive(twinkle->sprite.Get()));
        Quenmoor::UIAtlas* atlas = twinkle->sprite->get_atlas();
        ASSERT_TRUE(Alive(atlas));
        for (int frame = 0; frame < 4; ++frame)
            EXPECT_NE(atlas->GetSprite(System::String::New("twinkle_" + std::to_string(frame))), nullptr) << frame;
        paces.emplace_back(twinkle->get_framesPerSecond(),
                           twinkle->get_transform()->get_localRotation().get_eulerAngles().z);
    }
    EXPECT_FALSE(paces[0] == paces[1] && paces[1] == paces[2]) << "the badges twinkle in step";
    EXPECT_EQ(api::Random::Range(0, 1000000), untouched);
}

TEST_F(LadderPrefabTest, TheSliderButtonSlidesTheLadderInAndOutAndAfterTheFirstShowItsTapAreaSlidesItOut)
{
    auto* service = zelkor::New<Quenmoor::EventManager>();
    Quenmoor::GameRegistry::eventService = service;
    EventDefinition* challenge = MakeChallenge({{10}, {20, 1}, {40, 1}});
    challenge->startTime = System::DateTime::get_Now().AddDays(-1);
    challenge->endTime = System::DateTime::get_Now().AddDays(1);
    service->definitions->Add(challenge);
    api::GameObject* page = Make("Page");
    auto* button = Make("SliderButton", page)->AddComponent<Quenmoor::UIPressButton>();
    auto* opener = button->get_gameObject()->AddComponent<Quenmoor::LadderSliderButton>();
    opener->sliderPrefab = Prefab("UI/Challenges/ChallengeLadderSlider");
    auto press = [](Quenmoor::UIPressButton* pressed) { Quenmoor::EventDelegate::Execute(pressed->onClick); };
    auto shown = [&opener] { return opener->slider->get_gameObject()->get_activeSelf(); };

    press(button);
    ASSERT_TRUE(opener->slider != nullptr);
    EXPECT_EQ(opener->slider->get_transform()->get_parent(), page->get_transform());
    EXPECT_EQ(opener->slider->ladder->rows->get_Count(), 3);
    Seconds(0.5);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(opener->slider->firstShow);
    EXPECT_FALSE(opener->slider->tapArea->get_gameObject()->get_activeSelf()); // not on the first show

    press(button);
    Seconds(0.5);
    EXPECT_FALSE(shown());

    press(button);
    Seconds(0.5);
    EXPECT_TRUE(shown());
    ASSERT_TRUE(opener->slider->tapArea->get_gameObject()->get_activeSelf());
    press(opener->slider->tapArea.Get());
    Seconds(0.5);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(opener->slider != nullptr); // slid out, not destroyed

    // A button with no parent makes its slider under itself.
    auto* rootButton = Make("RootSliderButton")->AddComponent<Quenmoor::UIPressButton>();
    auto* rootOpener = rootButton->get_gameObject()->AddComponent<Quenmoor::LadderSliderButton>();
    rootOpener->sliderPrefab = Prefab("UI/Challenges/ChallengeLadderSlider");
    press(rootButton);
    ASSERT_TRUE(rootOpener->slider != nullptr);
    EXPECT_EQ(rootOpener->slider->get_transform()->get_parent(), rootButton->get_transform());
    Quenmoor::GameRegistry::eventService = nullptr;
}

// Last of the tests that load prefabs: the close asks the engine to unload
// the unused assets.
TEST_F(LadderPrefabTest, TheIntroductionShowsOnceAndItsCloseStartsThePopIn)
{
    api::GameObject* services = Make("UI");
    services->SetActive(false);
    auto* ui = services->AddComponent<Quenmoor::GameUIManager>();
    Quenmoor::GameRegistry::uiManager = ui;
    EventDefinition* challenge = MakeChallenge({{10}, {20, 1}, {30, 1}});
    panel->BuildRows(challenge, challenge->activeTiers);
    Quenmoor::ScreensOneJournal().Clear();
    panel->ShowIntroductionOnce();
    EXPECT_TRUE(Quenmoor::GameDataManager::GetSaveData()->eventFlagA);
    // The popup shows the language table's texts, and the picture loads.
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowPrefabPicturePopup Challenges").size(), 1u);
    EXPECT_TRUE(Alive(api::Resources::Load<api::GameObject>(ChallengeTierPanel::IntroductionPreviewPath())));
    EXPECT_EQ((*panel->rows)[0]->badgeObject->get_transform()->get_localScale(), Vector3(0, 0, 0));
    panel->ShowIntroductionOnce();
    EXPECT_EQ(Quenmoor::ScreensOneJournal().With("GameUIManager.ShowPrefabPicturePopup").size(), 1u);

    panel->OnIntroductionClosed();
    EXPECT_FALSE(Quenmoor::ChallengeLadderNeeds::introPlayed);
    Seconds(0.2);
    EXPECT_TRUE(Quenmoor::ChallengeLadderNeeds::introPlayed);
    Quenmoor::GameRegistry::uiManager = nullptr;
    // The unload the close asked for ends before the next test loads.
    Seconds(1.0);
}

} // namespace
