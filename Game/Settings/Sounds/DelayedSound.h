#pragma once
// DelayedSound plays one sound of the game's sound manager after a delay
// (real time unless told otherwise) and switches itself off until re-armed.
// The data components beside it carry scene-configured values only; their
// constructors give the defaults scenes and prefabs load with (the one
// without fields, MarkerComponent, is Game/Runner/CharacterComponents.h's).
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector4.h"

namespace Quenmoor
{

class DelayedSound : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DelayedSound, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    // Re-arms it: the sound, the delay, the count from zero, enabled.
    void Init(char16_t sound, float seconds);
    void Update();

    char16_t soundId;
    float delay;
    float elapsed;
    bool useUnscaledTime;
};

class ObjectListComponent : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ObjectListComponent, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    zelkor::EngineRef<OrvexEngine::Object> owner;
    System::Collections::Generic::List<zelkor::EngineRef<OrvexEngine::Object>>* objects;
};

class TextListSettings : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TextListSettings, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    System::String* textA;
    System::String* textB;
    System::Collections::Generic::List<System::String*>* texts;
    int32_t valueA;
    int32_t valueB;
    int32_t valueC;
    int32_t valueD;
};

class TrackSettingsBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(TrackSettingsBase, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    zelkor::EngineRef<OrvexEngine::Object> target;
    int32_t settingA;
    int32_t settingB;
    int32_t settingC;
};

} // namespace Quenmoor
