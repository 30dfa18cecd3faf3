#pragma once
// An owned item for tests: a plain record appended to the profile's owned
// items, without the acquisition's perks, entries, reports and events.
#include "Game/Data/Save/PlayerProfile.h"

namespace gameworld
{

inline Quenmoor::OwnedItem* OwnItem(Quenmoor::PlayerProfile* profile, int32_t itemId, int32_t count = 0)
{
    auto* record = zelkor::New<Quenmoor::OwnedItem>();
    record->itemId = itemId;
    record->count = count;
    profile->ownedItems->Add(record);
    return record;
}

// Takes every record of the item away.
inline void DisownItem(Quenmoor::PlayerProfile* profile, int32_t itemId)
{
    for (int32_t i = profile->ownedItems->get_Count() - 1; i >= 0; --i)
        if (Quenmoor::OwnedItem* record = profile->ownedItems->get_Item(i); record && record->itemId == itemId)
            profile->ownedItems->RemoveAt(i);
}

} // namespace gameworld
