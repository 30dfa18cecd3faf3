/*
 * Turns the gift ladder's JSON into lists of gifts, daily amounts and reward sets, and works out
 * from them what the player may collect now. Refresh reads the ladder once, then builds the due
 * list from the days played, the streak and the claims stored in PlayerPrefs. CollectDueGifts
 * hands out a copy of that list without what has been claimed since. Taking a gift off the due
 * list and claiming it are separate steps: only MarkClaimed writes a preference, so a gift that is
 * merely removed comes back with the next Refresh. All state is static and shared by every caller.
 */
#include "Game/Data/Rewards/GiftSchedule.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Resources.h"

#include <string>
#include <vector>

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
ZELKOR_REGISTER_CLASS(Quenmoor::LadderGift, "", "LadderGift", "Game")
{
    using Quenmoor::LadderGift;
    ZELKOR_FIELD(daysPlayed, Public);
    ZELKOR_FIELD(gift, Public);
}
ZELKOR_REGISTER_CLASS(Quenmoor::GiftSchedule, "", "GiftSchedule", "Game") {}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using OrvexEngine::PlayerPrefs;
using System::DateTime;
using System::String;

// The journal is a local static, made at the first call, so code that runs during start-up can
// record into it without depending on the order of static initialisation.
SeamJournal& CardSequenceJournal()
{
    static SeamJournal journal;
    return journal;
}

// Builds a gift in code instead of from the ladder. The name and sprite are stock texts that a
// caller may replace, as DailyGiftDueToday does. The leaderboard id, score and value are not set
// here.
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

// Null until a Refresh has had a ladder to work from; the methods that read it take null as
// nothing due.
GiftSchedule::Gifts* GiftSchedule::dueGifts = nullptr;
int32_t GiftSchedule::dailyMode = 0;
GiftSchedule::Ids* GiftSchedule::dailyAmounts = nullptr;
GiftSchedule::Names* GiftSchedule::dailyIcons = nullptr;
int32_t GiftSchedule::dailyCurrency = 0;
String* GiftSchedule::dailyName = nullptr;
GiftSchedule::Ids* GiftSchedule::rewardSetDays = nullptr;
GiftSchedule::Names* GiftSchedule::rewardSets = nullptr;
System::Collections::Generic::List<LadderGift*>* GiftSchedule::gifts = nullptr;
bool GiftSchedule::ladderRead = false;

namespace
{

// The day's number since 0001-01-01, as the claimed day is kept.
int32_t DayNumber(DateTime date)
{
    // Dropping the time of day first makes every moment of one date give the same number: any time
    // on 0001-01-02 gives 1. The preference's default of 0 therefore cannot match a present-day
    // date and can stand for no claim.
    return static_cast<int32_t>(date.get_Date().get_Ticks() / System::TimeSpan::kTicksPerDay);
}

// One preference a claimed gift: its key with the gift's id.
String* ClaimedKey(int32_t id)
{
    return String::Concat(GiftSchedule::ClaimedGiftsKey(), id);
}

// The ids claimed since the last reset, whose preferences a test reset clears.
std::vector<int32_t>& ClaimedIds()
{
    static std::vector<int32_t> s_Ids;
    return s_Ids;
}

int32_t DaysPlayed()
{
    // Counts the entries of the save's launch dates; without a save or without that list the count
    // is 0, so only gifts with daysPlayed 0 or less can come due.
    SaveData* save = GameDataManager::GetSaveData();
    return save && save->launchDates ? save->launchDates->get_Count() : 0;
}

// Missing keys get defaults instead of failing. The id defaults to -1, which LoadLadder uses to
// refuse the entry; kind, currency and amount default to 0.
GiftItem* ReadGift(JsonObject* entry)
{
    GiftItem* gift = zelkor::New<GiftItem>();
    gift->definition = zelkor::New<GiftDefinition>();
    gift->definition->id = JsonDict::GetInt(entry, ZSTR("id"), -1);
    gift->definition->name = JsonDict::GetString(entry, ZSTR("name"), String::Empty());
    gift->definition->spriteName = JsonDict::GetString(entry, ZSTR("icon"), String::Empty());
    gift->definition->leaderboardId = String::Empty();
    gift->kind = JsonDict::GetInt(entry, ZSTR("kind"), 0);
    gift->currencyKind = JsonDict::GetInt(entry, ZSTR("currency"), 0);
    gift->amount = JsonDict::GetInt(entry, ZSTR("amount"), 0);
    return gift;
}

} // namespace

