#pragma once
// A volume texture: width x height x depth texels in one uncompressed
// format with an optional mip chain, in one plain buffer uploaded whole
// when the device has 3D textures.
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>

class Texture3D : public Texture
{
    ORVEX_OBJECT_CLASS(Texture3D, Texture, 117)
public:
    Texture3D(MemoryLabel label, ObjectCreationMode mode);
    ~Texture3D() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int64_t GetRuntimeMemorySize() const override { return int64_t(m_DataSize); }

    int GetDimension() const override { return 3; }
    // The first slice of level 0, scaled bilinearly into the image.
    bool ExtractImage(ImageReference& image, int imageIndex = 0) const;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps);
    bool UploadTexture(bool force);
    void UpdateImageData(bool rebuildMipMaps);
    void RebuildMipMap();

    int GetDepth() const { return m_Depth; }
    TextureFormat GetTextureFormat() const { return m_Format; }
    // Level 0, then each further level, each level slice after slice.
    uint8_t* GetImageDataPointer() { return m_Data; }
    const uint8_t* GetImageDataPointer() const { return m_Data; }
    uint32_t GetImageDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_TextureUploaded; }

    static Texture3D* CreateTexture3DFromCode(AwakeFromLoadMode mode, MemoryLabel label);

private:
    void FreeData();
    // Checks the stored fields; the reason for refusal, or null.
    static const char* CheckStoredFields(int width, int height, int depth, TextureFormat format, int mipCount,
                                         uint32_t declaredSize, uint32_t dataSize);

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    TextureFormat m_Format = kTexFormatARGB32;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_TextureUploaded = false;
};

// Bytes of a volume's mip chain (64 bits: large sizes cannot wrap).
uint64_t CalculateVolumeChainSize(int width, int height, int depth, TextureFormat format, int mipCount);
