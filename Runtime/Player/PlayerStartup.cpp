/*
 * Brings the engine up, tracks pause and focus, and takes it down again.
 * PlayerInitEngineNoGraphics sets the paths, registers the classes and reads the early settings;
 * PlayerInitEngineGraphics then adds the job queue, the built-in resources and the global
 * managers, and LoadFirstScene follows. Either initialiser can fail and answers false.
 * PlayerCleanup first tells the game objects, which can refuse a quit that is not forced, and then
 * releases objects, classes, modules, threads and files in dependency order. The pause state, the
 * graphics flag and the cached focus decision are globals shared by these steps.
 */
#include "Runtime/Player/PlayerStartup.h"

#include "Runtime/FilesThreadsJobs/FileSystems/AsyncReadManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Threading/JobQueue.h"
#include "Runtime/FilesThreadsJobs/Threading/MainThreadReleaseQueue.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"
#include "Runtime/Meshes/Web/WWW.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/Modules/AudioInterface.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/Scenes/SceneRegistry.h"
#include "Runtime/ObjectModel/Objects/WakeAfterLoadQueue.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Platform/Platform.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "Runtime/Player/BatchDelete.h"
#include "Runtime/Player/BuiltInResourceTable.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/LoadSceneOperation.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerLoopSteps.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PreloadManager.h"
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/ScreenshotCapture.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/BuildSettings.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Serialization/SerializationClasses.h"
#include "Runtime/Serialization/SerializedFileFormat.h"
#include "Runtime/Serialization/StoredGameManagers.h"

#include "Platform/ScriptRuntime/Zelkor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <iterator>

