#include "Game/Data/Analytics/GameAnalytics.h"

#include "Game/Data/Analytics/SamplingHolder.h"
#include "Game/Settings/Support/SamplingRecords.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Data/Stats/StatTotals.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Analytics/ExperimentRecords.h"
#include "Game/Data/Save/SaveHelper.h"
#include "Game/Services/Analytics/AnalyticsAgent.h"
#include "Game/Services/Content/ContentManager.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/FileUtil.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Game/Services/Core/VersionNumber.h"
#include "Game/Services/Platform/ReachabilityMonitor.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <string>

ZELKOR_REGISTER_CLASS(Quenmoor::GameAnalytics, "", "GameAnalytics", "Game")
{
    using Quenmoor::GameAnalytics;
    b.Sealed();
    ZELKOR_STATIC_FIELD(analyticsLogTag, Public);
    ZELKOR_STATIC_FIELD(providersStarted, Public);
    ZELKOR_STATIC_FIELD(providerEnabled, Public);
    ZELKOR_STATIC_FIELD(registeredEvents, Public);
    ZELKOR_STATIC_FIELD(eventTablePath, Public);
    ZELKOR_STATIC_FIELD(applicationKey, Public);
    ZELKOR_STATIC_FIELD(lastParameters, Public);
    ZELKOR_STATIC_FIELD(experimentSettings, Public);
    ZELKOR_STATIC_FIELD(experimentBucket, Public);
    ZELKOR_STATIC_FIELD(experiments, Public);
}

