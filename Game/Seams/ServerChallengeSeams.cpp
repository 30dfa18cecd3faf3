#include "Game/Seams/ServerChallengeSeams.h"

#include <algorithm>

namespace Quenmoor
{

SeamJournal& ServerChallengeJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

std::vector<ServerChallenge>& ServerChallengeTrackerSeam::Challenges()
{
    static std::vector<ServerChallenge> s_Challenges;
    return s_Challenges;
}

void ServerChallengeTrackerSeam::RemoveServerChallenge(uint64_t id)
{
    std::erase_if(Challenges(), [id](const ServerChallenge& challenge) { return challenge.id == id; });
}

void ServerChallengeTrackerSeam::AddOrUpdateServerChallenge(int32_t target, uint64_t id, const std::string* text)
{
    for (ServerChallenge& challenge : Challenges())
        if (challenge.id == id)
        {
            challenge.target = target;
            return;
        }
    ServerChallenge added;
    added.id = id;
    added.target = target;
    added.hasText = text != nullptr;
    added.text = text ? *text : std::string();
    Challenges().push_back(added);
}

std::vector<int32_t>& ItemStoreSeam::Kinds()
{
    static std::vector<int32_t> s_Kinds;
    return s_Kinds;
}

bool ItemStoreSeam::HasItemOfKind(int32_t kind)
{
    return std::find(Kinds().begin(), Kinds().end(), kind) != Kinds().end();
}

void ItemStoreSeam::AddItem(int32_t kind, const std::vector<std::string>& texts)
{
    Kinds().push_back(kind);
    std::string line = "CategorizedItemStore.AddItem " + std::to_string(kind);
    for (size_t i = 0; i < texts.size(); ++i)
        line += (i ? "|" : " ") + texts[i];
    ServerChallengeJournal().Record(line);
}

void ResetServerChallengeSeams()
{
    ServerChallengeTrackerSeam::Challenges().clear();
    ItemStoreSeam::Kinds().clear();
    ServerChallengeJournal().Clear();
}

} // namespace Quenmoor
