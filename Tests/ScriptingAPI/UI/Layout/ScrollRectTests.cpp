// The scroll rect over engine rect transforms: drag, wheel and per-frame
// motion, the normalized position, and its scroll bars and view layout.
#include "Tests/ScriptingAPI/UI/Controls/SelectableTestSupport.h"

#include "ScriptingAPI/UI/Controls/Scrollbar.h"
#include "ScriptingAPI/UI/Layout/ScrollRect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace selectabletest;
using api::ScrollMovementType;
using api::ScrollRect;
using api::ScrollbarVisibility;
using api::Vector2;

// The tests share one pattern: NewScroll builds the objects and remembers them in root and
// content, a test acts on the returned scroll rect, and ContentAt reads where the content ended
// up. The helpers look at the newest pair only, so a test that builds several in a loop destroys
// root before the next.
class ScrollRectTest : public SelectablesTest
{
protected:
    // A 100 x 100 scroll rect on the canvas (its own rect is the view) with
    // a centred content of the given size.
    ScrollRect* NewScroll(float contentWidth, float contentHeight)
    {
        // The content hangs directly under the scroll rect, and no viewport is set, so the 100 x
        // 100 root is what the content is measured against. Content of height h can then move (h -
        // 100) / 2 either way from the centre.
        root = NewRect("scroll", canvas, 100, 100);
        content = NewRect("content", root, contentWidth, contentHeight);
        ScrollRect* scroll = AddScript<ScrollRect>(*root);
        scroll->set_content(ScriptRect(content));
        return scroll;
    }
    // Zero means centred; a positive y has moved the content up, which shows its lower part.
    Vector2 ContentAt() { return ScriptRect(content)->get_anchoredPosition(); }
    // One frame of 1/60 s, then the scroll rect's late update.
    void Frames(ScrollRect* scroll, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // The clock has to advance before LateUpdate, because the motion is scaled by the time
            // of the frame.
            clock.Frame(1.0 / 60.0);
            scroll->LateUpdate();
        }
    }
    api::PointerEventRecord* At(float x, float y)
    {
        api::PointerEventRecord* record = Pointer();
        record->screenPosition = Vector2(x, y);
        return record;
    }
    // The queue belongs to a single shared instance, so a count says something about one scroll
    // rect only if the queue was emptied beforehand.
    static int32_t QueuedLayout() { return api::CanvasRebuildQueue::get_instance()->get_layoutQueue()->get_Count(); }

    GameObject* root = nullptr;
    GameObject* content = nullptr;
};

TEST_F(ScrollRectTest, ContentSmallerThanTheViewReadsOnlyTheEnds)
{
    // On y 200 units are hidden and the content is centred, so 100 / 200 reads 0.5. On x the
    // content is 40 units narrower than the view, and there is no hidden part to take a fraction
    // of.
    ScrollRect* scroll = NewScroll(60, 300);
    // Larger on y: a true fraction; smaller on x: 0 or 1 by which side is padded.
    EXPECT_FLOAT_EQ(scroll->get_verticalNormalizedPosition(), 0.5f);
    EXPECT_EQ(scroll->get_horizontalNormalizedPosition(), 0.0f);
    // With the pivot on its right edge and the position still 0, the content spans -60 to 0. The
    // 40 missing units are padded on the left, so the padded content starts before the view does
    // and reads 1.
    ScriptRect(content)->set_pivot(Vector2(1, 0.5f));
    EXPECT_EQ(scroll->get_horizontalNormalizedPosition(), 1.0f);
    // Sliding the narrow content about must not produce a value between the ends, wherever it
    // stands in or across the view.
    for (float x : {-30.0f, 10.0f, 30.0f})
    {
        ScriptRect(content)->set_anchoredPosition(Vector2(x, 0));
        const float read = scroll->get_horizontalNormalizedPosition();
        EXPECT_TRUE(read == 0.0f || read == 1.0f) << x << " reads " << read;
    }
}

