#pragma once
// Stand-ins for the game's content and sound (subsystem 15) until they are
// built: the sound manager's subscription to the controller's pause events
// and its sound calls; the error popups for numbered codes; the content
// catalogue's entries (with their regions' descriptors) by name and its
// download events; the content-pack catalogue with its download sequencer;
// the sound volumes. All journaled
// (SoundJournal()). The instances are the ones tests (or a level prefab)
// put in `instance`.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class AudioSource;
class GameObject;
} // namespace OrvexEngine

namespace Quenmoor
{

class DataTableRegistry;
class QMGameRunner;
class RegionContentDescriptor;

SeamJournal& SoundJournal();

class GameSoundManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameSoundManager, OrvexEngine::ZelkorBehaviour)

    static GameSoundManager* GetInstance() { return instance.Get(); }
    // The first manager to wake is the instance.
    void Awake();
    // Listens to the controller's Paused and Resumed.
    void SubscribeToPause(QMGameRunner* controller);
    void UnsubscribeFromPause(QMGameRunner* controller);
    void PlaySound(int32_t soundId, float volume, float pitch, OrvexEngine::AudioSource* source);
    // The voice source plays soundId, or soundId + 6 for the second voice
    // set ("GameSoundManager.PlayVoice <played id> <volume> <pitch>").
    void PlayVoice(int32_t soundId, bool secondVoiceSet, float volume, float pitch);
    // Stops the sounds of the run in progress.
    void StopRunSounds();
    // Fades the owner's looping sound in or out.
    void FadeLoopingSound(OrvexEngine::GameObject* owner, bool fadeIn, float volume, float pitch, float time);

    void OnRunPaused();
    void OnRunResumed();
    // The run's sound road: its start, pausing and resuming its sounds, the
    // music stopped, the countdown tick, the run state reset at tear-down and
    // the region's menu music.
    void OnRunStart();
    void PauseRunSounds();
    void ResumeRunSounds();
    void StopMusic();
    void PlayCountdownTick();
    void ResetRunState();
    void StartMenuMusic();
    // Store the volume, write its preference and set the sources.
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);

    float musicVolume;
    float effectsVolume;
    static zelkor::EngineRef<GameSoundManager> instance;
};

// The popups that tell the player a numbered failure.
class ErrorPopup final : public System::Object
{
    ZELKOR_CLASS(ErrorPopup, System::Object)

    // The message popup with the message registered for the code.
    static void ReportCode(int32_t code);
    // A popup whose text is made from the code.
    static void ShowForCode(int32_t code);
    // The table of numbered messages, loaded at boot.
    static void LoadMessageTable();
};

// The content-pack catalogue: its data tables and data list, its refresh,
// and the download sequencer (set-up, first download, follow-up step, next
// pack). Tests set the instance.
class ContentPackCatalog final : public System::Object
{
    ZELKOR_CLASS(ContentPackCatalog, System::Object)

    using DoneHandler = System::Delegate<void()>;

    static ContentPackCatalog* GetInstance() { return instance; }
    static void LoadDataTables();
    static void LoadDataList();
    void BeginRefresh();
    void InitializeSequencer();
    void StartFirstDownload(DoneHandler* onDone);
    void FollowUp();
    void RequestNextPack(DoneHandler* onDone);
    // Draws the pack this run may place; the pack parts collected in this
    // run for a region (runParts).
    void DrawRunPack();
    System::Collections::Generic::List<System::String*>* GetRunParts(int32_t regionIndex);

    System::Collections::Generic::List<System::String*>* runParts;

    DoneHandler* lastDoneHandler;
    static System::Collections::Generic::List<System::Object*>* dataList;
    static ContentPackCatalog* instance;
    static void ResetForTests();

    // Whether the catalogue holds fewer packs than it can, and the state
    // query that picks the second pack weight of the pick-up weights.
    bool HasRoom() { return packCount < packCapacity; }
    bool IsSecondPackState() { return secondPackState; }
    int32_t packCount;
    int32_t packCapacity;
    bool secondPackState;
};

// One entry of the content catalogue: its availability and schedule.
class ContentCatalogEntry final : public System::Object
{
    ZELKOR_CLASS(ContentCatalogEntry, System::Object)

    System::String* name;
    bool available;
    int64_t startTime;
    int64_t endTime;
    // What the first region's choice reads: the entry's region, whether it
    // is done, forced by its definition or not usable.
    System::String* regionName;
    bool done;
    bool forced;
    bool unusable;
    // The region the entry describes.
    RegionContentDescriptor* descriptor;
};

class ContentCatalog final : public System::Object
{
    ZELKOR_CLASS(ContentCatalog, System::Object)

    using StartedHandler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;
    using FinishedHandler = System::Delegate<void()>;

    // Null (and a log line) when none has the name.
    static ContentCatalogEntry* FindEntryByName(System::String* name);
    static bool Contains(System::String* name);
    // The entries, each with its region's descriptor.
    System::Collections::Generic::List<ContentCatalogEntry*>* GetEntries() { return entries; }
    static void AddContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished);
    static void RemoveContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished);
    // Whether a download waits on a condition of the player's.
    static bool HasPendingCondition() { return pendingCondition; }
    static System::String* GetDefaultEntryName() { return defaultEntryName; }
    // Selects the entry's item.
    static void SelectItem(ContentCatalogEntry* entry);
    // The entries from the data text's catalogue rows (key "entry", the
    // region's descriptor as JSON in the third field); a row whose
    // descriptor does not read is logged and left out. The default entry's
    // name becomes the default region key. Returns the entries read.
    static int32_t ReadEntries(DataTableRegistry* registry);
    // Both usability checks of an entry.
    static bool IsUsable(ContentCatalogEntry* entry) { return entry && !entry->unusable; }

    static System::String* defaultEntryName;
    static ContentCatalogEntry* selectedEntry;
    static System::Collections::Generic::List<ContentCatalogEntry*>* entries;
    static bool pendingCondition;
    static System::Event<void()> started;
    static System::Event<void(float)> progress;
    static System::Event<void()> finished;
    static void ResetForTests();
};

} // namespace Quenmoor
