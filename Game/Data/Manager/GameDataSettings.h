#pragma once
// The scene's settings for the data manager, on the manager's own object:
// the content server's address, the three texts and the flag copied into
// the save data, and the configuration and data version texts. The mirror,
// when present, receives the two values.
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

// The timed event of the settings: it runs from firstDate, its reward is
// due from secondDate, and eventStamp tells one window from the next.
class EventWindowRecord final : public System::Object
{
    ZELKOR_CLASS(EventWindowRecord, System::Object)

    System::String* eventTitle;
    System::DateTime firstDate;
    System::DateTime secondDate;
    System::String* eventStamp;
    System::String* eventMessage;
};

// The event definition a configuration script line gives the data manager:
// its name, start and end (the default date when a line leaves one out) and
// an extra text.
class PendingEventDefinition final : public System::Object
{
    ZELKOR_CLASS(PendingEventDefinition, System::Object)

    System::String* name;
    System::DateTime start;
    System::DateTime end;
    System::String* extraText;
};

class GameDataSettings final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameDataSettings, OrvexEngine::ZelkorBehaviour)

    int32_t valueA;
    int32_t valueB;
    System::String* serverUrl;
    System::String* configTextA;
    System::String* configTextB;
    System::String* configTextC;
    EventWindowRecord* eventWindow;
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
