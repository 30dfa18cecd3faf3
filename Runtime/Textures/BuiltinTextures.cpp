/*
 * Builds small textures in code and points the graphics device's built-in texture records at them.
 * InitializeBuiltinTextures passes a pixel function to a creation helper, which sets up the
 * texture, fills level 0 in main memory and then updates the texture from it. What is kept is the
 * instance ID, and lookups turn it back into a live object, so a destroyed texture reads as null.
 * Once the textures exist, the record table decides which of them each shader record gets. Cleanup
 * empties the records, destroys the textures and lets a later start run again.
 */
#include "Runtime/Textures/BuiltinTextures.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr float kTwoPi = 6.2831855f;

// Which built-in each name is; the order of creation.
enum Builtin
{
    kNormalMap,
    kWhite,
    kBlack,
    kRandomRotation,
    kRed,
    kGrey,
    kGrayscaleRamp,
    kHalo,
    kAttenuation,
    kBlackCube,
    kDefault2D,
    kDefault3D,
    kDefaultCube,
    kDitherMask2D,
    kDitherMask3D,
    kNHxRoughness,
    kBuiltinCount
};

// Indexed by Builtin, so the names must keep the enum's order. A missing entry would be a null
// pointer, which FindBuiltinTextureByName would hand to strcmp.
const char* const kNames[kBuiltinCount] = {
    "OrvexNormalMap",   "OrvexWhite",        "OrvexBlack",         "OrvexRandomRotation",
    "OrvexRed",         "OrvexGrey",         "OrvexGrayscaleRamp", "OrvexHalo",
    "OrvexAttenuation", "OrvexBlackCube",    "OrvexDefault2D",     "OrvexDefault3D",
    "OrvexDefaultCube", "OrvexDitherMask2D", "OrvexDitherMask3D",  "OrvexNHxRoughness",
};

struct Record
{
    const char* record;
    Builtin texture;
};
// Several records may share a texture, as the lightmap names share kBlack. Textures without an
// entry, such as the halo, are reached through a getter or by their own name.
constexpr Record kRecords[] = {
    {"white", kWhite},
    {"black", kBlack},
    {"red", kRed},
    {"gray", kGrey},
    {"grey", kGrey},
    {"grayscaleRamp", kGrayscaleRamp},
    {"greyscaleRamp", kGrayscaleRamp},
    {"bump", kNormalMap},
    {"blackCube", kBlackCube},
    {"lightmap", kBlack},
    {"orvex_Lightmap", kBlack},
    {"orvex_LightmapInd", kBlack},
    {"orvex_DynamicLightmap", kBlack},
    {"orvex_DynamicDirectionality", kBlack},
    {"orvex_DynamicNormal", kBlack},
    {"_DitherMaskLOD", kDitherMask3D},
    {"_DitherMaskLOD2D", kDitherMask2D},
    {"orvex_RandomRotation16", kRandomRotation},
    {"orvex_NHxRoughness", kNHxRoughness},
    {"orvex_SpecCube0", kBlackCube},
};

bool s_Initialized = false;
// Instance IDs by Builtin, 0 meaning no texture. Storing IDs instead of pointers lets Resolve
// notice that an object has gone.
int s_InstanceIDs[kBuiltinCount] = {};
// Texture IDs by dimension. Entries 0 and 1 stay 0, and entry 5 repeats the 2D texture of entry 2.
int s_DefaultTextureIDs[6] = {};