// Replaces the ladder held so far. The lists are emptied before the text is parsed, so a null or
// unreadable text leaves no gifts and no daily amounts rather than a mix of old and new. The due
// list is not touched; it changes with the next Refresh.
bool GiftSchedule::LoadLadder(String* text)
{
    ladderRead = true;
    dailyAmounts = nullptr;
    dailyIcons = nullptr;
    rewardSetDays = zelkor::New<Ids>();
    rewardSets = zelkor::New<Names>();
    gifts = zelkor::New<System::Collections::Generic::List<LadderGift*>>();
    JsonObject* ladder = text ? JsonDict::ParseObject(text) : nullptr;
    JsonObject* daily = ladder ? JsonDict::GetDictionary(ladder, ZSTR("daily")) : nullptr;
    if (!daily)
    {
        DravikLog::LogError(LogTag(), ZSTR("The gift ladder has no daily rewards"));
        return false;
    }
    dailyMode = JsonDict::GetInt(daily, ZSTR("mode"), 0);
    dailyCurrency = JsonDict::GetInt(daily, ZSTR("currency"), 0);
    dailyName = JsonDict::GetString(daily, ZSTR("name"), String::Empty());
    JsonDict::TryGetIntList(daily, ZSTR("amounts"), dailyAmounts);
    JsonDict::TryGetStringList(daily, ZSTR("icons"), dailyIcons);
    if (Dravik::JsonList* sets = JsonDict::GetList(daily, ZSTR("rewardSets")))
        for (System::Object* value : *sets)
            if (JsonObject* set = zelkor::As<JsonObject>(value))
            {
                // Day and set name are added as a pair, because GetDayRewardContext uses one index
                // for both lists.
                rewardSetDays->Add(JsonDict::GetInt(set, ZSTR("day"), 0));
                rewardSets->Add(JsonDict::GetString(set, ZSTR("set"), String::Empty()));
            }
    if (Dravik::JsonList* list = ladder ? JsonDict::GetList(ladder, ZSTR("gifts")) : nullptr)
        for (System::Object* value : *list)
            if (JsonObject* entry = zelkor::As<JsonObject>(value))
            {
                auto* rung = zelkor::New<LadderGift>();
                rung->daysPlayed = JsonDict::GetInt(entry, ZSTR("daysPlayed"), 0);
                rung->gift = ReadGift(entry);
                // The day's reward is the streak's, never a ladder gift's.
                if (rung->gift->kind == kDailyKind || rung->gift->definition->id < 0)
                {
                    DravikLog::LogError(LogTag(), ZSTR("Skipped the gift ladder's entry {0}"), rung->gift->definition->id);
                    continue;
                }
                gifts->Add(rung);
            }
    return true;
}

// Both ends are clamped: with seven amounts, index 9 gives the seventh and index -2 the first.
// Without amounts the result is 0.
int32_t GiftSchedule::AmountForDay(int32_t dayIndex)
{
    if (!dailyAmounts || dailyAmounts->get_Count() == 0)
        return 0;
    if (dayIndex < 0)
        dayIndex = 0;
    if (dayIndex >= dailyAmounts->get_Count())
        dayIndex = dailyAmounts->get_Count() - 1;
    return (*dailyAmounts)[dayIndex];
}

bool GiftSchedule::IsGiftClaimed(int32_t id)
{
    return PlayerPrefs::GetInt(ClaimedKey(id), 0) != 0;
}

// The streak's day is due on the day the streak was extended, once.
GiftItem* GiftSchedule::DailyGiftDueToday()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || profile->dailyStreak < 1 || !dailyAmounts || dailyAmounts->get_Count() == 0)
        return nullptr;
    int32_t today = DayNumber(DateTime::get_Today());
    // Both tests compare whole days. A streak last extended yesterday gives nothing today, and a
    // claim stored for today blocks the gift until the date changes.
    if (DayNumber(profile->lastStreakDate) != today || PlayerPrefs::GetInt(ClaimedDayKey(), 0) == today)
        return nullptr;
    // The streak counts from 1 and the amounts from 0: a streak of 5 reads index 4 and gives the
    // gift id 5. That id is not used for the claim, which is stored by date.
    GiftItem* gift = GiftItem::Make(kDailyKind, dailyCurrency, AmountForDay(profile->dailyStreak - 1),
                                    profile->dailyStreak);
    gift->definition->name = dailyName;
    gift->definition->spriteName = String::Empty();
    return gift;
}

