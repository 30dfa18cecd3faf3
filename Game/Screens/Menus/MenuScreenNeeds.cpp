#include "Game/Screens/Menus/MenuScreenNeeds.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameModeObject, "", "GameModeObject", "Game")
{
    using Quenmoor::GameModeObject;
    b.Sealed();
    ZELKOR_STATIC_FIELD(currentEntry, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::OfferSchedule, "", "OfferSchedule", "Game")
{
    using Quenmoor::OfferSchedule;
    b.Sealed();
    ZELKOR_METHOD(PlayModeEntry);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ItemGroupOwnership, "", "ItemGroupOwnership", "Game")
{
    using Quenmoor::ItemGroupOwnership;
    b.Sealed();
    ZELKOR_STATIC_FIELD(groupIds, Public);
    ZELKOR_STATIC_FIELD(packOwnedIds, Public);
}

namespace Quenmoor
{

System::Object* GameModeObject::currentEntry = nullptr;
ItemGroupOwnership::IdList* ItemGroupOwnership::groupIds = nullptr;
ItemGroupOwnership::IdList* ItemGroupOwnership::packOwnedIds = nullptr;

SeamJournal& MenuNeedsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void OfferSchedule::PlayModeEntry()
{
    MenuNeedsJournal().Record("OfferSchedule.PlayModeEntry");
}

ItemGroupOwnership::IdList* ItemGroupOwnership::GetItemIdsOfGroup(int32_t)
{
    return groupIds ? groupIds : zelkor::New<IdList>();
}

bool ItemGroupOwnership::IsItemOwned(int32_t id, int32_t)
{
    return packOwnedIds && packOwnedIds->Contains(id);
}

void ItemGroupOwnership::ResetForTests()
{
    groupIds = nullptr;
    packOwnedIds = nullptr;
}

} // namespace Quenmoor
