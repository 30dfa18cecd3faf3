#include "Runtime/GI/GIAtlas.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/GI/AtlasedSystem.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstring>

namespace
{
const char* const kIrradianceName = "Orvex GI SystemTex RGBM";
const char* const kDirectionalityName = "Orvex GI SystemTex Directionality";

template <class T> void ZeroAndApply(T* texture)
{
    texture->UnshareTextureData();
    if (SharedTextureData* data = texture->GetSharedTextureData())
        std::memset(data->GetData(), 0, data->GetDataSize());
    texture->Apply(false, false);
}

Texture2D* TextureOf(int instanceID)
{
    return instanceID != 0 ? PPtr<Texture2D>::FromInstanceID(instanceID) : nullptr;
}

std::uint8_t* PrivatePixels(Texture2D* texture)
{
    if (texture == nullptr)
        return nullptr;
    texture->UnshareTextureData();
    SharedTextureData* data = texture->GetSharedTextureData();
    return data != nullptr ? data->GetData() : nullptr;
}

void LogRefused(const EnlightenSystemInformation& system, int atlasSize, const char* what)
{
    LogError(Format("GI output for system %s (%s): its %s does not fit its atlas of %d texels; it gets no output.",
                    Hash128ToString(system.inputSystemHash).c_str(),
                    Hash128ToString(system.radiositySystemHash).c_str(), what, atlasSize));
}

// Whether w x h texels at (x, y) lie inside a side x side atlas.
bool FitsAtlas(int x, int y, int w, int h, int side)
{
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && std::int64_t(x) + w <= side && std::int64_t(y) + h <= side;
}
} // namespace

Texture2D* CreateGITexture(int width, int height, TextureFormat format, int usageMode, const char* name)
{
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemGI);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kGITextureHideFlags);
    if (!texture->InitTexture(width, height, format, 0, 1, -1, 0))
    {
        DestroyOneObject(texture);
        return nullptr;
    }
    texture->SetName(name);
    texture->SetUsageMode(usageMode);
    ZeroAndApply(texture);
    return texture;
}

Cubemap* CreateGICubemap(int faceSize, TextureFormat format, int usageMode, int flags)
{
    Cubemap* cube = Cubemap::CreateCubemapFromCode(AwakeFromLoadMode(4), kMemGI);
    if (cube == nullptr)
        return nullptr;
    cube->SetHideFlags(kGITextureHideFlags);
    if (!cube->InitTexture(faceSize, faceSize, format, flags, 6, -1, 0))
    {
        DestroyOneObject(cube);
        return nullptr;
    }
    cube->SetFilterMode(2);
    cube->SetName("Orvex GI cubemap");
    cube->SetUsageMode(usageMode);
    ZeroAndApply(cube);
    return cube;
}

