#include "ScriptingAPI/Graphics/Camera.h"

#include "Platform/ScriptRuntime/Core/InternalCall.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Graphics/Texture.h"
#include "ScriptingAPI/Math/ValueSupport.h"
#include "ScriptingAPI/Physics/Physics.h"

ZELKOR_REGISTER_ENUM(OrvexEngine::TransparencySortMode, "OrvexEngine", "TransparencySortMode", "OrvexEngine")
{
    using OrvexEngine::TransparencySortMode;
    b.Value("Default", TransparencySortMode::Default)
        .Value("Perspective", TransparencySortMode::Perspective)
        .Value("Orthographic", TransparencySortMode::Orthographic);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::CameraClearFlags, "OrvexEngine", "CameraClearFlags", "OrvexEngine")
{
    using OrvexEngine::CameraClearFlags;
    b.Value("Skybox", CameraClearFlags::Skybox)
        .Value("SolidColor", CameraClearFlags::SolidColor)
        .Value("Depth", CameraClearFlags::Depth)
        .Value("Nothing", CameraClearFlags::Nothing);
}

ZELKOR_REGISTER_ENUM(OrvexEngine::DepthTextureMode, "OrvexEngine", "DepthTextureMode", "OrvexEngine")
{
    using OrvexEngine::DepthTextureMode;
    b.Value("None", DepthTextureMode::None)
        .Value("Depth", DepthTextureMode::Depth)
        .Value("DepthNormals", DepthTextureMode::DepthNormals);
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Camera, "OrvexEngine", "Camera", "OrvexEngine")
{
    ZELKOR_STATIC_FIELD(onPreCull, Public);
    ZELKOR_STATIC_FIELD(onPreRender, Public);
    ZELKOR_STATIC_FIELD(onPostRender, Public);
    ZELKOR_METHOD(get_fieldOfView);
    ZELKOR_METHOD(set_fieldOfView);
    ZELKOR_METHOD(get_nearClipPlane);
    ZELKOR_METHOD(set_nearClipPlane);
    ZELKOR_METHOD(get_farClipPlane);
    ZELKOR_METHOD(set_farClipPlane);
    ZELKOR_METHOD(get_orthographicSize);
    ZELKOR_METHOD(set_orthographicSize);
    ZELKOR_METHOD(get_orthographic);
    ZELKOR_METHOD(set_orthographic);
    ZELKOR_METHOD(get_transparencySortMode);
    ZELKOR_METHOD(set_transparencySortMode);
    ZELKOR_METHOD(get_depth);
    ZELKOR_METHOD(set_depth);
    ZELKOR_METHOD(get_aspect);
    ZELKOR_METHOD(get_cullingMask);
    ZELKOR_METHOD(set_cullingMask);
    ZELKOR_METHOD(get_eventMask);
    ZELKOR_METHOD(set_eventMask);
    ZELKOR_METHOD(get_targetTexture);
    ZELKOR_METHOD(set_targetTexture);
    ZELKOR_METHOD(get_pixelWidth);
    ZELKOR_METHOD(get_pixelHeight);
    ZELKOR_METHOD(get_clearFlags);
    ZELKOR_METHOD(set_clearFlags);
    ZELKOR_METHOD(get_depthTextureMode);
    ZELKOR_METHOD(set_depthTextureMode);
    ZELKOR_METHOD(set_layerCullDistances);
    ZELKOR_METHOD(get_backgroundColor);
    ZELKOR_METHOD(set_backgroundColor);
    ZELKOR_METHOD(get_rect);
    ZELKOR_METHOD(set_rect);
    ZELKOR_METHOD(get_pixelRect);
    ZELKOR_METHOD(WorldToScreenPoint);
    ZELKOR_METHOD(WorldToViewportPoint);
    ZELKOR_METHOD(ViewportToWorldPoint);
    ZELKOR_METHOD(ScreenToWorldPoint);
    ZELKOR_METHOD(ScreenToViewportPoint);
    ZELKOR_METHOD(ScreenPointToRay);
    ZELKOR_METHOD(get_main);
    ZELKOR_METHOD(get_allCamerasCount);
    ZELKOR_METHOD(GetAllCameras);
    ZELKOR_METHOD(Render);
    ZELKOR_METHOD(SetReplacementShader);
    ZELKOR_METHOD(RaycastTry);
    ZELKOR_METHOD(RaycastTry2D);
    ZELKOR_METHOD(FireOnPreCull);
    ZELKOR_METHOD(FireOnPreRender);
    ZELKOR_METHOD(FireOnPostRender);
}

