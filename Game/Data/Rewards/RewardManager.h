#pragma once
// RewardManager: the downloaded reward tables and tier rules with the roll by
// weight, and the granting of reward definitions to the local profile with
// one RewardResult each (plus one per completed set). A grant that cannot be
// carried out becomes the 100-coin fallback; every grant marks the session
// for saving. RewardResult: what the reward screens show of one grant.
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Data/Rewards/RewardTable.h"

#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Dravik
{
class VersionRange;
}

namespace Quenmoor
{

class PlayerProfile;

class RewardResult final : public System::Object
{
    ZELKOR_CLASS(RewardResult, System::Object)

    static constexpr int32_t kUnlockResult = 1;

    void Ctor();
    void Reset();
    void CopyFrom(RewardResult* other);

    int32_t resultKind;
    System::String* imageName;
    System::Object* pack;
    System::Object* entryObject;
    System::Object* pictureObject;
    System::Object* entryData;
    System::String* labelKey;
    System::String* secondImageName;
    System::String* description;
    System::String* amountText;
    int32_t itemId;
    bool failed;
    System::String* notice;
    bool noticeForSelection;
    bool extraFlag;
    int32_t contentId;
    RewardDefinition* source;
};

class RewardManager final : public System::Object
{
    ZELKOR_CLASS(RewardManager, System::Object)

    using DefinitionList = System::Collections::Generic::List<RewardDefinition*>;
    using ResultList = System::Collections::Generic::List<RewardResult*>;
    using IdList = System::Collections::Generic::List<int32_t>;
    using Handler = System::Delegate<void()>;

    static constexpr int32_t kFallbackCoins = 100;
    static constexpr int32_t kPendingCapacity = 4;
    static constexpr int32_t kCurrencySound = 6;
    static constexpr int32_t kCatalogueItemSound = 38;
    static constexpr int32_t kOtherRewardSound = 8;

    static void Cctor();

    // Tables and rules.
    // Null when neither the table nor its fallback gives an entry.
    static RewardTableEntry* RollTable(System::String* tableId);
    // The walk of a roll: the first entry after which r minus the weights so
    // far is below 0 (null when none is), so that r drawn from [0, sum)
    // picks each entry with its weight's share and never one of weight 0.
    static RewardTableEntry* PickEntry(RewardTable* table, int64_t r);
    static void ExpandRewards(DefinitionList* definitions, DefinitionList* out);
    static System::String* GetTableIdForProfileTier();
    static System::String* GetTableTitle(System::String* tableId);
    static bool IsDownloadInVersionRange(System::String* text);
    static bool OnTableDownloaded(System::Array<System::String*>* args);
    static bool OnTierRulesDownloaded(System::Array<System::String*>* args);

    // Granting.
    static void InitDefaultReward();
    static void GrantRewards(DefinitionList* definitions, ResultList* results);
    static void GrantReward(PlayerProfile* profile, RewardDefinition* definition, RewardResult* result);
    static void ReleaseGrantedPacks();
    // The reward screens' equip: clears the item's new mark, puts it in the
    // selected record's slot 0 (slot 1 follows its prefab-set entry's second
    // part) and sets the level up again with the selected item's asset.
    static void EquipRewardItem(int32_t itemId);
    static void PlaySoundForResult(ResultList* results, int32_t index);
    static void PlayRewardSound(RewardKind kind);
    using PackLoadedHandler = System::Delegate<void(int32_t)>;
    using PackFailedHandler = System::Delegate<void(int32_t)>;
    using PackProgressHandler = System::Delegate<void(int32_t, float)>;
    // The pack catalogue's three pack events: listened to, and left again.
    static void BeginPackDownload(PackLoadedHandler* loaded, PackFailedHandler* failed, PackProgressHandler* progress);
    static void BeginPackUpdate(PackLoadedHandler* loaded, PackFailedHandler* failed, PackProgressHandler* progress);
    static void AddPrefabSetListener(PrefabSetManager::LoadedHandler* loaded, PrefabSetManager::FailedHandler* failed,
                                     PrefabSetManager::ProgressHandler* progress);
    static void RemovePrefabSetListener(PrefabSetManager::LoadedHandler* loaded,
                                        PrefabSetManager::FailedHandler* failed,
                                        PrefabSetManager::ProgressHandler* progress);
    static void LogRewardEvent(System::String* eventName, int32_t id);
    static void SetPendingUnlock(int32_t itemId, System::String* description, System::String* label,
                                 bool matchesSelection, System::String* notice);

