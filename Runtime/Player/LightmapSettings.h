#pragma once
// The per-scene lightmap data as the render loops and the GI module read it:
// baked lightmaps resolved to device texture ID pairs, the realtime GI scene
// mapping, the GI settings and the decode vectors for the shaders.
//
// Object references are held as instance IDs until the settings become the
// scene's level game manager with their stored form; textures resolve
// through Texture2DStandIn until Texture2D exists.
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"

#include <cstdint>

// What the lightmap code needs of a texture: its device texture ID and its
// decode values, by the texture's instance ID. Replaced by Texture2D.
struct Texture2DStandIn
{
    // False when the reference does not resolve.
    bool (*resolve)(int instanceID, int& textureID, int& usageMode, int& colorSpace) = nullptr;
    int blackTextureID = 0;
};
Texture2DStandIn& GetTexture2DStandIn();

// The texture decode values for a usage mode and linear flag; mode 0 (plain
// lightmaps) decodes as (1, 0.01, 0, 0).
Vector4f GetTextureDecodeValues(int usageMode, int linear);

struct LightmapData
{
    int m_Lightmap = 0;         // PPtr<Texture2D>
    int m_IndirectLightmap = 0; // PPtr<Texture2D>
};

struct GISettings
{
    float m_BounceScale = 1.0f;
    float m_IndirectOutputScale = 1.0f;
    float m_AlbedoBoost = 1.0f;
    float m_TemporalCoherenceThreshold = 1.0f;
    std::uint32_t m_EnvironmentLightingMode = 0;
    bool m_EnableBakedLightmaps = true;
    bool m_EnableRealtimeLightmaps = true;
};

struct EnlightenRendererInformation
{
    int renderer = 0; // PPtr<Object>
    Vector4f dynamicLightmapSTInSystem{1, 1, 0, 0};
    int systemId = 0;
    Hash128 instanceHash;
};

struct EnlightenSystemInformation
{
    std::uint32_t rendererIndex = 0;
    std::uint32_t rendererSize = 0;
    int atlasIndex = 0;
    int atlasOffsetX = 0;
    int atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;
};

struct EnlightenSystemAtlasInformation
{
    int atlasSize = 0;
    Hash128 atlasHash;
    int firstSystemId = 0;
};

struct EnlightenTerrainChunksInformation
{
    int firstSystemId = 0;
    int numChunksInX = 0;
    int numChunksInY = 0;
};

struct EnlightenSceneMapping
{
    dynamic_array<EnlightenRendererInformation> m_Renderers{kMemDynamicArray};
    dynamic_array<EnlightenSystemInformation> m_Systems{kMemDynamicArray};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{kMemDynamicArray};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{kMemDynamicArray};

    struct LookupEntry
    {
        int rendererInstanceID;
        int index;
    };
    // Sorted by instance ID.
    dynamic_array<LookupEntry> rendererLookup{kMemDynamicArray};

    struct SceneIndexRange
    {
        int sceneHandle;
        int first;
        int count;
    };
    dynamic_array<SceneIndexRange> systemSceneRanges{kMemDynamicArray};

    void Clear();
    // After every read: an index outside its array drops the whole mapping
    // with an error (false); otherwise the lookup is rebuilt.
    bool ValidateAndRebuildLookup();
    // The renderer's record, or -1.
    int FindRendererIndex(int rendererInstanceID) const;
};

struct LightmapTextureIDPair
{
    int lightmap = 0;
    int indirect = 0;
};

class LightmapSettings
{
public:
    LightmapSettings();

    void Reset();
    void RebuildLightmapTextureIDs();
    void ReplaceLightmaps(const dynamic_array<LightmapData>& lightmaps);
    void SetRealtimeLightmapTextureIDs(const int* triples, int count);

    // The pair a renderer's 16-bit static index binds; the zero pair for any
    // index not below the pair count (0xFFFE and 0xFFFF included).
    const LightmapTextureIDPair& GetLightmapTextureIDs(std::uint16_t staticIndex) const;

    Vector4f GetBakedLightmapDecodeValues() const;
    Vector4f GetRealtimeLightmapDecodeValues() const;

    // The stored layouts older than the current one (5; GISettings 2).
    void ConvertStoredVersion(int storedVersion, int storedGISettingsVersion, bool hasDynamicEnv, bool dynamicEnv);

    EnlightenSceneMapping& GetSceneMapping() { return m_EnlightenSceneMapping; }

    EnlightenSceneMapping m_EnlightenSceneMapping;
    int m_LightProbes = 0; // PPtr<LightProbes>
    dynamic_array<LightmapData> m_Lightmaps{kMemDynamicArray};
    int m_LightmapsMode = 1;
    GISettings m_GISettings;
    int m_RuntimeCPUUsage = 25;

    dynamic_array<LightmapTextureIDPair> lightmapTextureIDs{kMemDynamicArray};
    dynamic_array<int> realtimeLightmapTextureIDs{kMemDynamicArray};

    using SceneIndexRange = EnlightenSceneMapping::SceneIndexRange;
    dynamic_array<SceneIndexRange> lightmapSceneRanges{kMemDynamicArray};

    // A freshly loaded scene owns everything: one range each over the
    // systems and the lightmaps (none for an empty array).
    void AssignSceneRanges(int sceneHandle);
};

// The colour space PlayerSettings::ColorSpaceInUse answers (0 gamma,
// 1 linear); set by the player settings until they answer it themselves.
int LightmapColorSpaceInUse();
void SetLightmapColorSpaceInUse(int colorSpace);

// The texture ID of a lightmap reference, or the black texture's.
int LightmapTextureIDOrBlack(int textureInstanceID);

// (u, v, w) with p ~ u a + v b + w c, by projected areas.
Vector3f TriangleBarycentrics(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p);
