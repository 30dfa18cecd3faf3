// The layout of a piece prefab and the small track components: paths added
// and read, a detail only on a path with a successor, distance triggers that
// fire once as the distance left falls through zero or are cancelled, and a
// group that switches its objects.
#include "Game/Track/TrackPieceLayout.h"
#include "Tests/Game/Track/TrackWorld.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"

#include <string>
#include <vector>

namespace TrackLayoutTests
{
// Notes what the runner's distance made it do.
class RecordingTrigger final : public Quenmoor::DistanceTrigger
{
    ZELKOR_CLASS(RecordingTrigger, Quenmoor::DistanceTrigger)
    void OnReached(float a, float b) override
    {
        ++reached;
        // The sum shows in one field that both arguments arrived: 1 and 2 passed to UpdateDistance
        // give 3.
        lastSum = a + b;
    }
    void OnCancelled() override { ++cancelled; }
    int32_t reached;
    int32_t cancelled;
    float lastSum;
};
} // namespace TrackLayoutTests

ZELKOR_REGISTER_CLASS(TrackLayoutTests::RecordingTrigger, "TrackLayoutTests", "RecordingTrigger", "Game")
{
    using TrackLayoutTests::RecordingTrigger;
    ZELKOR_FIELD(reached, Public);
    ZELKOR_FIELD(cancelled, Public);
    ZELKOR_FIELD(lastSum, Public);
}

namespace
{

using OrvexEngine::Vector3;
using Quenmoor::LayoutPath;
using Quenmoor::PointList;
using Quenmoor::TrackPieceLayout;
using TrackLayoutTests::RecordingTrigger;

// Makes a new list on each call, in the order given, so two paths built with it never share their
// points.
PointList* Points(std::initializer_list<Vector3> points)
{
    auto* list = PointList::New();
    for (const Vector3& point : points)
        list->Add(point);
    return list;
}

class TrackPieceLayoutTest : public trackworld::TrackTest
{
protected:
    TrackPieceLayout* Layout() { return fakehierarchy::Make("Piece")->AddComponent<TrackPieceLayout>(); }
    // Sets the offset before the test calls ResetDistance, which starts the trigger's count.
    RecordingTrigger* Trigger(float offset)
    {
        auto* trigger = fakehierarchy::Make("Trigger")->AddComponent<RecordingTrigger>();
        trigger->Offset = offset;
        return trigger;
    }
};

// With offset 0, a distance of 5 does nothing, exactly 0 fires, and -3 does not fire again. Zero
// itself therefore counts as reached, and the Reached flag blocks a second call until a reset.
TEST_F(TrackPieceLayoutTest, ATriggerFiresOnceWhenTheDistanceLeftFallsThroughZero)
{
    RecordingTrigger* trigger = Trigger(0.0f);
    trigger->ResetDistance(10.0f);
    trigger->UpdateDistance(5.0f, 1, 2, 1.0f);
    EXPECT_EQ(trigger->reached, 0);
    trigger->UpdateDistance(0.0f, 1, 2, 1.0f);
    EXPECT_EQ(trigger->reached, 1);
    EXPECT_EQ(trigger->lastSum, 3);
    trigger->UpdateDistance(-3.0f, 1, 2, 1.0f);
    EXPECT_EQ(trigger->reached, 1);
    EXPECT_EQ(trigger->cancelled, 0);
    EXPECT_TRUE(trigger->Reached);
    // Reset arms it again.
    trigger->ResetDistance(1.0f);
    EXPECT_FALSE(trigger->Reached);
    EXPECT_EQ(trigger->Remaining, 1.0f);
}

// The fourth argument is the direction. When it is negative the trigger is cancelled before the
// distance is considered, so Reached stays false, and a further update does not repeat the cancel
// call.
TEST_F(TrackPieceLayoutTest, ANegativeDirectionCancelsOnceAndFiresNothing)
{
    RecordingTrigger* trigger = Trigger(2.0f);
    trigger->ResetDistance(3.0f);
    trigger->UpdateDistance(0.0f, 0, 0, -1.0f); // would have fired
    EXPECT_EQ(trigger->cancelled, 1);
    EXPECT_EQ(trigger->reached, 0);
    EXPECT_TRUE(trigger->IsCancelled());
    EXPECT_FALSE(trigger->Reached);
    trigger->UpdateDistance(-1.0f, 0, 0, -1.0f);
    EXPECT_EQ(trigger->cancelled, 1);
}

TEST_F(TrackPieceLayoutTest, PathsAreAddedOnlyWithPointsAndReadOnlyInRange)
{
    TrackPieceLayout* layout = Layout();
    // A null list and an empty one are both dropped, so a stored path has points to read.
    layout->AddPath(nullptr, 10.0f, 1.0f);
    layout->AddPath(PointList::New(), 10.0f, 1.0f);
    EXPECT_EQ(layout->GetPathCount(), 0);
    layout->AddPath(Points({Vector3(0, 0, 0), Vector3(0, 0, 4)}), -90.0f, 4.0f);
    ASSERT_EQ(layout->GetPathCount(), 1);
    LayoutPath* path = nullptr;
    layout->GetPath(0, path);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->TurnAngle, -90.0f);
    EXPECT_EQ(path->Length, 4.0f);
    EXPECT_TRUE(path->Editable);
    // Just below, just past and far past the single valid index 0. GetPath leaves the caller's
    // pointer as it was on a bad index, so callers must set it to null beforehand to notice a
    // miss.
    for (int32_t index : {-1, 1, 7})
    {
        LayoutPath* untouched = path;
        layout->GetPath(index, untouched);
        EXPECT_EQ(untouched, path) << index;
    }
    layout->ClearPaths();
    EXPECT_EQ(layout->GetPathCount(), 0);
}

