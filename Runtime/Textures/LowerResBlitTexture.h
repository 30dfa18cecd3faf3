#pragma once
// An internal Texture standing for the native colour texture of the
// lower-resolution rendering surface, so the display blit can use it where
// the engine expects a Texture. It has no class of its own (it answers
// Texture's class ID) and is never saved. On this machine the lower
// resolution surface is the display framebuffer: its texture ID is bound to
// the display's colour texture at creation.
#include "Runtime/Textures/Texture.h"

class LowerResBlitTexture final : public Texture
{
public:
    using Texture::Texture;

    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    // The platform configures the native texture.
    void ApplySettings() override {}
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    void WakeAfterLoad(AwakeFromLoadMode) override {}
    void MainThreadCleanup() override;
    // No processor-side copy exists.
    bool ExtractImage() const { return false; }

    // The bound surface's size; the texel size follows it.
    void SetSize(int width, int height);
    // Binds the texture ID to a native texture of the device.
    void BindNativeTexture(intptr_t nativeTexture);

private:
    int m_Width = 0;
    int m_Height = 0;
};

// Allocates (16-byte aligned, under the label), gives it a run-time instance
// ID, resets and wakes it, and binds it to the display's colour texture when
// a display exists.
LowerResBlitTexture* CreateLowerResBlitTexture(AwakeFromLoadMode mode, MemoryLabel label);
void DestroyLowerResBlitTexture(LowerResBlitTexture* texture);