// Builds the due list anew: ladder gifts in the ladder's order, then the day's gift. Ladder gifts
// go in as the ladder's own objects, the same after each refresh, while the day's gift is a new
// object every time. Without any ladder lists the old due list stays as it is.
void GiftSchedule::Refresh()
{
    CardSequenceJournal().Record("GiftSchedule.Refresh");
    if (!ladderRead)
    {
        auto* asset = OrvexEngine::Resources::Load<OrvexEngine::TextAsset>(LadderResource());
        if (OrvexEngine::Object::op_Implicit(asset))
            LoadLadder(asset->get_text());
        else
            DravikLog::LogError(LogTag(), ZSTR("No gift ladder {0}"), LadderResource());
        // Set even when the resource is missing, so the load and its error are not repeated at
        // each refresh.
        ladderRead = true;
    }
    if (!gifts)
        return;
    dueGifts = zelkor::New<Gifts>();
    int32_t played = DaysPlayed();
    for (LadderGift* rung : *gifts)
        if (rung->daysPlayed <= played && !IsGiftClaimed(rung->gift->definition->id))
            dueGifts->Add(rung->gift);
    if (GiftItem* day = DailyGiftDueToday())
        dueGifts->Add(day);
}

// Claims are checked again here, because a gift may have been claimed after the last Refresh while
// still standing in the due list.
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
    if (dueGifts)
        dueGifts->Remove(gift);
}

void GiftSchedule::RemoveGiftEntry(GiftItem* gift)
{
    CardSequenceJournal().Record("GiftSchedule.RemoveGiftEntry " +
                                 std::to_string(gift && gift->definition ? gift->definition->id : -1));
    if (dueGifts)
        dueGifts->Remove(gift);
}

// The day's gift stores today's day number, any other gift a 1 under its own key. A null gift, one
// without a definition or one already claimed writes nothing. Saving at once keeps the claim if
// the game ends soon after.
void GiftSchedule::MarkClaimed(GiftItem* gift)
{
    if (!gift || !gift->definition || IsClaimed(gift))
        return;
    if (gift->kind == kDailyKind)
        PlayerPrefs::SetInt(ClaimedDayKey(), DayNumber(DateTime::get_Today()));
    else
    {
        PlayerPrefs::SetInt(ClaimedKey(gift->definition->id), 1);
        ClaimedIds().push_back(gift->definition->id);
    }
    PlayerPrefs::Save();
}

bool GiftSchedule::IsClaimed(GiftItem* gift)
{
    if (!gift || !gift->definition)
        return false;
    if (gift->kind == kDailyKind)
        return PlayerPrefs::GetInt(ClaimedDayKey(), 0) == DayNumber(DateTime::get_Today());
    return IsGiftClaimed(gift->definition->id);
}

void GiftSchedule::ExpireDailyEntries()
{
    CardSequenceJournal().Record("GiftSchedule.ExpireDailyEntries");
    if (!dueGifts)
        return;
    // Runs backwards because RemoveAt moves the later entries down; going forwards would skip the
    // entry after each removed one.
    for (int32_t i = dueGifts->get_Count() - 1; i >= 0; --i)
        if ((*dueGifts)[i] && (*dueGifts)[i]->kind == kDailyKind)
            dueGifts->RemoveAt(i);
}

// Takes the first match in the ladder's order, so the sets must be listed by rising day. With sets
// for days 3 and 7, day 4 gives the set of day 7, and so does day 9, as the last one.
String* GiftSchedule::GetDayRewardContext(int32_t day)
{
    if (!rewardSets || rewardSets->get_Count() == 0)
        return String::Empty();
    for (int32_t i = 0; i < rewardSets->get_Count(); ++i)
        if ((*rewardSetDays)[i] >= day)
            return (*rewardSets)[i];
    return (*rewardSets)[rewardSets->get_Count() - 1];
}

void GiftSchedule::ResetForTests()
{
    dueGifts = nullptr;
    dailyMode = 0;
    dailyAmounts = nullptr;
    dailyIcons = nullptr;
    dailyCurrency = 0;
    dailyName = nullptr;
    rewardSetDays = nullptr;
    rewardSets = nullptr;
    gifts = nullptr;
    // Tests give their ladder (LoadLadder) or none.
    ladderRead = true;
    PlayerPrefs::DeleteKey(ClaimedDayKey());
    // The keys are built from the remembered ids, so the preferences have to be deleted before
    // that list is cleared.
    for (int32_t id : ClaimedIds())
        PlayerPrefs::DeleteKey(ClaimedKey(id));
    ClaimedIds().clear();
}

} // namespace Quenmoor
