// The ladder's small behaviours and the progress marker over the real
// engine: the dot's magnification by distance, the backdrop's fit to the
// ladder and its tint by the clip's height, the field of view by screen
// height, the flipbook's random start; the marker's move timing, jump,
// punch and pulse, the linked marker's take-over and the rows it passes.
#include "Game/Screens/Challenges/ChallengeTierRow.h"
#include "Game/Screens/Challenges/LadderBehaviours.h"
#include "Game/Screens/Challenges/ProgressMarker.h"
#include "Game/Settings/Screens/GradientSprite.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Tween/Tweens.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "Tests/Game/Engine/Screens/Challenges/LadderEngineSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Color;
using api::Vector3;
using Quenmoor::ChallengeTierRow;
using Quenmoor::ClipPositionTint;
using Quenmoor::ConnectorDot;
using Quenmoor::ProgressMarker;

// A pointer stays non-null after its object is destroyed, so the tests ask the engine and not the
// pointer; the linked marker's test relies on this.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// The helpers build the smallest object trees the behaviours need, and panel keeps the view made
// by the last MakeBackdrop so that a test can move or resize its clip.
class LadderBehaviourTest : public ladderengine::Suite
{
protected:
    // A clipping panel of the given view height with a scroller, and the
    // backdrop (gradient and tint) under it.
    ClipPositionTint* MakeBackdrop(float viewHeight)
    {
        api::GameObject* view = Make("View");
        panel = view->AddComponent<Quenmoor::UIPanel>();
        panel->clipping = Quenmoor::UIDrawCall::ClipMode::SoftEdge;
        // The region is centre x, centre y, width and height.
        panel->set_baseClipRegion(api::Vector4(0, 0, 640, viewHeight));
        view->AddComponent<Quenmoor::UIScroller>();
        api::GameObject* backdrop = Make("Backdrop", view);
        // The backdrop is kept inactive while its parts are added, so the tint first wakes when
        // its gradient and its tintWidget are both in place.
        backdrop->SetActive(false);
        backdrop->AddComponent<Quenmoor::GradientSprite>();
        auto* tint = backdrop->AddComponent<ClipPositionTint>();
        tint->tintWidget = Make("Tint", view)->AddComponent<Quenmoor::GradientSprite>();
        backdrop->SetActive(true);
        return tint;
    }
    ProgressMarker* MakeMarker(const char* name, api::GameObject* parent)
    {
        api::GameObject* object = Make(name, parent);
        auto* marker = object->AddComponent<ProgressMarker>();
        marker->iconSprite = Make("Icon", object)->AddComponent<Quenmoor::UIAtlasSprite>();
        return marker;
    }

    Quenmoor::UIPanel* panel = nullptr;
};

TEST_F(LadderBehaviourTest, ADotGrowsByItsNearnessToTheMarkerWithinItsRange)
{
    api::GameObject* object = Make("Dot");
    object->get_transform()->set_localPosition(Vector3(0, 100, 0));
    auto* dot = object->AddComponent<ConnectorDot>();
    // The dot sits at 100 and grows by 0.2 * (1 - distance / 40). At 120 or 80 the distance is 20
    // and the scale 1.1; at 139 it is 39 and the scale 1.005. From a distance of 40 on, the scale
    // stays at 1.
    const struct
    {
        float marker;
        float scale;
    } cases[] = {{100, 1.2f}, {120, 1.1f}, {80, 1.1f}, {139, 1.005f}, {140, 1.0f}, {400, 1.0f}};
    for (const auto& c : cases)
    {
        dot->UpdateScale(c.marker);
        EXPECT_NEAR(object->get_transform()->get_localScale().y, c.scale, 1e-5f) << c.marker;
    }
}

TEST_F(LadderBehaviourTest, TheBackdropFillsATallerViewSplittingTheSpareHeightBetweenThePaddings)
{
    ClipPositionTint* tint = MakeBackdrop(1200);
    ASSERT_TRUE(Alive(tint->scrollPanel.Get()));
    float top = 250;
    float bottom = 125;
    // The ladder of 600 with paddings 250 and 125 needs 975. The view has 1200, so the spare 225
    // is split into 112.5 for each padding, giving 362.5 and 237.5. The backdrop's y is the
    // ladder's height plus the top padding, 600 + 362.5.
    tint->FitHeight(600, top, bottom);
    EXPECT_EQ(tint->backdropWidget->get_height(), 1200);
    EXPECT_FLOAT_EQ(top, 362.5f);
    EXPECT_FLOAT_EQ(bottom, 237.5f);
    EXPECT_FLOAT_EQ(tint->backdropWidget->get_transform()->get_localPosition().y, 962.5f);

    panel->set_baseClipRegion(api::Vector4(0, 0, 640, 900));
    // FitHeight changes the paddings it is handed, so they are set afresh. In a view of 900 the
    // needed 975 is already the greater height, and both paddings stay as they were.
    top = 250;
    bottom = 125;
    tint->FitHeight(600, top, bottom);
    EXPECT_EQ(tint->backdropWidget->get_height(), 975);
    EXPECT_FLOAT_EQ(top, 250.0f);
    EXPECT_FLOAT_EQ(bottom, 125.0f);
    EXPECT_FLOAT_EQ(tint->backdropWidget->get_transform()->get_localPosition().y, 850.0f);
}

