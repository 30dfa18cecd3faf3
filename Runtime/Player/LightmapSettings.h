#pragma once
// The per-scene lightmap data as the render loops and the GI module read it:
// baked lightmaps resolved to device texture ID pairs, the realtime GI scene
// mapping, the GI settings and the decode vectors for the shaders. Every
// scene file carries one; the current one is the level manager of slot 23.
//
// The lightmaps are 2D texture references; the textures, which sit above
// the player, resolve them through the player's textures service
// (PlayerServices.h). The light-probe set is held by reference only: the
// cameras module resolves it (GetLightProbes); the decode values are the
// textures module's (GetTextureDecodeValues).
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/SphericalHarmonics.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <cstdint>

class BaseRenderer;
class Texture2D;
class WakeAfterLoadQueue;

// "PPtr<Texture2D>", defined here: the player names the class without its
// header (Runtime/Textures/Texture2D.h declares the same).
template <> const char* PPtr<Texture2D>::GetTypeString();

constexpr int kClassIDLightmapSettings = 157;

// Reference type of the scene's light-probe set.
struct LightProbesReference
{
    static constexpr int kClassID = 258;
    static constexpr const char* kPPtrTypeName = "PPtr<LightProbes>";
};

struct LightmapData
{
    PPtr<Texture2D> m_Lightmap;
    PPtr<Texture2D> m_IndirectLightmap;

    static const char* GetTypeString() { return "LightmapData"; }
    static constexpr bool kMightContainReferences = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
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

