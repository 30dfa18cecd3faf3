/*
 * Keeps each light's settings together with the values worked out from them, and mirrors the
 * registered lights into flat arrays for culling. Setters store a value, mark the vertex light
 * data dirty and, where derived values depend on it, run Precalc, which pushes the result on to
 * the registry, the light texture, the halo and the flare. Loading writes the fields directly, so
 * WakeAfterLoad has to run Precalc afterwards. The registry holds plain pointers to lights it does
 * not own, so a light must leave it before it is destroyed. The end of the code registers the
 * camera, light and settings classes with their start-up and clean-up callbacks.
 */
#include "Runtime/Camera/Light.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/OneFrameQueueFor.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/Textures/BuiltinTextures.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
constexpr TransferMetaFlags kLightHiddenFlag = TransferMetaFlags(0x800);
constexpr TransferMetaFlags kLightLightmappedFlags = TransferMetaFlags(0x800001);

constexpr float kPi = 3.14159265358979323846f;

// Asked afresh on each call, but Precalc stores its result: a final colour made under one colour
// space stays until Precalc runs again.
bool LightLinearColorSpace()
{
    return PlayerSettings::ColorSpaceInUse() == 1;
}

// A non-finite stored value would slip past every clamp below.
void KeepFinite(float& value, float fallback)
{
    if (!std::isfinite(value))
        value = fallback;
}

// Exactly one of the bits 1, 2 and 4.
bool IsSingleLightmappingBit(int mode)
{
    // Zero and combinations such as 3 fail, and ValidateSettings then falls back to 4.
    return mode == 1 || mode == 2 || mode == 4;
}

void OnLightTransformChanged(Object* receiver, int, MessageData&)
{
    // The cast is unchecked. It holds because InitializeClass registers this handler for the light
    // class ID.
    static_cast<Light*>(receiver)->TransformChanged();
}

std::unique_ptr<LightRegistry>& RegistryStorage()
{
    // Null until GetLightRegistry fills it, and null again after CleanupClass. Code that must not
    // bring the registry back checks that the light is listed before asking for it.
    static std::unique_ptr<LightRegistry> registry;
    return registry;
}
} // namespace

const char* GetLightKeywordName(int keyword)
{
    // Indexed by the keyword value, so the order here must follow the kLightKeyword constants. An
    // out-of-range keyword gives an empty string, not null.
    static const char* const kNames[kLightKeywordCount] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT",
                                                           "POINT_COOKIE"};
    return keyword >= 0 && keyword < kLightKeywordCount ? kNames[keyword] : "";
}

LightAttachmentHooks& GetLightAttachmentHooks()
{
    // One set of hooks serves all lights. A hook may be null, so callers test the pointer before
    // each call.
    static LightAttachmentHooks hooks;
    return hooks;
}

Light::Light(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Type(kLightPoint), m_Intensity(1.0f), m_Range(10.0f), m_SpotAngle(30.0f),
      m_ActuallyLightmapped(false), m_Lightmapping(4), m_Color(1.0f, 1.0f, 1.0f, 1.0f),
      m_RenderMode(kLightRenderModeAuto), m_CookieSize(10.0f), m_DrawHalo(false), m_BounceIntensity(1.0f),
      m_FinalColor(1.0f, 1.0f, 1.0f, 1.0f)
{
    m_WorldToLight.SetIdentity();
    // The registry's list links nodes, not lights, and its destructor finds the light again
    // through this pointer.
    m_ListNode.owner = this;
}

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    // The calls below set the order of the fields in the data, so moving one changes the layout.
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Type, "m_Type", kLightHiddenFlag);
    transfer.Transfer(m_Color, "m_Color", kLightHiddenFlag);
    TRANSFER(m_Intensity);
    transfer.Transfer(m_Range, "m_Range", kLightHiddenFlag);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", kLightHiddenFlag);
    TRANSFER(m_CookieSize);
    TRANSFER(m_Shadows);
    TRANSFER(m_Cookie);
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", kLightHiddenFlag);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped", kLightLightmappedFlags);
    // Two bools were just written, so the stream is aligned again before the references and
    // numbers that follow.
    transfer.Align();
    TRANSFER(m_Flare);
    TRANSFER(m_RenderMode);
    TRANSFER(m_CullingMask);
    TRANSFER(m_Lightmapping);
    TRANSFER(m_BounceIntensity);

    // Up to version 2 the cookie size is derived from the spot angle just read: an angle of 30
    // gives a size of 60.
    if (transfer.IsVersionSmallerOrEqual(2))
        m_CookieSize = m_SpotAngle * 2.0f;
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        // Up to version 5 the intensity is doubled, so 0.5 becomes 1. In linear space it is then
        // turned into a gamma value, because Precalc multiplies it with the colour before
        // converting the product to linear.
        m_Intensity *= 2.0f;
        if (LightLinearColorSpace())
            m_Intensity = LinearToGammaSpace(m_Intensity);
    }
    // Reading changes fields that the registry has copied. The final colour and the spot angle
    // factors are still the old ones here, and the Precalc in WakeAfterLoad brings them up to
    // date.
    if constexpr (TransferFunction::IsReading())
        RefreshCullingData();
}

