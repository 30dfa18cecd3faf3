/*
 * Registers the settings component, its mirror and the two event records with the script runtime,
 * listing the fields of each type as public. The field names must match the members declared in
 * the header, and a member added there needs its own line here to be registered.
 */
#include "Game/Data/Manager/GameDataSettings.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::EventWindowRecord, "", "EventWindowRecord", "Game")
{
    using Quenmoor::EventWindowRecord;
    b.Sealed();
    // Of the four types only this one carries the mark; GameDataSettings holds a record of it in
    // its eventWindow field.
    b.Serializable();
    ZELKOR_FIELD(eventTitle, Public);
    ZELKOR_FIELD(firstDate, Public);
    ZELKOR_FIELD(secondDate, Public);
    ZELKOR_FIELD(eventStamp, Public);
    ZELKOR_FIELD(eventMessage, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PendingEventDefinition, "", "PendingEventDefinition", "Game")
{
    using Quenmoor::PendingEventDefinition;
    b.Sealed();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(start, Public);
    ZELKOR_FIELD(end, Public);
    ZELKOR_FIELD(extraText, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameDataSettings, "", "GameDataSettings", "Game")
{
    using Quenmoor::GameDataSettings;
    b.Sealed();
    ZELKOR_FIELD(valueA, Public);
    ZELKOR_FIELD(valueB, Public);
    ZELKOR_FIELD(serverUrl, Public);
    ZELKOR_FIELD(configTextA, Public);
    ZELKOR_FIELD(configTextB, Public);
    ZELKOR_FIELD(configTextC, Public);
    ZELKOR_FIELD(eventWindow, Public);
    ZELKOR_FIELD(configVersion, Public);
    ZELKOR_FIELD(dataVersionText, Public);
    ZELKOR_FIELD(saveFlag, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameDataSettingsMirror, "", "GameDataSettingsMirror", "Game")
{
    using Quenmoor::GameDataSettingsMirror;
    b.Sealed();
    // Both names also exist in GameDataSettings, and ApplySettings copies them across one to one.
    ZELKOR_FIELD(valueA, Public);
    ZELKOR_FIELD(valueB, Public);
}