namespace Quenmoor
{

using System::String;
template <class T> using List = System::Collections::Generic::List<T>;
using EventTable = System::Collections::Generic::Dictionary<String*, bool>;

String* GameAnalytics::analyticsLogTag = nullptr;
bool GameAnalytics::providersStarted = false;
List<bool>* GameAnalytics::providerEnabled = nullptr;
EventTable* GameAnalytics::registeredEvents = nullptr;
String* GameAnalytics::eventTablePath = nullptr;
String* GameAnalytics::applicationKey = nullptr;
GameAnalytics::Parameters* GameAnalytics::lastParameters = nullptr;
ExperimentSettings* GameAnalytics::experimentSettings = nullptr;
int32_t GameAnalytics::experimentBucket = -1;
System::Collections::Generic::Dictionary<int32_t, Experiment*>* GameAnalytics::experiments = nullptr;

namespace
{

std::string Text(String* s)
{
    return s ? s->ToUtf8() : std::string("<null>");
}

String* Tag()
{
    return GameAnalytics::analyticsLogTag ? GameAnalytics::analyticsLogTag : ZSTR("Analytics");
}

EventTable* Table()
{
    if (!GameAnalytics::registeredEvents)
        GameAnalytics::registeredEvents = EventTable::New();
    return GameAnalytics::registeredEvents;
}

String* Number(int32_t value)
{
    return String::New(std::to_string(value));
}

// The tier of the profile's completed missions: 1 for none or one.
int32_t TierOf(PlayerProfile* profile)
{
    List<int32_t>* completed = profile->completedMissionIds;
    if (!completed || completed->get_Count() <= 1)
        return 1;
    return PlayerProfile::TierForCount(completed->get_Count());
}

int32_t StatTotal(PlayerProfile* profile, int32_t stat)
{
    StatTotals* totals = profile->GetStatTotals();
    return totals ? totals->GetTotal(stat) : 0;
}

// The call as the callers' tests read it.
void Trace(String* name, GameAnalytics::Parameters* parameters, int32_t contextLevel)
{
    if (!SeamJournal::IsRecording())
        return;
    std::string line = "GameAnalytics.LogEvent " + Text(name) + " " + std::to_string(contextLevel);
    if (parameters)
        for (const auto& entry : *parameters)
            line += " " + Text(entry.Key) + "=" + Text(entry.Value);
    DataManagerJournal().Record(line);
}

String* FailureName(Dravik::ContentFailureKind kind)
{
    static const char* const names[] = {"Other",          "ConnectionFailed", "HostNotFound",      "TimedOut",
                                        "SecureChannel",  "HttpStatus",       "DownloadsDisabled", "NotEnoughSpace",
                                        "BuiltInCorrupt", "DownloadCorrupt"};
    const int32_t index = static_cast<int32_t>(kind) - 1;
    return String::New(index >= 0 && index < 10 ? names[index] : names[0]);
}

String* ToJson(GameAnalytics::Parameters* parameters)
{
    auto* object = zelkor::New<Dravik::JsonObject>();
    for (const auto& entry : *parameters)
        object->Set(entry.Key, entry.Value);
    return Dravik::Json::Serialize(object, false);
}

} // namespace

String* GameAnalytics::defaultApplicationKey()
{
    return ZSTR("QM2-7Q4N-K2XW-R8PD");
}

String* GameAnalytics::profileStateEvent()
{
    return ZSTR("profileState");
}

String* GameAnalytics::contentDownloadStartedEvent()
{
    return ZSTR("contentDownloadStarted");
}

String* GameAnalytics::contentDownloadFinishedEvent()
{
    return ZSTR("contentDownloadFinished");
}

String* GameAnalytics::contentDownloadFailedEvent()
{
    return ZSTR("contentDownloadFailed");
}

void GameAnalytics::Initialize()
{
    DataManagerJournal().Record("GameAnalytics.Initialize");
    providerEnabled = List<bool>::New();
    providerEnabled->Add(false);
    if (providersStarted)
        return;
    LoadEventTable();
    providersStarted = StartProviders();
}

void GameAnalytics::LoadEventTable()
{
    EventTable* table = Table();
    table->Clear();
    String* path = eventTablePath ? eventTablePath : ZSTR("analytics_events");
    auto* asset = zelkor::As<OrvexEngine::TextAsset>(Dravik::ResourceUtil::Load(path));
    if (!zelkor::EngineRef<OrvexEngine::TextAsset>(asset).IsAlive())
    {
        Dravik::DravikLog::LogError(Tag(), ZSTR("No event table at {0}"), path);
        return;
    }
    String* text = asset->get_text();
    if (String::IsNullOrEmpty(text))
    {
        Dravik::DravikLog::LogError(Tag(), ZSTR("The event table at {0} is empty"), path);
        return;
    }
    Dravik::JsonObject* document = nullptr;
    try
    {
        document = zelkor::As<Dravik::JsonObject>(Dravik::Json::Deserialize(text));
    }
    catch (const zelkor::Thrown<System::Exception>&)
    {
        document = nullptr;
    }
    if (!document)
    {
        Dravik::DravikLog::LogError(Tag(), ZSTR("The event table is no object: {0}"), text);
        return;
    }
    for (const Dravik::JsonObject::Member member : *document)
        table->set_Item(member.Key, Dravik::JsonDict::ToBool(member.Value, false));
}

bool GameAnalytics::StartProviders()
{
    if (OrvexEngine::PlayerPrefs::GetInt(GetProviderPreferenceKey(kPrimaryProvider), 1) == 0)
        return false;
    String* key = applicationKey ? applicationKey : defaultApplicationKey();
    if (!String::IsNullOrEmpty(key))
    {
        Dravik::AnalyticsAgent::Init(key, false);
        Dravik::AnalyticsAgent::SetUserID(OrvexEngine::SystemInfo::get_deviceUniqueIdentifier());
        if (!providerEnabled)
        {
            providerEnabled = List<bool>::New();
            providerEnabled->Add(false);
        }
        providerEnabled->set_Item(kPrimaryProvider, true);
    }
    return providerEnabled && providerEnabled->get_Item(kPrimaryProvider);
}

void GameAnalytics::LogEvent(String* name, Parameters* parameters)
{
    DataManagerJournal().Record("GameAnalytics.LogEvent " + Text(name));
    Log(name, parameters, 0);
}

void GameAnalytics::LogEvent(String* name, Parameters* parameters, int32_t contextLevel)
{
    Trace(name, parameters, contextLevel);
    Log(name, parameters, contextLevel);
}

void GameAnalytics::Log(String* name, Parameters* parameters, int32_t contextLevel)
{
    lastParameters = parameters;
    // The caller's dictionary is never changed.
    auto* copy = Parameters::New();
    if (parameters)
        for (const auto& entry : *parameters)
            copy->set_Item(entry.Key, entry.Value);
    if (contextLevel == 1)
        AddProfileStats(copy);
    else if (contextLevel == 2)
        AddProfileStatsAndBalances(copy);
    if (!IsKnownEvent(name))
        return;
    if (copy->get_Count() > 0)
        SendEventWithParameters(kAllProviders, name, ToJson(copy), copy);
    else
        SendEvent(kAllProviders, name);
}

void GameAnalytics::LogEventSimple(String* name, int32_t contextLevel)
{
    DataManagerJournal().Record("GameAnalytics.LogEventSimple " + Text(name) + " " + std::to_string(contextLevel));
    if (contextLevel != 0)
    {
        Log(name, nullptr, contextLevel);
        return;
    }
    if (IsKnownEvent(name))
        SendEvent(kAllProviders, name);
}

void GameAnalytics::LogEventWithProfileState(String* label, String* detail)
{
    DataManagerJournal().Record("GameAnalytics.LogEvent " + Text(label));
    auto* parameters = Parameters::New();
    parameters->set_Item(ZSTR("label"), label ? label : String::Empty());
    if (detail)
        parameters->set_Item(ZSTR("detail"), detail);
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
    {
        StatTotals* totals = profile->GetStatTotals();
        if (totals)
            totals->Recompute();
        for (int32_t stat : {3, 6, 7, 5})
            parameters->set_Item(String::New("stat" + std::to_string(stat)), Number(StatTotal(profile, stat)));
        parameters->set_Item(ZSTR("missionMultiplier"), Number(GameDataManager::GetBoostedStat5()));
        parameters->set_Item(ZSTR("tier"), Number(TierOf(profile)));
        parameters->set_Item(ZSTR("tallyTotal"), Number(profile->tallyTotal));
    }
    AddRecordNumber(parameters);
    if (IsKnownEvent(profileStateEvent()))
        SendEventWithParameters(kAllProviders, profileStateEvent(), ToJson(parameters), parameters);
}

bool GameAnalytics::IsKnownEvent(String* name)
{
    bool enabled = false;
    return name && Table()->TryGetValue(name, enabled) && enabled;
}

void GameAnalytics::SendEvent(int32_t provider, String* name)
{
    if (provider == kAllProviders)
        provider = kPrimaryProvider;
    if (provider == kPrimaryProvider && providerEnabled && providerEnabled->get_Item(kPrimaryProvider))
        Dravik::AnalyticsAgent::LogEvent(name);
}

void GameAnalytics::SendEventWithParameters(int32_t provider, String* name, String*, Parameters* parameters)
{
    if (provider == kAllProviders)
        provider = kPrimaryProvider;
    if (provider == kPrimaryProvider && providerEnabled && providerEnabled->get_Item(kPrimaryProvider))
        Dravik::AnalyticsAgent::LogEventWithParameters(name, parameters);
}

void GameAnalytics::EnableEvents(List<String*>* names)
{
    SetEventsEnabled(names, true);
}

void GameAnalytics::DisableEvents(List<String*>* names)
{
    SetEventsEnabled(names, false);
}

void GameAnalytics::SetEventsEnabled(List<String*>* names, bool enabled)
{
    if (!names)
        return;
    for (String* name : *names)
        if (!String::IsNullOrEmpty(name))
            Table()->set_Item(name, enabled);
}

void GameAnalytics::SetSamplingConfig(SamplingConfig* config)
{
    SamplingHolder::SetConfig(config);
    if (config && config->enabled)
        SamplingHolder::RecomputeSampling();
}

void GameAnalytics::ReplaceEventSampling(EventSampling* record)
{
    if (record && SamplingHolder::active)
        SamplingHolder::ReplaceEventRecord(record);
}

void GameAnalytics::AddProfileStats(Parameters* parameters)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !parameters)
        return;
    parameters->set_Item(ZSTR("statTotal3"), Number(StatTotal(profile, 3)));
    parameters->set_Item(ZSTR("tallyTotal"), Number(profile->tallyTotal));
    parameters->set_Item(ZSTR("tier"), Number(TierOf(profile)));
}