TEST_F(TrackPieceLayoutTest, ADetailGoesOnAPathWithASuccessorAndTheLastPathRefusesItWithAnError)
{
    TrackPieceLayout* layout = Layout();
    layout->AddPath(Points({Vector3(0, 0, 0), Vector3(0, 0, 4)}), 0.0f, 4.0f);
    layout->AddPath(Points({Vector3(0, 0, 0), Vector3(4, 0, 4)}), 0.0f, 5.0f);
    PointList* detail = Points({Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3(0, 0, 4)});
    // Mind the order of the last two arguments: the third goes to DetailLast and the fourth to
    // DetailFirst. The different values 5 and 6 would expose a swap.
    layout->SetPathDetail(0, detail, 5, 6);
    LayoutPath* first = nullptr;
    layout->GetPath(0, first);
    EXPECT_EQ(first->DetailPoints, detail);
    EXPECT_EQ(first->DetailLast, 5);
    EXPECT_EQ(first->DetailFirst, 6);
    EXPECT_TRUE(ErrorLines().empty());

    LayoutPath* last = nullptr;
    layout->GetPath(1, last);
    // Remembered instead of assuming null, so the check holds whatever a new path starts with.
    PointList* before = last->DetailPoints;
    // With two paths only index 0 has a successor. The last path and both out-of-range indices are
    // refused, with one error each.
    for (int32_t index : {1, -1, 2})
        layout->SetPathDetail(index, detail, 1, 1);
    EXPECT_EQ(ErrorLines().size(), 3u);
    EXPECT_EQ(last->DetailPoints, before);
    EXPECT_EQ(last->DetailFirst, 0);
}

// The flag alone decides which list is returned, not which of them is filled. With neither list
// set the answer is null, so callers must check for it.
TEST_F(TrackPieceLayoutTest, LayerObjectsAreTheChosenListElseTheRenderers)
{
    TrackPieceLayout* layout = Layout();
    EXPECT_EQ(layout->GetLayerObjects(), nullptr);
    layout->Renderers = TrackPieceLayout::RendererList::New();
    layout->LayerObjects = TrackPieceLayout::ComponentList::New();
    layout->LayerObjects->Add(layout);
    // The two lists are told apart by size: the renderers are empty, while the chosen list holds
    // one component.
    EXPECT_EQ(layout->GetLayerObjects()->get_Count(), 0); // the renderers
    layout->UseLayerObjects = true;
    EXPECT_EQ(layout->GetLayerObjects(), layout->LayerObjects);
}

TEST_F(TrackPieceLayoutTest, AGroupSwitchesEveryObjectItHoldsAndSkipsMissingOnes)
{
    auto* group = fakehierarchy::Make("Group")->AddComponent<Quenmoor::GameObjectGroup>();
    OrvexEngine::GameObject* a = fakehierarchy::Make("A");
    OrvexEngine::GameObject* b = fakehierarchy::Make("B");
    group->Objects = Quenmoor::GameObjectRefList::New();
    group->Objects->Add(a);
    // Placed between two real objects, so the check on b shows that a missing entry is skipped and
    // does not end the loop.
    group->Objects->Add(nullptr);
    group->Objects->Add(b);
    group->DeactivateAll();
    EXPECT_FALSE(fakehierarchy::NodeOf(a).activeSelf);
    EXPECT_FALSE(fakehierarchy::NodeOf(b).activeSelf);
    group->ActivateAll();
    EXPECT_TRUE(fakehierarchy::NodeOf(a).activeSelf);
    EXPECT_TRUE(fakehierarchy::NodeOf(b).activeSelf);
}

// Several of these defaults are not zero, so a binding that was merely zero-filled would fail
// here.
TEST_F(TrackPieceLayoutTest, ALightmapBindingStartsWithItsBaseSettings)
{
    auto* binding = fakehierarchy::Make("Lit")->AddComponent<Quenmoor::LightmapBinding>();
    EXPECT_EQ(binding->settingA, 3);
    EXPECT_EQ(binding->settingB, 1);
    EXPECT_EQ(binding->settingC, -1);
    EXPECT_EQ(binding->LightmapIndex, -1);
    EXPECT_FALSE(binding->Apply);
}

} // namespace
