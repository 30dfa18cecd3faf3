#pragma once
// Small behaviours the menus place on their objects: DailyCountdownLabel
// (the time to the next local midnight, refreshed once per second of real
// time) and MenuParticleEffect (scales a decoration's particles and keeps
// them moving while the game is paused).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
class ParticleSystem;
} // namespace OrvexEngine

namespace Quenmoor
{

class UILabel;

class DailyCountdownLabel : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DailyCountdownLabel, OrvexEngine::ZelkorBehaviour)

    static System::String* DayText() { return ZSTR("d"); }
    // The pending invocation a new day cancels.
    static System::String* RefreshMethodName() { return ZSTR("Refresh"); }

    void Begin();
    void Stop();
    void Update();
    void Refresh();

    zelkor::EngineRef<UILabel> label;
    bool running;
    float secondAccumulator;
};

class MenuParticleEffect : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(MenuParticleEffect, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void Update();
    void SetScale(float factor);
    void SetEmitting(bool on);

    zelkor::EngineRef<OrvexEngine::GameObject> root;
    System::Array<OrvexEngine::ParticleSystem*>* systems;
};

} // namespace Quenmoor