void GameAnalytics::AddProfileStatsAndBalances(Parameters* parameters)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !parameters)
        return;
    AddProfileStats(parameters);
    parameters->set_Item(ZSTR("firstBalance"), Number(profile->currency0));
    parameters->set_Item(ZSTR("secondBalance"), Number(profile->currency1));
}

String* GameAnalytics::recordNumberKey()
{
    return ZSTR("recordNumber");
}

String* GameAnalytics::noRecordText()
{
    return ZSTR("none");
}

String* GameAnalytics::deviceInfoKey()
{
    return ZSTR("deviceInfo");
}

void GameAnalytics::AddRecordNumber(Parameters* parameters)
{
    if (!parameters)
        return;
    SaveHelperRecord* record = SaveHelper::GetCurrentRecord();
    String* value = noRecordText();
    if (record)
        value = SaveHelper::IsReady() ? String::New(std::to_string(record->number)) : ZSTR("0");
    parameters->set_Item(recordNumberKey(), value);
}

void GameAnalytics::AddDeviceInfo(Parameters* parameters)
{
    if (!parameters)
        return;
    auto* facts = zelkor::New<Dravik::JsonObject>();
    auto* os = zelkor::New<Dravik::VersionNumber>();
    if (Dravik::DeviceInfo::GetOSVersion(os))
        facts->Set(ZSTR("ios"), os->ToString());
    if (GameDataManager::GetInstance())
    {
        Dravik::VersionNumber* data = GameDataManager::GetDataContext();
        facts->Set(ZSTR("dataVersion"), data ? data->ToString() : String::Empty());
    }
    facts->Set(ZSTR("deviceModel"), OrvexEngine::SystemInfo::get_deviceModel());
    facts->Set(ZSTR("memory"), Number(OrvexEngine::SystemInfo::get_systemMemorySize()));
    facts->Set(ZSTR("engineVersion"), OrvexEngine::Application::get_orvexVersion());
    parameters->set_Item(deviceInfoKey(), Dravik::Json::Serialize(facts, false));
}

