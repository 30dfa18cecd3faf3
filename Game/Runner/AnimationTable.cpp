/*
 * Filters animation entries into a table and finds them by slot. FromEntries builds the table;
 * HasClip, ClipName and BySlot all go through GetEntry and so agree on which duplicate counts.
 */
#include "Game/Runner/AnimationTable.h"

#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AnimationTable, "", "AnimationTable", "Game")
{
    using Quenmoor::AnimationTable;
    ZELKOR_FIELD(entries, Public);
    ZELKOR_METHOD(GetEntry);
    ZELKOR_METHOD(HasClip);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnimationTableSource, "", "AnimationTableSource", "Game")
{
    using Quenmoor::AnimationTableSource;
    ZELKOR_FIELD(entries, Public);
}

namespace Quenmoor
{

void AnimationTable::Ctor()
{
    Object::Ctor();
    entries = EntryList::New();
}

AnimationTable* AnimationTable::FromEntries(EntryList* source)
{
    auto* table = zelkor::New<AnimationTable>();
    // No source gives an empty table, not null, so callers can query the result at once.
    if (!source)
        return table;
    for (AnimationEntry* entry : *source)
    {
        if (!entry)
            continue;
        // Slot 19 passes and 20 does not; one bad entry costs only itself.
        if (entry->slot < 0 || entry->slot >= kSlotCount)
        {
            Dravik::DravikLog::LogError(RunnerController::LogTag(), ZSTR("Animation entry {0} has slot {1}; skipped"),
                                        entry->clipName, entry->slot);
            continue;
        }
        // The table shares the entry objects with the source list.
        table->entries->Add(entry);
    }
    return table;
}

AnimationEntry* AnimationTable::GetEntry(int32_t slot)
{
    if (!entries)
        return nullptr;
    AnimationEntry* found = nullptr;
    // No early exit: with two entries for slot 3, the later one is returned.
    for (AnimationEntry* entry : *entries)
        if (entry && entry->slot == slot)
            found = entry;
    return found;
}

bool AnimationTable::HasClip(int32_t slot)
{
    AnimationEntry* entry = GetEntry(slot);
    return entry && AnimationEntry::HasName(entry->clipName);
}

System::String* AnimationTable::ClipName(int32_t slot)
{
    AnimationEntry* entry = GetEntry(slot);
    return entry ? entry->clipName : nullptr;
}

AnimationTable::EntryList* AnimationTable::BySlot()
{
    auto* list = EntryList::New();
    // Nulls are added too, so that an entry's index in the list equals its slot.
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        list->Add(GetEntry(slot));
    return list;
}

void AnimationTableSource::Ctor()
{
    ZelkorBehaviour::Ctor();
    entries = AnimationTable::EntryList::New();
}

} // namespace Quenmoor
