/*
 * Holds challenge records, completed ids and a few counts in static fields, and checks the format
 * marker of a definition. Both list getters create their list on first use, so callers can add to
 * the result or loop over it without a null test.
 */
#include "Game/Seams/ChallengeSupport.h"

#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeProfileSeam, "", "ChallengeProfileSeam", "Game")
{
    using Quenmoor::ChallengeProfileSeam;
    b.Sealed();
    ZELKOR_STATIC_FIELD(challenges, Public);
    ZELKOR_STATIC_FIELD(completedIds, Public);
}

namespace Quenmoor
{

template <class T> using List = System::Collections::Generic::List<T>;

List<ChallengeInfo*>* ChallengeProfileSeam::challenges = nullptr;
List<System::String*>* ChallengeProfileSeam::completedIds = nullptr;
int32_t ChallengeProfileSeam::itemsWithSetEntry = 0;
int32_t ChallengeProfileSeam::catalogueCount = 0;
int32_t ChallengeProfileSeam::runCounters[10] = {};

List<ChallengeInfo*>* ChallengeProfileSeam::GetChallenges()
{
    if (!challenges)
        challenges = List<ChallengeInfo*>::New();
    return challenges;
}

List<System::String*>* ChallengeProfileSeam::GetCompletedIds()
{
    if (!completedIds)
        completedIds = List<System::String*>::New();
    return completedIds;
}

bool ChallengeProfileSeam::IsKnownFormat(Dravik::JsonObject* dictionary)
{
    // An object without the key passes, 1 passes and 2 is refused, as is a null object. The
    // fallback of 0 differs from 1, so it never counts as a match.
    return dictionary &&
           (!dictionary->ContainsKey(ZSTR("format")) || Dravik::JsonDict::GetInt(dictionary, ZSTR("format"), 0) == 1);
}

void ChallengeProfileSeam::ResetForTests()
{
    // The lists are dropped, not emptied: one fetched before the reset is no longer the one the
    // getters return.
    challenges = nullptr;
    completedIds = nullptr;
    itemsWithSetEntry = catalogueCount = 0;
    for (int32_t& counter : runCounters)
        counter = 0;
}

} // namespace Quenmoor
