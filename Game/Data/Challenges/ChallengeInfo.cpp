/*
 * Loads the challenge definitions from a JSON text resource, pairs them with the records in a
 * profile and advances those records as stat reports arrive. LoadFromText fills the shared static
 * list, RefreshProfileChallenges matches definitions to profile records by key, and UpdateProgress
 * then writes to the local profile's records, never to the definitions. Definitions therefore have
 * to be loaded before a refresh, and a new one can gather progress only after that refresh. A
 * record holds two numbers: progress, which is written to the dictionary, and shownProgress, which
 * is not and also follows provisional reports. Final reports end in RecordIfCompleted, whose ids
 * SumCompletedBonus adds up.
 */
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/DailyObjectiveDealer.h"

#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/GameStats.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/GenericJson.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/Resources.h"

#include <algorithm>
#include <string>

ZELKOR_REGISTER_ENUM(Quenmoor::ChallengeKind, "", "ChallengeKind", "Game")
{
    // Static, so that the character pointers handed to the registration stay valid after this
    // block ends. A new kind needs both the array size and the loop bound raised; the last name
    // made here is Kind52.
    static std::string names[53];
    for (int32_t i = 0; i < 53; ++i)
    {
        names[i] = "Kind" + std::to_string(i);
        b.Value(names[i].c_str(), static_cast<Quenmoor::ChallengeKind>(i));
    }
}

ZELKOR_REGISTER_ENUM(Quenmoor::ChallengeMode, "", "ChallengeMode", "Game")
{
    using Quenmoor::ChallengeMode;
    b.Value("BestOfRun", ChallengeMode::BestOfRun);
    b.Value("Accumulate", ChallengeMode::Accumulate);
    b.Value("FromStats", ChallengeMode::FromStats);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ChallengeSubject, "", "ChallengeSubject", "Game")
{
    b.Value("Any", Quenmoor::ChallengeSubject::Any);
    b.Value("NoCoin", Quenmoor::ChallengeSubject::NoCoin);
    b.Value("NoPickup", Quenmoor::ChallengeSubject::NoPickup);
    b.Value("NoStumble", Quenmoor::ChallengeSubject::NoStumble);
    b.Value("NoResurrection", Quenmoor::ChallengeSubject::NoResurrection);
}

ZELKOR_REGISTER_ENUM(Quenmoor::ChallengeRewardType, "", "ChallengeRewardType", "Game")
{
    using Quenmoor::ChallengeRewardType;
    b.Value("Type0", ChallengeRewardType::Type0);
    b.Value("Type1", ChallengeRewardType::Type1);
    b.Value("ProfileBonus", ChallengeRewardType::ProfileBonus);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeInfo, "", "ChallengeInfo", "Game")
{
    using Quenmoor::ChallengeInfo;
    b.Sealed();
    b.Implements<Dravik::IJsonSerializable>();
    ZELKOR_FIELD(id, Public);
    ZELKOR_FIELD(text1, Public);
    ZELKOR_FIELD(text2, Public);
    ZELKOR_FIELD(text3, Public);
    ZELKOR_FIELD(text4, Public);
    ZELKOR_FIELD(text5, Public);
    ZELKOR_FIELD(text6, Public);
    ZELKOR_FIELD(text7, Public);
    ZELKOR_FIELD(number1, Public);
    ZELKOR_FIELD(flag1, Public);
    ZELKOR_FIELD(flag2, Public);
    ZELKOR_FIELD(sortOrder, Public);
    ZELKOR_FIELD(key, Public);
    ZELKOR_FIELD(number2, Public);
    ZELKOR_FIELD(number3, Public);
    ZELKOR_FIELD(entryFilter, Public);
    ZELKOR_FIELD(counterFilter, Public);
    ZELKOR_FIELD(itemFilter, Public);
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(mode, Public);
    ZELKOR_FIELD(subject, Public);
    ZELKOR_FIELD(target, Public);
    ZELKOR_FIELD(progress, Public);
    ZELKOR_FIELD(shownProgress, Public);
    ZELKOR_FIELD(active, Public);
    ZELKOR_FIELD(progressAtRunStart, Public);
    ZELKOR_FIELD(enabled, Public);
    ZELKOR_FIELD(rewardType, Public);
    ZELKOR_FIELD(rewardAmount, Public);
    ZELKOR_FIELD(loaded, Public);
    ZELKOR_METHOD(FromDictionary);
    ZELKOR_METHOD(ToDictionary);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeCatalog, "", "ChallengeCatalog", "Game")
{
    using Quenmoor::ChallengeCatalog;
    b.Sealed();
    ZELKOR_STATIC_FIELD(definitions, Public);
    ZELKOR_METHOD(LoadCatalog);
}

