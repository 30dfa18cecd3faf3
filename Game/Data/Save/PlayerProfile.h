#pragma once
// One player's progress: currencies, owned items, unlocks, missions,
// counters and statistics, and the profile dictionary of the save.
#include "Game/Data/Profile/MissionRecord.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Profile/ProfileRecords.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Stats/ActivityLog.h"

#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/DateTime.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class CatalogueObject;
class CatalogueEntry;
class CatalogueObject;
class ChallengeInfo;
class ItemRecordList;
class StatTotals;
class UpgradeDefinition;
class SetEntry;

class PlayerProfile final : public System::Object
{
    ZELKOR_CLASS(PlayerProfile, System::Object)

    static System::String* profileLogTag();
    // The profile format version written into every profile.
    static constexpr int32_t FormatVersion = 2;
    static System::String* profileLogTagCopy();
    static constexpr int32_t baseStat8 = 2500;
    static constexpr int32_t baseStat9 = 10000;

    void Ctor();
    void Ctor(int32_t id);
    // Reads the profile dictionary; legacyOwnedItems is the old layout's
    // top-level owned-items list (null: none).
    void Ctor(Dravik::JsonObject* dictionary, System::Collections::Generic::List<System::Object*>* legacyOwnedItems);

    // Puts the progress fields to their start values (ProfileReset.cpp).
    void Reset();
    Dravik::JsonObject* ToDictionary();
    static PlayerProfile* FromDictionary(Dravik::JsonObject* dictionary,
                                         System::Collections::Generic::List<System::Object*>* legacyOwnedItems);

    int32_t profileId;
    int32_t selectedItemId;
    bool profileFlag;
    System::Collections::Generic::List<int32_t>* ownedUpgradeIds;
    System::Collections::Generic::List<int32_t>* unlockedUpgradeIds;
    System::Collections::Generic::List<int32_t>* completedMissionIds;
    System::Collections::Generic::List<MissionRecord*>* activeMissions;
    System::Collections::Generic::List<int32_t>* ownedPerkIds;
    System::Collections::Generic::List<BonusCounter*>* bonusCounters;
    int32_t tallyCount;
    int32_t tallyTotal;
    ActivityLog* tallyStats;
    System::Collections::Generic::Dictionary<System::String*, ActivityLog*>* tallyStatsByKey;
    // The player's region name is selectedRegionName (saved as "textKey").
    System::String* userId;
    int32_t bestDailyStreak;
    int32_t dailyStreak;
    System::DateTime lastStreakDate;
    int32_t counterA;
    int32_t counterB;
    // Never saved.
    OwnedItem* selectedItemCache;
    System::Object* selectedCatalogueObjectCache;
    System::Collections::Generic::List<OwnedSetEntry*>* ownedSetEntries;
    System::Collections::Generic::List<PackPart*>* packParts;
    System::Collections::Generic::List<PackPart*>* pendingPackParts;
    bool pendingPartsApplied;
    ItemRecordList* itemRecords;
    // Never saved.
    int32_t progressArg;
    int32_t lastPackPartId;
    // The two balances (saved as "firstCurrency" and "secondCurrency"):
    // spending stops at 0, a negative add may go below it.
    int32_t currency0;
    int32_t currency1;
    bool packPartsFlag;

    // Members of the earlier stand-in that call sites use: the power-ups'
    // use entries, and the challenge, purchase, grant and selection members
    // nothing else keeps yet.

    // One use of the power-up entry under the key; the entry goes at 0.
    void ConsumeOwnedItem(int32_t upgradeKey);

    // A challenge's progress at a pause.
    void RecordChallengeProgress(int32_t statId, int32_t mode, int32_t conditionKind, int32_t value,
                                 int32_t regionIndex, int32_t zoneId, int32_t character, bool final);
    int32_t GrantIndexedEntry(int32_t index, CatalogueEntry* entry);
    void GrantBundleEntry(System::Object* entry);
    // Counts a real-money purchase of the value in the tally (a product's
    // also under its id); true for the profile's first.
    bool RecordRealMoneyPurchase(int32_t value);
    bool RecordRealMoneyPurchase(System::String* productId, int32_t value);
    void RecordCancelledPurchase(System::String* productId);

