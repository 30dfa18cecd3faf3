/*
 * Turns the fog numbers of a region prefab into global render settings, and reads and writes them
 * as a JSON dictionary. Apply pushes the colour, the distances and the multiply factor to the
 * renderer, the camera background and the shaders; the distances pass through CurrentFogStart and
 * CurrentFogEnd, which mix in the fly-in's values. The fly-in setters only store what they are
 * given, so a change shows once Apply runs again.
 */
#include "Game/Track/RegionFog.h"

#include "Game/Data/Json/RecordJson.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/ComponentBase.h"
#include "Game/Track/RegionRecord.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/RenderSettings.h"
#include "ScriptingAPI/Graphics/Shader.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RegionFog, "", "RegionFog", "Game")
{
    using Quenmoor::RegionFog;
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(FogColor, Public);
    ZELKOR_FIELD(FogStart, Public);
    ZELKOR_FIELD(FogEnd, Public);
    ZELKOR_FIELD(FlyInFogStart, Public);
    ZELKOR_FIELD(FlyInFogEnd, Public);
    ZELKOR_FIELD(MultiplyFogFactor, Public);
    ZELKOR_FIELD(FlyIn, Public).NotSerialized();
    ZELKOR_FIELD(FlyInBlend, Public).NotSerialized();
    ZELKOR_METHOD(Apply);
    ZELKOR_METHOD(Register);
    ZELKOR_METHOD(SetFlyIn);
    ZELKOR_METHOD(SetFlyInBlend);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

void RegionFog::Ctor()
{
    ZelkorBehaviour::Ctor();
    FogColor = OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    FogStart = 10.0f;
    FogEnd = 70.0f;
    MultiplyFogFactor = 0.75f;
}

// A blend of 0 gives the fly-in's distance and 1 the region's own: with FlyInFogStart 30, FogStart
// 10 and a blend of 0.25 the fog starts at 25. Without FlyIn the blend is ignored.
float RegionFog::CurrentFogStart()
{
    return FlyIn ? OrvexEngine::Mathf::Lerp(FlyInFogStart, FogStart, FlyInBlend) : FogStart;
}

float RegionFog::CurrentFogEnd()
{
    return FlyIn ? OrvexEngine::Mathf::Lerp(FlyInFogEnd, FogEnd, FlyInBlend) : FogEnd;
}

void RegionFog::Register()
{
    if (QMGameRunner* controller = QMGameRunner::Current().Get(); OrvexEngine::Object::op_Implicit(controller))
        controller->SetRegionFog(this);
}

void RegionFog::Apply()
{
    using OrvexEngine::RenderSettings;
    RenderSettings::set_fog(true);
    RenderSettings::set_fogColor(FogColor);
    RenderSettings::set_fogMode(OrvexEngine::FogMode::Linear);
    RenderSettings::set_fogStartDistance(CurrentFogStart());
    RenderSettings::set_fogEndDistance(CurrentFogEnd());
    // The background takes the fog colour so that geometry faded out at the end distance merges
    // with what lies behind it. A missing controller, rig or camera skips only this step; the
    // shader factor below is still set.
    if (QMGameRunner* controller = QMGameRunner::Current().Get(); OrvexEngine::Object::op_Implicit(controller))
        if (ComponentBase* rig = controller->GetCameraRig(); OrvexEngine::Object::op_Implicit(rig))
            if (auto* camera = rig->GetComponentInChildren<OrvexEngine::Camera>();
                OrvexEngine::Object::op_Implicit(camera))
                camera->set_backgroundColor(FogColor);
    OrvexEngine::Shader::SetGlobalFloatByName(MultiplyFogProperty(), MultiplyFogFactor);
}

bool RegionFog::FromDictionary(Dravik::JsonObject* dictionary)
{
    if (!dictionary)
        return false;
    bool found = false;
    // The colour passes in its current value, the floats 0.0f and not what the constructor set.
    // The found flag is not looked at: a true result means only that there was a dictionary.
    FogColor = Dravik::JsonDict::TryGetHtmlColor(dictionary, ColorKey(), found, FogColor);
    FogStart = RecordJson::ReadFloat(dictionary, StartKey(), 0.0f);
    FogEnd = RecordJson::ReadFloat(dictionary, EndKey(), 0.0f);
    MultiplyFogFactor = RecordJson::ReadFloat(dictionary, MultiplyKey(), 0.0f);
    FlyInFogStart = RecordJson::ReadFloat(dictionary, FlyInStartKey(), 0.0f);
    FlyInFogEnd = RecordJson::ReadFloat(dictionary, FlyInEndKey(), 0.0f);
    return true;
}

// FlyIn and FlyInBlend are left out, being state of a running fly-in and not region data.
Dravik::JsonObject* RegionFog::ToDictionary()
{
    Dravik::JsonObject* dictionary = Dravik::JsonObject::New();
    Dravik::JsonDict::PutColor(dictionary, ColorKey(), FogColor);
    dictionary->Add(StartKey(), zelkor::Box(FogStart));
    dictionary->Add(EndKey(), zelkor::Box(FogEnd));
    dictionary->Add(MultiplyKey(), zelkor::Box(MultiplyFogFactor));
    dictionary->Add(FlyInStartKey(), zelkor::Box(FlyInFogStart));
    dictionary->Add(FlyInEndKey(), zelkor::Box(FlyInFogEnd));
    return dictionary;
}

} // namespace Quenmoor
