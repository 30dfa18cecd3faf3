/*
 * Renders into cubemap mips one face at a time, either blending two cubes into a third or blurring
 * a cube's mip chain by alternating between it and a work cube. Every draw goes through a
 * CubeFilterPass: Use selects the material, the caller adds the values for one draw to its
 * property block, and DrawCubeFace hands the block to the device and empties it. The material
 * pointers live in one static set shared by both operations until ForgetCubemapFilterMaterials
 * clears it.
 */
#include "Runtime/Camera/CubemapFilter.h"

#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>

namespace
{
// The start depth and the steps down from it are exact in float, so successive quads in a
// convolution get distinct depths.
constexpr float kFirstQuadDepth = 1.0f - 1.0f / 65536.0f;
constexpr float kQuadDepthStep = 1.0f / 65536.0f;
constexpr int kFilterPoint = 0;
constexpr int kFilterTrilinear = 2;

// Directions towards the corners of +X, -X, +Y, -Y, +Z and -Z, in that order. They are not unit
// length.
const float kFaceCorners[6][4][3] = {
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}, {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}}, {{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}},
};

struct FilterNames
{
    FastPropertyName mainTex{"_MainTex"}, texel{"_Texel"}, level{"_Level"}, scale{"_Scale"}, radius{"_Radius"},
        texA{"_TexA"}, texB{"_TexB"}, value{"_value"};
};

const FilterNames& Names()
{
    static const FilterNames names;
    return names;
}

struct FilterMaterials
{
    Material* blur = nullptr;
    Material* copy = nullptr;
    Material* blend = nullptr;
};

FilterMaterials& Materials()
{
    static FilterMaterials materials;
    return materials;
}

int LevelCount(int width)
{
    // Width 8 gives 4 levels (8, 4, 2, 1) and width 0 gives none. The limit of 31 keeps the shift
    // within an int.
    int count = 0;
    while (width >> count >= 1 && count < 31)
        ++count;
    return count;
}

void SetLevel(CubeFilterPass& pass, float level)
{
    pass.properties.AddPropertyFloat(Names().level.index, level);
}

// Copies one level of src into the same level of dst with CubeCopy.
void CopyLevel(CubeFilterPass& pass, Material& copy, RenderTexture* src, RenderTexture* dst, int dstLevel,
               float srcLevel, uint32_t faceMask, float& depth)
{
    pass.Use(copy);
    copy.SetTexture(Names().mainTex, src);
    pass.Use(copy);
    // Bit n of the mask selects face n. Depth is the caller's running value and moves only for
    // faces that are drawn.
    for (int face = 0; face < 6; ++face)
    {
        if ((faceMask & (1u << face)) == 0)
            continue;
        SetLevel(pass, srcLevel);
        DrawCubeFace(*pass.device, pass, dst, dstLevel, face, depth);
        depth -= kQuadDepthStep;
    }
}
} // namespace

// Applies pass 0 only when the material changes or the previous attempt left no channels, so a
// failed attempt is retried on the next call.
void CubeFilterPass::Use(Material& next)
{
    if (material == &next && channels != nullptr)
        return;
    material = &next;
    passIndex = 0;
    ShaderPassContext* context = GetShaderPassContext();
    channels = context != nullptr ? next.SetPass(passIndex, *context) : nullptr;
}

const float (&CubeFaceCorners(int face))[4][3]
{
    return kFaceCorners[std::clamp(face, 0, 5)];
}

