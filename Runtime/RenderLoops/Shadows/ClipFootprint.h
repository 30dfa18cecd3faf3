#pragma once

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/Maths/AABB.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"

#include <algorithm>
#include <cmath>

// The device x and y extent that world boxes reach through a clip matrix,
// and the window rectangle it covers: where a pass's draws can write.
struct ClipFootprint
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool any = false;

    // False when the point does not project in front of the clip's eye.
    bool AddPoint(float px, float py, float pz, const Matrix4x4f& clip)
    {
        const float w = clip.Get(3, 0) * px + clip.Get(3, 1) * py + clip.Get(3, 2) * pz + clip.Get(3, 3);
        const float nx = (clip.Get(0, 0) * px + clip.Get(0, 1) * py + clip.Get(0, 2) * pz + clip.Get(0, 3)) / w;
        const float ny = (clip.Get(1, 0) * px + clip.Get(1, 1) * py + clip.Get(1, 2) * pz + clip.Get(1, 3)) / w;
        if (!(w > 0.0f) || !std::isfinite(nx) || !std::isfinite(ny))
            return false;
        x0 = any ? std::min(x0, nx) : nx;
        x1 = any ? std::max(x1, nx) : nx;
        y0 = any ? std::min(y0, ny) : ny;
        y1 = any ? std::max(y1, ny) : ny;
        any = true;
        return true;
    }

    // False when a corner does not project in front of the clip's eye.
    bool Add(const AABB& box, const Matrix4x4f& clip)
    {
        for (int corner = 0; corner < 8; ++corner)
        {
            const float px = box.m_Center.x + ((corner & 1) != 0 ? box.m_Extent.x : -box.m_Extent.x);
            const float py = box.m_Center.y + ((corner & 2) != 0 ? box.m_Extent.y : -box.m_Extent.y);
            const float pz = box.m_Center.z + ((corner & 4) != 0 ? box.m_Extent.z : -box.m_Extent.z);
            if (!AddPoint(px, py, pz, clip))
                return false;
        }
        return true;
    }

    // The window rectangle (origin at the bottom left, as the viewport),
    // margin texels wider and kept inside the viewport; empty when no box
    // was added or it covers no texel.
    RectInt Window(const RectInt& viewport, double margin, const RectInt& empty) const
    {
        if (!any)
            return empty;
        auto toWindow = [](float ndc, int origin, int size)
        { return double(origin) + (double(ndc) + 1.0) * 0.5 * size; };
        const double left = std::max(std::floor(toWindow(x0, viewport.x, viewport.width)) - margin, double(viewport.x));
        const double right =
            std::min(std::ceil(toWindow(x1, viewport.x, viewport.width)) + margin, double(viewport.x + viewport.width));
        const double bottom =
            std::max(std::floor(toWindow(y0, viewport.y, viewport.height)) - margin, double(viewport.y));
        const double top = std::min(std::ceil(toWindow(y1, viewport.y, viewport.height)) + margin,
                                    double(viewport.y + viewport.height));
        if (right > left && top > bottom)
            return RectInt{int(left), int(bottom), int(right - left), int(top - bottom)};
        return empty;
    }
};
