// The kit's math: one table of the index, angle, colour, text, pivot, spring,
// rectangle and density results the widgets rely on; the edge moves over
// real widgets (whole pixels, even widths for a centred pivot, the minimum
// width winning with the far edge kept); and widget bounds.
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UiKitMath.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "Tests/Game/Engine/UIKit/UIKitEngineSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace
{

namespace api = OrvexEngine;
using api::Vector2;
using api::Vector3;
using Quenmoor::PivotPoint;
using Quenmoor::UIElement;
using Quenmoor::UiKitMath;

// The helper sets pivot and width on a new UIElement but leaves the height at its default, and
// puts the transform at the given position. The transform marks the pivot point, so a test must
// allow for the pivot when it works out an edge from the position.
class KitMathTest : public uikitengine::Suite
{
protected:
    UIElement* Widget(PivotPoint pivot, int32_t width, Vector3 at = Vector3(0, 0, 0))
    {
        auto* widget = Make("Widget")->AddComponent<UIElement>();
        widget->pivot = pivot;
        widget->width = width;
        widget->get_transform()->set_localPosition(at);
        return widget;
    }
};

TEST_F(KitMathTest, TheSmallOperationsGiveTheResultsTheWidgetsRelyOn)
{
    // The result is a callable so that it runs in the loop below, where a failure can name its
    // row. Comparing everything as text lets integers, floats, rectangles and strings share one
    // table.
    struct Case
    {
        const char* what;
        std::function<std::string()> result;
        std::string expected;
    };
    // Six decimals are printed, so two floats that differ by less than that compare as equal. A
    // negative zero prints with its minus sign and would not match n(0).
    auto n = [](float v) { return std::to_string(v); };
    auto r = [&](api::Rect v) { return n(v.x) + " " + n(v.y) + " " + n(v.width) + " " + n(v.height); };
    auto i = [](int32_t v) { return std::to_string(v); };
    // One packed value feeds both the hex row and the unpacking row. The expected FF0000FF puts
    // red in the highest byte and alpha in the lowest, which makes it negative as an int32_t;
    // hence the casts in both directions.
    const uint32_t red = uint32_t(UiKitMath::ColorToPacked(api::Color(1, 0, 0, 1)));
    // Some expected values worked out: 540 - 360 = 180 and -190 + 360 = 170. The spring's 1206
    // agrees with 1 - 0.992^16 = 0.1206, sixteen millisecond steps at strength 8, where a plain
    // exponential would give 1201. In the SnapRect row the right edge 1.4 + 3.3 = 4.7 goes to 5
    // and the left to 1, so the width is 4; rounding the width alone would give 3.
    const Case cases[] = {
        {"WrapIndex(-1, 4)", [&] { return i(UiKitMath::WrapIndex(-1, 4)); }, "3"},
        {"WrapIndex(9, 4)", [&] { return i(UiKitMath::WrapIndex(9, 4)); }, "1"},
        {"WrapIndex(7, 0)", [&] { return i(UiKitMath::WrapIndex(7, 0)); }, "0"},
        {"ClampToIndex(7, 5)", [&] { return i(UiKitMath::ClampToIndex(7, 5)); }, "4"},
        {"ClampToIndex(-2, 5)", [&] { return i(UiKitMath::ClampToIndex(-2, 5)); }, "0"},
        {"NormalizeDegrees(540)", [&] { return n(UiKitMath::NormalizeDegrees(540)); }, n(180)},
        {"NormalizeDegrees(-190)", [&] { return n(UiKitMath::NormalizeDegrees(-190)); }, n(170)},
        {"opaque red packed", [&] { return UiKitMath::FormatHex8(int32_t(red))->ToUtf8(); }, "FF0000FF"},
        {"opaque red unpacked",
         [&]
         {
             // Takes the packed red apart again, so the two conversions must agree on the byte
             // order as well as on the 0 to 1 range.
             const api::Color c = UiKitMath::PackedToColor(red);
             return n(c.r) + " " + n(c.g) + " " + n(c.b) + " " + n(c.a);
         },
         n(1) + " " + n(0) + " " + n(0) + " " + n(1)},
        {"FormatHex2(0x1AB)", [&] { return UiKitMath::FormatHex2(0x1AB)->ToUtf8(); }, "AB"},
        {"HexDigitValue('e') and 'x'",
         [&] { return i(UiKitMath::HexDigitValue(u'e')) + " " + i(UiKitMath::HexDigitValue(u'x')); }, "14 15"},
        {"FormatBits(5, 4)", [&] { return UiKitMath::FormatBits(5, 4)->ToUtf8(); }, "0101"},
        {"FormatBits(5, 8) starts with the separator", [&] { return UiKitMath::FormatBits(5, 8)->ToUtf8().substr(1); },
         "00000101"},
        {"PivotFromOffset((0.3, 1))", [&] { return i(int32_t(UiKitMath::PivotFromOffset(Vector2(0.3f, 1)))); },
         i(int32_t(PivotPoint::Top))},
        {"PivotOffset(BottomRight)",
         [&]
         {
             // Right gives x = 1 and bottom gives y = 0, so offsets count from the lower left
             // corner. The row before relies on the same layout: y = 1 with x near the middle is
             // Top.
             const Vector2 p = UiKitMath::PivotOffset(PivotPoint::BottomRight);
             return n(p.x) + " " + n(p.y);
         },
         n(1) + " " + n(0)},
        {"SpringFactor(8, 0.016)",
         [&] { return std::to_string(std::lround(UiKitMath::SpringFactor(8, 0.016f) * 10000.0f)); }, "1206"},
        {"SpringFactor caps the frame at a second",
         [&] { return i(UiKitMath::SpringFactor(8, 5.0f) == UiKitMath::SpringFactor(8, 1.0f)); }, "1"},
        {"ScaleForDpi(320) at 0 dpi on a phone", [&] { return i(UiKitMath::ScaleForDpi(320, 0, 8)); }, "192"},
        {"ScaleForDpi(100) at 0 dpi elsewhere is raised to even", [&] { return i(UiKitMath::ScaleForDpi(101, 0, 1)); },
         "102"},
        {"DampenVelocity without damping moves by the whole frame",
         [&]
         {
             // Velocity 1 over half a second moves 30, which is 1 * 60 * 0.5: velocity counts
             // units per sixtieth of a second. It is passed as a variable because the call may
             // change it, and with zero damping it must come back as 1.
             Vector3 velocity(1, 0, 0);
             const Vector3 moved = UiKitMath::DampenVelocity(velocity, 0, 0.5f);
             return n(moved.x) + " " + n(velocity.x);
         },
         n(30) + " " + n(1)},
        {"PixelRectToUv turns y upwards", [&] { return r(UiKitMath::PixelRectToUv(api::Rect(0, 0, 32, 16), 64, 64)); },
         r(api::Rect(0, 0.75f, 0.5f, 0.25f))},
        {"PixelRectToUv of a zero-size texture",
         [&] { return r(UiKitMath::PixelRectToUv(api::Rect(1, 2, 3, 4), 0, 64)); }, r(api::Rect(1, 2, 3, 4))},
        {"UvRectToPixels back",
         [&] { return r(UiKitMath::UvRectToPixels(api::Rect(0, 0.75f, 0.5f, 0.25f), 64, 64, true)); },
         r(api::Rect(0, 0, 32, 16))},
        {"SnapRect puts all edges on whole numbers",
         [&] { return r(UiKitMath::SnapRect(api::Rect(1.4f, 2.6f, 3.3f, 1.2f))); }, r(api::Rect(1, 3, 4, 1))},
        {"DistanceToSegment of a zero-length segment",
         [&] { return n(UiKitMath::DistanceToSegment(Vector2(3, 4), Vector2(0, 0), Vector2(0, 0))); }, n(5)},
        {"DistanceToQuad inside and outside",
         [&]
         {
             // The corners run around the outline in order. (5, 5) lies inside and gives 0; (13,
             // 5) lies level with the right side at x = 10 and gives 13 - 10 = 3.
             const Vector2 quad[4] = {Vector2(0, 0), Vector2(0, 10), Vector2(10, 10), Vector2(10, 0)};
             return n(UiKitMath::DistanceToQuad(quad, Vector2(5, 5))) + " " +
                    n(UiKitMath::DistanceToQuad(quad, Vector2(13, 5)));
         },
         n(0) + " " + n(3)},
    };
    // EXPECT rather than ASSERT, so one wrong row doesn't hide the rows after it.
    for (const Case& c : cases)
        EXPECT_EQ(c.result(), c.expected) << c.what;
}

TEST_F(KitMathTest, MovingEdgesKeepsACentredWidgetEvenAndInPlace)
{
    // Moving both edges out by 3 adds 6. From 100 that gives 106 directly; from 101 it gives 107,
    // which has to drop to 106 to be even. The position must stay at 0 in both cases, without a
    // half-pixel shift.
    for (int32_t width : {100, 101})
    {
        UIElement* widget = Widget(PivotPoint::Center, width);
        UiKitMath::MoveWidgetEdges(widget, -3, 0, 3, 0);
        EXPECT_EQ(widget->width, 106) << width;
        EXPECT_EQ(widget->get_transform()->get_localPosition().x, 0.0f) << width;
    }
    // A wanted size one pixel off around the centre is no change.
    UIElement* widget = Widget(PivotPoint::Center, 100);
    // Both wanted sizes are one above the current 100; the height of 100 is the element's default,
    // as the helper doesn't set it. Taking 101 would break the even size a centred pivot needs.
    UiKitMath::ResizeAroundPivot(widget, PivotPoint::Center, 101, 101);
    EXPECT_EQ(widget->width, 100);
    EXPECT_EQ(widget->height, 100);
}

TEST_F(KitMathTest, AMoveBelowTheMinimumWidthGivesTheMinimumAndKeepsTheFarEdge)
{
    UIElement* widget = Widget(PivotPoint::Left, 10, Vector3(20, 0, 0));
    // The widget spans 20 to 30. Moving its left edge by 9 would leave it from 29 to 30, one pixel
    // wide, so the minimum of 2 takes over and the left edge has to stop at 28.
    UiKitMath::MoveWidgetEdges(widget, 9, 0, 0, 0, 2, 2);
    EXPECT_EQ(widget->width, 2);
    // With a Left pivot the position is the left edge itself, so adding the width gives the right
    // edge: 28 + 2 = 30.
    const float x = widget->get_transform()->get_localPosition().x;
    EXPECT_EQ(x + float(widget->width), 30.0f) << "the right edge stays";
}

TEST_F(KitMathTest, LocalBoundsTakeAClippingPanelBelowTheContentAsItsClipRegionOnly)
{
    api::GameObject* content = Make("Content");
    // Left at its default size, a centred 100 wide, so it covers -50 to 50 on x. The root-only
    // check further down reads exactly that.
    content->AddComponent<UIElement>();
    api::GameObject* child = Make("Child", content);
    // A 50 wide widget centred on 200 reaches 225, which becomes the right end of the combined
    // bounds.
    child->get_transform()->set_localPosition(Vector3(200, 0, 0));
    child->AddComponent<UIElement>()->SetSize(50, 50);
    api::GameObject* clipped = Make("Clipped", content);
    clipped->get_transform()->set_localPosition(Vector3(-300, 0, 0));
    auto* panel = clipped->AddComponent<Quenmoor::UIPanel>();
    panel->clipping = Quenmoor::UIClipMode::SoftEdge;
    // The region is 10 wide around the panel's own centre at -300, so it covers -305 to -295 and
    // sets the left end of the combined bounds.
    panel->clipRegion = api::Vector4(0, 0, 10, 10);
    // Sits at -300 + 1000 = 700 in the content's space. If widgets below a clipping panel were
    // counted one by one, the maximum would come out at 750 instead of 225.
    api::GameObject* hidden = Make("Hidden", clipped);
    hidden->get_transform()->set_localPosition(Vector3(1000, 0, 0));
    hidden->AddComponent<UIElement>();

    const api::Bounds all = UiKitMath::LocalWidgetBounds(content->get_transform());
    EXPECT_FLOAT_EQ(all.get_min().x, -305.0f);
    EXPECT_FLOAT_EQ(all.get_max().x, 225.0f);
    const api::Bounds rootOnly =
        UiKitMath::LocalWidgetBounds(content->get_transform(), content->get_transform(), false, false);
    EXPECT_FLOAT_EQ(rootOnly.get_min().x, -50.0f);
    EXPECT_FLOAT_EQ(rootOnly.get_max().x, 50.0f);

    // An object without any widget still gets usable bounds: zero size, centred on its world
    // position rather than on the origin.
    api::GameObject* bare = Make("Bare");
    bare->get_transform()->set_position(Vector3(7, 8, 9));
    const api::Bounds none = UiKitMath::WorldWidgetBounds(bare->get_transform());
    EXPECT_EQ(none.center, Vector3(7, 8, 9));
    EXPECT_EQ(none.extents, Vector3(0, 0, 0));
}

} // namespace