namespace
{
int s_PauseState = kPlayerRunning;
bool s_EngineGraphicsInitialized = false;
// 0 not computed, 1 false, 2 true.
int s_FocusGate = 0;
// Read once per InitializeEngine, so a list set after that takes effect only at the next start.
AdditionalClassRegistration s_AdditionalClasses = nullptr;

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a regular file counts; a folder or a missing path
    // does not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string JoinPath(const std::string& folder, const char* name)
{
    // Without this an empty folder would turn a relative name into one at the root: "" and
    // "mainData" must give "mainData", not "/mainData".
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// With a working directory of /app, "game" becomes "/app/game" and an empty folder becomes "/app".
// An absolute folder comes back untouched.
std::string AbsoluteFolder(const std::string& folder)
{
    if (!folder.empty() && folder[0] == '/')
        return folder;
    char working[PATH_MAX];
    // When the working directory cannot be read, the folder stays as given, possibly relative.
    if (::getcwd(working, sizeof(working)) == nullptr)
        return folder;
    return folder.empty() ? std::string(working) : JoinPath(working, folder.c_str());
}

// The application's "Data/orvex default resources"; where the application
// holds none but a data folder given elsewhere brings its own, that one.
std::string BuiltInResourcesPath(const std::string& applicationFolder, const std::string& dataFolder)
{
    const std::string application = JoinPath(applicationFolder, "Data/orvex default resources");
    if (IsRegularFile(application))
        return application;
    const std::string data = JoinPath(dataFolder, "orvex default resources");
    // With neither file present the application's path is still returned, so a result does not
    // prove that the file exists.
    return IsRegularFile(data) ? data : application;
}

std::string ToLowerASCII(std::string text)
{
    for (char& c : text)
    {
        // Only the bytes A to Z change, whatever the locale; the bytes of multi-byte UTF-8
        // characters pass through intact.
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

// The six settings managers read before graphics; an unregistered slot
// class stays empty instead of failing start-up.
std::string PreloadGlobalManagerSettings(const char* fileName)
{
    static constexpr int kSlots[] = {kPlayerSettings,   kInputManager,    kBuildSettings,
                                     kGraphicsSettings, kQualitySettings, kRuntimeInitializeOnLoadManager};
    const ManagerList managers = CollectGlobalManagersFromFile(fileName);
    for (int position = 0; position < int(std::size(kSlots)); ++position)
    {
        const int slot = kSlots[position];
        const int classID = GetManagerSlotClassID(slot);
        // A class ID of -1 marks a slot whose class nobody registered.
        if (classID == -1)
        {
            SetGameManager(slot, nullptr);
            continue;
        }
        Object* found = FindManagerInList(managers, classID);
        // The first class test matches the object to its slot; the second makes the cast to
        // GameManager below valid.
        const bool fits =
            found != nullptr && found->IsDerivedFromClass(classID) && found->IsDerivedFromClass(kClassIDGameManager);
        // The slot is written even on failure, so no manager from an earlier start stays in it.
        SetGameManager(slot, fits ? static_cast<GameManager*>(found) : nullptr);
        // The first misfit ends the loop and leaves later slots untouched. The message gives the
        // slot number and the position in kSlots: missing build settings report i=2.
        if (!fits)
            return Format("Could..... not preload global game manager #%i   i=%i", slot, position);
        // Single loads skip the clamps of the wake queue; stored settings
        // are outside data.
        found->CheckConsistency();
    }
    return std::string();
}

bool FocusGate()
{
    if (s_FocusGate == 0)
    {
        BuildSettings* build = GetBuildSettingsIfExists();
        const int32_t data = build != nullptr ? int32_t(build->GetDataVersionNumber()) : 0;
        // Strictly newer: data written by 2.6.1f3 itself gets no focus messages. The decision is
        // cached until CleanupEngine resets it, so it must not be asked for before the build
        // settings are loaded.
        s_FocusGate = data > int32_t(VersionStringToNumber("2.6.1f3")) ? 2 : 1;
    }
    return s_FocusGate == 2;
}

// Every use in this file runs while an ObjectCreationLock is held; a new caller should hold one
// too.
void DeleteAtOnce(Object* object)
{
    if (object != nullptr)
        DestroyObjectLocked(object);
}

template <class Predicate> void DeleteLiveObjectsAtOnce(Predicate predicate)
{
    // The IDs are collected first and each is looked up again at its turn. Deleting one object may
    // delete others, so pointers gathered up front could dangle, while a dead ID just resolves to
    // null.
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassIDObject, ids, false);
    for (int instanceID : ids)
    {
        Object* object = FindLiveObject(instanceID);
        if (object != nullptr && predicate(*object))
            DeleteAtOnce(object);
    }
}

// Works like DeleteLiveObjectsAtOnce, but only on game objects and through the high-level destroy,
// and its callers hold no creation lock.
template <class Predicate> void DestroyLiveGameObjects(Predicate predicate)
{
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassIDGameObject, ids, false);
    for (int instanceID : ids)
    {
        Object* object = FindLiveObject(instanceID);
        if (object != nullptr && predicate(*object))
            DestroyObjectHighLevel(object);
    }
}

constexpr int kHideFlagDontSave = 4;

void RunMainThreadJobs()
{
    ExecuteMainThreadJobs();
}

void FlushPreferencesStep()
{
    // A step returns nothing, so the result is dropped here; code that needs to know whether the
    // write succeeded calls FlushPlayerPreferences directly.
    FlushPlayerPreferences();
}

// A loaded scene's hierarchies are repaired before anything of it wakes:
// layout, physics and canvas components wake before the transforms do and
// walk the hierarchy. Each transform's own wake-up repairs again (once per
// tree), which covers loads that pass no batch here.
void RepairSceneHierarchies(int, WakeAfterLoadQueue* queue, AwakeFromLoadMode)
{
    if (queue == nullptr)
        return;
    for (int index = 0; index < WakeAfterLoadQueue::kQueueCount; ++index)
    {
        for (const WakeAfterLoadQueue::Item& item : queue->GetQueue(index))
        {
            // Tested on the queued class ID, before any lookup. It accepts classes derived from
            // Transform and is what makes the cast below valid.
            if (!Object::IsDerivedFrom(item.classID, kClassIDTransform))
                continue;
            if (Object* object = FindLiveObject(item.instanceID))
                static_cast<Transform*>(object)->RepairHierarchyAfterLoad();
        }
    }
}
} // namespace

void SetAdditionalClassRegistration(AdditionalClassRegistration registration)
{
    s_AdditionalClasses = registration;
}

bool FlushPlayerPreferences()
{
    // The store reports a failed write itself, naming its file and no key.
    return PlayerPrefs::Sync();
}

int GetRuntimePlatform()
{
    return 8;
}

bool IsEngineGraphicsInitialized()
{
    return s_EngineGraphicsInitialized;
}

void BroadcastMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data)
{
    // The receivers are fixed before the first message goes out. Handlers may destroy objects,
    // whose IDs then resolve to null, and objects created meanwhile do not get this message.
    dynamic_array<int> ids;
    Object::FindObjectIDsOfType(kClassIDGameObject, ids, false);
    for (int instanceID : ids)
    {
        Object* object = FindLiveObject(instanceID);
        if (object == nullptr)
            continue;
        GameObject& gameObject = *static_cast<GameObject*>(object);
        // Checked at each object's turn, so one that an earlier handler deactivated is skipped.
        if (gameObject.IsActive())
            gameObject.SendMessageToComponents(message, data);
    }
}

