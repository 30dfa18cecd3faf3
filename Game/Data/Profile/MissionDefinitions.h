#pragma once
// The game's mission definitions, read at start-up from the text resource
// "MissionDefinitions" (a digest envelope whose data is a list of mission
// records), the progress report over the local profile's active missions
// (journaled in MissionJournal() as
// "MissionDefinitions.RecordProgress stat period detail amount a b item flag"),
// and the reset of one type.
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class MissionRecord;
class PlayerProfile;

SeamJournal& MissionJournal();

class MissionDefinitions final : public System::Object
{
    ZELKOR_CLASS(MissionDefinitions, System::Object)

    using MissionList = System::Collections::Generic::List<MissionRecord*>;

    static System::String* ResourcePath() { return ZSTR("MissionDefinitions"); }
    static System::String* LogTag() { return ZSTR("MissionDefinitions"); }

    static MissionList* GetDefinitions() { return definitions; }
    // Reads the resource; false when there is none, it is no text asset, or
    // its document is refused. A refused document leaves the definitions as
    // they were; an element that is no record, has no id or repeats an id
    // is skipped with one log line.
    static bool Load();
    static bool LoadFromText(System::String* text);
    // The definition with the id; null when none (or nothing loaded).
    static MissionRecord* FindById(int32_t missionId);
    // Adds to the local profile's active missions whose type, mode and
    // detail are stat, period and detail, whose location and second context
    // are -1 or contextA and contextB and whose required item is -1 or the
    // selected item: mode 0 takes an amount that reaches the target, the
    // others add it; progress stops at the target.
    static void RecordProgress(int32_t stat, int32_t period, int32_t detail, int32_t amount, int32_t contextA,
                               int32_t contextB, int32_t itemId, int32_t flag);
    // The local profile's active missions of the type restart at 0.
    static void ResetActiveOfType(int32_t type);

    static MissionList* definitions;
    static void ResetForTests();
};

} // namespace Quenmoor
