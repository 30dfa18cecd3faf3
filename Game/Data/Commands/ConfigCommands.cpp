/*
 * Applies config script lines, already split into fields, to the game's settings and services,
 * with one command class per topic. Each constructor adds its keywords to the inherited list;
 * Execute asks FindCase which of them the line carries and acts on the index, so the order of the
 * Add calls and the case numbers must agree. Values start at field 2. Plain values and raw rows go
 * into the shared ServicesConfig, while other lines are handed on to managers, the challenge
 * schedule, the store or the catalogues. errorCode is set as soon as the keyword is known, before
 * the values are checked.
 */
#include "Game/Data/Commands/ConfigCommands.h"

#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Data/Catalogue/ContentCatalog.h"
#include "Game/Data/Analytics/GameAnalytics.h"
#include "Game/Data/Analytics/SamplingHolder.h"
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/GameTuningData.h"
#include "Game/Data/Manager/GameDataSettings.h"
#include "Game/Data/Rewards/RewardManager.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/ServerMessageItem.h"
#include "Game/Data/Config/ConfigScriptRunner.h"
#include "Game/Data/Config/ServicesConfig.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/AdMediationRules.h"
#include "Game/Services/Conditions/TargetingRequirement.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Platform/PlatformServices.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Support/SamplingRecords.h"
#include "Game/Settings/Support/SupportTools.h"
#include "Game/Store/StoreController.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <algorithm>
#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::AdsConfigCommand, "", "AdsConfigCommand", "Game")
{
    using Quenmoor::AdsConfigCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::AnalyticsConfigCommand, "", "AnalyticsConfigCommand", "Game")
{
    using Quenmoor::AnalyticsConfigCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PrefabSetCommand, "", "PrefabSetCommand", "Game")
{
    using Quenmoor::PrefabSetCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeConfigCommand, "", "ChallengeConfigCommand", "Game")
{
    using Quenmoor::ChallengeConfigCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameDataCommand, "", "GameDataCommand", "Game")
{
    using Quenmoor::GameDataCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentPackCommand, "", "ContentPackCommand", "Game")
{
    using Quenmoor::ContentPackCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ConfigRowCommand, "", "ConfigRowCommand", "Game")
{
    using Quenmoor::ConfigRowCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::MessageCommand, "", "MessageCommand", "Game")
{
    using Quenmoor::MessageCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::RewardConfigCommand, "", "RewardConfigCommand", "Game")
{
    using Quenmoor::RewardConfigCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::EventConfigCommand, "", "EventConfigCommand", "Game")
{
    using Quenmoor::EventConfigCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::InboxItemCommand, "", "InboxItemCommand", "Game")
{
    using Quenmoor::InboxItemCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ConfigRowCommandB, "", "ConfigRowCommandB", "Game")
{
    using Quenmoor::ConfigRowCommandB;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentCatalogCommand, "", "ContentCatalogCommand", "Game")
{
    using Quenmoor::ContentCatalogCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SupportCommand, "", "SupportCommand", "Game")
{
    using Quenmoor::SupportCommand;
    b.Sealed();
    ZELKOR_STATIC_FIELD(keywordMap, Public);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::JsonDict;
using Dravik::JsonObject;
using System::String;
template <class T> using List = System::Collections::Generic::List<T>;
using Fields = ConfigScriptCommand::Fields;

namespace
{
// A null array counts as 0 fields, so the length test at the top of each Execute also turns away a
// null line before anything is indexed.
int32_t Count(Fields* fields)
{
    return fields ? fields->get_Length() : 0;
}

// Gives null for empty text, for text the parser throws on and for JSON whose top level is not an
// object, so callers need a single null test for all three.
JsonObject* ReadObject(String* json)
{
    if (String::IsNullOrEmpty(json))
        return nullptr;
    try
    {
        return zelkor::As<JsonObject>(Dravik::Json::Deserialize(json));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        return nullptr;
    }
}

// Copies the fields into a new list, so a stored row stays as it was even if the array changes
// later. fields must not be null; the callers have tested the count by then.
List<String*>* RowOf(Fields* fields)
{
    auto* row = List<String*>::New();
    for (String* field : *fields)
        row->Add(field);
    return row;
}

// The player's message from the script. The line's flag is kept out of
// hide-on-press: a popup that never hides with no callback to close it
// would hold the player.
void ShowMessage(String* title, String* body, bool)
{
    // Without a UI manager the message is dropped, and MessageCommand still reports the line as
    // done.
    if (ScreenManagerBase* ui = GameRegistry::uiManager.Get())
        ui->ShowMessagePopup(title, body, ZSTR("OK"), nullptr, true);
}

// At most this much memory the limit is capped at five.
constexpr int32_t kSmallDeviceMemoryMB = 512;

// The handlers dereference the result at once, so an instance has to be available whenever a
// script line runs.
ServicesConfig* Config()
{
    return ServicesConfig::GetInstance();
}

// A ChallengeRewardType member name, exactly; other texts give 0.
int32_t RewardKindOf(String* text)
{
    ChallengeRewardType kind = ChallengeRewardType::Type0;
    return ConfigScriptCommand::TryEnumByName(text, false, kind) ? static_cast<int32_t>(kind) : 0;
}

// Works in two passes. The first runs only when the record reads and its conditions are met: it
// sets one reset limit, chosen by the record's own kind, and applies the network settings the
// record lists. The second gives defaults to each network for which HasSettings still says no,
// whether or not the record counted. The caller must have made sure of three fields. Only a
// missing manager gives false.
bool ApplyMediationRule(int32_t adType, Fields* fields)
{
    Dravik::AdMediationManager* manager = Dravik::AdMediationManager::get_Instance();
    if (!manager)
        return ConfigScriptCommand::LogLineError("Ad mediation line without an ad mediation manager", fields), false;
    // A line whose record does not read changes no limit; the defaults below
    // still go in.
    if (JsonObject* read = ReadObject((*fields)[2]))
    {
        auto* rules = zelkor::New<Dravik::AdMediationRules>();
        rules->Read(read);
        if (rules->IsMet(GameDataManager::GetDataContext(), Dravik::LocaleService::GetLocaleInfo(false)))
        {
            if (rules->kind == Dravik::kRewardedVideo)
                manager->rewardedResetLimit = rules->resetLimit;
            else
                manager->interstitialResetLimit = rules->resetLimit;
            // Looks up the ids 0 to 6 one by one instead of walking the map, so settings listed
            // under any other number are not applied.
            for (int32_t network = 0; network <= 6; ++network)
            {
                Dravik::AdNetworkSettings* settings = nullptr;
                if (rules->networks->TryGetValue(network, settings))
                    manager->ApplySettings(adType, settings);
            }
        }
    }
    for (int32_t network = 0; network <= 6; ++network)
        if (!manager->HasSettings(network))
            manager->ApplySettings(adType, zelkor::New<Dravik::AdNetworkSettings>(network));
    return true;
}
} // namespace

// Handed to FindCase with each line. Every command class has its own map because the same index
// means different keywords: 0 is AdsIntervalA here and AnalyticsSampling in the next class.
ConfigScriptCommand::KeywordMap* AdsConfigCommand::keywordMap = nullptr;

// The base constructor goes first because the Add calls use the inherited keyword list. The order
// matters to Execute: AdsMediation0 comes third, so it is index 2. A new keyword belongs at the
// end, with its own case, or the later indexes and error codes shift.
void AdsConfigCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("AdsIntervalA"));
    keywords->Add(ZSTR("AdsIntervalB"));
    keywords->Add(ZSTR("AdsMediation0"));
    keywords->Add(ZSTR("AdsMediation1"));
}

