/*
 * Loads the mission definitions from a verified document and keeps the progress of the missions a
 * player has active. Loading fills a fresh list and swaps it in at the end, so readers of the
 * shared list see the old set or the new one, not a partial one. Progress and resets touch the
 * records in the local profile, not the definitions, and do nothing without a profile or its
 * active list.
 */
#include "Game/Data/Profile/MissionDefinitions.h"

#include "Game/Content/Tables/TableDocument.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <algorithm>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::MissionDefinitions, "", "MissionDefinitions", "Game")
{
    using Quenmoor::MissionDefinitions;
    b.Sealed();
    ZELKOR_STATIC_FIELD(definitions, Public);
}

namespace Quenmoor
{

// Null until a load succeeds; until then FindById finds nothing.
MissionDefinitions::MissionList* MissionDefinitions::definitions = nullptr;

SeamJournal& MissionJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void MissionDefinitions::ResetForTests()
{
    definitions = nullptr;
    MissionJournal().Clear();
}

bool MissionDefinitions::Load()
{
    System::String* text = TableDocument::ResourceText(ResourcePath());
    return text && LoadFromText(text);
}

bool MissionDefinitions::LoadFromText(System::String* text)
{
    using Dravik::DravikLog;
    using Dravik::JsonList;
    using Dravik::JsonObject;
    // The live list changes only once the whole document verified.
    JsonObject* document = TableDocument::ReadVerified(text, LogTag());
    if (!document)
        return false;
    auto* elements = zelkor::As<JsonList>(document->Get(ZSTR("data")));
    if (!elements)
    {
        DravikLog::LogError(LogTag(), ZSTR("The mission document holds no list"));
        return false;
    }
    MissionList* loaded = MissionList::New();
    for (int32_t i = 0; i < elements->get_Count(); ++i)
    {
        auto* element = zelkor::As<JsonObject>(elements->get_Item(i));
        MissionRecord* mission = element ? zelkor::New<MissionRecord>() : nullptr;
        if (mission)
            mission->FromDictionary(element);
        // Profiles keep missions by id, so a definition without one, or a
        // second one with the same, could never be told apart.
        bool repeated = false;
        // Compares only with records already accepted, so the first of two equal ids wins, and a
        // skipped element does not reserve its id.
        for (MissionRecord* other : *loaded)
            repeated = repeated || (mission && other->missionId == mission->missionId);
        // Id 0 is valid; a negative id counts as none. With ids 4, -1, 4, 0 the list ends up
        // holding 4 and 0.
        if (!mission || mission->missionId < 0 || repeated)
        {
            DravikLog::LogError(LogTag(), ZSTR("Mission element {0} is no record with an id of its own; skipped"), i);
            continue;
        }
        loaded->Add(mission);
    }
    // Reached even if elements were skipped, so a verified document with an empty list replaces
    // the old definitions and returns true.
    definitions = loaded;
    return true;
}

MissionRecord* MissionDefinitions::FindById(int32_t missionId)
{
    if (!definitions)
        return nullptr;
    for (MissionRecord* mission : *definitions)
        if (mission && mission->missionId == missionId)
            return mission;
    return nullptr;
}

void MissionDefinitions::RecordProgress(int32_t stat, int32_t period, int32_t detail, int32_t amount, int32_t contextA,
                                        int32_t contextB, int32_t itemId, int32_t flag)
{
    // Journaled before the profile check, so a report shows up even when no mission can take it.
    // The line is built only while recording, which spares the string work otherwise.
    if (SeamJournal::IsRecording())
    {
        std::string line = "MissionDefinitions.RecordProgress";
        for (int32_t value : {stat, period, detail, amount, contextA, contextB, itemId, flag})
            line += " " + std::to_string(value);
        MissionJournal().Record(line);
    }
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !profile->activeMissions)
        return;
    for (MissionRecord* mission : *profile->activeMissions)
    {
        if (!mission || mission->type != stat || mission->mode != period || mission->detail != detail)
            continue;
        // A -1 in the mission matches any value. The item is compared with the profile's current
        // selection; itemId and flag go only into the journal line.
        if ((mission->locationIndex != -1 && mission->locationIndex != contextA) ||
            (mission->contextB != -1 && mission->contextB != contextB) ||
            (mission->requiredItemId != -1 && mission->requiredItemId != profile->selectedItemId))
            continue;
        if (period == 0)
        {
            // One report must reach the target by itself: with a target of 500, 450 changes
            // nothing and 620 sets 620, which the cap below brings to 500.
            if (amount >= mission->target)
                mission->progress = amount;
        }
        else
            mission->progress += amount;
        // Caps the adding modes too: 8 plus 5 against a target of 10 ends at 10.
        mission->progress = std::min(mission->progress, mission->target);
    }
}

void MissionDefinitions::ResetActiveOfType(int32_t type)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !profile->activeMissions)
        return;
    // Matches on type alone, so missions of every mode and detail restart, finished ones included.
    for (MissionRecord* mission : *profile->activeMissions)
        if (mission && mission->type == type)
            mission->progress = 0;
}

} // namespace Quenmoor