TEST_F(LadderBehaviourTest, TheTintTakesTheUpperColourFromTheBackdropsLowerEdgeUp)
{
    ClipPositionTint* tint = MakeBackdrop(1200);
    tint->backdropWidget->set_height(200);
    tint->get_transform()->set_localPosition(Vector3(0, 300, 0));
    const Color above(1, 0, 0, 1);
    const Color below(0, 0, 1, 1);
    tint->SetColours(above, below);
    EXPECT_EQ(tint->backdropWidget->colourA, above);
    EXPECT_EQ(tint->backdropWidget->colourB, below);
    // The edge is 300 - 200 / 2.
    for (const auto& [centre, expected] : {std::pair{200.0f, above}, {199.0f, below}, {500.0f, above}})
    {
        panel->set_baseClipRegion(api::Vector4(0, centre, 640, 1200));
        tint->OnClipMoved(panel);
        EXPECT_EQ(tint->tintWidget->get_color(), expected) << centre;
    }
    // Moving the clip tells the backdrop; once disabled it no longer listens.
    panel->set_baseClipRegion(api::Vector4(0, 100, 640, 1200));
    // The widget is first given the wrong colour for a clip centred at 100, so the change to the
    // lower colour has to come from the listener.
    tint->tintWidget->set_color(above);
    panel->onClipMoved->Invoke(panel);
    EXPECT_EQ(tint->tintWidget->get_color(), below);
    tint->set_enabled(false);
    // The tint was the panel's one listener, so taking it off leaves the delegate null and not an
    // empty object.
    EXPECT_EQ(panel->onClipMoved, nullptr);
}

TEST_F(LadderBehaviourTest, OnlyTheTallScreenHeightTakesTheWiderFieldOfView)
{
    // The match is exact: one pixel more or less than 1136 falls back to the first of the two
    // angles.
    for (const auto& [height, fov] : {std::pair{1136, 86.0f}, {1135, 75.0f}, {1137, 75.0f}, {768, 75.0f}})
        EXPECT_FLOAT_EQ(Quenmoor::ScreenHeightFov::FieldOfViewFor(height, 75.0f, 86.0f), fov) << height;

    // On the camera of its object, at this screen's height, once started.
    api::GameObject* object = Make("Camera");
    auto* camera = object->AddComponent<api::Camera>();
    camera->set_fieldOfView(40.0f);
    auto* fov = object->AddComponent<Quenmoor::ScreenHeightFov>();
    // With the switch off, even a direct call leaves the camera's 40 alone.
    fov->applyFov = false;
    fov->ApplyFieldOfView();
    EXPECT_FLOAT_EQ(camera->get_fieldOfView(), 40.0f);
    fov->applyFov = true;
    Frame();
    // The check below expects the ordinary angle, which would be wrong on a screen 1136 high.
    ASSERT_NE(api::Screen::get_height(), 1136);
    EXPECT_FLOAT_EQ(camera->get_fieldOfView(), 75.0f);
}

TEST_F(LadderBehaviourTest, ARandomisedFlipbookStartsAtARateFromEightToFifteenWithoutSnapping)
{
    // Its draws come from a generator of its own: the engine's, which the
    // track draws from, gives the same next value as if none had started.
    api::Random::set_seed(7);
    // The first value after the seed is noted and the seed is set again. If a flipbook drew from
    // the engine's generator, the value drawn after the loop would differ from this one.
    const int32_t untouched = api::Random::Range(0, 1000000);
    api::Random::set_seed(7);
    std::vector<int32_t> rates;
    for (int i = 0; i < 20; ++i)
    {
        api::GameObject* object = Make("Flipbook");
        auto* book = object->AddComponent<Quenmoor::RandomizedSpriteFlipbook>();
        // Switched on beforehand, so that finding it off later shows Start cleared it.
        book->snapToPixels = true;
        book->randomRotation = true;
        book->Start();
        EXPECT_GE(book->get_framesPerSecond(), 8);
        EXPECT_LT(book->get_framesPerSecond(), 16);
        EXPECT_FALSE(book->snapToPixels);
        // No frames: the start frame stays where it was.
        EXPECT_EQ(book->frameIndex, 0);
        rates.push_back(book->get_framesPerSecond());
    }
    EXPECT_EQ(api::Random::Range(0, 1000000), untouched);
    // Copies do not run in step.
    EXPECT_NE(std::count(rates.begin(), rates.end(), rates[0]), 20);
}