ConfigScriptCommand::KeywordMap* AnalyticsConfigCommand::keywordMap = nullptr;

void AnalyticsConfigCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("AnalyticsSampling"));
    keywords->Add(ZSTR("AnalyticsEventSampling"));
    keywords->Add(ZSTR("AnalyticsEvents"));
}

ConfigScriptCommand::KeywordMap* PrefabSetCommand::keywordMap = nullptr;

void PrefabSetCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("PrefabSetTable"));
    keywords->Add(ZSTR("PrefabSetTableB"));
    keywords->Add(ZSTR("PrefabSetRow"));
    // The placement table applies a handed line by its kind, the line's
    // keyword: these two keywords are its two kinds.
    keywords->Add(SetPlacementTable::setPlacementsKind());
    keywords->Add(SetPlacementTable::characterPlacementsKind());
}

ConfigScriptCommand::KeywordMap* ChallengeConfigCommand::keywordMap = nullptr;

void ChallengeConfigCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("ChallengeStreakRewards"));
    keywords->Add(ZSTR("ChallengeTags"));
    keywords->Add(ZSTR("ChallengeDaily"));
    keywords->Add(ZSTR("ChallengeWeekly"));
    keywords->Add(ZSTR("ChallengeReminder1"));
    keywords->Add(ZSTR("ChallengeReminder2"));
}

