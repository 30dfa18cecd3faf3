#pragma once
// Full-screen image effects on the game camera. ScreenEffectBase checks
// once whether the device can run an effect and makes its material;
// GlobalFog draws distance fog (the scene's fog settings) and height fog
// below FogTopY from the camera's depth, rebuilding each pixel's world
// position from the four frustum corners.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Matrix4x4.h"
#include "ScriptingAPI/Math/Vector3.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace OrvexEngine
{
class Material;
class RenderTexture;
class Shader;
class Texture;
} // namespace OrvexEngine

namespace Quenmoor
{

class ScreenEffectBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ScreenEffectBase, OrvexEngine::ZelkorBehaviour)

    // Render-texture formats the checks ask about.
    static constexpr int32_t kDepthFormat = 1;
    static constexpr int32_t kHalfFloatFormat = 2;
    static constexpr int32_t kComputeShaderLevel = 50;

    void Ctor();

    virtual bool CheckResources();
    OrvexEngine::Material* EnsureMaterial(OrvexEngine::Shader* shader, OrvexEngine::Material* material);
    OrvexEngine::Material* MakeMaterial(OrvexEngine::Shader* shader, OrvexEngine::Material* material);
    bool CheckSupport(bool needDepth);
    bool CheckSupport(bool needDepth, bool needHdr);
    bool CheckSupport() { return CheckSupport(false); }
    bool ComputeSupported() { return computeSupported; }
    void NotSupported();
    void ReportAutoDisable();
    bool CheckShader(OrvexEngine::Shader* shader);
    // One-texel rectangles along the four edges of destination, per pass.
    void DrawBorder(OrvexEngine::RenderTexture* destination, OrvexEngine::Material* material);

    void OnEnable() { effectSupported = true; }
    void Start() { CheckResources(); }

    bool hdrTexturesSupported;
    bool computeSupported;
    bool effectSupported;

protected:
    System::String* EffectName();
};

// What the fog's shader gets, from the fog's settings, the scene's fog and
// the camera.
struct FogShaderValues
{
    OrvexEngine::Matrix4x4 frustumCorners;
    OrvexEngine::Vector4 cameraPosition;
    OrvexEngine::Vector4 heightParameters;
    OrvexEngine::Vector4 distanceParameters;
    OrvexEngine::Vector4 sceneFogParameters;
    OrvexEngine::Vector4 sceneFogMode;
    // 0 both fogs, 1 distance fog only, 2 height fog only.
    int32_t pass = 0;
};

struct FogCamera
{
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    OrvexEngine::Vector3 right{1, 0, 0};
    OrvexEngine::Vector3 up{0, 1, 0};
    OrvexEngine::Vector3 forward{0, 0, 1};
    OrvexEngine::Vector3 position{0, 0, 0};
};

// The fog behaviour's own settings.
struct FogSettings
{
    bool applyDistanceFog = true;
    bool useRadialDistance = false;
    bool applyHeightFog = true;
    float fogTopY = 1.0f;
    float heightDensity = 2.0f;
    float fogPushDistance = 0.0f;
};

struct SceneFog
{
    int32_t mode = 0;
    float density = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
};

class GlobalFog : public ScreenEffectBase
{
    ZELKOR_CLASS(GlobalFog, ScreenEffectBase)

    static System::String* MenuPath() { return ZSTR("Image Effects/Rendering/Global Fog"); }
    // The shader's property names.
    static System::String* CornersProperty() { return ZSTR("_FogFrustumCorners"); }
    static System::String* CameraProperty() { return ZSTR("_FogCameraPosition"); }
    static System::String* HeightProperty() { return ZSTR("_FogHeightParams"); }
    static System::String* DistanceProperty() { return ZSTR("_FogDistanceParams"); }
    static System::String* SceneFogProperty() { return ZSTR("_FogSceneParams"); }
    static System::String* SceneModeProperty() { return ZSTR("_FogSceneMode"); }
    static System::String* MainTextureProperty() { return ZSTR("_MainTex"); }

    void Ctor();

    bool CheckResources() override;
    void OnRenderImage(OrvexEngine::RenderTexture* source, OrvexEngine::RenderTexture* destination);

    static OrvexEngine::Vector4 SceneFogParameters(const SceneFog& fog);
    static FogShaderValues ComputeValues(const FogSettings& settings, const FogCamera& camera, const SceneFog& fog);
    FogShaderValues ComputeValues(const FogCamera& camera, const SceneFog& fog);
    // Values the shader can take: every one a number. Else the frame is copied.
    static bool CanDraw(const FogShaderValues& values);
    // The quad over destination whose vertices carry the corner rows in z.
    static void DrawFrustumQuad(OrvexEngine::Texture* source, OrvexEngine::RenderTexture* destination,
                                OrvexEngine::Material* material, int32_t pass);

    bool ApplyDistanceFog;
    bool UseRadialDistance;
    bool ApplyHeightFog;
    float FogTopY;
    float HeightDensity;
    float FogPushDistance;
    zelkor::EngineRef<OrvexEngine::Shader> fogShader;
    zelkor::EngineRef<OrvexEngine::Material> fogMaterial;
};

} // namespace Quenmoor
