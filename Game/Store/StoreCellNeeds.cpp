/*
 * Records each request for more currency by name in a journal that can be read and cleared.
 */
#include "Game/Store/StoreCellNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::StoreCellNeeds, "", "StoreCellNeeds", "Game")
{
    using Quenmoor::StoreCellNeeds;
    b.Sealed();
}

namespace Quenmoor
{

SeamJournal& StoreCellJournal()
{
    // Made on the first call and shared by all callers, so ResetForTests empties the journal that
    // GetMoreCurrency writes to.
    static SeamJournal s_Journal;
    return s_Journal;
}

void StoreCellNeeds::GetMoreCurrency()
{
    StoreCellJournal().Record("StoreCellNeeds.GetMoreCurrency");
}

void StoreCellNeeds::ResetForTests()
{
    StoreCellJournal().Clear();
}

} // namespace Quenmoor