ORVEX_IMPLEMENT_TRANSFER(Light)

void Light::Reset()
{
    Super::Reset();
    m_Type = kLightPoint;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_Shadows = ShadowSettings();
    // The cotangent of 15 degrees and, on the next line, one over its cosine: half of the 30
    // degree default. Reset does not run Precalc, so these must be changed along with the default
    // angle.
    m_CotanHalfSpotAngle = 3.7320508f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    m_Lightmapping = 4;
    m_BounceIntensity = 1.0f;
    m_VertexDataDirty = true;
    RefreshCullingData();
}

void Light::ValidateSettings()
{
    // The cookie is checked against the type as stored, before the clamp.
    if (Texture* cookie = m_Cookie.Dereference())
    {
        // A point light takes only a cubemap and the other types take anything but one; a spot
        // light's cookie must also be square. A cookie that does not fit is dropped by clearing
        // the reference.
        const bool cube = cookie->GetClassID() == Cubemap::kClassID;
        if (m_Type == kLightPoint)
        {
            if (!cube)
                m_Cookie = PPtr<Texture>();
        }
        else if (cube)
            m_Cookie = PPtr<Texture>();
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            LogError("Spotlight cookies must be square (width and height must be equal)", this);
            m_Cookie = PPtr<Texture>();
        }
    }
    // Relies on kLightSpot being the lowest type value and kLightArea the highest.
    m_Type = std::clamp(m_Type, int(kLightSpot), int(kLightArea));
    if (!IsSingleLightmappingBit(m_Lightmapping))
        m_Lightmapping = 4;

    // The fallbacks must be in place before the clamps below, as those assume finite numbers.
    KeepFinite(m_Color.r, 1.0f);
    KeepFinite(m_Color.g, 1.0f);
    KeepFinite(m_Color.b, 1.0f);
    KeepFinite(m_Color.a, 1.0f);
    KeepFinite(m_Intensity, 1.0f);
    KeepFinite(m_Range, 10.0f);
    KeepFinite(m_SpotAngle, 30.0f);
    KeepFinite(m_CookieSize, 10.0f);
    KeepFinite(m_Shadows.m_Bias, 0.05f);
    KeepFinite(m_Shadows.m_NormalBias, 0.4f);
    KeepFinite(m_Shadows.m_Strength, 1.0f);
    KeepFinite(m_BounceIntensity, 1.0f);

    // The stored intensity goes through the setter's clamp too.
    m_Intensity = std::clamp(m_Intensity, 0.0f, 8.0f);
    m_Range = std::max(m_Range, 0.0f);
    // Keeps the half angle between 0.5 and 89.5 degrees, so neither the sine nor the cosine that
    // Precalc divides by gets to zero.
    m_SpotAngle = std::max(std::min(m_SpotAngle, 179.0f), 1.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = m_Shadows.m_Bias < 0.0f ? 0.0f : std::min(m_Shadows.m_Bias, 10.0f);
    m_Shadows.m_NormalBias = m_Shadows.m_NormalBias < 0.0f ? 0.0f : std::min(m_Shadows.m_NormalBias, 3.0f);
    // The resolution is a shift count for the shadow map size.
    m_Shadows.m_Resolution = std::clamp(m_Shadows.m_Resolution, -1, 3);
    // Only the copies in the registry are refreshed here. Values derived from the corrected fields
    // wait for the next Precalc.
    m_VertexDataDirty = true;
    RefreshCullingData();
}

