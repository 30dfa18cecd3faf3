/*
 * Turns float rectangles into whole-pixel viewports, loads orthographic matrices and derives six
 * world-space clip planes from the device's current matrices. Loading a matrix here does not
 * refresh the planes; SetCameraClipPlaneParams does that, and both scope types call it as they
 * end. The scopes copy the matrices when constructed and write them back when destroyed, so nested
 * scopes unwind innermost first.
 */
#include "Runtime/Camera/CameraRenderingUtilities.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace
{
// floor(value) as a 64-bit number inside the int range; 0 when not finite.
int64_t FloorToPixel(double value)
{
    // NaN fails both range comparisons below and would reach the integer cast, which is undefined
    // for it.
    if (!std::isfinite(value))
        return 0;
    const double floored = std::floor(value);
    if (floored <= double(INT_MIN))
        return INT_MIN;
    if (floored >= double(INT_MAX))
        return INT_MAX;
    return int64_t(floored);
}

// The far edge of a side, + 0.5, in float like the near edges; in double
// where the float sum overflows.
double FarEdge(float start, float size)
{
    // With start and size both 3e38 the float sum is infinite and would count as 0; the double sum
    // stays finite and clamps to INT_MAX.
    const float edge = start + size + 0.5f;
    return std::isfinite(edge) || !std::isfinite(start) || !std::isfinite(size) ? double(edge)
                                                                                : double(start) + double(size) + 0.5;
}

int ClampToInt(int64_t value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : int(value);
}

Plane NormalizedPlane(float a, float b, float c, float d)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    // The negated comparison also catches a NaN length, so such a plane comes back undivided.
    if (!(length > 1e-30f))
        return Plane(a, b, c, d);
    return Plane(a / length, b / length, c / length, d / length);
}
} // namespace

RectInt RoundRectToPixels(const Rectf& rect)
{
    const int64_t x = FloorToPixel(rect.x + 0.5f);
    const int64_t y = FloorToPixel(rect.y + 0.5f);
    // Both edges are rounded, not the size, so rectangles sharing an edge still meet: x 0.4 with
    // width 1.2 gives 0 and 2, though 1.2 alone would round to 1.
    const int64_t right = FloorToPixel(FarEdge(rect.x, rect.width));
    const int64_t top = FloorToPixel(FarEdge(rect.y, rect.height));
    // The difference can reach 4294967295, so it is formed in 64 bits before it is clamped.
    return RectInt{int(x), int(y), ClampToInt(right - x), ClampToInt(top - y)};
}

void AdjustViewportForDevice(GfxDevice&, RectInt&) {}

void SetViewportFromRect(const Rectf& rect)
{
    GfxDevice& device = GetGfxDevice();
    RectInt pixels = RoundRectToPixels(rect);
    AdjustViewportForDevice(device, pixels);
    device.SetViewport(pixels);
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewIdentity, bool /*flip*/)
{
    Matrix4x4f ortho;
    ortho.SetOrthographic(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    device.SetProjectionMatrix(ortho);
    if (setViewIdentity)
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetViewMatrix(identity);
    }
}

void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane)
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f ortho;
    ortho.SetOrthographic(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(ortho);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
}

void ExtractProjectionPlanes(const Matrix4x4f& m, Plane planes[6])
{
    for (int axis = 0; axis < 3; ++axis)
    {
        // Inside means -w <= x <= w in clip space, so row 3 plus an axis row gives the lower plane
        // and row 3 minus it the upper. With clip x = 2x - 1 and w = 1 the lower one is (2, 0, 0),
        // distance 0, which normalises to x >= 0.
        planes[axis * 2] = NormalizedPlane(m.Get(3, 0) + m.Get(axis, 0), m.Get(3, 1) + m.Get(axis, 1),
                                           m.Get(3, 2) + m.Get(axis, 2), m.Get(3, 3) + m.Get(axis, 3));
        planes[axis * 2 + 1] = NormalizedPlane(m.Get(3, 0) - m.Get(axis, 0), m.Get(3, 1) - m.Get(axis, 1),
                                               m.Get(3, 2) - m.Get(axis, 2), m.Get(3, 3) - m.Get(axis, 3));
    }
}

void SetCameraClipPlaneParams(GfxDevice& device)
{
    // Once found, the index is kept for the life of the process; until then each call searches
    // again. The six planes fill consecutive slots from it.
    static int first = -1;
    if (first < 0 && !FindBuiltinVector("orvex_CameraWorldClipPlanes0", first))
        return;
    Matrix4x4f worldToClip;
    MultiplyMatrices4x4(device.GetDeviceProjectionMatrix(), device.GetViewMatrix(), worldToClip);
    Plane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    Vector4f* vectors = device.GetBuiltinParamValues().vectors;
    for (int i = 0; i < 6; ++i)
        vectors[first + i] = Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance);
}

DeviceMatricesState::DeviceMatricesState()
{
    const GfxDevice& device = GetGfxDevice();
    m_World = device.GetWorldMatrix();
    m_View = device.GetViewMatrix();
    m_Projection = device.GetProjectionMatrix();
}

DeviceMatricesState::~DeviceMatricesState()
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(m_Projection);
    device.SetViewMatrix(m_View);
    device.SetWorldMatrix(m_World);
    // The planes are computed from the matrices on the device, so this must follow the restores.
    SetCameraClipPlaneParams(device);
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState()
{
    const GfxDevice& device = GetGfxDevice();
    m_View = device.GetViewMatrix();
    m_Projection = device.GetProjectionMatrix();
}

DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    GfxDevice& device = GetGfxDevice();
    device.SetProjectionMatrix(m_Projection);
    device.SetViewMatrix(m_View);
    SetCameraClipPlaneParams(device);
}
