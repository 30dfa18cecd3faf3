#include "Game/Runner/RunnerShadowRig.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ConfiguredBehaviour.h"
#include "Game/Track/RegionRecord.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Light.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Quaternion.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerShadowRig, "", "RunnerShadowRig", "Game")
{
    using Quenmoor::RunnerShadowRig;
    ZELKOR_FIELD(lightAndShadow, Public);
    ZELKOR_FIELD(blobShadowProjector, Public);
    ZELKOR_FIELD(shadowCamera, Public);
    ZELKOR_FIELD(shadowReplacementShader, Public);
    ZELKOR_FIELD(sunLight, Public);
    ZELKOR_METHOD(PlaceForRegion);
    ZELKOR_METHOD(AttachTo);
    ZELKOR_METHOD(SetLight);
    ZELKOR_METHOD(UpdateSunLight);
    ZELKOR_METHOD(SetShadowsVisible);
    ZELKOR_METHOD(ShowAll);
    ZELKOR_METHOD(SetLightAndShadowActive);
    ZELKOR_METHOD(SetBlobShadowActive);
    ZELKOR_METHOD(PlaceBlobShadow);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ShadowRigRecord, "", "ShadowRigRecord", "Game")
{
    b.Sealed();
}

ZELKOR_REGISTER_CLASS(Quenmoor::ShadowRigMarker, "", "ShadowRigMarker", "Game") {}

namespace Quenmoor
{

using OrvexEngine::Component;
using OrvexEngine::Quaternion;
using OrvexEngine::Transform;
using OrvexEngine::Vector3;

namespace
{

bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

void Place(Component* object, const Vector3& position, const Vector3& rotation)
{
    Transform* transform = object->get_gameObject()->get_transform();
    transform->set_localPosition(position);
    transform->set_localRotation(Quaternion::Euler(rotation));
}

void Reparent(Transform* transform, Transform* parent)
{
    transform->SetParent(parent, false);
    transform->set_localPosition(Vector3::get_zero());
    transform->set_localRotation(Quaternion::get_identity());
}

void SetActive(Component* object, bool active)
{
    zelkor::NotNull(object)->get_gameObject()->SetActive(active);
}

} // namespace

void RunnerShadowRig::Start()
{
    if (Alive(shadowCamera.Get()) && Alive(shadowReplacementShader.Get()))
        shadowCamera->SetReplacementShader(shadowReplacementShader.Get(), ZSTR(""));
    // Nothing in a plain run switches the shadows on before the first
    // resurrection: the objects take the device's settings from the start.
    ShowAll();
}

void RunnerShadowRig::PlaceForRegion(RegionRecord* region)
{
    if (!Alive(region))
        return;
    QMGameRunner* controller = QMGameRunner::Current().Get();
    if (!Alive(controller) || !Alive(controller->GetRunner()))
        return;
    if (Alive(sunLight.Get()))
        Place(sunLight.Get(), region->SunCameraPosition, region->SunCameraRotation);
    if (Alive(shadowCamera.Get()))
        Place(shadowCamera.Get(), region->ShadowCameraPosition, region->ShadowCameraRotation);
    if (Alive(blobShadowProjector.Get()))
        Place(blobShadowProjector.Get(), region->BlobShadowPosition, region->BlobShadowRotation);
    if (Alive(lightAndShadow.Get()))
        Place(lightAndShadow.Get(), region->LightAndShadowPosition, region->LightAndShadowRotation);
    // The region's light only on the higher quality settings; a downloaded
    // value that is not a number leaves the light as it is.
    const OrvexEngine::Color c = region->LightColor;
    if (DeviceSettings::GetEffectDetail() == DetailSwitch::On && std::isfinite(c.r) && std::isfinite(c.g) &&
        std::isfinite(c.b) && std::isfinite(c.a) && std::isfinite(region->LightIntensity) &&
        std::isfinite(region->BounceIntensity))
        SetLight(c, region->LightIntensity, region->BounceIntensity);
}

void RunnerShadowRig::AttachTo(Transform* parent)
{
    if (Alive(lightAndShadow.Get()))
        Reparent(lightAndShadow->get_transform(), parent);
    if (Alive(blobShadowProjector.Get()))
        Reparent(blobShadowProjector->get_transform(), parent);
    if (Alive(sunLight.Get()))
        Reparent(sunLight->get_transform(), parent);
}

void RunnerShadowRig::SetLight(OrvexEngine::Color colour, float intensity, float bounceIntensity)
{
    if (!Alive(sunLight.Get()))
        return;
    sunLight->set_color(colour);
    sunLight->set_intensity(intensity);
    sunLight->set_bounceIntensity(bounceIntensity);
}

void RunnerShadowRig::UpdateSunLight()
{
    if (Alive(sunLight.Get()))
        sunLight->get_gameObject()->SetActive(GameSettings::IsLightingOn());
}

void RunnerShadowRig::SetShadowsVisible(bool visible)
{
    const int32_t quality = static_cast<int32_t>(DeviceSettings::GetRunnerDetailMode());
    if (Alive(lightAndShadow.Get()))
        lightAndShadow->get_gameObject()->SetActive(visible && quality == kRealTimeShadowQuality);
    if (Alive(blobShadowProjector.Get()))
        blobShadowProjector->get_gameObject()->SetActive(visible && quality == kBlobShadowQuality);
}

void RunnerShadowRig::ShowAll()
{
    SetShadowsVisible(true);
    UpdateSunLight();
}

void RunnerShadowRig::SetLightAndShadowActive(bool active)
{
    SetActive(lightAndShadow.Get(), active);
}

void RunnerShadowRig::SetBlobShadowActive(bool active)
{
    SetActive(blobShadowProjector.Get(), active);
}

void RunnerShadowRig::PlaceBlobShadow(bool visible, Vector3 groundPoint, Vector3 runnerPosition, Vector3 direction)
{
    Component* projector = blobShadowProjector.Get();
    if (!Alive(projector))
        return;
    Transform* transform = projector->get_transform();
    transform->set_localPosition(Vector3(0.0f, groundPoint.y - runnerPosition.y + kBlobHeight, 0.0f));
    transform->set_rotation(Quaternion::LookRotation(direction));
    projector->get_gameObject()->SetActive(visible && static_cast<int32_t>(DeviceSettings::GetRunnerDetailMode()) ==
                                                          kBlobShadowQuality);
}

} // namespace Quenmoor