void Light::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // The transform is read only when bit 0 of the mode is clear and the light is active.
    // Otherwise the cached matrix and position stay as they are, and RegisterWithManager reads
    // them when the light is added.
    if ((int(mode) & 1) == 0 && IsActiveAndEnabled())
        CacheTransform();
    m_VertexDataDirty = true;
    Precalc();
}

void Light::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    m_CommandBuffers.Clear();
    // The registry would otherwise keep a pointer to a destroyed light. Asking only when listed
    // also avoids creating a new registry after the class clean-up.
    if (m_ListNode.IsInList())
        GetLightRegistry().RemoveLight(*this);
}

bool Light::IsActiveAndEnabled() const
{
    // The order matters: GetGameObject may be used only once the pointer is known not to be null.
    return GetGameObjectPtr() != nullptr && GetGameObject().IsActive() && GetEnabled();
}

void Light::CacheTransform()
{
    if (GetGameObjectPtr() == nullptr)
        return;
    if (Transform* transform = GetGameObject().GetTransform())
    {
        // Scale is left out so that distances in light space stay in world units, which the
        // division by range in GetMatrix depends on.
        transform->GetWorldToLocalMatrixNoScale(m_WorldToLight);
        m_WorldPosition = transform->GetPosition();
        RefreshCullingData();
    }
}

void Light::RefreshCullingData()
{
    // Refresh needs a valid index, so an unlisted light is skipped. Nothing is lost, since
    // AddLight does a refresh of its own.
    if (m_ListNode.IsInList())
        GetLightRegistry().Refresh(*this);
}

Vector3f Light::GetForward() const
{
    // Read from the transform on each call, not from the cached matrix. Without a game object or
    // transform the world's +Z is returned.
    if (GetGameObjectPtr() != nullptr)
        if (Transform* transform = GetGameObject().GetTransform())
            return transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f));
    return Vector3f(0.0f, 0.0f, 1.0f);
}

