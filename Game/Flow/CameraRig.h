#pragma once
// CameraRig: places the game camera during a level. It follows the runner
// from behind and above with damped yaw, pitch and distance around a pivot
// it moves to the runner every frame; blends towards the settings records
// that camera markers and zones hand it; plays the intro flight and the
// fly-in and hands over smoothly from the fly-in to following; adds a
// decaying shake; and draws a full-screen overlay that fades from black.
#include "Game/Settings/Support/ComponentBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/LayerMask.h"
#include "ScriptingAPI/Math/Vector3.h"

namespace OrvexEngine
{
class Animation;
class AnimationState;
class Camera;
class Material;
class Transform;
} // namespace OrvexEngine

namespace Quenmoor
{

class RunnerController;

// A camera settings record: a value and a mode per term. Mode 0 takes the
// rig's class default, 2 this record's value, any other leaves the rig's
// current value alone.
class CameraSettings final : public System::Object
{
    ZELKOR_CLASS(CameraSettings, System::Object)

    static constexpr int32_t kModeDefault = 0;
    static constexpr int32_t kModeKeep = 1;
    static constexpr int32_t kModeValue = 2;

    void Ctor();
    CameraSettings* Copy();
    // Every value a number (zone bundles may carry any).
    bool IsFinite();
    // Hands the record to the rig as a zone's settings (blended in).
    void ApplyTo(ComponentBase* rig);

    OrvexEngine::Vector3 rotationOffset;
    OrvexEngine::Vector3 orbitAngles;
    OrvexEngine::Vector3 localOffset;
    OrvexEngine::Vector3 pivotOffset;
    float backDistance;
    float pitchReach;
    float height;
    float blendFactor;
    int32_t orbitAnglesMode;
    int32_t rotationOffsetMode;
    int32_t localOffsetMode;
    int32_t pivotOffsetMode;
    int32_t backDistanceMode;
    int32_t pitchReachMode;
    int32_t heightMode;
    bool ownBlendFactor;
};

// A shake: amplitude lost per second, amplitude, duration and frequency.
class CameraShake final : public System::Object
{
    ZELKOR_CLASS(CameraShake, System::Object)

    void Ctor();
    void Set(float amplitude, float duration, float frequency);
    void Reset();

    float decayRate;
    float amplitude;
    float duration;
    float frequency;
};

class CameraRig : public ComponentBase
{
    ZELKOR_CLASS(CameraRig, ComponentBase)

    using DoneHandler = System::Delegate<void()>;

    static constexpr int32_t kModeReset = 0;
    static constexpr int32_t kModeTitle = 1;
    static constexpr int32_t kModeRunning = 2;
    static constexpr int32_t kFlyInPlaced = 0;
    static constexpr int32_t kFlyInAnimating = 1;
    static constexpr int32_t kFlyInBlending = 2;
    static constexpr float kIntroFarClip = 200.0f;
    static constexpr float kDefaultBlendFactor = 0.25f;
    static constexpr float kSettingsSnapTime = 5.0f;
    static constexpr int32_t kLayerCount = 32;
    static constexpr int32_t kCameraMarkerId = 1;

    void Ctor();
    void Awake();
    void Update();
    void OnPostRender();
    void SetUp() override;
    void TearDown() override;

    virtual void ApplySettings(CameraSettings* record, int32_t mode);
    virtual void ApplyCurrentSettingsNow();

    void SetRunner(RunnerController* value);
    void ResetSettings(int32_t mode) { ApplySettings(defaultSettings, mode); }
    void Shake(float amplitude, float duration, float frequency);
    void Shake(CameraShake* parameters);
    void SetEnabled(bool on);
    OrvexEngine::AnimationState* StartIntroFlight(DoneHandler* onDone);
    float GetIntroProgress();
    void StopIntroFlight();
    bool StartFlyIn(DoneHandler* onDone);
    void FinishFlyIn();
    void StopFlyIn();
    void ClearFlyIn();
    void StartFadeFromBlack();
    void ShowBlack();
    void SnapBehindRunner();
    void RecomputeTargets();
    // The title pose: the camera where the title screen shows it.
    void ShowTitlePose();
    // The clips a runner's action asks for by name, and back to none.
    void PlayClipNamed(System::String* name);
    void ReturnToNormalClip();
    float GetSavedFarClip() { return savedFarClip; }
    void SetSavedFarClip(float value) { savedFarClip = value; }
    OrvexEngine::Camera* GetCamera() { return camera.Get(); }
    OrvexEngine::Transform* GetCameraTransform() { return cameraTransform.Get(); }
    // The transform the level follows with the region's follow object.
    OrvexEngine::Transform* GetAnchor() { return pivot.Get(); }
    OrvexEngine::AnimationState* GetIntroState() { return introState; }