String* GameAnalytics::GetProviderPreferenceKey(int32_t provider)
{
    return String::Concat(ZSTR("analyticsConsent."), provider == kPrimaryProvider ? ZSTR("Primary") : ZSTR("All"));
}

bool GameAnalytics::IsProviderEnabledByUser(int32_t provider)
{
    if (provider == kAllProviders)
        return false;
    return OrvexEngine::PlayerPrefs::GetInt(GetProviderPreferenceKey(provider), provider == kPrimaryProvider ? 1 : 0) !=
           0;
}

void GameAnalytics::SetProviderEnabledByUser(int32_t provider, int32_t value)
{
    if (provider == kAllProviders)
        return;
    OrvexEngine::PlayerPrefs::SetInt(GetProviderPreferenceKey(provider), value);
}

void GameAnalytics::SubscribeContentEvents()
{
    DataManagerJournal().Record("GameAnalytics.SubscribeContentEvents");
    Dravik::ContentManager::add_DownloadStarted(
        Dravik::ContentManager::BundleStartedHandler::Bind(&GameAnalytics::OnContentDownloadStarted));
    Dravik::ContentManager::add_BundleReady(
        Dravik::ContentManager::BundleReadyHandler::Bind(&GameAnalytics::OnContentDownloadFinished));
    Dravik::ContentManager::add_BundleFailed(
        Dravik::ContentManager::BundleFailedHandler::Bind(&GameAnalytics::OnContentDownloadFailed));
}

void GameAnalytics::UnsubscribeContentEvents()
{
    Dravik::ContentManager::remove_DownloadStarted(
        Dravik::ContentManager::BundleStartedHandler::Bind(&GameAnalytics::OnContentDownloadStarted));
    Dravik::ContentManager::remove_BundleReady(
        Dravik::ContentManager::BundleReadyHandler::Bind(&GameAnalytics::OnContentDownloadFinished));
    Dravik::ContentManager::remove_BundleFailed(
        Dravik::ContentManager::BundleFailedHandler::Bind(&GameAnalytics::OnContentDownloadFailed));
}

void GameAnalytics::OnContentDownloadStarted(String* bundle)
{
    auto* parameters = Parameters::New();
    parameters->set_Item(ZSTR("bundle"), bundle ? bundle : String::Empty());
    LogEvent(contentDownloadStartedEvent(), parameters, 0);
}

void GameAnalytics::OnContentDownloadFinished(String* bundle)
{
    auto* parameters = Parameters::New();
    parameters->set_Item(ZSTR("bundle"), bundle ? bundle : String::Empty());
    LogEvent(contentDownloadFinishedEvent(), parameters, 0);
}

void GameAnalytics::OnContentDownloadFailed(String* bundle, String* error)
{
    String* detail = nullptr;
    const Dravik::ContentFailureKind kind = Dravik::ContentManager::ClassifyFailure(error, detail);
    auto* parameters = Parameters::New();
    parameters->set_Item(ZSTR("bundle"), bundle ? bundle : String::Empty());
    parameters->set_Item(ZSTR("errorMessage"), FailureName(kind));
    if (!String::IsNullOrEmpty(detail))
        parameters->set_Item(ZSTR("errorDetail"), detail);
    LogEvent(contentDownloadFailedEvent(), parameters, 0);
}

String* GameAnalytics::experimentGroupEvent()
{
    return ZSTR("experimentGroup");
}

namespace
{
System::Collections::Generic::Dictionary<int32_t, Experiment*>* Experiments()
{
    if (!GameAnalytics::experiments)
        GameAnalytics::experiments = System::Collections::Generic::Dictionary<int32_t, Experiment*>::New();
    return GameAnalytics::experiments;
}
} // namespace

