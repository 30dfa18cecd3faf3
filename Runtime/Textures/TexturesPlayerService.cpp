// What the player asks of the textures, answered by the textures: it sits
// below them and reaches them only through its service and step table.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
// The screen and the GUI events the player reaches through its service and step.
#include "Runtime/Textures/GUIEventManager.h"
#include "Runtime/Textures/ScreenManager.h"

#include <climits>
#include <vector>

namespace
{
constexpr const char* kLibrary = "orvex_textures";

// Apart from the saved mip biases, each call is passed on to the texture code and nothing is
// cached here, so answers follow the current state of the textures.
class TexturesForPlayer final : public PlayerTextures
{
public:
    void SetGlobalAnisotropyMode(int mode) override { Texture::SetAnisotropicFilteringMode(mode); }
    void SetGlobalTextureLimit(int limit, bool reload) override { Texture::SetMasterTextureLimit(limit, reload); }

    // Writes the three outputs only when the ID leads to a live texture. On false they keep what
    // the caller had in them, so the result must be checked before they are used.
    bool ResolveTexture2D(int instanceID, int& textureID, int& usageMode, int& colorSpace) override
    {
        const Texture2D* texture = PPtr<Texture2D>::FromInstanceID(instanceID).Dereference();
        if (texture == nullptr)
            return false;
        textureID = texture->GetTextureID();
        usageMode = texture->GetUsageMode();
        colorSpace = texture->GetStoredColorSpace();
        return true;
    }

    // The leading :: picks the free function. Without it the member would find its own name first
    // and call itself without end. The two anisotropy limit methods below need it for the same
    // reason.
    int GetBlackTextureID() override { return ::GetBlackTextureID(); }

    void GetGlobalAnisoLimits(int& minimum, int& maximum) override { ::GetGlobalAnisoLimits(minimum, maximum); }
    void SetGlobalAnisoLimits(int minimum, int maximum) override { ::SetGlobalAnisoLimits(minimum, maximum); }

    // First half of a pair with RestoreMipBiasesAfterCapture. A texture with bias 0.5 and a drop
    // of 1 is set to -0.5, which makes the sampler pick more detailed levels, and 0.5 is what gets
    // saved.
    void LowerMipBiasesForCapture(float drop) override
    {
        // Only one set of biases is held. A second call before the restore would save the already
        // lowered values and lose the originals.
        m_SavedBiases.clear();
        dynamic_array<Object*> textures(kMemTempAlloc);
        Object::FindObjectsOfType(Texture::kClassID, textures, false);
        m_SavedBiases.reserve(textures.size());
        for (Object* object : textures)
        {
            Texture& texture = *static_cast<Texture*>(object);
            // Saved before the change, and for every texture found, even those the test below
            // leaves alone. For these the restore writes back the value read here.
            m_SavedBiases.push_back(SavedBias{texture.GetInstanceID(), texture.GetSettings().m_MipBias});
            if (texture.HasMipMap() && texture.GetDimension() == 2)
            {
                texture.GetSettingsForWrite().m_MipBias -= drop;
                texture.ApplySettings();
            }
        }
    }

    void RestoreMipBiasesAfterCapture() override
    {
        // Found again by instance ID: a texture destroyed while the tiles
        // rendered is passed by.
        for (const SavedBias& saved : m_SavedBiases)
        {
            Object* object = FindLiveObject(saved.instanceID);
            // The class is checked before the cast, as an ID alone does not prove that the object
            // found is a texture.
            if (object == nullptr || !object->IsDerivedFromClass(Texture::kClassID))
                continue;
            Texture& texture = *static_cast<Texture*>(object);
            texture.GetSettingsForWrite().m_MipBias = saved.bias;
            texture.ApplySettings();
        }
        // Emptied so that a second restore does nothing and cannot overwrite biases set since.
        m_SavedBiases.clear();
    }

    bool WritePNGFile(const uint8_t* pixels, int width, int height, int channels, const char* path) override
    {
        // The division keeps the row size below within an int: with 4 channels the widest image
        // accepted is 536870911 pixels, whose rows take 2147483644 bytes.
        if (pixels == nullptr || path == nullptr || width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
            width > INT_MAX / channels)
            return false;
        // Rows are taken as tightly packed: 100 pixels of 3 channels are 300 bytes, with no
        // padding. The caller's buffer must hold height such rows.
        const ImageReference image(width, height, width * channels, channels == 4 ? kTexFormatRGBA32 : kTexFormatRGB24,
                                   const_cast<uint8_t*>(pixels));
        return SaveImageToPNGFile(image, path);
    }

private:
    // Holds an ID and not a pointer, which could dangle if the texture is destroyed between the
    // two calls.
    struct SavedBias
    {
        int instanceID;
        float bias;
    };
    std::vector<SavedBias> m_SavedBiases;
};

// Static, because registration hands out its address and the player goes on calling through it.
TexturesForPlayer s_TexturesForPlayer;

// The player's view of the screen manager.
class ScreenForPlayer final : public PlayerScreen
{
public:
    int GetWidth() override { return GetScreenManager().GetWidth(); }
    int GetHeight() override { return GetScreenManager().GetHeight(); }
    void SetCursorInsideWindow(bool inside) override { GetScreenManager().SetCursorInsideWindow(inside); }
    bool ApplyPendingResolution() override { return GetScreenManager().ApplyRequestedResolution(); }
    // Leaves the cursor's visibility and the lock setting as they are, whereas RestoreCursor also
    // shows the cursor and turns the lock off.
    void ReleaseCursor() override
    {
        ScreenManager& screen = GetScreenManager();
        screen.SetCursorInsideWindow(false);
        screen.SetAllowCursorLock(false);
    }
    void RestoreCursor() override
    {
        ScreenManager& screen = GetScreenManager();
        screen.SetShowCursor(true);
        screen.SetCursorInsideWindow(false);
        screen.SetLockCursor(false);
        screen.SetAllowCursorLock(false);
    }
};

ScreenForPlayer s_ScreenForPlayer;
} // namespace

// The screen manager is created before the player gets the screen service, since each method of
// that service uses the manager without checking that it exists.
void RegisterTexturesModule()
{
    SetPlayerTextures(&s_TexturesForPlayer, kLibrary);
    GetPlayerSteps().Fill(PlayerStep::kTextureUploads, &Texture2D::ProcessPendingUploads, kLibrary);
    CreateScreenManager();
    SetPlayerScreen(&s_ScreenForPlayer, kLibrary);
    GetPlayerSteps().Fill(PlayerStep::kGUIEventsClear, &ClearGUIEvents, kLibrary);
}