void* AcquireAtlasOutput(GIRuntimeManager& manager, const Hash128& systemGuid, GIAtlasRecord*& record, int index)
{
    record = nullptr;
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr || index < 0 || index > 1)
        return nullptr;
    const EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    const EnlightenSystemInformation* system = mapping.FindSystem(systemGuid);
    const EnlightenSystemAtlasInformation* atlas = system != nullptr ? mapping.GetSystemAtlas(system) : nullptr;
    if (atlas == nullptr)
        return nullptr;
    const int side = atlas->atlasSize;

    // The kit writes the system's whole output from the block's corner, and
    // slot 2 takes the directionality image there: both must fit.
    GISystemRecord* data = manager.GetDataStore().FindSystem(system->radiositySystemHash);
    int width = 0, height = 0;
    if (side <= 0 || data == nullptr || !GIDataStore::GetOutputSize(*data, width, height) ||
        !FitsAtlas(system->atlasOffsetX, system->atlasOffsetY, width, height, side))
    {
        LogRefused(*system, side, "output block");
        return nullptr;
    }
    const GINormalTexture* normals = data->normalTexture;
    if (index == 1 && (normals == nullptr ||
                       !FitsAtlas(system->atlasOffsetX, system->atlasOffsetY, normals->width, normals->height, side)))
    {
        LogRefused(*system, side, "directionality image");
        return nullptr;
    }

    GIAtlasRecord* atlasRecord = manager.FindAtlasRecord(atlas->atlasHash);
    if (atlasRecord == nullptr)
    {
        atlasRecord = manager.AddAtlasRecord(atlas->atlasHash);
        if (atlasRecord == nullptr)
            return nullptr;
        atlasRecord->users.store(1);
        atlasRecord->pending.store(1);
        atlasRecord->pending.fetch_sub(1);
    }
    else
        atlasRecord->users.fetch_add(1);

    if (TextureOf(atlasRecord->textures[index]) == nullptr)
    {
        Texture2D* texture = CreateGITexture(side, side, kTexFormatRGBA32, 2, kIrradianceName);
        atlasRecord->textures[index] = texture != nullptr ? texture->GetInstanceID() : 0;
        atlasRecord->dirty[index].store(1);
    }
    if (index == 1)
    {
        Texture2D* directionality = TextureOf(atlasRecord->textures[2]);
        if (directionality == nullptr)
        {
            directionality = CreateGITexture(side, side, kTexFormatRGBA32, 0, kDirectionalityName);
            atlasRecord->textures[2] = directionality != nullptr ? directionality->GetInstanceID() : 0;
        }
        if (std::uint8_t* pixels = PrivatePixels(directionality))
        {
            const std::size_t pitch = std::size_t(side) * 4;
            const std::size_t rowBytes = std::size_t(normals->width) * 4;
            for (int y = 0; y < normals->height; ++y)
                std::memcpy(pixels + pitch * std::size_t(system->atlasOffsetY + y) +
                                std::size_t(system->atlasOffsetX) * 4,
                            normals->texels + rowBytes * std::size_t(y), rowBytes);
            atlasRecord->dirty[2].store(1);
        }
    }
    std::uint8_t* pixels = PrivatePixels(TextureOf(atlasRecord->textures[index]));
    if (pixels == nullptr)
    {
        // No address handed out: no user either.
        atlasRecord->users.fetch_sub(1);
        return nullptr;
    }
    record = atlasRecord;
    return pixels + std::size_t(side) * 4 * std::size_t(system->atlasOffsetY) + 4 * std::size_t(system->atlasOffsetX);
}

int GetAtlasRowPitch(const Hash128& systemGuid)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return 0;
    const EnlightenSystemAtlasInformation* atlas = settings->GetSceneMapping().FindSystemAtlas(systemGuid);
    return atlas != nullptr && atlas->atlasSize > 0 ? atlas->atlasSize * 4 : 0;
}

bool ReleaseAtlasRecord(GIAtlasRecord& record)
{
    if (record.users.load() > 0)
    {
        LogError("Attempting to release atlas texture that is in use. Cannot release texture.");
        return false;
    }
    for (int& id : record.textures)
    {
        if (Texture2D* texture = TextureOf(id))
            DestroyOneObject(texture);
        id = 0;
    }
    return true;
}

Texture2D* GetSystemAtlasTexture(GIRuntimeManager& manager, const Hash128& radiosityHash, int slot)
{
    if (slot < 0 || slot > 2)
        return nullptr;
    const AtlasedSystem* system = manager.FindSystemByDataKey(radiosityHash);
    const GIAtlasRecord* record = system != nullptr ? system->GetAtlasRecord() : nullptr;
    return record != nullptr ? TextureOf(record->textures[slot]) : nullptr;
}

void PublishAtlasTextures(GIRuntimeManager& manager)
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return;
    const EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    dynamic_array<int> ids(kMemGI);
    const int fallback = GetDefaultTextureID(2);
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        const int first = atlas.firstSystemId;
        const EnlightenSystemInformation* system = first >= 0 && std::size_t(first) < mapping.m_Systems.size()
                                                       ? &mapping.m_Systems[std::size_t(first)]
                                                       : nullptr;
        Texture2D* textures[3] = {};
        for (int slot = 0; system != nullptr && slot < 3; ++slot)
            textures[slot] = GetSystemAtlasTexture(manager, system->radiositySystemHash, slot);
        if (textures[0] == nullptr)
        {
            const Hash128 none;
            LogWarning(Format("GI output for inputsystem: %s (%s) is missing.",
                              Hash128ToString(system != nullptr ? system->inputSystemHash : none).c_str(),
                              Hash128ToString(system != nullptr ? system->radiositySystemHash : none).c_str()));
        }
        for (Texture2D* texture : textures)
            ids.push_back(texture != nullptr ? texture->GetTextureID() : fallback);
    }
    settings->SetRealtimeLightmapTextureIDs(ids.data(), int(ids.size() / 3));
}
