#pragma once
// CameraClipSettings: a level's clip planes and background colour for the
// run camera. The level set-up applies them, remembering the camera's own
// values, and the teardown puts those back. The saved values start as the
// ones to apply, so a Restore without an Apply applies the component's own.
// SceneMarker only publishes itself when it wakes.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"

namespace Quenmoor
{

class CameraRig;

class CameraClipSettings : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CameraClipSettings, OrvexEngine::ZelkorBehaviour)

    static System::String* LogTag() { return ZSTR("Camera"); }

    void Ctor();
    // Without a game controller, its rig or the rig's camera both log an
    // error and change nothing.
    void Apply();
    void Restore();

    zelkor::EngineRef<OrvexEngine::Object> settingsRef;
    float nearClip;
    float farClip;
    OrvexEngine::Color clearColour;
    float savedNearClip;
    float savedFarClip;
    OrvexEngine::Color savedClearColour;

private:
    CameraRig* FindRig(const char* operation);
};

class SceneMarker : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SceneMarker, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Awake() { instance = this; }

    zelkor::EngineRef<OrvexEngine::Object> markerRef;
    bool flag;
    static zelkor::EngineRef<SceneMarker> instance;
};

} // namespace Quenmoor