TEST_F(LadderBehaviourTest, AMovesLengthIsClampedAndItsPulseGrowsWithIt)
{
    // The length is the distance times 6, held between 0.2 and 1.2 seconds. 0.05 * 6 gives 0.3,
    // while 0.5 * 6 = 3 is cut to 1.2. A move downwards or over no distance takes the shortest
    // length.
    const struct
    {
        float from;
        float to;
        float seconds;
    } cases[] = {{0.5f, 0.2f, 0.2f}, {0.0f, 0.5f, 1.2f}, {0.0f, 0.05f, 0.3f}, {0.0f, 0.0f, 0.2f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ProgressMarker::MoveDuration(c.from, c.to, 6.0f), c.seconds) << c.from << " " << c.to;
    // The peak is 1 plus half the move's seconds: 0.7 s gives 1.35.
    EXPECT_FLOAT_EQ(ProgressMarker::PulseScaleFor(0.2f), 1.1f);
    EXPECT_FLOAT_EQ(ProgressMarker::PulseScaleFor(1.2f), 1.6f);
    EXPECT_FLOAT_EQ(ProgressMarker::PulseScaleFor(0.7f), 1.35f);
}

TEST_F(LadderBehaviourTest, WithoutAnimationTheMarkerJumpsAndPunchesButNeitherPulsesNorFollows)
{
    ProgressMarker* marker = MakeMarker("Marker", Make("Ladder"));
    marker->get_transform()->set_localPosition(Vector3(5, 0, 1));
    EXPECT_FLOAT_EQ(marker->MoveTo(0.0f, 0.25f, 100.0f, 500.0f, nullptr, nullptr), 0.0f);
    // The target is a fraction of the way between the two heights: 100 + 0.25 * (500 - 100) = 200.
    // The marker's own x and z are kept.
    EXPECT_EQ(marker->get_transform()->get_localPosition(), Vector3(5, 200, 1));
    auto* punch = marker->GetComponent<Quenmoor::TweenScale>();
    ASSERT_TRUE(Alive(punch));
    EXPECT_EQ(punch->from, Vector3(2, 2, 2));
    EXPECT_EQ(punch->to, Vector3(1, 1, 1));
    // The pulse is started by the punch's finished callback, so an empty list here means none will
    // follow.
    EXPECT_EQ(punch->finishedCallbacks ? punch->finishedCallbacks->get_Count() : 0, 0);
    EXPECT_FALSE(Alive(marker->GetComponent<Quenmoor::TweenPosition>()));
    Seconds(1.0);
    EXPECT_FALSE(Alive(marker->pulseTween.Get()));
    EXPECT_EQ(marker->get_transform()->get_localScale(), Vector3(1, 1, 1));
}

TEST_F(LadderBehaviourTest, AnAnimatedMoveSlidesAfterItsDelayAndKeepsPulsingAfterThePunch)
{
    ProgressMarker* marker = MakeMarker("Marker", Make("Ladder"));
    marker->animate = true;
    marker->delay = 0.5f;
    int arrived = 0;
    marker->onArrived += ProgressMarker::ArrivedHandler::Create([&arrived] { ++arrived; });
    // The returned time includes the delay: 0.5 s of waiting and 0.05 * 6 = 0.3 s of moving.
    EXPECT_FLOAT_EQ(marker->MoveTo(0.0f, 0.05f, 0.0f, 1000.0f, nullptr, nullptr), 0.8f);
    EXPECT_FLOAT_EQ(marker->get_transform()->get_localPosition().y, 0.0f);
    // The marker is looked at inside the delay, at 0.4 s, and again at 1.0 s, after the 0.8 s are
    // over.
    Seconds(0.4);
    EXPECT_FLOAT_EQ(marker->get_transform()->get_localPosition().y, 0.0f);
    Seconds(0.6);
    EXPECT_NEAR(marker->get_transform()->get_localPosition().y, 50.0f, 1e-3f);
    EXPECT_EQ(arrived, 1);
    ASSERT_TRUE(Alive(marker->pulseTween.Get()));
    // A 0.3 s move peaks at 1.15.
    EXPECT_NEAR(marker->pulseTween->to.x, 1.15f, 1e-5f);
    // The pulse restarts itself, one entry on its list.
    Seconds(2.0);
    EXPECT_TRUE(marker->pulseTween->get_enabled());
    // A pulse that added its callback anew at each restart would have a longer list by now.
    EXPECT_EQ(marker->pulseTween->finishedCallbacks->get_Count(), 1);
    EXPECT_EQ(arrived, 1);
}

TEST_F(LadderBehaviourTest, TheMarkerTakesOverALinkedMarkerItReachesButNotOneAboveItsTarget)
{
    api::GameObject* ladder = Make("Ladder");
    // The move ends at 0.3 * 1000 = 300, so a linked marker at 500 is out of reach and one at 100
    // is passed on the way. The move is cut to 1.2 s, which the 1.5 s below cover.
    for (const auto& [linkedY, takenOver] : {std::pair{500.0f, false}, {100.0f, true}})
    {
        ProgressMarker* marker = MakeMarker("Marker", ladder);
        marker->animate = true;
        marker->delay = 0.0f;
        marker->iconSprite->set_spriteName(ZSTR("own"));
        ProgressMarker* linked = MakeMarker("Start", ladder);
        linked->iconSprite->set_spriteName(ZSTR("pending"));
        linked->get_transform()->set_localPosition(Vector3(0, linkedY, 0));
        marker->linkedMarker = linked;
        marker->MoveTo(0.0f, 0.3f, 0.0f, 1000.0f, nullptr, nullptr);
        Seconds(1.5);
        // A take-over shows in three ways: the linked marker is destroyed, the reference to it is
        // cleared and its icon passes to the marker that reached it.
        EXPECT_EQ(Alive(linked), !takenOver) << linkedY;
        EXPECT_EQ(marker->linkedMarker.Get() == nullptr, takenOver) << linkedY;
        EXPECT_EQ(marker->GetIcon()->ToUtf8(), takenOver ? "pending" : "own") << linkedY;
        // Both markers go before the next round, which reuses the ladder. The linked one may have
        // been destroyed by the take-over already.
        api::Object::DestroyNow(marker->get_gameObject());
        if (Alive(linked))
            api::Object::DestroyNow(linked->get_gameObject());
    }
}

TEST_F(LadderBehaviourTest, RowsPassedInOneFrameRunTheirCallbacksOneFrameApartOnce)
{
    api::GameObject* ladder = Make("Ladder");
    std::vector<std::string> ran;
    ProgressMarker::RowList* rows = zelkor::New<ProgressMarker::RowList>();
    for (const char* name : {"Row0", "Row1", "Row2"})
    {
        api::GameObject* object = Make(name, ladder);
        // The move starts at 90, so the two rows at 10 are below the marker from its first frame,
        // while the row at 2000 lies far above its end at 100.
        object->get_transform()->set_localPosition(Vector3(0, std::string(name) == "Row2" ? 2000.0f : 10.0f, 0));
        auto* row = object->AddComponent<ChallengeTierRow>();
        row->add_finished(ChallengeTierRow::FinishedHandler::Create([&ran, name] { ran.push_back(name); }));
        rows->Add(row);
    }
    ProgressMarker* marker = MakeMarker("Marker", ladder);
    marker->animate = true;
    marker->delay = 0.0f;
    marker->MoveTo(0.9f, 1.0f, 0.0f, 100.0f, nullptr, rows);
    // Which frame runs the first callback is left open, and the limit of ten keeps a failure from
    // looping for ever. From there on the spacing is exact: the next row follows one frame later.
    for (int i = 0; i < 10 && ran.empty(); ++i)
        Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"Row0"}));
    Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"Row0", "Row1"}));
    Seconds(1.0);
    // The top row stays above the marker; the passed rows ran once.
    EXPECT_EQ(ran, (std::vector<std::string>{"Row0", "Row1"}));
    // The move reorders the list it is given: Row2 was added last, yet the row that has not
    // finished is now at index 0.
    EXPECT_FALSE((*rows)[0]->HasFinished());
    EXPECT_TRUE((*rows)[2]->HasFinished());
}