bool PlayerInitEngineNoGraphics(const std::string& givenDataFolder, const std::string& givenApplicationFolder)
{
    // The current directory joins every relative path it resolves, a
    // resolved one again too: a relative folder would be taken twice.
    const std::string dataFolder = AbsoluteFolder(givenDataFolder);
    const std::string applicationFolder = AbsoluteFolder(givenApplicationFolder);
    // Checked before anything is created, so a wrong folder fails without changing any engine
    // state.
    if (!IsRegularFile(JoinPath(dataFolder, kMainDataFileName)))
    {
        PrintConsole("No mainData file was found, quitting player!\n");
        return false;
    }
    if (GetPersistentManager() == nullptr)
        CreatePersistentManager();
    // Must come before the settings are read, because the main data file is opened by its bare
    // name.
    SetCurrentDirectory(dataFolder);
    PersistentManager* persistent = GetPersistentManager();
    persistent->SetPathRedirect(ToLowerASCII(BuiltInResourceTable::kDefaultResourcesPath),
                                BuiltInResourcesPath(applicationFolder, dataFolder));
    // Maps the lower-case spelling back to the real one, which matters on a case-sensitive file
    // system. The target is relative, unlike the one above.
    persistent->SetPathRedirect(ToLowerASCII("Resources/orvex_builtin_extra"), "Resources/orvex_builtin_extra");
    InitializeEngine();
    // Needs InitializeEngine first: the slots' class IDs are set up there. A failure here returns
    // false but leaves the classes and the persistent manager in place.
    const std::string error = PreloadGlobalManagerSettings(kMainDataFileName);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    EngineCallbackLists::Get().initializedEngineNoGraphics.Invoke();
    return true;
}

void FillLowerLayerSteps()
{
    PlayerStepTable& steps = GetPlayerSteps();
    // The URL connections first, so the streams see this frame's bytes.
    steps.Fill(PlayerStep::kWebStreams, &UpdateWebRequests, "orvex_web");
    steps.Fill(PlayerStep::kMainThreadRelease, &MainThreadReleaseQueue::ReleaseQueued, "orvex_core");
    steps.Fill(PlayerStep::kJobUpkeep, &RunMainThreadJobs, "orvex_core");
    steps.Fill(PlayerStep::kFlushPreferences, &FlushPreferencesStep, "orvex_platform_os");
}

