#include "Game/Flow/CameraClipSettings.h"

#include "Game/Flow/CameraRig.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Camera.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CameraClipSettings, "", "CameraClipSettings", "Game")
{
    using Quenmoor::CameraClipSettings;
    ZELKOR_FIELD(settingsRef, Public);
    ZELKOR_FIELD(nearClip, Public);
    ZELKOR_FIELD(farClip, Public);
    ZELKOR_FIELD(clearColour, Public);
    ZELKOR_FIELD(savedNearClip, Private);
    ZELKOR_FIELD(savedFarClip, Private);
    ZELKOR_FIELD(savedClearColour, Private);
    ZELKOR_METHOD(Apply);
    ZELKOR_METHOD(Restore);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SceneMarker, "", "SceneMarker", "Game")
{
    using Quenmoor::SceneMarker;
    ZELKOR_FIELD(markerRef, Public);
    ZELKOR_FIELD(flag, Public);
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_METHOD(Awake);
}

namespace Quenmoor
{

zelkor::EngineRef<SceneMarker> SceneMarker::instance;

void CameraClipSettings::Ctor()
{
    ZelkorBehaviour::Ctor();
    nearClip = 0.5f;
    farClip = 77.0f;
    clearColour = OrvexEngine::Color(0.76f, 0.68f, 1.0f, 1.0f);
    savedNearClip = nearClip;
    savedFarClip = farClip;
    savedClearColour = clearColour;
}

CameraRig* CameraClipSettings::FindRig(const char* operation)
{
    QMGameRunner* controller = QMGameRunner::Current().Get();
    CameraRig* rig = OrvexEngine::Object::op_Implicit(controller) ? controller->GetRig() : nullptr;
    if (!rig || !OrvexEngine::Object::op_Implicit(rig->GetCamera()))
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No game camera for the clip settings' {0}"),
                                    System::String::New(operation));
        return nullptr;
    }
    return rig;
}

void CameraClipSettings::Apply()
{
    CameraRig* rig = FindRig("Apply");
    if (!rig)
        return;
    OrvexEngine::Camera* camera = rig->GetCamera();
    savedNearClip = camera->get_nearClipPlane();
    savedFarClip = camera->get_farClipPlane();
    savedClearColour = camera->get_backgroundColor();
    camera->set_nearClipPlane(nearClip);
    camera->set_farClipPlane(farClip);
    rig->SetSavedFarClip(farClip);
    camera->set_backgroundColor(clearColour);
}

void CameraClipSettings::Restore()
{
    CameraRig* rig = FindRig("Restore");
    if (!rig)
        return;
    OrvexEngine::Camera* camera = rig->GetCamera();
    camera->set_nearClipPlane(savedNearClip);
    camera->set_farClipPlane(savedFarClip);
    rig->SetSavedFarClip(savedFarClip);
    camera->set_backgroundColor(savedClearColour);
}

void SceneMarker::Ctor()
{
    ZelkorBehaviour::Ctor();
    flag = true;
}

} // namespace Quenmoor
