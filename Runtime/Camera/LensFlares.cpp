/*
 * Fades and draws lens flares. Lights write their flare into a record of one shared registry
 * through hooks, and flare layers enter their camera there, which gives that camera a brightness
 * for each record. RenderFlares first moves the current camera's brightnesses towards 1 or 0,
 * depending on whether the flare is in view and unhidden, then writes one view-space quad for each
 * flare element. A record's index is the flare's handle and also its place in each camera's
 * brightness array, so records and arrays must grow together and records are never erased.
 */
#include "Runtime/Camera/LensFlares.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Meshes/VertexFormat.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kHideAndDontSave = 61;
// Length of the occlusion ray for directional flares, which have no position to measure to.
constexpr float kDirectionalRayDistance = 10000.0f;
// Fading out is this many times faster than fading in.
constexpr float kFadeOutFactor = 5.0f;
// Has to agree with the position, colour and texture coordinate that FlareVertex holds.
constexpr uint32_t kFlareChannels = kShaderChannelVertexMask | kShaderChannelColorMask | kShaderChannelTexCoord0Mask;

// Null until first asked for and again after clean-up. The release paths test it instead of
// calling GetLensFlareRegistry, which would make a new one.
LensFlareRegistry* g_Registry = nullptr;
// While null, nothing hides a flare.
FlareOcclusionRaycast g_Raycast = nullptr;

Camera* CameraOf(const Behaviour& behaviour)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Camera*>(gameObject->FindComponent(kClassIDCamera)) : nullptr;
}

bool InsideViewport(const Vector3f& point)
{
    // In front of the camera too: a point behind it projects mirrored.
    return point.x > 0.0f && point.x < 1.0f && point.y > 0.0f && point.y < 1.0f && point.z > 0.0f;
}

uint8_t ToByte(float value)
{
    // Written so NaN lands on 0.
    const float clamped = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f);
    // Halves round away from zero: 0.5 becomes 127.5 and is stored as 128.
    return uint8_t(std::lround(clamped * 255.0f));
}

// Lights' flares are hidden by anything but layers 1 and 2.
constexpr uint32_t kLightFlareIgnoreLayers = 6;

// A handle of -1 means the light has no record. The handle is reset even when the registry is
// already gone, so a second release does nothing.
void ReleaseLightFlare(Light& light)
{
    if (light.GetFlareHandle() == -1)
        return;
    if (g_Registry != nullptr)
        g_Registry->DeleteFlare(light.GetFlareHandle());
    light.SetFlareHandle(-1);
}

// The light's flare follows its flare asset, colour and placement.
void UpdateLightFlare(Light& light)
{
    Flare* flare = PPtr<Flare>::FromInstanceID(light.GetFlareInstanceID()).Dereference();
    if (flare == nullptr || !light.IsActiveAndEnabled())
    {
        ReleaseLightFlare(light);
        return;
    }
    LensFlareRegistry& registry = GetLensFlareRegistry();
    // A light keeps its record across updates; taking a new one each time would restart the fade
    // from 0.
    if (light.GetFlareHandle() == -1)
        light.SetFlareHandle(registry.AddFlare());
    const bool directional = light.GetType() == kLightDirectional;
    // Without render settings the strength is 1 and the fade speed 3.
    const RenderSettings* settings = GetRenderSettings();
    const ColorRGBAf& color = light.GetColor();
    // Scales red, green and blue but leaves alpha alone.
    const float intensity = light.GetIntensity();
    registry.UpdateFlare(light.GetFlareHandle(), flare, directional ? light.GetForward() : light.GetWorldPosition(),
                         directional, settings != nullptr ? settings->m_FlareStrength : 1.0f,
                         ColorRGBAf(color.r * intensity, color.g * intensity, color.b * intensity, color.a),
                         settings != nullptr ? settings->m_FlareFadeSpeed : 3.0f,
                         1u << (light.GetGameObject().GetLayer() & 31u), kLightFlareIgnoreLayers);
}

Shader* FindFlareShader()
{
    Object* object = GetBuiltInResourceTable().Find(kClassIDShader, kFlareShaderFileName);
    return object != nullptr && object->IsDerivedFromClass(kClassIDShader) ? static_cast<Shader*>(object) : nullptr;
}
} // namespace

void FlareLayer::AddToManager()
{
    if (Camera* camera = CameraOf(*this))
    {
        GetLensFlareRegistry().AddCamera(*camera);
        // Remembered so that removal needs no camera: by then the component may no longer be found
        // on the game object.
        m_CameraInstanceID = camera->GetInstanceID();
    }
}