    System::String* selectedRegionName;
    // The owned item records in the order acquired.
    System::Collections::Generic::List<OwnedItem*>* ownedItems;
    int32_t specialValueA;
    int32_t specialValueB;
    // The permanent challenges' records: a copy of each definition with the
    // player's progress (saved as "challenges").
    System::Collections::Generic::List<ChallengeInfo*>* challenges;
    int32_t selectedCharacterId;

    void ClearNewMark(int32_t itemId);
    StatTotals* GetStatTotals() { return stats; }
    // The owned items whose current prefab-set entry has an id of 0 or more.
    int32_t CountItemsWithSetEntry();

    System::Collections::Generic::Dictionary<int32_t, System::Collections::Generic::List<int32_t>*>* groupItems;
    StatTotals* stats;

    // The power-ups' use entries (uses and upgrade) by upgrade key; never
    // saved, and apart from the owned items, which are never taken away.
    System::Collections::Generic::Dictionary<int32_t, OwnedItem*>* powerUpEntries;
    // The power the store selected for runs (-1 none), and the one a run
    // may borrow in its place.
    int32_t selectedPowerId;
    int32_t borrowedPowerId;
    // What fills the power meter before the level's scale.
    float meterMultiplier;
    // The challenge progress an event claim raises (kinds 49 and 52 count
    // counterA and counterB); journaled
    // "PlayerProfile.NotifyChallengeProgress kind item".
    void NotifyChallengeProgress(int32_t progressKind, int32_t itemId);

    // ---- Character powers (ProfilePowers.cpp), by power-table index ----
    bool IsPowerUnlocked(int32_t powerIndex);
    // Not unlocked yet, a cost of 0 or more, and by currency kind: enough of
    // kind 0 or 1, always with kind 4, never with the others.
    bool CanUnlockPower(int32_t powerIndex);
    // A bought power (unlock type 3) only when affordable, and charged.
    void UnlockPower(int32_t powerIndex);
    bool IsSelectedCharacterPower(int32_t powerIndex);
    bool IsPowerUsableBySelected(int32_t powerIndex);

    // ---- Currencies (kind 0: currency0, kind 1: currency1; other kinds
    // change nothing and report nothing) ----
    int32_t GetCurrencyKind0() { return currency0; }
    int32_t GetCurrencyKind1() { return currency1; }
    // Adds amount (a negative one lowers the balance, below 0 if need be),
    // saturating at the int32 limits; reports "currencyAdded", refreshes the
    // currency displays and, with save, marks the session for the next
    // autosave. Journaled "PlayerProfile.AddCurrency kind amount source".
    void AddCurrency(int32_t kind, int32_t amount, System::String* source, bool save);
    void AddCurrency(int32_t kind, int32_t amount, System::String* source) { AddCurrency(kind, amount, source, false); }
    // Takes |amount|, the balance stopping at 0; reports "currencySpent" with
    // the amount as given. True when the balance covered the whole amount
    // (and for kinds that hold no balance). Journaled
    // "PlayerProfile.SpendCurrency kind amount source", then " save".
    bool SpendCurrency(int32_t kind, int32_t amount, System::String* source, bool save);
    void SpendCurrency(int32_t kind, int32_t amount, System::String* source)
    {
        SpendCurrency(kind, amount, source, false);
    }
    // Part kind 1 adds to kind 0, part kind 2 to kind 1; others add nothing.
    void AddCurrencyForPartKind(int32_t partKind, int32_t amount, System::String* source, bool save);
    // Kinds 0 and 1 only.
    void AddCurrencyOfKind(int32_t kind, int32_t amount, System::String* source, bool save);

    // ---- Tiers: tier k covers k + 1 counts of completed missions, from
    // k(k+1)/2 - 1 (0, 2, 5, 9, 14 ...) ----
    static int32_t TierForCount(int32_t count);
    // The tier of completedMissionIds' length; 1 without the list.
    int32_t GetTierFromCount();
    // [0, 1): how far the count has come through its tier.
    float GetTierProgress();

    // Merges other into local without losing either's progress; false, and
    // nothing changed, when the ids differ.
    static bool Merge(PlayerProfile* local, PlayerProfile* other);

    // The stored user id; an empty one becomes the device's identifier.
    System::String* GetUserId();

