#pragma once
// Typed reads of the game's JSON records (zone bundles, the data text, run
// settings): a value that is absent, of another kind or out of the field's
// range reads as the field's default, so one bad value never turns into a
// zero the record did not ask for. Integers come as int64 from the reader
// and as int32 from a record's own ToDictionary; floats as double or float.
#include "Game/Services/Core/Json.h"

namespace Quenmoor::RecordJson
{

int32_t ReadInt(Dravik::JsonObject* dictionary, System::String* key, int32_t defaultValue);
bool ReadBool(Dravik::JsonObject* dictionary, System::String* key, bool defaultValue);
float ReadFloat(Dravik::JsonObject* dictionary, System::String* key, float defaultValue);
// The string, or null for an absent or non-string value.
System::String* ReadString(Dravik::JsonObject* dictionary, System::String* key);
// The dictionary or list under key, or null.
Dravik::JsonObject* ReadDictionary(Dravik::JsonObject* dictionary, System::String* key);
Dravik::JsonList* ReadList(Dravik::JsonObject* dictionary, System::String* key);

} // namespace Quenmoor::RecordJson
