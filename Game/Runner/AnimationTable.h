#pragma once
// The character's animation names by slot: an entry names the clip on the
// character's own animation and the clip on its items' animations. Tables
// come from the character's bundle (the table component on the runner, the
// zones' ride clips), so their slots are checked where they are read.
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class AnimationEntry final : public System::Object
{
    ZELKOR_CLASS(AnimationEntry, System::Object)

    static AnimationEntry* New(int32_t slot, System::String* clipName, System::String* itemClipName);
    // Whether the named clip is set (an empty name plays nothing).
    static bool HasName(System::String* name) { return name && name->get_Length() > 0; }

    System::String* clipName;
    System::String* itemClipName;
    int32_t slot;
};

class AnimationTable : public System::Object
{
    ZELKOR_CLASS(AnimationTable, System::Object)

    using EntryList = System::Collections::Generic::List<AnimationEntry*>;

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
