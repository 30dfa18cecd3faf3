#pragma once
// The light component: stored settings, their validation, the values the
// render loops read without recomputing (final colour, spot-cone terms,
// light texture and keyword, per-vertex block, cached world matrix) and the
// global list of lights that cameras cull.
#include "Runtime/Meshes/CommandBuffer.h"
#include "Runtime/ObjectModel/Maths/Color.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Serialization/Transfer/TransferFlags.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

constexpr int kClassIDLight = 108;

class Light;
class Texture;

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

enum LightRenderMode
{
    kLightRenderModeAuto = 0,
    kLightRenderModeImportant = 1,
    kLightRenderModeNotImportant = 2,
};

// The keyword the light's pass variant is chosen by.
enum LightKeyword
{
    kLightKeywordSpot = 0,
    kLightKeywordDirectional = 1,
    kLightKeywordDirectionalCookie = 2,
    kLightKeywordPoint = 3,
    kLightKeywordPointCookie = 4,
    kLightKeywordCount = 5,
};

// The keyword names, by LightKeyword.
const char* GetLightKeywordName(int keyword);

struct ShadowSettings
{
    int m_Type = 0;
    int m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", TransferMetaFlags(0x800));
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_NormalBias, "m_NormalBias");
    }
};

// The 32-bit layer mask of the light as stored ("BitField").
struct LightCullingMask
{
    uint32_t m_Bits = 0xFFFFFFFFu;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", TransferMetaFlags(0x400001));
        // The first form kept layers 16 and up in bit 5.
        if (transfer.IsVersionSmallerOrEqual(1) && (m_Bits & 0x20u) != 0)
            m_Bits |= 0xFFFF0000u;
    }
};

// The flare asset by instance ID; the flare class lives with the lens
// flares, which resolve it.
struct LightFlareReference
{
    int instanceID = 0;
    static const char* GetTypeString() { return "PPtr<Flare>"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.TransferObjectReference(instanceID);
    }
};

// What per-vertex lighting reads of a light.
struct VertexLightData
{
    Vector4f position{0, 0, 0, 1};
    Vector4f spotDirection{1, 0, 0, 0};
    ColorRGBAf color{0, 0, 0, 0};
    float range = 0.0f;
    float quadAtten = 0.0f;
    float spotAngle = -1.0f;
    int type = kLightPoint;
};

// Where halos and lens flares keep their entries for a light. The halo and
// flare managers install these; without them a light holds no entries.
struct LightAttachmentHooks
{
    // Brings the light's halo (flare) entry in line with its state: adds,
    // updates or releases it.
    void (*updateHalo)(Light& light) = nullptr;
    void (*updateFlare)(Light& light) = nullptr;
    // Releases the entry the light holds, if any (the light left its list).
    void (*releaseHalo)(Light& light) = nullptr;
    void (*releaseFlare)(Light& light) = nullptr;
};
LightAttachmentHooks& GetLightAttachmentHooks();

// Intrusive membership of the global light list.
struct LightListNode
{
    LightListNode* previous = nullptr;
    LightListNode* next = nullptr;
    Light* owner = nullptr;
    // The light's slot in the registry's arrays while listed.
    int index = -1;
    bool IsInList() const { return next != nullptr; }
};

// What a light cull reads of every listed light, index-aligned with the
// registry and refreshed whenever one of its inputs changes, so that a cull
// runs over these arrays without visiting the lights. The arrays are padded
// to whole groups of four; the padding lanes have no mask.
struct LightCullingArrays
{
    std::vector<float> x, y, z;
    // The range; for a spot light the range over the cosine of the half
    // angle (the sphere around its cone).
    std::vector<float> radius;
    std::vector<int> type;
    // The light's culling mask when it may light a camera at all (every
    // test of IsLightValidForCamera but the layers'), else 0.
    std::vector<std::uint32_t> mask;
    // What a kept light's record takes of it, so that setting the record up
    // visits the light itself only for a spot light or a cookie.
    struct Record
    {
        std::uint32_t cullingMask = 0;
        int renderMode = 0;
        int bakeState = 0;
        float range = 0.0f;
        float luminance = 0.0f;
        // A cookie reference is set (whether it resolves is asked then).
        bool cookieSet = false;
    };
    std::vector<Record> records;
};

