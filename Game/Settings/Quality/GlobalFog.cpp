/*
 * Decides for each rendered frame whether a full-screen fog can be drawn, and draws it or copies
 * the frame through unchanged. The image callback first runs the resource check, which probes the
 * device, asks the camera for a depth texture and gets the material; a refusal at any step clears
 * the shared support flag and disables the component. Camera and scene fog are then read into
 * plain structs, a static calculation turns them into shader values, and values that are not
 * finite are refused before they reach the material. The quad drawn last has to match the row
 * order in which that calculation stored the frustum corners.
 */
#include "Game/Settings/Quality/GlobalFog.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Debug.h"
#include "ScriptingAPI/Core/SystemInfo.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenEffectBase, "", "ScreenEffectBase", "Game")
{
    using Quenmoor::ScreenEffectBase;
    // The three support flags are worked out again by CheckSupport from the running device, so a
    // stored value would have no use.
    ZELKOR_FIELD(hdrTexturesSupported, Protected).NotSerialized();
    ZELKOR_FIELD(computeSupported, Protected).NotSerialized();
    ZELKOR_FIELD(effectSupported, Protected).NotSerialized();
    ZELKOR_METHOD(CheckResources);
    ZELKOR_METHOD(EnsureMaterial);
    ZELKOR_METHOD(MakeMaterial);
    ZELKOR_METHOD(ComputeSupported);
    ZELKOR_METHOD(NotSupported);
    ZELKOR_METHOD(ReportAutoDisable);
    ZELKOR_METHOD(CheckShader);
    ZELKOR_METHOD(DrawBorder);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GlobalFog, "", "GlobalFog", "Game")
{
    using Quenmoor::GlobalFog;
    ZELKOR_FIELD(ApplyDistanceFog, Public);
    ZELKOR_FIELD(UseRadialDistance, Public);
    ZELKOR_FIELD(ApplyHeightFog, Public);
    ZELKOR_FIELD(FogTopY, Public);
    ZELKOR_FIELD(HeightDensity, Public);
    ZELKOR_FIELD(FogPushDistance, Public);
    ZELKOR_FIELD(fogShader, Public);
    // Not stored either: EnsureMaterial makes it from fogShader when the resources are checked.
    ZELKOR_FIELD(fogMaterial, Private).NotSerialized();
}