namespace Quenmoor
{

using Dravik::GenericJson;
using Dravik::JsonDict;
using Dravik::JsonList;
using Dravik::JsonObject;
using System::String;

ChallengeList* ChallengeCatalog::definitions = nullptr;

// The JSON keys are the field names.
#define K(name) ZSTR(name)

// Every constructor runs this first. -1 in the three filters means "no filter", and a target of -1
// can never be completed, because RecordIfCompleted asks for at least 1. It leaves loaded alone;
// the constructors set that once they are through.
void ChallengeInfo::SetDefaults()
{
    Object::Ctor();
    id = text1 = text2 = text3 = text4 = text5 = text6 = text7 = String::Empty();
    number1 = 0;
    flag1 = false;
    flag2 = true;
    sortOrder = key = 0;
    number2 = 0;
    number3 = 0;
    entryFilter = counterFilter = itemFilter = -1;
    kind = ChallengeKind::Kind1;
    mode = ChallengeMode::BestOfRun;
    subject = ChallengeSubject::Any;
    target = -1;
    progress = shownProgress = progressAtRunStart = 0;
    active = enabled = true;
    rewardType = ChallengeRewardType::ProfileBonus;
    rewardAmount = 1;
}

void ChallengeInfo::Ctor(String* challengeId)
{
    SetDefaults();
    id = challengeId;
    loaded = true;
}

// The defaults have to come first: FromDictionary does not touch shownProgress, progressAtRunStart
// or active, so they keep the values set here (0, 0 and true).
void ChallengeInfo::Ctor(JsonObject* dictionary)
{
    SetDefaults();
    FromDictionary(dictionary);
    loaded = true;
}

// Each field it reads is overwritten, so a missing key gives the fallback in its line and not the
// value held before. It always returns true; a dictionary with bad or absent entries still makes a
// usable challenge.
bool ChallengeInfo::FromDictionary(JsonObject* d)
{
    id = JsonDict::GetString(d, K("id"), DefaultId());
    text2 = JsonDict::GetString(d, K("text2"));
    text1 = JsonDict::GetString(d, K("text1"));
    text4 = JsonDict::GetString(d, K("text4"));
    text3 = JsonDict::GetString(d, K("text3"));
    text5 = JsonDict::GetString(d, K("text5"));
    text6 = JsonDict::GetString(d, K("text6"));
    enabled = JsonDict::GetBool(d, K("enabled"), true);
    text7 = JsonDict::GetString(d, K("text7"));
    entryFilter = JsonDict::GetInt(d, K("entryFilter"), -1);
    counterFilter = JsonDict::GetInt(d, K("counterFilter"), -1);
    itemFilter = JsonDict::GetInt(d, K("itemFilter"), -1);
    number1 = JsonDict::GetInt(d, K("number1"), 0);
    flag1 = JsonDict::GetBool(d, K("flag1"), false);
    flag2 = JsonDict::GetBool(d, K("flag2"), false);
    sortOrder = JsonDict::GetInt(d, K("sortOrder"), 0);
    key = JsonDict::GetInt(d, K("key"), 0);
    number2 = JsonDict::GetUInt(d, K("number2"), 0);
    number3 = JsonDict::GetULong(d, K("number3"), 0);
    target = JsonDict::GetInt(d, K("target"), -1);
    progress = JsonDict::GetInt(d, K("progress"), 0);
    kind = GenericJson::GetEnum(d, K("kind"), ChallengeKind::Kind1);
    mode = GenericJson::GetEnum(d, K("mode"), ChallengeMode::BestOfRun);
    subject = GenericJson::GetEnum(d, K("subject"), ChallengeSubject::Any);
    rewardType = GenericJson::GetEnum(d, K("rewardType"), ChallengeRewardType::ProfileBonus);
    rewardAmount = JsonDict::GetInt(d, K("rewardAmount"), 1);
    return true;
}

// Counterpart of FromDictionary, with the same keys. Schedule slots also copy their challenge
// through this pair, so a field added to one method and not the other is lost in saves and in
// those copies. shownProgress, progressAtRunStart and active are left out on purpose of the pair:
// they start from the defaults again.
JsonObject* ChallengeInfo::ToDictionary()
{
    JsonObject* d = zelkor::New<JsonObject>();
    d->Add(K("id"), id);
    d->Add(K("text1"), text1);
    d->Add(K("text2"), text2);
    d->Add(K("text3"), text3);
    d->Add(K("text4"), text4);
    d->Add(K("number1"), zelkor::Box(number1));
    d->Add(K("flag1"), zelkor::Box(flag1));
    d->Add(K("flag2"), zelkor::Box(flag2));
    d->Add(K("sortOrder"), zelkor::Box(sortOrder));
    d->Add(K("kind"), zelkor::Box(kind));
    d->Add(K("mode"), zelkor::Box(mode));
    d->Add(K("subject"), zelkor::Box(subject));
    d->Add(K("target"), zelkor::Box(target));
    d->Add(K("progress"), zelkor::Box(progress));
    d->Add(K("key"), zelkor::Box(key));
    d->Add(K("text5"), text5);
    d->Add(K("number2"), zelkor::Box(number2));
    d->Add(K("number3"), zelkor::Box(number3));
    d->Add(K("text6"), text6);
    d->Add(K("enabled"), zelkor::Box(enabled));
    d->Add(K("text7"), text7);
    d->Add(K("entryFilter"), zelkor::Box(entryFilter));
    d->Add(K("counterFilter"), zelkor::Box(counterFilter));
    d->Add(K("itemFilter"), zelkor::Box(itemFilter));
    d->Add(K("rewardType"), zelkor::Box(rewardType));
    d->Add(K("rewardAmount"), zelkor::Box(rewardAmount));
    return d;
}

// Ascending by sortOrder, for use as a sort comparison. Comparing instead of subtracting keeps
// extreme values from overflowing, and equal orders give 0.
int32_t ChallengeInfo::Compare(ChallengeInfo* a, ChallengeInfo* b)
{
    return a->sortOrder < b->sortOrder ? -1 : a->sortOrder > b->sortOrder ? 1 : 0;
}

// Searches the dictionary form rather than the fields, so whatever ToDictionary boxes as a plain
// int32 is compared: key, target, progress, the filters and so on. Enums, number2 and number3 box
// as other types and are passed over. With key 7 and target 20, both 7 and 20 return text5, while
// 8 returns null if no other int holds it. Entries can be null, as texts can, hence the check
// before GetClass.
String* ChallengeInfo::GetTextIfReferencing(int32_t value)
{
    for (auto entry : *ToDictionary())
    {
        if (entry.Value && entry.Value->GetClass() == zelkor::ClassOf<int32_t>() &&
            zelkor::Unbox<int32_t>(entry.Value) == value)
            return text5;
    }
    return nullptr;
}

bool ChallengeCatalog::LoadCatalog()
{
    // The cast gives null for a resource of another type, so the test below has to stand before
    // get_text.
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(Dravik::ResourceUtil::Load(ResourcePath()));
    if (!OrvexEngine::Object::op_Implicit(asset))
        return false;
    return LoadFromText(asset->get_text());
}

bool ChallengeCatalog::LoadFromText(String* text)
{
    JsonObject* root = JsonDict::ParseObject(text);
    if (!root || !GameDataManager::IsKnownFormat(root))
        return false;
    JsonList* list = nullptr;
    // A missing or damaged list fails the load and leaves what was loaded.
    if (!JsonDict::TryGetList(root, ListKey(), list) || !list)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("The challenge definitions hold no list under {0}"), ListKey());
        return false;
    }
    // Read into a list of its own and published only when complete, so code holding the old
    // definitions never sees a half-filled list. Elements that are not dictionaries are skipped
    // and do not fail the load.
    ChallengeList* read = ChallengeList::New();
    for (System::Object* element : *list)
        if (auto* dictionary = zelkor::As<JsonObject>(element))
            read->Add(zelkor::New<ChallengeInfo>(dictionary));
    definitions = read;
    DailyObjectiveDealer::entries = DailyObjectiveDealer::ReadSet(root);
    return true;
}

