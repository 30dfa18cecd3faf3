// The run's track section debug view over the stand-in scene with a built
// track: a switch asked once for a section among the active pieces, none for
// a section without one, the counters and the objects hidden on showing.
#include "Game/Screens/Debug/TrackSectionDebugView.h"
#include "Game/Track/RegionManager.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Tests/Game/Screens/PopupFixture.h"
#include "Tests/Game/Track/TrackShapes.h"

#include <gtest/gtest.h>

namespace
{

using Quenmoor::PieceDefinition;
using Quenmoor::TrackPiece;
using Quenmoor::TrackSectionDebugView;
using trackshapes::Define;
using trackshapes::Names;

class TrackSectionViewTest : public trackshapes::ShapesTest
{
protected:
    void SetUp() override
    {
        ShapesTest::SetUp();
        Quenmoor::RegionManager::trackManager = manager;
    }
    void TearDown() override
    {
        Quenmoor::RegionManager::trackManager = nullptr;
        ShapesTest::TearDown();
    }
};

TEST_F(TrackSectionViewTest, ASectionAmongTheActivePiecesIsSwitchedToOnceAndAnyOtherIsIgnored)
{
    PieceDefinition* straight = Define(manager, 3, 1, trackshapes::Straight);
    PieceDefinition* ahead = Define(manager, 4, 5, trackshapes::Straight);
    ahead->Chance = 0.0f;
    PieceDefinition* exit = Define(manager, 3, 7, trackshapes::Straight);
    exit->Category = PieceDefinition::kZoneExit;
    exit->Chance = 0.0f;
    PieceDefinition* entry = Define(manager, 4, 6, trackshapes::Straight);
    entry->Category = PieceDefinition::kZoneEntry;
    entry->Chance = 0.0f;
    TrackPiece* start = Start(straight);
    // Two pieces of section 4 ahead of the runner.
    TrackPiece* first = manager->AttachPiece(start, ahead, 0, false, 0, false, false, nullptr);
    manager->AttachPiece(first, ahead, 0, false, 0, false, false, nullptr);
    ASSERT_EQ(Names(start), "piece 1 piece 5 piece 5");

    for (int32_t section : {0, 2, 5, 7, -1})
        TrackSectionDebugView::SwitchToSection(section);
    EXPECT_EQ(Names(start), "piece 1 piece 5 piece 5");

    // One switch: the old section's exit and the new one's entry, once.
    auto* view = fakehierarchy::Make("View")->AddComponent<TrackSectionDebugView>();
    view->SwitchToSection4();
    EXPECT_EQ(Names(start), "piece 1 piece 5 piece 5 piece 7 piece 6");

    // Without a track manager nothing happens.
    Quenmoor::RegionManager::trackManager = nullptr;
    TrackSectionDebugView::SwitchToSection(4);
    EXPECT_EQ(Names(start), "piece 1 piece 5 piece 5 piece 7 piece 6");
}

TEST_F(TrackSectionViewTest, CountersReachOnlyLiveEnabledLabelsAndShowingHidesTheListedObjects)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make("View");
    auto* view = object->AddComponent<TrackSectionDebugView>();
    view->counterLabel1 = popuptests::MakeLabel("One", object);
    view->counterLabel2 = popuptests::MakeLabel("Two", object);
    view->SetCounter1(12);
    view->SetCounter2(3);
    view->counterLabel2->set_enabled(false);
    view->SetCounter2(40);
    view->SetCounter3(5); // no label
    EXPECT_EQ(view->counterLabel1->get_text()->ToUtf8(), "12");
    EXPECT_EQ(view->counterLabel2->get_text()->ToUtf8(), "3");

    OrvexEngine::GameObject* hint = fakehierarchy::Make("Hint");
    view->hiddenOnShow->Add(hint->AddComponent<Quenmoor::UILabel>());
    view->hiddenOnShow->Add(nullptr);
    object->SetActive(false);
    view->Show();
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_FALSE(hint->get_activeSelf());
}

} // namespace
