/*
 * Fills the challenge catalogue with a one-entry list when Load is called, and journals the call.
 */
#include "Game/Seams/SessionNeighbours.h"

#include "Game/Seams/ContentAndSound.h"
#include "Game/Seams/DataManagerAndProfiles.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeCatalog, "", "ChallengeCatalog", "Game")
{
    using Quenmoor::ChallengeCatalog;
    b.Sealed();
    ZELKOR_STATIC_FIELD(challenges, Public);
    ZELKOR_METHOD(Load);
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;

// Null until the first Load and again after ResetForTests, so readers must allow for null.
List<System::Object*>* ChallengeCatalog::challenges = nullptr;

SeamJournal& NeighboursJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void ChallengeCatalog::Load()
{
    NeighboursJournal().Record("ChallengeCatalog.Load");
    // A new list replaces the old one, so repeated loads don't pile up entries, and a list fetched
    // earlier stays as it was.
    challenges = List<System::Object*>::New();
    challenges->Add(zelkor::New<System::Object>());
}

} // namespace Quenmoor