    static System::String* LogTag() { return ZSTR("RewardManager"); }
    static System::String* DefaultTableId() { return ZSTR("rewards.default"); }
    static System::String* SpareTableId() { return ZSTR("rewards.spare"); }
    static System::String* MinimumVersionKey() { return ZSTR("minVersion"); }
    static System::String* MaximumVersionKey() { return ZSTR("maxVersion"); }
    static System::String* CoinLabel() { return ZSTR("reward.coins"); }
    static System::String* PremiumLabel() { return ZSTR("reward.premium"); }
    static System::String* PackLabel() { return ZSTR("reward.pack"); }
    static System::String* CatalogueItemLabel() { return ZSTR("reward.catalogueItem"); }
    static System::String* ItemLabel() { return ZSTR("reward.item"); }
    static System::String* FallbackImage() { return ZSTR("icon_coins_1"); }
    static System::String* FallbackAmountText() { return ZSTR("x100"); }
    static System::String* FallbackSource() { return ZSTR("reward:fallback"); }
    static System::String* UnlockEvent() { return ZSTR("RewardItemUnlocked"); }
    static System::String* CatalogueEvent() { return ZSTR("RewardCatalogueItem"); }

    // The draw of a roll, from min to max excluded: the engine's integer
    // random range (tests script their own).
    using DrawFunction = int32_t (*)(int32_t, int32_t);
    static DrawFunction draw;

    static System::Collections::Generic::Dictionary<System::String*, RewardTable*>* tables;
    static System::Collections::Generic::List<RewardTierRule*>* tierRules;
    static System::String* minVersionText;
    static System::String* maxVersionText;
    static Dravik::VersionRange* versionRange;

    static RewardDefinition* defaultReward;
    static int32_t pendingItemId;
    static System::String* pendingDescription;
    static System::String* pendingLabel;
    static System::String* pendingNotice;
    static bool pendingMatchesSelection;
    static IdList* pendingPackIds;
    static IdList* pendingPrefabIds;

    static void ResetForTests() { Cctor(); }

private:
    static RewardTableEntry* Roll(System::String* tableId, bool fallback);
    static void GrantFallback(RewardResult* result);
    static void GrantCurrency(PlayerProfile* profile, RewardDefinition* definition, RewardResult* result,
                              System::String* sourceText);
    static void GrantCatalogueEntry(RewardDefinition* definition, RewardResult* result);
    static void GrantCatalogueItem(PlayerProfile* profile, RewardDefinition* definition, RewardResult* result);
    static void GrantItemUnlock(PlayerProfile* profile, RewardDefinition* definition, RewardResult* result);
    static void GrantPackPartForKey(PlayerProfile* profile, int32_t packId, RewardResult* result);
    static void GrantPackPartForCurrentEntry(PlayerProfile* profile, RewardResult* result);
    static void GrantPackPartOfPack(PlayerProfile* profile, int32_t packId, RewardResult* result);
    // The first key the game controller chose, taken from the session's
    // hand-over slot (emptied); -1 when it holds none.
    static int32_t TakeChosenPart();
    // The drawn part, or the fallback when none was drawn (-1).
    static void GrantChosenPart(PlayerProfile* profile, int32_t partId, RewardResult* result);
    static void GrantPackPart(PlayerProfile* profile, int32_t partId, RewardResult* result);
    static void CollectContent(RewardDefinition* definition, RewardResult* result);
    static void GrantPendingUnlock(PlayerProfile* profile, ResultList* results);
    static void AddPending(IdList* list, int32_t id);
};

} // namespace Quenmoor
