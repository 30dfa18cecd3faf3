#pragma once
// GameModeObject: the game's mode object, held in the registry's mode slot:
// the mode's current entry, whether the run is one of the mode's own, the
// texts it lists, and the start of an entry. The game ships none
// (nothing it plays is a mode of its own), so every caller asks the slot
// and does without it. GameModeEntry: one entry of a mode, with the two
// keys of the profile's record of it.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class ItemRecord;
class PlayerProfile;

class GameModeEntry final : public System::Object
{
    ZELKOR_CLASS(GameModeEntry, System::Object)

    void Ctor();
    void Ctor(int32_t firstKey, int32_t secondKey, bool isFlagged);

    int32_t keyA;
    int32_t keyB;
    // Set for an entry the challenges screen opens on its events tab and
    // the offer badge counts.
    bool flagged;
};

class GameModeObject : public System::Object
{
    ZELKOR_CLASS(GameModeObject, System::Object)

    using TextList = System::Collections::Generic::List<System::String*>;

    // The record flag that lets the mode start its entry from the chooser.
    static constexpr int32_t kStartableFlag = 8;

    // Null when the mode has no entry now.
    virtual GameModeEntry* GetCurrentEntry() = 0;
    virtual void StartEntry(GameModeEntry* entry) = 0;
    virtual bool IsSpecialMode() = 0;
    // Null when it lists none.
    virtual TextList* GetModeTexts() = 0;

    // The registry's mode object, and its current entry; null without them.
    static GameModeObject* Current();
    static GameModeEntry* CurrentEntry();
    static bool IsSpecial();
    // The profile's record of the entry by its two keys; null when none.
    static ItemRecord* RecordOf(PlayerProfile* profile, GameModeEntry* entry);
};

} // namespace Quenmoor
