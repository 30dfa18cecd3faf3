#pragma once
// A 2D texture holding one output of a procedural material: the output's
// identity in the graph and how it is packed, optional baked pixels that
// upload without the kit, and what was last uploaded. Generated results
// arrive from the procedural system and are uploaded here.
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Procedural/ProceduralTypes.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;

constexpr int kClassIDProceduralMaterial = 185;
constexpr int kClassIDProceduralTextureClass = 186;
// "No format": nothing uploaded yet.
constexpr int kProceduralNoFormat = 62;

// Output record state flags.
enum ProceduralOutputStateFlags : uint32_t
{
    kOutputUploaded = 0x2,
    kOutputCloneWaiting = 0x4,
};

// Upload states.
enum ProceduralUploadState : int32_t
{
    kUploadNothing = 0,
    kUploadPlaceholder = 1,
    kUploadBaked = 3,
    kUploadGenerated = 4,
};

// Stored as "TextureParameters".
struct ProceduralTextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = kProceduralNoFormat;

    static const char* GetTypeString() { return "TextureParameters"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
        transfer.Transfer(mipLevels, "mipLevels");
        transfer.Transfer(textureFormat, "textureFormat");
    }
};

// The internal texture format of a stored Format: 0 four-bit with alpha,
// 1 raw RGBA32, 2 four-bit without alpha, anything else RGBA32.
int ProceduralInternalFormat(int format);

class ProceduralTexture : public Texture
{
    ORVEX_OBJECT_CLASS(ProceduralTexture, Texture, kClassIDProceduralTextureClass)
public:
    ProceduralTexture(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    int64_t GetRuntimeMemorySize() const override { return int64_t(sizeof(*this) + m_BakedData.capacity()); }

    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return m_DataWidth; }
    int GetDataHeight() const override { return m_DataHeight; }
    bool HasMipMap() const override { return m_DataMipCount != 1; }
    int CountMipmaps() const override { return m_DataMipCount; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;

    // The operation after the wake-up: the internal format from Format.
    void UpdateFormat();
    void UploadResult(OutputResult& result);
    void UploadBakedData();
    void UploadPlaceholder();
    void ReleaseDeviceTexture();
    ProceduralTexture* CloneFor(ProceduralMaterial* material);
    void RebindClone();
    // RGBA32 pixels of readable materials' raw outputs; logs why not.
    bool GetPixels32(ImageReference& destination);
    // GetPixels32 into any image; "Texture data not accessible." on failure.
    bool ExtractImage(ImageReference& image);

    // The owner sets itself once.
    void SetOwner(ProceduralMaterial* material);
    ProceduralMaterial* GetOwner() const { return m_Material; }
    int GetOwnerInstanceID() const { return m_SubstanceMaterial.GetInstanceID(); }
    const ProceduralOutputRecord& GetOutputRecord() const { return m_Output; }
    ProceduralOutputRecord& GetOutputRecordForWrite() { return m_Output; }
    std::vector<uint8_t>& GetBakedData() { return m_BakedData; }
    ProceduralTextureParameters& GetBakedParameters() { return m_BakedParameters; }
    int GetDataFormat() const { return m_DataFormat; }
    int GetSourceTextureID() const { return m_SourceTextureID; }
    // Forgets the uploaded size and format (the material's reload).
    void ForgetUploadedData();

private:
    bool BakedDataUsable() const;

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Material = nullptr;
    int32_t m_DataWidth = 0;
    int32_t m_DataHeight = 0;
    int32_t m_DataMipCount = 0;
    int32_t m_DataFormat = kProceduralNoFormat;
    std::vector<uint8_t> m_BakedData;
    ProceduralTextureParameters m_BakedParameters;
    int m_SourceTextureID = 0;
    ProceduralOutputRecord m_Output;
    int32_t m_PreviousLightmapFormat = 0;
};
