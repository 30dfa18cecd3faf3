/*
 * Gathers the part keys of chosen packs until a caller collects them. The two choose methods
 * append to one static list, from the pack table or from the current entry's parts, and
 * TakeChosenKeys hands that list over.
 */
#include "Game/Seams/PackPartChoice.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::PackPartChoice, "", "PackPartChoice", "Game")
{
    using Quenmoor::PackPartChoice;
    b.Sealed();
    ZELKOR_STATIC_FIELD(partsByPack, Public);
    ZELKOR_STATIC_FIELD(currentEntryParts, Public);
    ZELKOR_STATIC_FIELD(chosen, Public);
}

namespace Quenmoor
{

SeamJournal& PackPartJournal()
{
    static SeamJournal journal;
    return journal;
}

System::Collections::Generic::Dictionary<int32_t, PackPartChoice::IdList*>* PackPartChoice::partsByPack = nullptr;
PackPartChoice::IdList* PackPartChoice::currentEntryParts = nullptr;
PackPartChoice::IdList* PackPartChoice::chosen = nullptr;

namespace
{

void Append(PackPartChoice::IdList* keys)
{
    // The list is made even when keys is null. Keys are added with no duplicate test, so choosing
    // one pack twice adds its parts twice.
    if (!PackPartChoice::chosen)
        PackPartChoice::chosen = PackPartChoice::IdList::New();
    if (keys)
        for (int32_t key : *keys)
            PackPartChoice::chosen->Add(key);
}

} // namespace

void PackPartChoice::ChoosePackParts(IdList* packIds)
{
    std::string line = "GameController.ChoosePackParts";
    if (packIds)
        for (int32_t id : *packIds)
        {
            line += " " + std::to_string(id);
            IdList* keys = nullptr;
            // An id without a table entry adds no keys but still appears in the journal line, as
            // in "GameController.ChoosePackParts 3 8".
            if (partsByPack && partsByPack->TryGetValue(id, keys))
                Append(keys);
        }
    PackPartJournal().Record(line);
}

void PackPartChoice::ChoosePackPartsForCurrentEntry()
{
    PackPartJournal().Record("GameController.ChoosePackPartsForCurrentEntry");
    Append(currentEntryParts);
}

PackPartChoice::IdList* PackPartChoice::TakeChosenKeys()
{
    // With nothing chosen the caller gets a new empty list, not null. Clearing the slot afterwards
    // makes the next choice start its own list instead of growing the one just handed out.
    IdList* taken = chosen ? chosen : IdList::New();
    chosen = nullptr;
    return taken;
}

void PackPartChoice::ResetForTests()
{
    partsByPack = nullptr;
    currentEntryParts = nullptr;
    chosen = nullptr;
    PackPartJournal().Clear();
}

} // namespace Quenmoor