ConfigScriptCommand::KeywordMap* GameDataCommand::keywordMap = nullptr;

void GameDataCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("GameDataRow"));
    keywords->Add(ZSTR("GameDataRowB"));
    keywords->Add(ZSTR("GameDataLimit"));
    keywords->Add(ZSTR("GameDataTable"));
}

ConfigScriptCommand::KeywordMap* ContentPackCommand::keywordMap = nullptr;

void ContentPackCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("ContentPackRow"));
    keywords->Add(ZSTR("ContentPackTable"));
    keywords->Add(ZSTR("ContentPackTableB"));
    keywords->Add(ZSTR("ContentPackTableC"));
}

ConfigScriptCommand::KeywordMap* ConfigRowCommand::keywordMap = nullptr;

void ConfigRowCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("ConfigRowA"));
}

ConfigScriptCommand::KeywordMap* MessageCommand::keywordMap = nullptr;

void MessageCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("Message"));
    keywords->Add(ZSTR("RefreshInterval"));
}

ConfigScriptCommand::KeywordMap* RewardConfigCommand::keywordMap = nullptr;

void RewardConfigCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("RewardIds"));
    keywords->Add(ZSTR("RewardFactors"));
    keywords->Add(ZSTR("RewardWeighted"));
    keywords->Add(ZSTR("RewardTable"));
    keywords->Add(ZSTR("RewardTierRules"));
    keywords->Add(ZSTR("RewardSelection"));
}

ConfigScriptCommand::KeywordMap* EventConfigCommand::keywordMap = nullptr;

void EventConfigCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("EventReward"));
    keywords->Add(ZSTR("EventDefinition"));
    keywords->Add(ZSTR("EventStoreItem"));
}

ConfigScriptCommand::KeywordMap* InboxItemCommand::keywordMap = nullptr;

void InboxItemCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("InboxTable"));
    keywords->Add(ZSTR("InboxItem"));
    keywords->Add(ZSTR("InboxItemB"));
}

ConfigScriptCommand::KeywordMap* ConfigRowCommandB::keywordMap = nullptr;

void ConfigRowCommandB::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("ConfigRowB"));
}

ConfigScriptCommand::KeywordMap* ContentCatalogCommand::keywordMap = nullptr;

void ContentCatalogCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("CatalogEntry"));
    keywords->Add(ZSTR("CatalogOrder"));
}

ConfigScriptCommand::KeywordMap* SupportCommand::keywordMap = nullptr;

void SupportCommand::Ctor()
{
    ConfigScriptCommand::Ctor();
    keywords->Add(ZSTR("Support"));
}

// ---- Ads -----------------------------------------------------------------

