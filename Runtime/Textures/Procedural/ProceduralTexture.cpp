/*
 * Keeps the device texture behind one procedural output and moves it between a placeholder pixel,
 * pixels baked into the asset and pixels the generator hands over. Loading ends in WakeAfterLoad,
 * which uploads baked data or a placeholder; later results arrive through UploadResult and replace
 * either. The uploaded flag and uploadState in m_Output tie these paths together, since releasing,
 * waking and uploading consult or change them. m_BakedData serves twice, as the loaded pixels
 * waiting for upload and as the CPU copy that pixel reads use. A clone first shares its source's
 * look and takes over the material's slots once its own first result is uploaded.
 */
#include "Runtime/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Textures/GLTextureSettingsTransfer.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <string>

// Formats 1 and 3 reach the default and give 4, one of the two values for which UploadResult keeps
// a CPU copy. Formats 0 and 2 therefore never leave generated pixels for GetPixels32.
int ProceduralInternalFormat(int format)
{
    switch (format)
    {
        case 0:
            return 33;
        case 2:
            return 32;
        default:
            return 4;
    }
}

ProceduralTexture::ProceduralTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}

ProceduralTexture::~ProceduralTexture() = default;

template <class TransferFunction> void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    // A pass that only remaps object references needs just the material pointer above, so the
    // plain values are skipped. For the others, the order, the names and the Align calls define
    // the saved layout and must stay in step with existing assets.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Output.textureUID, "m_SubstanceTextureUID");
        transfer.Transfer(m_Output.type, "Type");
        transfer.Transfer(m_Output.alphaSource, "AlphaSource");
        transfer.Transfer(m_Output.alphaSourceUID, "m_AlphaSourceUID");
        transfer.Transfer(m_Output.alphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
        transfer.Transfer(m_Output.alphaSourceIsInverted, "m_AlphaSourceIsInverted");
        transfer.Align();
        transfer.Transfer(m_Output.mipmaps, "m_Mipmaps");
        transfer.Transfer(m_Output.format, "Format");
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_BakedData, "m_BakedData");
        transfer.Align();
        transfer.Transfer(m_BakedParameters, "m_BakedParameters");
        transfer.Transfer(m_UsageMode, "m_LightmapFormat");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    }
    // An unknown format from a file falls back to 0, so later code sees nothing above 3.
    if (m_Output.format > 3)
        m_Output.format = 0;
}
ORVEX_IMPLEMENT_TRANSFER(ProceduralTexture)

void ProceduralTexture::MainThreadCleanup()
{
    // The destructor frees nothing on the device, so the release has to happen here.
    ReleaseDeviceTexture();
    Super::MainThreadCleanup();
}

void ProceduralTexture::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // The instance ID is known only on the live object and isn't saved, so it is filled in on each
    // wake.
    m_Output.textureID = GetInstanceID();
    // With bit 0x2 set the owner isn't looked up. Otherwise an owner already given by SetOwner
    // wins over the saved reference.
    if (!(int(mode) & 0x2))
        if (ProceduralMaterial* material = m_SubstanceMaterial.Dereference())
            if (m_Material == nullptr)
                m_Material = material;
    // Parameters without bytes count as no baked data and take the placeholder branch, which acts
    // only when nothing is uploaded, so a generated texture survives another wake.
    if (m_BakedParameters.width != 0 && !m_BakedData.empty())
    {
        if (m_Output.uploadState < 2)
            UploadBakedData();
    }
    else if (m_Output.uploadState == kUploadNothing)
    {
        UploadPlaceholder();
    }
    UpdateFormat();
}

void ProceduralTexture::UpdateFormat()
{
    m_Output.internalFormat = ProceduralInternalFormat(m_Output.format);
    if (m_UsageMode == 3)
        m_UsageMode = 4;
    m_PreviousLightmapFormat = m_UsageMode;
}