    // ---- Upgrades and perks: owned levels and perks, what is offered and
    // affordable, purchases and tier rewards (ProfileUpgrades.cpp,
    // ProfilePerks.cpp) ----
    // Whether the upgrade level is owned (false for a negative id).
    bool HasIndex(int32_t upgradeId);
    // A null definition is looked up by id; an unknown id is never
    // affordable, offered (with checkTier) or bought.
    bool CanAffordUpgrade(int32_t upgradeId, UpgradeDefinition* definition);
    bool IsUpgradeOffered(int32_t upgradeId, bool checkTier, UpgradeDefinition* definition);
    // Checks everything first; the level is then paid for and owned
    // together, or nothing changes.
    void BuyUpgrade(int32_t upgradeId, UpgradeDefinition* definition);
    // Groups with a level the player can buy now (0 while the first balance
    // is 0).
    int32_t CountAffordableUpgrades();
    void AddPerk(int32_t perkId);
    bool OwnsPerk(int32_t perkId);
    bool CanBuyPerk(int32_t perkId);
    void BuyPerk(int32_t perkId);
    // The tier perks reached and the selected item's perks, unreported and
    // unsaved.
    void GrantEarnedPerks();
    // Appends the ids of the perks every profile owns, in registry order.
    void AddDefaultPerks();
    static int32_t FindPerkForTier(int32_t tier);
    // The reward for reaching the tier after tier: type 0 or 1 (a currency)
    // or 9 (a perk), and its value; returns the value.
    int32_t GetTierReward(int32_t tier, int32_t& rewardType, int32_t& value);
    int32_t GetTierRewardType(int32_t tier);
    static System::String* FormatRewardText(int32_t rewardType, int32_t value);
    static System::String* GetRewardIcon(int32_t rewardType, int32_t value);
    static System::String* UpgradeBoughtEvent() { return ZSTR("upgradeBought"); }
    // The catalogue object of the item a kind-1 perk comes with; null for a
    // negative id, an unknown perk or another kind.
    CatalogueObject* GetPerkItemCatalogObject(int32_t perkId);
    // Whether the selected item's record has the perk chosen.
    bool IsPerkSelected(int32_t perkId);
    // Whether the perk suits the local profile's selected item (any item
    // when its compatible item is below 0); false for an unknown perk.
    bool IsPerkUsableWithSelectedItem(int32_t perkId);
    // Adds the item (or updates its record when owned): its perk chosen,
    // a save sync asked for, and with logEvent "itemGranted" (granted) or
    // "itemAcquired" (a new item; never for item 1). What it cannot find
    // (no catalogue object) it skips, so a paid item is always added.
    void AddOwnedItem(int32_t itemId, bool granted, bool save, bool logEvent);
    // Whether the item can be bought now from a balance: not owned, a first
    // price of 0 or more, not paid through the store (currency 2).
    bool CanAffordItem(int32_t itemId);
    // Pays the first price (currency 2 unchecked and unpaid here) and adds
    // the item.
    void BuyItem(int32_t itemId);
    // ---- Pack parts (Game/Data/Profile/ProfilePackParts.cpp): the collected
    // parts, each a record of partId, count, claimedCount and state (1 new) ----
    // The first record with the id; null without one.
    PackPart* FindPackPart(int32_t partId);
    // One more copy; the first copy makes a new record and reports the part.
    void AddPackPart(int32_t partId, int32_t context);
    bool IncrementPackPart(int32_t partId);
    void ReportPackPartProgress(int32_t partId, int32_t contextA, int32_t contextB, int32_t itemId);
    int32_t CountNewParts();
    // The pack's part ids with a record, each once; 0 for an unknown pack.
    int32_t CountOwnedParts(int32_t packId);
    int32_t GetPackPartCount() { return packParts ? packParts->get_Count() : 0; }
    int32_t GetLastPackPartId() { return lastPackPartId; }
    bool ArePendingPartsApplied() { return pendingPartsApplied; }
    // Folds the pending parts in once, then compacts the list once.
    void ApplyPendingPackParts();
    // One record per part id, the larger values kept, from the back.
    void CompactPackParts();
    // ---- Owned set entries (Game/Data/Profile/ProfileSetEntries.cpp) ----
    static System::String* setEntryUnlockedEvent() { return ZSTR("setEntryUnlocked"); }
    static System::Collections::Generic::List<OwnedSetEntry*>* CreateDefaultSetEntries();
    // Known to the prefab set manager and not yet owned: appended, reported
    // and logged. Callers save.
    void UnlockSetEntry(int32_t entryIndex);
    // Owned, or (itemId not -1) one of the item's catalogue object entries.
    bool HasUnlocked(int32_t entryIndex, int32_t itemId);
    bool IsSetEntryNew(int32_t entryIndex);
    void MarkSetEntrySeen(int32_t entryIndex);
    int32_t CountNewSetEntries();
    int32_t CountSelectableSetEntries(int32_t itemId);
    bool HasSetEntryForSlot(int32_t attachPoint, int32_t itemId);
    // The entry after currentIndex, cyclically, among those the item can
    // wear at the point (its own first); -1 when currentIndex is not one.
    int32_t GetNextSetEntryIndex(int32_t currentIndex, int32_t attachPoint, int32_t itemId, bool& isItemOwn);
    SetEntry* GetNextSetEntry(int32_t currentIndex, int32_t attachPoint, int32_t itemId);

