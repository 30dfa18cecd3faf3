#pragma once
// The image texture: one or more images of one size and format, each with an
// optional mip chain, kept in a shared pixel store and uploaded to the
// device (padded copies where the device needs other sizes).
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

enum Texture2DCreationFlags
{
    kTextureCreateMipMaps = 1,
    kTextureCreateDeviceFlag4 = 8,
    kTextureCreateNoFill = 16,
    kTextureCreateKeepDeviceTexture = 32,
    kTextureCreateNoStore = 64,
};

class Texture2D : public Texture
{
    ORVEX_OBJECT_CLASS(Texture2D, Texture, 28)
public:
    Texture2D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void WakeAfterLoadThreaded() override;
    void Reset() override;
    int64_t GetRuntimeMemorySize() const override { return int64_t(sizeof(Texture2D)); }

    int GetDimension() const override { return m_TextureDimension; }
    virtual bool ExtractImage(ImageReference& image, int imageIndex) const;
    int GetTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool IsNonPowerOfTwoSupported() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    virtual void UploadTexture(bool reupload);
    virtual TextureFormat GetTextureFormat() const { return m_TextureFormat; }
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags = 0, int imageCount = 1,
                             int mipCount = -1, intptr_t nativeTexture = 0);
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    bool GetImageReference(ImageReference& image, int imageIndex = 0, int mipLevel = 0);
    int CountDataMipmaps() const;
    // Gives the texture a pixel store of its own when the store is shared.
    void UnshareTextureData();
    SharedTextureData* GetSharedTextureData() const { return m_TexData; }
    int GetCreationFlags() const { return m_InitFlags; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    void SetIsUnreloadable(bool value) { m_IsUnreloadable = value; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsPaddedCopyUploaded() const { return m_UnscaledTextureUploaded; }
    int GetPaddedTextureID() const { return m_UnscaledTextureID; }

    // Pixel access for scripts and the engine (Texture2DPixels.cpp). Pixels
    // reach the device only with Apply.
    bool CheckReadable() const;
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& color);
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v);
    bool GetPixels32(int x, int y, int blockWidth, int blockHeight, int mipLevel, ColorRGBA32* colors,
                     int imageIndex = 0);
    void SetPixels32(int mipLevel, const ColorRGBA32* colors, int count);
    // Copies from the active render target (the back buffer without one).
    void ReadPixels(int imageIndex, int x, int y, int width, int height, int destX, int destY, bool flip,
                    bool recalculateMipMaps);
    // Kind 0 PNG, 1 JPEG with the quality.
    bool EncodeTo(dynamic_array<uint8_t>& buffer, int kind, int quality);
    bool EncodeToPNG(dynamic_array<uint8_t>& buffer) { return EncodeTo(buffer, 0, 0); }
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    // The size a side gets on the current device.
    static int GetGLSize(int size, bool hasMipMap, TextureFormat format);
    static Texture2D* CreateTexture2DFromCode(AwakeFromLoadMode mode, MemoryLabel label);
    // Uploads the textures woken on the loading thread (main thread).
    static void ProcessPendingUploads();

protected:
    void InitTextureInternal(int width, int height, TextureFormat format, int imageSize, int flags, int imageCount,
                             int mipCount);
    void ReleaseTextureData();
    void UpdatePowerOfTwoFlag();
    MemoryLabel StoreLabel() const;
    void PrepareUploadData(SharedTextureData*& first, SharedTextureData*& second);
    SharedTextureData* MakePaddedCopy(TextureFormat format) const;
    // Checks the stored fields; the reason for refusal, or null.
    static const char* CheckStoredFields(int width, int height, TextureFormat format, int mipCount, int imageCount,
                                         int completeImageSize, uint32_t dataSize);

    SharedTextureData* m_TexData = nullptr;
    int m_TextureDimension = 0;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_TextureFormat = -1;
    int m_GLWidth = 0;
    int m_GLHeight = 0;
    int m_InitFlags = 0;
    bool m_IsPowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_IsUnreloadable = false;
    int m_UnscaledTextureID = 0;
};

// The player holds references to 2D textures without seeing the class (its
// lightmaps), so the reference's type name is defined once there
// (Runtime/Player/LightmapSettings.cpp) and declared wherever the class is.
template <> const char* PPtr<Texture2D>::GetTypeString();

// Uploads level data with the master texture limit and the device's size
// limit applied; too large a texture gets the 1 x 1 fallback pixel.
void UploadTexture2DWithLimit(int textureID, const uint8_t* data, size_t dataSize, int width, int height, int mips,
                              TextureFormat format, uint32_t flags, int usageMode, int colorSpace, int limit);