// Sets the direct pointer and the saved reference together so they can't disagree; a null material
// is stored as instance ID 0.
void ProceduralTexture::SetOwner(ProceduralMaterial* material)
{
    m_Material = material;
    m_SubstanceMaterial.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
}

void ProceduralTexture::ReleaseDeviceTexture()
{
    // The flag makes repeated calls harmless. It is cleared even when there is no device, so the
    // object never claims a texture after this returns.
    if (!(m_Output.stateFlags & kOutputUploaded))
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(m_TextureID);
    m_Output.stateFlags &= ~uint32_t(kOutputUploaded);
    m_Output.uploadState = kUploadNothing;
}

void ProceduralTexture::UploadPlaceholder()
{
    ReleaseDeviceTexture();
    // ARGB32 stores alpha first, so these bytes read as alpha 255, red 0, green 0, blue 255.
    static const uint8_t kBlue[4] = {0xFF, 0x00, 0x00, 0xFF};
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->UploadTexture2D(m_TextureID, 2, kBlue, 4, 1, 1, kTexFormatARGB32, 1, 0, m_UsageMode, 0);
    RegisterTextureID(m_TextureID, this);
    m_Output.stateFlags |= kOutputUploaded;
    m_Output.uploadState = kUploadPlaceholder;
    m_TextureSettings.Apply(m_TextureID, 2, false, 0);
}

// Baked parameters come from the file: the size, format and mip count must
// describe data the buffer really holds before anything reads it.
bool ProceduralTexture::BakedDataUsable() const
{
    const ProceduralTextureParameters& p = m_BakedParameters;
    // Dimensions and format are checked first because the mip and size calculations below take
    // them as input.
    if (p.width <= 0 || p.height <= 0 || p.width > 16384 || p.height > 16384)
        return false;
    if (!IsValidTextureFormat(p.textureFormat))
        return false;
    const int fullChain = CalculateMipMapCount3D(p.width, p.height, 1);
    if (p.mipLevels < 1 || p.mipLevels > fullChain)
        return false;
    // Each mip counts: a 4x4 image with 4 bytes per pixel and 3 mips needs (16 + 4 + 1) * 4 = 84
    // bytes. Extra bytes are accepted.
    return m_BakedData.size() >= CalculateMipMapChainSize(p.width, p.height, p.textureFormat, p.mipLevels);
}

void ProceduralTexture::UploadBakedData()
{
    ReleaseDeviceTexture();
    if (!BakedDataUsable())
    {
        LogError(std::string("Procedural texture ") + GetName() + " has baked data that does not match its parameters",
                 this);
        // The rejected bytes are dropped so no later path reads them, and the placeholder gives
        // materials something to sample.
        m_BakedData.clear();
        UploadPlaceholder();
        return;
    }
    const ProceduralTextureParameters& p = m_BakedParameters;
    m_TexelSizeX = 1.0f / float(p.width);
    m_TexelSizeY = 1.0f / float(p.height);
    const int colorSpace = GetDeviceColorSpace();
    UploadTexture2DWithLimit(m_TextureID, m_BakedData.data(), m_BakedData.size(), p.width, p.height, p.mipLevels,
                             p.textureFormat, 2, m_UsageMode, colorSpace, GetMasterTextureLimit());
    RegisterTextureID(m_TextureID, this);
    m_Output.stateFlags |= kOutputUploaded;
    m_Output.uploadState = kUploadBaked;
    m_TextureSettings.Apply(m_TextureID, 2, p.mipLevels != 1, colorSpace);
    // Recording the shape lets UploadResult recognise a result that fits the texture already on
    // the device.
    m_DataWidth = p.width;
    m_DataHeight = p.height;
    m_DataMipCount = p.mipLevels;
    m_DataFormat = p.textureFormat;
    // The CPU copy goes once the device has it, so GetPixels32 fails from here until a readable
    // result refills the buffer.
    m_BakedData.clear();
}

