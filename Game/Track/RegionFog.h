#pragma once
// RegionFog: the region prefab's fog: colour, start and end distances, the
// fly-in's own distances and the factor of the multiply-fog shaders. The
// region manager applies it with the region's environment; the game
// controller blends it during the fly-in.
#include "Game/Services/Core/Json.h"

#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Color.h"

namespace Quenmoor
{

class RegionFog : public OrvexEngine::ZelkorBehaviour, public Dravik::IJsonSerializable
{
    ZELKOR_CLASS(RegionFog, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    // Fog on, linear, with the colour and the distances (blended from the
    // fly-in's while FlyIn is set); the rig's camera takes the colour as its
    // background; the multiply factor goes out as a global shader float.
    void Apply();
    void OnEnable() { Apply(); }
    // Hands this fog to the game controller, when there is one.
    void Register();
    void SetFlyIn(bool value) { FlyIn = value; }
    void SetFlyInBlend(float value) { FlyInBlend = value; }
    float CurrentFogStart();
    float CurrentFogEnd();

    bool FromDictionary(Dravik::JsonObject* dictionary) override;
    Dravik::JsonObject* ToDictionary() override;

    OrvexEngine::Color FogColor;
    float FogStart;
    float FogEnd;
    float FlyInFogStart;
    float FlyInFogEnd;
    float MultiplyFogFactor;
    bool FlyIn;
    float FlyInBlend;

    static System::String* MultiplyFogProperty() { return ZSTR("_MultiplyFogFactor"); }
    static System::String* ColorKey() { return ZSTR("fogColor"); }
    static System::String* StartKey() { return ZSTR("fogStart"); }
    static System::String* EndKey() { return ZSTR("fogEnd"); }
    static System::String* MultiplyKey() { return ZSTR("multiplyFogFactor"); }
    static System::String* FlyInStartKey() { return ZSTR("flyInFogStart"); }
    static System::String* FlyInEndKey() { return ZSTR("flyInFogEnd"); }
};

} // namespace Quenmoor
