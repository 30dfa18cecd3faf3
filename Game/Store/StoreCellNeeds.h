#pragma once
// A stand-in for what the store rows need of the store controller that it
// does not have: the get-more-currency operation (journaled:
// "StoreCellNeeds.GetMoreCurrency"). Journal: StoreCellJournal().
#include "Game/Data/SeamJournal.h"

#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& StoreCellJournal();

class StoreCellNeeds final : public System::Object
{
    ZELKOR_CLASS(StoreCellNeeds, System::Object)

    static void GetMoreCurrency();
    static void ResetForTests();
};

} // namespace Quenmoor