TEST_F(ScrollRectTest, ElasticDragMovesLessThanThePointer)
{
    // A pull of one whole view length gives 1 - 1 / 1.55 = 0.35484 of the view, which is the
    // 35.48387 expected of the elastic drag below. A pull the other way gives the same length with
    // its sign reversed.
    EXPECT_NEAR(ScrollRect::ElasticOverStretch(100, 100) / 100, 1 - 1 / 1.55f, 1e-6f);
    EXPECT_NEAR(ScrollRect::ElasticOverStretch(-100, 100), -35.48387f, 1e-4f);
    // A view of no size stretches nothing, never NaN.
    EXPECT_EQ(ScrollRect::ElasticOverStretch(50, 0), 0.0f);

    struct Case
    {
        ScrollMovementType type;
        float moved;
    };
    // Content as large as the view has no room to move, so the whole 100 units of the drag are
    // overshoot. Elastic lets through the damped part, Clamped none of it, and Unrestricted all of
    // it.
    for (const Case& c : {Case{ScrollMovementType::Elastic, 35.48387f}, Case{ScrollMovementType::Clamped, 0.0f},
                          Case{ScrollMovementType::Unrestricted, 100.0f}})
    {
        ScrollRect* scroll = NewScroll(100, 100);
        scroll->set_movementType(c.type);
        // The pointer moves one view height up; the content already fills the view.
        scroll->HandleDragStart(At(0, 0));
        // The drag is measured from the point given to HandleDragStart, so the start has to come
        // first.
        scroll->HandleDrag(At(0, 100));
        EXPECT_NEAR(ContentAt().y, c.moved, 1e-3f) << int(c.type);
        EXPECT_EQ(ContentAt().x, 0.0f);
        scroll->HandleDragEnd(At(0, 100));
        DestroyObjectHighLevel(root);
    }
}

TEST_F(ScrollRectTest, OnlyTheLeftButtonDrags)
{
    // The content has 450 units of room each way, so a drag of 40 that was accepted would show as
    // movement and not be held back by the bounds.
    ScrollRect* scroll = NewScroll(100, 1000);
    api::PointerEventRecord* right = At(0, 0);
    right->button = api::PointerButton::Right;
    // The same record keeps its Right button through both calls, so neither the start nor the move
    // may act on it.
    scroll->HandleDragStart(right);
    right->screenPosition = Vector2(0, 40);
    scroll->HandleDrag(right);
    EXPECT_EQ(ContentAt(), Vector2(0, 0));
}

TEST_F(ScrollRectTest, WheelFollowsTheAllowedAxis)
{
    struct Case
    {
        bool horizontal, vertical;
        Vector2 wheel, moved;
    };
    // The y of the wheel is negated first. When one axis is allowed, the larger of the two amounts
    // then drives it: {30, 5} becomes {30, -5}, and 30 wins for y, while {3, -40} becomes {3, 40},
    // and 40 goes to x.
    const Case cases[] = {
        {false, true, {30, 5}, {0, 30}},  // mostly sideways on a vertical rect
        {false, true, {2, 5}, {0, -5}},   // y is negated
        {true, false, {3, -40}, {40, 0}},  // mostly vertical on a horizontal rect
        {true, true, {3, 4}, {3, -4}},
    };
    for (const Case& c : cases)
    {
        // Content of 1000 x 1000 leaves 450 units each way, more than the largest step of 40, so
        // the bounds never alter the expected values.
        ScrollRect* scroll = NewScroll(1000, 1000);
        scroll->set_horizontal(c.horizontal);
        scroll->set_vertical(c.vertical);
        api::PointerEventRecord* wheel = At(0, 0);
        wheel->scrollDelta = c.wheel;
        scroll->HandleScroll(wheel);
        EXPECT_EQ(ContentAt(), c.moved) << c.wheel.x << ", " << c.wheel.y;
        DestroyObjectHighLevel(root);
    }
}