void Light::RegisterWithManager()
{
    // Must come before AddLight, which copies the cached world position into the culling arrays.
    CacheTransform();
    GetLightRegistry().AddLight(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::UnregisterFromManager()
{
    if (m_ListNode.IsInList())
        GetLightRegistry().RemoveLight(*this);
    LightAttachmentHooks& hooks = GetLightAttachmentHooks();
    // Release hooks are called here instead of the update hooks, so that whatever was attached for
    // the halo and flare can be let go.
    if (hooks.releaseHalo != nullptr)
        hooks.releaseHalo(*this);
    if (hooks.releaseFlare != nullptr)
        hooks.releaseFlare(*this);
}

void Light::TransformChanged()
{
    // A light that is not added skips the work, as RegisterWithManager reads the transform anyway.
    // The dirty flag is set in both cases, because the vertex data includes the position and
    // direction.
    if (IsAddedToManager())
    {
        CacheTransform();
        Precalc();
    }
    m_VertexDataDirty = true;
}

void Light::SetType(int type)
{
    m_Type = type;
    m_VertexDataDirty = true;
    // Precalc also picks the texture, cookie kind and keyword again, so GetMatrix follows the new
    // type.
    Precalc();
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexDataDirty = true;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    // Written so NaN fails both tests and lands on 0.
    m_Intensity = intensity > 8.0f ? 8.0f : (intensity >= 0.0f ? intensity : 0.0f);
    m_VertexDataDirty = true;
    Precalc();
}

void Light::SetRange(float range)
{
    // NaN fails the test and becomes 0, as a negative range does. GetMatrix handles a range of 0
    // without dividing by it.
    m_Range = range >= 0.0f ? range : 0.0f;
    m_VertexDataDirty = true;
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    // NaN and anything below 1 become 1, and 200 becomes 179. Testing the lower bound first is
    // what catches NaN.
    m_SpotAngle = angle >= 1.0f ? std::min(angle, 179.0f) : 1.0f;
    m_VertexDataDirty = true;
    Precalc();
}

void Light::SetCookieSize(float size)
{
    // No Precalc is needed: GetMatrix reads the size directly and no derived value depends on it.
    m_CookieSize = size >= 0.0f ? size : 0.0f;
    m_VertexDataDirty = true;
}

Texture* Light::GetCookie() const
{
    return m_Cookie.Dereference();
}

void Light::SetCookie(Texture* cookie)
{
    m_Cookie = PPtr<Texture>(cookie);
    m_VertexDataDirty = true;
    // The registry records whether a cookie is set, and the cookie also decides the light texture
    // and keyword. Colour and angles do not depend on it, so a full Precalc is not needed.
    RefreshCullingData();
    SetupLightTexture();
}

void Light::SetDrawHalo(bool drawHalo)
{
    m_DrawHalo = drawHalo;
    UpdateHalo();
}

void Light::SetFlareInstanceID(int instanceID)
{
    // Set by ID alone, without dereferencing the flare.
    m_Flare.instanceID = instanceID;
    UpdateFlare();
}

Texture* Light::GetLightTexture() const
{
    return m_LightTexture.Dereference();
}

int Light::GetShadowResolution() const
{
    // A value of -1 defers to the current quality level, or to 0 when there are no quality
    // settings. Other values override the level.
    if (m_Shadows.m_Resolution != -1)
        return m_Shadows.m_Resolution;
    const QualitySettings* quality = GetQualitySettingsIfExists();
    return quality != nullptr ? quality->GetCurrentLevel().shadowResolution : 0;
}

void Light::Precalc()
{
    // Colour and intensity are multiplied first and the product is converted, so in linear space
    // doubling the intensity more than doubles the light. Alpha is neither scaled nor converted.
    ColorRGBAf color(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a);
    if (LightLinearColorSpace())
    {
        color.r = GammaToLinearSpace(color.r);
        color.g = GammaToLinearSpace(color.g);
        color.b = GammaToLinearSpace(color.b);
    }
    // A huge stored colour would overflow into the shaders' values.
    for (float* channel : {&color.r, &color.g, &color.b, &color.a})
        *channel = std::clamp(*channel, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    m_FinalColor = color;
    // Half the spot angle in radians: 30 degrees gives 0.2618, hence a cotangent of 3.732 and an
    // inverse cosine of 1.035.
    const float half = (m_SpotAngle * 0.5f / 360.0f) * 2.0f * kPi;
    m_CotanHalfSpotAngle = std::cos(half) / std::sin(half);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(half);
    // Has to follow the angle factors, because a spot light's culling radius uses the inverse
    // cosine. The halo and flare hooks come last so that they see a light whose values are all
    // current.
    RefreshCullingData();
    SetupLightTexture();
    UpdateHalo();
    UpdateFlare();
}

void Light::SetupLightTexture()
{
    Texture* cookie = m_Cookie.Dereference();
    switch (m_Type)
    {
    case kLightPoint:
        m_LightTexture = PPtr<Texture>(cookie != nullptr ? cookie : static_cast<Texture*>(GetAttenuationTexture()));
        // The cookie kind selects the matrix in GetMatrix: 0 projects along the spot cone, 1
        // scales by range, 2 tiles a directional cookie, and 3 has no matrix.
        m_CookieKind = 1;
        m_LightKeyword = cookie != nullptr ? kLightKeywordPointCookie : kLightKeywordPoint;
        break;
    case kLightDirectional:
        m_LightTexture = PPtr<Texture>(cookie);
        m_CookieKind = cookie != nullptr ? 2 : 3;
        m_LightKeyword = cookie != nullptr ? kLightKeywordDirectionalCookie : kLightKeywordDirectional;
        break;
    case kLightSpot:
        // Only an active spot light borrows the cookie of the render settings. It goes into the
        // light texture alone, so m_Cookie still tells whether the light has its own.
        if (cookie == nullptr && IsActiveAndEnabled())
            if (RenderSettings* settings = GetRenderSettings())
                cookie = settings->GetSpotCookie();
        m_LightTexture = PPtr<Texture>(cookie);
        m_CookieKind = 0;
        m_LightKeyword = kLightKeywordSpot;
        break;
    // Other types keep the texture, kind and keyword they had before. This is why GetMatrix tests
    // for an area light before it looks at the kind.
    default:
        break;
    }
}

void Light::UpdateHalo()
{
    if (GetLightAttachmentHooks().updateHalo != nullptr)
        GetLightAttachmentHooks().updateHalo(*this);
}

void Light::UpdateFlare()
{
    if (GetLightAttachmentHooks().updateFlare != nullptr)
        GetLightAttachmentHooks().updateFlare(*this);
}

bool Light::GetMatrix(const Matrix4x4f& worldToLight, Matrix4x4f& out) const
{
    // Area lights are baked only: they have no texture space.
    if (m_Type == kLightArea)
        return false;
    Matrix4x4f scale;
    switch (m_CookieKind)
    {
    case 2:
    {
        // Maps one cookie tile onto 0 to 1, centred on the light: with size 10, x = -5 gives 0 and
        // x = 5 gives 1. The zero z scale drops the depth, and a size of 0 gives a scale of 0
        // instead of a division by zero.
        const float inverseSize = m_CookieSize > 0.0f ? 1.0f / m_CookieSize : 0.0f;
        Matrix4x4f tile;
        tile.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
        tile[12] = 0.5f;
        tile[13] = 0.5f;
        MultiplyMatrices4x4(tile, worldToLight, out);
        return true;
    }
    case 1:
    {
        // The length of the result is the distance as a fraction of the range: with range 10, a
        // point 5 units away ends up at length 0.5.
        const float inverseRange = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        MultiplyMatrices4x4(scale, worldToLight, out);
        return true;
    }
    case 0:
    {
        const float inverseRange = m_Range > 0.0f ? 1.0f / m_Range : 0.0f;
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        Matrix4x4f projection;
        projection.SetIdentity();
        // Makes w equal to 2 z tan(half angle), so after the division by w the cone's edge lies at
        // 0.5 from the axis. For 30 degrees at z = 1, w is 0.536 and the edge is at 0.268, which
        // gives 0.5.
        projection[11] = 2.0f / m_CotanHalfSpotAngle;
        // Clears the identity's 1, so that w comes from z alone.
        projection[15] = 0.0f;
        Matrix4x4f scaled;
        // Scaling goes first, then projection. The range cancels out in x / w, while xyz keeps the
        // distance as a fraction of the range.
        MultiplyMatrices4x4(scale, worldToLight, scaled);
        MultiplyMatrices4x4(projection, scaled, out);
        return true;
    }
    // Reached by a directional light without a cookie. The output matrix is left untouched, so
    // callers must check the result.
    default:
        return false;
    }
}

const VertexLightData& Light::GetVertexLightData()
{
    // Setters only raise the flag, so several changes in a row cost one computation at the next
    // read.
    if (m_VertexDataDirty)
    {
        ComputeVertexLightData();
        m_VertexDataDirty = false;
    }
    return m_VertexLightData;
}

void Light::ComputeVertexLightData()
{
    VertexLightData& data = m_VertexLightData;
    data.type = m_Type;
    const float quadAtten = GetQuadraticAttenuation();
    switch (m_Type)
    {
    case kLightSpot:
    {
        const Vector3f forward = GetForward();
        data.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        data.spotDirection = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        data.quadAtten = quadAtten;
        data.spotAngle = m_SpotAngle;
        break;
    }
    case kLightDirectional:
    {
        const Vector3f forward = GetForward();
        // A directional light stores its forward direction as the position, with w = 0 to tell it
        // from the real positions, which have w = 1.
        data.position = Vector4f(forward.x, forward.y, forward.z, 0.0f);
        data.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        data.quadAtten = 0.0f;
        // Spot angles are at least 1 degree, so -1 marks a light without a cone.
        data.spotAngle = -1.0f;
        break;
    }
    case kLightPoint:
        data.position = Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f);
        data.spotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        data.quadAtten = quadAtten;
        data.spotAngle = -1.0f;
        break;
    // Position, direction and attenuation keep their earlier values, but type, colour and range
    // are still written.
    case kLightArea:
        break;
    default:
        LogError("Unsupported light type", this);
        break;
    }
    data.color = m_FinalColor;
    data.range = m_Range;
}

void Light::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassIDLight, kOnTransformChanged, &OnLightTransformChanged, kMessageParamInt);
    // Lets data stored under m_IndirectIntensity load into m_BounceIntensity.
    RegisterAllowedFieldRename("Light", "m_IndirectIntensity", "m_BounceIntensity");
    // Called for its side effect: the registry exists from class start-up on.
    GetLightRegistry();
}