bool AdsConfigCommand::Execute(int32_t, Fields* fields)
{
    // A line that is too short, or whose keyword this command does not know, passes with true and
    // leaves errorCode untouched.
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return true;
    // The code is the base plus the index, so AdsIntervalA gives 1201 and AdsMediation1, index 3,
    // gives 1204.
    errorCode = 1201 + which;
    int32_t n = Count(fields);
    int32_t value = 0;
    switch (which)
    {
    case 0:
        // The count is tested first, so field 3 is read only when it exists. In the return below,
        // the comma runs the log call and then yields false; the other handlers use the same form.
        if (n != 4 || !TryInt((*fields)[3], value))
            return LogLineError("Ad interval line needs four fields and a number", fields), false;
        Config()->adIntervalA = value;
        // The results' interstitial reads its interval from the tuning.
        GameTuningData::interstitialRunInterval = value;
        return true;
    case 1:
        if (n != 4 || !TryInt((*fields)[3], value))
            return LogLineError("Ad interval line needs four fields and a number", fields), false;
        // Field 2 is an optional device requirement, and empty text puts no condition on the
        // interval. Text that does not read, or a requirement that is not met, does not fail the
        // line but turns the interval into -1: a line with 3 and an unmet requirement stores -1 in
        // both places below, replacing the earlier interval.
        if (!String::IsNullOrEmpty((*fields)[2]))
        {
            DeviceRequirement* requirement = zelkor::New<DeviceRequirement>();
            JsonObject* read = ReadObject((*fields)[2]);
            if (read)
                requirement->FromDictionary(read);
            if (!read || !requirement->IsMet(GameDataManager::GetDataContext()))
                value = -1;
        }
        Config()->adIntervalB = value;
        // The second interstitial is the pause screen's.
        GameTuningData::pauseInterstitialInterval = value;
        return true;
    // Covers indexes 2 and 3; taking off 2 turns them into ad types 0 and 1.
    default:
        if (n != 3)
        {
            DravikLog::LogError(LogTag(), ZSTR("Mediation line for ad type {0} needs three fields: {1}"), which - 2,
                                JoinFields(fields));
            return false;
        }
        return ApplyMediationRule(which - 2, fields);
    }
}

// ---- Analytics -------------------------------------------------------------

bool AnalyticsConfigCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return LogLineError("Analytics line has no keyword", fields), false;
    // The other commands here let an unknown keyword pass with true; this one refuses it.
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return LogLineError("Unknown analytics keyword", fields), false;
    // These codes do not follow on from one another, so a table maps index to code:
    // AnalyticsSampling gives 1244, AnalyticsEventSampling 1245 and AnalyticsEvents 1205. A new
    // keyword needs an entry here too, or its index would run past the end.
    static const int32_t kCodes[] = {1244, 1245, 1205};
    errorCode = kCodes[which];
    if (Count(fields) != 3)
        return LogLineError("Analytics line needs three fields", fields), false;
    JsonObject* read = ReadObject((*fields)[2]);
    if (!read)
        return LogLineError("Analytics line needs a JSON object", fields), false;
    switch (which)
    {
    case 0:
    {
        // The record is read into a new object and handed over only once FromDictionary accepts
        // it, so a refused line leaves the current sampling alone. The event sampling case works
        // the same way.
        auto* config = zelkor::New<SamplingConfig>();
        if (!config->FromDictionary(read))
            return LogLineError("Sampling record refused", fields), false;
        GameAnalytics::SetSamplingConfig(config);
        return true;
    }
    case 1:
    {
        auto* record = zelkor::New<EventSampling>();
        if (!record->FromDictionary(read))
            return LogLineError("Event sampling record refused", fields), false;
        GameAnalytics::ReplaceEventSampling(record);
        return true;
    }
    default:
    {
        // Either list may be absent, as the results of the two reads are not tested and the line
        // still succeeds. The disabling call comes last, which settles the order for an event
        // named in both lists.
        List<String*>* on = nullptr;
        List<String*>* off = nullptr;
        JsonDict::TryGetStringList(read, ZSTR("on"), on);
        JsonDict::TryGetStringList(read, ZSTR("off"), off);
        GameAnalytics::SetEventsEnabled(on, true);
        GameAnalytics::SetEventsEnabled(off, false);
        return true;
    }
    }
}

// ---- Prefab sets -------------------------------------------------------------

bool PrefabSetCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return true;
    errorCode = 1206 + which;
    switch (which)
    {
    case 0:
    case 1:
    {
        // Both table keywords need the manager and at least one value. If either is lacking the
        // line gives false without a log entry here; otherwise the manager's own answer is
        // returned.
        PrefabSetManager* sets = PrefabSetManager::Instance();
        if (!sets || Count(fields) <= 2)
            return false;
        return which == 0 ? sets->OnCommonSetDownloaded(fields) : sets->OnSetDownloaded(fields);
    }
    case 2:
        // Rows pile up: each line adds one to the list and replaces none of the earlier ones.
        Config()->prefabSetRows->Add(RowOf(fields));
        return true;
    default:
        // Serves both placement keywords, indexes 3 and 4. The fields are joined into one text
        // again because the table takes the whole line.
        SetPlacementTable::AddOverride(JoinFields(fields));
        return true;
    }
}