TEST_F(ScrollRectTest, InertiaDecaysAndStops)
{
    // The content is tall enough that the glide stays far from its ends, so the decay alone
    // changes the velocity.
    ScrollRect* scroll = NewScroll(100, 100000);
    scroll->set_velocity(Vector2(0, 600));
    Frames(scroll, 60);
    // 13.5 % left after a second of frames.
    EXPECT_NEAR(scroll->get_velocity().y, 600 * 0.135f, 0.5f);
    const float travelled = ContentAt().y;
    // A decay from 600 to 81 over one second covers roughly 259 units, so 200 leaves room for the
    // frame steps.
    EXPECT_GT(travelled, 200.0f);

    // Decay alone would leave about 0.95 after three frames and would never reach zero. An exact
    // zero shows that a small velocity is cut off.
    scroll->set_velocity(Vector2(0, 1.05f));
    Frames(scroll, 3);
    EXPECT_EQ(scroll->get_velocity(), Vector2(0, 0));
    const Vector2 rest = ContentAt();
    // With the velocity at zero, further frames must leave the position exactly as it is, without
    // drift.
    Frames(scroll, 5);
    EXPECT_EQ(ContentAt(), rest);
}

TEST_F(ScrollRectTest, ReleasedMotionByMovementTypeAndInertia)
{
    struct Case
    {
        const char* what;
        ScrollMovementType type;
        bool inertia;
        Vector2 start, velocity;
        // The two flags choose which checks a row gets; the velocity check depends on inertia
        // instead.
        bool backInBounds;
        bool keepsStart;
    };
    // Content of 300 in a view of 100 may move 100 either way, so a start at 400 is 300 out of
    // bounds. The last row starts in bounds with a velocity of 500, which would move it if inertia
    // were on.
    const Case cases[] = {
        {"elastic springs back", ScrollMovementType::Elastic, true, {0, 400}, {0, 0}, true, false},
        {"unrestricted stays out", ScrollMovementType::Unrestricted, true, {0, 400}, {0, 0}, false, true},
        {"no inertia stops at once", ScrollMovementType::Unrestricted, false, {0, 0}, {0, 500}, false, true},
    };
    for (const Case& c : cases)
    {
        ScrollRect* scroll = NewScroll(100, 300);
        scroll->set_movementType(c.type);
        scroll->set_inertia(c.inertia);
        ScriptRect(content)->set_anchoredPosition(c.start);
        scroll->set_velocity(c.velocity);
        // Two seconds of frames give the spring time to settle within the half unit allowed below.
        Frames(scroll, 120);
        if (c.backInBounds)
        {
            // The spring brings the content to the nearest bound, 100, and not back to the centre.
            EXPECT_NEAR(ContentAt().y, 100.0f, 0.5f) << c.what;
        }
        if (c.keepsStart)
        {
            EXPECT_EQ(ContentAt(), c.start) << c.what;
        }
        if (!c.inertia)
        {
            EXPECT_EQ(scroll->get_velocity(), Vector2(0, 0)) << c.what;
        }
        DestroyObjectHighLevel(root);
    }
}

TEST_F(ScrollRectTest, NormalizedPositionMovesOnlyBeyondTheThreshold)
{
    // Both axes hide 200 units, so the content position runs from -100 to 100 on each.
    ScrollRect* scroll = NewScroll(300, 300);
    // A 0 on x shows the left end, which puts the content 100 to the right. A 1 on y shows the
    // top, which puts it 100 down.
    scroll->set_normalizedPosition(Vector2(0, 1));
    EXPECT_EQ(ContentAt(), Vector2(100, -100));
    EXPECT_FLOAT_EQ(scroll->get_horizontalNormalizedPosition(), 0);
    EXPECT_FLOAT_EQ(scroll->get_verticalNormalizedPosition(), 1);

    // The velocity is set after the first move, because a real move clears it on the axis it
    // changes.
    scroll->set_velocity(Vector2(7, 9));
    // 0.00004 of the 200 hidden units is 0.008: inside the threshold.
    scroll->set_verticalNormalizedPosition(0.99996f);
    EXPECT_EQ(ContentAt(), Vector2(100, -100));
    EXPECT_EQ(scroll->get_velocity(), Vector2(7, 9));
    // A real move stops that axis only.
    scroll->set_verticalNormalizedPosition(0.5f);
    // Half of the 200 hidden units is the centre, so y goes from -100 to 0 and only the y velocity
    // is cleared.
    EXPECT_EQ(ContentAt(), Vector2(100, 0));
    EXPECT_EQ(scroll->get_velocity(), Vector2(7, 0));
}

