#pragma once
// The base of every texture: sampling settings, the device texture ID, the
// usage mode and stored colour space, texel size and mip count; with the
// texture-wide anisotropy limits, the master texture limit and the ID
// registry.
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/Textures/Image/TextureFormat.h"

#include <cstdint>

namespace Shading
{
struct SheetTexture;
}

struct GLTextureSettings
{
    int m_FilterMode = 1;
    int m_Aniso = 1;
    float m_MipBias = 0.0f;
    int m_WrapMode = 0;

    void Reset() { *this = GLTextureSettings(); }
    void CheckConsistency();
    // Effective anisotropy under the current global limits.
    int EffectiveAniso() const;
    void Apply(int textureID, int dimension, bool hasMipMap, int colorSpace) const;
};

enum AnisotropicFilteringMode
{
    kAnisoDisable = 0,
    kAnisoPerTexture = 1,
    kAnisoForceEnable = 2,
};

class Texture : public NamedObject
{
    ORVEX_ABSTRACT_OBJECT_CLASS(Texture, NamedObject, 27)
public:
    Texture(MemoryLabel label, ObjectCreationMode mode);

    virtual int GetDimension() const = 0;
    virtual int GetTextureID() const { return m_TextureID; }
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual bool IsNonPowerOfTwoSupported() const { return false; }
    virtual int GetGLWidth() const { return GetDataWidth(); }
    virtual int GetGLHeight() const { return GetDataHeight(); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int CountMipmaps() const { return m_MipCount; }
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;

    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;

    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetMipMapBias(float bias);
    void SetUsageMode(int mode);
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoDirty(int colorSpace) { m_ColorSpace = colorSpace; }

    const GLTextureSettings& GetSettings() const { return m_TextureSettings; }
    GLTextureSettings& GetSettingsForWrite() { return m_TextureSettings; }
    int GetUsageMode() const { return m_UsageMode; }
    int GetStoredColorSpace() const { return m_ColorSpace; }
    // The colour space the device gets: the stored one while the player
    // renders in linear space, else 0.
    int GetDeviceColorSpace() const;
    float GetTexelSizeX() const { return m_TexelSizeX; }
    float GetTexelSizeY() const { return m_TexelSizeY; }
    // What a property sheet reads of this texture when it is assigned.
    Shading::SheetTexture GetSheetTexture() const;

    static void SetMasterTextureLimit(int limit, bool reloadTextures = true);
    static int GetMasterTextureLimit();
    static void SetAnisotropicFilteringMode(int mode);
    static void SetAnisotropicFilteringModeForced(int mode, bool force);
    static int GetAnisotropicFilteringMode();
    static void ReloadAll(bool unload = true, bool load = true, bool forceUnloadAll = false);
    // The texture uploaded under an ID, or null.
    static Texture* FindTextureByID(int textureID);
    // The texture whose device texture has that native handle, or null:
    // scripts may only hand back handles of textures the device made.
    static Texture* FindTextureByNativeHandle(intptr_t nativeTexture);
    static void RegisterTextureID(int textureID, Texture* texture);
    // Forgets the ID when it names that texture.
    static void UnregisterTextureID(int textureID, const Texture* texture);
    static void InitializeClass();
    static void CleanupClass();

protected:
    GLTextureSettings m_TextureSettings;
    int m_TextureID = 0;
    int m_UsageMode = 0;
    int m_ColorSpace = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int m_MipCount = 1;
};

void SetGlobalAnisoLimits(int minimum, int maximum);
void GetGlobalAnisoLimits(int& minimum, int& maximum);

// Registers the texture classes with the class registry.
void RegisterTexturesClasses();
// Installs the textures' answers to the player (its PlayerTextures and
// PlayerScreen services, the screen manager made here) and fills the
// player's texture-upload step with Texture2D::ProcessPendingUploads and
// its end-of-frame event step with the GUI event queue's Clear.
void RegisterTexturesModule();

// A texture of class T made in code: produced, reset and woken with `mode`.
template <class T> T* CreateTextureFromCode(AwakeFromLoadMode mode, MemoryLabel label)
{
    T* texture = static_cast<T*>(Produce(T::kClassID, 0, label, kCreateObjectInsertLocked));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->WakeAfterLoad(mode);
    return texture;
}