void Light::CleanupClass()
{
    // The registry's destructor unlinks the lights still listed. They are not deleted, and their
    // own later clean-up finds them unlisted and leaves the registry alone.
    RegistryStorage().reset();
}

LightRegistry::LightRegistry()
{
    // The list is circular around this head node, so linking and unlinking need no special case
    // for the first or last light.
    m_Head.previous = &m_Head;
    m_Head.next = &m_Head;
}

LightRegistry::~LightRegistry()
{
    // Each removal moves the next light up to the head, so the loop ends once the list is empty.
    while (!Empty())
        RemoveLight(*m_Head.next->owner);
}

void LightRegistry::AddLight(Light& light)
{
    LightListNode& node = light.m_ListNode;
    // Adding a listed light again moves it to the end instead of listing it twice.
    if (node.IsInList())
        RemoveLight(light);
    node.previous = m_Head.previous;
    node.next = &m_Head;
    m_Head.previous->next = &node;
    m_Head.previous = &node;
    node.index = int(m_Lights.size());
    m_Lights.push_back(&light);
    ++m_Count;
    // Pad must run after the light is pushed, so that its slot exists, and before Refresh, which
    // writes to it. The new slot still has the padding's point type, so Refresh counts a
    // directional light as a change from local to non-local.
    Pad();
    Refresh(light);
}

