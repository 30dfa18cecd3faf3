/*
 * Registers CatalogueEntry with the script runtime and holds the data manager's one journal.
 */
#include "Game/Data/Manager/CatalogueEntry.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::CatalogueEntry, "", "CatalogueEntry", "Game")
{
    using Quenmoor::CatalogueEntry;
    b.Sealed();
    ZELKOR_FIELD(index, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(name, Public);
}

namespace Quenmoor
{

SeamJournal& DataManagerJournal()
{
    // Built on the first call, so initialisation order between files does not matter.
    static SeamJournal s_Journal;
    return s_Journal;
}

} // namespace Quenmoor