// Looks for the numeric key, not the string id. The first match wins if a key occurs twice, and
// before any load the answer is null for every key.
ChallengeInfo* ChallengeCatalog::FindById(int32_t key)
{
    if (definitions)
        for (ChallengeInfo* definition : *definitions)
            if (definition->key == key)
                return definition;
    return nullptr;
}

// A key without a definition counts as disabled.
bool ChallengeCatalog::IsEnabled(int32_t key)
{
    ChallengeInfo* definition = FindById(key);
    return definition && definition->enabled;
}

// Overwrites everything the definition decides and leaves what belongs to the player: progress,
// shownProgress and progressAtRunStart, besides key and loaded. A new definition field has to be
// added here too, or existing records keep their old value. Does nothing for null or for a key
// that has no definition.
void ChallengeCatalog::RefreshDefinition(ChallengeInfo* c)
{
    ChallengeInfo* d = c ? FindById(c->key) : nullptr;
    if (!d)
        return;
    c->id = d->id;
    c->text1 = d->text1;
    c->text2 = d->text2;
    c->text3 = d->text3;
    c->text4 = d->text4;
    c->text5 = d->text5;
    c->text6 = d->text6;
    c->text7 = d->text7;
    c->number1 = d->number1;
    c->flag1 = d->flag1;
    c->flag2 = d->flag2;
    c->sortOrder = d->sortOrder;
    c->number2 = d->number2;
    c->number3 = d->number3;
    c->entryFilter = d->entryFilter;
    c->counterFilter = d->counterFilter;
    c->itemFilter = d->itemFilter;
    c->kind = d->kind;
    c->mode = d->mode;
    c->subject = d->subject;
    c->target = d->target;
    c->active = d->active;
    c->enabled = d->enabled;
    c->rewardType = d->rewardType;
    c->rewardAmount = d->rewardAmount;
}

