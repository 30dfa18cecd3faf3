/*
 * Decides which lights shade an object in forward rendering and writes light values where shaders
 * read them. AddObjectLights sorts an object's candidates into a main light, pixel lights, vertex
 * lights and spherical harmonics, and appends the result to a shared byte buffer as one block of
 * variable length. The setup functions later turn such a block, or single lights, into built-in
 * values and shader keywords. Fades worked out during selection are applied to the colours during
 * setup, so both halves must agree on the order of the lights. Built-in values go only into the
 * device's block, through indices looked up once.
 */
#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/RenderLoops/Paths/PassSelection.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

// Places in the device's built-in vector array, except lightMatrix, which indexes the matrix
// array. The setters skip an index outside their array, so a name that was not found costs nothing
// but its value.
struct LightValueIndices
{
    int lightColor[kMaxVertexLights];
    int lightPosition[kMaxVertexLights];
    int spotDirection[kMaxVertexLights];
    int lightAtten[kMaxVertexLights];
    int worldSpaceLightPos;
    int lightMatrix;
    int fourLightPosX, fourLightPosY, fourLightPosZ, fourLightAtten;
    int vertexLightParams;
    int mainLightColor;
};

// The lookup's result is ignored on purpose of the -1 start, which SetVector skips unless the
// lookup replaces it.
int VectorIndex(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

// The names are resolved on the first call and kept, so setting up an object does no string
// lookups. Initialisation of a local static is thread-safe in C++.
const LightValueIndices& Indices()
{
    static const LightValueIndices indices = []
    {
        LightValueIndices result{};
        char name[32];
        for (int i = 0; i < kMaxVertexLights; ++i)
        {
            std::snprintf(name, sizeof(name), "orvex_LightColor%d", i);
            result.lightColor[i] = VectorIndex(name);
            std::snprintf(name, sizeof(name), "orvex_LightPosition%d", i);
            result.lightPosition[i] = VectorIndex(name);
            std::snprintf(name, sizeof(name), "orvex_SpotDirection%d", i);
            result.spotDirection[i] = VectorIndex(name);
            std::snprintf(name, sizeof(name), "orvex_LightAtten%d", i);
            result.lightAtten[i] = VectorIndex(name);
        }
        result.worldSpaceLightPos = VectorIndex("_WorldSpaceLightPos0");
        result.lightMatrix = -1;
        FindBuiltinGlobalMatrix("_LightMatrix0", result.lightMatrix);
        result.fourLightPosX = VectorIndex("orvex_4LightPosX0");
        result.fourLightPosY = VectorIndex("orvex_4LightPosY0");
        result.fourLightPosZ = VectorIndex("orvex_4LightPosZ0");
        result.fourLightAtten = VectorIndex("orvex_4LightAtten0");
        result.vertexLightParams = VectorIndex("orvex_VertexLightParams");
        result.mainLightColor = VectorIndex("_LightColor0");
        return result;
    }();
    return indices;
}

void SetVector(GfxDevice& device, int index, const Vector4f& value)
{
    if (index >= 0 && index < kBuiltinVectorCount)
        device.GetBuiltinParamValues().vectors[index] = value;
}

// The order of lights must match the numbers Light::GetLightKeyword returns and the kLightKeyword
// constants, because both are used directly as indices into it.
struct LightKeywords
{
    int lights[5];
    int vertexLightOn;
};

const LightKeywords& Keywords()
{
    static const LightKeywords keywords = {
        {GetShaderKeywordIndex("SPOT"), GetShaderKeywordIndex("DIRECTIONAL"),
         GetShaderKeywordIndex("DIRECTIONAL_COOKIE"), GetShaderKeywordIndex("POINT"),
         GetShaderKeywordIndex("POINT_COOKIE")},
        GetShaderKeywordIndex("VERTEXLIGHT_ON"),
    };
    return keywords;
}

// An object's few light pointers by fixed-size copies, which compile to
// plain moves: written as a loop the compiler makes it a library call,
// which costs more than the copy itself.
inline void CopyLightPointers(const CameraLight** to, const CameraLight* const* from, int count)
{
    constexpr std::size_t kPointer = sizeof(const CameraLight*);
    switch (count)
    {
    case 0:
        return;
    case 1:
        std::memcpy(to, from, kPointer);
        return;
    case 2:
        std::memcpy(to, from, 2 * kPointer);
        return;
    case 3:
        std::memcpy(to, from, 3 * kPointer);
        return;
    case 4:
        std::memcpy(to, from, 4 * kPointer);
        return;
    case 5:
        std::memcpy(to, from, 5 * kPointer);
        return;
    case 6:
        std::memcpy(to, from, 6 * kPointer);
        return;
    // Seven or more lights take the general copy. The count must not be negative, since the cast
    // to size_t would make it huge.
    default:
        std::memcpy(to, from, std::size_t(count) * kPointer);
        return;
    }
}
} // namespace

