/*
 * Rolls weighted reward tables and grants rewards to the local profile, filling one result per
 * reward for the screens to show. Downloads fill the tables and tier rules; a caller expands its
 * definitions, which replaces table rewards by rolled ones, and passes the outcome to
 * GrantRewards. Each grant goes through GrantReward to a method for its kind, and one that cannot
 * be carried out pays fallback coins instead. Completing a pack leaves an unlock in the static
 * pending fields, which GrantRewards turns into an extra result. Content needed for display is
 * collected in two pending lists and requested after all grants.
 */
#include "Game/Data/Rewards/RewardManager.h"

#include "Game/Content/Catalogue/ContentPack.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Data/Catalogue/CatalogDataItem.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Random.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include <algorithm>
#include <limits>

ZELKOR_REGISTER_CLASS(Quenmoor::RewardResult, "", "RewardResult", "Game")
{
    using Quenmoor::RewardResult;
    b.Sealed();
    ZELKOR_FIELD(resultKind, Public);
    ZELKOR_FIELD(imageName, Public);
    ZELKOR_FIELD(pack, Public);
    ZELKOR_FIELD(entryObject, Public);
    ZELKOR_FIELD(pictureObject, Public);
    ZELKOR_FIELD(entryData, Public);
    ZELKOR_FIELD(labelKey, Public);
    ZELKOR_FIELD(secondImageName, Public);
    ZELKOR_FIELD(description, Public);
    ZELKOR_FIELD(amountText, Public);
    ZELKOR_FIELD(itemId, Public);
    ZELKOR_FIELD(failed, Public);
    ZELKOR_FIELD(notice, Public);
    ZELKOR_FIELD(noticeForSelection, Public);
    ZELKOR_FIELD(extraFlag, Public);
    ZELKOR_FIELD(contentId, Public);
    ZELKOR_FIELD(source, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardManager, "", "RewardManager", "Game")
{
    using Quenmoor::RewardManager;
    b.Sealed();
    b.StaticConstructor<&RewardManager::Cctor>();
    ZELKOR_STATIC_FIELD(tables, Public);
    ZELKOR_STATIC_FIELD(tierRules, Public);
    ZELKOR_STATIC_FIELD(minVersionText, Public);
    ZELKOR_STATIC_FIELD(maxVersionText, Public);
    ZELKOR_STATIC_FIELD(versionRange, Public);
    ZELKOR_STATIC_FIELD(defaultReward, Public);
    ZELKOR_STATIC_FIELD(pendingItemId, Public);
    ZELKOR_STATIC_FIELD(pendingDescription, Public);
    ZELKOR_STATIC_FIELD(pendingLabel, Public);
    ZELKOR_STATIC_FIELD(pendingNotice, Public);
    ZELKOR_STATIC_FIELD(pendingMatchesSelection, Public);
    ZELKOR_STATIC_FIELD(pendingPackIds, Public);
    ZELKOR_STATIC_FIELD(pendingPrefabIds, Public);
    ZELKOR_METHOD(InitDefaultReward);
    ZELKOR_METHOD(GrantRewards);
    ZELKOR_METHOD(RollTable);
    ZELKOR_METHOD(OnTableDownloaded);
    ZELKOR_METHOD(OnTierRulesDownloaded);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using Dravik::VersionNumber;
using System::String;

System::Collections::Generic::Dictionary<String*, RewardTable*>* RewardManager::tables = nullptr;
System::Collections::Generic::List<RewardTierRule*>* RewardManager::tierRules = nullptr;
String* RewardManager::minVersionText = nullptr;
String* RewardManager::maxVersionText = nullptr;
Dravik::VersionRange* RewardManager::versionRange = nullptr;
RewardDefinition* RewardManager::defaultReward = nullptr;
// A value of -1 means no unlock is waiting. The other pending unlock fields have a meaning only
// while this one is 0 or more.
int32_t RewardManager::pendingItemId = -1;
String* RewardManager::pendingDescription = nullptr;
String* RewardManager::pendingLabel = nullptr;
String* RewardManager::pendingNotice = nullptr;
bool RewardManager::pendingMatchesSelection = false;
// The two id lists outlive GrantRewards: ReleaseGrantedPacks reads the pack ids later to release
// what was requested.
RewardManager::IdList* RewardManager::pendingPackIds = nullptr;
RewardManager::IdList* RewardManager::pendingPrefabIds = nullptr;

namespace
{

int32_t EngineDraw(int32_t min, int32_t max)
{
    return OrvexEngine::Random::Range(min, max);
}

String* SourceText(RewardDefinition* definition)
{
    return String::Format(ZSTR("reward:{0}"), definition->text1 ? definition->text1 : String::Empty());
}

} // namespace

// Roll calls this with 0 and the sum of the weights and needs a number from 0 to just below that
// sum. A result equal to the sum would pick no entry.
RewardManager::DrawFunction RewardManager::draw = &EngineDraw;

// ---- RewardResult ------------------------------------------------------------------

void RewardResult::Ctor()
{
    Object::Ctor();
    Reset();
}

// Ids go to -1, and the label and second image to empty texts instead of null. Both GrantReward
// and GrantFallback start from here, so anything a grant stored before falling back is lost on
// purpose.
void RewardResult::Reset()
{
    resultKind = 0;
    imageName = nullptr;
    pack = nullptr;
    entryObject = nullptr;
    pictureObject = nullptr;
    entryData = nullptr;
    labelKey = String::Empty();
    secondImageName = String::Empty();
    description = nullptr;
    amountText = nullptr;
    itemId = -1;
    failed = false;
    notice = nullptr;
    noticeForSelection = false;
    extraFlag = false;
    contentId = -1;
    source = nullptr;
}

// Copies references, not the objects behind them, so both results share the same pack, entry and
// source. A new field must be added here and in Reset.
void RewardResult::CopyFrom(RewardResult* other)
{
    zelkor::NotNull(other);
    resultKind = other->resultKind;
    imageName = other->imageName;
    pack = other->pack;
    entryObject = other->entryObject;
    pictureObject = other->pictureObject;
    entryData = other->entryData;
    labelKey = other->labelKey;
    secondImageName = other->secondImageName;
    description = other->description;
    amountText = other->amountText;
    itemId = other->itemId;
    failed = other->failed;
    notice = other->notice;
    noticeForSelection = other->noticeForSelection;
    extraFlag = other->extraFlag;
    contentId = other->contentId;
    source = other->source;
}

// ---- Tables and rules ----------------------------------------------------------------

void RewardManager::Cctor()
{
    draw = &EngineDraw;
    // The initialisers above leave these containers null, and the methods below use them without a
    // check, so this has to run before any download, roll or grant.
    tables = System::Collections::Generic::Dictionary<String*, RewardTable*>::New();
    tierRules = System::Collections::Generic::List<RewardTierRule*>::New();
    minVersionText = String::Empty();
    maxVersionText = String::Empty();
    versionRange = zelkor::New<Dravik::VersionRange>();
    defaultReward = nullptr;
    pendingItemId = -1;
    pendingDescription = String::Empty();
    pendingLabel = nullptr;
    pendingNotice = nullptr;
    pendingMatchesSelection = false;
    pendingPackIds = zelkor::New<IdList>(kPendingCapacity);
    pendingPrefabIds = zelkor::New<IdList>(kPendingCapacity);
}

RewardTableEntry* RewardManager::RollTable(String* tableId)
{
    return Roll(tableId, false);
}

// A fallback that fails itself ends the roll: no entry (the default or the
// spare table missing must not roll again for ever).
RewardTableEntry* RewardManager::Roll(String* tableId, bool fallback)
{
    RewardTable* table = nullptr;
    if (!tableId || !tables->TryGetValue(tableId, table) || !table)
    {
        DravikLog::LogError(LogTag(), ZSTR("No reward table {0}"), tableId);
        // An unknown id tries the default table, whereas a known table that cannot be rolled tries
        // the spare one. Either way the second try is the last: at most two tables are looked at,
        // and the result may be null.
        return fallback ? nullptr : Roll(DefaultTableId(), true);
    }
    if (!table->id || !table->entries || table->entries->get_Count() == 0)
    {
        DravikLog::LogError(LogTag(), ZSTR("The reward table {0} cannot be rolled"), tableId);
        return fallback ? nullptr : Roll(SpareTableId(), true);
    }
    // The weights are worked out on first use and again when their number no longer matches the
    // entries. Changing a weight without changing the number of entries is not noticed here.
    if (!table->weights || table->weights->get_Length() != table->entries->get_Count())
        table->UpdateWeights();
    // Weights are never negative; a sum beyond the random range is capped.
    const int32_t range =
        static_cast<int32_t>(std::min<int64_t>(table->weightSum, std::numeric_limits<int32_t>::max()));
    // If all weights are 0 there is nothing to draw from. The roll then passes 0, PickEntry finds
    // no entry, and the spare table gets its turn.
    RewardTableEntry* chosen = PickEntry(table, range > 0 ? draw(0, range) : 0);
    if (!chosen)
        return fallback ? nullptr : Roll(SpareTableId(), true);
    return chosen;
}

// Subtracts the weights in turn until the number drops below 0. With weights 2, 0 and 3, r = 1
// picks the first entry; r = 2 goes to 0, stays 0 at the second and falls to -3 at the third. An
// entry of weight 0 is thus not chosen for any r of 0 or more, and an r of 5 or above gives null.
RewardTableEntry* RewardManager::PickEntry(RewardTable* table, int64_t r)
{
    zelkor::NotNull(table);
    if (!table->weights || table->weights->get_Length() != table->entries->get_Count())
        table->UpdateWeights();
    const int32_t* weights = table->weights->Data();
    const int32_t count = table->weights->get_Length();
    for (int32_t i = 0; i < count; ++i)
    {
        r -= weights[i];
        if (r < 0)
            return table->entries->get_Item(i);
    }
    return nullptr;
}

// Expands one level only: a table reward inside a rolled entry is passed on as it is, and
// GrantReward pays coins for it. Null definitions are passed on too. Each call draws anew, so
// expand once and grant that outcome. The output must be a different list from the input, because
// it grows while the input is being read.
void RewardManager::ExpandRewards(DefinitionList* definitions, DefinitionList* out)
{
    if (!definitions)
        return;
    zelkor::NotNull(out);
    for (RewardDefinition* definition : *definitions)
    {
        if (!definition || definition->kind != RewardKind::RollTable)
        {
            out->Add(definition);
            continue;
        }
        // No entry gives no rewards.
        if (RewardTableEntry* entry = RollTable(definition->text1))
            for (RewardDefinition* rolled : *entry->rewards)
                out->Add(rolled);
    }
}

// Takes the first rule whose tier is not below the player's, so the rules must come in rising
// order. With rules for tiers 2 and 5, a player of tier 3 gets the table of tier 5, and so does
// one of tier 9, as the last rule. Without rules the default table is used.
String* RewardManager::GetTableIdForProfileTier()
{
    if (tierRules->get_Count() == 0)
        return DefaultTableId();
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    const int32_t tier = profile->GetTierFromCount();
    for (RewardTierRule* rule : *tierRules)
        if (rule->tier >= tier)
            return rule->tableId;
    return tierRules->get_Item(tierRules->get_Count() - 1)->tableId;
}

// Unlike a roll, an unknown table is neither logged nor replaced by another; its title is just
// empty.
String* RewardManager::GetTableTitle(String* tableId)
{
    RewardTable* table = nullptr;
    if (tableId && tables->TryGetValue(tableId, table) && table && table->title)
        return table->title;
    return String::Empty();
}

// Both bounds are inclusive, and a bound that is not valid leaves its side open. If neither is
// valid, or the running version is not, the download does not apply. With a minimum of 1.2 alone,
// 1.2 and 1.3 pass and 1.1 does not. The texts and the range are static and describe the last
// download that could be parsed, whether a table or the tier rules.
bool RewardManager::IsDownloadInVersionRange(String* text)
{
    JsonObject* dictionary = JsonDict::ParseObject(text);
    if (!dictionary)
        return false;
    minVersionText = JsonDict::GetString(dictionary, MinimumVersionKey(), String::Empty());
    maxVersionText = JsonDict::GetString(dictionary, MaximumVersionKey(), String::Empty());
    if (!minVersionText)
        minVersionText = String::Empty();
    if (!maxVersionText)
        maxVersionText = String::Empty();
    versionRange->minimum = zelkor::New<VersionNumber>(minVersionText);
    versionRange->maximum = zelkor::New<VersionNumber>(maxVersionText);
    VersionNumber* lower = versionRange->minimum;
    VersionNumber* upper = versionRange->maximum;
    if (!lower->IsValid() && !upper->IsValid())
        return false;
    VersionNumber* running = GameDataManager::GetDataContext();
    if (!running || !running->IsValid())
        return false;
    if (lower->IsValid() && running->IsLessThan(lower))
        return false;
    return !(upper->IsValid() && running->IsGreaterThan(upper));
}

// Expects three arguments with the text as the last. A text outside the version range counts as
// handled: it returns true and stores nothing. False means the arguments or the table itself were
// unusable.
bool RewardManager::OnTableDownloaded(System::Array<String*>* args)
{
    if (!args || args->get_Length() != 3)
        return false;
    String* text = (*args)[2];
    if (!IsDownloadInVersionRange(text))
        return true;
    auto* table = zelkor::New<RewardTable>(text);
    if (table->id && table->entries->get_Count() > 0)
    {
        // A table with an id already known replaces the stored one.
        tables->Set(table->id, table);
        return true;
    }
    // The read cleared the id; the error names the table as the file does.
    JsonObject* dictionary = JsonDict::ParseObject(text);
    String* named = JsonDict::GetString(dictionary, RewardTable::IdKey(), RewardTable::MissingIdText());
    RewardTable* kept = nullptr;
    const bool hasKept = named && tables->TryGetValue(named, kept);
    DravikLog::LogError(LogTag(), ZSTR("The reward table {0} is refused; the stored one stays ({1})"), named, hasKept);
    return false;
}

// The old rules go first, whatever follows. A failed download or one for another version therefore
// leaves no rules, and GetTableIdForProfileTier answers with the default table; a stored reward
// table, by contrast, survives a bad download.
bool RewardManager::OnTierRulesDownloaded(System::Array<String*>* args)
{
    tierRules->Clear();
    if (!args || args->get_Length() != 3)
        return false;
    String* text = (*args)[2];
    if (!IsDownloadInVersionRange(text))
        return true;
    JsonObject* dictionary = JsonDict::ParseObject(text);
    Dravik::JsonList* list = JsonDict::GetList(dictionary, RewardTable::EntriesKey());
    if (list)
        for (System::Object* element : *list)
            if (auto* rule = zelkor::As<JsonObject>(element))
                tierRules->Add(zelkor::New<RewardTierRule>(rule));
    return true;
}

// ---- Granting ------------------------------------------------------------------------

void RewardManager::InitDefaultReward()
{
    // Fallback results name this definition as their source, and PlaySoundForResult stays silent
    // without a source. Until this has run, fallback coins are still paid but make no sound.
    defaultReward = zelkor::New<RewardDefinition>(RewardKind::Coins, kFallbackCoins);
}

// Keeps each id once, so two parts of the same pack lead to one request and one release.
void RewardManager::AddPending(IdList* list, int32_t id)
{
    if (!list->Contains(id))
        list->Add(id);
}

// Grants in the order of the definitions and appends to the results. Clearing the pending lists
// forgets the packs of the grant before, so those must be released first. Table rewards have to be
// expanded beforehand. A null definition raises an error in mid-loop, when the rewards before it
// have already been granted.
void RewardManager::GrantRewards(DefinitionList* definitions, ResultList* results)
{
    pendingPackIds->Clear();
    pendingPrefabIds->Clear();
    zelkor::NotNull(results);
    if (!definitions)
        return;
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    // Reserves room for one result per definition and one extra unlock: three definitions on an
    // empty list ask for at least 4. This is only a reservation; more unlocks make the list grow
    // as usual, and a larger capacity is not reduced.
    results->set_Capacity(std::max(results->get_Capacity(), results->get_Count() + definitions->get_Count() + 1));
    for (RewardDefinition* definition : *definitions)
    {
        auto* result = zelkor::New<RewardResult>();
        GrantReward(profile, zelkor::NotNull(definition), result);
        results->Add(result);
        CollectContent(definition, result);
        // Handled inside the loop, so the unlocked item's result follows directly after the part
        // that completed the pack, and the single pending slot is free for the next definition.
        if (pendingItemId >= 0)
            GrantPendingUnlock(profile, results);
    }
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    for (int32_t packId : *pendingPackIds)
        if (ContentPack* pack = catalog ? catalog->FindPackInfo(packId) : nullptr)
            catalog->RequestPack(pack, nullptr);
    if (PrefabSetManager* prefabs = PrefabSetManager::Instance())
        prefabs->SelectIndexes(pendingPrefabIds);
    // The currencies and unlocks reach the next safe-frame save even when
    // nothing else saves before the game quits.
    GameRegistry::MarkSessionDirty();
}

// Finds the content that the result's screen needs and queues its id. Failed grants queue nothing:
// a fallback leaves failed set and the item id at -1.
void RewardManager::CollectContent(RewardDefinition* definition, RewardResult* result)
{
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    switch (definition->kind)
    {
    case RewardKind::PackPart:
        // The granted part's pack, which the screens load.
        if (PartDefinition* part = catalog && !result->failed ? catalog->FindByKey(result->contentId) : nullptr)
        {
            // The content id changes its meaning here, from the granted part to the part's pack.
            // Call this once per result, since a second call would look up the pack id as a part.
            result->contentId = part->packId;
            result->pack = catalog->FindPackInfo(part->packId);
            AddPending(pendingPackIds, part->packId);
        }
        break;
    case RewardKind::ItemUnlock:
    {
        PlayerProfile* profile = GameDataManager::GetLocalProfile();
        // The item the grant unlocked (a replacement when the asked one was
        // owned); nothing for a fallback.
        SetEntry* entry = profile && result->itemId >= 0
                              ? PrefabSetManager::GetForProfileSelection(result->itemId, profile->selectedItemId)
                              : nullptr;
        if (OrvexEngine::Object::op_Implicit(entry))
        {
            result->contentId = entry->placementSetId;
            AddPending(pendingPrefabIds, entry->placementSetId);
        }
        break;
    }
    case RewardKind::PackPartForEntry:
    case RewardKind::PackPartOfPack:
        if (PartDefinition* part = catalog && !result->failed ? catalog->FindByKey(result->contentId) : nullptr)
        {
            // Here the content id stays the part's own id, unlike the PackPart case; the pack is
            // reachable through the result only.
            result->pack = catalog->FindPackInfo(part->packId);
            AddPending(pendingPackIds, part->packId);
        }
        break;
    default:
        break;
    }
}

// Sends the waiting unlock through the normal grant as a reward of its own. GrantPackPart has
// already unlocked the item in the profile, so suppressReplacement is needed: without it the item
// would count as owned and, having no candidates, be replaced by coins.
void RewardManager::GrantPendingUnlock(PlayerProfile* profile, ResultList* results)
{
    auto* extra = zelkor::New<RewardDefinition>(RewardKind::ItemUnlock, pendingItemId);
    extra->imageName = String::Empty();
    extra->descriptionOverride = pendingDescription;
    extra->labelOverride = pendingLabel;
    extra->suppressReplacement = true;
    // Both values are copied before the grant, because a grant that falls back clears the pending
    // match flag.
    String* notice = pendingNotice;
    const bool matches = pendingMatchesSelection;
    auto* result = zelkor::New<RewardResult>();
    GrantReward(profile, extra, result);
    // As for any unlock, the screens load the entry of the item.
    CollectContent(extra, result);
    pendingItemId = -1;
    pendingDescription = nullptr;
    pendingMatchesSelection = false;
    // Set after the grant, since GrantReward resets the result at its start and would wipe them.
    result->notice = notice;
    result->noticeForSelection = matches;
    results->Add(result);
}

// Resets the result, lets the method for the kind fill it, then applies the definition's
// overrides. It changes the profile at once and cannot be undone, so call it once per reward.
void RewardManager::GrantReward(PlayerProfile* profile, RewardDefinition* definition, RewardResult* result)
{
    zelkor::NotNull(profile);
    zelkor::NotNull(definition);
    zelkor::NotNull(result)->Reset();
    // A provisional value: for a pack part GrantPackPart replaces it with the part's id, and a
    // fallback sets it back to -1.
    result->contentId = definition->amount;
    result->source = definition;
    String* sourceText = SourceText(definition);
    switch (definition->kind)
    {
    case RewardKind::Coins:
    case RewardKind::Premium:
        GrantCurrency(profile, definition, result, sourceText);
        break;
    case RewardKind::PackPart:
        result->labelKey = PackLabel();
        GrantPackPartForKey(profile, definition->amount, result);
        break;
    case RewardKind::CatalogueEntry:
        GrantCatalogueEntry(definition, result);
        break;
    case RewardKind::CatalogueItem:
        GrantCatalogueItem(profile, definition, result);
        break;
    case RewardKind::ItemUnlock:
        GrantItemUnlock(profile, definition, result);
        break;
    case RewardKind::PackPartForEntry:
        result->labelKey = PackLabel();
        GrantPackPartForCurrentEntry(profile, result);
        break;
    case RewardKind::PackPartOfPack:
        result->labelKey = PackLabel();
        GrantPackPartOfPack(profile, definition->amount, result);
        break;
    default:
        // Reached by Unset, by both Nothing kinds and by a table reward that was not expanded.
        GrantFallback(result);
        result->noticeForSelection = false;
        break;
    }
    // Applied last, so an override wins over the text the grant produced. GrantItemUnlock relies
    // on this order when it clears the overrides of an item it could not give.
    if (definition->descriptionOverride)
        result->description = definition->descriptionOverride;
    if (definition->secondImageOverride)
        result->secondImageName = definition->secondImageOverride;
    if (definition->labelOverride)
        result->labelKey = definition->labelOverride;
    GameRegistry::MarkSessionDirty();
}

// Throws away what the result held and pays the fallback coins to the local profile. The failed
// flag tells CollectContent that there is no part to look up. Callers must return straight after
// this, or they would write the refused reward's data over the coin result.
void RewardManager::GrantFallback(RewardResult* result)
{
    result->Reset();
    result->imageName = FallbackImage();
    result->amountText = FallbackAmountText();
    result->labelKey = CoinLabel();
    result->failed = true;
    result->source = defaultReward;
    zelkor::NotNull(GameDataManager::GetLocalProfile())->AddCurrency(0, kFallbackCoins, FallbackSource());
}

void RewardManager::GrantCurrency(PlayerProfile* profile, RewardDefinition* definition, RewardResult* result,
                                  String* sourceText)
{
    const bool coins = definition->kind == RewardKind::Coins;
    // A downloaded negative amount would take the player's currency.
    if (definition->amount < 0)
    {
        DravikLog::LogError(LogTag(), ZSTR("A currency reward of {0} is refused"), definition->amount);
        GrantFallback(result);
        return;
    }
    // The definition's own image comes first, then the icon for the amount: 1500 coins without an
    // image show icon_coins_2 and the text x1500.
    result->imageName = !String::IsNullOrEmpty(definition->imageName)
                            ? definition->imageName
                            : (coins ? RewardDefinition::GetCoinIcon(definition->amount)
                                     : RewardDefinition::GetPremiumIcon(definition->amount));
    // In the profile, currency 0 is coins and 1 is premium. An amount of 0 passes and shows as x0.
    profile->AddCurrency(coins ? 0 : 1, definition->amount, sourceText);
    result->amountText = String::Format(ZSTR("x{0}"), definition->amount);
    result->labelKey = coins ? CoinLabel() : PremiumLabel();
}

// The label and image come from texts of the catalogue entry, each of which may be missing. The
// unlock is recorded through the catalogue, not the profile, and happens only once the entry has
// been found.
void RewardManager::GrantCatalogueEntry(RewardDefinition* definition, RewardResult* result)
{
    ContentCatalog* catalog = ContentCatalog::GetInstance();
    ContentCatalogEntry* entry = catalog ? catalog->FindEntryById(definition->amount) : nullptr;
    if (!entry)
    {
        DravikLog::LogError(LogTag(), ZSTR("No catalogue entry {0} to grant"), definition->amount);
        GrantFallback(result);
        return;
    }
    result->labelKey = entry->item && entry->item->text ? entry->item->text : String::Empty();
    result->imageName = entry->availability ? entry->availability->text : nullptr;
    catalog->Unlock(entry);
}

void RewardManager::GrantCatalogueItem(PlayerProfile* profile, RewardDefinition* definition, RewardResult* result)
{
    int32_t id = definition->amount;
    // An owned item is replaced by the first candidate not yet owned, so the order of the
    // candidates is their priority. If item 12 and candidate 15 are owned, the candidates 12, 15
    // and 18 give 18. When all are owned the id stays -1 and coins are paid.
    if (profile->OwnsItem(id))
    {
        id = -1;
        for (int32_t candidate : *definition->candidateIds)
            if (!profile->OwnsItem(candidate))
            {
                id = candidate;
                break;
            }
    }
    CatalogueObject* object = GameDataManager::FindCatalogObject(id);
    if (id < 1 || !object)
    {
        GrantFallback(result);
        pendingMatchesSelection = false;
        return;
    }
    result->pictureObject = object->image;
    result->description =
        String::Format(ZSTR("You got {0}!"), object->displayName ? object->displayName : String::Empty());
    // Without a picture the result shows a stock icon, so the screen has something to draw.
    if (!object->image)
        result->imageName = ZSTR("icon_catalogue_item");
    result->labelKey = CatalogueItemLabel();
    profile->AddOwnedItem(object->catalogueId, true, false, false);
    LogRewardEvent(CatalogueEvent(), id);
}

void RewardManager::GrantItemUnlock(PlayerProfile* profile, RewardDefinition* definition, RewardResult* result)
{
    int32_t id = definition->amount;
    // Picks a replacement the same way as GrantCatalogueItem. The suppress flag keeps the asked id
    // even when it is unlocked, which GrantPendingUnlock needs for an item unlocked a moment
    // before.
    if (profile->HasUnlocked(id, -1) && !definition->suppressReplacement)
    {
        id = -1;
        for (int32_t candidate : *definition->candidateIds)
            if (!profile->HasUnlocked(candidate, -1))
            {
                id = candidate;
                break;
            }
    }
    else
        pendingItemId = -1;
    SetEntry* entry = id >= 0 ? PrefabSetManager::GetForProfileSelection(id, profile->selectedItemId) : nullptr;
    // An id of -1 means no candidate was left; an id may also have no set entry for the selected
    // item. Nothing has been unlocked by then, so paying coins leaves no half-done grant.
    if (id == -1 || !OrvexEngine::Object::op_Implicit(entry))
    {
        // The overrides describe the item, not the coins that replace it.
        definition->descriptionOverride = nullptr;
        // Cleared on the definition itself, because GrantReward reads the overrides from there
        // after this method returns. The caller's definition therefore stays changed.
        definition->secondImageOverride = nullptr;
        definition->labelOverride = nullptr;
        GrantFallback(result);
        pendingMatchesSelection = false;
        return;
    }
    result->itemId = id;
    result->resultKind = RewardResult::kUnlockResult;
    result->entryObject = entry;
    result->entryData = entry->entryArt.Get();
    result->description = entry->entryName;
    result->labelKey = ItemLabel();
    profile->UnlockSetEntry(id);
    LogRewardEvent(UnlockEvent(), id);
}

// Asks the game controller to choose a part from this one pack. The choice is not returned but
// picked up from the session by TakeChosenPart, so the call to the controller must come first. If
// nothing was chosen the id is -1 and coins are paid.
void RewardManager::GrantPackPartForKey(PlayerProfile* profile, int32_t packId, RewardResult* result)
{
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    if (!catalog)
        return;
    auto* packIds = IdList::New();
    packIds->Add(packId);
    if (GameControllerBase* controller = GameRegistry::gameController.Get();
        OrvexEngine::Object::op_Implicit(controller))
        controller->ChoosePackParts(packIds);
    // One draw outside a run.
    catalog->piecesCollected = 1;
    GrantChosenPart(profile, TakeChosenPart(), result);
}

// Uses a part that the session already holds before asking for a new choice, so a waiting handover
// is not passed over. Only when there is none does the controller choose, and the session is read
// a second time.
void RewardManager::GrantPackPartForCurrentEntry(PlayerProfile* profile, RewardResult* result)
{
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    if (!catalog)
        return;
    int32_t partId = TakeChosenPart();
    if (partId < 0)
    {
        catalog->piecesCollected = 1;
        if (GameControllerBase* controller = GameRegistry::gameController.Get();
            OrvexEngine::Object::op_Implicit(controller))
            controller->ChoosePackPartsForCurrentEntry();
        partId = TakeChosenPart();
    }
    GrantChosenPart(profile, partId, result);
}

// Reads and takes the session's handover, so a second call is not expected to find the same part.
// Only the first key is used, and the list of new packs is ignored. The result is -1 without a
// session or without keys, which GrantChosenPart turns into coins.
int32_t RewardManager::TakeChosenPart()
{
    SessionController* session = GameRegistry::sessionController.Get();
    if (!OrvexEngine::Object::op_Implicit(session))
        return -1;
    SessionController::ObjectList* keys = nullptr;
    System::Object* newPacks = nullptr;
    session->TakePendingHandover(keys, newPacks);
    return keys && keys->get_Count() > 0 ? zelkor::Unbox<int32_t>(keys->get_Item(0)) : -1;
}

// A pack id the catalogue does not know falls back to a part for the current entry, so an outdated
// id in a reward still gives a part where one can be chosen.
void RewardManager::GrantPackPartOfPack(PlayerProfile* profile, int32_t packId, RewardResult* result)
{
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    if (!catalog)
        return;
    if (!catalog->FindById(packId))
        GrantPackPartForCurrentEntry(profile, result);
    else
        GrantPackPartForKey(profile, packId, result);
}

void RewardManager::GrantChosenPart(PlayerProfile* profile, int32_t partId, RewardResult* result)
{
    // Nothing chosen: nothing to grant, so the coins stand in.
    if (partId < 0)
    {
        GrantFallback(result);
        return;
    }
    GrantPackPart(profile, partId, result);
}

// Adds one part to the profile and, if that completes the pack, unlocks the pack's item.
// Everything is looked up before the profile is touched, and an unknown part or pack changes
// nothing.
void RewardManager::GrantPackPart(PlayerProfile* profile, int32_t partId, RewardResult* result)
{
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    PartDefinition* part = catalog ? catalog->FindByKey(partId) : nullptr;
    PackDefinition* pack = part ? catalog->FindById(part->packId) : nullptr;
    if (!pack)
        return;
    profile->AddPackPart(part->partId, part->drawFilter);
    // The pack's set entry is the item its parts complete.
    const int32_t item = pack->placementSetId;
    const int32_t partCount = pack->partIds ? pack->partIds->get_Count() : 0;
    SetEntry* itemEntry =
        item != -1 ? PrefabSetManager::GetForProfileSelection(item, profile->selectedItemId) : nullptr;
    if (!OrvexEngine::Object::op_Implicit(itemEntry))
        itemEntry = nullptr;
    // Counted after the part was added, so the new part is included: with four of five parts held
    // before, this gives 5 and completes the pack.
    const int32_t held = profile->CountOwnedParts(pack->packId);
    // An item id of -1 means the pack completes nothing. The check for an existing unlock keeps a
    // further part of a finished pack from announcing the item again.
    if (item != -1 && !profile->HasUnlocked(item, profile->selectedItemId) && held >= partCount)
    {
        profile->UnlockSetEntry(item);
        // Tells whether the item fits the one the player has selected. The notice carries a text
        // only in that case and is empty otherwise.
        const bool matches = itemEntry && itemEntry->Matches(profile->selectedItemId);
        SetPendingUnlock(item, pack->packDescription, pack->label1, matches,
                         matches && pack->label2 ? pack->label2 : String::Empty());
    }
    String* icon = part->icon ? part->icon : String::Empty();
    result->pack = catalog->FindPackInfo(pack->packId);
    result->imageName = icon;
    result->contentId = part->partId;
    // Shows the progress with the new part included, for example 3/5 and the pack's title.
    result->description = String::Format(ZSTR("{0}/{1} {2}"), held, partCount, pack->displayTitle);
    result->secondImageName = icon;
    // The first part of a pack that leads to an item gets its own label and second image,
    // replacing the general pack label set by GrantReward.
    if (held == 1 && itemEntry)
    {
        result->labelKey = String::Concat(icon, ZSTR("_first"));
        result->secondImageName = pack->label3;
    }
}

// Gives back the packs requested by the last GrantRewards. The ids stay in the list afterwards, so
// call it once per grant and before the next one. Unloading is asked for last, when the released
// packs are no longer held by these requests.
void RewardManager::ReleaseGrantedPacks()
{
    ContentPackCatalog* catalog = zelkor::NotNull(ContentPackCatalog::GetInstance());
    for (int32_t packId : *pendingPackIds)
        if (ContentPack* pack = catalog->FindPackInfo(packId))
            catalog->ReleasePack(pack, nullptr);
    zelkor::NotNull(PrefabSetManager::Instance())->Refresh();
    if (GameRegistry::instance)
        GameRegistry::RequestUnloadUnusedAssets();
}

// Puts the item into the PointA slot of the selected item and has the running game change its
// character. A negative id, as in results without an unlock, is ignored. The new mark is cleared
// even when no item is selected.
void RewardManager::EquipRewardItem(int32_t itemId)
{
    if (itemId < 0)
        return;
    PlayerProfile* profile = zelkor::NotNull(GameDataManager::GetLocalProfile());
    profile->ClearNewMark(itemId);
    OwnedItem* record = profile->GetSelectedItem();
    if (!record)
        return;
    SetEntry* entry = PrefabSetManager::GetForProfileSelection(itemId, profile->selectedItemId);
    if (OrvexEngine::Object::op_Implicit(entry))
    {
        // Read before PointA is changed below, so it still describes the entry worn until now.
        SetEntry* current = record->GetCurrentSetEntry();
        if (!OrvexEngine::Object::op_Implicit(current))
            current = nullptr;
        // An entry without a second part empties PointB. If both the new and the current entry
        // have one, the current second part is kept there; if only the new one has, PointB stays
        // as it was.
        if (!entry->hasSecondPart)
            record->ClearSlotEntry(AttachPoint::PointB);
        else if (current && current->hasSecondPart)
            record->SetSlotEntry(AttachPoint::PointB, current->secondPartId);
    }
    record->SetSlotEntry(AttachPoint::PointA, itemId);
    GameDataManager* manager = GameDataManager::GetInstance();
    if (GameControllerBase* controller = GameRegistry::gameController.Get())
        controller->ChangeCharacter(manager ? manager->GetSelectedItemAsset() : nullptr);
}

// The sound follows the result's source, not the reward first asked for: a fallback has the
// default coin reward as its source and so sounds like currency. An index out of range is ignored.
void RewardManager::PlaySoundForResult(ResultList* results, int32_t index)
{
    if (!results || index < 0 || index >= results->get_Count())
        return;
    RewardResult* result = results->get_Item(index);
    if (result && result->source)
        PlayRewardSound(result->source->kind);
}

// Kinds 0 and 1 share the currency sound, 4 has its own, and the others from 2 to 10 share a
// third. Unset is -2, matches none of these and plays nothing.
void RewardManager::PlayRewardSound(RewardKind kind)
{
    const int32_t value = static_cast<int32_t>(kind);
    int32_t sound = -1;
    if (value == 0 || value == 1)
        sound = kCurrencySound;
    else if (value == 4)
        sound = kCatalogueItemSound;
    else if (value >= 2 && value <= 10)
        sound = kOtherRewardSound;
    GameSoundManager* sounds = GameSoundManager::GetInstance();
    if (sound >= 0 && sounds)
        sounds->PlaySound(sound, 1.0f, 1.0f, nullptr);
}

// Despite its name it starts no download and only adds the handlers; the packs are requested in
// GrantRewards. Add them before granting so that no report is missed.
void RewardManager::BeginPackDownload(PackLoadedHandler* loaded, PackFailedHandler* failed,
                                      PackProgressHandler* progress)
{
    zelkor::NotNull(ContentPackCatalog::GetInstance())->AddPackListeners(loaded, failed, progress);
}

// The counterpart of BeginPackDownload: it takes the handlers off again and updates nothing. Pass
// the same handlers that were added.
void RewardManager::BeginPackUpdate(PackLoadedHandler* loaded, PackFailedHandler* failed, PackProgressHandler* progress)
{
    zelkor::NotNull(ContentPackCatalog::GetInstance())->RemovePackListeners(loaded, failed, progress);
}

// Does for prefab sets what BeginPackDownload does for packs. Pair each call with
// RemovePrefabSetListener. The prefab set manager must already exist, as it must for the removal.
void RewardManager::AddPrefabSetListener(PrefabSetManager::LoadedHandler* loaded,
                                         PrefabSetManager::FailedHandler* failed,
                                         PrefabSetManager::ProgressHandler* progress)
{
    zelkor::NotNull(PrefabSetManager::Instance())->AddChangedListener(loaded, failed, progress);
}

void RewardManager::RemovePrefabSetListener(PrefabSetManager::LoadedHandler* loaded,
                                            PrefabSetManager::FailedHandler* failed,
                                            PrefabSetManager::ProgressHandler* progress)
{
    zelkor::NotNull(PrefabSetManager::Instance())->RemoveChangedListener(loaded, failed, progress);
}

// The id is sent as text because the event's parameters are a dictionary of strings.
void RewardManager::LogRewardEvent(String* eventName, int32_t id)
{
    auto* parameters = System::Collections::Generic::Dictionary<String*, String*>::New();
    parameters->Add(ZSTR("id"), String::Format(ZSTR("{0}"), id));
    GameAnalytics::LogEvent(eventName, parameters);
}

// There is a single slot, so a second call before GrantPendingUnlock has run would overwrite the
// first item. The item must already be unlocked in the profile: these fields only carry what its
// extra result will show.
void RewardManager::SetPendingUnlock(int32_t itemId, String* description, String* label, bool matchesSelection,
                                     String* notice)
{
    pendingItemId = itemId;
    pendingDescription = description;
    pendingLabel = label;
    pendingMatchesSelection = matchesSelection;
    pendingNotice = notice;
    LogRewardEvent(UnlockEvent(), itemId);
}

} // namespace Quenmoor
