/*
 * Creates a few one-pixel textures and makes them the values of the device's built-in texture
 * properties and the fallback for texture lookups by dimension. s_Textures holds the colours and,
 * once created, the instance IDs; kRecords maps property names onto them, several names sharing
 * one texture. Initialization needs a graphics device, and cleanup takes the references back
 * before it destroys the textures. Both do nothing when repeated.
 */
#include "Runtime/Shaders/Assets/BuiltinTexturesSeam.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Runtime/Textures/Texture2D.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr int kDefault2D = 2;
constexpr int kDefaultAny = 5;

struct Made
{
    const char* name;
    uint8_t rgba[4];
    int instanceID;
};

// The instance ID is 0 until the texture is created and again after cleanup.
Made s_Textures[] = {
    {"OrvexWhite", {255, 255, 255, 255}, 0},
    {"OrvexBlack", {0, 0, 0, 0}, 0},
    {"OrvexRed", {255, 0, 0, 0}, 0},
    {"OrvexGrey", {127, 127, 127, 127}, 0},
    {"OrvexNormalMap", {127, 127, 255, 127}, 0},
    {"OrvexDefault2D", {128, 128, 128, 128}, 0},
};

struct Record
{
    const char* record;
    const char* texture;
};
// Each texture name here must match an entry of s_Textures exactly, or its record is skipped.
constexpr Record kRecords[] = {
    {"white", "OrvexWhite"},
    {"black", "OrvexBlack"},
    {"red", "OrvexRed"},
    {"gray", "OrvexGrey"},
    {"grey", "OrvexGrey"},
    {"bump", "OrvexNormalMap"},
    {"lightmap", "OrvexBlack"},
    {"orvex_Lightmap", "OrvexBlack"},
    {"orvex_LightmapInd", "OrvexBlack"},
    {"orvex_DynamicLightmap", "OrvexBlack"},
};

bool s_Initialized = false;
// Indexed by texture dimension; 0 means there is no default.
int s_DefaultTextureIDs[6] = {};

Texture2D* Resolve(const char* name)
{
    for (const Made& made : s_Textures)
        if (std::strcmp(made.name, name) == 0)
            return PPtr<Texture2D>::FromInstanceID(made.instanceID).Dereference();
    return nullptr;
}

// With the fallback in place, dimensions 2 and 5 give its ID, while 3 lies in range but gives 0,
// as does 6 outside it.
int DefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < 6 ? s_DefaultTextureIDs[dimension] : 0;
}
} // namespace

void InitializeBuiltinTextures()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // Without a device the flag stays false, so a later call can still do the work.
    if (s_Initialized || device == nullptr)
        return;
    s_Initialized = true;
    for (Made& made : s_Textures)
    {
        Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
        // A texture that could not be created keeps ID 0 and is not tried again until after a
        // cleanup.
        if (texture == nullptr)
            continue;
        texture->SetHideFlags(kHideAndDontSave);
        texture->SetName(made.name);
        texture->InitTexture(1, 1, kTexFormatRGBA32, 0, 1, -1, 0);
        ImageReference image;
        // One RGBA32 pixel is exactly the four bytes copied. They have to be in place before the
        // update call that follows.
        if (texture->GetImageReference(image))
            std::memcpy(image.GetImageData(), made.rgba, 4);
        texture->UpdateImageDataDontTouchMipmap();
        made.instanceID = texture->GetInstanceID();
    }
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    for (const Record& record : kRecords)
    {
        const int index = FindBuiltinTexture(record.record);
        Texture2D* texture = Resolve(record.texture);
        // FindBuiltinTexture's result is used as an array index, so a record outside texEnvs is
        // passed over.
        if (index < 0 || index >= kBuiltinTexEnvCount || texture == nullptr)
            continue;
        const Shading::SheetTexture described = texture->GetSheetTexture();
        Shading::SetBuiltinTexEnv(values.texEnvs[index], &described);
    }
    if (Texture2D* fallback = Resolve("OrvexDefault2D"))
        s_DefaultTextureIDs[kDefault2D] = s_DefaultTextureIDs[kDefaultAny] = fallback->GetTextureID();
    Shading::SetDefaultTextureIDSource(&DefaultTextureID);
}

void CleanupBuiltinTextures()
{
    if (!s_Initialized)
        return;
    s_Initialized = false;
    // The source and the device's entries are reset first, so neither still names a texture once
    // the loop at the end destroys it.
    Shading::SetDefaultTextureIDSource(nullptr);
    for (int& id : s_DefaultTextureIDs)
        id = 0;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        for (const Record& record : kRecords)
        {
            const int index = FindBuiltinTexture(record.record);
            if (index >= 0 && index < kBuiltinTexEnvCount)
                Shading::SetBuiltinTexEnv(device->GetBuiltinParamValues().texEnvs[index], nullptr);
        }
    for (Made& made : s_Textures)
    {
        // Looked up by ID because the texture may already have been destroyed elsewhere.
        if (Object* texture = FindLiveObject(made.instanceID))
            DestroyObjectHighLevel(texture);
        made.instanceID = 0;
    }
}

// Goes from property name to texture name to ID, so "gray" and "grey" give the same one. The
// result is 0 for an unknown name or while the textures do not exist; recordName must not be null,
// as it goes straight to strcmp.
int GetBuiltinTextureInstanceID(const char* recordName)
{
    for (const Record& record : kRecords)
        if (std::strcmp(record.record, recordName) == 0)
            for (const Made& made : s_Textures)
                if (std::strcmp(made.name, record.texture) == 0)
                    return made.instanceID;
    return 0;
}