// Replaces the active target, projection and view, and leaves the target active for the caller to
// reset. Values in the property block serve this one draw; the next needs them added again.
void DrawCubeFace(GfxDevice& device, CubeFilterPass& pass, RenderTexture* target, int mip, int face, float depth)
{
    RenderTexture::SetActive(target, mip, face, 0);
    LoadFullScreenOrthoMatrix(-1.0f, 100.0f);
    device.SetShaderProperties(&pass.properties);
    pass.properties = ShaderPropertyBlock();

    // Declared outside the branch because bindings points at it until the quad has ended.
    ShaderInputMap inputs;
    const ShaderInputMap* bindings = nullptr;
    if (pass.channels != nullptr)
    {
        inputs = pass.channels->ToInputMap();
        bindings = &inputs;
    }
    static const float kCorners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The table lists (0,0), (1,0), (1,1), (0,1); the quad visits (0,0), (0,1), (1,1), (1,0).
    static const int kTableCorner[4] = {0, 3, 2, 1};
    const float(&directions)[4][3] = CubeFaceCorners(face);
    device.ImmediateBegin(kPrimitiveQuads, bindings);
    for (int i = 0; i < 4; ++i)
    {
        const float* d = directions[kTableCorner[i]];
        device.ImmediateTexCoordAll(d[0], d[1], d[2]);
        device.ImmediateVertex(kCorners[i][0], kCorners[i][1], depth);
    }
    device.ImmediateEnd();
}

// Returns false before changing anything when the material, device or target is missing. Otherwise
// each target mip reads the same level of both sources: width 4 takes 3 mips of 6 faces, 18 quads.
bool BlendCubemap(Texture* srcA, Texture* srcB, float t, RenderTexture* dst)
{
    Material* blend = GetHiddenShaderMaterial(Materials().blend, "Hidden/CubeBlend");
    GfxDevice* device = GetUncheckedGfxDevice();
    if (blend == nullptr || device == nullptr || dst == nullptr)
        return false;
    blend->SetTexture(Names().texA, srcA);
    blend->SetTexture(Names().texB, srcB);
    blend->SetFloat(Names().value, std::clamp(t, 0.0f, 1.0f));

    CubeFilterPass pass;
    pass.device = device;
    pass.Use(*blend);
    for (int mip = 0; mip < 31 && (dst->GetWidth() >> mip) >= 1; ++mip)
        for (int face = 0; face < 6; ++face)
        {
            SetLevel(pass, float(mip));
            DrawCubeFace(*device, pass, dst, mip, face, kFirstQuadDepth);
        }
    RenderTexture::SetActive(nullptr);
    return true;
}

