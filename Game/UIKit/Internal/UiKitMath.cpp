/*
 * Gathers the kit's arithmetic: index, angle, hex and colour conversions, widget moving and
 * resizing, springs, distances, texture rectangles, bounds and conversions between screen, world
 * and interface space. Resizing funnels into MoveWidgetEdges, which rounds, applies the size
 * limits, moves the widget and then recaptures its anchors, in that order. The vector and rotation
 * springs share SpringFactor, and springs and damping alike count time in steps of a millisecond.
 * Bounds are gathered corner by corner into an Extent. The space conversions find their camera by
 * layer through UITools and do without a result, or without moving anything, when no camera sees
 * it.
 */
#include "Game/UIKit/Internal/UiKitMath.h"

#include "Game/UIKit/Internal/TextLayout.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIPanel.h"
#include "ScriptingAPI/Graphics/Camera.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Math/Mathf.h"

#include <cmath>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::UiKitMath, "", "UiKitMath", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

using OrvexEngine::Mathf;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{

// The two platform ids for which ScaleForDpi assumes 160 dots per inch when the screen reports
// none.
constexpr int32_t kFirstPhonePlatform = 8;
constexpr int32_t kSecondPhonePlatform = 11;

// Fills the text from its last digit backwards, four bits at a time, so leading zeros are kept: 10
// with two digits gives 0A. Bits beyond the digits asked for are dropped.
System::String* Hex(uint32_t value, int digits)
{
    std::u16string text(size_t(digits), u'0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[size_t(i)] = UiKitMath::HexDigitChar(int32_t(value & 0xF));
    return System::String::FromUtf16(text);
}

// Whole milliseconds, with one second as the most: 0.016 gives 16 steps and 3 seconds gives 1000.
// The cap bounds the spring loops after a long stall.
int32_t StepsOf(float deltaTime)
{
    return Mathf::RoundToInt(Mathf::Min(deltaTime, 1.0f) * 1000.0f);
}

// Halves go up on both sides of zero: 0.5 gives 1, -0.5 gives 0 and -1.5 gives -1. Equal fractions
// therefore round the same way wherever an edge lies.
int32_t RoundHalfUp(float value)
{
    return Mathf::FloorToInt(value + 0.5f);
}

} // namespace

// Needs a count of at least 1. With a count of 0 there is no valid index, and a value of 3 gives
// -1.
int32_t UiKitMath::ClampToIndex(int32_t value, int32_t count)
{
    if (value < 0)
        return 0;
    return value < count ? value : count - 1;
}

int32_t UiKitMath::WrapIndex(int32_t value, int32_t count)
{
    if (count < 1)
        return 0;
    const int32_t rest = value % count;
    // The remainder takes the sign of value in C++, so negatives are lifted by one count: -1 with
    // a count of 5 gives 4, and 7 gives 2. A count below 1 has already returned 0.
    return rest < 0 ? rest + count : rest;
}

// Turns by whole circles until the angle lies between -180 and 180. Both ends are kept as they
// are, so 540 becomes 180 and -180 stays -180.
float UiKitMath::NormalizeDegrees(float angle)
{
    while (angle > 180.0f)
        angle -= 360.0f;
    while (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

// Measured from the floor, so negatives wrap upwards: -0.25 gives 0.75, not -0.25.
float UiKitMath::FractionalPart(float value)
{
    return value - std::floor(value);
}

// Accepts both cases. A character that is no hex digit counts as 15, so bad input can't be told
// from F.
int32_t UiKitMath::HexDigitValue(char16_t digit)
{
    if (digit >= u'0' && digit <= u'9')
        return digit - u'0';
    if (digit >= u'a' && digit <= u'f')
        return digit - u'a' + 10;
    if (digit >= u'A' && digit <= u'F')
        return digit - u'A' + 10;
    return 15;
}

char16_t UiKitMath::HexDigitChar(int32_t value)
{
    if (value >= 0 && value <= 9)
        return char16_t(u'0' + value);
    if (value >= 10 && value <= 15)
        return char16_t(u'A' + value - 10);
    return u'F';
}

System::String* UiKitMath::FormatHex2(int32_t value)
{
    return Hex(uint32_t(value) & 0xFFu, 2);
}

System::String* UiKitMath::FormatHex6(int32_t value)
{
    return Hex(uint32_t(value) & 0xFFFFFFu, 6);
}

System::String* UiKitMath::FormatHex8(int32_t value)
{
    return Hex(uint32_t(value), 8);
}

// Packs red into the top byte and alpha into the lowest: (1, 0.5, 0, 1) gives 0xFF8000FF. Channels
// must lie between 0 and 1, since nothing clamps them and a larger one would spill into its
// neighbour's bits.
int32_t UiKitMath::ColorToPacked(OrvexEngine::Color colour)
{
    const uint32_t r = uint32_t(Mathf::RoundToInt(colour.r * 255.0f));
    const uint32_t g = uint32_t(Mathf::RoundToInt(colour.g * 255.0f));
    const uint32_t b = uint32_t(Mathf::RoundToInt(colour.b * 255.0f));
    const uint32_t a = uint32_t(Mathf::RoundToInt(colour.a * 255.0f));
    return int32_t((r << 24) | (g << 16) | (b << 8) | a);
}

OrvexEngine::Color UiKitMath::PackedToColor(uint32_t value)
{
    // One part in 255, so a byte of 255 comes back as 1. The byte order is that of ColorToPacked.
    constexpr float kByte = 0.003921569f;
    return OrvexEngine::Color(float((value >> 24) & 0xFF) * kByte, float((value >> 16) & 0xFF) * kByte,
                              float((value >> 8) & 0xFF) * kByte, float(value & 0xFF) * kByte);
}

// Writes the highest bit first, with a separator ahead of bits 24, 16 and 8. A value of 5 with a
// bitCount of 4 gives 0101.
System::String* UiKitMath::FormatBits(int32_t value, int32_t bitCount)
{
    std::u16string text;
    System::String* separator = UIText::PlaceholderText();
    for (int32_t i = bitCount; i >= 1; --i)
    {
        if (i == 8 || i == 16 || i == 24)
            text += separator->View();
        // Shifting a 32-bit value by 32 or more is undefined, so positions above 32 are written as
        // 0 without a shift.
        const bool set = i <= 32 && ((uint32_t(value) >> uint32_t(i - 1)) & 1u) != 0;
        text += set ? u'1' : u'0';
    }
    return System::String::FromUtf16(text);
}

// Pivots count row by row from the top left, three to a row, while y grows upwards. Value 5 is
// column 2 of row 1 and gives (1, 0.5). A value outside 0 to 8 gives the bottom left corner, (0,
// 0).
Vector2 UiKitMath::PivotOffset(PivotPoint pivot)
{
    const int32_t value = int32_t(pivot);
    if (value < 0 || value > 8)
        return Vector2(0, 0);
    const int32_t column = value % 3;
    const int32_t row = value / 3;
    return Vector2(column == 0 ? 0.0f : column == 1 ? 0.5f : 1.0f, row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f);
}

// The reverse of PivotOffset. The comparison is exact, so whatever is not 0 or 1, such as 0.3,
// falls into the middle column or row.
PivotPoint UiKitMath::PivotFromOffset(Vector2 offset)
{
    const int32_t column = offset.x == 0.0f ? 0 : offset.x == 1.0f ? 2 : 1;
    const int32_t row = offset.y == 1.0f ? 0 : offset.y == 0.0f ? 2 : 1;
    return PivotPoint(row * 3 + column);
}

// Moves the rect by whole units and shifts the offsets of its live edges by the same amounts, so
// that the anchors agree with the new place instead of pulling the rect back.
void UiKitMath::ShiftRect(UIAnchoredRect* rect, float x, float y)
{
    const int32_t ix = RoundHalfUp(x);
    const int32_t iy = RoundHalfUp(y);
    Transform* t = zelkor::NotNull(rect)->get_ownTransform();
    t->set_localPosition(t->get_localPosition() + Vector3(float(ix), float(iy), 0));
    int32_t moved = 0;
    for (int32_t side = 0; side < UIAnchoredRect::kSides; ++side)
    {
        EdgeAnchor* edge = rect->Edge(side);
        if (!edge->get_isLive())
            continue;
        // Sides 0 and 1 are the horizontal ones and take the x shift; the other two take y.
        edge->offset += side < 2 ? ix : iy;
        ++moved;
    }
    // Anchors are applied at once when a live edge was changed. A rect that anchors at the start
    // alone is left with just the new offsets.
    if (moved > 0 && rect->get_hasAnchors() && rect->anchorRefresh != AnchorRefreshMode::AtStartOnly)
        rect->ApplyAnchors();
}

void UiKitMath::ShiftWidget(UIElement* widget, float x, float y)
{
    ShiftRect(widget, x, y);
}

// For the centre, x and y are the size wanted. For the other pivots they are a movement that is
// applied to the edges named by the pivot, while the opposite edges stay put.
void UiKitMath::ResizeAroundPivot(UIElement* widget, PivotPoint pivot, float x, float y, int32_t minWidth,
                                  int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    zelkor::NotNull(widget);
    if (pivot == PivotPoint::Center)
    {
        const int32_t dx = Mathf::RoundToInt(x - float(widget->width));
        const int32_t dy = Mathf::RoundToInt(y - float(widget->height));
        // Growth is split evenly between two sides, so a single unit can't be shared out and is
        // ignored. A width of 100 with x at 111 gives dx 11 and hx 5: each side moves out by 5 and
        // the width becomes 110.
        if ((dx == 0 || dx == 1) && (dy == 0 || dy == 1))
            return;
        const int32_t hx = dx >> 1;
        const int32_t hy = dy >> 1;
        MoveWidgetEdges(widget, float(-hx), float(-hy), float(hx), float(hy), minWidth, minHeight, maxWidth, maxHeight);
        return;
    }
    // The movement arrives along the parent's axes. Undoing the widget's own rotation turns it
    // into movement of its left, right, top and bottom edges.
    const Vector3 v = Quaternion::Inverse(widget->get_ownTransform()->get_localRotation()) * Vector3(x, y, 0);
    float l = 0, b = 0, r = 0, t = 0;
    switch (pivot)
    {
    case PivotPoint::TopLeft:
        l = v.x;
        t = v.y;
        break;
    case PivotPoint::Top:
        t = v.y;
        break;
    case PivotPoint::TopRight:
        r = v.x;
        t = v.y;
        break;
    case PivotPoint::Left:
        l = v.x;
        break;
    case PivotPoint::Right:
        r = v.x;
        break;
    case PivotPoint::BottomLeft:
        l = v.x;
        b = v.y;
        break;
    case PivotPoint::Bottom:
        b = v.y;
        break;
    case PivotPoint::BottomRight:
        b = v.y;
        r = v.x;
        break;
    default:
        break;
    }
    MoveWidgetEdges(widget, l, b, r, t, minWidth, minHeight, maxWidth, maxHeight);
}

// Moves each edge by the given amount, positive being right or up, then fits the size into the
// limits. Position, size and anchors are updated together; a change to one step has to keep the
// other two in agreement.
void UiKitMath::MoveWidgetEdges(UIElement* widget, float left, float bottom, float right, float top, int32_t minWidth,
                                int32_t minHeight, int32_t maxWidth, int32_t maxHeight)
{
    const Vector2 p = PivotOffset(zelkor::NotNull(widget)->pivot);
    Transform* transform = widget->get_ownTransform();
    const Quaternion rotation = transform->get_localRotation();
    int32_t l = RoundHalfUp(left);
    int32_t b = RoundHalfUp(bottom);
    int32_t r = RoundHalfUp(right);
    int32_t t = RoundHalfUp(top);
    // A centred pivot moves by half of what a single edge moves. Clearing the lowest bit keeps
    // that half whole: a right edge moved by 5 counts as 4, and the pivot moves by 2.
    if (p.x == 0.5f && (l == 0 || r == 0))
    {
        l &= ~1;
        r &= ~1;
    }
    if (p.y == 0.5f && (b == 0 || t == 0))
    {
        b &= ~1;
        t &= ~1;
    }
    // The pivot travels by its share of the two edge movements: a left pivot goes with the left
    // edge, a right one with the right edge, a centred one by their mean. The result is turned
    // back into the parent's axes.
    const Vector3 offset =
        rotation * Vector3(Mathf::Lerp(float(l), float(r), p.x), Mathf::Lerp(float(b), float(t), p.y), 0);
    // The caller may raise the widget's own minimum but not go below it.
    minWidth = Mathf::Max(minWidth, widget->get_minWidth());
    minHeight = Mathf::Max(minHeight, widget->get_minHeight());
    int32_t w = widget->width + r - l;
    int32_t h = widget->height + t - b;
    float mx = 0.0f;
    float my = 0.0f;
    int32_t nw = w <= maxWidth ? w : maxWidth;
    // Tested after the maximum, so the minimum wins if the two limits contradict each other.
    if (w < minWidth)
        nw = minWidth;
    if (nw != w)
    {
        // Takes back the part of the movement that the limit refused, so the edge that wasn't
        // dragged stays still. Width 100, left pivot, left edge moved by -50, maximum 120: w is
        // 150 and nw is 120, so mx is 30. The pivot moves by -50 + 30 = -20 and the right edge
        // remains at 100.
        mx = l != 0 ? -Mathf::Lerp(float(nw - w), 0.0f, p.x) : Mathf::Lerp(0.0f, float(nw - w), p.x);
        w = nw;
    }
    int32_t nh = h <= maxHeight ? h : maxHeight;
    if (h < minHeight)
        nh = minHeight;
    if (nh != h)
    {
        my = b != 0 ? -Mathf::Lerp(float(nh - h), 0.0f, p.y) : Mathf::Lerp(0.0f, float(nh - h), p.y);
        h = nh;
    }
    transform->set_localPosition(transform->get_localPosition() + offset + rotation * Vector3(mx, my, 0));
    // An even size keeps both edges of a centred widget on whole units around a whole pivot
    // position.
    if (p.x == 0.5f)
        w &= ~1;
    if (p.y == 0.5f)
        h &= ~1;
    widget->SetSize(w, h);
    if (!widget->get_hasAnchors())
        return;
    // Live anchors have to be captured again from the final position and size, or they would still
    // describe the old edges. At x 50 with a centred pivot and a width of 100, the left edge is
    // recorded at 0 and the right at 100.
    Transform* parent = transform->get_parent();
    const Vector3 at = transform->get_localPosition();
    const float x0 = at.x - p.x * float(w);
    const float y0 = at.y - p.y * float(h);
    if (widget->leftEdge->get_isLive())
        widget->leftEdge->CaptureHorizontal(parent, x0);
    if (widget->rightEdge->get_isLive())
        widget->rightEdge->CaptureHorizontal(parent, x0 + float(w));
    if (widget->bottomEdge->get_isLive())
        widget->bottomEdge->CaptureVertical(parent, y0);
    if (widget->topEdge->get_isLive())
        widget->topEdge->CaptureVertical(parent, y0 + float(h));
}

// The share of the way covered in deltaTime, built up one millisecond at a time so that it depends
// little on the frame rate. Strength 10 over 0.1 seconds is 100 steps of 0.01, which gives 1 -
// 0.99^100, about 0.63.
float UiKitMath::SpringFactor(float strength, float deltaTime)
{
    const int32_t steps = StepsOf(deltaTime);
    float f = 0.0f;
    for (int32_t i = 0; i < steps; ++i)
        f = Mathf::Lerp(f, 1.0f, 0.001f * strength);
    return f;
}

// Runs the steps on the value itself. The overloads for vectors and rotations run them once on a
// factor and blend a single time, which saves a loop per component.
float UiKitMath::SpringStep(float from, float to, float strength, float deltaTime)
{
    const int32_t steps = StepsOf(deltaTime);
    for (int32_t i = 0; i < steps; ++i)
        from = Mathf::Lerp(from, to, 0.001f * strength);
    return from;
}

Vector2 UiKitMath::SpringStep(Vector2 from, Vector2 to, float strength, float deltaTime)
{
    return Vector2::Lerp(from, to, SpringFactor(strength, deltaTime));
}

Vector3 UiKitMath::SpringStep(Vector3 from, Vector3 to, float strength, float deltaTime)
{
    return Vector3::Lerp(from, to, SpringFactor(strength, deltaTime));
}

// Uses Slerp so that the blend stays a rotation of unit length and turns at an even rate.
Quaternion UiKitMath::SpringStep(Quaternion from, Quaternion to, float strength, float deltaTime)
{
    return Quaternion::Slerp(from, to, SpringFactor(strength, deltaTime));
}

// Slows velocity in place and returns the distance covered meanwhile. Strength must be below 1000,
// or k is no longer positive and has no usable logarithm.
Vector3 UiKitMath::DampenVelocity(Vector3& velocity, float strength, float deltaTime)
{
    const float k = 1.0f - strength * 0.001f;
    const int32_t steps = StepsOf(deltaTime);
    // The closed form replaces a loop over the steps. Strength 9 over 0.016 seconds has k 0.991
    // and 16 steps: total is about 0.865 and travelled about 14.9, so a velocity of 100 drops to
    // 86.5 and the returned distance is about 89.4.
    const float total = std::pow(k, float(steps));
    // Without damping (k = 1) the sum of the steps is their count, not 0 / 0.
    const float travelled = k == 1.0f ? float(steps) : (total - 1.0f) / std::log(k);
    // Uses the velocity from before the damping, so it has to come ahead of the line that scales
    // it.
    const Vector3 distance = velocity * travelled;
    velocity = velocity * total;
    return distance * 0.06f;
}

Vector2 UiKitMath::DampenVelocity(Vector2& velocity, float strength, float deltaTime)
{
    Vector3 v(velocity.x, velocity.y, 0);
    const Vector3 d = DampenVelocity(v, strength, deltaTime);
    velocity = Vector2(v.x, v.y);
    return Vector2(d.x, d.y);
}

// Turns the short way round, by maxAngle at most. From 170 to -170 the raw difference of -340
// becomes 20, so a maxAngle of 5 gives 175. The result isn't normalized: with a maxAngle of 30 it
// is 190.
float UiKitMath::TurnTowards(float from, float to, float maxAngle)
{
    float d = NormalizeDegrees(to - from);
    if (std::fabs(d) > maxAngle)
        d = maxAngle * Mathf::Sign(d);
    return from + d;
}

float UiKitMath::DistanceToSegment(Vector2 point, Vector2 a, Vector2 b)
{
    const Vector2 l = b - a;
    const float lengthSquared = l.x * l.x + l.y * l.y;
    // A segment without length would divide by zero below, so it is measured as a point.
    if (lengthSquared == 0.0f)
        return (point - a).get_magnitude();
    const Vector2 ap = point - a;
    // How far along the segment the point projects: below 0 the nearest place is a, above 1 it is
    // b. For (3, 4) and a segment from (0, 0) to (10, 0), t is 0.3 and the distance is 4.
    const float t = (ap.x * l.x + ap.y * l.y) / lengthSquared;
    if (t < 0.0f)
        return ap.get_magnitude();
    if (t <= 1.0f)
        return (point - (a + l * t)).get_magnitude();
    return (point - b).get_magnitude();
}

// Zero inside the quad, otherwise the distance to the nearest of its four sides. The points must
// follow the outline in order, in either direction.
float UiKitMath::DistanceToQuad(const Vector2 (&q)[4], Vector2 point)
{
    bool inside = false;
    // Counts the sides crossed by a ray to the right; an odd number means inside. Starting j at 3
    // includes the closing side. A horizontal side fails the first test, so the division never
    // meets a zero height.
    for (int i = 0, j = 3; i < 4; j = i++)
        if ((q[i].y > point.y) != (q[j].y > point.y) &&
            point.x < (q[j].x - q[i].x) * (point.y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
            inside = !inside;
    if (inside)
        return 0.0f;
    float best = DistanceToSegment(point, q[0], q[1]);
    best = Mathf::Min(best, DistanceToSegment(point, q[1], q[2]));
    best = Mathf::Min(best, DistanceToSegment(point, q[2], q[3]));
    return Mathf::Min(best, DistanceToSegment(point, q[3], q[0]));
}

// The shift that brings the rect inside the area, worked out for each axis on its own: a rect from
// 90 to 110 in an area from 0 to 100 gives -10.
Vector2 UiKitMath::ConstrainOffset(Vector2 minRect, Vector2 maxRect, Vector2 minArea, Vector2 maxArea)
{
    Vector2 offset(0, 0);
    const float dx = (maxRect.x - minRect.x) - (maxArea.x - minArea.x);
    // A rect larger than the area can't fit, so the area is widened until the rect has to cover
    // it. With a rect from 10 to 130 and an area from 0 to 100, dx is 20, the area becomes -20 to
    // 120 and the shift is -10, which puts the rect at 0 to 120.
    if (dx > 0.0f)
    {
        minArea.x -= dx;
        maxArea.x += dx;
    }
    const float dy = (maxRect.y - minRect.y) - (maxArea.y - minArea.y);
    if (dy > 0.0f)
    {
        minArea.y -= dy;
        maxArea.y += dy;
    }
    if (minRect.x < minArea.x)
        offset.x += minArea.x - minRect.x;
    if (maxRect.x > maxArea.x)
        offset.x -= maxRect.x - maxArea.x;
    if (minRect.y < minArea.y)
        offset.y += minArea.y - minRect.y;
    if (maxRect.y > maxArea.y)
        offset.y -= maxRect.y - maxArea.y;
    return offset;
}

// Projects the corners first and drops their depth, so the distance is in screen pixels and point
// must be a screen position.
float UiKitMath::DistanceToQuad(const Vector3 (&worldPoints)[4], Vector2 point, OrvexEngine::Camera* camera)
{
    Vector2 screen[4];
    for (int i = 0; i < 4; ++i)
    {
        const Vector3 p = zelkor::NotNull(camera)->WorldToScreenPoint(worldPoints[i]);
        screen[i] = Vector2(p.x, p.y);
    }
    return DistanceToQuad(screen, point);
}

// Pixels count down from the top and texture coordinates up from the bottom, so the vertical edges
// trade places. In a 128 by 128 texture the pixels (0, 0, 64, 32) become (0, 0.75, 0.5, 0.25). A
// texture without size returns the rect as it came.
OrvexEngine::Rect UiKitMath::PixelRectToUv(OrvexEngine::Rect rect, int32_t width, int32_t height)
{
    if (width == 0 || height == 0)
        return rect;
    const float xMin = rect.get_xMin() / float(width);
    const float xMax = rect.get_xMax() / float(width);
    const float yMin = 1.0f - rect.get_yMax() / float(height);
    const float yMax = 1.0f - rect.get_yMin() / float(height);
    return OrvexEngine::Rect(xMin, yMin, xMax - xMin, yMax - yMin);
}

OrvexEngine::Rect UiKitMath::UvRectToPixels(OrvexEngine::Rect rect, int32_t width, int32_t height, bool round)
{
    float left = rect.get_xMin() * float(width);
    float right = (rect.x + rect.width) * float(width);
    float top = (1.0f - (rect.y + rect.height)) * float(height);
    float bottom = (1.0f - rect.get_yMin()) * float(height);
    // Edges are rounded, not sizes, so two rects that share an edge still share it afterwards.
    if (round)
    {
        left = Mathf::Round(left);
        right = Mathf::Round(right);
        top = Mathf::Round(top);
        bottom = Mathf::Round(bottom);
    }
    return OrvexEngine::Rect(left, top, right - left, bottom - top);
}

OrvexEngine::Rect UiKitMath::SnapRect(OrvexEngine::Rect rect)
{
    const float x = Mathf::Round(rect.x);
    const float w = rect.x + rect.width - x;
    const float y = Mathf::Round(rect.y);
    const float h = rect.y + rect.height - y;
    return OrvexEngine::Rect(x, y, Mathf::Round(x + w) - x, Mathf::Round(y + h) - y);
}

OrvexEngine::Rect UiKitMath::SnapUvRect(OrvexEngine::Rect rect, int32_t width, int32_t height)
{
    const OrvexEngine::Rect pixels = UvRectToPixels(rect, width, height, true);
    const float xMin = Mathf::Round(pixels.get_xMin());
    const float yMin = Mathf::Round(pixels.get_yMin());
    const float xMax = Mathf::Round(pixels.get_xMax());
    const float yMax = Mathf::Round(pixels.get_yMax());
    return PixelRectToUv(OrvexEngine::Rect(xMin, yMin, xMax - xMin, yMax - yMin), width, height);
}

namespace
{

constexpr float kLargest = 3.40282347e+38f;

// Starts inside out, so the first point sets both min and max. Until then found is false and Box
// has no meaning, so callers look at found first.
struct Extent
{
    Vector3 min{kLargest, kLargest, kLargest};
    Vector3 max{-kLargest, -kLargest, -kLargest};
    bool found = false;

    void Add(Vector3 p)
    {
        min = Vector3::Min(min, p);
        max = Vector3::Max(max, p);
        found = true;
    }
    OrvexEngine::Bounds Box() const
    {
        // Begins as an empty box at min and stretches to max, which leaves the centre and size to
        // Bounds.
        OrvexEngine::Bounds box(min, Vector3(0, 0, 0));
        box.Encapsulate(max);
        return box;
    }
};

// A null matrix takes the corners as they are, in world space.
void AddCorners(Extent& extent, System::Array<Vector3>* corners, const OrvexEngine::Matrix4x4* m)
{
    for (int32_t i = 0; i < 4; ++i)
        extent.Add(m ? m->MultiplyPoint3x4((*corners)[i]) : (*corners)[i]);
}

// Walks the hierarchy from n downwards and adds widget corners, turned into the target space by m.
// An inactive object ends its branch unless considerInactive is set.
void CollectLocal(Transform* n, const OrvexEngine::Matrix4x4& m, bool considerInactive, bool considerChildren,
                  bool isRoot, Extent& extent)
{
    if (!n)
        return;
    OrvexEngine::GameObject* object = n->get_gameObject();
    if (!considerInactive && !object->get_activeInHierarchy())
        return;
    // The starting object is exempt, so asking for the contents of a clipped panel measures what
    // is in it instead of its window.
    if (!isRoot)
        if (UIPanel* panel = object->GetComponent<UIPanel>())
        {
            if (!panel->get_enabled())
                return;
            if (panel->clipping != UIClipMode::None)
            {
                // A clipping panel shows nothing beyond its window, so its own corners stand in
                // for the branch beneath it.
                AddCorners(extent, panel->get_worldCornerPoints(), &m);
                return;
            }
        }
    UIElement* widget = object->GetComponent<UIElement>();
    if (widget && widget->get_enabled())
    {
        AddCorners(extent, widget->get_worldCornerPoints(), &m);
        // Without considerChildren the walk stops at the first enabled widget of each branch. A
        // disabled widget adds nothing, but its children are still visited.
        if (!considerChildren)
            return;
    }
    for (int32_t i = 0; i < n->get_childCount(); ++i)
        CollectLocal(n->GetChild(i), m, considerInactive, considerChildren, false, extent);
}

} // namespace

OrvexEngine::Bounds UiKitMath::WorldWidgetBounds(Transform* t)
{
    if (!t)
        return OrvexEngine::Bounds(Vector3(0, 0, 0), Vector3(0, 0, 0));
    System::Array<UIElement*>* widgets = t->get_gameObject()->GetComponentsInChildren<UIElement>(false);
    Extent extent;
    for (int32_t i = 0; widgets && i < widgets->Length(); ++i)
    {
        UIElement* widget = (*widgets)[i];
        if (widget && widget->get_enabled())
            AddCorners(extent, widget->get_worldCornerPoints(), nullptr);
    }
    // Without an enabled widget the box is empty and sits at the transform, so its centre is still
    // a usable position.
    if (!extent.found)
        return OrvexEngine::Bounds(t->get_position(), Vector3(0, 0, 0));
    return extent.Box();
}

// World corners go through relativeTo's inverse matrix, so the box follows its axes even when it
// is rotated. Missing transforms and content without widgets give an empty box at the origin.
OrvexEngine::Bounds UiKitMath::LocalWidgetBounds(Transform* relativeTo, Transform* content, bool considerInactive,
                                                 bool considerChildren)
{
    const OrvexEngine::Bounds zero(Vector3(0, 0, 0), Vector3(0, 0, 0));
    if (!relativeTo || !content)
        return zero;
    const OrvexEngine::Matrix4x4 m = relativeTo->get_worldToLocalMatrix();
    Extent extent;
    CollectLocal(content, m, considerInactive, considerChildren, true, extent);
    return extent.found ? extent.Box() : zero;
}

namespace
{

// layerOf decides which camera is used and space decides whose coordinates come out. Without a
// camera a warning is logged and the screen position is returned unconverted.
Vector2 ScreenToSpace(Vector2 screenPos, Transform* layerOf, Transform* space)
{
    const int32_t layer = zelkor::NotNull(layerOf)->get_gameObject()->get_layer();
    OrvexEngine::Camera* camera = UITools::FindCameraSeeingLayer(layer);
    if (!camera)
    {
        const std::string text =
            "No camera sees the layer of the object to convert a screen point for: " + std::to_string(layer);
        OrvexEngine::Debug::LogWarning(System::String::New(text));
        return screenPos;
    }
    const Vector3 local =
        space->InverseTransformPoint(camera->ScreenToWorldPoint(Vector3(screenPos.x, screenPos.y, 0)));
    return Vector2(local.x, local.y);
}

} // namespace

Vector2 UiKitMath::ScreenToLocal(Vector2 screenPos, Transform* relativeTo)
{
    return ScreenToSpace(screenPos, relativeTo, relativeTo);
}

// Measured in the parent's space, the one localPosition is expressed in, while the camera still
// comes from relativeTo's own layer.
Vector2 UiKitMath::ScreenToParentLocal(Vector2 screenPos, Transform* relativeTo)
{
    Transform* parent = zelkor::NotNull(relativeTo)->get_parent();
    return ScreenToSpace(screenPos, relativeTo, parent ? parent : relativeTo);
}

// The viewport is the common ground of the two cameras: a point in the middle of the world view
// lands in the middle of the interface view. The result is in the space of relativeTo's parent,
// ready for set_localPosition; without a parent it stays in world space, which is then the same.
Vector3 UiKitMath::WorldToUiLocal(Vector3 worldPos, OrvexEngine::Camera* worldCamera, OrvexEngine::Camera* uiCamera,
                                  Transform* relativeTo)
{
    const Vector3 v = zelkor::NotNull(worldCamera)->WorldToViewportPoint(worldPos);
    const Vector3 w = zelkor::NotNull(uiCamera)->ViewportToWorldPoint(v);
    Transform* parent = relativeTo ? relativeTo->get_parent() : nullptr;
    return parent ? parent->InverseTransformPoint(w) : w;
}

void UiKitMath::PlaceOverWorld(Transform* t, Vector3 worldPos, OrvexEngine::Camera* worldCamera,
                               OrvexEngine::Camera* uiCamera)
{
    zelkor::NotNull(t)->set_localPosition(WorldToUiLocal(worldPos, worldCamera, uiCamera, t));
}

// Finds the interface camera by t's layer. Without one, t keeps its position.
void UiKitMath::PlaceOverWorld(Transform* t, Vector3 worldPos, OrvexEngine::Camera* worldCamera)
{
    OrvexEngine::Camera* uiCamera = UITools::FindCameraSeeingLayer(zelkor::NotNull(t)->get_gameObject()->get_layer());
    if (uiCamera)
        PlaceOverWorld(t, worldPos, worldCamera, uiCamera);
}

// Finds both cameras by layer, t's for the interface and target's for the world, and moves t when
// both exist.
void UiKitMath::PlaceOverWorld(Transform* t, Transform* target)
{
    OrvexEngine::Camera* uiCamera = UITools::FindCameraSeeingLayer(zelkor::NotNull(t)->get_gameObject()->get_layer());
    OrvexEngine::Camera* worldCamera =
        UITools::FindCameraSeeingLayer(zelkor::NotNull(target)->get_gameObject()->get_layer());
    if (uiCamera && worldCamera)
        PlaceOverWorld(t, target->get_position(), worldCamera, uiCamera);
}

int32_t UiKitMath::ScaleForDpi(float height)
{
    return ScaleForDpi(height, OrvexEngine::Screen::get_dpi(), OrvexEngine::Application::get_platform());
}

// Scales height to 96 dots per inch and rounds odd results up to even: 20 at 160 dots gives 12,
// and 25 at 96 dots gives 26. A dpi of 0 means unknown and is replaced first, so it is never
// divided by.
int32_t UiKitMath::ScaleForDpi(float height, float dpi, int32_t platform)
{
    if (dpi == 0.0f)
        dpi = platform == kFirstPhonePlatform || platform == kSecondPhonePlatform ? 160.0f : 96.0f;
    int32_t v = Mathf::RoundToInt(height * 96.0f / dpi);
    if ((v & 1) != 0)
        ++v;
    return v;
}

} // namespace Quenmoor
