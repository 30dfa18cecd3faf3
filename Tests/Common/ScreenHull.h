#pragma once
// Screen-space polygons for frame tests: the convex hull of projected
// corners and a pixel's signed distance to it, so a test can tell pixels
// well inside or outside a drawn shape from those on its edges.
#include <algorithm>
#include <cmath>
#include <vector>

namespace screenhull
{
struct Point
{
    float x, y;
};

inline float Cross(const Point& o, const Point& a, const Point& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Counter-clockwise hull of the points.
inline std::vector<Point> ConvexHull(std::vector<Point> points)
{
    std::sort(points.begin(), points.end(),
              [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Point> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i)
    {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0f)
            --k;
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

inline float DistanceToSegment(const Point& p, const Point& a, const Point& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length2 = dx * dx + dy * dy;
    float t = length2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

inline bool Inside(const std::vector<Point>& hull, const Point& p)
{
    for (size_t i = 0; i < hull.size(); ++i)
        if (Cross(hull[i], hull[(i + 1) % hull.size()], p) < 0.0f)
            return false;
    return true;
}

// Signed: positive inside the counter-clockwise hull, by the distance to
// its nearest edge.
inline float SignedDistance(const std::vector<Point>& hull, const Point& p)
{
    bool inside = true;
    float nearest = 1e9f;
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const Point& a = hull[i];
        const Point& b = hull[(i + 1) % hull.size()];
        if (Cross(a, b, p) < 0.0f)
            inside = false;
        nearest = std::min(nearest, DistanceToSegment(p, a, b));
    }
    return inside ? nearest : -nearest;
}
} // namespace screenhull