// Adds a light to the harmonics as if it were directional, seen from the centre of the object's
// world bounds. weight scales the colour, so a partly faded light can hand over just its
// remainder.
void AddLightToSH(float weight, const VisibleNode& object, const CameraLight& cameraLight, SphericalHarmonicsL2& sh)
{
    const Light& light = *cameraLight.light;
    const ColorRGBAf& final = light.GetFinalColor();
    if (cameraLight.type == kLightDirectional)
    {
        // The harmonics take the direction towards the light, the opposite of the way it shines.
        sh.AddDirectionalLight(-light.GetForward(),
                               ColorRGBAf(final.r * weight, final.g * weight, final.b * weight, final.a * weight));
        return;
    }
    const Vector3f& centre = object.worldAABB.m_Center;
    const Vector3f toLight = light.GetWorldPosition() - centre;
    const float distanceSquared = Dot(toLight, toLight);
    // A light within about 0.00001 units of the centre has no usable direction; the zero vector
    // avoids a division by almost nothing.
    const Vector3f direction =
        distanceSquared > 1e-10f ? toLight * (1.0f / std::sqrt(distanceSquared)) : Vector3f(0, 0, 0);
    const Vector3f& extent = object.localAABB.m_Extent;
    const float e2 = Dot(extent, extent);
    // The distance is never taken as shorter than the half-diagonal of the local bounds, so a
    // light inside the object does not become extremely bright. With an extent of (1, 1, 1), e2 is
    // 3, and a light 1 unit away is attenuated as at a squared distance of 3.
    float attenuation = light.GetAttenuationForDistanceSquared(std::max(distanceSquared, e2));
    const float range2 = light.GetRange() * light.GetRange();
    // A light smaller than the object reaches only part of it and is weakened to match: range 1
    // against an e2 of 4 leaves a quarter.
    if (range2 < e2)
        attenuation *= range2 / e2;
    const float scale = attenuation * weight;
    sh.AddDirectionalLight(direction, ColorRGBAf(final.r * scale, final.g * scale, final.b * scale, final.a * scale));
}