// The random rotations' own generator.
struct XorShift128
{
    uint32_t x, y, z, w;
    // An all-zero state would make Next return 0 for ever. The added 1 prevents that: seed 0 gives
    // x = 0, y = 1, z = 1812433254, which is also the state s_Random starts with.
    void Seed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
    uint32_t Next()
    {
        // The oldest word is mixed into t before the others move down one place; the new w is both
        // the result and part of the next state.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};
XorShift128 s_Random{0u, 1u, 1812433254u, 1900727103u};

// Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 = 128, and negative
// values become 0.
uint8_t ToByte(float value)
{
    if (value > 1.0f)
        return 255;
    return uint8_t(int(std::max(value, 0.0f) * 255.0f + 0.5f));
}

float FloatFromBits(uint32_t bits)
{
    float value;
    // Copying the bytes is the defined way to reinterpret them; reading through a cast pointer
    // would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// The colour sits in the template arguments because a BuiltinPixelFunction is a plain pointer that
// can carry no data of its own. Four bytes are written, so the format must have four bytes per
// pixel.
template <uint8_t R, uint8_t G, uint8_t B, uint8_t A> void SolidPixel(Texture*, uint8_t* pixel, int, int, int, int)
{
    pixel[0] = R;
    pixel[1] = G;
    pixel[2] = B;
    pixel[3] = A;
}

void RandomRotationPixel(Texture*, uint8_t* pixel, int, int, int, int)
{
    const uint32_t w = s_Random.Next();
    // The factor is one float step above 2^-23, so the low 23 bits map to 0..1 with both ends
    // reached, and then to a full turn.
    const float angle = float(w & 0x7FFFFFu) * FloatFromBits(0x34000001u) * kTwoPi;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The 2 x 2 rotation matrix, row by row, moved from -1..1 to 0..1 to fit bytes. Angle 0 is
    // stored as 255, 128, 128, 255.
    const float values[4] = {c, -s, s, c};
    for (int i = 0; i < 4; ++i)
        pixel[i] = ToByte(0.5f * values[i] + 0.5f);
}

void RampPixel(Texture*, uint8_t* pixel, int x, int, int, int)
{
    // The column is the value, so a width of 256 gives exactly 0 to 255; a wider image would wrap
    // round to 0.
    pixel[0] = pixel[1] = pixel[2] = pixel[3] = uint8_t(x);
}

void HaloPixel(Texture*, uint8_t* pixel, int x, int y, int width, int height)
{
    // Both halves are divisors below, so the image must be at least 2 pixels wide and high.
    const int halfW = width / 2, halfH = height / 2;
    // The half pixel measures from pixel centres and keeps the halo symmetric: at width 64,
    // columns 31 and 32 give -0.5/32 and +0.5/32. Corners have d near 1.94 and become 0.
    const float ex = (float(x - halfW) + 0.5f) / float(halfW);
    const float ey = (float(y - halfH) + 0.5f) / float(halfH);
    const float d = ex * ex + ey * ey;
    *pixel = d > 1.0f ? 0 : uint8_t(int((1.0f - d) * 255.0f + 0.5f));
}

// Falls off as 1 / (1 + 25t), then from t = 0.64 is also faded linearly so that it would reach 0
// at t = 1. At width 1024, column 0 gives 1 and column 512 gives 1 / 13.5, about 0.074 or byte 19.
float Attenuation(int x, int width)
{
    const float t = float(x) / float(width);
    float a = 1.0f / (1.0f + 25.0f * t);
    if (t >= 0.64f)
        a *= 1.0f - (t - 0.64f) / 0.36f;
    // Past t = 1 the fade would turn negative, which the unsigned pixel conversions cannot take.
    if (t > 1.0f)
        a = 0.0f;
    return a;
}

void AttenuationPixel8(Texture*, uint8_t* pixel, int x, int, int width, int)
{
    *pixel = uint8_t(int(Attenuation(x, width) * 255.0f + 0.5f));
}

void AttenuationPixel16(Texture*, uint16_t* pixel, int x, int, int width, int)
{
    *pixel = uint16_t(int(Attenuation(x, width) * 65535.0f + 0.5f));
}

// A specular power table: the column sets the base nh, the row sets the exponent n. Rows divide by
// height - 0.5, so r stays below 1; columns divide by width - 1, so the last one reaches nh = 1
// exactly and the width must exceed 1.
float NHxRoughness(int x, int y, int width, int height)
{
    const float r = float(y) / (float(height) - 0.5f);
    // The fourth root spends more columns on the steep end near 1: the upper half of the columns
    // covers nh from about 0.84 up.
    const float nh = std::pow(float(x) / float(width - 1), 0.25f);
    // Keeps s between 0.03 and 0.998, so the logarithm below is finite and never 0, which q
    // divides by.
    const float s = (1.0f - r) * 0.968f + 0.03f;
    const float q = 10.0f / std::log2(s);
    // Squaring removes the negative sign of q. With 64 rows, n falls from about 3 million in row 0
    // to about 1.1 in row 63.
    const float n = 0.25f * (q * q);
    float v = (n + 2.0f) / kTwoPi * std::pow(nh, n) / 445.72195f;
    // Needed because sharp rows overshoot: the last column of row 0 comes to about 1070 before the
    // clamp.
    v = std::clamp(v, 0.0f, 1.0f);
    // Encodes v with the linear-to-sRGB curve. After the clamp the last branch sees only v = 1,
    // where the power gives 1 again.
    float encoded;
    if (v <= 0.0f)
        encoded = 0.0f;
    else if (v <= 0.0031308f)
        encoded = 12.92f * v;
    else if (v < 1.0f)
        encoded = 1.055f * std::pow(v, FloatFromBits(0x3ED55476u)) - 0.055f;
    else
        encoded = std::pow(v, FloatFromBits(0x3EE8BA2Fu));
    // Fades the last column towards row 0. With 64 rows this touches rows 0 to 3: row 0 becomes 0,
    // and row 3 keeps about 94 percent.
    if (x == width - 1 && r <= 0.05f)
        encoded *= r / 0.05f;
    return encoded;
}

void NHxRoughnessPixel8(Texture*, uint8_t* pixel, int x, int y, int width, int height)
{
    *pixel = uint8_t(int(NHxRoughness(x, y, width, height) * 255.0f + 0.5f));
}

void NHxRoughnessPixel16(Texture*, uint16_t* pixel, int x, int y, int width, int height)
{
    *pixel = uint16_t(int(NHxRoughness(x, y, width, height) * 65535.0f + 0.5f));
}

// Layer (y / 4) of the 16 dither levels, pixel j of its 4 x 4 cell.
void DitherPixel(Texture*, uint8_t* pixel, int x, int y, int, int)
{
    // Levels 0 to 7 occur once and 9 fills the other eight cells. Layers 0 to 7 light as many
    // pixels as their number; layer 8 lights level 7 and the nines, nine pixels, and layer 15
    // lights all sixteen. No layer has exactly eight.
    static constexpr int kOrder[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    const int layer = y / 4;
    const int level = kOrder[(y % 4) * 4 + x];
    const bool on = layer < 8 ? level < layer : level >= 15 - layer;
    *pixel = on ? 255 : 0;
}

// Pixel sets the pointer type the function receives, while bytesPerPixel sets the step, so
// four-byte pixels are written through a uint8_t pointer. Rows are taken as tightly packed, and
// the size_t cast keeps the offset from overflowing int.
template <class Pixel, class Function>
void Fill(Texture* texture, uint8_t* data, int width, int height, int bytesPerPixel, Function pixel)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixel(texture, reinterpret_cast<Pixel*>(data + (size_t(y) * width + x) * bytesPerPixel), x, y, width,
                  height);
}

// Level 0 of one image of the store, written directly: image views do not
// cover format 9.
template <class Pixel, class Function> void FillImage(Texture2D& texture, int imageIndex, Function pixel)
{
    // Unsharing comes before the store is fetched, so the pointer below belongs to the store the
    // texture holds while its pixels are written.
    texture.UnshareTextureData();
    SharedTextureData* store = texture.GetSharedTextureData();
    if (store == nullptr || imageIndex >= store->GetImageCount())
        return;
    const int bytesPerPixel = GetBytesFromTextureFormat(store->GetFormat());
    const size_t offset = store->MipOffset(imageIndex, 0);
    // The whole image must fit in the store before the first pixel is written, as Fill does no
    // bounds checks.
    if (offset + CalculateImageSize(store->GetWidth(), store->GetHeight(), store->GetFormat()) > store->GetDataSize())
        return;
    Fill<Pixel>(&texture, store->GetData() + offset, store->GetWidth(), store->GetHeight(), bytesPerPixel, pixel);
}

template <class Pixel, class Function>
Texture2D* MakeTexture2D(const char* name, int width, int height, TextureFormat format, Function pixel,
                         int storedColorSpace, bool mipmaps, int filterMode)
{
    Texture2D* texture = Texture2D::CreateTexture2DFromCode(AwakeFromLoadMode(4), kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kHideAndDontSave);
    texture->InitTexture(width, height, format, mipmaps ? kTextureCreateMipMaps : 0, 1, -1, 0);
    texture->SetStoredColorSpaceNoDirty(storedColorSpace);
    texture->SetName(name);
    texture->GetSettingsForWrite().m_Aniso = 0;
    // A negative filter mode leaves the texture's own setting alone; the public creation functions
    // pass -1.
    if (filterMode >= 0)
        texture->GetSettingsForWrite().m_FilterMode = filterMode;
    FillImage<Pixel>(*texture, 0, pixel);
    if (mipmaps)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

Texture3D* MakeTexture3D(const char* name, int width, int height, int depth, TextureFormat format,
                         BuiltinPixelFunction pixel, int storedColorSpace, int filterMode)
{
    Texture3D* texture = Texture3D::CreateTexture3DFromCode(AwakeFromLoadMode(4), kMemTexture);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kHideAndDontSave);
    texture->InitTexture(width, height, depth, format, false);
    texture->SetStoredColorSpaceNoDirty(storedColorSpace);
    texture->SetName(name);
    // Unlike the 2D path, anisotropy is reset only together with an explicit filter mode.
    if (filterMode >= 0)
    {
        texture->GetSettingsForWrite().m_FilterMode = filterMode;
        texture->GetSettingsForWrite().m_Aniso = 0;
    }
    if (texture->GetImageDataPointer() != nullptr)
        Fill<uint8_t>(texture, texture->GetImageDataPointer(), width, height * depth, GetBytesFromTextureFormat(format),
                      pixel);
    texture->UpdateImageData(false);
    return texture;
}

void Remember(Builtin which, Texture* texture)
{
    // A failed creation is stored as 0, so later lookups report the texture as absent.
    s_InstanceIDs[which] = texture != nullptr ? texture->GetInstanceID() : 0;
}

Texture* Resolve(Builtin which)
{
    Object* object = s_InstanceIDs[which] != 0 ? FindLiveObject(s_InstanceIDs[which]) : nullptr;
    // The class check guards the cast in case the ID leads to an object of another kind.
    return object != nullptr && object->IsDerivedFromClass(Texture::kClassID) ? static_cast<Texture*>(object) : nullptr;
}

int TextureIDOf(Builtin which)
{
    Texture* texture = Resolve(which);
    return texture != nullptr ? texture->GetTextureID() : 0;
}

bool HasFormat9()
{
    return GetGraphicsCaps().supportsTextureFormat[kTexFormatAlphaLum16] != 0;
}
} // namespace

Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, TextureFormat format,
                                  BuiltinPixelFunction pixel, int storedColorSpace, bool mipmaps)
{
    // The type of the function pointer selects the overload and with it the pixel type; the caller
    // must pass a format whose pixels are of that size.
    return MakeTexture2D<uint8_t>(name, width, height, format, pixel, storedColorSpace, mipmaps, -1);
}

Texture2D* CreateBuiltinTexture2D(const char* name, int width, int height, TextureFormat format,
                                  BuiltinPixelFunction16 pixel, int storedColorSpace, bool mipmaps)
{
    return MakeTexture2D<uint16_t>(name, width, height, format, pixel, storedColorSpace, mipmaps, -1);
}

Cubemap* CreateBuiltinCubemap(const char* name, int size, TextureFormat format, BuiltinPixelFunction pixel,
                              int storedColorSpace)
{
    Cubemap* cubemap = Cubemap::CreateCubemapFromCode(AwakeFromLoadMode(4), kMemTexture);
    if (cubemap == nullptr)
        return nullptr;
    cubemap->SetHideFlags(kHideAndDontSave);
    // The size must be a power of two, as Cubemap::InitTexture refuses others.
    cubemap->InitTexture(size, size, format, 0, 6, -1, 0);
    cubemap->SetStoredColorSpaceNoDirty(storedColorSpace);
    cubemap->SetName(name);
    // The pixel function is not told which face it fills, so a function of position alone makes
    // six equal faces.
    for (int face = 0; face < 6; ++face)
        FillImage<uint8_t>(*cubemap, face, pixel);
    cubemap->UpdateImageDataDontTouchMipmap();
    cubemap->GetSettingsForWrite().m_WrapMode = 1;
    cubemap->ApplySettings();
    return cubemap;
}

Texture3D* CreateBuiltinTexture3D(const char* name, int width, int height, int depth, TextureFormat format,
                                  BuiltinPixelFunction pixel, int storedColorSpace)
{
    return MakeTexture3D(name, width, height, depth, format, pixel, storedColorSpace, -1);
}

void InitializeBuiltinTextures()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // Without a device the flag stays unset, so a later call can still do the work.
    if (s_Initialized || device == nullptr)
        return;
    s_Initialized = true;
    // The rotations come out the same on every start.
    s_Random.Seed(0);
    const auto clamp = [](Texture* texture)
    {
        if (texture == nullptr)
            return;
        texture->GetSettingsForWrite().m_WrapMode = 1;
        texture->ApplySettings();
    };
    const bool format9 = HasFormat9();
    // This choice must agree with the pixel functions picked below: a 16-bit writer on the
    // one-byte format would overrun each pixel.
    const TextureFormat tableFormat = format9 ? kTexFormatAlphaLum16 : kTexFormatAlpha8;