void LightRegistry::RemoveLight(Light& light)
{
    LightListNode& node = light.m_ListNode;
    if (!node.IsInList())
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.previous = nullptr;
    node.next = nullptr;
    const std::size_t index = std::size_t(node.index);
    node.index = -1;
    // Taken from the array, not from the light: the non-local count was made from this stored
    // value.
    const int type = m_Culling.type[index];
    if (type != kLightSpot && type != kLightPoint)
        --m_NonLocalCount;
    // Erasing instead of swapping with the last entry keeps the lights in list order. The arrays
    // must all be erased at the same index to stay parallel.
    m_Lights.erase(m_Lights.begin() + std::ptrdiff_t(index));
    auto eraseAt = [index](auto& array) { array.erase(array.begin() + std::ptrdiff_t(index)); };
    eraseAt(m_Culling.x);
    eraseAt(m_Culling.y);
    eraseAt(m_Culling.z);
    eraseAt(m_Culling.radius);
    eraseAt(m_Culling.type);
    eraseAt(m_Culling.mask);
    eraseAt(m_Culling.records);
    // Later lights have moved down by one: after removing index 1 of 4, the lights at 2 and 3
    // become 1 and 2.
    for (std::size_t i = index; i < m_Lights.size(); ++i)
        m_Lights[i]->m_ListNode.index = int(i);
    --m_Count;
    // Restores a multiple of four: going from 5 lights to 4 cuts the arrays from 7 entries to 4,
    // and going from 4 to 3 adds one padding entry.
    Pad();
}

void LightRegistry::Pad()
{
    // Rounds up to a multiple of four: 5 lights give 8 entries, 8 stay 8 and none give 0. Resizing
    // fills only new entries, so the lights' own values are kept.
    const std::size_t padded = (m_Lights.size() + 3) / 4 * 4;
    // The padding lanes read harmless values and are never kept.
    m_Culling.x.resize(padded, 0.0f);
    m_Culling.y.resize(padded, 0.0f);
    m_Culling.z.resize(padded, 0.0f);
    m_Culling.radius.resize(padded, 1.0f);
    m_Culling.type.resize(padded, kLightPoint);
    m_Culling.mask.resize(padded, 0u);
    m_Culling.records.resize(padded);
}