// Candidates are expected in descending order of score: the first ones win the pixel slots, the
// next ones the vertex slots, and the rest end in the harmonics. The fades compare neighbouring
// scores and rely on the same order. candidates[i].lightIndex must be a valid index into
// activeLights.
void AddObjectLights(ForwardLightsBuffer& buffer, const ObjectLightEntry* candidates, int candidateCount,
                     const CameraLightSet* activeLights, const VisibleNode& object,
                     const ForwardLightParameters& parameters)
{
    const uint32_t flags = parameters.flags;
    const bool lightmapped = (flags & kObjectLightmapped) != 0;
    const bool usesProbes =
        object.renderer != nullptr && RendererUsesLightProbes(*object.renderer, (flags & kObjectProbeSwitchA) != 0,
                                                              (flags & kObjectProbeSwitchB) != 0);
    const CameraLight* lights = activeLights != nullptr ? activeLights->lights.data() : nullptr;
    // Without active lights the candidates' indices point at nothing, so the object gets a block
    // with no lights but still with its ambient or probes.
    if (lights == nullptr)
        candidateCount = 0;

    const CameraLight* mainLight = nullptr;
    const CameraLight* pixel[64];
    int pixelCount = 0;
    const CameraLight* vertex[kMaxVertexLights + 1];
    int vertexCount = 0;
    float pixelFade = 1.0f;
    float vertexFade = 1.0f;
    // The ambient where the object takes it, else nothing: one fill.
    SphericalHarmonicsL2 sh;
    if ((flags & kObjectVertexLitFallback) == 0 && !usesProbes && parameters.ambientSH != nullptr)
        sh = *parameters.ambientSH;
    else
        sh.Clear();

    // The vertex-lit fallback takes the leading candidates as vertex lights whatever their type.
    // It has no main light, no fades and no harmonics.
    if ((flags & kObjectVertexLitFallback) != 0)
    {
        const int m = std::min(candidateCount, kMaxVertexLights);
        for (int i = 0; i < m; ++i)
            vertex[vertexCount++] = &lights[candidates[i].lightIndex];
    }
    else
    {
        // Masking with 31 keeps the shift defined for any layer value. An object without a
        // renderer gets all bits, so any light with a non-empty culling mask accepts it.
        const uint32_t layerBit =
            object.renderer != nullptr ? 1u << (uint32_t(object.renderer->GetLayer()) & 31u) : 0xFFFFFFFFu;
        // The set keeps its main light at index 0. It is passed over when its mask leaves out the
        // object's layer or when it has a cookie, and a directional candidate may then take the
        // role in the loop below.
        if (activeLights != nullptr && activeLights->hasMainLight)
        {
            const CameraLight& main = activeLights->lights[0];
            if ((main.cullingMask & layerBit) != 0 && !main.hasCookie && !(usesProbes && main.bakeState == 1))
                mainLight = &main;
        }

        const int limit = std::min(parameters.pixelLightLimit, 64);
        // This is a position in the candidate list, not in pixel. It stays -1 when an Important
        // light fills the last slot, because the limit does not push such a light out and it needs
        // no fade.
        int lastPixel = -1;
        for (int i = 0; i < candidateCount; ++i)
        {
            const int index = candidates[i].lightIndex;
            const CameraLight& light = lights[index];
            const bool mustBeRealTime = lightmapped && light.bakeState == 0;
            // The main light was chosen before the loop, so it must not take a pixel or vertex
            // slot as well.
            if (index == 0 && mainLight == &light && !mustBeRealTime)
                continue;
            // The first suitable directional light becomes the main light without using up a pixel
            // slot.
            if (mainLight == nullptr && light.type == kLightDirectional &&
                light.renderMode != kLightRenderModeNotImportant && !light.hasCookie && !mustBeRealTime)
                mainLight = &light;
            else if ((light.renderMode == kLightRenderModeImportant ||
                      (light.renderMode != kLightRenderModeNotImportant && pixelCount < limit)) &&
                     (flags & kObjectNoPixelLights) == 0 && pixelCount < 64)
            {
                // Important lights ignore the limit but not the array's 64 entries. With a limit
                // of 2 and two ordinary pixel lights already taken, an Important light still
                // becomes the third, while an ordinary one falls through to the branch below.
                pixel[pixelCount++] = &light;
                if (pixelCount == limit && light.renderMode != kLightRenderModeImportant)
                    lastPixel = i;
            }
            else if (!lightmapped)
            {
                // The base pass passes vertex lights on as positions with an attenuation, which
                // cannot express a direction. Directional lights therefore go into the harmonics,
                // as does every light after the fourth vertex light.
                if (light.type == kLightDirectional || vertexCount >= 4)
                    AddLightToSH(1.0f, object, light, sh);
                else
                    vertex[vertexCount++] = &light;
            }
        }

        bool insertedAtCap = false;
        const int n = candidateCount;
        // The fade needs a neighbour on both sides; with nobody waiting behind the last pixel
        // light, nothing can replace it and it stays at full strength.
        if (lastPixel > 0 && lastPixel < n - 1)
        {
            const int k = lastPixel;
            const float above = candidates[k - 1].score, here = candidates[k].score, below = candidates[k + 1].score;
            if (above - below < 1000.0f)
            {
                // The fade reaches 0 as the light's score falls to that of the next candidate, so
                // the two can change places without a visible jump. Scores of 10, 6 and 4 give 2 /
                // 6.001, about 0.33. The added 0.001 prevents a division by zero when all three
                // are equal.
                pixelFade = std::clamp((here - below) / (above - below + 0.001f), 0.0f, 1.0f);
                // The faded-out part of the light comes back cheaper; at a
                // full fade there is nothing to give back, and a copy would
                // light the object twice.
                if (!lightmapped && pixelFade < 1.0f)
                {
                    const CameraLight& light = lights[candidates[k].lightIndex];
                    if (light.type == kLightDirectional)
                        AddLightToSH(1.0f - pixelFade, object, light, sh);
                    else
                    {
                        // The light goes in at the front, since SetupForwardBaseLights gives slot
                        // 0 the remainder of the pixel fade. At most three lights move back, which
                        // holds the count at four: two become three, while with four the last one
                        // drops out.
                        insertedAtCap = vertexCount >= 4;
                        const int moved = std::min(vertexCount, 3);
                        // Spelt out: as a loop it became a library call.
                        if (moved >= 3)
                            vertex[3] = vertex[2];
                        if (moved >= 2)
                            vertex[2] = vertex[1];
                        if (moved >= 1)
                            vertex[1] = vertex[0];
                        vertex[0] = &light;
                        vertexCount = moved + 1;
                    }
                }
            }
        }
        if (vertexCount > 0)
        {
            vertexFade = 1.0f;
            // At the cap the reinserted light is counted among both pixel and vertex lights while
            // another one dropped out, so one is taken off. Two pixel and four vertex lights then
            // give 2 + 4 - 1 - 1 = 4.
            const int j = pixelCount + vertexCount - 1 - (insertedAtCap ? 1 : 0);
            if (j > 0 && j < n - 1)
            {
                const float above = candidates[j - 1].score, here = candidates[j].score,
                            below = candidates[j + 1].score;
                if (above - below < 1000.0f)
                    vertexFade = std::clamp((here - below) / (above - below + 0.001f), 0.0f, 1.0f);
            }
        }
    }

    // usesProbes implies a renderer, so the dereference below is valid. The ambient was kept out
    // of sh for these objects because the call is handed it separately; adding it in both places
    // would count it twice.
    if (usesProbes && (flags & kObjectVertexLitFallback) == 0)
    {
        // A scene without probe data lights the object with the ambient.
        SphericalHarmonicsL2 probe;
        SphericalHarmonicsL2 ambient;
        ambient.Clear();
        if (parameters.ambientSH != nullptr)
            ambient = *parameters.ambientSH;
        GetRendererSHOrAmbient(*object.renderer, object.worldAABB.m_Center, ambient, true, probe);
        // The 27 values are nine coefficients for each of three colour channels. They are added,
        // not assigned, because sh may already hold lights from the loop above.
        for (int i = 0; i < 27; ++i)
            sh.sh[i] += probe.sh[i];
    }

    // A block is the fixed header followed by the pixel light pointers and then the vertex light
    // pointers. With 8-byte pointers, two pixel and three vertex lights add 40 bytes to the
    // header.
    const uint32_t offset = buffer.size();
    const uint32_t size =
        uint32_t(sizeof(ObjectForwardLights) + sizeof(const CameraLight*) * size_t(pixelCount + vertexCount));
    // Growing the buffer can move it, so references to earlier blocks do not survive this call;
    // offsets do. The new bytes are uninitialised, so a field added to the header must be written
    // below too.
    buffer.resize_uninitialized(offset + size);
    ObjectForwardLights& block = *reinterpret_cast<ObjectForwardLights*>(buffer.data() + offset);
    std::memcpy(block.sh, sh.sh, sizeof(block.sh));
    block.mainLight = mainLight;
    block.pixelLightCount = pixelCount;
    block.vertexLightCount = vertexCount;
    block.pixelFade = pixelFade;
    block.vertexFade = vertexFade;
    const CameraLight** out = reinterpret_cast<const CameraLight**>(&block + 1);
    CopyLightPointers(out, pixel, pixelCount);
    CopyLightPointers(out + pixelCount, vertex, vertexCount);
}

