/*
 * Keeps one record per halo and turns the visible ones into a single triangle strip for each
 * camera. Lights reach the manager through two hooks: the update hook creates or refreshes the
 * record behind a light's handle, and the release hook deletes it. When a camera renders, the
 * records are transformed to camera space on the CPU, written to a dynamic vertex chunk and drawn
 * with identity view and world matrices. InitializeHaloManager must have run before a light can
 * get a halo.
 */
#include "Runtime/Camera/HaloManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Meshes/VertexFormat.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr int kHideAndDontSave = 61;
constexpr uint32_t kHaloChannels = kShaderChannelVertexMask | kShaderChannelColorMask | kShaderChannelTexCoord0Mask;
// The centre stands a third of the size towards the camera.
constexpr float kCentreLift = 0.333f;

// Null before InitializeHaloManager and after CleanupHaloManager, so the light functions test it
// first.
HaloManager* g_HaloManager = nullptr;

uint8_t ToLinearByte(uint8_t value)
{
    return uint8_t(std::lround(std::clamp(GammaToLinearSpace(float(value) / 255.0f), 0.0f, 1.0f) * 255.0f));
}

uint8_t ToByte(float value)
{
    // Written so NaN lands on 0.
    const float clamped = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f);
    // Values outside 0..1 are clamped before rounding: 1.5 gives 255, and 0.5 gives 127.5, which
    // rounds to 128.
    return uint8_t(std::lround(clamped * 255.0f));
}

void ReleaseLightHalo(Light& light)
{
    if (light.GetHaloHandle() == 0)
        return;
    if (g_HaloManager != nullptr)
        g_HaloManager->DeleteHalo(light.GetHaloHandle());
    // Cleared even when the manager is already gone, so the light does not keep a handle to a
    // record that no longer exists.
    light.SetHaloHandle(0);
}

// The light's halo follows its switch, colour, range and position.
void UpdateLightHalo(Light& light)
{
    if (g_HaloManager == nullptr)
        return;
    // A halo that is switched off gives up its record instead of staying in the list unseen;
    // switching it on again gets a new handle.
    if (!light.GetDrawHalo() || !light.IsActiveAndEnabled())
    {
        ReleaseLightHalo(light);
        return;
    }
    const RenderSettings* settings = GetRenderSettings();
    const float strength = settings != nullptr ? settings->m_HaloStrength : 0.5f;
    // The record is made on the first update that needs it. If no handle is left the light keeps
    // 0, and the next update tries again.
    if (light.GetHaloHandle() == 0)
        light.SetHaloHandle(g_HaloManager->AddHalo());
    if (light.GetHaloHandle() == 0)
        return;
    // Strength acts twice: converted to gamma space it scales the colour, and unconverted it
    // scales the radius below, so strength 0.5 with range 10 gives radius 5. Intensity affects
    // only the colour, where bright lights saturate at 255 for each channel.
    const float scale = light.GetIntensity() * LinearToGammaSpace(strength);
    const ColorRGBAf& color = light.GetColor();
    const ColorRGBA32 packed(ToByte(color.r * scale), ToByte(color.g * scale), ToByte(color.b * scale),
                             ToByte(color.a * scale));
    // The layer becomes a one-bit mask to test against a camera's culling mask: layer 8 gives 256.
    // The & 31 keeps the shift within the 32 bits.
    g_HaloManager->UpdateHalo(light.GetHaloHandle(), light.GetWorldPosition(), packed, strength * light.GetRange(),
                              1u << (light.GetGameObject().GetLayer() & 31u));
}

// The nine rim points, once around the square from the middle of its left
// edge back to it.
constexpr Vector2f kRim[9] = {{-1.0f, 0.0f}, {-1.0f, 1.0f}, {0.0f, 1.0f},   {1.0f, 1.0f}, {1.0f, 0.0f},
                              {1.0f, -1.0f}, {0.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, 0.0f}};
} // namespace

HaloManager::~HaloManager()
{
    // The manager created this material and so destroys it; the reference gives null if it was
    // never made or is already gone.
    if (Material* material = m_Material.Dereference())
        DestroyObjectHighLevel(material);
}

