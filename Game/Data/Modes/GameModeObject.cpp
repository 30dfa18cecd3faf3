/*
 * Answers questions about the current mode from the registry's one slot, so callers need no null
 * check of their own: an empty slot gives a null entry and a false IsSpecial. An entry works as a
 * pair of keys, with which RecordOf looks up the matching record in a profile.
 */
#include "Game/Data/Modes/GameModeObject.h"

#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameModeEntry, "", "GameModeEntry", "Game")
{
    using Quenmoor::GameModeEntry;
    b.Sealed();
    ZELKOR_FIELD(keyA, Public);
    ZELKOR_FIELD(keyB, Public);
    ZELKOR_FIELD(flagged, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameModeObject, "", "GameModeObject", "Game") {}

namespace Quenmoor
{

void GameModeEntry::Ctor()
{
    Object::Ctor();
}

void GameModeEntry::Ctor(int32_t firstKey, int32_t secondKey, bool isFlagged)
{
    Ctor();
    keyA = firstKey;
    keyB = secondKey;
    flagged = isFlagged;
}

GameModeObject* GameModeObject::Current()
{
    return GameRegistry::modeObject;
}

GameModeEntry* GameModeObject::CurrentEntry()
{
    GameModeObject* mode = Current();
    return mode ? mode->GetCurrentEntry() : nullptr;
}

bool GameModeObject::IsSpecial()
{
    GameModeObject* mode = Current();
    return mode && mode->IsSpecialMode();
}

ItemRecord* GameModeObject::RecordOf(PlayerProfile* profile, GameModeEntry* entry)
{
    // A null entry is an ordinary input, since CurrentEntry returns one when there is no mode; its
    // result can be passed straight in.
    if (!profile || !profile->itemRecords || !entry)
        return nullptr;
    return profile->itemRecords->Find(entry->keyA, entry->keyB);
}

} // namespace Quenmoor
