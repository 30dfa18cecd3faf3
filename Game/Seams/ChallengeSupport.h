#pragma once
// Stand-ins for what the challenges need of the player profile and the game
// data manager until they are built: the local profile's challenge records,
// its completed challenge ids, the owned items with a prefab-set entry
// applied, the content catalogue's count, the current run's per-run
// counters and the definitions' format check (an object whose "format" key,
// when present, is 1). Tests set the fields.
#include "Platform/ScriptRuntime/System/Collections/List.h"

#include "Game/Services/Core/Json.h"

#include <cstdint>

namespace Quenmoor
{

class ChallengeInfo;

class ChallengeProfileSeam final : public System::Object
{
    ZELKOR_CLASS(ChallengeProfileSeam, System::Object)

    static System::Collections::Generic::List<ChallengeInfo*>* GetChallenges();
    static System::Collections::Generic::List<System::String*>* GetCompletedIds();
    static bool IsKnownFormat(Dravik::JsonObject* dictionary);
    static int32_t GetRunCounter(int32_t index) { return index >= 0 && index < 10 ? runCounters[index] : 0; }
    static void ResetForTests();

    static System::Collections::Generic::List<ChallengeInfo*>* challenges;
    static System::Collections::Generic::List<System::String*>* completedIds;
    static int32_t itemsWithSetEntry;
    static int32_t catalogueCount;
    static int32_t runCounters[10];
};

} // namespace Quenmoor
