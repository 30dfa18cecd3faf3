#include "Game/Data/Rewards/GiftSchedule.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::GiftDefinition, "", "GiftDefinition", "Game")
{
    using Quenmoor::GiftDefinition;
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(spriteName, Public);
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(leaderboardId, Public);
    ZELKOR_FIELD(score, Public);
    ZELKOR_FIELD(value, Public);
}
ZELKOR_REGISTER_CLASS(Quenmoor::GiftItem, "", "GiftItem", "Game")
{
    using Quenmoor::GiftItem;
    ZELKOR_FIELD(definition, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(currencyKind, Public);
    ZELKOR_FIELD(amount, Public);
}
ZELKOR_REGISTER_CLASS(Quenmoor::GiftSchedule, "", "GiftSchedule", "Game") {}

namespace Quenmoor
{

using System::String;

SeamJournal& CardSequenceJournal()
{
    static SeamJournal journal;
    return journal;
}

GiftItem* GiftItem::Make(int32_t kind, int32_t currencyKind, int32_t amount, int32_t id)
{
    GiftItem* gift = zelkor::New<GiftItem>();
    gift->definition = zelkor::New<GiftDefinition>();
    gift->definition->id = id;
    gift->definition->name = ZSTR("Gift");
    gift->definition->spriteName = ZSTR("gift");
    gift->kind = kind;
    gift->currencyKind = currencyKind;
    gift->amount = amount;
    return gift;
}

GiftSchedule::Gifts* GiftSchedule::dueGifts = nullptr;
GiftSchedule::Gifts* GiftSchedule::claimedGifts = nullptr;

void GiftSchedule::Refresh()
{
    CardSequenceJournal().Record("GiftSchedule.Refresh");
}

GiftSchedule::Gifts* GiftSchedule::CollectDueGifts()
{
    Gifts* list = zelkor::New<Gifts>();
    if (dueGifts)
        for (int32_t i = 0; i < dueGifts->get_Count(); ++i)
            if (!IsClaimed((*dueGifts)[i]))
                list->Add((*dueGifts)[i]);
    return list;
}

void GiftSchedule::RemoveGift(GiftItem* gift)
{
    CardSequenceJournal().Record("GiftSchedule.RemoveGift " +
                                 std::to_string(gift && gift->definition ? gift->definition->id : -1));
}

void GiftSchedule::RemoveGiftEntry(GiftItem* gift)
{
    CardSequenceJournal().Record("GiftSchedule.RemoveGiftEntry " +
                                 std::to_string(gift && gift->definition ? gift->definition->id : -1));
}

void GiftSchedule::MarkClaimed(GiftItem* gift)
{
    if (!claimedGifts)
        claimedGifts = zelkor::New<Gifts>();
    if (gift && !IsClaimed(gift))
        claimedGifts->Add(gift);
}

bool GiftSchedule::IsClaimed(GiftItem* gift)
{
    return claimedGifts && claimedGifts->Contains(gift);
}

void GiftSchedule::ExpireDailyEntries()
{
    CardSequenceJournal().Record("GiftSchedule.ExpireDailyEntries");
}

String* GiftSchedule::GetDayRewardContext(int32_t day)
{
    return String::Format(ZSTR("day{0}"), day);
}

String* GiftSchedule::GetTierRewardContext(int32_t tier)
{
    return String::Format(ZSTR("tier{0}"), tier);
}

void GiftSchedule::ResetForTests()
{
    dueGifts = nullptr;
    claimedGifts = nullptr;
}

} // namespace Quenmoor
