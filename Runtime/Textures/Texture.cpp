/*
 * Keeps the state textures share, namely the anisotropy limits, the master texture limit and a map
 * from device texture ID to texture, and pushes changes of it to the device. The per-texture
 * setters store a value and call ApplySettings, which sends the sampling settings under the
 * current limits. A new anisotropy mode only needs the settings sent again, while a new master
 * limit needs the pixels uploaded again, since it is read during upload. Reloads also run the
 * procedural hook and mark sprites for new texture coordinates. The ID map exists between
 * InitializeClass and CleanupClass; outside that span lookups give null.
 */
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Sprite.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Runtime/Textures/TextureReloadHooks.h"

#include <algorithm>
#include <map>

namespace
{
int g_AnisoMode = kAnisoPerTexture;
constexpr int kForcedMinAniso = 9;
constexpr int kForcedMaxAniso = 16;
int g_UserMinAniso = 1;
int g_UserMaxAniso = 16;
int g_MasterTextureLimit = 0;
// Holds plain pointers and owns no texture, so a texture has to be unregistered before it goes
// away.
std::map<int, Texture*>* g_TextureIDMap = nullptr;

void CollectTextures(dynamic_array<Object*>& textures, bool sorted)
{
    Object::FindObjectsOfType(Texture::kClassID, textures, sorted);
}

// Objects of this class are skipped by the reload walks below; the hook g_ProceduralReload gets
// the same unload and load request for them instead.
constexpr int kClassIDProceduralTexture = 186;
void (*g_ProceduralReload)(bool, bool) = nullptr;
} // namespace

void GLTextureSettings::CheckConsistency()
{
    // Out-of-range values move to the nearest bound: a filter mode of 5 becomes 2 and a wrap mode
    // of -1 becomes 0. Anisotropy and mip bias are left as they are.
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

int GLTextureSettings::EffectiveAniso() const
{
    // This test comes before the limits, so filter mode 0 or a stored anisotropy of 0 opts out
    // even in the forced mode. With limits 9 and 16 a stored 1 gives 9 and a stored 12 stays 12;
    // with limits 1 and 1 a stored 8 gives 1.
    if (m_FilterMode == 0 || m_Aniso == 0)
        return 1;
    if (m_Aniso < g_UserMinAniso)
        return g_UserMinAniso;
    return std::min(m_Aniso, g_UserMaxAniso);
}

void GLTextureSettings::Apply(int textureID, int dimension, bool hasMipMap, int colorSpace) const
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    device->SetTextureParams(textureID, dimension, m_FilterMode, m_WrapMode, EffectiveAniso(), m_MipBias, hasMipMap,
                             colorSpace);
}

void SetGlobalAnisoLimits(int minimum, int maximum)
{
    // The limits act when a texture next applies its settings; storing them here sends nothing to
    // the device.
    g_UserMinAniso = minimum;
    g_UserMaxAniso = maximum;
    if (minimum < 1)
        LogMessage("gUserMinAniso < 1", 0, __FILE__, __LINE__, kLogModeError);
    if (maximum > 16)
        LogMessage("gUserMaxAniso > 16", 0, __FILE__, __LINE__, kLogModeError);
}

void GetGlobalAnisoLimits(int& minimum, int& maximum)
{
    minimum = g_UserMinAniso;
    maximum = g_UserMaxAniso;
}

Texture::Texture(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // The ID is only reserved here. Without a device it stays 0, which the clean-up reads as
    // nothing to free.
    GfxDevice* device = GetRealGfxDevice();
    m_TextureID = device != nullptr ? device->CreateTextureID() : 0;
}

Shading::SheetTexture Texture::GetSheetTexture() const
{
    Shading::SheetTexture texture;
    // Goes through the virtual getter, so a Texture2D reports its second device texture once that
    // one is uploaded.
    texture.textureID = GetTextureID();
    texture.dimension = GetDimension();
    texture.texelSizeX = m_TexelSizeX;
    texture.texelSizeY = m_TexelSizeY;
    texture.dataWidth = GetDataWidth();
    texture.dataHeight = GetDataHeight();
    texture.usageMode = m_UsageMode;
    texture.colorSpace = m_ColorSpace;
    return texture;
}

int Texture::GetDeviceColorSpace() const
{
    return PlayerSettings::ColorSpaceInUse() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(GetTextureID(), GetDimension(), HasMipMap(), GetDeviceColorSpace());
}

void Texture::MainThreadCleanup()
{
    // The map entry goes before the ID is freed; otherwise a lookup could still return this
    // texture for an ID the device may hand out again.
    UnregisterTextureID(m_TextureID, this);
    if (m_TextureID != 0)
        if (GfxDevice* device = GetRealGfxDevice())
            device->FreeTextureID(m_TextureID);
    m_TextureID = 0;
    Super::MainThreadCleanup();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    if (m_TextureSettings.m_WrapMode == mode)
        return;
    m_TextureSettings.m_WrapMode = mode;
    ApplySettings();
}

void Texture::SetMipMapBias(float bias)
{
    if (m_TextureSettings.m_MipBias == bias)
        return;
    m_TextureSettings.m_MipBias = bias;
    ApplySettings();
}