    static const char* GetTypeString() { return "GISettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct EnlightenRendererInformation
{
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem{1, 1, 0, 0};
    int systemId = 0;
    Hash128 instanceHash;

    static const char* GetTypeString() { return "EnlightenRendererInformation"; }
    static constexpr bool kMightContainReferences = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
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

    static const char* GetTypeString() { return "EnlightenSystemInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct EnlightenSystemAtlasInformation
{
    int atlasSize = 0;
    Hash128 atlasHash;
    int firstSystemId = 0;

    static const char* GetTypeString() { return "EnlightenSystemAtlasInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct EnlightenTerrainChunksInformation
{
    int firstSystemId = 0;
    int numChunksInX = 0;
    int numChunksInY = 0;

    static const char* GetTypeString() { return "EnlightenTerrainChunksInformation"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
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

    static const char* GetTypeString() { return "EnlightenSceneMapping"; }
    static constexpr bool kMightContainReferences = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Clear();
    // After every read: an index outside its array drops the whole mapping
    // with an error (false); otherwise the lookup is rebuilt.
    bool ValidateAndRebuildLookup();
    // The renderer's record, or -1.
    int FindRendererIndex(int rendererInstanceID) const;

    // The operations below belong to the textures library
    // (Runtime/Textures/GISceneMapping.cpp); the player calls none of
    // them. Every index read from the records is checked before use.

    // The lookup from scratch: (instance ID, entry) for every renderer entry,
    // stable-sorted by instance ID.
    void RebuildRendererIndex();
    // The system's first renderer entry and its count; null and 0 outside
    // the systems, or when its renderers do not lie inside the array.
    const EnlightenRendererInformation* GetSystemRenderers(int systemIndex) const;
    int GetSystemRendererCount(int systemIndex) const;
    // The first entry of the renderer, or null.
    const EnlightenRendererInformation* FindRenderer(int rendererInstanceID) const;
    // The input-system hash of the renderer's system; zero when the renderer
    // is not in the mapping.
    Hash128 GetRendererSystemHash(int rendererInstanceID) const;
    // Every system's radiosity hash, in system order.
    void CollectRadiositySystemHashes(dynamic_array<Hash128>& hashes) const;
    int FindSceneRange(int owner) const;
    static int FindSceneRange(const dynamic_array<SceneIndexRange>& ranges, int owner);
    // The terrain whose first system's first renderer is the renderer.
    bool GetTerrainChunks(int rendererInstanceID, int& firstSystem, int& numChunksInX, int& numChunksInY) const;
    // Scale and offset of the system's chunk inside the renderer's terrain.
    bool GetTerrainChunkUVST(int rendererInstanceID, const Hash128& systemHash, Vector4f& scaleOffset) const;
    // The chunk counts of the terrain whose first system has the hash.
    bool GetTerrainChunkCounts(const Hash128& systemHash, int& numChunksInX, int& numChunksInY) const;
    // First system with the input-system hash, or -1 (null).
    int FindSystemIndex(const Hash128& inputSystemHash) const;
    const EnlightenSystemInformation* FindSystem(const Hash128& inputSystemHash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* FindSystemAtlas(const Hash128& inputSystemHash) const;
    // The entry's scale-offset in its system, made relative to the
    // renderer's own lightmap scale-offset when the renderer is static-batched.
    static Vector4f ComputeDynamicLightmapST(const BaseRenderer* renderer, const EnlightenRendererInformation& entry);

    // One range over every system for the owner (none without systems).
    void ResetSceneRanges(int owner);
    // Appends the other mapping as the owner's new scene range.
    void AppendMapping(int owner, const EnlightenSceneMapping& other);
    static void AddSceneRange(int owner, int firstSystem, int systemCount, dynamic_array<SceneIndexRange>& ranges);
    struct AtlasShift
    {
        int firstAtlas; // first atlas index after the removed ones, or -1
        int delta;      // minus the number of atlases removed
    };
    // Removes a range with its renderers, systems, atlases and terrains.
    // (-1, 0) when it was the last range (or there was nothing to remove);
    // a range that does not fit the records is refused with an error and
    // changes nothing.
    AtlasShift RemoveSceneRange(int rangeIndex);
};

struct LightmapTextureIDPair
{
    int lightmap = 0;
    int indirect = 0;
};

struct LightmapTextureIDTriple
{
    int lightmap = 0;
    int directionality = 0;
    int normal = 0;
};

class LightmapSettings : public LevelGameManager
{
    ORVEX_OBJECT_CLASS(LightmapSettings, LevelGameManager, kClassIDLightmapSettings)
public:
    void Reset() override;
    // Resolves the lightmap textures; the load mode plays no part.
    void WakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void RebuildLightmapTextureIDs();
    void ReplaceLightmaps(const dynamic_array<LightmapData>& lightmaps);
    void SetRealtimeLightmapTextureIDs(const int* triples, int count);

    // The pair a renderer's 16-bit static index binds; the zero pair for any
    // index not below the pair count (0xFFFE and 0xFFFF included).
    const LightmapTextureIDPair& GetLightmapTextureIDs(std::uint16_t staticIndex) const;

    // The triple a renderer's dynamic index binds; the zero triple for any
    // index past the table.
    LightmapTextureIDTriple GetRealtimeLightmapTextureIDs(std::uint16_t dynamicIndex) const;

    Vector4f GetBakedLightmapDecodeValues() const;
    static Vector4f GetRealtimeLightmapDecodeValues();

    EnlightenSceneMapping& GetSceneMapping() { return m_EnlightenSceneMapping; }

    EnlightenSceneMapping m_EnlightenSceneMapping;
    PPtr<LightProbesReference> m_LightProbes;
    dynamic_array<LightmapData> m_Lightmaps{kMemDynamicArray};
    int m_LightmapsMode = 1;
    GISettings m_GISettings;
    int m_RuntimeCPUUsage = 25;

    dynamic_array<LightmapTextureIDPair> lightmapTextureIDs{kMemDynamicArray};
    dynamic_array<int> realtimeLightmapTextureIDs{kMemDynamicArray};
    // Not stored: 2 turns the directional-lightmap keywords off.
    int lightmapState = 0;

    using SceneIndexRange = EnlightenSceneMapping::SceneIndexRange;
    dynamic_array<SceneIndexRange> lightmapSceneRanges{kMemDynamicArray};

    // A freshly loaded scene owns everything: one range each over the
    // systems and the lightmaps (none for an empty array).
    void AssignSceneRanges(int sceneHandle);
};

// The level manager in slot 23, or null.
LightmapSettings* GetLightmapSettingsIfExists();
LightmapSettings* GetLightmapSettings();

// The after-wake scene callback: the current settings give the whole of
// their lightmaps and systems to the scene just loaded.
void LightmapsOnSceneAwake(int sceneHandle, WakeAfterLoadQueue* queue, AwakeFromLoadMode mode);
// Run by the start-up callback table: add and remove LightmapsOnSceneAwake
// on the engine's after-wake scene list.
void RegisterLightmapSceneCallbacks(void* userData);
void UnregisterLightmapSceneCallbacks(void* userData);

// The device texture ID of a lightmap reference, or the built-in black
// texture's when it does not resolve.
int LightmapTextureIDOrBlack(const PPtr<Texture2D>& texture);

// (u, v, w) with p ~ u a + v b + w c, by projected areas.
Vector3f TriangleBarycentrics(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& p);