void FlareLayer::RemoveFromManager()
{
    // An ID of 0 means the layer was never entered or has already been removed.
    if (g_Registry != nullptr && m_CameraInstanceID != 0)
        g_Registry->RemoveCamera(m_CameraInstanceID);
    m_CameraInstanceID = 0;
}

void SetFlareOcclusionRaycast(FlareOcclusionRaycast raycast)
{
    g_Raycast = raycast;
}

FlareOcclusionRaycast GetFlareOcclusionRaycast()
{
    return g_Raycast;
}

// Finds an image's part of the flare texture, with y counted from the top; WriteFlareElementQuad
// turns it into v with 1 - y. Negative image indices count as 0.
FlareImageRect GetFlareImageRect(int layout, int image, const Vector2f& halfTexel)
{
    const int i = std::max(image, 0);
    // The upper half at full width, which is image 0 of layouts 0 and 1.
    FlareImageRect rect{0.0f, 0.0f, 1.0f, 0.5f};
    bool insetLowSides = true;
    if (layout == 0)
    {
        if (i > 0)
        {
            // The lower half holds two columns of images, each 0.5 wide and 0.25 high. Image 4 has
            // c = 1 and r = 1, so it covers x 0.5 to 1 and y 0.75 to 1.
            const int c = (i - 1) % 2;
            const int r = (i - 1) / 2;
            rect = {0.5f * float(c), 0.5f + 0.25f * float(r), 0.5f * float(c + 1), 0.5f + 0.25f * float(r + 1)};
        }
    }
    else if (layout == 1)
    {
        if (i < 3)
        {
            // The three large images keep their top and left edges.
            insetLowSides = false;
            if (i == 1)
                rect = {0.0f, 0.5f, 0.5f, 0.75f};
            else if (i == 2)
                rect = {0.0f, 0.75f, 0.5f, 1.0f};
        }
        else
        {
            // Small images fill the lower right quarter in two columns, each image 0.25 wide and
            // 0.125 high. Image 6 has c = 1 and r = 1: x 0.75 to 1, y 0.625 to 0.75.
            const int c = (i - 3) % 2;
            const int r = (i - 3) / 2;
            rect = {0.5f + 0.25f * float(c), 0.5f + 0.125f * float(r), 0.5f + 0.25f * float(c + 1),
                    0.5f + 0.125f * float(r + 1)};
        }
    }
    else
    {
        // A grid of layout - 1 cells a side; layouts below 2 from outside
        // data take one cell rather than dividing by zero or less.
        const int n = layout >= 2 ? layout - 1 : 1;
        // Layout 3 gives a grid of 2 by 2 with cells of 0.5, where image 3 is column 1, row 1.
        const float size = 1.0f / float(n);
        const int column = i % n;
        const int row = i / n;
        // Rows counted in floats: an image index near the int limit has no row after it.
        rect = {float(column) * size, float(row) * size, (float(column) + 1.0f) * size, (float(row) + 1.0f) * size};
    }
    // Pulling an edge in by half a texel keeps bilinear filtering from blending in the
    // neighbouring image.
    if (insetLowSides)
    {
        rect.x0 += halfTexel.x;
        rect.y0 += halfTexel.y;
    }
    rect.x1 -= halfTexel.x;
    rect.y1 -= halfTexel.y;
    return rect;
}

