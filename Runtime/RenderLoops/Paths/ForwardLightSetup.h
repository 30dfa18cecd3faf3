#pragma once
// The forward loop's per-object lights (main, pixel, vertex and SH groups
// with the fades between them) and the built-in light values of its passes.
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/SphericalHarmonics.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstddef>
#include <cstdint>

class GfxDevice;
class Light;
struct RectInt;
struct Rectf;
struct VertexLightData;
struct VisibleNode;

// Fixed per-vertex lighting takes at most this many lights.
constexpr int kMaxVertexLights = 8;

// The per-object flags the forward loop hands the light setup.
enum ObjectForwardFlags : uint32_t
{
    kObjectLightmapped = 1,
    kObjectVertexLitFallback = 2,
    kObjectNoPixelLights = 4,
    // The lightmap settings' two light-probe switches.
    kObjectProbeSwitchA = 8,
    kObjectProbeSwitchB = 16,
};

// One object's lights, appended to the loop's lights buffer and followed
// there by the light pointers: the pixel lights, then the vertex lights.
struct ObjectForwardLights
{
    float sh[27];
    const CameraLight* mainLight;
    int32_t pixelLightCount;
    int32_t vertexLightCount;
    float pixelFade;
    float vertexFade;

    const CameraLight* const* GetLights() const { return reinterpret_cast<const CameraLight* const*>(this + 1); }
    const CameraLight* GetPixelLight(int index) const { return GetLights()[index]; }
    const CameraLight* const* GetVertexLights() const { return GetLights() + pixelLightCount; }
    size_t GetByteSize() const
    {
        return sizeof(ObjectForwardLights) + sizeof(const CameraLight*) * size_t(pixelLightCount + vertexLightCount);
    }
};
static_assert(sizeof(ObjectForwardLights) % alignof(const CameraLight*) == 0, "blocks follow each other aligned");

using ForwardLightsBuffer = dynamic_array<uint8_t, alignof(ObjectForwardLights)>;

struct ForwardLightParameters
{
    uint32_t flags = 0;
    int pixelLightLimit = 0;
    // The scene's ambient light.
    const SphericalHarmonicsL2* ambientSH = nullptr;
};

// The block at a byte offset of the buffer.
inline const ObjectForwardLights& GetObjectForwardLights(const ForwardLightsBuffer& buffer, uint32_t offset)
{
    return *reinterpret_cast<const ObjectForwardLights*>(buffer.data() + offset);
}

// Appends the object's block.
void AddObjectLights(ForwardLightsBuffer& buffer, const ObjectLightEntry* candidates, int candidateCount,
                     const CameraLightSet* activeLights, const VisibleNode& object,
                     const ForwardLightParameters& parameters);

// Folds a light into an SH as a directional light of the given weight.
void AddLightToSH(float weight, const VisibleNode& object, const CameraLight& light, SphericalHarmonicsL2& sh);

// "_LightColor0" (final colour × factor) and the global "_LightTexture0"
// when the light has a texture.
void SetLightPropsToShading(const Light& light, float factor, GfxDevice& device);
// Exactly the light's keyword among the five light keywords.
void SetLightKeyword(const Light& light, ShaderKeywordSet& keywords);

// Two blocks light alike: same main light, counts and light pointers, fades
// within 1e-6. The SH is the SH cache's business.
bool SameForwardLights(const ObjectForwardLights& a, const ObjectForwardLights& b);

// The forward base pass: the main light and the four-light vectors.
void SetupForwardBaseLights(const ObjectForwardLights& block, GfxDevice& device, ShaderKeywordSet& keywords);
// Fixed per-vertex lighting of the first count lights (at most 8).
void SetupVertexLights(int count, const VertexLightData* data, GfxDevice& device, ShaderKeywordSet& keywords);
void SetupVertexLightsFromActiveLights(const CameraLight* const* lights, int count, GfxDevice& device,
                                       ShaderKeywordSet& keywords);
// One pixel light of a forward add pass.
void SetupPixelLight(const CameraLight& light, float fade, GfxDevice& device, ShaderKeywordSet& keywords);

// The scissor of a light's screen rectangle (fractions of the viewport):
// in whole pixels, offset by the viewport's corner unless relative.
void SetupLightScissor(const Rectf& rect, const RectInt& viewport, bool relative, GfxDevice& device);
// The rectangle as the scissor when enable, else no scissor.
void SetLightScissorEnabled(bool enable, const RectInt& rect, GfxDevice& device);
