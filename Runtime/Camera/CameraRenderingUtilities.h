#pragma once
// Device helpers the camera and the render loops share: whole-pixel
// rectangles and viewports, the pixel and full-screen ortho matrices, the
// camera clip planes and scopes that put the device matrices back.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Plane.h"
#include "Runtime/ObjectModel/Transforms/Rect.h"

class GfxDevice;

// x and y rounded to the nearest pixel, width and height from the rounded
// far edges. Scripts set viewports, so any float may arrive: a value that
// is not finite counts as 0 and one past the int range is clamped to it.
RectInt RoundRectToPixels(const Rectf& rect);
// Called before every viewport is set; no device here needs a change.
void AdjustViewportForDevice(GfxDevice& device, RectInt& rect);
// Rounded, adjusted and set on the device.
void SetViewportFromRect(const Rectf& rect);

// Projection = ortho over the rectangle, near -1, far 100; view identity
// when asked. No device of this system samples with a half-texel offset,
// so flip has nothing to turn around.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewIdentity, bool flip);
// Projection = ortho over [0, 1] x [0, 1]; view identity.
void LoadFullScreenOrthoMatrix(float nearPlane = -1.0f, float farPlane = 100.0f);

// Left, right, bottom, top, near and far of a world-to-clip matrix, unit
// normals pointing inwards.
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);
// "orvex_CameraWorldClipPlanes0" to "5" from the device's projection and
// view.
void SetCameraClipPlaneParams(GfxDevice& device);

// Saves the world, view and projection matrices; puts them back (projection,
// view, world) and refreshes the clip planes when it ends.
class DeviceMatricesState
{
public:
    DeviceMatricesState();
    ~DeviceMatricesState();
    DeviceMatricesState(const DeviceMatricesState&) = delete;
    DeviceMatricesState& operator=(const DeviceMatricesState&) = delete;

private:
    Matrix4x4f m_World, m_View, m_Projection;
};

// The same for the view and projection only.
class DeviceViewProjMatricesState
{
public:
    DeviceViewProjMatricesState();
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    Matrix4x4f m_View, m_Projection;
};
