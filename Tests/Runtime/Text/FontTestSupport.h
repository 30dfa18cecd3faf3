/*
 * Fonts are built on a fixture that swaps global state for its own: SetUp saves the graphics caps,
 * installs the recording device and the font catalog, then brings up the object model, and
 * TearDown undoes this. A test makes a font, requests characters through Ensure and reads the
 * outcome from the font's records, its texture or the device's list of uploads. That list keeps
 * growing, so a test that counts uploads clears it first.
 */
#pragma once
// The font fixture: the object model with textures and fonts (FreeType up
// through the font class), a null device that records sub-rectangle
// uploads, the test font catalog, and dynamic fonts made as a loaded font
// is (names, size, optional embedded file, woken from the loader).
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"
#include "Tests/Runtime/Text/TestFontCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fonttest
{
using TextRenderingPrivate::Font;

// Filled by position in the device below, so the order of the integers matters: a swap would still
// compile.
struct SubUpload
{
    int textureID, x, y, width, height, format;
    std::vector<uint8_t> data;
};

class SubUploadRecordingDevice : public GfxDeviceNull
{
public:
    void UploadTextureSubData2D(int textureID, const uint8_t* data, int dataSize, int, int x, int y, int width,
                                int height, int format, int) override
    {
        // The bytes are copied because tests read them after the upload has returned. A negative
        // size is recorded as no data.
        uploads.push_back(SubUpload{textureID, x, y, width, height, format,
                                    std::vector<uint8_t>(data, data + std::max(dataSize, 0))});
    }
    std::vector<SubUpload> uploads;
};

// Widens each char to one unit without decoding, so it is meant for ASCII. Where char is signed,
// the byte 0xE9 would become 0xFFE9.
inline std::vector<uint16_t> Utf16(const std::string& text)
{
    return std::vector<uint16_t>(text.begin(), text.end());
}

class FontTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are global and tests change them, so a copy is kept for TearDown.
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().npotTextureSupport = 2;
        GetGraphicsCaps().maxTextureSize = 4096;
        // Installed before the object model, since making a font's texture already uploads to it.
        SetGfxDevice(&m_Device);
        ASSERT_TRUE(UseTestFontCatalog());
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<Texture2D>(),
                            ClassOf<Shader>(), ClassOf<Material>(&Material::InitializeClass, &Material::CleanupClass),
                            ClassOf<Font>(&Font::InitializeClass, &Font::CleanupClass), ClassOf<Mesh>()});
        Texture::SetMasterTextureLimit(0, false);
    }
    void TearDown() override
    {
        // Cached meshes go first, while the object model they belong to still exists.
        ClearTextMeshCache();
        TearDownObjectModel();
        // The device is a member of the fixture, so the global pointer must not outlive it.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Reset but not woken and without a texture: enough for bitmap fonts, whose records the test
    // supplies.
    Font* NewFont()
    {
        Font* font = static_cast<Font*>(Produce(kClassIDFont, 0, kMemFont, kCreateObjectInsertLocked));
        font->Reset();
        return font;
    }

    Font* NewDynamicFont(const std::vector<std::string>& names, int size, const std::vector<char>* data = nullptr)
    {
        Font* font = NewFont();
        // The case conversion field also marks a font as dynamic.
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(size);
        font->SetFontNames(names);
        if (data != nullptr)
            font->SetFontData(*data);
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemFont);
        font->SetTexturePPtr(PPtr<Texture>(texture));
        // Comes last, because waking sets the font up from the size, names, data and texture given
        // above.
        font->WakeAfterLoad(kAwakeFromLoader);
        return font;
    }

    // The cast is unchecked and relies on the texture that NewDynamicFont attached.
    Texture2D* GlyphTexture(Font& font)
    {
        return static_cast<Texture2D*>(static_cast<Texture*>(font.GetTexturePPtr()));
    }

    // Size 0 means the font's own size. The result is false when the characters do not fit.
    bool Ensure(Font& font, const std::string& text, int size = 0, int style = 0)
    {
        const std::vector<uint16_t> units = Utf16(text);
        return font.EnsureCharacters(units.data(), int(units.size()), size, style, nullptr);
    }

    // One cached label of the font, so a test can see the cache dropped.
    CachedTextMesh* CacheOneText(Font& font)
    {
        const uint16_t text[] = {'x'};
        return GetCachedTextMesh(text, 1, &font, 0, 0, 0.0f, 4.0f, 1.0f, false, false, ColorRGBA32(255, 255, 255, 255),
                                 1.0f, 0, 0);
    }

    GraphicsCaps m_SavedCaps;
    SubUploadRecordingDevice m_Device;
};
} // namespace fonttest