TEST_F(ScrollRectTest, NoContentMakesItInactive)
{
    ScrollRect* scroll = NewScroll(100, 300);
    EXPECT_TRUE(scroll->IsActive());
    // Only the link is cleared. The content object still exists, so ContentAt can show at the end
    // that nothing moved it.
    scroll->set_content(nullptr);
    EXPECT_FALSE(scroll->IsActive());
    // Nothing of it runs, and nothing throws.
    scroll->HandleDragStart(At(0, 0));
    scroll->HandleDrag(At(0, 50));
    api::PointerEventRecord* wheel = At(0, 0);
    wheel->scrollDelta = Vector2(0, 5);
    scroll->HandleScroll(wheel);
    scroll->LateUpdate();
    // The normalized position is worked out from the content's bounds, so the setter too has to
    // cope with having none.
    scroll->set_normalizedPosition(Vector2(0.5f, 0.5f));
    EXPECT_EQ(ContentAt(), Vector2(0, 0));
}

TEST_F(ScrollRectTest, NotANumberNeverReachesTheContent)
{
    ScrollRect* scroll = NewScroll(100, 1000);
    // A NaN that got into the position would stay there, since sums with NaN are NaN again. Both
    // components are bad here, and the velocity must come back as zero.
    scroll->set_velocity(Vector2(std::nanf(""), std::numeric_limits<float>::quiet_NaN()));
    Frames(scroll, 2);
    EXPECT_TRUE(std::isfinite(ContentAt().x) && std::isfinite(ContentAt().y));
    EXPECT_EQ(scroll->get_velocity(), Vector2(0, 0));
    // The components are judged one by one: the NaN on x leaves x at 0 while the valid 20 on y
    // still arrives.
    scroll->MoveContentTo(Vector2(std::nanf(""), 20));
    EXPECT_EQ(ContentAt(), Vector2(0, 20));
}

TEST_F(ScrollRectTest, LoadedSettingsOutOfRangeAreRepaired)
{
    ScrollRect* scroll = NewScroll(100, 100);
    // The values are wrong in different ways: enum numbers above and below the range, a negative
    // number, one that is too large, a NaN and an infinity.
    scroll->set_movementType(static_cast<ScrollMovementType>(9));
    scroll->set_elasticity(-1);
    // The rate is the share of velocity left after a second, so 3 would make the content speed up
    // instead of slowing down.
    scroll->set_decelerationRate(3);
    scroll->set_scrollSensitivity(std::nanf(""));
    scroll->set_horizontalScrollbarVisibility(static_cast<ScrollbarVisibility>(-2));
    scroll->set_verticalScrollbarSpacing(std::numeric_limits<float>::infinity());
    // The repair belongs to the step after loading, so the getters are read only after this call.
    scroll->OnAfterDeserialize();
    EXPECT_EQ(scroll->get_movementType(), ScrollMovementType::Elastic);
    EXPECT_EQ(scroll->get_elasticity(), 0.1f);
    EXPECT_EQ(scroll->get_decelerationRate(), 0.135f);
    EXPECT_EQ(scroll->get_scrollSensitivity(), 1.0f);
    EXPECT_EQ(scroll->get_horizontalScrollbarVisibility(), ScrollbarVisibility::Permanent);
    EXPECT_EQ(scroll->get_verticalScrollbarSpacing(), 0.0f);
}

