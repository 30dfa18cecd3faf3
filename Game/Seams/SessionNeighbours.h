#pragma once
// Stand-ins for what the game registry and the session controller use of
// game parts that later work builds: the challenge catalogue, the
// the
// region manager's operations its stand-in does not offer (the regions'
// preparation from the catalogue, the switch by name, the cached-content
// test, the content check of an entry and the track's active pieces).
// Journal: NeighboursJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class SaveData;

SeamJournal& NeighboursJournal();

class ChallengeCatalog final : public System::Object
{
    ZELKOR_CLASS(ChallengeCatalog, System::Object)

    static void Load();

    static System::Collections::Generic::List<System::Object*>* challenges;
    static void ResetForTests() { challenges = nullptr; }
};

} // namespace Quenmoor