int HaloManager::AddHalo()
{
    // Records are appended with a growing handle and erased in place, so the list stays sorted and
    // its last handle is the largest. With 1, 2, 3 and 2 deleted, the next handle is 4; with 3
    // deleted instead, it is 3 again.
    int handle = 1;
    if (!m_Records.empty())
    {
        // Handles are never reused while larger ones live: past the last
        // one there are none left.
        if (m_Records.back().handle == INT_MAX)
            return 0;
        handle = m_Records.back().handle + 1;
    }
    // Placeholder values, black with radius 1 on layer 0, until UpdateHalo fills in the real ones.
    m_Records.push_back(HaloRecord{Vector3f(0.0f, 0.0f, 0.0f), ColorRGBA32(0, 0, 0, 255), 1.0f, handle, 1u});
    return handle;
}

void HaloManager::UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, float size, uint32_t layerBit)
{
    // An unknown handle matches no record and changes nothing.
    for (HaloRecord& record : m_Records)
    {
        if (record.handle != handle)
            continue;
        record.position = position;
        record.color = color;
        record.size = size;
        record.layerBit = layerBit;
        return;
    }
}

void HaloManager::DeleteHalo(int handle)
{
    const auto found = std::find_if(m_Records.begin(), m_Records.end(),
                                    [handle](const HaloRecord& record) { return record.handle == handle; });
    // Erasing keeps the order of the rest, which AddHalo relies on when it takes the last handle
    // as the largest.
    if (found != m_Records.end())
        m_Records.erase(found);
}

size_t HaloManager::WriteHaloVertices(const HaloRecord* records, size_t count, const Matrix4x4f& worldToCamera,
                                      uint32_t cullingMask, bool linear, HaloVertex* out)
{
    // Counts halos written, not records looked at, so skipped records leave no gaps in the output.
    // The caller must provide room for kVerticesPerHalo vertices for each of min(count, kMaxHalos)
    // halos.
    size_t written = 0;
    for (size_t i = 0; i < count && written < kMaxHalos; ++i)
    {
        const HaloRecord& record = records[i];
        const float size = record.size;
        // The camera looks along -z, so the test below keeps a halo only if its centre lies at
        // least one radius ahead.
        const Vector3f view = worldToCamera.MultiplyPoint3(record.position);
        const float z = view.z;
        // Written so NaN fails and the halo is skipped.
        if (!(z <= -size) || (record.layerBit & cullingMask) == 0)
            continue;
        ColorRGBA32 color = record.color;
        // Between one and two radii away the colour is dimmed. With size 2 and z -3, f is
        // floor(382.5 - 255 + 0.5) = 128 and scale is 129, so a channel of 200 becomes 200 * 129 /
        // 256 = 100.
        if (!(z <= -2.0f * size))
        {
            // Fades out as the camera reaches the halo; here size > 0.
            const float f = std::floor(255.0f * (-z / size) - 255.0f + 0.5f);
            // The added 1 makes full strength exactly 256, so that dividing by 256 loses nothing
            // there; at one radius the scale is 1 and every channel ends at 0.
            const int scale = int(std::clamp(f, 0.0f, 255.0f)) + 1;
            color = ColorRGBA32(uint8_t(color.r * scale / 256), uint8_t(color.g * scale / 256),
                                uint8_t(color.b * scale / 256), uint8_t(color.a * scale / 256));
        }
        // Done after the fade, which therefore works on gamma values; alpha is not a colour and
        // stays as it is.
        if (linear)
            color = ColorRGBA32(ToLinearByte(color.r), ToLinearByte(color.g), ToLinearByte(color.b), color.a);

        const HaloVertex centre{Vector3f(view.x, view.y, z + kCentreLift * size), color, Vector2f(0.5f, 0.5f)};
        HaloVertex* v = out + written * kVerticesPerHalo;
        *v++ = centre;
        *v++ = centre;
        // The strip runs centre, centre, rim 0, centre, rim 1 and so on to rim 8, centre, centre:
        // 2 + 1 + 8 * 2 + 2 = 21 vertices. Each real triangle is rim, centre, next rim. The
        // doubled centres at both ends give triangles without area, which join one halo to the
        // next in the same strip.
        for (int r = 0; r < 9; ++r)
        {
            if (r > 0)
                *v++ = centre;
            *v++ = HaloVertex{Vector3f(view.x + kRim[r].x * size, view.y + kRim[r].y * size, z), color,
                              Vector2f(0.5f * (kRim[r].x + 1.0f), 0.5f * (kRim[r].y + 1.0f))};
        }
        *v++ = centre;
        *v++ = centre;
        ++written;
    }
    return written;
}