// A scroll view: a 100 x 100 root, a stretched viewport holding the content,
// and 20-unit bars along the right and bottom edges.
class ScrollBarsTest : public ScrollRectTest
{
protected:
    // Bars that are not children of the scroll rect go under a separate object, for the case where
    // the view must not be resized to make room for them.
    ScrollRect* NewView(float contentWidth, float contentHeight, ScrollbarVisibility visibility,
                        bool barsAreChildren = true)
    {
        root = NewRect("scroll", canvas, 100, 100);
        viewport = NewRect("viewport", root, 0, 0);
        // With anchors at opposite corners and a size of 0, the viewport fills the root exactly,
        // and its sizeDelta is the difference from the root's size.
        RectOf(*viewport).SetAnchorMin(Vector2f(0, 0));
        RectOf(*viewport).SetAnchorMax(Vector2f(1, 1));
        content = NewRect("content", viewport, contentWidth, contentHeight);
        GameObject* barParent = barsAreChildren ? root : NewRect("elsewhere", canvas, 100, 100);
        vertical = NewBareControl<api::Scrollbar>("vertical", barParent, 20, 100);
        // With this direction a value of 1 is the top, which agrees with the vertical normalized
        // position.
        vertical->set_direction(api::ScrollbarDirection::BottomToTop);
        horizontal = NewBareControl<api::Scrollbar>("horizontal", barParent, 100, 20);
        ScrollRect* scroll = AddScript<ScrollRect>(*root);
        scroll->set_content(ScriptRect(content));
        scroll->set_viewport(ScriptRect(viewport));
        scroll->set_verticalScrollbar(vertical);
        scroll->set_horizontalScrollbar(horizontal);
        scroll->set_verticalScrollbarVisibility(visibility);
        scroll->set_horizontalScrollbarVisibility(visibility);
        // The rebuild runs once everything is connected, so a test starts with the view laid out,
        // the bars synced and the layout queue empty.
        RunRebuilds();
        return scroll;
    }
    // The viewport is stretched, so (-20, -20) means a view of 80 x 80 in the 100 x 100 root.
    Vector2 ViewSizeDelta() { return ScriptRect(viewport)->get_sizeDelta(); }
    static bool Shown(api::Scrollbar* bar) { return bar->get_gameObject()->get_activeSelf(); }

    GameObject* viewport = nullptr;
    api::Scrollbar* vertical = nullptr;
    api::Scrollbar* horizontal = nullptr;
};

TEST_F(ScrollBarsTest, ContentWithinTheSlackNeedsNoBar)
{
    for (ScrollbarVisibility visibility : {ScrollbarVisibility::AutoHide, ScrollbarVisibility::AutoHideAndWidenView})
    {
        // The content is larger than the view by 0.005 and 0.01 units; neither is enough to count
        // as overflow.
        ScrollRect* scroll = NewView(100.005f, 100.01f, visibility);
        EXPECT_FALSE(scroll->NeedsVerticalScrolling());
        EXPECT_FALSE(scroll->NeedsHorizontalScrolling());
        scroll->LateUpdate();
        EXPECT_FALSE(Shown(vertical));
        EXPECT_FALSE(Shown(horizontal));
        EXPECT_EQ(ViewSizeDelta(), Vector2(0, 0)) << int(visibility);
        DestroyObjectHighLevel(root);
    }
    // Permanent bars stay, whatever the content.
    NewView(50, 50, ScrollbarVisibility::Permanent)->LateUpdate();
    EXPECT_TRUE(Shown(vertical));
    EXPECT_TRUE(Shown(horizontal));
}

TEST_F(ScrollBarsTest, TheHorizontalBarsHeightCanMakeTheContentOverflowVertically)
{
    // 150 wide needs the horizontal bar; 90 tall fits the full view but not
    // the 80 the bar leaves, so the view narrows in the same pass.
    ScrollRect* scroll = NewView(150, 90, ScrollbarVisibility::AutoHideAndWidenView);
    // The width overflows by 50, so the bottom bar takes 20 of the height. The 90 of content then
    // exceeds the remaining 80, so the right bar takes 20 of the width as well.
    EXPECT_EQ(ViewSizeDelta(), Vector2(-20, -20));
    EXPECT_TRUE(scroll->NeedsVerticalScrolling());
    // The bars run along the view, short of each other.
    EXPECT_EQ(ScriptRect(&GameObjectOf(horizontal))->get_sizeDelta().x, -20.0f);
    EXPECT_EQ(ScriptRect(&GameObjectOf(vertical))->get_sizeDelta().y, -20.0f);

    // Only the width overflowing: the view gives up its height only.
    DestroyObjectHighLevel(root);
    // Content 60 tall still fits the 80 left above the horizontal bar, so no vertical bar is
    // needed and the width stays whole.
    NewView(150, 60, ScrollbarVisibility::AutoHideAndWidenView);
    EXPECT_EQ(ViewSizeDelta(), Vector2(0, -20));
}