// Tells whether two objects can share light setup. The harmonics are not compared, so equal blocks
// may still differ in sh. Lights are compared by pointer and in order, which means something only
// for blocks built from the same set of active lights.
bool SameForwardLights(const ObjectForwardLights& a, const ObjectForwardLights& b)
{
    if (a.mainLight != b.mainLight || a.pixelLightCount != b.pixelLightCount ||
        a.vertexLightCount != b.vertexLightCount)
        return false;
    if (std::fabs(a.pixelFade - b.pixelFade) > 1e-6f || std::fabs(a.vertexFade - b.vertexFade) > 1e-6f)
        return false;
    const int count = a.pixelLightCount + a.vertexLightCount;
    return count == 0 || std::memcmp(a.GetLights(), b.GetLights(), sizeof(const CameraLight*) * size_t(count)) == 0;
}

// factor scales all four colour components. The light's texture goes to the default pass context,
// not to the device passed in, and a light without a texture leaves the earlier binding in place.
void SetLightPropsToShading(const Light& light, float factor, GfxDevice& device)
{
    const ColorRGBAf& final = light.GetFinalColor();
    SetVector(device, Indices().mainLightColor,
              Vector4f(final.r * factor, final.g * factor, final.b * factor, final.a * factor));
    if (Texture* texture = light.GetLightTexture())
        if (PassStateContext* context = GetDefaultPassStateContext())
        {
            static const FastPropertyName lightTexture("_LightTexture0");
            // At least 1, so the texel sizes below never divide by zero.
            const int width = std::max(texture->GetDataWidth(), 1);
            const int height = std::max(texture->GetDataHeight(), 1);
            context->properties.SetTextureByID(lightTexture, texture->GetTextureID(), width, height,
                                               1.0f / float(width), 1.0f / float(height), 1.0f, 1.0f);
        }
}

