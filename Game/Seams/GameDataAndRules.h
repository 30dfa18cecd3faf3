#pragma once
// Stand-ins for what the flow and the track read of the game data and rules
// (subsystem 12) until those are built: the default region key and the
// selected region's name. GameTextKeys and GameRules stay (no later work
// builds them as classes of their own); their journal is GameDataJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

SeamJournal& GameDataJournal();

class GameTextKeys final : public System::Object
{
    ZELKOR_CLASS(GameTextKeys, System::Object)

    // The key of the region a new profile plays.
    static System::String* GetDefaultKey();
};

class GameRules final : public System::Object
{
    ZELKOR_CLASS(GameRules, System::Object)

    // The local profile's selected region, or the default key when there is
    // no profile or it names none.
    static System::String* GetSelectedRegionName();
};

} // namespace Quenmoor