void Texture::SetUsageMode(int mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    if (m_ColorSpace == colorSpace)
        return;
    // The device sees the new value only while GetDeviceColorSpace passes it on; otherwise it
    // keeps getting 0.
    m_ColorSpace = colorSpace;
    ApplySettings();
}

void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    if (limit == g_MasterTextureLimit)
        return;
    g_MasterTextureLimit = limit;
    // Without a reload the new limit takes effect at each texture's next upload.
    if (!reloadTextures)
        return;
    dynamic_array<Object*> textures;
    CollectTextures(textures, false);
    for (Object* object : textures)
    {
        if (object->GetClassIDVirtual() == kClassIDProceduralTexture)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    if (g_ProceduralReload != nullptr)
        g_ProceduralReload(true, true);
    MarkAllSpritesDirty();
}

int Texture::GetMasterTextureLimit()
{
    return g_MasterTextureLimit;
}

void Texture::SetAnisotropicFilteringMode(int mode)
{
    SetAnisotropicFilteringModeForced(mode, false);
}

// With force set, the limits are written and applied again even for an unchanged mode, for example
// after SetGlobalAnisoLimits was called directly.
void Texture::SetAnisotropicFilteringModeForced(int mode, bool force)
{
    if (mode == g_AnisoMode && !force)
        return;
    g_AnisoMode = mode;
    if (mode == kAnisoForceEnable)
        SetGlobalAnisoLimits(kForcedMinAniso, kForcedMaxAniso);
    else if (mode == kAnisoDisable)
        SetGlobalAnisoLimits(1, 1);
    else
        SetGlobalAnisoLimits(1, 16);
    // EffectiveAniso is worked out when settings are applied, so live textures must apply theirs
    // again for the new limits to reach the device.
    dynamic_array<Object*> textures;
    CollectTextures(textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

int Texture::GetAnisotropicFilteringMode()
{
    return g_AnisoMode;
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    dynamic_array<int> instanceIDs;
    // IDs are collected instead of pointers and looked up one at a time, so an object destroyed
    // during the walk is skipped and not dereferenced.
    Object::FindObjectIDsOfType(kClassID, instanceIDs, true);
    for (int instanceID : instanceIDs)
    {
        // Objects not in memory would be loaded here once the persistent
        // manager reloads objects.
        Object* object = FindLiveObject(instanceID);
        if (object == nullptr || object->GetClassIDVirtual() == kClassIDProceduralTexture)
            continue;
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->UnloadFromGfxDevice(forceUnloadAll);
        if (load)
            texture->UploadToGfxDevice();
    }
    if (g_ProceduralReload != nullptr)
        g_ProceduralReload(unload, load);
    MarkAllSpritesDirty();
}

void SetProceduralMaterialsReload(void (*reload)(bool unload, bool load))
{
    g_ProceduralReload = reload;
}

Texture* Texture::FindTextureByID(int textureID)
{
    if (g_TextureIDMap == nullptr)
        return nullptr;
    auto found = g_TextureIDMap->find(textureID);
    return found != g_TextureIDMap->end() ? found->second : nullptr;
}

void Texture::RegisterTextureID(int textureID, Texture* texture)
{
    // emplace keeps an existing entry, so registering again after a re-upload changes nothing.
    if (g_TextureIDMap != nullptr)
        g_TextureIDMap->emplace(textureID, texture);
}

Texture* Texture::FindTextureByNativeHandle(intptr_t nativeTexture)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (nativeTexture == 0 || device == nullptr || g_TextureIDMap == nullptr)
        return nullptr;
    // Asks the device about each registered ID in turn, so the cost grows with the number of
    // uploaded textures.
    for (const auto& [textureID, texture] : *g_TextureIDMap)
        if (device->GetNativeTexturePointer(textureID) == nativeTexture)
            return texture;
    return nullptr;
}

void Texture::UnregisterTextureID(int textureID, const Texture* texture)
{
    if (g_TextureIDMap == nullptr)
        return;
    auto found = g_TextureIDMap->find(textureID);
    // The pointer is compared too: if ID 7 maps to texture A, a call with 7 and texture B leaves A
    // registered.
    if (found != g_TextureIDMap->end() && found->second == texture)
        g_TextureIDMap->erase(found);
}

void Texture::InitializeClass()
{
    if (g_TextureIDMap == nullptr)
        g_TextureIDMap = new std::map<int, Texture*>();
}

void Texture::CleanupClass()
{
    // Deletes the map but not the textures in it. The null pointer afterwards turns later register
    // and unregister calls into no-ops.
    delete g_TextureIDMap;
    g_TextureIDMap = nullptr;
}

void RegisterTexturesClasses()
{
    // Of the classes registered directly here, Texture alone brings init and clean-up callbacks,
    // because the ID map it creates also serves its subclasses.
    RegisterClassInitCallbacks(Texture::kClassID, &Texture::RegisterClassWithBases, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
    RegisterClassInitCallbacks(Texture2D::kClassID, &Texture2D::RegisterClassWithBases, nullptr, nullptr, nullptr);
    RegisterRenderTextureClass();
    RegisterSpriteClass();
    RegisterClassInitCallbacks(Texture3D::kClassID, &Texture3D::RegisterClassWithBases, nullptr, nullptr, nullptr);
    RegisterClassInitCallbacks(Cubemap::kClassID, &Cubemap::RegisterClassWithBases, nullptr, nullptr, nullptr);
}