// ---- Challenges ----------------------------------------------------------------

bool ChallengeConfigCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return true;
    errorCode = 1211 + which;
    int32_t n = Count(fields);
    switch (which)
    {
    case 0:
    {
        if (n <= 4)
            return LogLineError("Streak reward line needs more than four fields", fields), false;
        // Read every pair first: a malformed pair leaves the table as it was.
        auto* amounts = List<int32_t>::New();
        auto* texts = List<String*>::New();
        // Amount and text pairs start at field 3, after the reward kind in field 2. With 7 fields,
        // i takes 0 and 2 and reads the pairs 3/4 and 5/6. With 6 fields only 3/4 is read and the
        // unpaired last field is ignored. The bound of n - 1 keeps i + 4 inside the array.
        for (int32_t i = 0; i + 3 < n - 1; i += 2)
        {
            int32_t amount = 0;
            if (!TryInt((*fields)[i + 3], amount))
                return LogLineError("Streak reward amount is not a number", fields), false;
            amounts->Add(amount);
            texts->Add((*fields)[i + 4]);
        }
        // The three are replaced together, once every amount has parsed. Amounts and texts
        // therefore have the same length and belong together by index.
        Config()->streakRewardKind = RewardKindOf((*fields)[2]);
        Config()->streakRewardAmounts = amounts;
        Config()->streakRewardTexts = texts;
        return true;
    }
    case 1:
        ChallengeSchedule::LoadTags(nullptr);
        if (n != 3)
            return false;
        ChallengeSchedule::LoadTags(fields);
        return true;
    case 2:
        // The flag carries the keyword on to the shared slot code: true for ChallengeDaily, false
        // for ChallengeWeekly.
        return ChallengeSchedule::DefineSlot(fields, true);
    case 3:
        return ChallengeSchedule::DefineSlot(fields, false);
    case 4:
        return ChallengeSchedule::SetFirstReminder(fields);
    default:
        return ChallengeSchedule::SetSecondReminder(fields);
    }
}

// ---- Game data -------------------------------------------------------------------

bool GameDataCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return true;
    errorCode = 1217 + which;
    switch (which)
    {
    case 0:
    case 1:
        // Both row keywords feed the same list. The copy includes the keyword field, so a reader
        // can still tell the two apart.
        Config()->gameDataRows->Add(RowOf(fields));
        return true;
    case 2:
    {
        if (Count(fields) <= 2)
            return LogLineError("Limit line needs a value", fields), false;
        int32_t value = 0;
        // A value that is not a number is passed over: the stored limit stays and the line still
        // counts as done.
        if (!TryInt((*fields)[2], value))
            return true;
        // The cap only ever lowers the value: on a device with 512 MB or less, 8 becomes 5 and 3
        // stays 3. With more memory the value is stored as read.
        if (OrvexEngine::SystemInfo::get_systemMemorySize() <= kSmallDeviceMemoryMB)
            value = std::min(value, 5);
        Config()->limitedCount = value;
        return true;
    }
    default:
    {
        // The manager gets a copy of the row, and its answer is the line's result; without a
        // manager the line fails.
        GameDataManager* manager = GameDataManager::GetInstance();
        return manager && manager->AddContentItemFromLine(RowOf(fields));
    }
    }
}

// ---- Content packs -----------------------------------------------------------------

bool ContentPackCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return true;
    errorCode = 1221 + which;
    // A row is only stored, so it is dealt with before the catalogue is fetched and succeeds even
    // when there is none.
    if (which == 0)
    {
        Config()->contentPackRows->Add(RowOf(fields));
        return true;
    }
    ContentPackCatalog* catalog = ContentPackCatalog::GetInstance();
    if (!catalog)
        return false;
    // The catalogue's handlers read download results: the same texts as objects.
    auto* result = System::Array<System::Object*>::New(Count(fields));
    for (int32_t i = 0; i < Count(fields); ++i)
        (*result)[i] = (*fields)[i];
    switch (which)
    {
    case 1:
        return catalog->HandleCatalogueInfoData(result);
    case 2:
        return catalog->HandleAuxiliaryInfoData(result);
    default:
        return catalog->HandlePackData(result);
    }
}

