#include "Runtime/GI/GILightTracking.h"

#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/GILightingInputs.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/ObjectModel/Maths/SpookyHash.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/Assets/Material.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kEnvironmentBytesPerTexel = 96; // six faces of four floats

std::int32_t ColorSpaceValue()
{
    return PlayerSettings::ColorSpaceInUse() == 1 ? 1 : 0;
}

ColorRGBAf Scale(const ColorRGBAf& c, float s)
{
    return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s);
}

Hash128 HashOf(const void* data, std::size_t size)
{
    return GIContentHash().Add(data, size).Finish();
}

void AddNameText(GIContentHash& hash, FastPropertyName name)
{
    const char* text = name.GetName();
    if (text != nullptr)
        hash.Add(text, std::strlen(text));
}
} // namespace

GIContentHash& GIContentHash::Add(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (m_Bytes.empty() && m_Size + size <= kInline)
    {
        std::memcpy(m_Inline + m_Size, bytes, size);
        m_Size += size;
        return *this;
    }
    if (m_Bytes.empty())
        m_Bytes.assign(m_Inline, m_Inline + m_Size);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    m_Size = m_Bytes.size();
    return *this;
}

Hash128 GIContentHash::Finish() const
{
    Hash128 result = m_Seed;
    const std::uint8_t* bytes = m_Bytes.empty() ? m_Inline : m_Bytes.data();
    SpookyHash::Hash128(bytes, m_Size, result.hashData.u64[0], result.hashData.u64[1]);
    return result;
}

std::int32_t QuantiseGIValue(float value)
{
    return std::int32_t(value * 1000.0f + 0.5f);
}

Hash128 ComputeSkyboxHash(Material* skybox)
{
    Vector3f direction(0.0f, 0.0f, -1.0f);
    const RenderSettings* settings = GetRenderSettings();
    Light* sun = settings != nullptr ? settings->GetSun() : nullptr;
    if (sun != nullptr)
        if (GameObject* gameObject = sun->GetGameObjectPtr())
            if (Transform* transform = gameObject->GetTransform())
                direction = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    const Hash128 material = ComputeMaterialHash(skybox);
    const std::int32_t quantised[3] = {QuantiseGIValue(direction.x), QuantiseGIValue(direction.y),
                                       QuantiseGIValue(direction.z)};
    const Hash128 sunHash = HashOf(quantised, sizeof(quantised));
    return GIContentHash(material).Add(sunHash.hashData.bytes, 16).AddValue(ColorSpaceValue()).Finish();
}

Hash128 ComputeAmbientHash()
{
    const RenderSettings* settings = GetRenderSettings();
    if (settings == nullptr)
        return Hash128();
    const float intensity = settings->m_AmbientIntensity;
    if (!(intensity > 0.0f))
        return Hash128();
    Material* skybox = settings->m_SkyboxMaterial.Dereference();
    if (settings->m_AmbientMode == 0 && skybox != nullptr)
    {
        const Hash128 sky = ComputeSkyboxHash(skybox);
        return GIContentHash().Add(sky.hashData.bytes, 16).AddValue(intensity).Finish();
    }
    if (settings->m_AmbientMode == 1)
        return GIContentHash()
            .AddValue(Scale(settings->m_AmbientSkyColor, intensity))
            .AddValue(Scale(settings->m_AmbientEquatorColor, intensity))
            .AddValue(Scale(settings->m_AmbientGroundColor, intensity))
            .AddValue(ColorSpaceValue())
            .Finish();
    const ColorRGBAf sky = Scale(settings->m_AmbientSkyColor, intensity);
    if (sky.r != 0.0f || sky.g != 0.0f || sky.b != 0.0f)
        return HashOf(&sky, sizeof(sky));
    return Hash128();
}

Hash128 ComputeEnvironmentHash()
{
    const LightmapSettings* lightmaps = GetLightmapSettingsIfExists();
    if (lightmaps == nullptr)
        return ComputeAmbientHash();
    const GISettings& gi = lightmaps->m_GISettings;
    if (gi.m_EnvironmentLightingMode == 0 && gi.m_EnableRealtimeLightmaps)
        return ComputeAmbientHash();
    if (gi.m_EnableBakedLightmaps)
        return Hash128();
    return ComputeAmbientHash();
}

Hash128 ComputeMaterialHash(const Material* material)
{
    if (material == nullptr)
        return Hash128();
    const OrvexPropertySheet& saved = material->GetSavedProperties();
    std::vector<Hash128> records;
    records.reserve(saved.m_TexEnvs.size() + saved.m_Floats.size() + saved.m_Colors.size());
    for (const auto& [name, texEnv] : saved.m_TexEnvs)
    {
        GIContentHash record;
        AddNameText(record, name);
        record.AddValue(texEnv.m_Texture.GetInstanceID()).AddValue(texEnv.m_Scale).AddValue(texEnv.m_Offset);
        records.push_back(record.Finish());
    }
    for (const auto& [name, value] : saved.m_Floats)
    {
        GIContentHash record;
        AddNameText(record, name);
        records.push_back(record.AddValue(value).Finish());
    }
    for (const auto& [name, value] : saved.m_Colors)
    {
        GIContentHash record;
        AddNameText(record, name);
        records.push_back(record.AddValue(value).Finish());
    }
    // The tables' order does not count.
    std::sort(records.begin(), records.end(), [](const Hash128& a, const Hash128& b) { return GuidSetKeyLess(a, b); });
    GIContentHash hash;
    for (const Hash128& record : records)
        hash.Add(record.hashData.bytes, 16);
    hash.AddValue(std::uint32_t(material->GetLightmapFlags()));
    const EngineString& keywords = material->GetShaderKeywordString();
    hash.Add(keywords.c_str(), keywords.size());
    return hash.Finish();
}