bool InitializeEngine()
{
    // The calling thread is recorded as the main thread, so this must be called from the thread
    // that will run the player.
    MainThreadID = Thread::GetCurrentThreadID();
    StartBatchDeleteThread();
    // Lowest subsystem first; the subsystems above the player come through
    // the additional registration (the shell's list).
    RegisterObjectModelClasses();
    RegisterSerializationClasses();
    RegisterPlayerClasses();
    if (s_AdditionalClasses != nullptr)
        s_AdditionalClasses();
    // Follows all the lists, so the additional classes are included.
    RegisterAllClasses();
    // Before any data file is read: the file reader's blocks come through it.
    AsyncReadManager::Create();
    // Classes register their message handlers when they initialise.
    MessageHandler::Create();
    CallInitializeClassCallbacks();
    InitializeManagerClassIDs();
    FillLowerLayerSteps();
    RunModuleInitializers();
    // Runs after the steps are filled and the modules initialised, so a callback such as the
    // player settings' cursor one finds them in place.
    CallPostInitializeClassCallbacks();
    // Once, however often the engine starts without a clean-up between.
    EngineCallbackLists::Get().objectsWillWake.Unregister(&RepairSceneHierarchies);
    EngineCallbackLists::Get().objectsWillWake.Register(&RepairSceneHierarchies);
    return true;
}

bool InitializeEngineGraphics()
{
    // A repeated call does nothing until CleanupEngineGraphics clears the flag.
    if (s_EngineGraphicsInitialized)
        return true;
    PrintConsole("Initialize engine version: %s\n", GetEngineVersionString());
    if (!JobQueueExists())
        CreateJobQueue();
    // The handlers were registered by the class initialisers, so InitializeEngine has to have run
    // before the table is built.
    MessageHandler::BuildTable();
    InitializeBuiltInResourceTable();
    // Set before the callbacks, so a listener that asks sees graphics as initialised, and one that
    // calls this function again returns at once.
    s_EngineGraphicsInitialized = true;
    EngineCallbackLists::Get().initializedEngineGraphics.Invoke();
    return true;
}

void PlayerLoadGlobalManagers(std::string& error, const char* fileName, uint32_t slotMask)
{
    error.clear();
    const ManagerList managers = CollectGlobalManagersFromFile(fileName);
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        // One bit per slot: a mask of 5 (binary 101) loads slots 0 and 2 and leaves the others as
        // they are.
        if ((slotMask & (1u << slot)) == 0)
            continue;
        const int classID = GetManagerSlotClassID(slot);
        if (classID == -1)
        {
            SetGameManager(slot, nullptr);
            continue;
        }
        Object* found = FindManagerInList(managers, classID);
        if (found == nullptr || !found->IsDerivedFromClass(classID) || !found->IsDerivedFromClass(kClassIDGameManager))
        {
            PrintConsole("Loading manager failed, creating from code %d\n", classID);
            // Unlike the early settings, a missing or misfitting manager is no failure here: a new
            // one is created in its place.
            found = CreateGameManager(classID);
        }
        else
            found->CheckConsistency();
        SetGameManager(slot, static_cast<GameManager*>(found));
    }
    // Only the global slots: the scene managers arrive with the first scene.
    const std::string problems = FindLoadedGlobalManagers(slotMask & ((1u << kGlobalManagerCount) - 1));
    if (!problems.empty())
    {
        error = Format("PlayerLoadGlobalManagers: %s\n", problems.c_str());
        return;
    }
    if (PersistentManager* persistent = GetPersistentManager())
        persistent->ReserveFileInstanceIDs();
}

