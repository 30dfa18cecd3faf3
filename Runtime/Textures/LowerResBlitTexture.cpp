/*
 * Presents the display's colour texture as an engine Texture. Creation readies the object first,
 * then copies the display's size and registers the native texture under the object's m_TextureID.
 * Cleanup undoes that registration before the base class's own cleanup runs.
 */
#include "Runtime/Textures/LowerResBlitTexture.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

void LowerResBlitTexture::MainThreadCleanup()
{
    // The native texture belongs to the platform: only the table entry goes.
    if (m_TextureID != 0)
        if (GfxDevice* device = GetRealGfxDevice())
            device->UnregisterTexture(m_TextureID);
    Texture::MainThreadCleanup();
}

void LowerResBlitTexture::SetSize(int width, int height)
{
    // Negative sizes become 0, and a 0 side gets texel size 1.0 so that nothing divides by zero;
    // width 1920 gives 1/1920.
    m_Width = width > 0 ? width : 0;
    m_Height = height > 0 ? height : 0;
    m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
    m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
}

void LowerResBlitTexture::BindNativeTexture(intptr_t nativeTexture)
{
    // Without a texture ID there is no entry to bind the native texture to.
    if (m_TextureID == 0)
        return;
    if (GfxDevice* device = GetRealGfxDevice())
        device->RegisterNativeTexture(m_TextureID, nativeTexture, GetDimension());
}

LowerResBlitTexture* CreateLowerResBlitTexture(AwakeFromLoadMode mode, MemoryLabel label)
{
    LowerResBlitTexture* texture = ORVEX_NEW(label, LowerResBlitTexture, label, kCreateObjectInsertLocked);
    if (texture == nullptr)
        return nullptr;
    Object::AllocateInstanceID(texture);
    texture->Reset();
    texture->WakeAfterLoad(mode);
    const uint32_t colorTexture = GLESPlatform::GetDisplayColorTexture();
    // With no display texture the object is still returned, unbound and 0 x 0.
    if (colorTexture != 0)
    {
        texture->SetSize(GLESPlatform::GetDisplayWidth(), GLESPlatform::GetDisplayHeight());
        texture->BindNativeTexture(intptr_t(colorTexture));
    }
    return texture;
}

void DestroyLowerResBlitTexture(LowerResBlitTexture* texture)
{
    DestroyOneObject(texture);
}