Hash128 ComputeLightHash(Light& light)
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    if (GameObject* gameObject = light.GetGameObjectPtr())
        if (Transform* transform = gameObject->GetTransform())
            transform->GetLocalToWorldMatrix(matrix);
    // A directional light is the same wherever it stands.
    if (light.GetType() == kLightDirectional)
    {
        matrix[12] = 0.0f;
        matrix[13] = 0.0f;
        matrix[14] = 0.0f;
        matrix[15] = 1.0f;
    }
    // One flat record, hashed once: the quantised matrix sits in it rather
    // than a hash of its own.
    struct LightRecord
    {
        std::int32_t type;
        std::int32_t matrix[16];
        float range, spotAngle;
        ColorRGBAf color;
        float intensity, bounceIntensity;
        std::int32_t shadows;
        std::uint8_t zeros[16];
    } record;
    static_assert(sizeof(LightRecord) == 4 + 64 + 8 + 16 + 8 + 4 + 16, "no padding inside the hashed record");
    record.type = std::int32_t(light.GetType());
    for (int i = 0; i < 16; ++i)
        record.matrix[i] = QuantiseGIValue(matrix[i]);
    record.range = light.GetRange();
    record.spotAngle = light.GetSpotAngle();
    record.color = light.GetColor();
    record.intensity = light.GetIntensity();
    record.bounceIntensity = light.GetBounceIntensity();
    record.shadows = std::int32_t(light.GetShadows());
    std::memset(record.zeros, 0, sizeof(record.zeros));
    Hash128 result;
    SpookyHash::Hash128(&record, sizeof(record), result.hashData.u64[0], result.hashData.u64[1]);
    return result;
}

void CollectGILights(int mask, bool all, std::vector<Light*>& lights)
{
    GetLightRegistry().ForEach(
        [&](Light& light)
        {
            if (light.IsPersistent() || !light.IsActiveAndEnabled())
                return;
            const int value = light.GetLightmappingForBake();
            if (all || (mask & value) == value)
                lights.push_back(&light);
        });
}

Light* CastToLight(Object* object)
{
    return object != nullptr && object->GetClassID() == kClassIDLight ? static_cast<Light*>(object) : nullptr;
}

void UpdateInputLights(GIRuntimeManager& manager)
{
    GIUpdateManager* updates = manager.GetUpdateManager();
    if (updates == nullptr)
        return;
    const LightmapSettings* lightmaps = GetLightmapSettingsIfExists();
    const bool baked = lightmaps == nullptr || lightmaps->m_GISettings.m_EnableBakedLightmaps;
    const bool realtime = lightmaps == nullptr || lightmaps->m_GISettings.m_EnableRealtimeLightmaps;
    const int mask = !baked ? 7 : realtime ? 4 : 0;

    std::vector<Light*> lights;
    CollectGILights(mask, false, lights);
    GuidSet<GIInputLightEntry> wanted;
    for (Light* light : lights)
        wanted.Insert(GIInputLightEntry{ComputeLightHash(*light), light});

    GuidSet<GIInputLightEntry>& current = manager.GetInputLights();
    dynamic_array<Hash128> added(kMemGI);
    dynamic_array<GIInputLightEntry> removed(kMemGI);
    if (GuidSet<GIInputLightEntry>::Diff(current, wanted, added, removed) == 0)
        return;
    for (const GIInputLightEntry& entry : removed)
    {
        updates->RemoveLight(GIHashToGuid(entry.key));
        current.Remove(entry.key);
    }
    for (const Hash128& key : added)
    {
        const GIInputLightEntry* entry = wanted.Find(key);
        if (entry == nullptr)
            continue;
        current.Insert(*entry);
        GIKit::InputLight record;
        if (ConvertLightToInputLight(*entry->light, record))
            updates->UpdateLight(GIHashToGuid(key), record, 1, 0, 0, 1);
    }
}

void UpdateEnvironment(GIRuntimeManager& manager)
{
    GIUpdateManager* updates = manager.GetUpdateManager();
    if (updates == nullptr)
        return;
    const Hash128 hash = ComputeEnvironmentHash();
    if (hash == manager.GetEnvironmentHash())
        return;
    const GIKit::Guid guid = manager.GetEnvironmentGuid();
    if (hash != Hash128())
    {
        const int resolution = manager.GetEnvironmentResolution();
        const std::size_t bytes =
            std::size_t(kEnvironmentBytesPerTexel) * std::size_t(resolution) * std::size_t(resolution);
        float* buffer = manager.GetEnvironmentBuffer(bytes);
        if (buffer != nullptr && CaptureGIEnvironment(resolution, buffer))
            updates->UpdateEnvironment(guid, resolution, buffer);
        else
            updates->ClearEnvironment(guid);
    }
    else
        updates->ClearEnvironment(guid);
    updates->UpdateEverything();
    manager.SetEnvironmentHash(hash);
}

const GIKit::LightFalloffTable* GetLightFalloffTable(GIRuntimeManager& manager)
{
    GIKit::LightFalloffTable*& table = manager.FalloffTableSlot();
    if (table == nullptr)
    {
        table = ORVEX_NEW(kMemGI, GIKit::LightFalloffTable);
        table->header[0] = 0;
        table->header[1] = 0;
        // The engine's attenuation over a unit range: 1 / (1 + 25 d²).
        for (int i = 0; i < 13; ++i)
        {
            const float x = GIKit::kFalloffSamplePositions[i + 2];
            table->values[i] = 1.0f / (1.0f + 25.0f * x * x);
        }
    }
    return table;
}