bool PlayerInitEngineGraphics()
{
    InitializeEngineGraphics();
    std::string error;
    PlayerLoadGlobalManagers(error, kMainDataFileName, kAllManagerSlots);
    if (!error.empty())
    {
        PrintConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    return true;
}

void LoadFirstScene()
{
    // The scripts' statics hold what their classes' initialisers give them
    // before any of their objects wakes.
    zelkor_runtime_init_script_classes();
    {
        // The queue lives only in this block, so it is gone before the first initialise-on-load
        // call runs.
        WakeAfterLoadQueue queue(kMemSerialization);
        LoadLevelManagers(queue);
    }
    // The two calls bracket the scene load: true before it, false after. Both are made even when
    // there is no scene registry and no scene is loaded.
    if (RuntimeInitializeOnLoadManager* initialize = GetRuntimeInitializeOnLoadManager())
        initialize->ExecuteInitializeOnLoad(true);
    if (SceneRegistry* registry = GetSceneRegistry())
    {
        registry->ResetLevel(0);
        // The clock is reset before the load, so objects that wake with the scene do not see time
        // left from earlier.
        if (TimeManager* time = GetTimeManager())
            time->ResetTime();
        registry->LoadSceneNow(kMainDataFileName, kFirstSceneAssetsFileName, 0, 2);
    }
    // Looked up again, so no pointer to the manager is held across the scene load.
    if (RuntimeInitializeOnLoadManager* initialize = GetRuntimeInitializeOnLoadManager())
        initialize->ExecuteInitializeOnLoad(false);
}

int GetPlayerPauseState()
{
    return s_PauseState;
}

void SetPlayerPauseState(int state)
{
    // Going from paused without rendering to plain paused is ignored; that state is left only
    // through another one, such as running.
    if (state == s_PauseState || (state == kPlayerPaused && s_PauseState == kPlayerPausedNotRendering))
        return;
    // Returns before the state is stored, so the same request made again once the build settings
    // exist still takes effect.
    if (GetBuildSettingsIfExists() == nullptr)
        return;
    if (IAudio* audio = GetAudioInterface())
        audio->SetSystemPaused(state != kPlayerRunning);
    // Marked on every accepted change, on pausing as well as on resuming.
    if (TimeManager* time = GetTimeManager())
        time->MarkFirstFrameAfterPause();
    if (state == kPlayerPausedNotRendering)
        GetPlayerScreen().ReleaseCursor();
    s_PauseState = state;
}

void SendApplicationFocus(bool focus)
{
    if (GetBuildSettingsIfExists() == nullptr)
        return;
    if (!FocusGate())
        return;
    MessageData data = MessageData::Bool(focus);
    BroadcastMessageToAllGameObjects(kOnApplicationFocus, data);
}

bool NotifyPlayerQuit(bool forceQuit)
{
    // Without player settings there is no loaded game to ask, so the quit counts as accepted and
    // the remaining steps are skipped.
    if (GetGameManagerIfExists(kPlayerSettings) == nullptr)
        return true;
    InputManager* input = GetInputManager();
    // Set before the message goes out: a handler refuses the quit by clearing this flag again.
    if (input != nullptr)
        input->quitRequested = true;
    MessageData none;
    BroadcastMessageToAllGameObjects(kOnApplicationQuit, none);
    // Fetched again because the handlers ran in between and the old pointer may no longer hold.
    input = GetInputManager();
    // A forced quit ignores the refusal, and without an input manager there is nothing to refuse
    // with. Past this point the quit goes ahead.
    if (!forceQuit && input != nullptr && !input->quitRequested)
        return false;
    if (IAudio* audio = GetAudioInterface())
        audio->PlaybackObjectsOnCleanup();
    CallPlayerStep(PlayerStep::kNetworkQuit);
    GetPlayerScreen().RestoreCursor();
    if (PreloadManager* preload = GetPreloadManagerIfExists())
        preload->StopThread();
    return true;
}

bool PlayerCleanup(bool forceQuit)
{
    // Written directly instead of through SetPlayerPauseState, so audio and cursor are left alone
    // while the quit can still be refused. Quit handlers that ask see the player as paused without
    // rendering.
    s_PauseState = kPlayerPausedNotRendering;
    if (!NotifyPlayerQuit(forceQuit))
    {
        s_PauseState = kPlayerRunning;
        return false;
    }
    EngineCallbackLists::Get().playerCleanup.Invoke();
    DestroyPreloadManager();
    // After the quit messages, so that preferences written by their handlers are saved too.
    CallPlayerStep(PlayerStep::kFlushPreferences);
    CleanupEngine();
    // Only after CleanupEngine, which destroys the objects that scripts may still be attached to.
    CallPlayerStep(PlayerStep::kShutdownScriptRuntime);
    CallPlayerStep(PlayerStep::kCleanupPlatformInput);
    // Kept until now because DestroyAllObjects locks this manager and detaches objects from their
    // files through it.
    DestroyPersistentManager();
    AsyncReadManager::Destroy();
    return true;
}

void CleanupEngine()
{
    PlayerGraphicsDevice& device = GetPlayerGraphicsDevice();
    // The device finishes its queued work before the objects that work may refer to are destroyed.
    if (device.IsCreated())
        device.FinishCommands();
    DestroyAllObjects();
    // The player settings outlive every other object; nothing reads them
    // once the classes are cleaned up.
    {
        ObjectCreationLock lock;
        // DestroyAllObjects spared the player settings; this pass takes them and anything else
        // still alive.
        DeleteLiveObjectsAtOnce([](Object&) { return true; });
    }
    SetGameManager(kPlayerSettings, nullptr);
    EngineCallbackLists::Get().objectsWillWake.Unregister(&RepairSceneHierarchies);
    CallCleanupClassCallbacks();
    RunModuleCleanups();
    CleanupEngineGraphics();
    StopBatchDeleteThread();
    if (JobQueueExists())
        DestroyJobQueue();
    // Nothing queues any more: the workers and loading threads have stopped.
    MainThreadReleaseQueue::ReleaseAll();
    // The next start may load other data, so the focus decision has to be made afresh.
    s_FocusGate = 0;
}

void CleanupEngineGraphics()
{
    if (!s_EngineGraphicsInitialized)
        return;
    CallPlayerStep(PlayerStep::kShaderSystemCleanup);
    GetBuiltInResourceTable().Cleanup();
    s_EngineGraphicsInitialized = false;
}

void DestroyAllObjects()
{
    EngineCallbackLists::Get().beforeObjectsDestroyed.Invoke();
    // Ordinary game objects go first and those flagged with kHideFlagDontSave in the second pass.
    // Persistent ones are left to the deletion passes below.
    DestroyLiveGameObjects([](Object& object)
                           { return !object.IsPersistent() && (object.GetHideFlags() & kHideFlagDontSave) == 0; });
    DestroyLiveGameObjects([](Object& object) { return !object.IsPersistent(); });

    // Deleting objects detaches them from their files under the persistent
    // manager's lock: take it before the creation lock, the order loading
    // takes them in.
    PersistentManager* persistent = GetPersistentManager();
    // Declared before the creation lock, so it is destroyed after it: the locks are released in
    // the reverse of the order they were taken, on every way out.
    struct ManagerHold
    {
        PersistentManager* manager;
        ~ManagerHold()
        {
            if (manager != nullptr)
                manager->Unlock();
        }
    } managerHold{persistent};
    if (persistent != nullptr)
        persistent->Lock();
    ObjectCreationLock lock;
    CallPlayerStep(PlayerStep::kTextCachesClear);
    CallPlayerStep(PlayerStep::kReleaseTemporaryRenderTextures);
    auto isManager = [](const Object& object) { return object.IsDerivedFromClass(kClassIDGameManager); };
    // Managers are held back from both passes, so they are still there while the other objects are
    // deleted.
    DeleteLiveObjectsAtOnce([&](Object& object)
                            { return !isManager(object) && (object.GetHideFlags() & kHideFlagDontSave) == 0; });
    DeleteLiveObjectsAtOnce([&](Object& object) { return !isManager(object); });
    // From the highest slot down to 1; slot 0, the player settings, is left out on purpose.
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = GetGameManagerIfExists(slot);
        if (manager == nullptr)
            continue;
        if (persistent != nullptr)
            persistent->DetachObjectFromFile(manager->GetInstanceID(), false);
        // Emptied before the deletion, so a lookup made while the manager is being destroyed finds
        // null instead of a dying object.
        SetGameManager(slot, nullptr);
        DeleteAtOnce(manager);
    }
    // Managers outside the table; the player settings stay.
    GameManager* playerSettings = GetGameManagerIfExists(kPlayerSettings);
    // With no player settings the pointer is null, no object matches it, and everything left is
    // deleted.
    DeleteLiveObjectsAtOnce([&](Object& object) { return &object != playerSettings; });
    CallPlayerStep(PlayerStep::kReleaseMaterialsGPUData);
    WaitForScreenshotWriter();
}
