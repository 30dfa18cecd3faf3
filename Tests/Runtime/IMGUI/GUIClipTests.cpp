/*
 * Checks how a GUI clip turns a mouse event's position and delta into local ones, and how a clip
 * rectangle is mapped onto a mask texture. The first two tests send an Event through GUIClipBegin
 * or GUIClipApply and read the result from the event itself, which those calls rewrite in place.
 * The last one sets a shared clip rectangle and must fetch the matrix after that, since the matrix
 * follows the latest rectangle.
 */
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/Player/EventRecord.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Transforms the point with z as 0 and w as 1 and without a perspective divide, which is enough
// for a scale and an offset.
Vector2f Map(const Matrix4x4f& m, float x, float y)
{
    return Vector2f(m.Get(0, 0) * x + m.Get(0, 1) * y + m.Get(0, 3), m.Get(1, 0) * x + m.Get(1, 1) * y + m.Get(1, 3));
}

TEST(GUIClip, RootEntryKeepsTheMouseAbsoluteAndInsideOverItsWholeRange)
{
    const struct
    {
        float x, y;
        bool inside;
    } cases[] = {{0, 0, true},      {-10000, -10000, true}, {29999.5f, 29999.5f, true}, {30000, 0, false},
                 {0, 30000, false}, {-10000.5f, 0, false},  {1280, 720, true}};
    for (const auto& c : cases)
    {
        GUIClipState clip;
        Event event;
        event.type = 0;
        event.mousePosition = Vector2f(c.x, c.y);
        event.delta = Vector2f(3, 4);
        GUIClipBegin(clip, event, 1);
        EXPECT_EQ(event.mousePosition.x, c.x);
        EXPECT_EQ(event.mousePosition.y, c.y);
        EXPECT_EQ(clip.mouseInside, c.inside) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(event.delta.x, 3);
        EXPECT_FLOAT_EQ(event.delta.y, 4);
        // The range is half open: -10000 plus 40000 is 30000, so 29999.5 counts as inside and
        // 30000 does not.
        EXPECT_EQ(clip.visibleRect.x, -10000);
        EXPECT_EQ(clip.visibleRect.width, 40000);
        GUIClipEnd(clip, event);
        EXPECT_TRUE(clip.stack.empty());
        EXPECT_EQ(event.mousePosition.x, c.x);
    }
}

TEST(GUIClip, ScrollWheelKeepsItsDeltaWhileOtherEventsGetTheLocalOne)
{
    GUIClipState clip;
    Event wheel;
    wheel.type = 6;
    wheel.mousePosition = Vector2f(50, 50);
    wheel.delta = Vector2f(0, -3);
    GUIClipBegin(clip, wheel, 1);
    EXPECT_EQ(wheel.delta.y, -3);

    // A transformed GUI: the local delta follows the matrix, the wheel's not.
    clip.matrix.SetScale(Vector3f(2, 2, 1));
    clip.inverseMatrix.SetScale(Vector3f(0.5f, 0.5f, 1));
    Event drag;
    drag.type = 3;
    drag.mousePosition = Vector2f(50, 50);
    drag.delta = Vector2f(10, 0);
    // The inverse matrix halves distances, so the mouse at 50 becomes 25 and the step from 40 to
    // 50 becomes 5.
    clip.absoluteMouse = drag.mousePosition;
    clip.previousAbsoluteMouse = Vector2f(40, 50);
    GUIClipApply(clip, drag, 1);
    EXPECT_FLOAT_EQ(drag.delta.x, 5);
    EXPECT_FLOAT_EQ(drag.mousePosition.x, 25);
    wheel.delta = Vector2f(0, -3);
    GUIClipApply(clip, wheel, 1);
    EXPECT_EQ(wheel.delta.y, -3);
}

TEST(GUIClip, ClipRectMapsOntoTheInnerTexelsOfTheClipTexture)
{
    SetGUIClipRect(Rectf(0, 0, 100, 50));
    const Matrix4x4f& m = GetGUIClipTextureMatrix();
    // 0.0625 is 1/16 and 0.9375 is 15/16, the inner edges of a one-texel border in a 16 by 16
    // texture. For x the scale is 0.875 / 100, with 0.0625 added.
    EXPECT_FLOAT_EQ(Map(m, 0, 0).x, 0.0625f);
    EXPECT_FLOAT_EQ(Map(m, 0, 0).y, 0.0625f);
    EXPECT_FLOAT_EQ(Map(m, 100, 50).x, 0.9375f);
    EXPECT_FLOAT_EQ(Map(m, 100, 50).y, 0.9375f);
    EXPECT_EQ(m.Get(2, 2), 0);
    EXPECT_EQ(m.Get(3, 3), 1);

    // A height of -5 gives an infinite scale just as a width of 0 does, so a negative size counts
    // as empty and does not mirror the mapping.
    SetGUIClipRect(Rectf(20, 10, 0, -5));
    EXPECT_TRUE(std::isinf(GetGUIClipTextureMatrix().Get(0, 0)));
    EXPECT_TRUE(std::isinf(GetGUIClipTextureMatrix().Get(1, 1)));

    unsigned char texels[256];
    BuildGUIClipTexels(texels);
    EXPECT_EQ(texels[0], 0);
    EXPECT_EQ(texels[15], 0);
    EXPECT_EQ(texels[15 * 16 + 7], 0);
    EXPECT_EQ(texels[16 + 1], 255);
    EXPECT_EQ(texels[14 * 16 + 14], 255);
}

} // namespace
