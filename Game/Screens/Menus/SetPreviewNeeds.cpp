/*
 * Keeps a static table from set entries to material arrays as two parallel lists: the entry at
 * position i owns the array at position i. The first write creates both lists and a reset drops
 * both, so they must be changed together.
 */
#include "Game/Screens/Menus/SetPreviewNeeds.h"

#include "Game/Content/Sets/SetEntry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Graphics/Material.h"

ZELKOR_REGISTER_CLASS(Quenmoor::SetPreviewNeeds, "", "SetPreviewNeeds", "Game")
{
    using Quenmoor::SetPreviewNeeds;
    b.Sealed();
    ZELKOR_STATIC_FIELD(materialEntries, Public);
    ZELKOR_STATIC_FIELD(materialSets, Public);
}

namespace Quenmoor
{

System::Collections::Generic::List<SetEntry*>* SetPreviewNeeds::materialEntries = nullptr;
System::Collections::Generic::List<SetPreviewNeeds::Materials*>* SetPreviewNeeds::materialSets = nullptr;

SetPreviewNeeds::Materials* SetPreviewNeeds::GetEntryMaterials(SetEntry* entry)
{
    // The null test sits in the loop condition, so a lookup before the first write falls through
    // to null. For an entry added twice the earlier array wins.
    for (int32_t i = 0; materialEntries && i < materialEntries->Count(); ++i)
        if ((*materialEntries)[i] == entry)
            return (*materialSets)[i];
    return nullptr;
}

void SetPreviewNeeds::SetEntryMaterials(SetEntry* entry, Materials* materials)
{
    if (!materialEntries)
    {
        materialEntries = System::Collections::Generic::List<SetEntry*>::New();
        materialSets = System::Collections::Generic::List<Materials*>::New();
    }
    materialEntries->Add(entry);
    materialSets->Add(materials);
}

void SetPreviewNeeds::ResetForTests()
{
    materialEntries = nullptr;
    materialSets = nullptr;
}

} // namespace Quenmoor