void GameAnalytics::SetExperimentSettings(ExperimentSettings* settings, bool assignBucket)
{
    if (!settings)
        return;
    experimentSettings = settings;
    if (settings->enabled && assignBucket)
        AssignExperimentBucket();
}

void GameAnalytics::AssignExperimentBucket()
{
    if (!AreExperimentsEnabled())
        return;
    experimentBucket = BucketOf(OrvexEngine::SystemInfo::get_deviceUniqueIdentifier(), experimentSettings->bucketCount);
}

int32_t GameAnalytics::BucketOf(String* deviceId, int32_t bucketCount)
{
    System::Array<uint8_t>* bytes = nullptr;
    if (!Dravik::EncodingUtil::TryGetUtf8Bytes(deviceId, bytes) || !bytes)
        return -1;
    if (bytes->Length() < 4)
    {
        Dravik::DravikLog::LogError(Tag(), ZSTR("No experiment bucket: {0}"),
                                    ZSTR("the device identifier is shorter than four bytes"));
        return -1;
    }
    const uint32_t raw = static_cast<uint32_t>((*bytes)[0]) | (static_cast<uint32_t>((*bytes)[1]) << 8) |
                         (static_cast<uint32_t>((*bytes)[2]) << 16) | (static_cast<uint32_t>((*bytes)[3]) << 24);
    const int32_t n = static_cast<int32_t>(raw);
    if (n == 0 || bucketCount <= 0)
        return -1;
    // The remainder keeps n's sign; the bucket is its size.
    const int64_t remainder = static_cast<int64_t>(n) % bucketCount;
    return static_cast<int32_t>(remainder < 0 ? -remainder : remainder);
}

void GameAnalytics::RegisterExperiment(Experiment* experiment)
{
    if (AreExperimentsEnabled() && experiment)
        Experiments()->set_Item(experiment->experimentId, experiment);
}

ExperimentSettings* GameAnalytics::GetExperimentSettings()
{
    // A new one until the rules hand theirs: disabled, 100 buckets.
    if (!experimentSettings)
        experimentSettings = zelkor::New<ExperimentSettings>();
    return experimentSettings;
}

bool GameAnalytics::AreExperimentsEnabled()
{
    return experimentSettings && experimentSettings->enabled;
}

List<Experiment*>* GameAnalytics::GetActiveExperiments()
{
    auto* active = List<Experiment*>::New();
    if (!AreExperimentsEnabled())
        return active;
    for (const auto& entry : *Experiments())
    {
        if (!entry.Value)
        {
            Dravik::DravikLog::LogError(Tag(), ZSTR("An experiment entry is empty"));
            continue;
        }
        if (entry.Value->IsInExperiment(experimentBucket))
            active->Add(entry.Value);
    }
    return active;
}

System::Collections::Generic::Dictionary<int32_t, int32_t>* GameAnalytics::GetExperimentGroups()
{
    auto* groups = System::Collections::Generic::Dictionary<int32_t, int32_t>::New();
    if (AreExperimentsEnabled())
        for (Experiment* experiment : *GetActiveExperiments())
            groups->set_Item(experiment->experimentId, experiment->GetGroupId(experimentBucket));
    return groups;
}

bool GameAnalytics::IsInExperimentGroup(int32_t experimentId, int32_t groupId)
{
    Experiment* experiment = nullptr;
    if (!AreExperimentsEnabled() || !Experiments()->TryGetValue(experimentId, experiment))
        return false;
    if (!experiment)
    {
        Dravik::DravikLog::LogError(Tag(), ZSTR("The experiment is empty"));
        return false;
    }
    return experiment->IsInGroup(experimentBucket, groupId);
}

void GameAnalytics::LogStartupEvents()
{
    if (!AreExperimentsEnabled())
        return;
    auto* parameters = Parameters::New();
    for (Experiment* experiment : *GetActiveExperiments())
    {
        parameters->Clear();
        parameters->set_Item(ZSTR("experimentId"), Number(experiment->experimentId));
        parameters->set_Item(ZSTR("icon"), experiment->name ? experiment->name : String::Empty());
        parameters->set_Item(ZSTR("experimentGroup"), Number(experiment->GetGroupId(experimentBucket)));
        LogEvent(experimentGroupEvent(), parameters, 0);
    }
}

void GameAnalytics::ResetForTests()
{
    experimentSettings = nullptr;
    experimentBucket = -1;
    experiments = nullptr;
    providersStarted = false;
    providerEnabled = nullptr;
    registeredEvents = nullptr;
    applicationKey = nullptr;
    lastParameters = nullptr;
    Dravik::AnalyticsAgent::ResetForTests();
}

} // namespace Quenmoor