// Never null, so callers loop over it unchecked. Without a profile the list is a throwaway:
// anything written to it is lost. With one, a missing list is created and attached to the profile.
ChallengeList* ChallengeCatalog::ProfileChallenges()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return ChallengeList::New();
    if (!profile->challenges)
        profile->challenges = ChallengeList::New();
    return profile->challenges;
}

int32_t ChallengeCatalog::RunCounter(int32_t index)
{
    GameControllerBase* runner = GameRegistry::gameController.Get();
    GameStats* run = runner ? runner->GetRunStats() : nullptr;
    if (!run || !run->pieceKindCounts || index < 0 || index >= run->pieceKindCounts->Length())
        return 0;
    return (*run->pieceKindCounts)[index];
}

// -1 without a profile. No item filter in use equals -1, so challenges bound to an item then take
// no report.
static int32_t SelectedItemId()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    return profile ? profile->selectedItemId : -1;
}

// Applies one report to every record of the local profile. A provisional report moves only
// shownProgress, for display during a run; a final one moves progress as well and may complete the
// challenge. The filters are tested before kind, mode and subject, so a record whose filter does
// not fit has its shown value refreshed even by reports of another kind.
void ChallengeCatalog::UpdateProgress(ChallengeKind kind, ChallengeMode mode, ChallengeSubject subject, int32_t amount,
                                      int32_t entryId, int32_t counterId, bool provisional)
{
    int32_t selected = SelectedItemId();
    ChallengeList* challenges = ProfileChallenges();
    for (int32_t i = 0, count = challenges->get_Count(); i < count; ++i)
    {
        ChallengeInfo* c = (*challenges)[i];
        if (c->entryFilter != -1 && c->entryFilter != entryId)
        {
            if (provisional)
                c->shownProgress = c->progress;
            continue;
        }
        if (c->counterFilter != -1 && c->counterFilter != counterId)
        {
            if (!provisional)
                c->shownProgress = c->progress;
            else
            {
                // Another counter was reported, so the shown value is rebuilt from this
                // challenge's own run counter plus what is saved. With counterFilter 3, a run
                // counter of 4 and a saved progress of 2, it shows 6.
                if (c->counterFilter >= 0 && c->counterFilter <= 9)
                    c->shownProgress = RunCounter(c->counterFilter);
                if (c->progress >= 1)
                    c->shownProgress += c->progress;
            }
            continue;
        }
        if (c->itemFilter != -1 && c->itemFilter != selected)
        {
            if (provisional)
                c->shownProgress = c->progress;
            continue;
        }
        if (c->kind != kind || c->mode != mode || c->subject != subject)
            continue;
        switch (mode)
        {
        // A final amount counts only if it reaches the target; lesser runs leave no trace. With
        // target 500, a run of 300 keeps the old progress, while 620 is stored and then capped to
        // 500 below.
        case ChallengeMode::BestOfRun:
            if (provisional)
                c->shownProgress = amount;
            else if (amount >= c->target)
                c->progress = c->shownProgress = amount;
            break;
        case ChallengeMode::Accumulate:
            // Taken before progress is raised, or the amount would count twice. From progress 4,
            // an amount of 3 shows 7; only a final report also stores the 7.
            c->shownProgress = c->progress + amount;
            if (!provisional)
                c->progress += amount;
            break;
        // A final report replaces progress with the stat total plus the amount instead of adding
        // to it: a total of 40 and an amount of 2 store 42, whatever was there before. A
        // provisional one builds on the saved progress and does not read the totals.
        case ChallengeMode::FromStats:
            if (provisional)
                c->shownProgress = c->progress + amount;
            else
                c->progress = c->shownProgress = GetStatProgress(c) + amount;
            break;
        }
        // Capped before the completion test, so a finished challenge stands exactly at its target
        // and the excess is dropped.
        c->progress = std::min(c->progress, c->target);
        c->shownProgress = std::min(c->shownProgress, c->target);
        if (!provisional)
            RecordIfCompleted(c);
    }
}

