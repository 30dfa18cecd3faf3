/*
 * Builds a player's profile from its saved dictionary and writes it back through one template that
 * serves both the dictionary and the text sink. Reading starts from the defaults the constructors
 * and Reset leave, then replaces mainly the fields whose keys are present; the format number
 * decides which parts are read and whether owned items come from the separate legacy list. Perks
 * are granted and the daily streak is expired only after all of that. Reader and writer share key
 * names by hand, so a change to a saved member must be made in both. The later methods journal
 * game events, and some also update the lists or the tally.
 */
#include "Game/Data/Save/PlayerProfile.h"

#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/ItemRecord.h"
#include "Game/Data/Json/SaveJsonWriter.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/MissionDefinitions.h"
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Save/ProfileWriting.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Boxed.h"

#include <cstdio>
#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::PlayerProfile, "", "PlayerProfile", "Game")
{
    using Quenmoor::PlayerProfile;
    b.Sealed();
    ZELKOR_FIELD(profileId, Public);
    ZELKOR_FIELD(selectedItemId, Public);
    ZELKOR_FIELD(profileFlag, Public);
    ZELKOR_FIELD(ownedUpgradeIds, Public);
    ZELKOR_FIELD(unlockedUpgradeIds, Public);
    ZELKOR_FIELD(completedMissionIds, Public);
    ZELKOR_FIELD(activeMissions, Public);
    ZELKOR_FIELD(ownedPerkIds, Public);
    ZELKOR_FIELD(bonusCounters, Public);
    ZELKOR_FIELD(tallyCount, Public);
    ZELKOR_FIELD(tallyTotal, Public);
    ZELKOR_FIELD(tallyStats, Public);
    ZELKOR_FIELD(tallyStatsByKey, Public);
    ZELKOR_FIELD(userId, Public);
    ZELKOR_FIELD(bestDailyStreak, Public);
    ZELKOR_FIELD(dailyStreak, Public);
    ZELKOR_FIELD(lastStreakDate, Public);
    ZELKOR_FIELD(counterA, Public);
    ZELKOR_FIELD(counterB, Public);
    ZELKOR_FIELD(selectedItemCache, Public);
    ZELKOR_FIELD(selectedCatalogueObjectCache, Public);
    ZELKOR_FIELD(ownedSetEntries, Public);
    ZELKOR_FIELD(packParts, Public);
    ZELKOR_FIELD(pendingPackParts, Public);
    ZELKOR_FIELD(pendingPartsApplied, Public);
    ZELKOR_FIELD(itemRecords, Public);
    ZELKOR_FIELD(progressArg, Public);
    ZELKOR_FIELD(lastPackPartId, Public);
    ZELKOR_FIELD(packPartsFlag, Public);
    ZELKOR_FIELD(selectedRegionName, Public);
    ZELKOR_FIELD(currency0, Public);
    ZELKOR_FIELD(currency1, Public);
    ZELKOR_FIELD(ownedItems, Public);
    ZELKOR_FIELD(specialValueA, Public);
    ZELKOR_FIELD(specialValueB, Public);
    ZELKOR_FIELD(challenges, Public);
    ZELKOR_FIELD(selectedCharacterId, Public);
    ZELKOR_FIELD(groupItems, Public);
    ZELKOR_FIELD(stats, Public);
    ZELKOR_FIELD(powerUpEntries, Public);
    ZELKOR_FIELD(selectedPowerId, Public);
    ZELKOR_FIELD(borrowedPowerId, Public);
    ZELKOR_FIELD(meterMultiplier, Public);
    ZELKOR_METHOD(Reset);
    ZELKOR_METHOD(ToDictionary);
}

