// The save calls and the cloud side of saving: the routine that reads the
// cloud copy, merges it into the live save or uploads the local one, and
// the data error report both the routine and the start-up load use.
#include "Game/Data/Challenges/ChallengeSchedule.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Services/Cloud/CloudKeyValueStore.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/Settings/Session/GameControllerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/Settings/Session/SessionController.h"
#include "Game/Settings/Support/SaveDiagnostics.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/System/GC.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/SystemInfo.h"

#include <string>

namespace Quenmoor
{

using Dravik::CloudKeyValueStoreBase;
using Dravik::CloudOperationStatus;
using System::String;
using Routine = System::Collections::IEnumerator;
using Parameters = System::Collections::Generic::Dictionary<String*, String*>;

namespace
{

bool RunInProgress()
{
    // The pointer may belong to a controller that is gone, so it is used only after the IsAlive
    // test on the next line has passed.
    GameControllerBase* controller = GameRegistry::gameController.Get();
    return GameRegistry::gameController.IsAlive() && controller->IsRunActive();
}

// Call this before starting a store operation. The routines wait on isPending, and a reset after
// the start could wipe out an answer that had already arrived and leave the wait without an end.
void SetPending(CloudOperationStatus* status)
{
    status->isPending = true;
    status->succeeded = false;
    status->statusText = String::Empty();
}

bool Alive(GameDataManager* manager)
{
    return zelkor::EngineRef<GameDataManager>(manager).IsAlive();
}

// Errors of copies that never read, whatever the next try: unparsable, not
// an object, or an envelope without its payload. A version this build does
// not know is not among them: a newer build may still merge it.
const char* const kPermanentMarkers[] = {
    "Cloud save: The save does not parse",
    "Cloud save: The save is not an object",
    "The save document has no payload",
};

} // namespace

String* GameDataManager::cloudMergeErrorPrefix()
{
    return ZSTR("Cloud merge: ");
}

String* GameDataManager::cloudSyncEvent()
{
    return ZSTR("cloudSync");
}

String* GameDataManager::cloudDataFoundKey()
{
    return ZSTR("cloudDataFound");
}

String* GameDataManager::mergeSucceededKey()
{
    return ZSTR("mergeSucceeded");
}

String* GameDataManager::dataErrorEvent()
{
    return ZSTR("dataError");
}

bool GameDataManager::IsPermanentMergeError(String* error)
{
    if (String::IsNullOrEmpty(error))
        return false;
    // Only the start is compared, since ParseSaveDocument appends the exception's message. "Cloud
    // save: The save does not parse: bad token" is permanent, "Cloud save: The save does not read:
    // bad token" is not. The markers must stay in step with the texts built there, including the
    // "Cloud save: " prefix.
    for (const char* marker : kPermanentMarkers)
        if (error->StartsWith(String::New(marker), System::StringComparison::Ordinal))
            return true;
    return false;
}

void GameDataManager::ReportDataError(String* message)
{
    auto* parameters = Parameters::New();
    parameters->set_Item(ZSTR("errorMessage"), message ? message : String::Empty());
    Dravik::DravikLog::LogWarning(dataManagerTag(), ZSTR("Data error: {0}"), message ? message : String::Empty());
    parameters->set_Item(ZSTR("ios"), OrvexEngine::SystemInfo::get_operatingSystem());
    // The report can be sent before a data context exists; the version is then left empty.
    parameters->set_Item(ZSTR("dataVersion"), dataContext ? dataContext->ToString() : String::Empty());
    parameters->set_Item(ZSTR("deviceModel"), OrvexEngine::SystemInfo::get_deviceModel());
    parameters->set_Item(ZSTR("memory"), String::New(std::to_string(OrvexEngine::SystemInfo::get_systemMemorySize())));
    parameters->set_Item(ZSTR("deviceId"), OrvexEngine::SystemInfo::get_deviceUniqueIdentifier());
    parameters->set_Item(ZSTR("engineVersion"), OrvexEngine::Application::get_orvexVersion());
    GameAnalytics::LogEvent(dataErrorEvent(), parameters);
}

void GameDataManager::Save()
{
    DataManagerJournal().Record("GameDataManager.Save");
    // Counted before the write, so the file already holds the new number.
    ++saveData->saveCounter;
    WriteSaveFile();
    // The local file is written by now, whatever the cloud does. The routine starts here only
    // until one cloud sync has succeeded or a broken cloud copy was dropped (isSaveLoaded); after
    // that Save writes locally, and further syncs come through SaveAsync.
    if (!isSaveLoaded && !isSaveRunning && Alive(this))
    {
        // Set before the start: a routine that ends at once, as with an unsupported store, clears
        // the flag itself, and setting it afterwards would leave it stuck.
        isSaveRunning = true;
        lastSaveFlag = true;
        StartCoroutine(SaveRoutine(this, true));
    }
    System::GC::Collect();
}

void GameDataManager::SaveAsync(bool syncCloud)
{
    DataManagerJournal().Record(std::string("GameDataManager.SaveAsync ") + (syncCloud ? "true" : "false"));
    // A call made while a routine runs is dropped, not queued, and the running routine keeps its
    // own syncCloud value.
    if (isSaveRunning)
        return;
    if (!Alive(this))
    {
        // No component to run on (a manager made outside a scene).
        Dravik::DravikLog::LogError(dataManagerTag(), ZSTR("The save routine has no component to run on"));
        return;
    }
    isSaveRunning = true;
    lastSaveFlag = syncCloud;
    StartCoroutine(SaveRoutine(this, syncCloud));
}

bool GameDataManager::CancelSave()
{
    // Read first, because StopSaveRoutines clears the flag.
    const bool wasRunning = isSaveRunning;
    StopSaveRoutines();
    return wasRunning;
}

void GameDataManager::StopSaveRoutines()
{
    if (!isSaveRunning)
        return;
    if (Alive(this))
        StopAllCoroutines();
    // A stopped routine does not reach its own last lines, which clear this flag. Left set, it
    // would make every later SaveAsync return early.
    isSaveRunning = false;
    // A stopped merge would leave later saves treating the save as merged,
    // and a handler left subscribed would answer the next routine's wait.
    isCloudMerged = false;
    if (CloudKeyValueStoreBase* store = CloudKeyValueStoreBase::GetInstance())
    {
        // The routine may have been stopped at any of its waits, so all four handlers are removed,
        // whichever was subscribed.
        store->onGetStringDone -= SaveSyncHandler::Bind<&GameDataManager::OnCloudReadFinished>(this);
        store->onIsAvailableDone -= SaveSyncHandler::Bind<&GameDataManager::OnCloudAvailabilityChecked>(this);
        store->onHasKeyDone -= SaveSyncHandler::Bind<&GameDataManager::OnCloudExistsChecked>(this);
        store->onSetStringDone -= SaveSyncHandler::Bind<&GameDataManager::OnCloudWriteFinished>(this);
    }
}

bool GameDataManager::ResetStateMarkerAndWrite()
{
    // This goes straight to WriteSaveFile: the save counter stays as it is and no cloud routine
    // starts.
    saveData->stateMarker = 0;
    return WriteSaveFile();
}

void GameDataManager::OnCloudReadFinished(bool succeeded, String* text)
{
    // Each of the four handlers removes itself before completing its status, so one subscription
    // answers one operation. SaveRoutine subscribes again for the next.
    CloudKeyValueStoreBase::GetInstance()->onGetStringDone -=
        SaveSyncHandler::Bind<&GameDataManager::OnCloudReadFinished>(this);
    cloudReadStatus->Complete(succeeded, text);
}

void GameDataManager::OnCloudAvailabilityChecked(bool succeeded, String* text)
{
    CloudKeyValueStoreBase::GetInstance()->onIsAvailableDone -=
        SaveSyncHandler::Bind<&GameDataManager::OnCloudAvailabilityChecked>(this);
    cloudAvailabilityStatus->Complete(succeeded, text);
}

void GameDataManager::OnCloudExistsChecked(bool succeeded, String* text)
{
    // SaveRoutine takes an unsuccessful result here as "no such entry" and goes on to upload the
    // local save.
    CloudKeyValueStoreBase::GetInstance()->onHasKeyDone -=
        SaveSyncHandler::Bind<&GameDataManager::OnCloudExistsChecked>(this);
    cloudExistsStatus->Complete(succeeded, text);
}

void GameDataManager::OnCloudWriteFinished(bool succeeded, String* text)
{
    CloudKeyValueStoreBase::GetInstance()->onSetStringDone -=
        SaveSyncHandler::Bind<&GameDataManager::OnCloudWriteFinished>(this);
    // Listeners hear of the upload before the status completes, and so before UploadRoutine can
    // move on.
    cloudUploadFinished.Raise(succeeded, text);
    cloudWriteStatus->Complete(succeeded, text);
}

bool GameDataManager::MergeCloudSave(String* path, String* text, String*& error)
{
    // The error stays untouched here, so the caller sees an empty one: it reports nothing, keeps
    // the cloud copy and asks for another save later.
    if (RunInProgress())
        return false;
    isCloudMerged = true;
    auto* cloud = zelkor::New<SaveData>();
    bool damaged = false;
    // The schedule's slots are static, and reading a save hands its slots to
    // the schedule: the cloud copy's (older) slots would replace the live
    // ones and lose what the last run counted. The read fills a list of its
    // own; the live one is put back.
    // A read that raises puts them back too.
    struct LiveSlotsKept
    {
        // Member initialisers run before the constructor's body, so the live list is captured here
        // before the body puts an empty one in its place.
        ChallengeSchedule::SlotList* live = ChallengeSchedule::GetSlots();
        LiveSlotsKept() { ChallengeSchedule::slots = zelkor::New<ChallengeSchedule::SlotList>(); }
        ~LiveSlotsKept() { ChallengeSchedule::slots = live; }
        LiveSlotsKept(const LiveSlotsKept&) = delete;
        LiveSlotsKept& operator=(const LiveSlotsKept&) = delete;
    };
    bool parsed = false;
    {
        // The inner block ends the guard's life right after the parse, so the live slots are back
        // before SaveData::Merge touches the live save.
        const LiveSlotsKept kept;
        parsed = ParseSaveDocument(text, path, true, cloud, error, damaged);
    }
    if (!parsed)
    {
        // The rejected text is kept first, because SaveRoutine may remove the cloud entry once
        // this returns with a permanent error.
        SaveDiagnostics::StoreRejectedCloudSave(text);
        return false;
    }
    // Parsing changed only the separate cloud object. This is the last point to back out before
    // the live save is altered.
    if (RunInProgress())
        return false;
    try
    {
        // A false result without an exception sets no error here; an exception is turned into a
        // text that matches no permanent marker, so the cloud copy is kept.
        return SaveData::Merge(saveData, cloud);
    }
    catch (const zelkor::Thrown<System::Exception>& thrown)
    {
        // The routine still ends and clears its flags; the next sync retries.
        error = String::Concat(ZSTR("The merge failed: "), thrown.Exception()->get_Message());
        return false;
    }
}

Routine* GameDataManager::UploadRoutine(GameDataManager* self)
{
    CloudKeyValueStoreBase* store = CloudKeyValueStoreBase::GetInstance();
    if (!store->IsSupported())
        co_return;
    // Subscribed and marked pending before the write starts, so an answer that comes during the
    // first step is not missed.
    store->onSetStringDone += SaveSyncHandler::Bind<&GameDataManager::OnCloudWriteFinished>(self);
    SetPending(self->cloudWriteStatus);
    // The document is built at this moment, so an upload after a merge carries the merged data.
    // BuildSaveJson also prunes and prepares the live save, just as a local write does.
    Routine* write = store->SetStringAsync(self->GetSaveFilePath(), self->BuildSaveJson());
    // The inner routine is stepped by hand and its values are passed on, so the engine waits on
    // them as if they came from here. The same pattern recurs for every store call in SaveRoutine.
    while (write->MoveNext())
        co_yield write->get_Current();
    // The store's routine can run out before its callback has come, so the end of the stepping
    // alone does not mean the write is finished.
    while (self->cloudWriteStatus->isPending)
        co_yield nullptr;
}

// Reads the cloud copy, then takes one of three ways: a failed read may lead to a first upload, a
// run in progress postpones the sync, and a good read is merged and, with syncCloud, uploaded
// again. It yields between steps, so the state of the run is asked anew where it matters instead
// of being remembered.
Routine* GameDataManager::SaveRoutine(GameDataManager* self, bool syncCloud)
{
    bool mergeSucceeded = false;
    bool cloudDataFound = false;
    CloudKeyValueStoreBase* store = CloudKeyValueStoreBase::GetInstance();
    // Without a supported store nothing is reported and isSaveLoaded stays as it was; only the two
    // running flags are cleared at the end.
    if (store->IsSupported())
    {
        // The local save path doubles as the cloud key. UploadRoutine uses the same call, so
        // reading and writing meet at one entry.
        String* cloudKey = self->GetSaveFilePath();
        SetPending(self->cloudReadStatus);
        store->onGetStringDone += SaveSyncHandler::Bind<&GameDataManager::OnCloudReadFinished>(self);
        Routine* read = store->GetStringAsync(cloudKey);
        while (read->MoveNext())
            co_yield read->get_Current();
        while (self->cloudReadStatus->isPending)
            co_yield nullptr;

        if (!self->cloudReadStatus->succeeded)
        {
            // A failed read does not say whether the entry is missing or the store is out of
            // reach, so two more questions follow: is the store available, and does the key exist.
            // Without syncCloud nothing would be uploaded, so neither is asked.
            if (syncCloud)
            {
                SetPending(self->cloudAvailabilityStatus);
                store->onIsAvailableDone += SaveSyncHandler::Bind<&GameDataManager::OnCloudAvailabilityChecked>(self);
                Routine* available = store->IsAvailableAsync();
                while (available->MoveNext())
                    co_yield available->get_Current();
                while (self->cloudAvailabilityStatus->isPending)
                    co_yield nullptr;
                if (self->cloudAvailabilityStatus->succeeded)
                {
                    SetPending(self->cloudExistsStatus);
                    store->onHasKeyDone += SaveSyncHandler::Bind<&GameDataManager::OnCloudExistsChecked>(self);
                    Routine* exists = store->HasKeyAsync(cloudKey);
                    while (exists->MoveNext())
                        co_yield exists->get_Current();
                    while (self->cloudExistsStatus->isPending)
                        co_yield nullptr;
                    // An entry that exists but did not read is never overwritten.
                    if (!self->cloudExistsStatus->succeeded)
                    {
                        // This path leaves isSaveLoaded unset, so a later Save starts the routine
                        // again and can then read the entry written here.
                        Routine* upload = UploadRoutine(self);
                        while (upload->MoveNext())
                            co_yield upload->get_Current();
                    }
                }
            }
        }
        else if (RunInProgress())
        {
            // Merging would change the save under a running game, so the sync is handed to the
            // session controller with the same flag.
            if (SessionController* session = GameRegistry::sessionController.Get();
                GameRegistry::sessionController.IsAlive())
                session->RequestSave(syncCloud);
        }
        else
        {
            String* mergeError = String::Empty();
            String* cloudText = self->cloudReadStatus->statusText;
            // A read that succeeds with no text has nothing to merge and counts as a success, so
            // the local save can be uploaded. cloudDataFound stays false, which tells this case
            // apart in the report.
            if (String::IsNullOrEmpty(cloudText))
                mergeSucceeded = true;
            else
            {
                self->isCloudMerged = true;
                cloudDataFound = true;
                mergeSucceeded = self->MergeCloudSave(cloudKey, cloudText, mergeError);
            }
            if (mergeSucceeded)
            {
                // From here on Save no longer starts the routine by itself. Listeners are told
                // before the upload, so they do not wait for the network write.
                self->isSaveLoaded = true;
                self->saveSyncFinished.Raise(true, String::Empty());
                if (syncCloud)
                {
                    Routine* upload = UploadRoutine(self);
                    while (upload->MoveNext())
                        co_yield upload->get_Current();
                }
                self->isCloudMerged = false;
            }
            else
            {
                bool discardCloudCopy = false;
                // An empty error means the merge was put off by a run or ended false without a
                // message; that is no data error, so it is not reported and the copy is kept.
                if (!String::IsNullOrEmpty(mergeError))
                {
                    self->ReportDataError(String::Concat(cloudMergeErrorPrefix(), mergeError));
                    // The test takes the bare error. The prefix added for the report would stop
                    // the markers from matching at the start of the text.
                    discardCloudCopy = IsPermanentMergeError(mergeError);
                }
                if (!discardCloudCopy)
                {
                    // The cloud copy may still merge another time, so it stays in place and
                    // another save is requested.
                    if (SessionController* session = GameRegistry::sessionController.Get();
                        GameRegistry::sessionController.IsAlive())
                        session->RequestSave(syncCloud);
                    self->isCloudMerged = false;
                }
                else
                {
                    // A copy that cannot be read on any try would block every sync, so its entry
                    // is removed. The local save is not uploaded here; a later sync with syncCloud
                    // finds no cloud text and uploads it.
                    Routine* take = store->RemoveKeyAsync(cloudKey);
                    while (take->MoveNext())
                        co_yield take->get_Current();
                    self->isSaveLoaded = true;
                    self->isCloudMerged = false;
                }
            }
        }

        // The report is left out while a run is on, even when the sync itself went through.
        if (!RunInProgress())
        {
            auto* reportParameters = Parameters::New();
            reportParameters->set_Item(cloudDataFoundKey(), cloudDataFound ? ZSTR("True") : ZSTR("False"));
            reportParameters->set_Item(mergeSucceededKey(), mergeSucceeded ? ZSTR("True") : ZSTR("False"));
            GameAnalytics::LogEvent(cloudSyncEvent(), reportParameters);
            GameAnalytics::LogEventWithProfileState(cloudSyncEvent(), nullptr);
        }
    }
    // All ways through the routine end here, including the unsupported store, so the next
    // SaveAsync is let in. A routine stopped from outside relies on StopSaveRoutines for the same
    // two resets.
    self->isSaveRunning = false;
    self->isCloudMerged = false;
}

} // namespace Quenmoor