namespace OrvexEngine
{

using zelkor::InternalCall;
using zelkor::kInstanceCall;
using zelkor::kStaticCall;

// No static constructor: the events start null, and a constructor run on
// first use would drop handlers script code assigned before it.
Camera::CameraEventCallback* Camera::onPreCull = nullptr;
Camera::CameraEventCallback* Camera::onPreRender = nullptr;
Camera::CameraEventCallback* Camera::onPostRender = nullptr;

#define ORVEX_CAMERA_GETTER(Type, Name)                                                                                \
    Type Camera::get_##Name()                                                                                          \
    {                                                                                                                  \
        static InternalCall<Type(Camera*)> s_Call("OrvexEngine.Camera::get_" #Name, kInstanceCall);                    \
        return s_Call(this);                                                                                           \
    }
#define ORVEX_CAMERA_SETTER(Type, Name)                                                                                \
    void Camera::set_##Name(Type value)                                                                                \
    {                                                                                                                  \
        static InternalCall<void(Camera*, Type)> s_Call("OrvexEngine.Camera::set_" #Name, kInstanceCall);              \
        s_Call(this, value);                                                                                           \
    }
#define ORVEX_CAMERA_PROPERTY(Type, Name)                                                                              \
    ORVEX_CAMERA_GETTER(Type, Name)                                                                                    \
    ORVEX_CAMERA_SETTER(Type, Name)

ORVEX_CAMERA_PROPERTY(float, fieldOfView)
ORVEX_CAMERA_PROPERTY(float, nearClipPlane)
ORVEX_CAMERA_PROPERTY(float, farClipPlane)
ORVEX_CAMERA_PROPERTY(float, orthographicSize)
ORVEX_CAMERA_PROPERTY(bool, orthographic)
ORVEX_CAMERA_PROPERTY(TransparencySortMode, transparencySortMode)
ORVEX_CAMERA_PROPERTY(float, depth)
ORVEX_CAMERA_GETTER(float, aspect)
ORVEX_CAMERA_PROPERTY(int32_t, cullingMask)
ORVEX_CAMERA_PROPERTY(int32_t, eventMask)
ORVEX_CAMERA_PROPERTY(RenderTexture*, targetTexture)
ORVEX_CAMERA_GETTER(int32_t, pixelWidth)
ORVEX_CAMERA_GETTER(int32_t, pixelHeight)
ORVEX_CAMERA_PROPERTY(CameraClearFlags, clearFlags)
ORVEX_CAMERA_PROPERTY(DepthTextureMode, depthTextureMode)
ORVEX_CAMERA_SETTER(System::Array<float>*, layerCullDistances)
#undef ORVEX_CAMERA_PROPERTY
#undef ORVEX_CAMERA_SETTER
#undef ORVEX_CAMERA_GETTER

Color Camera::get_backgroundColor()
{
    static InternalCall<void(Camera*, Color&)> s_Call("OrvexEngine.Camera::INTERNAL_get_backgroundColor",
                                                      kInstanceCall);
    Color value{};
    s_Call(this, value);
    return value;
}

void Camera::set_backgroundColor(const Color& value)
{
    static InternalCall<void(Camera*, Color&)> s_Call("OrvexEngine.Camera::INTERNAL_set_backgroundColor",
                                                      kInstanceCall);
    s_Call(this, detail::ByRef(value));
}

Rect Camera::get_rect()
{
    static InternalCall<void(Camera*, Rect&)> s_Call("OrvexEngine.Camera::INTERNAL_get_rect", kInstanceCall);
    Rect value{};
    s_Call(this, value);
    return value;
}

void Camera::set_rect(const Rect& value)
{
    static InternalCall<void(Camera*, Rect&)> s_Call("OrvexEngine.Camera::INTERNAL_set_rect", kInstanceCall);
    s_Call(this, detail::ByRef(value));
}

Rect Camera::get_pixelRect()
{
    static InternalCall<void(Camera*, Rect&)> s_Call("OrvexEngine.Camera::INTERNAL_get_pixelRect", kInstanceCall);
    Rect value{};
    s_Call(this, value);
    return value;
}

#define ORVEX_CAMERA_CONVERSION(Result, Name)                                                                          \
    Result Camera::Name(Vector3 position)                                                                              \
    {                                                                                                                  \
        static InternalCall<void(Camera*, Vector3&, Result&)> s_Call("OrvexEngine.Camera::INTERNAL_CALL_" #Name,       \
                                                                     kStaticCall);                                     \
        Result value{};                                                                                                \
        s_Call(this, position, value);                                                                                 \
        return value;                                                                                                  \
    }

ORVEX_CAMERA_CONVERSION(Vector3, WorldToScreenPoint)
ORVEX_CAMERA_CONVERSION(Vector3, WorldToViewportPoint)
ORVEX_CAMERA_CONVERSION(Vector3, ViewportToWorldPoint)
ORVEX_CAMERA_CONVERSION(Vector3, ScreenToWorldPoint)
ORVEX_CAMERA_CONVERSION(Vector3, ScreenToViewportPoint)
ORVEX_CAMERA_CONVERSION(Ray, ScreenPointToRay)
#undef ORVEX_CAMERA_CONVERSION

Camera* Camera::get_main()
{
    static InternalCall<Camera*()> s_Call("OrvexEngine.Camera::get_main", kStaticCall);
    return s_Call();
}

int32_t Camera::get_allCamerasCount()
{
    static InternalCall<int32_t()> s_Call("OrvexEngine.Camera::get_allCamerasCount", kStaticCall);
    return s_Call();
}

int32_t Camera::GetAllCameras(System::Array<Camera*>* cameras)
{
    static InternalCall<int32_t(System::Array<Camera*>*)> s_Call("OrvexEngine.Camera::GetAllCameras", kStaticCall);
    return s_Call(cameras);
}

void Camera::Render()
{
    static InternalCall<void(Camera*)> s_Call("OrvexEngine.Camera::Render", kInstanceCall);
    s_Call(this);
}

void Camera::SetReplacementShader(Shader* shader, System::String* replacementTag)
{
    static InternalCall<void(Camera*, Shader*, System::String*)> s_Call("OrvexEngine.Camera::SetReplacementShader",
                                                                        kInstanceCall);
    s_Call(this, shader, replacementTag);
}

GameObject* Camera::RaycastTry(Ray ray, float distance, int32_t layerMask)
{
    static InternalCall<GameObject*(Camera*, Ray&, float, int32_t, QueryTriggerInteraction)> s_Call(
        "OrvexEngine.Camera::INTERNAL_CALL_RaycastTry", kStaticCall);
    return s_Call(this, ray, distance, layerMask, QueryTriggerInteraction::UseGlobal);
}

GameObject* Camera::RaycastTry2D(Ray ray, float distance, int32_t layerMask)
{
    static InternalCall<GameObject*(Camera*, Ray&, float, int32_t)> s_Call(
        "OrvexEngine.Camera::INTERNAL_CALL_RaycastTry2D", kStaticCall);
    return s_Call(this, ray, distance, layerMask);
}

void Camera::FireOnPreCull(Camera* cam)
{
    if (CameraEventCallback* handlers = onPreCull)
        handlers->Invoke(cam);
}

void Camera::FireOnPreRender(Camera* cam)
{
    if (CameraEventCallback* handlers = onPreRender)
        handlers->Invoke(cam);
}

void Camera::FireOnPostRender(Camera* cam)
{
    if (CameraEventCallback* handlers = onPostRender)
        handlers->Invoke(cam);
}

} // namespace OrvexEngine