// ---- Rows ------------------------------------------------------------------------

bool ConfigRowCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2 || FindCase(keywordMap, fields) < 0)
        return true;
    errorCode = 1225;
    // Stores the array itself, not a copy such as RowOf makes, so the caller must not change or
    // reuse it afterwards.
    Config()->rowsA->Add(fields);
    return true;
}

bool ConfigRowCommandB::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2 || FindCase(keywordMap, fields) < 0)
        return true;
    errorCode = 1240;
    // Also keeps the array without copying it. The separate list keeps these rows apart from those
    // of ConfigRowA.
    Config()->rowsB->Add(fields);
    return true;
}

// ---- Messages ------------------------------------------------------------------------

bool MessageCommand::UsesConditions(String* word)
{
    // True for Message and false for RefreshInterval. Item 0 is the first keyword the constructor
    // adds, so putting another one ahead of it would change the answer.
    return String::Equals(CutKeyword(word), keywords->get_Item(0));
}

bool MessageCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return true;
    errorCode = 1226 + which;
    if (which == 0)
    {
        // The JSON record is in field 4; fields 2 and 3 have to be present but are not read here.
        // A record without a title shows as News, and one without a body shows an empty text.
        if (Count(fields) != 5)
            return false;
        JsonObject* read = ReadObject((*fields)[4]);
        if (!read)
            return false;
        String* title = JsonDict::GetString(read, ZSTR("title"), ZSTR("News"));
        String* body = JsonDict::GetString(read, ZSTR("body"), ZSTR(""));
        bool flag = JsonDict::GetBool(read, ZSTR("flag"), false);
        // The store is optional: its flag is set when there is one, and the message is shown
        // either way.
        if (CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get())
            store->SetPendingFlag();
        ShowMessage(title, body, flag);
        return true;
    }
    if (Count(fields) != 3)
        return false;
    double hours = 0.0;
    if (!System::Double::TryParse((*fields)[2], hours))
        return LogLineError("Refresh interval is not a number", fields), false;
    // Every scheduled run sets its next check to now plus the interval: one
    // that is no date would stop each of them.
    const double ticks = static_cast<double>(System::DateTime::get_Now().get_Ticks()) +
                         hours * static_cast<double>(System::TimeSpan::kTicksPerHour);
    // The sum is done in doubles, so a huge interval shows up as a number beyond kMaxTicks where
    // 64-bit integers could overflow. The range test is written as a negation, so a NaN fails it
    // as well.
    if (!std::isfinite(hours) || !(ticks >= 0.0 && ticks <= static_cast<double>(System::DateTime::kMaxTicks)))
        return LogLineError("Refresh interval is out of range", fields), false;
    // Saves the parsed number turned back into text, not the field as it came. A refused line
    // never gets this far, so the earlier interval stays in the prefs.
    OrvexEngine::PlayerPrefs::SetString(ConfigScriptRunner::RefreshIntervalKey(), System::Double::ToString(hours));
    return true;
}

// ---- Rewards ---------------------------------------------------------------------------

