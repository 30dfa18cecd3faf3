// OrvexEngine.Rect: the layout of the engine's Rectf; x and y are the
// minimum corner. Sizes are never normalised.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Vector2.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

// A negative width or height is kept as given. The maximum edge then lies below the minimum edge,
// and Contains is false for every point.
struct Rect
{
    float x;
    float y;
    float width;
    float height;

    constexpr Rect() : x(0), y(0), width(0), height(0) {}
    constexpr Rect(float inX, float inY, float inWidth, float inHeight)
        : x(inX), y(inY), width(inWidth), height(inHeight)
    {
    }

    float get_x() const { return x; }
    // Moves the rectangle: width stays, so the right edge moves too. set_xMin instead keeps the
    // right edge and changes the width.
    void set_x(float value) { x = value; }
    float get_y() const { return y; }
    void set_y(float value) { y = value; }
    float get_width() const { return width; }
    void set_width(float value) { width = value; }
    float get_height() const { return height; }
    void set_height(float value) { height = value; }

    float get_xMin() const { return x; }
    float get_yMin() const { return y; }
    float get_xMax() const { return x + width; }
    float get_yMax() const { return y + height; }
    // The opposite edge stays.
    void set_xMin(float value)
    {
        // The width must be computed while x still holds the old edge. With x = 2 and width = 8, a
        // new minimum of 5 gives 10 - 5 = 5 and the right edge stays at 10; assigning x first
        // would leave the width at 8 and move the edge to 13.
        width = (x + width) - value;
        x = value;
    }
    void set_yMin(float value)
    {
        // As with the width, this needs the old y and must come first.
        height = (y + height) - value;
        y = value;
    }
    // A value left of x gives a negative width: with x = 2, setting 1 stores -1.
    void set_xMax(float value) { width = value - x; }
    void set_yMax(float value) { height = value - y; }

    Vector2 get_position() const { return Vector2(x, y); }
    Vector2 get_min() const { return Vector2(x, y); }
    Vector2 get_max() const { return Vector2(x + width, y + height); }
    Vector2 get_size() const { return Vector2(width, height); }
    Vector2 get_center() const { return Vector2(x + width * 0.5f, y + height * 0.5f); }

    // The minimum edges are inside, the maximum edges outside.
    bool Contains(Vector2 point) const
    {
        // With half-open edges, a point on the border shared by two adjacent rectangles belongs to
        // just one of them.
        return point.x >= get_xMin() && point.x < get_xMax() && point.y >= get_yMin() && point.y < get_yMax();
    }
    // Rectangles that only touch do not overlap.
    bool Overlaps(Rect other) const
    {
        // A zero-size rectangle strictly inside this one still counts as overlapping: at x = 5
        // against 0 to 10, both 5 > 0 and 5 < 10 hold.
        return other.get_xMax() > get_xMin() && other.get_xMin() < get_xMax() && other.get_yMax() > get_yMin() &&
               other.get_yMin() < get_yMax();
    }

    friend bool operator==(Rect l, Rect r)
    {
        // Exact comparison without a tolerance; a NaN in a field makes the rectangle unequal even
        // to itself.
        return l.x == r.x && l.y == r.y && l.width == r.width && l.height == r.height;
    }
    friend bool operator!=(Rect l, Rect r) { return !(l == r); }

    bool Equals(const Rect& other) const;
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    System::String* ToString() const;
};

static_assert(sizeof(Rect) == 16 && alignof(Rect) == 4, "four packed floats");
static_assert(std::is_standard_layout_v<Rect> && std::is_trivially_copyable_v<Rect>, "copied as plain memory");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::Rect);
