#pragma once
// Stand-in for the game controller's choice of pack parts (subsystem 10):
// ChoosePackParts (the packs given) and ChoosePackPartsForCurrentEntry (the
// packs of the run's catalogue entry) leave the chosen part keys in the
// selection list, which TakeChosenKeys returns and clears. Tests say what
// each pack yields (partsByPack) and what the current entry yields
// (currentEntryParts). Journaled in PackPartJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

SeamJournal& PackPartJournal();

class PackPartChoice final : public System::Object
{
    ZELKOR_CLASS(PackPartChoice, System::Object)

    using IdList = System::Collections::Generic::List<int32_t>;

    static void ChoosePackParts(IdList* packIds);
    static void ChoosePackPartsForCurrentEntry();
    // The selection list's keys, and the list cleared.
    static IdList* TakeChosenKeys();

    static System::Collections::Generic::Dictionary<int32_t, IdList*>* partsByPack;
    static IdList* currentEntryParts;
    static IdList* chosen;
    static void ResetForTests();
};

} // namespace Quenmoor