    // Read as 2c - 1, these bytes give a normal of about (0, 0, 1). The colour space argument is 0
    // for data like this and for the tables, 1 for the plain colours.
    Remember(kNormalMap, CreateBuiltinTexture2D(kNames[kNormalMap], 4, 4, kTexFormatRGBA32,
                                                &SolidPixel<127, 127, 255, 127>, 0, false));
    Remember(kWhite,
             CreateBuiltinTexture2D(kNames[kWhite], 4, 4, kTexFormatRGBA32, &SolidPixel<255, 255, 255, 255>, 1, false));
    Remember(kBlack, CreateBuiltinTexture2D(kNames[kBlack], 4, 4, kTexFormatRGBA32, &SolidPixel<0, 0, 0, 0>, 1, false));
    Remember(kRandomRotation,
             CreateBuiltinTexture2D(kNames[kRandomRotation], 16, 16, kTexFormatRGBA32, &RandomRotationPixel, 0, false));
    Remember(kRed, CreateBuiltinTexture2D(kNames[kRed], 4, 4, kTexFormatRGBA32, &SolidPixel<255, 0, 0, 0>, 1, true));
    Remember(kGrey,
             CreateBuiltinTexture2D(kNames[kGrey], 4, 4, kTexFormatRGBA32, &SolidPixel<127, 127, 127, 127>, 1, false));
    Texture2D* ramp = CreateBuiltinTexture2D(kNames[kGrayscaleRamp], 256, 2, kTexFormatRGBA32, &RampPixel, 0, false);
    clamp(ramp);
    Remember(kGrayscaleRamp, ramp);
    Texture2D* halo = CreateBuiltinTexture2D(kNames[kHalo], 64, 64, kTexFormatAlpha8, &HaloPixel, 0, false);
    clamp(halo);
    Remember(kHalo, halo);
    Texture2D* attenuation =
        format9 ? CreateBuiltinTexture2D(kNames[kAttenuation], 1024, 1, tableFormat, &AttenuationPixel16, 0, false)
                : CreateBuiltinTexture2D(kNames[kAttenuation], 1024, 1, tableFormat, &AttenuationPixel8, 0, false);
    clamp(attenuation);
    Remember(kAttenuation, attenuation);
    Remember(kBlackCube, CreateBuiltinCubemap(kNames[kBlackCube], 1, kTexFormatRGBA32, &SolidPixel<0, 0, 0, 0>, 1));
    Remember(kDefault2D, CreateBuiltinTexture2D(kNames[kDefault2D], 16, 16, kTexFormatRGBA32,
                                                &SolidPixel<128, 128, 128, 128>, 1, false));
    s_DefaultTextureIDs[2] = TextureIDOf(kDefault2D);
    // Without volume textures, kDefault3D, the 3D dither mask and default ID 3 stay 0, and the
    // "_DitherMaskLOD" record is skipped below.
    const bool volumes = GetGraphicsCaps().has3DTextures != 0;
    if (volumes)
    {
        Remember(kDefault3D, CreateBuiltinTexture3D(kNames[kDefault3D], 1, 1, 1, kTexFormatRGBA32,
                                                    &SolidPixel<128, 128, 128, 128>, 1));
        s_DefaultTextureIDs[3] = TextureIDOf(kDefault3D);
    }
    Remember(kDefaultCube,
             CreateBuiltinCubemap(kNames[kDefaultCube], 1, kTexFormatRGBA32, &SolidPixel<128, 128, 128, 128>, 1));
    s_DefaultTextureIDs[4] = TextureIDOf(kDefaultCube);
    if (volumes)
        Remember(kDitherMask3D, MakeTexture3D(kNames[kDitherMask3D], 4, 4, 16, kTexFormatAlpha8, &DitherPixel, 0, 0));
    Remember(kDitherMask2D, MakeTexture2D<uint8_t>(kNames[kDitherMask2D], 4, 64, kTexFormatAlpha8,
                                                   BuiltinPixelFunction(&DitherPixel), 0, false, 0));
    Texture2D* roughness =
        format9 ? CreateBuiltinTexture2D(kNames[kNHxRoughness], 256, 64, tableFormat, &NHxRoughnessPixel16, 0, false)
                : CreateBuiltinTexture2D(kNames[kNHxRoughness], 256, 64, tableFormat, &NHxRoughnessPixel8, 0, false);
    clamp(roughness);
    Remember(kNHxRoughness, roughness);
    s_DefaultTextureIDs[5] = s_DefaultTextureIDs[2];

    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    for (const Record& record : kRecords)
    {
        const int index = FindBuiltinTexture(record.record);
        Texture* texture = Resolve(record.texture);
        // A record the shader side does not know, or whose texture is missing, is left as it was.
        if (index < 0 || index >= kBuiltinTexEnvCount || texture == nullptr)
            continue;
        const Shading::SheetTexture described = texture->GetSheetTexture();
        values.texEnvs[index].SetTexture(described.textureID, described.dimension, &described, -1);
    }
}

