#pragma once
// The objects that light the runner and cast its shadow: the sun light, the
// shadow camera with its replacement shader, the blob shadow projector and
// the real-time shadow set-up. Placed from the region's record, re-parented
// with the character model, switched by the device's shadow quality (1 blob,
// 2 real-time, anything else none) and lighting switch.
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Camera;
class Light;
class Shader;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class RegionRecord;

class RunnerShadowRig : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RunnerShadowRig, OrvexEngine::ZelkorBehaviour)

    static constexpr int32_t kBlobShadowQuality = 1;
    static constexpr int32_t kRealTimeShadowQuality = 2;
    // How far above the ground the blob projector sits.
    static constexpr float kBlobHeight = 0.075f;

    void Start();
    void PlaceForRegion(RegionRecord* region);
    void AttachTo(OrvexEngine::Transform* parent);
    void SetLight(OrvexEngine::Color colour, float intensity, float bounceIntensity);
    void UpdateSunLight();
    void SetShadowsVisible(bool visible);
    void ShowAll();
    // The direct switches need their object.
    void SetLightAndShadowActive(bool active);
    void SetBlobShadowActive(bool active);
    void PlaceBlobShadow(bool visible, OrvexEngine::Vector3 groundPoint, OrvexEngine::Vector3 runnerPosition,
                         OrvexEngine::Vector3 direction);

    zelkor::EngineRef<OrvexEngine::Component> lightAndShadow;
    zelkor::EngineRef<OrvexEngine::Component> blobShadowProjector;
    zelkor::EngineRef<OrvexEngine::Camera> shadowCamera;
    zelkor::EngineRef<OrvexEngine::Shader> shadowReplacementShader;
    zelkor::EngineRef<OrvexEngine::Light> sunLight;
};

// Scene data beside the rig, without behaviour of its own.
class ShadowRigRecord final : public System::Object
{
    ZELKOR_CLASS(ShadowRigRecord, System::Object)
};

class ShadowRigMarker : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ShadowRigMarker, OrvexEngine::ZelkorBehaviour)
};

} // namespace Quenmoor
