/*
 * Keeps the kinds of the added items in one static list, which AddItem extends and HasItemOfKind
 * searches; the texts go only into the journal.
 */
#include "Game/Seams/ServerChallengeSeams.h"

#include <algorithm>

namespace Quenmoor
{

SeamJournal& ServerChallengeJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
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
    // A kind added twice is stored twice; HasItemOfKind answers the same either way.
    Kinds().push_back(kind);
    std::string line = "CategorizedItemStore.AddItem " + std::to_string(kind);
    // An empty list adds nothing, so the line then ends with the kind.
    for (size_t i = 0; i < texts.size(); ++i)
        line += (i ? "|" : " ") + texts[i];
    ServerChallengeJournal().Record(line);
}

void ResetServerChallengeSeams()
{
    ItemStoreSeam::Kinds().clear();
    ServerChallengeJournal().Clear();
}

} // namespace Quenmoor
