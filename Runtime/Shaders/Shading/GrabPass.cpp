/*
 * Copies the current render target into a borrowed texture and publishes it as a global shader
 * property. ApplyGrabPass asks the camera query for the viewport, rectangle and HDR flag, takes a
 * texture from the pool callbacks, grabs the pixels and sets the property. Both callbacks have to
 * be installed before a grab can produce an image. The borrowed textures stay in file-level state,
 * without locking, until ReleaseGrabPassTextures returns them or ClearGrabPassTextures drops them.
 */
#include "Runtime/Shaders/Shading/GrabPass.h"

#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Textures/RenderTexture.h"

#include <vector>

namespace
{
constexpr int kDefaultColorFormat = 7;
constexpr int kDefaultHDRFormat = 9;
constexpr int kGrabDepthBuffer = 2;
constexpr int kFilterBilinear = 1;
constexpr const char* kGrabTextureName = "GrabPass Temp";

struct NamedGrab
{
    int nameID;
    RenderTexture* texture;
};

GrabPassCameraQuery s_CameraQuery = nullptr;
GrabPassTexturePool s_Pool = {nullptr, nullptr};
RenderTexture* s_SharedGrab = nullptr;
std::vector<NamedGrab> s_NamedGrabs;

void ReturnToPool(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (s_Pool.release != nullptr)
        s_Pool.release(texture);
}

RenderTexture* AcquireGrabTexture(const GrabPassCameraInfo& camera)
{
    if (s_Pool.acquire == nullptr)
        return nullptr;
    // The texture takes the size of the active render target. With none active it takes the
    // viewport rounded to nearest, so a width of 799.6 gives 800.
    int width, height;
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }
    else
    {
        width = int(unsigned(camera.screenViewport.width + 0.5f));
        height = int(unsigned(camera.screenViewport.height + 0.5f));
    }
    RenderTexture* texture =
        s_Pool.acquire(width, height, kGrabDepthBuffer, camera.hdr ? kDefaultHDRFormat : kDefaultColorFormat);
    if (texture != nullptr)
        texture->SetName(kGrabTextureName);
    return texture;
}

void Grab(RenderTexture& texture, const GrabPassCameraInfo& camera)
{
    const RectInt& r = camera.grabRect;
    texture.GrabPixels(r.x, r.y, r.width, r.height);
    texture.CorrectVerticalTexelSize(RenderTexture::GetActive() == nullptr);
}

void Publish(RenderTexture& texture, int nameID)
{
    texture.SetFilterMode(kFilterBilinear);
    FastPropertyName name;
    name.index = nameID;
    RenderTexture::SetGlobalShaderProperty(&texture, name);
}
} // namespace

void SetGrabPassCameraQuery(GrabPassCameraQuery query)
{
    s_CameraQuery = query;
}

void SetGrabPassTexturePool(const GrabPassTexturePool& pool)
{
    s_Pool = pool;
}

void ApplyGrabPass(const Shading::Pass& pass)
{
    GrabPassCameraInfo camera;
    if (s_CameraQuery == nullptr || !s_CameraQuery(camera))
        return;
    const int nameID = pass.GetGrabTextureName();
    if (nameID == -1)
    {
        // The previous texture goes back before the next is requested, so at most one shared grab
        // is on loan.
        ReturnToPool(s_SharedGrab);
        s_SharedGrab = AcquireGrabTexture(camera);
        if (s_SharedGrab == nullptr)
            return;
        Grab(*s_SharedGrab, camera);
        Publish(*s_SharedGrab, GetFastPropertyNameID("_GrabTexture"));
        return;
    }
    for (const NamedGrab& entry : s_NamedGrabs)
    {
        if (entry.nameID != nameID)
            continue;
        // An entry whose grab got no texture publishes nothing: there is no
        // image to show.
        if (entry.texture != nullptr)
            Publish(*entry.texture, nameID);
        return;
    }
    RenderTexture* texture = AcquireGrabTexture(camera);
    // The entry is stored even when the texture is null, so later passes with this name stop at
    // the loop above instead of asking the pool again.
    s_NamedGrabs.push_back(NamedGrab{nameID, texture});
    if (texture == nullptr)
        return;
    Grab(*texture, camera);
    Publish(*texture, nameID);
}

void ReleaseGrabPassTextures()
{
    ReturnToPool(s_SharedGrab);
    s_SharedGrab = nullptr;
    for (const NamedGrab& entry : s_NamedGrabs)
        ReturnToPool(entry.texture);
    s_NamedGrabs.clear();
}

void ClearGrabPassTextures()
{
    s_SharedGrab = nullptr;
    s_NamedGrabs.clear();
}

bool IsGrabPassSupported()
{
    // The grab size follows the target or viewport and need not be a power of two, hence the
    // second condition.
    return RenderTexture::IsEnabled() && GetGraphicsCaps().npotRenderTextureSupport > 0;
}