class Light : public Behaviour
{
    ORVEX_OBJECT_CLASS(Light, Behaviour, kClassIDLight)
public:
    Light(MemoryLabel label, ObjectCreationMode mode);
    // The transform-change handler, the old field name and the light list.
    static void InitializeClass();
    static void CleanupClass();

    void AddToManager() override { RegisterWithManager(); }
    void RemoveFromManager() override { UnregisterFromManager(); }
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override { ValidateSettings(); }
    void Reset() override;
    void MainThreadCleanup() override;
    // Command buffers attached around the shadow map (0, 1) and the
    // screen-space shadow mask (2, 3).
    CommandBufferLists& GetCommandBuffers() { return m_CommandBuffers; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Clamps the stored fields (non-finite values take their defaults) and
    // drops a cookie of the wrong kind.
    void ValidateSettings();
    void RegisterWithManager();
    void UnregisterFromManager();
    void TransformChanged();

    // Stored fields.
    int GetType() const { return m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return m_Color; }
    // Marks the light changed.
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return m_Intensity; }
    // Clamped to 0..8 (NaN gives 0); marks the light changed and recomputes
    // the final colour.
    void SetIntensity(float intensity);
    float GetRange() const { return m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return m_CookieSize; }
    void SetCookieSize(float size);
    const ShadowSettings& GetShadowSettings() const { return m_Shadows; }
    void SetShadowSettings(const ShadowSettings& shadows) { m_Shadows = shadows; }
    int GetShadows() const { return m_Shadows.m_Type; }
    void SetShadows(int type) { m_Shadows.m_Type = type; }
    Texture* GetCookie() const;
    // Without a look-up when no cookie is set.
    bool HasCookie() const { return m_Cookie.GetInstanceID() != 0 && GetCookie() != nullptr; }
    void SetCookie(Texture* cookie);
    bool GetDrawHalo() const { return m_DrawHalo; }
    void SetDrawHalo(bool drawHalo);
    bool GetActuallyLightmapped() const { return m_ActuallyLightmapped; }
    void SetActuallyLightmapped(bool value)
    {
        m_ActuallyLightmapped = value;
        RefreshCullingData();
    }
    int GetFlareInstanceID() const { return m_Flare.instanceID; }
    void SetFlareInstanceID(int instanceID);
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode)
    {
        m_RenderMode = mode;
        RefreshCullingData();
    }
    uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    void SetCullingMask(uint32_t mask)
    {
        m_CullingMask.m_Bits = mask;
        RefreshCullingData();
    }
    int GetLightmapping() const { return m_Lightmapping; }
    void SetLightmapping(int mode)
    {
        m_Lightmapping = mode;
        RefreshCullingData();
    }
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }

    // Derived values.
    bool IsChanged() const { return m_VertexDataDirty; }
    void ClearChanged() { m_VertexDataDirty = false; }
    // Colour times intensity (alpha kept), in linear space when that is in use.
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetCotanHalfSpotAngle() const { return m_CotanHalfSpotAngle; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpotAngle; }
    Texture* GetLightTexture() const;
    int GetCookieKind() const { return m_CookieKind; }
    int GetLightKeyword() const { return m_LightKeyword; }
    const Matrix4x4f& GetWorldToLightMatrix() const { return m_WorldToLight; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The transform's forward axis, (0, 0, 1) without a transform.
    Vector3f GetForward() const;
    // The quality level's resolution when the stored one is -1.
    int GetShadowResolution() const;
    bool IsValidToRender() const
    {
        if (m_Type == kLightPoint)
            return m_Range >= 1e-8f;
        if (m_Type == kLightSpot)
            return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
        return true;
    }
    int GetLightmappingForBake() const { return m_Type == kLightArea ? 2 : m_Lightmapping; }
    // 25 / range², kept finite.
    float GetQuadraticAttenuation() const
    {
        // A range too small to square stays finite, so no 0 × inf reaches a shader.
        const float range2 = m_Range * m_Range;
        return range2 > 0.0f ? std::min(25.0f / range2, std::numeric_limits<float>::max())
                             : std::numeric_limits<float>::max();
    }
    float GetAttenuationForDistanceSquared(float distanceSquared) const
    {
        return 1.0f / (1.0f + std::min(GetQuadraticAttenuation() * distanceSquared, std::numeric_limits<float>::max()));
    }
    // The per-vertex block, refreshed when the light changed since.
    const VertexLightData& GetVertexLightData();
    void ComputeVertexLightData();

    // The light's texture-space matrix from a world-to-light matrix, by
    // cookie kind; false (out untouched) for a directional light without
    // cookie.
    bool GetMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const;

    void Precalc();
    void SetupLightTexture();
    void UpdateHalo();
    void UpdateFlare();

    // Entries the halo and flare managers hold for the light.
    int GetHaloHandle() const { return m_HaloHandle; }
    void SetHaloHandle(int handle) { m_HaloHandle = handle; }
    int GetFlareHandle() const { return m_FlareHandle; }
    void SetFlareHandle(int handle) { m_FlareHandle = handle; }

    LightListNode& GetListNode() { return m_ListNode; }

    // On a game object that is active, and enabled.
    bool IsActiveAndEnabled() const;

private:
    friend class LightRegistry;
    void CacheTransform();
    // Brings the registry's culling arrays in line with the light's fields.
    void RefreshCullingData();

    // What a light cull reads of every light, side by side: the walk over
    // all lights and the records of the kept ones touch one or two cache
    // lines a light instead of four.
    int m_Type;
    float m_Intensity;
    float m_Range;
    float m_SpotAngle;
    LightCullingMask m_CullingMask;
    bool m_ActuallyLightmapped;
    int m_Lightmapping;
    Vector3f m_WorldPosition{0, 0, 0};
    float m_InvCosHalfSpotAngle = 1.0352762f;
    ColorRGBAf m_Color;
    int m_RenderMode;
    PPtr<Texture> m_Cookie;

    float m_CookieSize;
    ShadowSettings m_Shadows;
    bool m_DrawHalo;
    LightFlareReference m_Flare;
    float m_BounceIntensity;

    Matrix4x4f m_WorldToLight;
    ColorRGBAf m_FinalColor;
    float m_CotanHalfSpotAngle = 3.7320508f;
    PPtr<Texture> m_LightTexture;
    int m_CookieKind = 0;
    int m_LightKeyword = kLightKeywordDirectional;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    VertexLightData m_VertexLightData;
    bool m_VertexDataDirty = true;
    LightListNode m_ListNode;
    CommandBufferLists m_CommandBuffers{kLightCommandBufferEventCount};
};