TEST_F(LadderBehaviourTest, ARowGoneFromTheLadderDoesNotHoldBackTheRowsAboveIt)
{
    api::GameObject* ladder = Make("Ladder");
    std::vector<std::string> ran;
    ProgressMarker::RowList* rows = zelkor::New<ProgressMarker::RowList>();
    for (const char* name : {"Row0", "Gone", "Row2"})
    {
        auto* row = Make(name, ladder)->AddComponent<ChallengeTierRow>();
        row->add_finished(ChallengeTierRow::FinishedHandler::Create([&ran, name] { ran.push_back(name); }));
        rows->Add(row);
    }
    // The row is destroyed while its pointer stays in the list, so the marker meets a dead entry
    // between two live ones.
    api::Object::DestroyNow((*rows)[1]->get_gameObject());
    ProgressMarker* marker = MakeMarker("Marker", ladder);
    marker->animate = true;
    marker->delay = 0.0f;
    marker->MoveTo(0.5f, 1.0f, 0.0f, 100.0f, nullptr, rows);
    Seconds(1.0);
    // The callbacks keep their order from the lowest row up, and the dead entry neither runs nor
    // stops the walk.
    EXPECT_EQ(ran, (std::vector<std::string>{"Row0", "Row2"}));
}

} // namespace
