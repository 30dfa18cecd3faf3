#pragma once
// Stand-ins for what the server challenge list needs of the challenge tracker
// and of the categorized item store until they are built: the tracker's
// server-sent challenges (type 2: id, target, text and the progress the
// tracker keeps on each) and the store's items by kind. Additions are
// journaled in ServerChallengeJournal() ("CategorizedItemStore.AddItem 4 a|b|c|d").
#include "Game/Seams/SeamJournal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quenmoor
{

SeamJournal& ServerChallengeJournal();

struct ServerChallenge
{
    uint64_t id = 0;
    int32_t target = 0;
    int32_t progress = 0;
    std::string text;
    bool hasText = false;
};

class ServerChallengeTrackerSeam
{
public:
    // The tracker's type-2 challenges, in tracker order.
    static std::vector<ServerChallenge>& Challenges();
    static void RemoveServerChallenge(uint64_t id);
    // Sets the target of the challenge with the id, else adds one at progress 0.
    static void AddOrUpdateServerChallenge(int32_t target, uint64_t id, const std::string* text);
};

class ItemStoreSeam
{
public:
    static bool HasItemOfKind(int32_t kind);
    static void AddItem(int32_t kind, const std::vector<std::string>& texts);
    static std::vector<int32_t>& Kinds();
};

void ResetServerChallengeSeams();

} // namespace Quenmoor