namespace Quenmoor
{

using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::Object;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;
template <class K, class V> using Dictionary = System::Collections::Generic::Dictionary<K, V>;

namespace
{
std::string Text(String* s)
{
    // Lets a null id be journaled like any other text.
    return s ? s->ToUtf8() : std::string("<null>");
}

// Each number is led by a space, so the result can follow a method name directly: 3 and 0 give " 3
// 0".
std::string Numbers(std::initializer_list<int32_t> values)
{
    std::string text;
    for (int32_t value : values)
        text += " " + std::to_string(value);
    return text;
}

// An int list read strictly, each value once.
List<int32_t>* DistinctIntList(Object* value)
{
    List<int32_t>* values = List<int32_t>::New();
    for (Object* element : *zelkor::NotNull(zelkor::As<JsonList>(value)))
    {
        const int32_t id = JsonDict::ToInt(element);
        // The first occurrence keeps its place: 4, 7, 4 is read as 4, 7.
        if (!values->Contains(id))
            values->Add(id);
    }
    return values;
}

// An element that is not a JSON object reaches the record's FromDictionary as null, so callers
// that want such elements skipped must test before calling.
template <class T> T* RecordFrom(Object* element)
{
    auto* record = zelkor::New<T>();
    record->FromDictionary(zelkor::As<JsonObject>(element));
    return record;
}
} // namespace

String* PlayerProfile::profileLogTag()
{
    return ZSTR("Profile");
}

String* PlayerProfile::profileLogTagCopy()
{
    return profileLogTag();
}

void PlayerProfile::Ctor()
{
    Object::Ctor();
    tallyStats = zelkor::New<ActivityLog>();
    tallyStatsByKey = Dictionary<String*, ActivityLog*>::New();
    packParts = List<PackPart*>::New();
    pendingPackParts = List<PackPart*>::New();
    itemRecords = zelkor::New<ItemRecordList>();
    stats = zelkor::New<StatTotals>();
    lastStreakDate = System::DateTime::FromTicks(0, System::DateTimeKind::Unspecified);
    progressArg = -1;
    lastPackPartId = -1;

    challenges = List<ChallengeInfo*>::New();
    selectedCharacterId = -1;
    groupItems = Dictionary<int32_t, List<int32_t>*>::New();
    powerUpEntries = Dictionary<int32_t, OwnedItem*>::New();
    selectedPowerId = -1;
    borrowedPowerId = -1;
    meterMultiplier = 200.0f;
    profileId = 0;
    // Runs last, after the fields above are set. Lists such as activeMissions and ownedPerkIds are
    // not made in this body, yet the dictionary constructor uses them straight away, so they must
    // exist once Reset has returned.
    Reset();
}

void PlayerProfile::Ctor(int32_t id)
{
    Ctor();
    // Must follow Ctor(), which sets the id to 0.
    profileId = id;
}

// Reads a saved profile over the defaults. Order matters near the end: perks and the streak depend
// on fields read earlier, so new members belong before the perk count is taken.
void PlayerProfile::Ctor(JsonObject* dictionary, List<Object*>* legacyOwnedItems)
{
    Ctor();
    bool streakRead = false;
    // A dictionary without a format number counts as format 0 and none of its members are read.
    // Format 1 gives all but the owned items and set entries, and format 2 or higher gives those
    // too.
    const int32_t format = JsonDict::GetInt(dictionary, ZSTR("formatVersion"), 0);
    if (format >= 1)
    {
        Object* value = nullptr;
        // Each call puts the member it finds in the shared value, so a branch must use that before
        // the next call. A key that holds null still counts as present.
        auto has = [&](const char* key) { return dictionary->TryGetValue(String::New(key), value); };
        if (has("profileId"))
            profileId = JsonDict::ToInt(value);
        if (has("userId"))
            userId = value ? zelkor::Cast<String>(value) : nullptr;
        if (has("statTotals"))
            stats->FromDictionary(zelkor::As<JsonObject>(value));
        if (has("bestDailyStreak"))
            bestDailyStreak = JsonDict::ToInt(value);
        if (has("dailyStreak"))
        {
            // Remembered for the end of the constructor, because the streak's date has not been
            // read yet.
            streakRead = true;
            dailyStreak = JsonDict::ToInt(value);
            // Keeps the best streak at least as high as the current one: a saved best of 4 with a
            // streak of 6 becomes 6. This needs the best streak to be read first.
            if (dailyStreak > bestDailyStreak)
                bestDailyStreak = dailyStreak;
        }
        System::DateTime date;
        // Read into a local, so a missing or unreadable date leaves the constructor's zero date in
        // place.
        if (JsonDict::TryGetDateTime(dictionary, ZSTR("lastStreakDate"), date, false))
            lastStreakDate = date;
        // Unlike most members, these two are set even when their keys are missing, and then become
        // 0.
        tallyCount = JsonDict::GetInt(dictionary, ZSTR("tallyCount"), 0);
        tallyTotal = JsonDict::GetInt(dictionary, ZSTR("tallyTotal"), 0);
        if (has("tallyStats"))
            tallyStats = RecordFrom<ActivityLog>(value);
        if (has("tallyStatsByKey"))
        {
            // Cleared before the type is tested, so a value that is not an object leaves the
            // dictionary empty.
            tallyStatsByKey->Clear();
            if (auto* byKey = zelkor::As<JsonObject>(value))
                for (const auto& entry : *byKey)
                    tallyStatsByKey->Set(entry.Key, RecordFrom<ActivityLog>(entry.Value));
        }
        // A negative balance is read as 0, so a saved -20 does not become a debt.
        if (has("firstCurrency"))
            currency0 = std::max(0, JsonDict::ToInt(value));
        if (has("secondCurrency"))
            currency1 = std::max(0, JsonDict::ToInt(value));
        if (has("selectedItemId"))
            selectedItemId = JsonDict::ToInt(value);
        if (has("profileFlag"))
            profileFlag = zelkor::Unbox<bool>(value);
        if (has("textKey"))
        {
            // Null or a value that is not text becomes the empty string, so this read never leaves
            // the name null.
            String* key = zelkor::As<String>(value);
            selectedRegionName = key ? key : String::Empty();
        }
        if (has("ownedUpgradeIds"))
            ownedUpgradeIds = DistinctIntList(value);
        if (has("unlockedUpgradeIds"))
            unlockedUpgradeIds = DistinctIntList(value);
        if (has("completedMissionIds"))
            completedMissionIds = DistinctIntList(value);
        if (has("challenges"))
        {
            // A new list replaces the old one, and elements that are not objects are skipped.
            challenges = List<ChallengeInfo*>::New();
            for (Object* element : *zelkor::NotNull(zelkor::As<JsonList>(value)))
                if (auto* record = zelkor::As<JsonObject>(element))
                {
                    // A saved record takes its shipped definition's current fields.
                    ChallengeInfo* challenge = zelkor::New<ChallengeInfo>(record);
                    ChallengeCatalog::RefreshDefinition(challenge);
                    challenges->Add(challenge);
                }
        }
        packPartsFlag = JsonDict::GetBool(dictionary, ZSTR("packPartsFlag"), false);
        if (has("packParts"))
        {
            packParts = List<PackPart*>::New();
            for (Object* element : *zelkor::NotNull(zelkor::As<JsonList>(value)))
                packParts->Add(RecordFrom<PackPart>(element));
        }
        if (has("pendingPackParts"))
        {
            pendingPackParts = List<PackPart*>::New();
            // Elements that are not objects are skipped here, while the packParts loop above makes
            // a record from each element.
            for (Object* element : *zelkor::NotNull(zelkor::As<JsonList>(value)))
                if (zelkor::As<JsonObject>(element))
                    pendingPackParts->Add(RecordFrom<PackPart>(element));
        }
        if (has("activeMissions"))
        {
            activeMissions->Clear();
            for (Object* element : *zelkor::NotNull(zelkor::As<JsonList>(value)))
            {
                if (!zelkor::As<JsonObject>(element))
                    continue;
                MissionRecord* mission = RecordFrom<MissionRecord>(element);
                mission->RefreshDefinition(MissionDefinitions::FindById(mission->missionId));
                bool held = false;
                // The first saved record of a mission wins: ids 5, 8, 5 leave one record for 5 and
                // one for 8. Null records in the list are passed over.
                for (MissionRecord* existing : *activeMissions)
                    held = held || (existing && existing->missionId == mission->missionId);
                if (!held)
                    activeMissions->Add(mission);
            }
        }
        // Saved perks are added to those already in the list instead of replacing it, and none is
        // added twice.
        if (has("ownedPerkIds"))
            for (int32_t id : *DistinctIntList(value))
                if (!ownedPerkIds->Contains(id))
                    ownedPerkIds->Add(id);
        if (has("bonusCounters"))
        {
            bonusCounters = List<BonusCounter*>::New();
            for (Object* element : *zelkor::NotNull(zelkor::As<JsonList>(value)))
                bonusCounters->Add(RecordFrom<BonusCounter>(element));
        }
        // Item records are read only when there is a content catalog, and after it has loaded its
        // own part of the profile. The writer has the same condition.
        if (ContentCatalog* catalog = GameRegistry::contentCatalog)
        {
            catalog->LoadFromProfile(dictionary);
            if (has("itemRecords"))
                itemRecords->FromDictionary(zelkor::As<JsonObject>(value));
        }
        if (has("counterA"))
            counterA = JsonDict::ToInt(value);
        if (has("counterB"))
            counterB = JsonDict::ToInt(value);
        if (format >= 2)
        {
            if (has("characters"))
            {
                // Replaced before the loop, so items the profile held by default do not remain
                // beside the saved ones. The OwnsItem test then keeps a repeated item id from
                // being added again.
                ownedItems = List<OwnedItem*>::New();
                for (Object* element : *zelkor::NotNull(zelkor::As<JsonList>(value)))
                {
                    auto* itemDictionary = zelkor::As<JsonObject>(element);
                    if (!itemDictionary)
                        continue;
                    auto* record = zelkor::New<OwnedItem>(itemDictionary);
                    if (!OwnsItem(record->itemId))
                        ownedItems->Add(record);
                }
            }
            if (has("ownedSetEntries"))
            {
                // Starts from the default entries because the writer leaves out the one with index
                // -1; saved entries are added after them.
                ownedSetEntries = CreateDefaultSetEntries();
                for (Object* element : *zelkor::NotNull(zelkor::As<JsonList>(value)))
                    if (zelkor::As<JsonObject>(element))
                        ownedSetEntries->Add(RecordFrom<OwnedSetEntry>(element));
            }
        }
    }
    // Reached by format 0 and format 1 profiles. From format 2 on the legacy list is ignored even
    // when it is given.
    if (format < 2 && legacyOwnedItems)
    {
        for (Object* element : *legacyOwnedItems)
        {
            auto* entry = zelkor::As<JsonObject>(element);
            if (!entry)
                continue;
            const int32_t id = JsonDict::GetInt(entry, ZSTR("oldItemId"), -1);
            Object* owned = nullptr;
            // In the old layout "stackCount" holds a boolean that tells whether the item is owned,
            // not a number. That is why a new record below gets a count of 1.
            const bool isOwned = entry->TryGetValue(ZSTR("stackCount"), owned) && zelkor::Unbox<bool>(owned);
            // An entry without "oldItemId" has the id -1 and is skipped here; id 0 is accepted.
            if (id < 0 || !isOwned)
                continue;
            // An item the profile already has keeps its record and count, and only its perk can
            // change, so the legacy list adds no duplicates.
            OwnedItem* record = FindOwnedItem(id);
            if (!record)
            {
                record = zelkor::New<OwnedItem>();
                record->itemId = id;
                record->count = 1;
                ownedItems->Add(record);
            }
            // The old layout kept the item's perk under "profileId".
            if (entry->ContainsKey(ZSTR("profileId")))
                record->perkId = JsonDict::GetInt(entry, ZSTR("profileId"), record->perkId);
        }
        // Asks for a save, so the converted items get written in the current format. Without a
        // manager the conversion still stands, but no save is requested.
        if (GameDataManager* manager = GameDataManager::GetInstance())
            manager->saveRequestedAtStart = true;
    }
    // Counted after all saved perks are in the list and before any are granted, so AnnouncePerks
    // can tell the new ones from those that were read. With 3 before and 5 after, two are new.
    const int32_t perksBefore = ownedPerkIds->get_Count();
    GrantEarnedPerks();
    AnnouncePerks(perksBefore);
    // Skipped when the save held no streak. It comes after the grants, so GrantEarnedPerks sees
    // the streak as it was read.
    if (streakRead)
        ExpireDailyStreak();
}

PlayerProfile* PlayerProfile::FromDictionary(JsonObject* dictionary, List<Object*>* legacyOwnedItems)
{
    // The dictionary is required, since the constructor reads from it; the legacy list may be
    // null.
    return zelkor::New<PlayerProfile>(zelkor::NotNull(dictionary), legacyOwnedItems);
}

namespace
{
// Both sinks write the members OwnedItem::ToDictionary gives (the save
// tests hold the two texts equal).
template <class Elements> void OwnedItemMembers(Elements& list, OwnedItem* record)
{
    // Items write themselves straight into the nested sink, where the other records first build a
    // dictionary.
    list.Nested([&](auto& out) { record->WriteTo(out); });
}

// A null list gives an empty JSON list and null records are left out. Callers that want the key
// absent for an empty list test the count themselves.
template <class Sink, class T> void RecordMembers(Sink& out, System::String* key, List<T*>* records)
{
    out.List(key,
             [&](auto& list)
             {
                 if (records)
                     for (T* record : *records)
                         if (record)
                             list.Value(record->ToDictionary());
             });
}

// Gives both saved forms their members in one order. The keys are what the reader looks for and
// often differ from the fields, such as "firstCurrency" for currency0 and "textKey" for
// selectedRegionName; a key renamed on one side only loses the saved value.
template <class Sink> void ProfileMembers(PlayerProfile* p, Sink& out)
{
    out.Int(ZSTR("formatVersion"), PlayerProfile::FormatVersion);
    out.Int(ZSTR("profileId"), p->profileId);
    out.Int(ZSTR("firstCurrency"), p->currency0);
    out.Int(ZSTR("secondCurrency"), p->currency1);
    out.Int(ZSTR("selectedItemId"), p->selectedItemId);
    out.Bool(ZSTR("profileFlag"), p->profileFlag);
    out.IntList(ZSTR("ownedUpgradeIds"), p->ownedUpgradeIds);
    out.IntList(ZSTR("unlockedUpgradeIds"), p->unlockedUpgradeIds);
    out.IntList(ZSTR("completedMissionIds"), p->completedMissionIds);
    out.IntList(ZSTR("ownedPerkIds"), p->ownedPerkIds);
    out.Value(ZSTR("userId"), p->userId);
    out.Int(ZSTR("tallyCount"), p->tallyCount);
    out.Int(ZSTR("tallyTotal"), p->tallyTotal);
    // An empty tally is left out, and the reader then keeps the empty log the constructor made.
    if (JsonObject* tally = p->tallyStats ? p->tallyStats->ToDictionary() : nullptr; tally && tally->Count() > 0)
        out.Value(ZSTR("tallyStats"), tally);
    out.Nested(ZSTR("tallyStatsByKey"),
               [&](Sink& byKey)
               {
                   for (const auto& entry : *p->tallyStatsByKey)
                       if (entry.Value)
                           byKey.Value(entry.Key, entry.Value->ToDictionary());
               });
    out.Value(ZSTR("textKey"), p->selectedRegionName);
    StatTotals* stats = p->GetStatTotals();
    // The key is written even without stats, with an empty object as its value.
    out.Value(ZSTR("statTotals"), stats ? stats->ToDictionary() : JsonObject::New());
    out.Int(ZSTR("bestDailyStreak"), p->bestDailyStreak);
    out.Int(ZSTR("dailyStreak"), p->dailyStreak);
    // PutDateTime writes into a JsonObject, not into a sink, so Fill supplies one for either form.
    // The catalog's part below goes the same way.
    out.Fill([&](JsonObject* d) { JsonDict::PutDateTime(ZSTR("lastStreakDate"), p->lastStreakDate, d, false); });
    out.Int(ZSTR("counterA"), p->counterA);
    out.Int(ZSTR("counterB"), p->counterB);
    out.Bool(ZSTR("packPartsFlag"), p->packPartsFlag);
    // Lists left out when empty come back as the constructor's empty ones.
    if (p->packParts && p->packParts->Count() > 0)
        RecordMembers(out, ZSTR("packParts"), p->packParts);
    if (p->pendingPackParts && p->pendingPackParts->Count() > 0)
        RecordMembers(out, ZSTR("pendingPackParts"), p->pendingPackParts);
    RecordMembers(out, ZSTR("bonusCounters"), p->bonusCounters);
    if (p->activeMissions && p->activeMissions->Count() > 0)
        RecordMembers(out, ZSTR("activeMissions"), p->activeMissions);
    if (p->challenges && p->challenges->Count() > 0)
        RecordMembers(out, ZSTR("challenges"), p->challenges);
    // The owned items are saved as "characters", the key the reader takes them from in format 2.
    out.List(ZSTR("characters"),
             [&](auto& list)
             {
                 if (p->ownedItems)
                     for (OwnedItem* record : *p->ownedItems)
                         if (record)
                             OwnedItemMembers(list, record);
             });
    // The reset's record of no entry comes back with every read.
    out.List(ZSTR("ownedSetEntries"),
             [&](auto& list)
             {
                 if (p->ownedSetEntries)
                     for (OwnedSetEntry* entry : *p->ownedSetEntries)
                         if (entry && entry->GetIndex() != -1)
                             list.Value(entry->ToDictionary());
             });
    // Without a catalog, neither its part nor the item records are written, as in the reader.
    if (ContentCatalog* catalog = GameRegistry::contentCatalog)
    {
        out.Fill([&](JsonObject* d) { catalog->SaveToProfile(d); });
        JsonObject* records = p->itemRecords ? p->itemRecords->ToDictionary() : nullptr;
        if (records && records->Count() > 0)
            out.Value(ZSTR("itemRecords"), records);
    }
}
} // namespace

// The template is local to this file's unnamed namespace, so these two overloads are how other
// code reaches it, one for each sink.
void WriteProfileMembers(PlayerProfile* profile, SaveDictionarySink& out)
{
    ProfileMembers(profile, out);
}

void WriteProfileMembers(PlayerProfile* profile, SaveTextSink& out)
{
    ProfileMembers(profile, out);
}

JsonObject* PlayerProfile::ToDictionary()
{
    JsonObject* d = JsonObject::New();
    SaveDictionarySink sink(d);
    ProfileMembers(this, sink);
    return d;
}

void PlayerProfile::NotifyChallengeProgress(int32_t progressKind, int32_t itemId)
{
    DataManagerJournal().Record("PlayerProfile.NotifyChallengeProgress " + std::to_string(progressKind) + " " +
                                std::to_string(itemId));
}

void PlayerProfile::ConsumeOwnedItem(int32_t upgradeKey)
{
    DataManagerJournal().Record("PlayerProfile.ConsumeOwnedItem " + std::to_string(upgradeKey));
    OwnedItem* entry = FindPowerUpEntry(upgradeKey);
    if (!entry)
        return;
    // The count goes down first: 2 becomes 1 and the entry stays, 1 becomes 0 and it is removed.
    // The entry must not be used after that.
    if (--entry->count <= 0)
        powerUpEntries->Remove(upgradeKey);
}

int32_t PlayerProfile::GrantIndexedEntry(int32_t index, CatalogueEntry*)
{
    DataManagerJournal().Record("PlayerProfile.GrantIndexedEntry " + std::to_string(index));
    // Keeps each index in the list once. The result is 1 whether or not the index was already
    // there.
    if (!ownedUpgradeIds->Contains(index))
        ownedUpgradeIds->Add(index);
    return 1;
}

void PlayerProfile::GrantBundleEntry(System::Object*)
{
    DataManagerJournal().Record("PlayerProfile.GrantBundleEntry");
}

// Real-money purchases are the profile's tally: their count, their summed
// value and, for a product, its own record.
bool PlayerProfile::RecordRealMoneyPurchase(int32_t value)
{
    DataManagerJournal().Record("PlayerProfile.RecordRealMoneyPurchase " + std::to_string(value));
    return AddTally(value);
}

bool PlayerProfile::RecordRealMoneyPurchase(String* productId, int32_t value)
{
    // Journaled before the null test below, so a purchase without a product id also leaves a line.
    DataManagerJournal().Record("PlayerProfile.RecordRealMoneyPurchase " + Text(productId) + " " +
                                std::to_string(value));
    // A product without an id still counts, without a record of its own.
    if (!productId)
        return AddTally(value);
    return AddTallyForKey(productId, value);
}

void PlayerProfile::RecordCancelledPurchase(String* productId)
{
    // A cancelled purchase leaves the tally as it is and is only journaled.
    DataManagerJournal().Record("PlayerProfile.RecordCancelledPurchase " + Text(productId));
}

void PlayerProfile::RecordChallengeProgress(int32_t statId, int32_t mode, int32_t conditionKind, int32_t value,
                                            int32_t regionIndex, int32_t zoneId, int32_t character, bool)
{
    // Tested first so that the text of seven numbers is not built when nothing is recording.
    if (SeamJournal::IsRecording())
        DataManagerJournal().Record("PlayerProfile.RecordChallengeProgress" +
                                    Numbers({statId, mode, conditionKind, value, regionIndex, zoneId, character}));
}

void PlayerProfile::ClearNewMark(int32_t itemId)
{
    DataManagerJournal().Record("PlayerProfile.ClearNewMark " + std::to_string(itemId));
}

} // namespace Quenmoor