void ChallengeCatalog::RecordIfCompleted(ChallengeInfo* challenge)
{
    // A challenge without a target is never done; the completed list is what
    // the profile's bonus and tier count, so each key goes in once.
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !challenge || challenge->target < 1 || challenge->progress < challenge->target)
        return;
    if (!profile->completedMissionIds)
        profile->completedMissionIds = System::Collections::Generic::List<int32_t>::New();
    if (!profile->completedMissionIds->Contains(challenge->key))
        profile->completedMissionIds->Add(challenge->key);
}

// Maps a challenge's kind to the stat total or profile count that measures it. The result is not
// capped; callers do that or divide by the target. Returns 0 and logs if the profile, data
// manager, totals or challenge is missing.
int32_t ChallengeCatalog::GetStatProgress(ChallengeInfo* challenge)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    StatTotals* totals = profile ? profile->GetStatTotals() : nullptr;
    if (!profile || !GameDataManager::GetInstance() || !totals || !challenge)
    {
        Dravik::DravikLog::LogError(LogTag(), ZSTR("No profile, data manager, stat totals or challenge for the stats"));
        return 0;
    }
    int32_t kind = static_cast<int32_t>(challenge->kind);
    int32_t baseItem = GameDataManager::GetEntryIntOrDefault(profile->selectedItemId, 0);
    switch (kind)
    {
    case 0:
        return totals->GetTotal(6);
    case 1:
        return totals->GetTotal(5);
    case 2:
        return totals->GetTotal(3);
    case 5:
        return totals->GetTotal(7);
    case 11:
        return profile->CountItemsWithSetEntry();
    case 46:
        return profile->CountSelectableSetEntries(baseItem);
    case 48:
        // Counts only while the challenge's own item is the selected one; with any other item
        // selected the answer is 0.
        return challenge->itemFilter == profile->selectedItemId ? totals->GetKeyedTotal(profile->selectedItemId, 5) : 0;
    case 49:
        return profile->counterA;
    case 52:
        return profile->counterB;
    case 51:
    {
        ContentCatalog* catalog = GameRegistry::contentCatalog;
        return catalog ? catalog->CountOwnedNonZeroIds() : 0;
    }
    default:
        break;
    }
    if ((kind >= 37 && kind <= 45) || kind == 47)
    {
        // Sums total 5 over the base item and the owned items of its group. The base item is
        // skipped in the loop because it is already in the sum. With 10 for the base, 5 for an
        // owned item and 7 for one not owned, the result is 15.
        int32_t sum = totals->GetKeyedTotal(baseItem, 5);
        System::Collections::Generic::List<int32_t>* group = nullptr;
        if (profile->groupItems && profile->groupItems->TryGetValue(baseItem, group) && group)
            for (int32_t item : *group)
                if (item != baseItem && profile->OwnsItem(item))
                    sum += totals->GetKeyedTotal(item, 5);
        return sum;
    }
    // A kind without a source keeps the progress it has, so asking for it does not wipe a record.
    Dravik::DravikLog::LogError(LogTag(), ZSTR("No stat source for kind {0} of challenge {1}"), kind, challenge->id);
    return challenge->progress;
}