void ProceduralTexture::UploadResult(OutputResult& result)
{
    // An empty result leaves the current texture, its state and a waiting clone untouched.
    if (result.width == 0 || result.height == 0 || result.pixels == nullptr)
        return;
    int mips = result.mipCount;
    const int fullChain = CalculateMipMapCount3D(result.width, result.height, 1);
    // Zero asks for the full chain and a count beyond it is cut down: for 256x128, both 0 and 12
    // become 9.
    if (mips == 0 || mips > fullChain)
        mips = fullChain;
    result.mipCount = uint8_t(mips);
    // Depends on UpdateFormat having run since the output format last changed.
    const int format = m_Output.internalFormat;
    const size_t size = CalculateMipMapChainSize(result.width, result.height, format, mips);
    // A result shorter than its description would be read past its end.
    if (result.size < size)
    {
        LogError(std::string("Procedural texture ") + GetName() + " received a result smaller than its size", this);
        return;
    }
    uint32_t flags = 2;
    // Flags stay 0 only when size, mips and format all match and a texture is still uploaded. The
    // uploaded test matters because ReleaseDeviceTexture leaves the recorded shape in place.
    if (m_DataWidth == result.width && m_DataHeight == result.height && m_DataMipCount == mips &&
        m_DataFormat == format && (m_Output.stateFlags & kOutputUploaded))
        flags = 0;
    else
        ReleaseDeviceTexture();
    m_TexelSizeX = 1.0f / float(result.width);
    m_TexelSizeY = 1.0f / float(result.height);
    const int colorSpace = GetDeviceColorSpace();
    UploadTexture2DWithLimit(m_TextureID, result.pixels, size, result.width, result.height, mips, format, flags,
                             m_UsageMode, colorSpace, GetMasterTextureLimit());
    RegisterTextureID(m_TextureID, this);
    m_Output.stateFlags |= kOutputUploaded;
    m_DataWidth = result.width;
    m_DataHeight = result.height;
    m_DataMipCount = mips;
    m_DataFormat = format;
    if (m_Material != nullptr && m_Material->IsReadable() && (format == 4 || format == 5))
    {
        // Only the top mip is kept, which is all GetPixels32 reads: 64x64 gives 16384 bytes.
        // Widening to size_t first keeps the product from overflowing.
        const size_t bytes = size_t(result.width) * result.height * 4;
        m_BakedData.assign(result.pixels, result.pixels + bytes);
        m_BakedParameters = ProceduralTextureParameters{result.width, result.height, mips, format};
    }
    // Waits until the texture ID is registered and filled, so the material shows the source's
    // texture until the clone has its own pixels.
    if (m_Output.stateFlags & kOutputCloneWaiting)
        RebindClone();
    m_TextureSettings.Apply(m_TextureID, 2, mips != 1, colorSpace);
    m_Output.uploadState = kUploadGenerated;
}

ProceduralTexture* ProceduralTexture::CloneFor(ProceduralMaterial* material)
{
    ProceduralTexture* clone = CreateTextureFromCode<ProceduralTexture>(kAwakeAfterClone, kMemTexture);
    if (clone == nullptr)
        return nullptr;
    clone->SetOwner(material);
    clone->m_Output = m_Output;
    // The copy above brought the source's ID along; results must be routed to the clone instead.
    clone->m_Output.textureID = clone->GetInstanceID();
    // The clone has nothing on the device yet; its wake-up's placeholder is its own.
    clone->m_Output.stateFlags = (clone->m_Output.stateFlags & kOutputUploaded) | kOutputCloneWaiting;
    clone->m_Output.uploadState = (clone->m_Output.stateFlags & kOutputUploaded) ? kUploadPlaceholder : kUploadNothing;
    // RebindClone finds the slots to take over by this device ID.
    clone->m_SourceTextureID = m_TextureID;
    clone->SetName(GetName());
    clone->SetUsageMode(m_UsageMode);
    clone->UpdateFormat();
    return clone;
}