// The lights enabled on active game objects, oldest first.
class LightRegistry
{
public:
    LightRegistry();
    ~LightRegistry();
    LightRegistry(const LightRegistry&) = delete;
    LightRegistry& operator=(const LightRegistry&) = delete;

    // Appends at the tail; a listed light moves there.
    void AddLight(Light& light);
    void RemoveLight(Light& light);
    int Count() const { return m_Count; }
    bool Empty() const { return m_Head.next == &m_Head; }
    // The lights in list order, index-aligned with the culling arrays.
    Light* const* GetLights() const { return m_Lights.data(); }
    const LightCullingArrays& GetCullingArrays() const { return m_Culling; }
    // Listed lights neither spot nor point (directional ones and any of an
    // unknown type), valid or not.
    int GetNonLocalCount() const { return m_NonLocalCount; }
    // Rewrites the listed light's slot of the culling arrays.
    void Refresh(const Light& light);

    template <class F> void ForEach(F&& function) const
    {
        const std::size_t count = m_Lights.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            // Each light is a heap object of its own: the lines a walk reads
            // (the block from the type to the cookie) are asked for a few
            // lights ahead.
            if (i + kPrefetchAhead < count)
            {
                const Light* ahead = m_Lights[i + kPrefetchAhead];
                __builtin_prefetch(&ahead->m_Type);
                __builtin_prefetch(&ahead->m_Cookie);
            }
            function(*m_Lights[i]);
        }
    }

private:
    LightListNode m_Head;
    // The same lights in the same order, side by side: a walk loads each
    // light without waiting on the one before it for the address.
    std::vector<Light*> m_Lights;
    LightCullingArrays m_Culling;
    int m_Count = 0;
    int m_NonLocalCount = 0;
    void Pad();
    static constexpr std::size_t kPrefetchAhead = 4;
};

// Made with the light class, freed at its clean-up; a fresh one is made on
// first use otherwise.
LightRegistry& GetLightRegistry();

void RegisterCameraClasses();