// At most one of the five light keywords is left on. A light whose keyword number is outside the
// table leaves them all off.
void SetLightKeyword(const Light& light, ShaderKeywordSet& keywords)
{
    for (int keyword : Keywords().lights)
        keywords.Disable(keyword);
    const int index = light.GetLightKeyword();
    if (index >= 0 && index < kLightKeywordCount)
        keywords.Enable(Keywords().lights[index]);
}

namespace
{
void SetLightMatrix(const Light& light, GfxDevice& device)
{
    const int index = Indices().lightMatrix;
    if (index < 0 || index >= kBuiltinMatrixCount)
        return;
    Matrix4x4f matrix;
    // When the light yields no matrix, the block keeps the one it had.
    if (light.GetMatrix(light.GetWorldToLightMatrix(), matrix))
        device.GetBuiltinParamValues().matrices[index] = matrix;
}

// w is 0 to mark a direction; positions are written with w = 1.
Vector4f DirectionTowardsLight(const Light& light)
{
    const Vector3f back = -light.GetForward();
    return Vector4f(back.x, back.y, back.z, 0.0f);
}
} // namespace

// Sets up the pass that draws the main light and up to four vertex lights together. Vertex lights
// beyond the fourth are ignored here.
void SetupForwardBaseLights(const ObjectForwardLights& block, GfxDevice& device, ShaderKeywordSet& keywords)
{
    const LightValueIndices& k = Indices();
    // Each vector holds one coordinate of all four lights, so a shader can work on the four at
    // once. Unused slots keep a black colour and contribute nothing.
    float x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0}, z[4] = {0, 0, 0, 0}, atten[4] = {1, 1, 1, 1};
    Vector4f colors[4] = {};
    const int n = std::min(int(block.vertexLightCount), 4);
    const CameraLight* const* vertexLights = block.GetVertexLights();
    for (int i = 0; i < n; ++i)
    {
        float factor = 1.0f;
        // The first light gets what the pixel pass leaves over: a pixelFade of 0.25 gives 0.75
        // here. This test comes first, so a lone light is scaled by that remainder and not by
        // vertexFade.
        if (i == 0 && block.pixelFade != 1.0f)
            factor = 1.0f - block.pixelFade;
        else if (i == n - 1)
            factor = block.vertexFade;
        const Light& light = *vertexLights[i]->light;
        const ColorRGBAf& final = light.GetFinalColor();
        colors[i] = Vector4f(final.r * factor, final.g * factor, final.b * factor, final.a * factor);
        const Vector3f& p = light.GetWorldPosition();
        x[i] = p.x;
        y[i] = p.y;
        z[i] = p.z;
        atten[i] = light.GetQuadraticAttenuation();
    }
    SetVector(device, k.fourLightPosX, Vector4f(x[0], x[1], x[2], x[3]));
    SetVector(device, k.fourLightPosY, Vector4f(y[0], y[1], y[2], y[3]));
    SetVector(device, k.fourLightPosZ, Vector4f(z[0], z[1], z[2], z[3]));
    SetVector(device, k.fourLightAtten, Vector4f(atten[0], atten[1], atten[2], atten[3]));
    // All four colours are written even for fewer lights, which clears those of the object before.
    for (int i = 0; i < 4; ++i)
        SetVector(device, k.lightColor[i], colors[i]);
    if (n > 0)
        keywords.Enable(Keywords().vertexLightOn);
    else
        keywords.Disable(Keywords().vertexLightOn);

    if (block.mainLight == nullptr)
    {
        // Black is enough to silence the main light; its direction, matrix and keyword stay as
        // they were.
        SetVector(device, k.mainLightColor, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
    const Light& main = *block.mainLight->light;
    SetVector(device, k.worldSpaceLightPos, DirectionTowardsLight(main));
    SetLightMatrix(main, device);
    SetLightKeyword(main, keywords);
    SetLightPropsToShading(main, 1.0f, device);
}

// Writes vertex lights in view space, so the device's view matrix must be set before the call.
// Counts outside 0 to kMaxVertexLights are clamped.
void SetupVertexLights(int count, const VertexLightData* data, GfxDevice& device, ShaderKeywordSet& keywords)
{
    const LightValueIndices& k = Indices();
    const int n = std::clamp(count, 0, kMaxVertexLights);
    const Matrix4x4f& view = device.GetViewMatrix();
    bool anySpot = false;
    bool anyLocal = false;
    constexpr float kPi = 3.14159265358979323846f;
    for (int i = 0; i < n; ++i)
    {
        const VertexLightData& light = data[i];
        SetVector(device, k.lightColor[i], Vector4f(light.color.r, light.color.g, light.color.b, light.color.a));
        if (light.type == kLightDirectional)
        {
            // For a directional light, position holds the direction it shines in. It is rotated
            // without translation and negated to point towards the light.
            const Vector3f d = view.MultiplyVector3(Vector3f(light.position.x, light.position.y, light.position.z));
            SetVector(device, k.lightPosition[i], Vector4f(-d.x, -d.y, -d.z, 0.0f));
        }
        else
        {
            const Vector3f p = view.MultiplyPoint3(Vector3f(light.position.x, light.position.y, light.position.z));
            SetVector(device, k.lightPosition[i], Vector4f(p.x, p.y, p.z, 1.0f));
            anyLocal = true;
        }
        const float range2 = light.range * light.range;
        if (light.spotAngle <= 0.0f)
        {
            SetVector(device, k.spotDirection[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            // A light without a cone gets -1 as its cutoff cosine; no cosine is lower, so every
            // direction lies inside.
            SetVector(device, k.lightAtten[i], Vector4f(-1.0f, 1.0f, light.quadAtten, range2));
        }
        else
        {
            anySpot = true;
            const Vector3f d =
                view.MultiplyVector3(Vector3f(light.spotDirection.x, light.spotDirection.y, light.spotDirection.z));
            SetVector(device, k.spotDirection[i], Vector4f(-d.x, -d.y, -d.z, 0.0f));
            // spotAngle is the full cone in degrees, so dividing by 360 gives half of it in
            // radians and by 720 a quarter. For 60 degrees the cosines are about 0.866 and 0.966,
            // and the falloff factor is about 10. For tiny angles both cosines can round to the
            // same value, and 1 then replaces the division by zero.
            const float cosHalf = std::cos(light.spotAngle * kPi / 360.0f);
            const float cosQuarter = std::cos(light.spotAngle * kPi / 720.0f);
            const float difference = cosQuarter - cosHalf;
            SetVector(device, k.lightAtten[i],
                      Vector4f(cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, light.quadAtten, range2));
        }
    }
    // Unused slots go black so that lights of an earlier call do not linger.
    for (int i = n; i < kMaxVertexLights; ++i)
    {
        SetVector(device, k.lightColor[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        SetVector(device, k.lightPosition[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
    SetVector(device, k.vertexLightParams, Vector4f(float(n), 0.0f, 1.0f, 0.0f));
    for (int keyword : Keywords().lights)
        keywords.Disable(keyword);
    // One keyword covers the whole set, and a single spot light decides it, since the other lights
    // carry a cone that cuts nothing off. With directional lights alone, none is enabled.
    if (anySpot)
        keywords.Enable(Keywords().lights[kLightKeywordSpot]);
    else if (anyLocal)
        keywords.Enable(Keywords().lights[kLightKeywordPoint]);
}

void SetupVertexLightsFromActiveLights(const CameraLight* const* lights, int count, GfxDevice& device,
                                       ShaderKeywordSet& keywords)
{
    const int m = std::clamp(count, 0, kMaxVertexLights);
    VertexLightData data[kMaxVertexLights];
    for (int i = 0; i < m; ++i)
    {
        const CameraLight& cameraLight = *lights[i];
        data[i] = cameraLight.light->GetVertexLightData();
        const ColorRGBAf& final = cameraLight.light->GetFinalColor();
        // The light's own colour is replaced by its final colour times the camera's fade for it,
        // with alpha fixed at 1.
        data[i].color =
            ColorRGBAf(final.r * cameraLight.fade, final.g * cameraLight.fade, final.b * cameraLight.fade, 1.0f);
    }
    SetupVertexLights(m, data, device, keywords);
}

// Prepares a single light and writes the same position, matrix, colour and keywords as the main
// light in SetupForwardBaseLights. The two overwrite each other, so each setup must be followed by
// its draws before the next. fade affects only the colour.
void SetupPixelLight(const CameraLight& cameraLight, float fade, GfxDevice& device, ShaderKeywordSet& keywords)
{
    const Light& light = *cameraLight.light;
    const Vector3f& p = light.GetWorldPosition();
    SetVector(device, Indices().worldSpaceLightPos,
              cameraLight.type == kLightDirectional ? DirectionTowardsLight(light) : Vector4f(p.x, p.y, p.z, 1.0f));
    SetLightMatrix(light, device);
    SetLightKeyword(light, keywords);
    SetLightPropsToShading(light, fade, device);
}

// rect is in fractions of the viewport. For a viewport at x = 100 that is 800 wide, a rect with x
// = 0.25 and width 0.5 starts at pixel 300, or at 200 when relative, and is 400 wide.
void SetupLightScissor(const Rectf& rect, const RectInt& viewport, bool relative, GfxDevice& device)
{
    const float width = float(viewport.width);
    const float height = float(viewport.height);
    Rectf pixels(rect.x * width, rect.y * height, rect.width * width, rect.height * height);
    if (!relative)
    {
        pixels.x += float(viewport.x);
        pixels.y += float(viewport.y);
    }
    RectInt scissor = RoundRectToPixels(pixels);
    // The device's adjustment takes whole pixels, so the rounding has to come first.
    AdjustViewportForDevice(device, scissor);
    device.SetScissorRect(scissor);
}

// rect goes to the device as it is, without the scaling and adjustment of SetupLightScissor, and
// is ignored when disabling.
void SetLightScissorEnabled(bool enable, const RectInt& rect, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(rect);
    else
        device.DisableScissor();
}