void ProceduralTexture::RebindClone()
{
    if (m_Material != nullptr)
    {
        OrvexPropertySheet& saved = m_Material->GetSavedPropertiesForWrite();
        // Names are gathered first so that SetTexture doesn't run while the texture map is being
        // walked.
        std::vector<FastPropertyName> names;
        for (auto& entry : saved.m_TexEnvs)
        {
            Texture* texture = entry.second.m_Texture.Dereference();
            if (texture != nullptr && texture->GetTextureID() == m_SourceTextureID)
                names.push_back(entry.first);
        }
        for (FastPropertyName name : names)
            m_Material->SetTexture(name, this);
        m_Material->SetPropertiesChanged();
    }
    // Cleared even without a material, so the rebind is attempted once per clone.
    m_Output.stateFlags &= ~uint32_t(kOutputCloneWaiting);
}

// A width of 0 can't match any result UploadResult accepts, so the next one releases the old
// texture and uploads in full.
void ProceduralTexture::ForgetUploadedData()
{
    m_DataWidth = 0;
    m_DataHeight = 0;
    m_DataMipCount = 0;
    m_DataFormat = kProceduralNoFormat;
}

void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    ReleaseDeviceTexture();
}

void ProceduralTexture::UploadToGfxDevice()
{
    // Without parameters there is nothing to restore; the texture stays absent until a result
    // arrives.
    if (m_BakedParameters.width == 0)
        return;
    // The upload emptied the baked data: its file holds it, and the wake-up
    // after the read uploads it again.
    if (m_BakedData.empty())
    {
        if (PersistentManager* manager = GetPersistentManager())
            manager->ReloadFromDisk(*this);
        return;
    }
    UploadBakedData();
}

bool ProceduralTexture::GetPixels32(ImageReference& destination)
{
    const std::string materialName = m_Material != nullptr ? m_Material->GetName() : std::string("(none)");
    // Only format 1 passes, which ProceduralInternalFormat turns into 4, a layout of 4 bytes per
    // pixel.
    if (m_Output.format != 1)
    {
        LogWarning("Substance " + materialName +
                       " should be set to RAW in order to use GetPixels32 on its texture outputs.",
                   this);
        return false;
    }
    if (m_Material != nullptr && !m_Material->IsReadable())
    {
        LogWarning("The isReadable property of Substance " + materialName +
                       " should be set to true in order to use GetPixels32 on its texture outputs.",
                   this);
        return false;
    }
    const ProceduralTextureParameters& p = m_BakedParameters;
    // Fails without a warning when the pixels are simply not there, such as before the first
    // result or after a baked upload emptied the buffer.
    if (m_BakedData.empty() || (p.textureFormat != 4 && p.textureFormat != 5) || p.width <= 0 || p.height <= 0 ||
        m_BakedData.size() < size_t(p.width) * size_t(p.height) * 4)
        return false;
    ImageReference source(p.width, p.height, GetRowBytesFromWidthAndFormat(p.width, p.textureFormat),
                          p.textureFormat, m_BakedData.data());
    BlitImage(destination, source, kImageBlitCopy);
    return true;
}

bool ProceduralTexture::ExtractImage(ImageReference& image)
{
    bool ok;
    if (image.GetFormat() != kTexFormatRGBA32)
    {
        // Sized to the kept pixels, so the first copy needs no rescaling and the second goes into
        // the caller's format. The minimum of 1 avoids an empty image when nothing is kept, in
        // which case GetPixels32 refuses and the caller's image is untouched.
        Image temporary(std::max(m_BakedParameters.width, 1), std::max(m_BakedParameters.height, 1),
                        kTexFormatRGBA32);
        ok = GetPixels32(temporary);
        if (ok)
            BlitImage(image, temporary, kImageBlitCopy);
    }
    else
    {
        ok = GetPixels32(image);
    }
    if (!ok)
        LogError("Texture data not accessible.", this);
    return ok;
}