void LightRegistry::Refresh(const Light& light)
{
    // The light must be listed, as an index of -1 would turn into a huge one.
    const std::size_t i = std::size_t(light.m_ListNode.index);
    const int oldType = m_Culling.type[i];
    const int type = light.GetType();
    const bool wasLocal = oldType == kLightSpot || oldType == kLightPoint;
    const bool isLocal = type == kLightSpot || type == kLightPoint;
    // Adds 1 when a local light becomes non-local, subtracts 1 the other way round, and otherwise
    // changes nothing.
    m_NonLocalCount += int(wasLocal) - int(isLocal);
    const Vector3f& p = light.GetWorldPosition();
    m_Culling.x[i] = p.x;
    m_Culling.y[i] = p.y;
    m_Culling.z[i] = p.z;
    // A spot's cone with a flat end reaches further at its rim than along its axis. Range 10 at 30
    // degrees gives a radius of 10.35.
    m_Culling.radius[i] = type == kLightSpot ? light.GetRange() * light.GetInvCosHalfSpotAngle() : light.GetRange();
    m_Culling.type[i] = type;
    // A light that fails the check even against a full mask gets mask 0 here, while its record
    // below keeps the real mask.
    m_Culling.mask[i] = IsLightValidForCamera(light, 0xFFFFFFFFu) ? light.GetCullingMask() : 0u;
    LightCullingArrays::Record& record = m_Culling.records[i];
    record.cullingMask = light.GetCullingMask();
    record.renderMode = light.GetRenderMode();
    record.bakeState = GetLightBakeState(light);
    record.range = light.GetRange();
    record.luminance = GetLightLuminance(light);
    // Tests the stored ID and does not dereference the cookie.
    record.cookieSet = light.m_Cookie.GetInstanceID() != 0;
}

LightRegistry& GetLightRegistry()
{
    std::unique_ptr<LightRegistry>& registry = RegistryStorage();
    // Also makes a new registry if called after CleanupClass, so callers on the way down should
    // check that the light is listed first.
    if (registry == nullptr)
        registry = std::make_unique<LightRegistry>();
    return *registry;
}

namespace
{
// Graphics start warms up the collections the settings preload.
void WarmUpPreloadedCollections()
{
    if (GraphicsSettings* settings = GetGraphicsSettings())
        settings->WarmUpPreloadedShaders();
}

// The camera class brings the render manager and the renderer scene up,
// and takes them down.
void InitializeCameraClass()
{
    // CleanupCameraClass undoes this in reverse: the renderer scene goes first and the render
    // manager after it.
    InitializeRenderManager();
    Camera::InitializeClass();
    InstallRendererScene();
}

// The built-in textures need the device: they are made once graphics start.
void InitializeRenderSettingsClass()
{
    RegisterRenderSettingsFieldRenames();
    // Unregistering first leaves a single entry in the list even if this start-up runs more than
    // once.
    EngineCallbackLists::Get().initializedEngineGraphics.Unregister(&InitializeBuiltinTextures);
    EngineCallbackLists::Get().initializedEngineGraphics.Register(&InitializeBuiltinTextures);
}

void CleanupCameraClass()
{
    UninstallRendererScene();
    CleanupRenderManager();
}
} // namespace

void RegisterCameraClasses()
{
    FillRendererScenePlayerSteps();
    FillIntermediateRendererPlayerSteps();
    InstallCommandBufferHooks();
    // Same pattern as for the built-in textures: a repeated registration does not warm the
    // collections up twice.
    EngineCallbackLists::Get().initializedEngineGraphics.Unregister(&WarmUpPreloadedCollections);
    EngineCallbackLists::Get().initializedEngineGraphics.Register(&WarmUpPreloadedCollections);
    // A null callback means that the class has nothing to do at that stage.
    RegisterClassInitCallbacks(Camera::kClassID, &Camera::RegisterClassWithBases, &InitializeCameraClass, nullptr,
                               &CleanupCameraClass);
    RegisterClassInitCallbacks(Light::kClassID, &Light::RegisterClassWithBases, &Light::InitializeClass, nullptr,
                               &Light::CleanupClass);
    RegisterClassInitCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(RenderSettings::kClassID, &RenderSettings::RegisterClassWithBases,
                               &InitializeRenderSettingsClass, nullptr, nullptr);
}
