#pragma once
// The character's animation names by slot (AnimationEntry, one a slot). Tables
// come from the character's bundle (the table component on the runner, the
// zones' ride clips), so their slots are checked where they are read.
#include "Game/Data/Catalogue/AnimationEntry.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class AnimationTable : public System::Object
{
    ZELKOR_CLASS(AnimationTable, System::Object)

    using EntryList = AnimationEntry::List;

    static constexpr int32_t kSlotCount = 20;

    void Ctor();
    // A table of the entries whose slot lies in 0 to 19; the others are
    // logged under the runner's tag and left out. A later entry of a slot
    // wins.
    static AnimationTable* FromEntries(EntryList* source);
    // Null when the slot has no entry.
    virtual AnimationEntry* GetEntry(int32_t slot);
    bool HasClip(int32_t slot);
    System::String* ClipName(int32_t slot);
    // The entries by slot, twenty of them, null where a slot has none: the
    // list the character animation controller is initialised with.
    EntryList* BySlot();

    EntryList* entries;
};

// The component on the runner's object that carries its default table.
class AnimationTableSource : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(AnimationTableSource, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    AnimationTable* MakeTable() { return AnimationTable::FromEntries(entries); }

    AnimationTable::EntryList* entries;
};

} // namespace Quenmoor
