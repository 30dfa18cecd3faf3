#pragma once
// The CPU side of drawing particles: camera values, sorting and the quad
// vertices, written into a caller's buffer so they can be checked without a
// device. The renderer hands the same buffer to the dynamic vertex buffer.
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/Particles/ParticleStorage.h"

#include <cstdint>

class Camera;

// Position, normal, colour, texture coordinate, then the next sheet frame's
// coordinate with the blend factor in the tangent channel.
struct ParticleQuadVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv;
    Vector4f uvNext;
};
static_assert(sizeof(ParticleQuadVertex) == 52, "particle quad vertices are 52 bytes");

// Most particles one quad chunk holds (4 vertices each, 16-bit reach).
constexpr int kMaxParticlesPerQuadChunk = 5333;

enum ParticleRenderMode : int
{
    kParticleBillboard = 0,
    kParticleStretched = 1,
    kParticleHorizontal = 2,
    kParticleVertical = 3,
    kParticleMesh = 4,
};

// The camera as the particles see it, in world space.
struct ParticleCameraValues
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    Vector3f right{1.0f, 0.0f, 0.0f};
    Vector3f up{0.0f, 1.0f, 0.0f};
    Vector3f backward{0.0f, 0.0f, 1.0f};
    Vector3f velocity{0.0f, 0.0f, 0.0f};
    Matrix4x4f worldToCamera = IdentityMatrix();
    bool orthographic = false;
    float nearClip = 0.3f;
    // World width of the pixel viewport at the near clip distance.
    float viewportWidthAtNear = 1.0f;

    static ParticleCameraValues FromCamera(Camera& camera);
    // A perspective camera at position looking along forward (up is world
    // up), for tools and tests.
    static ParticleCameraValues LookingAlong(const Vector3f& position, const Vector3f& forward, float fieldOfView,
                                             float aspect, float nearClip);
};

// The renderer's drawing settings.
struct ParticleQuadSettings
{
    int renderMode = kParticleBillboard;
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float normalDirection = 1.0f;
};

// The particles of one draw: positions through toWorld when transformed
// (a local-space system), colours, sizes and sheet positions computed for
// drawing (sheet null without the texture-sheet module).
struct ParticleQuadSource
{
    const ParticleStorage* storage = nullptr;
    const ColorRGBA32* colors = nullptr;
    const float* sizes = nullptr;
    const float* sheet = nullptr;
    int tilesX = 1;
    int tilesY = 1;
    bool transformed = false;
    Matrix4x4f toWorld = IdentityMatrix();
};

// Four vertices per particle of [from, from + count) into out.
void BuildParticleQuads(const ParticleQuadSource& source, int from, int count, const ParticleCameraValues& camera,
                        const ParticleQuadSettings& settings, ParticleQuadVertex* out);

// The drawing order by sort mode (1 distance, 2 oldest in front, 3 youngest
// in front): order[k] is the particle drawn k-th. cameraPosition and
// cameraBackward are in the particles' space.
void ComputeParticleSortOrder(const ParticleStorage& storage, int sortMode, const Vector3f& cameraPosition,
                              const Vector3f& cameraBackward, int* order);
// Puts element order[k] at k with pairwise swaps along the permutation's
// cycles; swap(a, b) exchanges two elements. order is consumed.
template <class Swap> void ApplyParticleOrder(int* order, int count, const Swap& swap)
{
    for (int i = 0; i < count; ++i)
    {
        if (order[i] < 0)
            continue;
        int j = i;
        for (;;)
        {
            const int k = order[j];
            order[j] = -1 - k;
            if (k == i)
                break;
            swap(j, k);
            j = k;
        }
    }
}
// Sorts the storage in place (and the arrays beside it when given).
void SortParticles(ParticleStorage& storage, int sortMode, const Vector3f& cameraPosition,
                   const Vector3f& cameraBackward, ColorRGBA32* colors = nullptr, float* sizes = nullptr,
                   float* sheet = nullptr);
