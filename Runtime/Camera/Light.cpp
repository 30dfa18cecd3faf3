#include "Runtime/Camera/Light.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/OneFrameQueueFor.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/Textures/BuiltinTextures.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

Light::Light(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Color(1.0f, 1.0f, 1.0f, 1.0f), m_FinalColor(1.0f, 1.0f, 1.0f, 1.0f), m_Intensity(1.0f),
      m_BounceIntensity(1.0f), m_Changed(false)
{
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_Changed = true;
}

void Light::SetIntensity(float intensity)
{
    // Written so NaN fails both tests and lands on 0.
    m_Intensity = intensity > 8.0f ? 8.0f : (intensity >= 0.0f ? intensity : 0.0f);
    m_Changed = true;
    Precalc();
}

void Light::Precalc()
{
    m_FinalColor = ColorRGBAf(m_Color.r * m_Intensity, m_Color.g * m_Intensity, m_Color.b * m_Intensity, m_Color.a);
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
    InitializeRenderManager();
    Camera::InitializeClass();
    InstallRendererScene();
}

// The built-in textures need the device: they are made once graphics start.
void InitializeRenderSettingsClass()
{
    RegisterRenderSettingsFieldRenames();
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
    EngineCallbackLists::Get().initializedEngineGraphics.Unregister(&WarmUpPreloadedCollections);
    EngineCallbackLists::Get().initializedEngineGraphics.Register(&WarmUpPreloadedCollections);
    RegisterClassInitCallbacks(Camera::kClassID, &Camera::RegisterClassWithBases, &InitializeCameraClass, nullptr,
                               &CleanupCameraClass);
    RegisterClassInitCallbacks(Light::kClassID, &Light::RegisterClassWithBases, nullptr, nullptr, nullptr);
    RegisterClassInitCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(RenderSettings::kClassID, &RenderSettings::RegisterClassWithBases,
                               &InitializeRenderSettingsClass, nullptr, nullptr);
}
