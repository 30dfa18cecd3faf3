#pragma once
// Stand-in for the categorized item store's notice of new perks, whose
// category the popup queue does not have: the items by kind, additions
// journaled in ServerChallengeJournal() ("CategorizedItemStore.AddItem 3 a|b|c").
#include "Game/Seams/SeamJournal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quenmoor
{

SeamJournal& ServerChallengeJournal();

class ItemStoreSeam
{
public:
    static bool HasItemOfKind(int32_t kind);
    static void AddItem(int32_t kind, const std::vector<std::string>& texts);
    static std::vector<int32_t>& Kinds();
};

void ResetServerChallengeSeams();

} // namespace Quenmoor