Material* HaloManager::GetMaterial()
{
    if (!m_MaterialTried)
    {
        // Set before the lookup, so a missing shader is searched for once and not again for every
        // camera.
        m_MaterialTried = true;
        Object* object = GetBuiltInResourceTable().Find(kClassIDShader, kHaloShaderFileName);
        if (object != nullptr && object->IsDerivedFromClass(kClassIDShader))
            m_Material = PPtr<Material>(Material::CreateMaterial(static_cast<Shader*>(object), kHideAndDontSave));
    }
    return m_Material.Dereference();
}

void HaloManager::RenderRenderable(Camera& camera)
{
    if (ShaderPassContext* context = GetShaderPassContext())
        RenderForCamera(camera, camera.GetReplacementShader().GetInstanceID() != 0, *context);
}

void HaloManager::RenderForCamera(Camera& camera, bool replacementShader, ShaderPassContext& context)
{
    RenderHalos(camera.GetWorldToCameraMatrix(), camera.GetCullingMask(), replacementShader, context);
}

void HaloManager::RenderHalos(const Matrix4x4f& worldToCamera, uint32_t cullingMask, bool replacementShader,
                              ShaderPassContext& context)
{
    // Halos are left out of replacement shader rendering, since they are drawn with their own
    // material.
    if (m_Records.empty() || replacementShader)
        return;
    Material* material = GetMaterial();
    GfxDevice* device = GetUncheckedGfxDevice();
    if (material == nullptr || material->GetShader() == nullptr || device == nullptr)
        return;

    // How many halos are visible is known only after writing, so the chunk is sized for all of
    // them, at most 3120 * 21 = 65520 vertices.
    const size_t capacity = std::min(m_Records.size(), kMaxHalos);
    DynamicVBO& vbo = device->GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (!vbo.GetChunk(sizeof(HaloVertex), uint32_t(capacity * kVerticesPerHalo), 0, kPrimitiveTriangleStrip, chunk))
        return;
    const size_t halos =
        WriteHaloVertices(m_Records.data(), m_Records.size(), worldToCamera, cullingMask,
                          PlayerSettings::ColorSpaceInUse() == 1, static_cast<HaloVertex*>(chunk.vertexPointer));
    const uint32_t vertices = uint32_t(halos * kVerticesPerHalo);
    // Comes before the early return so that the chunk is handed back even when no halo was
    // visible.
    vbo.ReleaseChunk(chunk, vertices, 0);
    if (vertices == 0)
        return;

    // The vertices are already in camera space, so view and world must be identity for the draw.
    // The old matrices are put back afterwards, also when SetPass gives no bindings and nothing is
    // drawn.
    const Matrix4x4f savedView = device->GetViewMatrix();
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device->SetViewMatrix(identity);
    device->SetWorldMatrix(identity);
    if (const VertexChannelBindings* channels = material->SetPass(0, context))
    {
        VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(kHaloChannels);
        vbo.DrawChunk(chunk, channels->ToInputMap(),
                      format != nullptr ? format->GetVertexDeclaration(kHaloChannels) : nullptr);
    }
    device->SetViewMatrix(savedView);
    device->SetWorldMatrix(savedWorld);
}

void InitializeHaloManager()
{
    // A second call would otherwise register a second manager and lose the first.
    if (g_HaloManager != nullptr)
        return;
    g_HaloManager = new HaloManager();
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCameraRenderable(g_HaloManager, HaloManager::kRenderQueue);
    LightAttachmentHooks& hooks = GetLightAttachmentHooks();
    hooks.updateHalo = &UpdateLightHalo;
    hooks.releaseHalo = &ReleaseLightHalo;
}

void CleanupHaloManager()
{
    if (g_HaloManager == nullptr)
        return;
    // Hooks and render manager entry go before the delete, so neither can reach the manager once
    // it is freed.
    LightAttachmentHooks& hooks = GetLightAttachmentHooks();
    hooks.updateHalo = nullptr;
    hooks.releaseHalo = nullptr;
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCameraRenderable(g_HaloManager);
    delete g_HaloManager;
    g_HaloManager = nullptr;
}

HaloManager* GetHaloManagerPtr()
{
    return g_HaloManager;
}