namespace Quenmoor
{

using OrvexEngine::Camera;
using OrvexEngine::Debug;
using OrvexEngine::GL;
using OrvexEngine::Material;
using OrvexEngine::RenderTexture;
using OrvexEngine::Shader;
using OrvexEngine::SystemInfo;
using OrvexEngine::Vector3;
using OrvexEngine::Vector4;
using System::String;

namespace
{

// Asks the engine object's own conversion to bool instead of comparing the pointer; the methods
// below use it before they dereference a shader or a material.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

bool Finite(const Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Covers nine vectors: the four corner rows and the five parameter vectors. One NaN or infinity in
// any component is enough for false. The pass is an integer and needs no test.
bool Finite(const FogShaderValues& values)
{
    for (int32_t row = 0; row < 4; ++row)
        if (!Finite(values.frustumCorners.GetRow(row)))
            return false;
    return Finite(values.cameraPosition) && Finite(values.heightParameters) && Finite(values.distanceParameters) &&
           Finite(values.sceneFogParameters) && Finite(values.sceneFogMode);
}

void Vertex(float u, float v, float x, float y, float z)
{
    // The texture coordinate goes first because immediate mode attaches the current one to the
    // vertex that follows.
    GL::MultiTexCoord2(0, u, v);
    GL::Vertex3(x, y, z);
}

} // namespace

void ScreenEffectBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    hdrTexturesSupported = true;
    computeSupported = false;
    effectSupported = true;
}

// Takes the name from the runtime type, so a message logged by the base names the derived effect.
String* ScreenEffectBase::EffectName()
{
    return GetType()->get_Name();
}

// Fallback for an effect without its own check: it probes nothing and returns the flag as it
// stands. GlobalFog overrides it.
bool ScreenEffectBase::CheckResources()
{
    Debug::LogWarning(String::Concat(ZSTR("CheckResources () for "), EffectName(), ZSTR(" should be overwritten.")));
    return effectSupported;
}

// Returns the given material when it already uses this shader, so a check repeated for each frame
// makes no new material each time. Null comes back only after NotSupported has run, so a caller
// can rely on effectSupported instead of testing the result.
Material* ScreenEffectBase::EnsureMaterial(Shader* shader, Material* material)
{
    if (!Alive(shader))
    {
        Debug::Log(String::Concat(ZSTR("Missing shader in "), EffectName()));
        // Switched off as a whole: a render step without a material copies.
        NotSupported();
        return nullptr;
    }
    if (shader->get_isSupported() && Alive(material) && material->get_shader() == shader)
        return material;
    if (!shader->get_isSupported())
    {
        NotSupported();
        Debug::Log(String::Concat(ZSTR("The shader "), shader->get_name(), ZSTR(" on effect "), EffectName(),
                                  ZSTR(" is not supported on this platform!")));
        return nullptr;
    }
    auto* made = zelkor::New<Material>(shader);
    // Only a material made here gets the flag; a reused one is returned as it was passed in.
    made->set_hideFlags(OrvexEngine::HideFlags::DontSave);
    return made;
}

// Same reuse rule as EnsureMaterial, but a missing or unsupported shader only gives null: the
// effect stays enabled, and the caller has to test the result.
Material* ScreenEffectBase::MakeMaterial(Shader* shader, Material* material)
{
    if (!Alive(shader))
    {
        Debug::Log(String::Concat(ZSTR("Missing shader in "), EffectName()));
        return nullptr;
    }
    if (shader->get_isSupported() && Alive(material) && material->get_shader() == shader)
        return material;
    if (!shader->get_isSupported())
        return nullptr;
    auto* made = zelkor::New<Material>(shader);
    made->set_hideFlags(OrvexEngine::HideFlags::DontSave);
    return made;
}

// Probes the device and refills all three flags. Without image effects or render textures, or
// without the depth format when needDepth is set, it ends in NotSupported and false.
bool ScreenEffectBase::CheckSupport(bool needDepth)
{
    // Starts from supported and so forgets an earlier refusal; any check that may call
    // NotSupported has to come after this call.
    effectSupported = true;
    hdrTexturesSupported =
        SystemInfo::SupportsRenderTextureFormat(static_cast<OrvexEngine::RenderTextureFormat>(kHalfFloatFormat));
    computeSupported =
        SystemInfo::get_graphicsShaderLevel() >= kComputeShaderLevel && SystemInfo::get_supportsComputeShaders();
    if (SystemInfo::get_supportsImageEffects() && SystemInfo::get_supportsRenderTextures())
    {
        if (!needDepth)
            return true;
        if (SystemInfo::SupportsRenderTextureFormat(static_cast<OrvexEngine::RenderTextureFormat>(kDepthFormat)))
        {
            Camera* camera = zelkor::NotNull(GetComponent<Camera>());
            // Depth is OR-ed into the present mode, so that flags already set on the camera stay
            // set.
            camera->set_depthTextureMode(
                static_cast<OrvexEngine::DepthTextureMode>(static_cast<int32_t>(camera->get_depthTextureMode()) |
                                                           static_cast<int32_t>(OrvexEngine::DepthTextureMode::Depth)));
            return true;
        }
    }
    NotSupported();
    return false;
}

// The one-argument overload has to run first, since it fills hdrTexturesSupported. With needHdr
// false, a missing half-float format is no obstacle.
bool ScreenEffectBase::CheckSupport(bool needDepth, bool needHdr)
{
    if (!CheckSupport(needDepth))
        return false;
    if (needHdr && !hdrTexturesSupported)
    {
        NotSupported();
        return false;
    }
    return true;
}

// Clears both states: the component's enabled flag, and effectSupported, which the rest of a check
// in progress reads. OnEnable sets the second one again.
void ScreenEffectBase::NotSupported()
{
    set_enabled(false);
    effectSupported = false;
}

// Only logs; the switching off has been done by NotSupported before this.
void ScreenEffectBase::ReportAutoDisable()
{
    Debug::LogWarning(String::Concat(ZSTR("The image effect "), EffectName(),
                                     ZSTR(" has been disabled as it's not supported on the current platform.")));
}

bool ScreenEffectBase::CheckShader(Shader* shader)
{
    Debug::Log(String::Concat(ZSTR("The shader "), Alive(shader) ? shader->get_name() : ZSTR(""), ZSTR(" on effect "),
                              EffectName(), ZSTR(" is not part of the platform's shaders.")));
    if (!Alive(shader) || !shader->get_isSupported())
        NotSupported();
    return false;
}

// LoadOrtho makes the target span 0 to 1 on both axes, so one texel is 1 divided by the size. For
// a destination of 400 by 200, the left strip runs from x 0 to 0.0025 and the strip at y 0 reaches
// 0.005. The destination must not be null, as its size is read.
void ScreenEffectBase::DrawBorder(RenderTexture* destination, Material* material)
{
    RenderTexture::set_active(destination);
    GL::PushMatrix();
    GL::LoadOrtho();
    const float texelX = 1.0f / static_cast<float>(zelkor::NotNull(destination)->get_width());
    const float texelY = 1.0f / static_cast<float>(destination->get_height());
    // Left, right, top, bottom: x0, x1, y0, y1 of each rectangle.
    const float edges[4][4] = {{0.0f, texelX, 0.0f, 1.0f},
                               {1.0f - texelX, 1.0f, 0.0f, 1.0f},
                               {0.0f, 1.0f, 0.0f, texelY},
                               {0.0f, 1.0f, 1.0f - texelY, 1.0f}};
    constexpr float kDepth = 0.1f;
    for (int32_t pass = 0; pass < material->get_passCount(); ++pass)
    {
        material->SetPass(pass);
        GL::Begin(GL::QUADS);
        for (const auto& e : edges)
        {
            // The v coordinate runs against y: it is 1 at the rectangle's lower y and 0 at its
            // upper y.
            Vertex(0.0f, 1.0f, e[0], e[2], kDepth);
            Vertex(1.0f, 1.0f, e[1], e[2], kDepth);
            Vertex(1.0f, 0.0f, e[1], e[3], kDepth);
            Vertex(0.0f, 0.0f, e[0], e[3], kDepth);
        }
        GL::End();
    }
    GL::PopMatrix();
}

// The same defaults as in FogSettings; a change to one belongs in the other too, or the static
// calculation and a new component start from different fog.
void GlobalFog::Ctor()
{
    ScreenEffectBase::Ctor();
    ApplyDistanceFog = true;
    UseRadialDistance = false;
    ApplyHeightFog = true;
    FogTopY = 1.0f;
    HeightDensity = 2.0f;
    FogPushDistance = 0.0f;
}

bool GlobalFog::CheckResources()
{
    // The result can be dropped because a failure stays in effectSupported. The order matters:
    // CheckSupport sets the flag to true at its start, so running it after EnsureMaterial would
    // wipe out a refusal for a missing shader.
    CheckSupport(true);
    fogMaterial = EnsureMaterial(fogShader.Get(), fogMaterial.Get());
    if (!effectSupported)
        ReportAutoDisable();
    return effectSupported;
}

// The first two components scale the density; the last two are a line over distance, filled only
// for linear fog. With start 10 and end 60 the span is 50 and inv 0.02, giving z -0.02 and w 1.2:
// distance * z + w is 1 at 10 and 0 at 60. A span of 0.0001 or less leaves both at 0, which also
// avoids a division by zero.
Vector4 GlobalFog::SceneFogParameters(const SceneFog& fog)
{
    const bool linear = fog.mode == static_cast<int32_t>(OrvexEngine::FogMode::Linear);
    const float diff = linear ? fog.end - fog.start : 0.0f;
    // An end before the start, or a start or end that is no number or
    // infinite (downloaded region data), is no linear fog: a finite span
    // has a finite start and end.
    const float inv = std::isfinite(diff) && diff > 0.0001f ? 1.0f / diff : 0.0f;
    return Vector4(fog.density * 1.2011224f, fog.density * 1.4426950f, linear ? -inv : 0.0f,
                   inv != 0.0f ? fog.end * inv : 0.0f);
}

// Pure calculation from its arguments, with no component or engine state read.
FogShaderValues GlobalFog::ComputeValues(const FogSettings& settings, const FogCamera& camera, const SceneFog& fog)
{
    FogShaderValues values;
    const float n = camera.nearPlane;
    const float f = camera.farPlane;
    // Half the vertical field of view, turned from degrees into radians. At 90 degrees h is 1, so
    // the near plane reaches as far up from its centre as it lies from the camera.
    const float h = std::tan(camera.fieldOfView / 2.0f * 0.017453292f);
    const Vector3 toRight = camera.right * n * h * camera.aspect;
    const Vector3 toTop = camera.up * n * h;
    Vector3 topLeft = camera.forward * n - toRight + toTop;
    Vector3 topRight = camera.forward * n + toRight + toTop;
    Vector3 bottomRight = camera.forward * n + toRight - toTop;
    Vector3 bottomLeft = camera.forward * n - toRight - toTop;
    // Stretches the near-plane corners to the far plane. With field of view 90, near 1, far 100
    // and aspect 2, the top left corner is (-2, 1, 1) in right, up and forward, and becomes (-200,
    // 100, 100). One scale serves all four, as the corners are equally long when the camera's axes
    // are perpendicular unit vectors. A near plane of 0 makes this 0 / 0, a NaN that CanDraw
    // refuses.
    const float scale = topLeft.get_magnitude() * f / n;
    topLeft = topLeft.get_normalized() * scale;
    topRight = topRight.get_normalized() * scale;
    bottomRight = bottomRight.get_normalized() * scale;
    bottomLeft = bottomLeft.get_normalized() * scale;
    values.frustumCorners = OrvexEngine::Matrix4x4::get_identity();
    // Rows run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left. DrawFrustumQuad writes these numbers into its vertices, so both have to change
    // together.
    values.frustumCorners.SetRow(0, Vector4(topLeft.x, topLeft.y, topLeft.z, 0.0f));
    values.frustumCorners.SetRow(1, Vector4(topRight.x, topRight.y, topRight.z, 0.0f));
    values.frustumCorners.SetRow(2, Vector4(bottomRight.x, bottomRight.y, bottomRight.z, 0.0f));
    values.frustumCorners.SetRow(3, Vector4(bottomLeft.x, bottomLeft.y, bottomLeft.z, 0.0f));
    const Vector3 p = camera.position;
    values.cameraPosition = Vector4(p.x, p.y, p.z, 0.0f);
    // Height of the camera over the fog's top. With the top at 1 and the camera at 5 it is 4 and
    // the flag beside it 0; at or below the top the flag is 1.
    const float above = p.y - settings.fogTopY;
    values.heightParameters =
        Vector4(settings.fogTopY, above, above <= 0.0f ? 1.0f : 0.0f, settings.heightDensity * 0.5f);
    // A negative push counts as 0. A NaN passes through, because std::max returns its first
    // argument when the comparison fails, and CanDraw then refuses it.
    values.distanceParameters = Vector4(-std::max(settings.fogPushDistance, 0.0f), 0.0f, 0.0f, 0.0f);
    values.sceneFogParameters = SceneFogParameters(fog);
    values.sceneFogMode = Vector4(static_cast<float>(fog.mode), settings.useRadialDistance ? 1.0f : 0.0f, 0.0f, 0.0f);
    // With both fogs off this would also give 2; OnRenderImage copies the frame before it gets
    // that far.
    values.pass = settings.applyDistanceFog && settings.applyHeightFog ? 0 : (settings.applyDistanceFog ? 1 : 2);
    return values;
}

// Copies the component's fields into plain settings, so that the calculation itself stays static.
FogShaderValues GlobalFog::ComputeValues(const FogCamera& camera, const SceneFog& fog)
{
    FogSettings settings;
    settings.applyDistanceFog = ApplyDistanceFog;
    settings.useRadialDistance = UseRadialDistance;
    settings.applyHeightFog = ApplyHeightFog;
    settings.fogTopY = FogTopY;
    settings.heightDensity = HeightDensity;
    settings.fogPushDistance = FogPushDistance;
    return ComputeValues(settings, camera, fog);
}

bool GlobalFog::CanDraw(const FogShaderValues& values)
{
    return Finite(values);
}

// Every path writes the destination: either the fog quad or a plain copy of the source.
void GlobalFog::OnRenderImage(RenderTexture* source, RenderTexture* destination)
{
    // The resources are checked again for each image, so a changed fogShader is picked up here.
    // When both switches are off the frame is copied, though the component stays enabled.
    if (!CheckResources() || (!ApplyDistanceFog && !ApplyHeightFog))
    {
        OrvexEngine::Graphics::Blit(source, destination);
        return;
    }
    Camera* camera = zelkor::NotNull(GetComponent<Camera>());
    OrvexEngine::Transform* transform = camera->get_transform();
    FogCamera view;
    view.nearPlane = camera->get_nearClipPlane();
    view.farPlane = camera->get_farClipPlane();
    view.fieldOfView = camera->get_fieldOfView();
    view.aspect = camera->get_aspect();
    view.right = transform->get_right();
    view.up = transform->get_up();
    view.forward = transform->get_forward();
    view.position = transform->get_position();
    SceneFog scene;
    scene.mode = static_cast<int32_t>(OrvexEngine::RenderSettings::get_fogMode());
    scene.density = OrvexEngine::RenderSettings::get_fogDensity();
    scene.start = OrvexEngine::RenderSettings::get_fogStartDistance();
    scene.end = OrvexEngine::RenderSettings::get_fogEndDistance();
    const FogShaderValues values = ComputeValues(view, scene);
    // A camera or fog setting that is not a number would smear the frame; a
    // fog value that is not finite is refused as read, even where the
    // terms leave it out (a linear fog's end with no span).
    const bool fogFinite = std::isfinite(scene.density) && std::isfinite(scene.start) && std::isfinite(scene.end);
    if (!fogFinite || !CanDraw(values))
    {
        OrvexEngine::Graphics::Blit(source, destination);
        return;
    }
    // Set at this point: EnsureMaterial gives null only together with a cleared effectSupported,
    // and that has already led to the copy above.
    Material* material = fogMaterial.Get();
    material->SetMatrixByName(CornersProperty(), values.frustumCorners);
    material->SetVectorByName(CameraProperty(), values.cameraPosition);
    material->SetVectorByName(HeightProperty(), values.heightParameters);
    material->SetVectorByName(DistanceProperty(), values.distanceParameters);
    material->SetVectorByName(SceneFogProperty(), values.sceneFogParameters);
    material->SetVectorByName(SceneModeProperty(), values.sceneFogMode);
    DrawFrustumQuad(source, destination, material, values.pass);
}

void GlobalFog::DrawFrustumQuad(OrvexEngine::Texture* source, RenderTexture* destination, Material* material,
                                int32_t pass)
{
    RenderTexture::set_active(destination);
    // The source is bound before SetPass, so that the pass is activated with this frame's texture.
    material->SetTextureByName(MainTextureProperty(), source);
    GL::PushMatrix();
    GL::LoadOrtho();
    material->SetPass(pass);
    GL::Begin(GL::QUADS);
    // The z values 3, 2, 1, 0 are row numbers of the corner matrix, not depths: bottom left,
    // bottom right, top right, top left. A wrong number would pair a screen corner with another
    // corner's ray.
    Vertex(0.0f, 0.0f, 0.0f, 0.0f, 3.0f);
    Vertex(1.0f, 0.0f, 1.0f, 0.0f, 2.0f);
    Vertex(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    Vertex(0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    GL::End();
    GL::PopMatrix();
}

} // namespace Quenmoor
