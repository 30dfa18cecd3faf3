#pragma once
// The direct lighting the kit is told of each frame, tracked by content
// hashes: a light is known to the kit by the hash of everything about it
// that matters, and the environment is sent again only when the hash of
// the ambient settings changes. Main thread.
#include "Kits/GIKit/GIKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class GIRuntimeManager;
class Light;
class Material;
class Object;

// A running 128-bit hash: bytes hashed one value after another hash as
// their concatenation, from a zero seed or the one given.
class GIContentHash
{
public:
    GIContentHash() = default;
    explicit GIContentHash(const Hash128& seed) : m_Seed(seed) {}
    GIContentHash& Add(const void* data, std::size_t size);
    template <class T> GIContentHash& AddValue(const T& value) { return Add(&value, sizeof(T)); }
    Hash128 Finish() const;

private:
    // Light and ambient records fit inline; longer input spills over.
    static constexpr std::size_t kInline = 192;
    Hash128 m_Seed;
    std::uint8_t m_Inline[kInline];
    std::size_t m_Size = 0;
    std::vector<std::uint8_t> m_Bytes;
};

// Floats times 1000, plus 0.5, truncated to i32.
std::int32_t QuantiseGIValue(float value);

Hash128 ComputeAmbientHash();
Hash128 ComputeEnvironmentHash();
Hash128 ComputeSkyboxHash(Material* skybox);
Hash128 ComputeMaterialHash(const Material* material);
Hash128 ComputeLightHash(Light& light);

// The scene's lights, in list order, that are no asset, enabled, on an
// active game object, and whose lightmapping value v has (mask & v) == v,
// or every such light when all is set.
void CollectGILights(int mask, bool all, std::vector<Light*>& lights);
Light* CastToLight(Object* object);

void UpdateEnvironment(GIRuntimeManager& manager);
void UpdateInputLights(GIRuntimeManager& manager);
// Built on first use, kept until the manager goes.
const GIKit::LightFalloffTable* GetLightFalloffTable(GIRuntimeManager& manager);
