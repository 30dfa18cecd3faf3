#pragma once
// The scene's settings for the data manager, on the manager's own object:
// the content server's address, the three texts and the flag copied into
// the save data, and the configuration and data version texts. The mirror,
// when present, receives the two values.
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class GameDataSettings final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameDataSettings, OrvexEngine::ZelkorBehaviour)

    int32_t valueA;
    int32_t valueB;
    System::String* serverUrl;
    System::String* configTextA;
    System::String* configTextB;
    System::String* configTextC;
    System::String* configVersion;
    System::String* dataVersionText;
    bool saveFlag;
};

class GameDataSettingsMirror final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameDataSettingsMirror, OrvexEngine::ZelkorBehaviour)

    int32_t valueA;
    int32_t valueB;
};

} // namespace Quenmoor