    // ---- Bonus counters and tallies (Game/Data/Profile/ProfileCounters.cpp) ----
    using BonusCounterKind = Quenmoor::BonusCounterKind;
    BonusCounter* FindBonusCounter(int32_t kind, int32_t ownerId);
    bool IncrementBonusCounter(int32_t kind, int32_t ownerId, BonusCounter* counterTemplate);
    void DecrementBonusCounter(int32_t kind, int32_t ownerId);
    int32_t GetBonusBaseValue(int32_t kind, int32_t ownerId, BonusCounter* counterTemplate);
    float GetBonusCounterFraction(int32_t kind, int32_t ownerId, BonusCounter* counterTemplate);
    static System::String* missingKeyTallyMessage() { return ZSTR("No tally for key {0}"); }
    // True for the first amount a profile records.
    bool AddTally(int32_t amount);
    bool AddTallyForKey(System::String* key, int32_t amount);
    ActivityLog* GetOrCreateKeyTally(System::String* key);
    int64_t GetKeyTallyQueryA(System::String* key);
    int64_t GetKeyTallyQueryB(System::String* key);
    int64_t GetTallyQueryA();
    int64_t GetTallyQueryB();

    // ---- Owned items (Game/Data/Profile/ProfileOwnedItems.cpp): one record
    // per item in ownedItems, searched in order, null records skipped ----
    // Whether a record of ownedItems has the item.
    bool OwnsItem(int32_t itemId);
    // The first record with the item; null without one.
    OwnedItem* FindOwnedItem(int32_t itemId);
    // The record of selectedItemId (cached in selectedItemCache); else the
    // cached record, else the first record. Null only with no records.
    OwnedItem* GetSelectedItem();
    // The record's variant; 0 when the item is not owned.
    int32_t GetItemVariantId(int32_t itemId);
    // The power-up entry under the key; null without one.
    OwnedItem* FindPowerUpEntry(int32_t upgradeKey);
    static System::String* noOwnedItemsMessage() { return ZSTR("The profile owns no item to select"); }
    static System::String* ownedItemsMissingMessage() { return ZSTR("The profile has no owned-item list"); }
    // Owned items whose live catalogue object has a required item (0 or
    // more); null records are logged and skipped (ProfileOwnedItemCount.cpp).
    int32_t CountOwnedItemsWithRequiredItem();
    static System::String* ownedItemsListMissingMessage() { return ZSTR("No owned-item list to count"); }
    static System::String* ownedItemNullMessage() { return ZSTR("Owned item {0} is null"); }
    // ownedItems with the one default record: item 0, variant 0, the
    // default perk.
    void CreateDefaultOwnedItems();

