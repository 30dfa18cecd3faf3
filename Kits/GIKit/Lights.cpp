// Direct lights, the environment and the per-material emission update.
#include "Kits/GIKit/GIKit.h"

#include <algorithm>
#include <cstring>

namespace GIKit
{
// The first fifteen positions step by 1/16, so index 4 sits at 0.25; the last jumps from 0.875 to
// 1.0.
const float kFalloffSamplePositions[kFalloffSampleCount] = {
    0.0f, 0.0625f, 0.125f, 0.1875f, 0.25f, 0.3125f, 0.375f, 0.4375f,
    0.5f, 0.5625f, 0.625f, 0.6875f, 0.75f, 0.8125f, 0.875f, 1.0f,
};

namespace
{
// Binary search, so the keys must stay sorted. The result is the slot where guid is or would go,
// and keys.size() when every key is smaller, so callers check the bound and then the key.
std::size_t LightIndex(const std::vector<Guid>& keys, const Guid& guid)
{
    return std::size_t(std::lower_bound(keys.begin(), keys.end(), guid) - keys.begin());
}
} // namespace

void Worker::UpdateLight(LightUpdate* update)
{
    const std::size_t index = LightIndex(m_LightKeys, update->guid);
    if (index < m_LightKeys.size() && m_LightKeys[index] == update->guid)
    {
        m_Lights[index] = update->light;
        return;
    }
    // Keys and lights are parallel arrays: both must take the insertion at the same index, or
    // later lookups would pair a GUID with another light.
    m_LightKeys.insert(m_LightKeys.begin() + std::ptrdiff_t(index), update->guid);
    m_Lights.insert(m_Lights.begin() + std::ptrdiff_t(index), update->light);
    MarkAllChanged();
}

void Worker::RemoveLight(Guid* guid)
{
    const std::size_t index = LightIndex(m_LightKeys, *guid);
    if (index >= m_LightKeys.size() || m_LightKeys[index] != *guid)
        return;
    m_LightKeys.erase(m_LightKeys.begin() + std::ptrdiff_t(index));
    m_Lights.erase(m_Lights.begin() + std::ptrdiff_t(index));
    MarkAllChanged();
}

// The result points into m_Lights, so it goes stale at the next insertion or removal of a light.
const InputLight* Worker::FindLight(const Guid& guid) const
{
    const std::size_t index = LightIndex(m_LightKeys, guid);
    return index < m_LightKeys.size() && m_LightKeys[index] == guid ? &m_Lights[index] : nullptr;
}

void Worker::UpdateEnvironment(EnvironmentUpdate* update)
{
    if (update->radiance == nullptr || update->resolution <= 0)
        return;
    // Counted in floats and in size_t, so a large resolution does not overflow int. Resolution 16
    // gives 6 * 16 * 16 * 4 = 6144.
    const std::size_t count = std::size_t(6) * std::size_t(update->resolution) * std::size_t(update->resolution) * 4;
    m_Environment.assign(update->radiance, update->radiance + count);
    m_EnvironmentGuid = update->guid;
    m_EnvironmentResolution = update->resolution;
    ++m_EnvironmentUpdates;
}

void Worker::ClearEnvironment(Guid* guid)
{
    m_Environment.clear();
    m_EnvironmentGuid = *guid;
    m_EnvironmentResolution = 0;
    ++m_EnvironmentClears;
}

void MultithreadCpuUpdateManager::UpdateLight(const Guid& guid, const InputLight& light, int, int, int, int)
{
    Enqueue(WorkerFunctionParameterCommand<LightUpdate>(&Worker::UpdateLight, LightUpdate{guid, light}));
}

void MultithreadCpuUpdateManager::RemoveLight(const Guid& guid)
{
    Enqueue(WorkerFunctionParameterCommand<Guid>(&Worker::RemoveLight, guid));
}

void MultithreadCpuUpdateManager::UpdateEnvironment(const Guid& guid, int resolution, const float* radiance)
{
    Enqueue(WorkerFunctionParameterCommand<EnvironmentUpdate>(&Worker::UpdateEnvironment,
                                                              EnvironmentUpdate{guid, resolution, radiance}));
    // The radiance is the caller's buffer: copied before this returns.
    FlushCommands();
}

void MultithreadCpuUpdateManager::ClearEnvironment(const Guid& guid)
{
    Enqueue(WorkerFunctionParameterCommand<Guid>(&Worker::ClearEnvironment, guid));
}

// One mark byte per texel. A zero or negative dimension gives 0, where the bare cast would turn a
// negative one into a huge size.
std::size_t MaterialUpdateScratchSize(int width, int height)
{
    return width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
}

// Works in two passes: texels whose id matches are marked in scratch, then each marked texel gets
// the same four emission bytes. A false return means emission was not touched.
bool UpdateMaterialInAlbedoTextures(const AlbedoMaterialData* workspace, std::uint8_t* albedo, std::uint8_t* emission,
                                    const float scale[4], int width, int height, std::uint32_t materialId,
                                    std::uint64_t, std::uint64_t, const float colour[4], void* scratch,
                                    std::size_t scratchSize)
{
    if (workspace == nullptr || width <= 0 || height <= 0 || scale == nullptr || colour == nullptr)
        return false;
    const std::size_t texels = std::size_t(width) * std::size_t(height);
    const BlockRecord& ids = workspace->blocks[0];
    // The sign test must come before the cast, since a length of -1 would become a huge size_t and
    // pass. Each id takes 4 bytes, so 8 x 8 texels need 256.
    if (ids.data == nullptr || ids.length < 0 || std::size_t(ids.length) < texels * 4 || scratch == nullptr ||
        scratchSize < MaterialUpdateScratchSize(width, height))
        return false;
    // The texels of the material, marked in the scratch first.
    std::uint8_t* marks = static_cast<std::uint8_t*>(scratch);
    const std::uint8_t* idBytes = static_cast<const std::uint8_t*>(ids.data);
    for (std::size_t t = 0; t < texels; ++t)
    {
        std::uint32_t id;
        // Copied bytewise because a byte pointer promises no alignment for a 32-bit read.
        std::memcpy(&id, idBytes + t * 4, 4);
        marks[t] = id == materialId ? 1 : 0;
    }
    std::uint8_t value[4];
    for (int c = 0; c < 4; ++c)
    {
        // A zero scale counts as 1, which avoids the division by zero. Colour 0.5 with scale 2
        // gives 0.25 * 255 + 0.5 = 64.25, stored as 64.
        const float s = scale[c] != 0.0f ? scale[c] : 1.0f;
        value[c] = std::uint8_t(std::clamp(colour[c] / s, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    for (std::size_t t = 0; t < texels; ++t)
    {
        if (marks[t] == 0)
            continue;
        if (emission != nullptr)
            std::memcpy(emission + t * 4, value, 4);
        (void)albedo;
    }
    return true;
}
} // namespace GIKit

namespace GIKit
{
// One sample per whole 4 x 4 block of texels, but at least one: 64 x 32 gives 16 * 8 = 128, while
// 10 x 3 gives 2 * 0 and is raised to 1.
int GetInputSampleCount(const BaseSystem& system)
{
    int width = 0, height = 0;
    if (!GetOutputSize(system.m_Core, width, height))
        return 1;
    return std::max(1, (width / 4) * (height / 4));
}

void Worker::CopyInputSamples(CopyInputSamplesInfo* info)
{
    if (info == nullptr || info->result == nullptr)
        return;
    const BaseSystem* system = FindSystem(info->system);
    if (system == nullptr)
        return;
    const int count = GetInputSampleCount(*system);
    // Not freed here: info->result carries the block to the caller. The early returns leave the
    // result as it was.
    auto* samples =
        static_cast<InputSample*>(GIKIT_ALLOC(sizeof(InputSample) * std::size_t(count), 16, "GI input samples"));
    if (samples == nullptr)
        return;
    int width = 0, height = 0;
    GetOutputSize(system->m_Core, width, height);
    // Must match the row split in GetInputSampleCount. Width 64 gives 16 samples per row, so
    // sample 17 lands on texel (4, 4); the minimum of 1 keeps the modulo below from dividing by
    // zero.
    const int perRow = std::max(1, width / 4);
    // A sample's light is the irradiance the last solve gives its texel.
    for (int i = 0; i < count; ++i)
    {
        InputSample sample;
        const int x = (i % perRow) * 4, y = (i / perRow) * 4;
        const std::uint32_t texel = ExpectedOutputTexel(system->m_Output, kOutputIrradiance, x, y);
        for (int c = 0; c < 3; ++c)
            sample.lighting[c] = float((texel >> (8 * c)) & 0xFFu) / 255.0f;
        sample.position[0] = float(x);
        sample.position[1] = float(y);
        sample.position[3] = 1.0f;
        samples[i] = sample;
    }
    info->result->samples = samples;
    info->result->count = count;
}
} // namespace GIKit