TEST_F(ScrollBarsTest, BarsElsewhereLeaveTheViewUndriven)
{
    ScrollRect* scroll = NewView(150, 300, ScrollbarVisibility::AutoHideAndWidenView, false);
    // A hand-made size of -6 differs both from the 0 of NewView and from the -20 a driven view
    // would get, so any write by the layout would show.
    ScriptRect(viewport)->set_sizeDelta(Vector2(-6, -6));
    scroll->SetDirty();
    RunRebuilds();
    EXPECT_EQ(ViewSizeDelta(), Vector2(-6, -6));
    // Auto-hide still toggles the bar objects (by the bounds of the frame
    // before: the second frame sees the smaller content).
    ScriptRect(content)->set_sizeDelta(Vector2(50, 50));
    Frames(scroll, 2);
    EXPECT_FALSE(Shown(vertical));
    EXPECT_FALSE(Shown(horizontal));
    EXPECT_EQ(ViewSizeDelta(), Vector2(-6, -6));
}

TEST_F(ScrollBarsTest, BarAndContentFollowEachOther)
{
    ScrollRect* scroll = NewView(100, 300, ScrollbarVisibility::Permanent);
    // The rebuild synced the bar: a third of the content shows, half way.
    EXPECT_FLOAT_EQ(vertical->get_size(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(vertical->get_value(), 0.5f);

    // The bar's listener moves the content during this call, without waiting for a frame: the top
    // end of 200 hidden units is -100.
    vertical->set_value(1);
    EXPECT_EQ(ContentAt(), Vector2(0, -100));
    // The next frame writes the bar's value back; the content stays.
    int heard = 0;
    // The callback is bound from a plain function pointer, which a lambda with captures cannot
    // become, so it reaches the counter through a static. The pointer is valid only while heard is
    // in scope.
    static int* s_Heard;
    s_Heard = &heard;
    scroll->get_onValueChanged()->AddListener(
        api::ScrollRectEvent::Callback::Bind(+[](Vector2) { ++*s_Heard; }));
    Frames(scroll, 2);
    EXPECT_EQ(ContentAt(), Vector2(0, -100));
    EXPECT_FLOAT_EQ(vertical->get_value(), 1.0f);
    // The move was made before the listener was added, and the first frame reports it by comparing
    // positions. The second frame finds no change and stays silent.
    EXPECT_EQ(heard, 1);

    // Moving the content moves the bar.
    ScriptRect(content)->set_anchoredPosition(Vector2(0, 100));
    Frames(scroll, 1);
    EXPECT_FLOAT_EQ(vertical->get_value(), 0.0f);

    // A bar handed over drops the old one's listener.
    scroll->set_verticalScrollbar(nullptr);
    vertical->set_value(0.5f);
    EXPECT_EQ(ContentAt(), Vector2(0, 100));
}

TEST_F(ScrollBarsTest, TheFirstUseAfterReEnableUpdatesTheCanvases)
{
    enum class Use
    {
        LateUpdate,
        Wheel,
        Position
    };
    for (Use use : {Use::LateUpdate, Use::Wheel, Use::Position})
    {
        ScrollRect* scroll = NewView(100, 300, ScrollbarVisibility::Permanent);
        // Switching the component off and on queues a layout rebuild and makes the scroll rect
        // treat its layout as out of date.
        scroll->set_enabled(false);
        scroll->set_enabled(true);
        // Without something queued here, the empty queue checked after the use would prove
        // nothing.
        ASSERT_GT(QueuedLayout(), 0);
        switch (use)
        {
        case Use::LateUpdate:
            scroll->LateUpdate();
            break;
        // The braces keep the record local to this case, since a jump to the next label may not
        // skip its initialization.
        case Use::Wheel:
        {
            api::PointerEventRecord* wheel = At(0, 0);
            wheel->scrollDelta = Vector2(0, 1);
            scroll->HandleScroll(wheel);
            break;
        }
        case Use::Position:
            scroll->set_verticalNormalizedPosition(0.25f);
            break;
        }
        EXPECT_EQ(QueuedLayout(), 0) << int(use);
        // Fresh now: a second use forces nothing.
        api::LayoutRebuildTask::MarkForRebuild(ScriptRect(viewport));
        scroll->LateUpdate();
        EXPECT_EQ(QueuedLayout(), 1) << int(use);
        // The entry made by hand is worked off before the objects go, so the next round starts
        // from an empty queue.
        RunRebuilds();
        DestroyObjectHighLevel(root);
    }
}

} // namespace