bool RewardConfigCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    // The comma logs the line and then yields true, so an unknown keyword leaves a trace but does
    // not count as a failure.
    if (which < 0)
        return LogLineError("Unknown reward keyword", fields), true;
    errorCode = 1229 + which;
    int32_t n = Count(fields);
    switch (which)
    {
    case 0:
    {
        // The old ids are dropped before anything is checked, so a line with no ids or with a bad
        // one leaves an empty list. The new ids gather in a local list first: the values 4, 7, x
        // do not leave 4 and 7 behind.
        Config()->rewardIdList = List<int32_t>::New();
        if (n <= 2)
            return LogLineError("Reward id line has no ids", fields), false;
        auto* ids = List<int32_t>::New();
        for (int32_t i = 2; i < n; ++i)
        {
            int32_t id = 0;
            if (!TryInt((*fields)[i], id))
                return LogLineError("Reward id is not a number", fields), false;
            ids->Add(id);
        }
        Config()->rewardIdList = ids;
        return true;
    }
    case 1:
        // A line of another length, or a record that does not read, changes nothing and still
        // gives true. A record that reads sets both factors, using 1 for one it does not name.
        if (n == 3)
            if (JsonObject* read = ReadObject((*fields)[2]))
            {
                Config()->factorA = JsonDict::GetInt(read, ZSTR("factorA"), 1);
                Config()->factorB = JsonDict::GetInt(read, ZSTR("factorB"), 1);
            }
        return true;
    case 2:
    {
        // Without a game data manager the line is passed over with true and the old entries stay.
        if (!GameDataManager::GetInstance())
            return true;
        int32_t count = 0;
        // A missing or unreadable count becomes 0, so the next test refuses it together with zero
        // and negative counts.
        if (n < 3 || !TryInt((*fields)[2], count))
            count = 0;
        if (count < 1)
            return LogLineError("Weighted entry count below 1", fields), false;
        // A line shorter than its count says is refused whole.
        if (static_cast<int64_t>(count) * 4 + 3 > n)
            return LogLineError("Weighted entry line is shorter than its count", fields), false;
        // Count and length have been checked by now, so a refused line leaves the old entries in
        // place. From here on the shared list is rebuilt in place, and anyone holding it sees it
        // change.
        auto* entries = Config()->weightedEntries;
        entries->Clear();
        for (int32_t e = 0; e < count; ++e)
        {
            // Three leading fields are followed by four per entry: kind, factor, weight and key.
            // Entry 0 starts at 3 and entry 1 at 7, so a count of 2 takes 11 fields.
            int32_t at = 4 * e + 3;
            auto* entry = zelkor::New<WeightedEntry>();
            WeightedKind kind{};
            entry->kind = TryEnumByName((*fields)[at], true, kind) ? static_cast<int32_t>(kind) : -1;
            float factor = 0.0f;
            // A null text is kept away from TryParse. Like an unreadable one it gives a factor of
            // 0, which drops the entry further down.
            if (!(*fields)[at + 1] || !System::Single::TryParse((*fields)[at + 1], factor))
                factor = 0.0f;
            entry->factor = factor;
            int32_t weight = 1;
            if (!TryInt((*fields)[at + 2], weight))
                weight = 1;
            // The stored weight ends up between 1 and 100. The log call comes before the
            // assignment, so it shows the weight as read: 250 is logged as 250 and stored as 100.
            // An unreadable weight has already become 1 without a log entry.
            if (weight < 1)
                DravikLog::LogInfo(LogTag(), ZSTR("Weight {0} raised to 1"), weight), weight = 1;
            if (weight > 100)
                DravikLog::LogInfo(LogTag(), ZSTR("Weight {0} lowered to 100"), weight), weight = 100;
            entry->weight = weight;
            entry->key = (*fields)[at + 3];
            // An unknown kind or a zero factor costs only this entry. The loop goes on and the
            // line succeeds, so the list can end up shorter than count, or even empty.
            if (entry->kind == -1 || entry->factor == 0.0f)
            {
                DravikLog::LogError(LogTag(), ZSTR("Weighted entry {0} skipped: {1}"), e, JoinFields(fields));
                continue;
            }
            entries->Add(entry);
        }
        return true;
    }
    case 3:
        // The length test comes first, so a line without values fails here and never reaches the
        // reward manager. The tier rules do the same.
        return n > 2 && RewardManager::OnTableDownloaded(fields);
    case 4:
        return n > 2 && RewardManager::OnTierRulesDownloaded(fields);
    default:
        if (n < 3)
            return false;
        // Only the names the line carries are replaced: with 4 fields the first two change and
        // selectionName2 keeps its earlier value.
        Config()->selectionName0 = (*fields)[2];
        if (n >= 4)
            Config()->selectionName1 = (*fields)[3];
        if (n >= 5)
            Config()->selectionName2 = (*fields)[4];
        return true;
    }
}

// ---- Events ------------------------------------------------------------------------------

