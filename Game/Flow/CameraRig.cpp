#include "Game/Flow/CameraRig.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/TrackTrigger.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Track/TrackPiece.h"
#include "Game/Track/TrackPieceLayout.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Graphics.h"
#include "ScriptingAPI/Graphics/Material.h"
#include "ScriptingAPI/Math/Mathf.h"
#include "ScriptingAPI/Math/Quaternion.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::CameraSettings, "", "CameraSettings", "Game")
{
    using Quenmoor::CameraSettings;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(rotationOffset, Public);
    ZELKOR_FIELD(orbitAngles, Public);
    ZELKOR_FIELD(localOffset, Public);
    ZELKOR_FIELD(pivotOffset, Public);
    ZELKOR_FIELD(backDistance, Public);
    ZELKOR_FIELD(pitchReach, Public);
    ZELKOR_FIELD(height, Public);
    ZELKOR_FIELD(blendFactor, Public);
    ZELKOR_FIELD(orbitAnglesMode, Public);
    ZELKOR_FIELD(rotationOffsetMode, Public);
    ZELKOR_FIELD(localOffsetMode, Public);
    ZELKOR_FIELD(pivotOffsetMode, Public);
    ZELKOR_FIELD(backDistanceMode, Public);
    ZELKOR_FIELD(pitchReachMode, Public);
    ZELKOR_FIELD(heightMode, Public);
    ZELKOR_FIELD(ownBlendFactor, Public);
    ZELKOR_METHOD(Copy);
    ZELKOR_METHOD(ApplyTo);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CameraShake, "", "CameraShake", "Game")
{
    using Quenmoor::CameraShake;
    b.Sealed();
    b.Serializable();
    ZELKOR_FIELD(decayRate, Public);
    ZELKOR_FIELD(amplitude, Public);
    ZELKOR_FIELD(duration, Public);
    ZELKOR_FIELD(frequency, Public);
    ZELKOR_METHOD(Set);
    ZELKOR_METHOD(Reset);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CameraRig, "", "CameraRig", "Game")
{
    using OrvexEngine::SerializeField;
    using Quenmoor::CameraRig;
    ZELKOR_FIELD(titleCameraPosition, Public).Attribute<SerializeField>();
    ZELKOR_FIELD(titleCameraRotation, Public).Attribute<SerializeField>();
    ZELKOR_FIELD(rotationOffset, Private);
    ZELKOR_FIELD(orbitAngles, Private);
    ZELKOR_FIELD(localOffset, Private);
    ZELKOR_FIELD(pivotOffset, Private);
    ZELKOR_FIELD(backDistance, Private);
    ZELKOR_FIELD(pitchReach, Private);
    ZELKOR_FIELD(height, Private);
    ZELKOR_FIELD(currentSettings, Private);
    ZELKOR_FIELD(defaultSettings, Private);
    ZELKOR_FIELD(shakeActive, Private);
    ZELKOR_FIELD(shakeWasActive, Private);
    ZELKOR_FIELD(shakeTime, Private);
    ZELKOR_FIELD(shake, Private);
    ZELKOR_FIELD(startPosition, Private);
    ZELKOR_FIELD(fadeMaterialSource, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(fadeMaterial, Private);
    ZELKOR_FIELD(fadeFromColor, Private);
    ZELKOR_FIELD(fadeStartTime, Private);
    ZELKOR_FIELD(fadeDuration, Private);
    ZELKOR_FIELD(fadeFading, Private);
    ZELKOR_FIELD(fadeVisible, Private);
    ZELKOR_FIELD(fadeColor, Private);
    ZELKOR_FIELD(pivot, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(cameraAnimation, Private);
    ZELKOR_FIELD(introState, Private);
    ZELKOR_FIELD(cameraTransform, Private);
    ZELKOR_FIELD(camera, Private);
    ZELKOR_FIELD(runner, Private);
    ZELKOR_FIELD(mode, Private);
    ZELKOR_FIELD(yawToRunner, Private);
    ZELKOR_FIELD(targetPitch, Private);
    ZELKOR_FIELD(targetDistance, Private);
    ZELKOR_FIELD(yaw, Private);
    ZELKOR_FIELD(pitch, Private);
    ZELKOR_FIELD(distance, Private);
    ZELKOR_FIELD(yawSpeed, Private);
    ZELKOR_FIELD(offset, Private);
    ZELKOR_FIELD(trackPoint, Private);
    ZELKOR_FIELD(readBackFromCamera, Private);
    ZELKOR_FIELD(flyInState, Private);
    ZELKOR_FIELD(flyInBlend, Private);
    ZELKOR_FIELD(flyInTarget, Private);
    ZELKOR_FIELD(settingsBlendTime, Private);
    ZELKOR_FIELD(settingsBlending, Private);
    ZELKOR_FIELD(clipNames, Private);
    ZELKOR_FIELD(savedFarClip, Private);
    ZELKOR_FIELD(cullLayers, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(cullDistance, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(onAnimationDone, Private);
    ZELKOR_METHOD(ResetSettings);
    ZELKOR_METHOD(SetEnabled);
    ZELKOR_METHOD(StartIntroFlight);
    ZELKOR_METHOD(GetIntroProgress);
    ZELKOR_METHOD(StopIntroFlight);
    ZELKOR_METHOD(StartFlyIn);
    ZELKOR_METHOD(FinishFlyIn);
    ZELKOR_METHOD(StopFlyIn);
    ZELKOR_METHOD(ClearFlyIn);
    ZELKOR_METHOD(StartFadeFromBlack);
    ZELKOR_METHOD(ShowBlack);
    ZELKOR_METHOD(SnapBehindRunner);
    ZELKOR_METHOD(RecomputeTargets);
    ZELKOR_METHOD(GetSavedFarClip);
    ZELKOR_METHOD(SetSavedFarClip);
    ZELKOR_METHOD(GetCamera);
    ZELKOR_METHOD(GetCameraTransform);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::Mathf;
using OrvexEngine::Quaternion;
using OrvexEngine::Vector3;

namespace
{
constexpr float kRad2Deg = 57.29578f;
const Vector3 kDefaultRotationOffset(0.0f, 0.0f, 0.0f);
const Vector3 kDefaultOrbitAngles(0.0f, 0.0f, 0.0f);
const Vector3 kDefaultLocalOffset(0.0f, 0.0f, 0.0f);
const Vector3 kDefaultPivotOffset(0.0f, 2.24f, 0.0f);
constexpr float kDefaultBackDistance = 6.0f;
constexpr float kDefaultPitchReach = 3.2f;
constexpr float kDefaultHeight = 0.96f;
const Color kOpaqueBlack(0.0f, 0.0f, 0.0f, 1.0f);

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

// A term's goal under its mode: the default, the record's value, or (any
// other mode) none, leaving the term alone.
template <class T> bool Goal(int32_t mode, const T& fallback, const T& value, T& goal)
{
    if (mode == CameraSettings::kModeDefault)
        goal = fallback;
    else if (mode == CameraSettings::kModeValue)
        goal = value;
    else
        return false;
    return true;
}

// The rig (at construction and reset) and a settings record start from the
// same framing.
template <class Framing> void SetDefaultFraming(Framing& target)
{
    target.rotationOffset = kDefaultRotationOffset;
    target.orbitAngles = kDefaultOrbitAngles;
    target.localOffset = kDefaultLocalOffset;
    target.pivotOffset = kDefaultPivotOffset;
    target.backDistance = kDefaultBackDistance;
    target.pitchReach = kDefaultPitchReach;
    target.height = kDefaultHeight;
}
} // namespace

// ---- CameraSettings and CameraShake -------------------------------------------

void CameraSettings::Ctor()
{
    Object::Ctor();
    SetDefaultFraming(*this);
    blendFactor = CameraRig::kDefaultBlendFactor;
}

CameraSettings* CameraSettings::Copy()
{
    auto* copy = zelkor::New<CameraSettings>();
    copy->rotationOffset = rotationOffset;
    copy->orbitAngles = orbitAngles;
    copy->localOffset = localOffset;
    copy->pivotOffset = pivotOffset;
    copy->backDistance = backDistance;
    copy->pitchReach = pitchReach;
    copy->height = height;
    copy->blendFactor = blendFactor;
    copy->orbitAnglesMode = orbitAnglesMode;
    copy->rotationOffsetMode = rotationOffsetMode;
    copy->localOffsetMode = localOffsetMode;
    copy->pivotOffsetMode = pivotOffsetMode;
    copy->backDistanceMode = backDistanceMode;
    copy->pitchReachMode = pitchReachMode;
    copy->heightMode = heightMode;
    copy->ownBlendFactor = ownBlendFactor;
    return copy;
}

bool CameraSettings::IsFinite()
{
    auto finite = [](const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    return finite(rotationOffset) && finite(orbitAngles) && finite(localOffset) && finite(pivotOffset) &&
           std::isfinite(backDistance) && std::isfinite(pitchReach) && std::isfinite(height) &&
           std::isfinite(blendFactor);
}

void CameraSettings::ApplyTo(ComponentBase* rig)
{
    if (auto* cameraRig = zelkor::As<CameraRig>(rig); Alive(cameraRig))
        cameraRig->ApplySettings(this, 0);
}

void CameraShake::Ctor()
{
    Object::Ctor();
    frequency = 1.0f;
}

void CameraShake::Set(float a, float d, float f)
{
    amplitude = a;
    duration = d;
    frequency = f;
    decayRate = a / d;
}

void CameraShake::Reset()
{
    decayRate = 0.0f;
    amplitude = 0.0f;
    duration = 0.0f;
    frequency = 1.0f;
}

// ---- Wake-up, set-up and tear-down ------------------------------------------------

void CameraRig::Ctor()
{
    ComponentBase::Ctor();
    SetDefaultFraming(*this);
    shake = zelkor::New<CameraShake>();
    startPosition = Vector3(0.0f, 4.79f, -8.48f);
    yaw = 25.0f;
    yawSpeed = 8.0f;
    cullDistance = 30.0f;
}

void CameraRig::Awake()
{
    cameraTransform = get_transform();
    cameraAnimation = GetComponent<OrvexEngine::Animation>();
    camera = zelkor::NotNull(GetComponent<OrvexEngine::Camera>());
    savedFarClip = camera->get_farClipPlane();
    defaultSettings = zelkor::New<CameraSettings>();
    Reset();
    if (fadeMaterialSource)
        fadeMaterial = zelkor::New<OrvexEngine::Material>(fadeMaterialSource.Get());
    clipNames = System::Array<System::String*>::New(2);
    (*clipNames)[0] = IntroClipName();
    (*clipNames)[1] = FlyInClipName();
    camera->set_layerCullDistances(BuildCullDistances());
}

System::Array<float>* CameraRig::BuildCullDistances()
{
    auto* distances = System::Array<float>::New(kLayerCount);
    for (int32_t i = 0; i < kLayerCount; ++i)
        (*distances)[i] = (cullLayers.value >> i) & 1 ? cullDistance : 0.0f;
    return distances;
}

void CameraRig::Reset()
{
    if (Alive(camera.Get()))
        camera->set_farClipPlane(savedFarClip);
    yawSpeed = 8.0f;
    readBackFromCamera = false;
    yawToRunner = targetPitch = targetDistance = pitch = distance = 0.0f;
    SetDefaultFraming(*this);
    shakeActive = false;
    shakeTime = 0.0f;
    shake->Reset();
    yaw = 25.0f;
    mode = kModeReset;
    flyInState = kFlyInPlaced;
    flyInBlend = 0.0f;
    flyInTarget = Vector3(0.0f, 0.0f, 0.0f);
    if (Alive(cameraTransform.Get()))
        cameraTransform->set_position(startPosition);
    if (Alive(pivot.Get()))
    {
        pivot->set_position(Vector3(0.0f, 0.0f, 0.0f));
        pivot->SetParent(nullptr);
    }
    offset = Vector3(0.0f, 0.0f, 0.0f);
    trackPoint = Vector3(0.0f, 0.0f, 0.0f);
    settingsBlendTime = 0.0f;
    settingsBlending = false;
    currentSettings = defaultSettings;
}

void CameraRig::SetUp()
{
    ComponentBase::SetUp();
    if (QMGameRunner* controller = QMGameRunner::Current().Get())
    {
        controller->AddPauseListeners(QMGameRunner::PausedHandler::Bind<&CameraRig::OnGamePaused>(this),
                                      QMGameRunner::ResumedHandler::Bind<&CameraRig::OnGameResumed>(this));
        controller->AddResurrectedListener(QMGameRunner::ResurrectedHandler::Bind<&CameraRig::OnGameResurrected>(this));
    }
    Reset();
}

void CameraRig::TearDown()
{
    if (QMGameRunner* controller = QMGameRunner::Current().Get())
    {
        controller->RemovePauseListeners(QMGameRunner::PausedHandler::Bind<&CameraRig::OnGamePaused>(this),
                                         QMGameRunner::ResumedHandler::Bind<&CameraRig::OnGameResumed>(this));
        controller->RemoveResurrectedListener(
            QMGameRunner::ResurrectedHandler::Bind<&CameraRig::OnGameResurrected>(this));
    }
    // The pivot goes with the rig's object.
    if (Alive(pivot.Get()) && Alive(cameraTransform.Get()))
        pivot->SetParent(cameraTransform.Get());
    ComponentBase::TearDown();
}

void CameraRig::OnGamePaused()
{
    shakeWasActive = shakeActive;
    shakeActive = false;
}

void CameraRig::OnGameResumed()
{
    shakeActive = shakeWasActive;
}

void CameraRig::OnGameResurrected()
{
    shakeActive = false;
    shakeWasActive = false;
    UpdateCamera(false);
}

// ---- Operations --------------------------------------------------------------------

RunnerController* CameraRig::Followed()
{
    return zelkor::As<RunnerController>(runner.Get());
}

void CameraRig::SetRunner(RunnerController* value)
{
    runner = value;
    SettingsBlendStep();
    PlacePivot();
    distance = targetDistance;
}

void CameraRig::Shake(float amplitude, float duration, float frequency)
{
    if (!(amplitude > 0.0f) || !(duration > 0.0f))
        return;
    shake->Set(amplitude, duration, frequency);
    shakeActive = true;
    shakeTime = 0.0f;
}

void CameraRig::Shake(CameraShake* parameters)
{
    CameraShake* p = zelkor::NotNull(parameters);
    Shake(p->amplitude, p->duration, p->frequency);
}

void CameraRig::SetEnabled(bool on)
{
    if (Alive(camera.Get()))
        camera->set_enabled(on);
    if (Alive(cameraAnimation.Get()))
        cameraAnimation->set_enabled(on);
    set_enabled(on);
}

void CameraRig::CallDone()
{
    if (DoneHandler* done = onAnimationDone)
    {
        onAnimationDone = nullptr;
        done->Invoke();
    }
}

OrvexEngine::AnimationState* CameraRig::StartIntroFlight(DoneHandler* onDone)
{
    zelkor::NotNull(camera.Get())->set_farClipPlane(kIntroFarClip);
    if (onDone)
        onAnimationDone = onDone;
    mode = kModeTitle;
    if (Alive(cameraAnimation.Get()))
    {
        flyInState = kFlyInAnimating;
        cameraAnimation->Play((*clipNames)[0]);
        introState = cameraAnimation->GetState((*clipNames)[0]);
        return introState;
    }
    StopIntroFlight();
    return nullptr;
}

float CameraRig::GetIntroProgress()
{
    if (!introState)
        return 0.0f;
    const float length = introState->get_length();
    return length > 0.0f ? introState->get_time() / length : 0.0f;
}

void CameraRig::ShowTitlePose()
{
    OrvexEngine::Transform* self = zelkor::NotNull(cameraTransform.Get());
    self->set_position(titleCameraPosition);
    self->set_rotation(Quaternion::Euler(titleCameraRotation));
}

void CameraRig::StopIntroFlight()
{
    zelkor::NotNull(camera.Get())->set_farClipPlane(savedFarClip);
    mode = kModeTitle;
    if (Alive(cameraAnimation.Get()))
        cameraAnimation->Stop();
    flyInState = kFlyInPlaced;
    ShowTitlePose();
    CallDone();
}

bool CameraRig::StartFlyIn(DoneHandler* onDone)
{
    onAnimationDone = onDone;
    mode = kModeRunning;
    if (Alive(cameraAnimation.Get()))
    {
        cameraAnimation->Play((*clipNames)[1]);
        introState = nullptr;
        flyInState = kFlyInAnimating;
        return true;
    }
    CallDone();
    flyInState = kFlyInBlending;
    flyInBlend = 0.0f;
    return false;
}

void CameraRig::FinishFlyIn()
{
    CallDone();
    flyInState = kFlyInBlending;
    flyInBlend = 0.0f;
}

void CameraRig::StopFlyIn()
{
    flyInState = kFlyInPlaced;
    if (Alive(cameraAnimation.Get()))
        cameraAnimation->Stop();
}

void CameraRig::ClearFlyIn()
{
    onAnimationDone = nullptr;
    flyInState = kFlyInPlaced;
}

void CameraRig::PlayClipNamed(System::String* name)
{
    if (Alive(cameraAnimation.Get()) && name)
        cameraAnimation->Play(name);
}

void CameraRig::ReturnToNormalClip()
{
    if (Alive(cameraAnimation.Get()))
        cameraAnimation->Stop();
}

void CameraRig::StartFadeFromBlack()
{
    fadeFading = true;
    fadeStartTime = OrvexEngine::Time::get_unscaledTime();
    fadeVisible = true;
    fadeFromColor = kOpaqueBlack;
    fadeDuration = 1.0f;
    fadeColor = kOpaqueBlack;
}

void CameraRig::ShowBlack()
{
    fadeVisible = true;
    fadeColor = kOpaqueBlack;
    if (Alive(fadeMaterial.Get()))
        fadeMaterial->set_color(kOpaqueBlack);
}

void CameraRig::SnapBehindRunner()
{
    RunnerController* followed = zelkor::NotNull(Followed());
    OrvexEngine::Transform* body = zelkor::NotNull(followed->GetTransform());
    OrvexEngine::Transform* self = zelkor::NotNull(cameraTransform.Get());
    self->set_position(body->get_position() - body->get_forward() * 3.0f + Vector3(0.0f, 3.0f, 0.0f));
    const Vector3 euler = Quaternion::Internal_ToEulerRad(body->get_rotation()) * kRad2Deg;
    self->set_rotation(Quaternion::Euler(0.0f, euler.y, euler.z));
}

void CameraRig::RecomputeTargets()
{
    targetPitch = std::atan(height / pitchReach) * kRad2Deg;
    targetDistance = std::sqrt(height * height + backDistance * backDistance);
}

// ---- Settings -------------------------------------------------------------------------

void CameraRig::ApplySettings(CameraSettings* record, int32_t applyMode)
{
    if (applyMode == 1)
    {
        currentSettings = record;
        ApplyCurrentSettingsNow();
    }
    else if (applyMode == 0)
    {
        currentSettings = record;
        settingsBlendTime = 0.0f;
        settingsBlending = true;
    }
    else
        Dravik::DravikLog::LogError(LogTag(), ZSTR("Camera settings were given an unknown apply mode"));
}

void CameraRig::ApplyCurrentSettingsNow()
{
    settingsBlendTime = 0.0f;
    settingsBlending = false;
    ApplyNow();
}

void CameraRig::ApplyNow()
{
    CameraSettings* s = zelkor::NotNull(currentSettings);
    Goal(s->rotationOffsetMode, kDefaultRotationOffset, s->rotationOffset, rotationOffset);
    Goal(s->orbitAnglesMode, kDefaultOrbitAngles, s->orbitAngles, orbitAngles);
    Goal(s->localOffsetMode, kDefaultLocalOffset, s->localOffset, localOffset);
    Goal(s->pivotOffsetMode, kDefaultPivotOffset, s->pivotOffset, pivotOffset);
    Goal(s->backDistanceMode, kDefaultBackDistance, s->backDistance, backDistance);
    Goal(s->pitchReachMode, kDefaultPitchReach, s->pitchReach, pitchReach);
    Goal(s->heightMode, kDefaultHeight, s->height, height);
}

void CameraRig::SettingsBlendStep()
{
    if (!settingsBlending)
        return;
    CameraSettings* s = zelkor::NotNull(currentSettings);
    const float t = s->ownBlendFactor ? s->blendFactor : kDefaultBlendFactor;
    auto vector = [t](int32_t m, const Vector3& fallback, const Vector3& value, Vector3& term)
    {
        Vector3 goal;
        if (Goal(m, fallback, value, goal))
            term = Vector3::Slerp(term, goal, t);
    };
    auto scalar = [t](int32_t m, float fallback, float value, float& term)
    {
        float goal = 0.0f;
        if (Goal(m, fallback, value, goal))
            term = Mathf::Lerp(term, goal, t);
    };
    vector(s->rotationOffsetMode, kDefaultRotationOffset, s->rotationOffset, rotationOffset);
    vector(s->orbitAnglesMode, kDefaultOrbitAngles, s->orbitAngles, orbitAngles);
    vector(s->localOffsetMode, kDefaultLocalOffset, s->localOffset, localOffset);
    vector(s->pivotOffsetMode, kDefaultPivotOffset, s->pivotOffset, pivotOffset);
    scalar(s->backDistanceMode, kDefaultBackDistance, s->backDistance, backDistance);
    scalar(s->pitchReachMode, kDefaultPitchReach, s->pitchReach, pitchReach);
    scalar(s->heightMode, kDefaultHeight, s->height, height);
    if (settingsBlendTime < kSettingsSnapTime)
        settingsBlendTime += OrvexEngine::Time::get_deltaTime();
    else
    {
        settingsBlendTime = 0.0f;
        ApplyNow();
        settingsBlending = false;
    }
}

// ---- Following ----------------------------------------------------------------------------

float CameraRig::WrapAngle(float angle)
{
    return Mathf::Repeat(angle + 180.0f, 360.0f) - 180.0f;
}

float CameraRig::SignedYaw(Vector3 a, Vector3 b)
{
    const float angle =
        std::atan2(Vector3::Dot(Vector3::get_up(), Vector3::Cross(a, b)), Vector3::Dot(a, b)) * kRad2Deg;
    return WrapAngle(angle);
}

void CameraRig::ChooseYawSpeed()
{
    RunnerController* followed = Followed();
    TrackPiece* piece = followed->GetCurrentPiece();
    RunnerPowerupState* powerups = followed->GetPowerups();
    if (piece && piece->IsTurning() && followed->turnTime < 1.0f)
        yawSpeed = 12.0f;
    else if (Alive(powerups) && powerups->AnyBoostActive())
        yawSpeed = 8.0f;
    else if (followed->GetState() == RunnerState::PropRide)
        yawSpeed = 6.0f;
    else
        yawSpeed = 2.5f;
}

void CameraRig::PlacePivot()
{
    RunnerController* followed = Followed();
    if (!Alive(followed) || !Alive(pivot.Get()))
        return;
    trackPoint = followed->GetLookPoint();
    OrvexEngine::Transform* body = zelkor::NotNull(followed->GetTransform());
    Vector3 target = followed->GetState() == RunnerState::TiltRide ? trackPoint : body->get_position();
    if (followed->GetCurrentPiece())
        target.y = trackPoint.y;
    const Quaternion rotation = body->get_rotation();
    RecomputeTargets();
    // Along the runner's right and forward, and world up; written once.
    pivot->set_rotation(rotation);
    pivot->set_position(target + rotation * Vector3(pivotOffset.x, 0.0f, pivotOffset.z) +
                        Vector3::get_up() * pivotOffset.y);
}

void CameraRig::AdvanceFade()
{
    if (!fadeFading)
        return;
    const float t = OrvexEngine::Time::get_unscaledTime() - fadeStartTime;
    if (t < 0.0f)
        return;
    fadeVisible = true;
    const float e = fadeDuration > 0.0f ? Mathf::Clamp01(t / fadeDuration) : 1.0f;
    fadeColor = Color(fadeFromColor.r, fadeFromColor.g, fadeFromColor.b, 1.0f - e);
    if (Alive(fadeMaterial.Get()))
        fadeMaterial->set_color(fadeColor);
    if (e >= 1.0f)
    {
        fadeFading = false;
        fadeVisible = false;
    }
}

void CameraRig::ShakeStep()
{
    if (!shakeActive)
        return;
    const float dt = OrvexEngine::Time::get_smoothDeltaTime();
    shakeTime += dt;
    shake->amplitude -= dt * shake->decayRate;
    if (shake->amplitude <= 0.0f || shakeTime > shake->duration)
    {
        shakeActive = false;
        return;
    }
    const float a = shake->amplitude;
    const float f = shake->frequency;
    cameraTransform->Translate(Vector3(a * std::sin(shakeTime * 35.0f * f), a * std::sin(shakeTime * 50.0f * f), 0.0f));
}

void CameraRig::Update()
{
    UpdateCamera(true);
}

void CameraRig::UpdateCamera(bool smooth)
{
    if (smooth)
    {
        AdvanceFade();
        if (mode < kModeRunning)
            return;
    }
    RunnerController* followed = Followed();
    if (!Alive(followed) || !Alive(pivot.Get()))
        return;
    OrvexEngine::Transform* self = zelkor::NotNull(cameraTransform.Get());
    float dt = 0.0f;
    if (smooth)
    {
        dt = OrvexEngine::Time::get_deltaTime();
        ChooseYawSpeed();
        if (followed->GetState() == RunnerState::Dead)
        {
            ShakeStep();
            return;
        }
        SettingsBlendStep();
        PlacePivot();
        distance = Mathf::Lerp(distance, targetDistance, dt * 3.0f);
    }
    else
    {
        TrackPiece* piece = followed->GetCurrentPiece();
        TrackMarker* marker = piece ? piece->FindMarker(kCameraMarkerId) : nullptr;
        TrackTrigger* carrier = Alive(marker) ? marker->GetComponent<TrackTrigger>() : nullptr;
        CameraSettings* markerSettings = Alive(carrier) ? carrier->cameraSettings : nullptr;
        if (markerSettings && !markerSettings->IsFinite())
        {
            Dravik::DravikLog::LogError(LogTag(), ZSTR("A camera marker's settings are not finite; ignored"));
            markerSettings = nullptr;
        }
        if (markerSettings)
        {
            currentSettings = markerSettings;
            ApplyNow();
        }
        else if (settingsBlending)
            ApplyNow();
        PlacePivot();
        distance = targetDistance;
    }
    offset = Vector3(0.0f, 0.0f, -distance);
    const Vector3 back = -zelkor::NotNull(followed->GetTransform())->get_forward();
    yawToRunner = SignedYaw(offset.get_normalized(), back);
    yaw = WrapAngle(smooth ? Mathf::LerpAngle(yaw, yawToRunner, dt * yawSpeed) : yawToRunner);
    pitch = smooth ? Mathf::LerpAngle(pitch, targetPitch, dt * 3.0f) : targetPitch;
    offset = Quaternion::Euler(pitch, yaw, 0.0f) * offset;
    // The pose is worked out here and written once: every transform write
    // notifies the object's components.
    const Vector3 centre = pivot->get_position();
    Vector3 position = self->get_position();
    if (!smooth || flyInState == kFlyInPlaced)
        position = centre + offset;
    else if (flyInState == kFlyInBlending)
    {
        flyInTarget = centre + offset;
        position = Vector3::Slerp(position, flyInTarget, flyInBlend);
        flyInBlend += dt / 0.1f;
    }
    Quaternion rotation = self->get_rotation();
    const Vector3 towards = centre - position;
    if (towards.get_sqrMagnitude() > 0.0f)
        rotation = Quaternion::LookRotation(towards, Vector3::get_up());
    if (smooth)
        position = position + rotation * localOffset;
    auto orbit = [&](const Vector3& axis, float angle)
    {
        if (angle == 0.0f)
            return;
        const Quaternion turn = Quaternion::AngleAxis(angle, axis);
        position = centre + turn * (position - centre);
        rotation = turn * rotation;
    };
    orbit(Vector3::get_up(), orbitAngles.y);
    const Vector3 right = rotation * Vector3(1.0f, 0.0f, 0.0f);
    orbit(Vector3(right.x, 0.0f, right.z), orbitAngles.x);
    const Vector3 forward = rotation * Vector3(0.0f, 0.0f, 1.0f);
    orbit(Vector3(forward.x, 0.0f, forward.z), orbitAngles.z);
    if (readBackFromCamera)
    {
        distance = Vector3::Distance(centre, position);
        yaw = (Quaternion::Internal_ToEulerRad(rotation) * kRad2Deg).y;
    }
    self->set_position(position);
    self->set_rotation(rotation * Quaternion::Euler(rotationOffset));
    if (smooth)
        ShakeStep();
}

void CameraRig::OnPostRender()
{
    if (!fadeVisible || !Alive(fadeMaterial.Get()))
        return;
    fadeMaterial->SetPass(0);
    OrvexEngine::GL::PushMatrix();
    OrvexEngine::GL::LoadOrtho();
    OrvexEngine::GL::Color(fadeMaterial->get_color());
    OrvexEngine::GL::Begin(OrvexEngine::GL::QUADS);
    OrvexEngine::GL::Vertex3(0.0f, 0.0f, 0.0f);
    OrvexEngine::GL::Vertex3(0.0f, 1.0f, 0.0f);
    OrvexEngine::GL::Vertex3(1.0f, 1.0f, 0.0f);
    OrvexEngine::GL::Vertex3(1.0f, 0.0f, 0.0f);
    OrvexEngine::GL::End();
    OrvexEngine::GL::PopMatrix();
}

} // namespace Quenmoor