// Writes the four corners of one element in view space, where points in front of the camera have
// negative z. The caller passes a unit axis and room for four vertices.
void WriteFlareElementQuad(const FlareElement& element, const Vector3f& viewPosition, const Vector2f& axis,
                           float intensity, const ColorRGBAf& recordColor, const FlareImageRect& rect, float fogAmount,
                           bool useFog, bool linear, FlareVertex out[4])
{
    // Places the element on the line from the flare through the middle of the view: 0 is at the
    // flare, 1 at the middle and 2 mirrored on the far side. Depth stays the same for all of them.
    const float t = element.m_Position;
    const Vector3f centre(viewPosition.x * (1.0f - t), viewPosition.y * (1.0f - t), viewPosition.z);
    const float z = viewPosition.z;
    // Size counts in hundredths of the depth, which cancels the perspective divide and keeps the
    // element equally large on screen at any distance. Size 10 at z = -5 gives s = -0.5; with zoom
    // and intensity 0.5 it gives -0.25.
    const float k = element.m_Zoom ? intensity * 0.01f : 0.01f;
    const float s = element.m_Size * z * k;
    float p = s;
    float q = s;
    // Unrotated corners lie at (±s, ±s). Rotated, one diagonal follows the axis, and 1.4, close to
    // the square root of 2, keeps the corners about as far from the centre as before.
    if (element.m_Rotate)
    {
        p = 1.4f * s * axis.x;
        q = 1.4f * s * axis.y;
    }
    const Vector2f offsets[4] = {{-p, -q}, {q, -p}, {p, q}, {-q, p}};
    // In front of the camera s is negative, so the unrotated first corner (-p, -q) is the upper
    // right one and takes x1 and y0.
    const Vector2f uvs[4] = {
        {rect.x1, 1.0f - rect.y0}, {rect.x0, 1.0f - rect.y0}, {rect.x0, 1.0f - rect.y1}, {rect.x1, 1.0f - rect.y1}};

    ColorRGBAf color = element.m_Color;
    if (element.m_UseLightColor)
        color = ColorRGBAf(color.r * recordColor.r, color.g * recordColor.g, color.b * recordColor.b,
                           color.a * recordColor.a);
    if (element.m_Fade)
    {
        float fade = intensity;
        // A fog amount of 0.25 leaves three quarters of the fade.
        if (useFog)
            fade *= 1.0f - fogAmount;
        // The colours are still gamma values here, so the fade is brought into the same space
        // before scaling them. The linear step below converts red, green and blue but not alpha.
        fade = LinearToGammaSpace(fade);
        color = ColorRGBAf(color.r * fade, color.g * fade, color.b * fade, color.a * fade);
    }
    if (linear)
        color =
            ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
    // Products above 1, as from a bright light, are cut to 255.
    const ColorRGBA32 packed(ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    for (int v = 0; v < 4; ++v)
    {
        out[v].position = Vector3f(centre.x + offsets[v].x, centre.y + offsets[v].y, z);
        out[v].color = packed;
        out[v].uv = uvs[v];
    }
}

LensFlareRegistry::LensFlareRegistry()
{
    // Looked for only when the registry is made. Without the shader there is no material, and
    // RenderFlares returns at once.
    if (Shader* shader = FindFlareShader())
        m_Material = PPtr<Material>(Material::CreateMaterial(shader, kHideAndDontSave));
}

LensFlareRegistry::~LensFlareRegistry()
{
    if (Material* material = m_Material.Dereference())
        DestroyObjectHighLevel(material);
}

// Reuses the lowest free record before growing, so the handles of other flares stay the same.
int LensFlareRegistry::AddFlare()
{
    for (size_t i = 0; i < m_Records.size(); ++i)
    {
        if (m_Records[i].inUse)
            continue;
        m_Records[i].inUse = true;
        // Clears what the record's last owner left, so the new flare fades in from dark on every
        // camera.
        for (auto& [camera, brightness] : m_Brightness)
            brightness[i] = 0.0f;
        return int(i);
    }
    m_Records.push_back(FlareRecord());
    // Keeps every camera's array as long as the records; the reuse path above indexes it without a
    // check.
    for (auto& [camera, brightness] : m_Brightness)
        brightness.push_back(0.0f);
    return int(m_Records.size() - 1);
}

// Overwrites the whole record but leaves the cameras' brightnesses alone, so a flare can move or
// change colour in mid-fade. For a directional flare the position is the light's direction. An
// index out of range is ignored.
void LensFlareRegistry::UpdateFlare(int index, Flare* flare, const Vector3f& position, bool directional,
                                    float brightness, const ColorRGBAf& color, float fadeSpeed, uint32_t layerBit,
                                    uint32_t ignoreLayers)
{
    if (index < 0 || size_t(index) >= m_Records.size())
        return;
    FlareRecord& record = m_Records[size_t(index)];
    record.flare = PPtr<Flare>(flare);
    record.position = position;
    record.directional = directional;
    record.brightness = brightness;
    record.color = color;
    record.fadeSpeed = fadeSpeed;
    record.layerBit = layerBit;
    record.ignoreLayers = ignoreLayers;
}

void LensFlareRegistry::DeleteFlare(int index)
{
    if (index >= 0 && size_t(index) < m_Records.size())
        m_Records[size_t(index)].inUse = false;
}

void LensFlareRegistry::AddCamera(Camera& camera)
{
    // Adding a camera again sets all its flares back to 0.
    m_Brightness[camera.GetInstanceID()].assign(m_Records.size(), 0.0f);
}

void LensFlareRegistry::RemoveCamera(Camera& camera)
{
    RemoveCamera(camera.GetInstanceID());
}

void LensFlareRegistry::RemoveCamera(int cameraInstanceID)
{
    m_Brightness.erase(cameraInstanceID);
}

// Null for a camera that was not added. The pointer leads into the map and dies when the camera is
// removed.
const std::vector<float>* LensFlareRegistry::FindBrightness(const Camera& camera) const
{
    const auto found = m_Brightness.find(camera.GetInstanceID());
    return found != m_Brightness.end() ? &found->second : nullptr;
}

Material* LensFlareRegistry::GetMaterial() const
{
    return m_Material.Dereference();
}

void LensFlareRegistry::UpdateBrightness(Camera& camera)
{
    const TimeManager* time = GetTimeManager();
    // Without a time manager no time passes and the brightnesses stay as they are.
    UpdateBrightness(camera, time != nullptr ? time->GetCurrentClock().deltaTime : 0.0f);
}

void LensFlareRegistry::UpdateBrightness(Camera& camera, float deltaTime)
{
    const auto found = m_Brightness.find(camera.GetInstanceID());
    if (found == m_Brightness.end())
        return;
    std::vector<float>& brightness = found->second;
    const Vector3f cameraPosition = camera.GetPosition();
    for (size_t i = 0; i < m_Records.size() && i < brightness.size(); ++i)
    {
        const FlareRecord& record = m_Records[i];
        if (!record.inUse)
            continue;
        // With fade speed 3 and 0.02 seconds a frame the step is 0.06: 17 frames to fade in fully.
        // Fading out takes 0.3 a frame, so 1 goes to 0.7, 0.4, 0.1 and 0 in four frames.
        const float step = record.fadeSpeed * deltaTime;
        float target = 0.0f;
        Vector3f direction;
        float distance;
        bool candidate;
        if (record.directional)
        {
            // The light shines along its direction: its flare sits opposite.
            direction = -record.position;
            distance = kDirectionalRayDistance;
            // Every point on a ray from the camera projects to the same place, so a point one
            // direction vector away is enough.
            candidate = InsideViewport(camera.WorldToViewportPoint(cameraPosition + direction));
        }
        else
        {
            const Vector3f toFlare = record.position - cameraPosition;
            distance = Magnitude(toFlare);
            // A flare exactly at the camera has no direction; the fixed one avoids dividing by
            // zero.
            direction = distance > 0.0f ? toFlare / distance : Vector3f(0.0f, 0.0f, 1.0f);
            const Vector3f viewport = camera.WorldToViewportPoint(record.position);
            candidate = InsideViewport(viewport) && viewport.z < camera.GetFar();
        }
        // The ray is cast only for flares in view; the others keep a target of 0 and fade out. The
        // inverted mask leaves the layers that can hide the flare.
        if (candidate)
            target = g_Raycast != nullptr && g_Raycast(cameraPosition, direction, distance, ~record.ignoreLayers)
                         ? 0.0f
                         : 1.0f;
        float& b = brightness[i];
        if (target > b)
            b = std::min(b + step, 1.0f);
        else if (target < b)
            b = std::max(b - kFadeOutFactor * step, 0.0f);
    }
}

// Works on the render manager's current camera and draws nothing if that camera was not added to
// the registry. Each call advances the fades by the full delta time, so a second call for the same
// camera in a frame would make them run faster.
void LensFlareRegistry::RenderFlares(ShaderPassContext& context)
{
    Material* material = GetMaterial();
    if (material == nullptr || material->GetShader() == nullptr)
        return;
    RenderManager* manager = GetRenderManagerPtr();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return;
    UpdateBrightness(*camera);
    const std::vector<float>* brightness = FindBrightness(*camera);
    if (brightness == nullptr)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;

    // The quads are written in view space, so world and view become identity while drawing. Both
    // are put back at the end; from here on the loop must not return early.
    const Matrix4x4f savedWorld = device->GetWorldMatrix();
    const Matrix4x4f savedView = device->GetViewMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device->SetViewMatrix(identity);
    device->SetWorldMatrix(identity);

    static FastPropertyName flareTextureName("_FlareTexture");
    // Taken from the camera, as the device's view matrix is now identity.
    const Matrix4x4f worldToCamera = camera->GetWorldToCameraMatrix();
    const bool linear = PlayerSettings::ColorSpaceInUse() == 1;
    const RenderSettings* settings = GetRenderSettings();
    VertexFormat* format = GetMeshVertexFormatManager().GetDefaultVertexFormat(kFlareChannels);
    VertexDeclaration* declaration = format != nullptr ? format->GetVertexDeclaration(kFlareChannels) : nullptr;
    // The pass is set only when the texture changes, so neighbouring records with the same texture
    // share it. If SetPass gave null, those records are skipped as well.
    const Texture* lastTexture = nullptr;
    const VertexChannelBindings* channels = nullptr;
    DynamicVBO& vbo = device->GetDynamicVBO();

    for (size_t i = 0; i < m_Records.size() && i < brightness->size(); ++i)
    {
        const FlareRecord& record = m_Records[i];
        const float b = (*brightness)[i];
        // Written this way round so that NaN is skipped too.
        if (!record.inUse || !(b > 0.0f))
            continue;
        Flare* flare = record.flare.Dereference();
        Texture* texture = flare != nullptr ? flare->GetTexture() : nullptr;
        if (texture == nullptr || flare->m_Elements.empty())
            continue;
        Vector3f view;
        if (record.directional)
        {
            // A directional flare has no distance, and since quads scale with depth any would look
            // the same. It sits opposite the light's direction at twice the near distance: 0.6 for
            // a near plane of 0.3.
            const Vector3f direction = Normalize(worldToCamera.MultiplyVector3(record.position));
            view = -direction * (2.0f * camera->GetNear());
        }
        else
            view = worldToCamera.MultiplyPoint3(record.position);
        if (texture != lastTexture)
        {
            const Shading::SheetTexture sheetTexture = texture->GetSheetTexture();
            context.properties.SetTexture(flareTextureName, &sheetTexture);
            channels = material->SetPass(0, context);
            lastTexture = texture;
        }
        if (channels == nullptr)
            continue;

        // Combines this camera's fade with the strength that all cameras share.
        const float intensity = b * record.brightness;
        // Unit direction on screen from the middle of the view to the flare: (3, 4) becomes (0.6,
        // 0.8). A flare almost exactly in the middle takes (1, 0), which avoids dividing by zero.
        const Vector2f flat(view.x, view.y);
        const float squared = flat.x * flat.x + flat.y * flat.y;
        const Vector2f axis = squared > Vector3f::epsilon
                                  ? Vector2f(flat.x / std::sqrt(squared), flat.y / std::sqrt(squared))
                                  : Vector2f(1.0f, 0.0f);
        // View z is negative in front of the camera, so the sign is turned to get a positive
        // depth.
        const float fog = flare->m_UseFog && settings != nullptr ? settings->GetFogAmount(-view.z) : 0.0f;
        const Vector2f halfTexel = flare->GetHalfTexelSize();
        // Four vertices for each element and no indices: three elements ask for 12. The loop below
        // has to fill exactly this many.
        const uint32_t vertexCount = uint32_t(flare->m_Elements.size() * 4);
        DynamicVBOChunkHandle chunk;
        // If there is no room, only this flare is left out.
        if (!vbo.GetChunk(sizeof(FlareVertex), vertexCount, 0, kPrimitiveQuads, chunk))
            continue;
        auto* out = static_cast<FlareVertex*>(chunk.vertexPointer);
        for (const FlareElement& element : flare->m_Elements)
        {
            WriteFlareElementQuad(element, view, axis, intensity, record.color,
                                  GetFlareImageRect(flare->m_TextureLayout, element.m_ImageIndex, halfTexel), fog,
                                  flare->m_UseFog, linear, out);
            out += 4;
        }
        // Writing ends here: the chunk is released with its vertex count first and drawn after.
        vbo.ReleaseChunk(chunk, vertexCount, 0);
        vbo.DrawChunk(chunk, channels->ToInputMap(), declaration);
    }

    device->SetWorldMatrix(savedWorld);
    device->SetViewMatrix(savedView);
}

LensFlareRegistry& GetLensFlareRegistry()
{
    if (g_Registry == nullptr)
        g_Registry = new LensFlareRegistry();
    return *g_Registry;
}

LensFlareRegistry* GetLensFlareRegistryPtr()
{
    return g_Registry;
}

// Lights reach the registry through these two hooks.
void InitializeLensFlares()
{
    LightAttachmentHooks& hooks = GetLightAttachmentHooks();
    hooks.updateFlare = &UpdateLightFlare;
    hooks.releaseFlare = &ReleaseLightFlare;
}

void CleanupLensFlareRegistry()
{
    LightAttachmentHooks& hooks = GetLightAttachmentHooks();
    // Taken down only if they are still the ones set here, and before the registry goes: an update
    // arriving later would otherwise make a new registry.
    if (hooks.updateFlare == &UpdateLightFlare)
    {
        hooks.updateFlare = nullptr;
        hooks.releaseFlare = nullptr;
    }
    delete g_Registry;
    g_Registry = nullptr;
}

void RegisterLensFlareClasses()
{
    RegisterFlareClass();
    // Ties the hooks' set-up and the registry's clean-up to the flare layer's class registration.
    RegisterClassInitCallbacks(FlareLayer::kClassID, &FlareLayer::RegisterClassWithBases, &InitializeLensFlares,
                               nullptr, &CleanupLensFlareRegistry);
}