void CleanupBuiltinTextures()
{
    if (!s_Initialized)
        return;
    s_Initialized = false;
    for (int& id : s_DefaultTextureIDs)
        id = 0;
    // The records are emptied before the textures are destroyed, so the device does not keep IDs
    // of dead textures. With the device already gone, only the objects are left to destroy.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        for (const Record& record : kRecords)
        {
            const int index = FindBuiltinTexture(record.record);
            if (index >= 0 && index < kBuiltinTexEnvCount)
                device->GetBuiltinParamValues().texEnvs[index].SetTexture(0, Shading::kTexDimNone, nullptr, -1);
        }
    for (int& instanceID : s_InstanceIDs)
    {
        if (Object* texture = FindLiveObject(instanceID))
            DestroyObjectHighLevel(texture);
        instanceID = 0;
    }
}

Texture2D* GetWhiteTexture()
{
    // The downcast relies on InitializeBuiltinTextures storing only a Texture2D in this slot, and
    // null passes through. The getters below depend on their slots in the same way.
    return static_cast<Texture2D*>(Resolve(kWhite));
}

Texture2D* GetBlackTexture()
{
    return static_cast<Texture2D*>(Resolve(kBlack));
}

Texture2D* GetAttenuationTexture()
{
    return static_cast<Texture2D*>(Resolve(kAttenuation));
}

Texture2D* GetHaloTexture()
{
    return static_cast<Texture2D*>(Resolve(kHalo));
}

Cubemap* GetBlackCubeTexture()
{
    return static_cast<Cubemap*>(Resolve(kBlackCube));
}

int GetBlackTextureID()
{
    return TextureIDOf(kBlack);
}

int GetBlackCubeTextureID()
{
    return TextureIDOf(kBlackCube);
}

int GetDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < 6 ? s_DefaultTextureIDs[dimension] : 0;
}

int GetBuiltinTextureInstanceID(const char* recordName)
{
    // Returns the stored ID without checking that the object is still alive, unlike the getters
    // that go through Resolve.
    for (const Record& record : kRecords)
        if (std::strcmp(record.record, recordName) == 0)
            return s_InstanceIDs[record.texture];
    return 0;
}

Texture* FindBuiltinTextureByName(const char* textureName)
{
    // Compares the textures' own names, not the record names: "OrvexWhite" is found, "white" is
    // not.
    for (int i = 0; i < kBuiltinCount; ++i)
        if (std::strcmp(kNames[i], textureName) == 0)
            return Resolve(Builtin(i));
    return nullptr;
}
