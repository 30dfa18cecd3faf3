#pragma once
// OrvexEngine.Camera over the engine's camera: projection, clearing and
// viewport settings, the target texture, point conversions, the main and
// all cameras, renders on demand, and the three camera events the engine
// raises for every camera it renders.
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Ray.h"
#include "ScriptingAPI/Math/Rect.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{

class GameObject;
class RenderTexture;
class Shader;

enum class TransparencySortMode : int32_t
{
    Default = 0,
    Perspective = 1,
    Orthographic = 2,
};

enum class CameraClearFlags : int32_t
{
    Skybox = 1,
    SolidColor = 2,
    Depth = 3,
    Nothing = 4,
};

enum class DepthTextureMode : int32_t
{
    None = 0,
    Depth = 1,
    DepthNormals = 2,
};

class Camera : public Behaviour
{
    ZELKOR_CLASS(Camera, Behaviour)

    using CameraEventCallback = System::Delegate<void(Camera*)>;

    // Assigned and combined by script code; null until then.
    static CameraEventCallback* onPreCull;
    static CameraEventCallback* onPreRender;
    static CameraEventCallback* onPostRender;

    float get_fieldOfView();
    void set_fieldOfView(float value);
    float get_nearClipPlane();
    void set_nearClipPlane(float value);
    float get_farClipPlane();
    void set_farClipPlane(float value);
    float get_orthographicSize();
    void set_orthographicSize(float value);
    bool get_orthographic();
    void set_orthographic(bool value);
    TransparencySortMode get_transparencySortMode();
    void set_transparencySortMode(TransparencySortMode value);
    float get_depth();
    void set_depth(float value);
    float get_aspect();
    int32_t get_cullingMask();
    void set_cullingMask(int32_t value);
    int32_t get_eventMask();
    void set_eventMask(int32_t value);
    RenderTexture* get_targetTexture();
    void set_targetTexture(RenderTexture* value);
    int32_t get_pixelWidth();
    int32_t get_pixelHeight();
    CameraClearFlags get_clearFlags();
    void set_clearFlags(CameraClearFlags value);
    DepthTextureMode get_depthTextureMode();
    void set_depthTextureMode(DepthTextureMode value);
    void set_layerCullDistances(System::Array<float>* value);

    Color get_backgroundColor();
    void set_backgroundColor(const Color& value);
    Rect get_rect();
    void set_rect(const Rect& value);
    Rect get_pixelRect();

    Vector3 WorldToScreenPoint(Vector3 position);
    Vector3 WorldToViewportPoint(Vector3 position);
    Vector3 ViewportToWorldPoint(Vector3 position);
    Vector3 ScreenToWorldPoint(Vector3 position);
    Vector3 ScreenToViewportPoint(Vector3 position);
    Ray ScreenPointToRay(Vector3 position);

    static Camera* get_main();
    static int32_t get_allCamerasCount();
    static int32_t GetAllCameras(System::Array<Camera*>* cameras);
    void Render();
    void SetReplacementShader(Shader* shader, System::String* replacementTag);

    // The mouse-event dispatch's picks: the game object hit, or null.
    GameObject* RaycastTry(Ray ray, float distance, int32_t layerMask);
    GameObject* RaycastTry2D(Ray ray, float distance, int32_t layerMask);

    // Called by the engine by name around every camera it renders.
    static void FireOnPreCull(Camera* cam);
    static void FireOnPreRender(Camera* cam);
    static void FireOnPostRender(Camera* cam);
};

} // namespace OrvexEngine

ZELKOR_ENUM(OrvexEngine::TransparencySortMode);
ZELKOR_ENUM(OrvexEngine::CameraClearFlags);
ZELKOR_ENUM(OrvexEngine::DepthTextureMode);