bool EventConfigCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return LogLineError("Unknown event keyword", fields), true;
    errorCode = 1235 + which;
    int32_t n = Count(fields);
    switch (which)
    {
    case 0:
    {
        int32_t amount = 0;
        if (n != 4 || !TryInt((*fields)[3], amount))
            return LogLineError("Event reward line needs four fields and a number", fields), false;
        int32_t kind = RewardKindOf((*fields)[2]);
        // The upper limit depends on the kind: 50 becomes 10 for Type1 but stays 50 for Type0,
        // whose limit is 1000. Other kinds have none.
        if (kind == static_cast<int32_t>(ChallengeRewardType::Type1))
            amount = std::min(10, amount);
        else if (kind == static_cast<int32_t>(ChallengeRewardType::Type0))
            amount = std::min(1000, amount);
        Config()->rewardKind = kind;
        Config()->rewardAmount = amount;
        return true;
    }
    case 1:
    {
        // The raw line is kept even when it is too short to define an event, and the store refresh
        // at the end also runs either way.
        Config()->eventLine = RowOf(fields);
        bool result = false;
        if (n > 3)
        {
            auto* pending = zelkor::New<PendingEventDefinition>();
            pending->name = (*fields)[2];
            System::DateTime date;
            // A date that does not parse is not an error: the field keeps the value it had in the
            // new object and the event is still handed over.
            if (ChallengeSchedule::TryParseDate((*fields)[3], date))
                pending->start = date;
            if (n > 4 && ChallengeSchedule::TryParseDate((*fields)[4], date))
                pending->end = date;
            if (n > 5)
                pending->extraText = (*fields)[5];
            // The definition is complete before the manager gets it, and it replaces any event
            // already pending. Without a manager it is dropped, though the line still gives true.
            if (GameDataManager* manager = GameDataManager::GetInstance())
                manager->pendingEvent = pending;
            result = true;
        }
        else
            LogLineError("Event definition line needs a name and a start", fields);
        // Comes after pendingEvent is set, so a refresh that looks at it finds the new event.
        if (StoreController* store = GameRegistry::storeComponent.Get())
            store->RefreshEventItems();
        return result;
    }
    default:
    {
        StoreController* store = GameRegistry::storeComponent.Get();
        // Succeeds only with exactly three fields, a store that is present and an offer the store
        // accepts.
        return n == 3 && store && store->AddOfferFromFields(fields);
    }
    }
}

// ---- Inbox ----------------------------------------------------------------------------------

bool InboxItemCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return LogLineError("Unknown inbox keyword", fields), true;
    // InboxItem and InboxItemB, indexes 1 and 2, are treated alike from here on and share code
    // 1239.
    which = std::min(which, 1);
    errorCode = 1238 + which;
    if (which == 0)
    {
        CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get();
        return store && store->OnConfigReceived(fields);
    }
    if (Count(fields) != 3)
        return false;
    auto* item = zelkor::New<ServerMessageItem>((*fields)[2]);
    CategorizedItemStore* store = GameRegistry::storeItemsComponent.Get();
    // An item an earlier run delivered and that has left the store stays
    // gone.
    if (store && item->IsEligible() && !store->IsAlreadySeen(item))
        store->AddItem(item);
    // An item that is not eligible or was seen before, or a missing store, is no failure: true
    // only says that the line had the right shape.
    return true;
}

// ---- Catalogue -------------------------------------------------------------------------------

bool ContentCatalogCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2)
        return true;
    int32_t which = FindCase(keywordMap, fields);
    if (which < 0)
        return true;
    errorCode = 1241 + which;
    ContentCatalog* catalog = GameRegistry::contentCatalog;
    // Both keywords need the catalogue and at least one value. Otherwise the line fails without a
    // log entry here, with errorCode already at 1241 or 1242.
    if (!catalog || Count(fields) < 3)
        return false;
    return which == 0 ? catalog->OnEntryDownloaded(fields) : catalog->OnOrderDownloaded(fields);
}

// ---- Support ----------------------------------------------------------------------------------

bool SupportCommand::Execute(int32_t, Fields* fields)
{
    if (Count(fields) < 2 || FindCase(keywordMap, fields) < 0)
        return true;
    // There is one keyword, so the code is fixed. The support tools get the whole line as one
    // text, keyword included, and their answer is the result.
    errorCode = 1243;
    // The script runs before anything else asks for the service.
    return SupportTools::GetInstance()->HandleScriptLine(JoinFields(fields));
}

} // namespace Quenmoor