// Gives progress as a share of the target, or false with a fraction of -1 when there is no
// meaningful share: a target below 2, or a BestOfRun challenge outside the shown view. The target
// test also keeps the division from zero. With progress 3, shownProgress 5 and target 10 the
// answer is 0.5 with useShown and 0.3 without; progress already at the target is used in either
// case.
bool ChallengeCatalog::GetProgressFraction(ChallengeInfo* c, bool useShown, float& fraction)
{
    fraction = -1.0f;
    if (!useShown && c->mode == ChallengeMode::BestOfRun)
        return false;
    if (c->target < 2)
        return false;
    // Not a pure query: an empty stat challenge is filled from the totals here, and the value
    // stays in the record.
    if (c->mode == ChallengeMode::FromStats && c->progress < 1)
        c->progress = GetStatProgress(c);
    int32_t value = c->progress;
    if (value < c->target && useShown)
        value = c->shownProgress;
    fraction = static_cast<float>(value) / static_cast<float>(c->target);
    return true;
}

// Keeps each record's progress in progressAtRunStart, as a baseline for later comparison.
void ChallengeCatalog::SnapshotProgress()
{
    for (ChallengeInfo* c : *ProfileChallenges())
        c->progressAtRunStart = c->progress;
}

// Clears saved progress only. shownProgress keeps its value until another update, and a key
// already in the completed list stays there.
void ChallengeCatalog::ResetProgressOfKind(ChallengeKind kind)
{
    for (ChallengeInfo* c : *ProfileChallenges())
        if (c->kind == kind)
            c->progress = 0;
}

bool ChallengeCatalog::HasChallengeOfKind(ChallengeKind kind)
{
    for (ChallengeInfo* c : *ProfileChallenges())
        if (c->kind == kind)
            return true;
    return false;
}

// For example, completed ProfileBonus rewards of 1 and 2 and a Type0 reward of 5 give 10 + 1 + 2 =
// 13. A completed key whose definition is gone adds nothing.
int32_t ChallengeCatalog::SumCompletedBonus(PlayerProfile* profile)
{
    int32_t sum = 10;
    if (!profile || !profile->completedMissionIds)
        return sum;
    for (int32_t key : *profile->completedMissionIds)
        if (ChallengeInfo* d = FindById(key); d && d->rewardType == ChallengeRewardType::ProfileBonus)
            sum += d->rewardAmount;
    return sum;
}

void ChallengeCatalog::RefreshProfileChallenges(PlayerProfile* profile)
{
    if (!profile || !definitions)
        return;
    if (!profile->challenges)
        profile->challenges = ChallengeList::New();
    for (ChallengeInfo* definition : *definitions)
    {
        ChallengeInfo* record = nullptr;
        for (ChallengeInfo* c : *profile->challenges)
            if (c && c->key == definition->key)
            {
                record = c;
                break;
            }
        if (!record)
        {
            record = zelkor::New<ChallengeInfo>(definition->id);
            // The key has to be set before RefreshDefinition, which finds the definition by it;
            // without it the new record would keep the constructor's defaults.
            record->key = definition->key;
            profile->challenges->Add(record);
        }
        RefreshDefinition(record);
    }
}

} // namespace Quenmoor
