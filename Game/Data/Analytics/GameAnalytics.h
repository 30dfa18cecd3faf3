#pragma once
// The game's one front for usage analytics. Events are named, with text
// parameters; the caller's parameters are copied (and, by context level,
// the local profile's figures added), the name is checked against the
// event table shipped as a text resource, and only registered, enabled
// events reach the provider, and only once it was started with the
// player's consent and an application key. Every call is also traced in
// DataManagerJournal() ("GameAnalytics.LogEvent name level key=value ...";
// the caller's last parameters in lastParameters) for the callers' tests.
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"

namespace Quenmoor
{

class EventSampling;
class Experiment;
class ExperimentSettings;
class SamplingConfig;

class GameAnalytics final : public System::Object
{
    ZELKOR_CLASS(GameAnalytics, System::Object)

    using Parameters = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    // The providers: the one provider, and every provider.
    static constexpr int32_t kPrimaryProvider = 0;
    static constexpr int32_t kAllProviders = 1;

    // The provider switches, the event table, then the provider started.
    static void Initialize();
    static void LoadEventTable();
    static bool StartProviders();
    // Context level 0 adds nothing, 1 the profile's figures, 2 those and
    // the two balances.
    static void LogEvent(System::String* name, Parameters* parameters);
    static void LogEvent(System::String* name, Parameters* parameters, int32_t contextLevel);
    static void LogEventSimple(System::String* name, int32_t contextLevel);
    // The profile state event, with the label (and the detail) as parameters.
    static void LogEventWithProfileState(System::String* label, System::String* detail);
    static bool IsKnownEvent(System::String* name);
    static void SendEvent(int32_t provider, System::String* name);
    static void SendEventWithParameters(int32_t provider, System::String* name, System::String* json,
                                        Parameters* parameters);
    static void EnableEvents(System::Collections::Generic::List<System::String*>* names);
    static void DisableEvents(System::Collections::Generic::List<System::String*>* names);
    static void SetEventsEnabled(System::Collections::Generic::List<System::String*>* names, bool enabled);
    // The sampling record (sampling recomputed when it is enabled), and a
    // per-event record replaced by its id while sampling runs
    // (SamplingHolder keeps both).
    static void SetSamplingConfig(SamplingConfig* config);
    static void ReplaceEventSampling(EventSampling* record);
    static void AddProfileStats(Parameters* parameters);
    static void AddProfileStatsAndBalances(Parameters* parameters);
    // The save helper's record number: its number when the helper is ready,
    // "0" before, noRecordText() without a record.
    static void AddRecordNumber(Parameters* parameters);
    // One parameter, the device's facts as JSON text (no identifier).
    static void AddDeviceInfo(Parameters* parameters);
    static System::String* recordNumberKey();
    static System::String* noRecordText();
    static System::String* deviceInfoKey();
    static System::String* GetProviderPreferenceKey(int32_t provider);
    static bool IsProviderEnabledByUser(int32_t provider);
    static void SetProviderEnabledByUser(int32_t provider, int32_t value);
    // The content manager's download notifications as events.
    static void SubscribeContentEvents();
    static void UnsubscribeContentEvents();
    static void OnContentDownloadStarted(System::String* bundle);
    static void OnContentDownloadFinished(System::String* bundle);
    static void OnContentDownloadFailed(System::String* bundle, System::String* error);
    static void ResetForTests();

    static System::String* analyticsLogTag;
    static bool providersStarted;
    static System::Collections::Generic::List<bool>* providerEnabled;
    static System::Collections::Generic::Dictionary<System::String*, bool>* registeredEvents;
    static System::String* eventTablePath;
    // The provider's application key: a setting, never logged.
    static System::String* applicationKey;
    static System::String* defaultApplicationKey();
    static Parameters* lastParameters;

    static System::String* profileStateEvent();
    static System::String* contentDownloadStartedEvent();
    static System::String* contentDownloadFinishedEvent();
    static System::String* contentDownloadFailedEvent();

    // The device's experiment bucket (-1: none) from the first four bytes
    // of its identifier, and the experiments it takes part in.
    static void SetExperimentSettings(ExperimentSettings* settings, bool assignBucket);
    static void AssignExperimentBucket();
    static int32_t BucketOf(System::String* deviceId, int32_t bucketCount);
    static void RegisterExperiment(Experiment* experiment);
    static bool AreExperimentsEnabled();
    static ExperimentSettings* GetExperimentSettings();
    static int32_t GetExperimentBucket() { return experimentBucket; }
    static System::Collections::Generic::List<Experiment*>* GetActiveExperiments();
    static System::Collections::Generic::Dictionary<int32_t, int32_t>* GetExperimentGroups();
    static bool IsInExperimentGroup(int32_t experimentId, int32_t groupId);
    // One experiment group event per active experiment.
    static void LogStartupEvents();
    static System::String* experimentGroupEvent();
    static ExperimentSettings* experimentSettings;
    static int32_t experimentBucket;
    static System::Collections::Generic::Dictionary<int32_t, Experiment*>* experiments;

private:
    static void Log(System::String* name, Parameters* parameters, int32_t contextLevel);
};

} // namespace Quenmoor