    void Reset();
    void UpdateCamera(bool smooth);
    // The signed yaw from a towards b about world up, in [-180, 180).
    static float SignedYaw(OrvexEngine::Vector3 a, OrvexEngine::Vector3 b);
    static float WrapAngle(float angle);
    // The 32 per-layer cull distances: cullDistance where a layer is in
    // cullLayers, else 0.
    System::Array<float>* BuildCullDistances();
    // One settings-blend step and one shake step (each frame's, from the
    // follow).
    void SettingsBlendStep();
    void ShakeStep();

    OrvexEngine::Vector3 titleCameraPosition;
    OrvexEngine::Vector3 titleCameraRotation;
    OrvexEngine::Vector3 rotationOffset;
    OrvexEngine::Vector3 orbitAngles;
    OrvexEngine::Vector3 localOffset;
    OrvexEngine::Vector3 pivotOffset;
    float backDistance;
    float pitchReach;
    float height;
    CameraSettings* currentSettings;
    CameraSettings* defaultSettings;
    bool shakeActive;
    bool shakeWasActive;
    float shakeTime;
    CameraShake* shake;
    OrvexEngine::Vector3 startPosition;
    zelkor::EngineRef<OrvexEngine::Material> fadeMaterialSource;
    // The full-screen overlay: its material (a copy of the source), the
    // colour it fades from, its start (unscaled seconds) and duration, its
    // two flags and the colour drawn.
    zelkor::EngineRef<OrvexEngine::Material> fadeMaterial;
    OrvexEngine::Color fadeFromColor;
    float fadeStartTime;
    float fadeDuration;
    bool fadeFading;
    bool fadeVisible;
    OrvexEngine::Color fadeColor;
    zelkor::EngineRef<OrvexEngine::Transform> pivot;
    zelkor::EngineRef<OrvexEngine::Animation> cameraAnimation;
    OrvexEngine::AnimationState* introState;
    zelkor::EngineRef<OrvexEngine::Transform> cameraTransform;
    zelkor::EngineRef<OrvexEngine::Camera> camera;
    // Kept by its base type: describing the runner from inside the rig
    // would describe the track and the game controller from inside it.
    zelkor::EngineRef<OrvexEngine::Component> runner;
    int32_t mode;
    float yawToRunner;
    float targetPitch;
    float targetDistance;
    float yaw;
    float pitch;
    float distance;
    float yawSpeed;
    OrvexEngine::Vector3 offset;
    OrvexEngine::Vector3 trackPoint;
    bool readBackFromCamera;
    int32_t flyInState;
    float flyInBlend;
    OrvexEngine::Vector3 flyInTarget;
    float settingsBlendTime;
    bool settingsBlending;
    System::Array<System::String*>* clipNames;
    float savedFarClip;
    OrvexEngine::LayerMask cullLayers;
    float cullDistance;
    DoneHandler* onAnimationDone;

    static System::String* LogTag() { return ZSTR("CameraRig"); }
    static System::String* IntroClipName() { return ZSTR("IntroFlight"); }
    static System::String* FlyInClipName() { return ZSTR("FlyIn"); }

private:
    RunnerController* Followed();
    void AdvanceFade();
    void ChooseYawSpeed();
    void PlacePivot();
    void ApplyNow();
    void OnGamePaused();
    void OnGameResumed();
    void OnGameResurrected();
    void CallDone();
};

} // namespace Quenmoor