    // ---- Missions (Game/Data/Profile/ProfileMissions.cpp): three slots of
    // activeMissions filled from the mission definitions, lowest order first
    // and, at equal order, in definition order ----
    static constexpr int32_t kMissionSlots = 3;
    // Completes (with its reward), replaces and refreshes the three slots.
    void UpdateMissions(bool onlyMode2);
    MissionRecord* PickNextMission(int32_t slot, bool allowFallback);
    // Puts the mission (null empties the slot) with its starting progress.
    void AssignMission(int32_t slot, MissionRecord* mission);
    void RefillMissionSlot(int32_t slot);
    void ReplaceMissionIfBetter(int32_t slot);
    // Logs and does nothing without a game data manager.
    void LogMissionEvent(MissionEventKind kind, MissionRecord* mission, MissionRecord* other);
    bool HasActiveMissionOfType(int32_t type);
    void ResetProgressOfType(int32_t type, bool includeMissions);
    int32_t CountMissionsWithUnavailableLocation();
    int32_t CountMissionsForOtherItem();
    static bool IsPackMissionType(MissionRecord* mission);
    void RefreshPackMissionProgress(MissionRecord* mission);
    bool HasMissionNews();
    // The results' tier card reads the active missions as its challenge
    // list: whether one has something to show, and the update it asks for
    // when it is built (false, the whole update) and when a row takes the
    // next mission of its slot (true, the missions of mode 2 only).
    bool HasChallengeProgressToShow() { return HasMissionNews(); }
    void RefreshChallenges(bool force) { UpdateMissions(force); }
    // The active pack missions (the sets the player is collecting) short of
    // their target whose pack the catalogue has.
    int32_t CountUnfinishedSets();
    static System::String* missionEvent() { return ZSTR("missionEvent"); }
    static System::String* missionCompletedLabel() { return ZSTR("missionCompleted"); }
    static System::String* missionTextFormat() { return ZSTR("{0} {1}"); }
    static System::String* unknownRewardTypeMessage() { return ZSTR("Unknown mission reward type {0}"); }
    static System::String* noPackForMissionTypeMessage() { return ZSTR("No pack for mission type {0}"); }

    // ---- Progress reports and profile utilities
    // (Game/Data/Profile/ProfileProgress.cpp) ----
    // One progress event to the challenge tracker and to the missions,
    // each unless the current game mode does not count it.
    static void ReportProgress(int32_t stat, int32_t period, int32_t detail, int32_t amount, int32_t contextA,
                               int32_t contextB, int32_t itemId, int32_t flag);
    // Periods 0, 1 and 2.
    static void ReportProgressAllPeriods(int32_t stat, int32_t detail, int32_t amount, int32_t contextA,
                                         int32_t contextB, int32_t itemId, int32_t flag);
    // Periods 1 and 2.
    void ReportProgressLongPeriods(int32_t stat, int32_t detail, int32_t amount, int32_t contextA, int32_t contextB,
                                   int32_t itemId, int32_t flag);
    // Period 1, then period 0.
    void ReportProgressShortPeriods(int32_t stat, int32_t detail, int32_t amount, int32_t contextA, int32_t contextB,
                                    int32_t itemId, int32_t flag);
    // Asks the session controller (when there is one) for a save, with the
    // cloud upload when upload is true; journaled
    // "PlayerProfile.RequestSaveSync true|false".
    static void RequestSaveSync(bool upload);
    // The streak goes at more than a day from today's midnight.
    void ExpireDailyStreak();
    // One notice of the owned perks from the index on; logs and does
    // nothing without the item store.
    void AnnouncePerks(int32_t fromIndex);
    static void ImportLegacyTotals(StatTotals* totals, Dravik::JsonObject* values);
    // Empty without a content catalogue or entry.
    static System::String* GetLocationName(int32_t locationIndex);
    static bool IsLocationAvailable(System::String* name);
    bool IsLocationIndexAvailable(int32_t locationIndex);
    // False while hints are off; logs and answers false without a session
    // controller.
    bool IsStatThreeEmpty();
    bool HasBalanceForBoostedStat(bool useStat9);
    static System::String* perkListFirstFormat() { return ZSTR("{0}"); }
    static System::String* perkListNextFormat() { return ZSTR("{0}, {1}"); }
    // The notice's message, its title and its button.
    static System::String* perkNoticeFormat() { return ZSTR("You can now use: {0}"); }
    static System::String* perkNoticeTextA() { return ZSTR("New perks"); }
    static System::String* perkNoticeTextB() { return ZSTR("OK"); }
    // The item store's category of the notice (PopupCategory::Normal): it
    // waits its turn behind the store's priority items.
    static constexpr int32_t kPerkNoticeCategory = 2;
    // The store keeps one item per id: a newer notice takes an older one's
    // place (the built-in items count down from -1).
    static constexpr int32_t kPerkNoticeId = -20;
};

} // namespace Quenmoor