// Returns -1 when a cube, the device or a material is missing, else 0. Levels below startMip or
// above endMip are not blurred.
int ConvolveCubemap(RenderTexture* cube, RenderTexture* work, bool skipLowerCopy, uint32_t faceMask, int startMip,
                    int endMip, bool finish)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (cube == nullptr || work == nullptr || device == nullptr)
        return -1;
    Material* copy = GetHiddenShaderMaterial(Materials().copy, "Hidden/CubeCopy");
    Material* blur = GetHiddenShaderMaterial(Materials().blur, "Hidden/CubeBlur");
    if (copy == nullptr || blur == nullptr)
        return -1;

    cube->SetFilterMode(kFilterPoint);
    work->SetFilterMode(kFilterPoint);

    {
        // DrawCubeFace overwrites the projection and view. Being declared first in this block, the
        // scope restores them last, after EndFrame.
        DeviceMatricesState savedMatrices;
        // The call may come inside or outside a frame; only a frame begun here is ended here.
        const bool beganFrame = !device->IsInsideFrame();
        if (beganFrame)
            device->BeginFrame();

        CubeFilterPass pass;
        pass.device = device;
        float depth = kFirstQuadDepth;
        const int width = cube->GetWidth();
        const int levels = LevelCount(width);
        const int lastLevel = levels - 1;
        // A negative endMip turns into a huge unsigned value, so -1 means no upper limit.
        const uint32_t lastAllowed = uint32_t(endMip);
        const FilterNames& names = Names();

        // One over the face size of the level being written: for width 8 it is 1/4 at level 1,
        // then 1/2 and 1.
        float texel = width >= 2 ? 1.0f / float(width / 2) : 1.0f;
        int level = 1;
        for (; level < 31 && (width >> (level - 1)) >= 2; ++level, texel *= 2.0f)
        {
            // Skips rather than stops, so the level counter still runs to the end of the chain for
            // the check after the loop.
            if (uint32_t(level) > lastAllowed)
                continue;
            if (level < startMip)
            {
                // An even startMip reads its source from work, which has not been filled yet. With
                // startMip 4, level 3 is copied over first; an odd startMip reads cube directly
                // and needs no copy.
                if (!skipLowerCopy && level == startMip - 1 && (level & 1) != 0 && cube != work)
                    CopyLevel(pass, *copy, cube, work, level, float(level), faceMask, depth);
                continue;
            }
            // Each level reads the one before it from the other cube: cube 0 to work 1, work 1 to
            // cube 2, cube 2 to work 3. Blurred odd levels therefore end up in work and even ones
            // in cube.
            const bool odd = (level & 1) != 0;
            RenderTexture* src = odd ? cube : work;
            RenderTexture* dst = odd ? work : cube;
            pass.Use(*blur);
            blur->SetTexture(names.mainTex, src);
            pass.Use(*blur);
            for (int face = 0; face < 6; ++face)
            {
                if ((faceMask & (1u << face)) == 0)
                    continue;
                pass.properties.AddPropertyFloat(names.texel.index, texel);
                pass.properties.AddPropertyFloat(names.scale.index, 1.0f);
                pass.properties.AddPropertyFloat(names.radius.index, 3.0f);
                SetLevel(pass, float(level - 1));
                DrawCubeFace(*device, pass, dst, level, face, depth);
                depth -= kQuadDepthStep;
            }
        }
        // The loop ran to the 1 x 1 level when it stopped past the last one.
        const bool reachedLast = levels > 1 && level - 1 == lastLevel;

        if (finish && reachedLast)
        {
            // Gathers the chain in work: the blurred odd levels are already there, so the even
            // ones and those below startMip are added.
            for (int i = 0; i <= lastLevel; ++i)
                if (i < startMip || (i & 1) == 0)
                    CopyLevel(pass, *copy, cube, work, i, float(i), faceMask, depth);
            // The source levels computed below can be fractional, so work has to blend between
            // mips.
            work->SetFilterMode(kFilterTrilinear);
            for (int k = 1; k <= lastLevel; ++k)
            {
                const int size = width >> k;
                float source = 7.0f;
                if (size >= 2)
                {
                    // Maps level k to a source level close to log2(P) - 1, linear between powers
                    // of two. For width 256, k = 2 gives u = 0.125, P = 64, N = 6 and source 5; k
                    // = 4 gives P of about 181 and source about 6.41.
                    const float u = float(std::pow(double(k) / double(lastLevel), 1.5));
                    const float P = 2.0f * float(width) * u;
                    int N = 8;
                    while (N > 0 && float(1 << N) > P)
                        --N;
                    const float powN = float(1 << N);
                    source = float(N - 1) + (P - powN) / powN;
                }
                CopyLevel(pass, *copy, work, cube, k, source, faceMask, depth);
            }
            // Face 5 is the last one drawn, so a call whose mask leaves it out keeps the cube on
            // point filtering.
            if ((faceMask & (1u << 5)) != 0)
                cube->SetFilterMode(kFilterTrilinear);
        }
        else if (cube != work)
        {
            int lastCopied = -1;
            // Even levels were blurred straight into cube; just the odd ones in range have to come
            // back from work.
            for (int l = 1; l <= lastLevel; l += 2)
            {
                if (l < startMip || uint32_t(l) > lastAllowed)
                    continue;
                CopyLevel(pass, *copy, work, cube, l, float(l), faceMask, depth);
                lastCopied = l;
            }
            if ((faceMask & (1u << 5)) != 0 && lastCopied >= 0 && lastCopied == lastLevel)
                cube->SetFilterMode(kFilterTrilinear);
        }
        RenderTexture::SetActive(nullptr);
        if (beganFrame)
            device->EndFrame();
    }
    return 0;
}

void ForgetCubemapFilterMaterials()
{
    // Drops the pointers without destroying the materials; the next blend or convolution starts
    // from null ones.
    Materials() = FilterMaterials();
}
