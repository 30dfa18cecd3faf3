#pragma once
// Stand-ins for the game's content and sound (subsystem 15) until they are
// built: the sound manager's subscription to the controller's pause events
// and its sound calls; the error popups for numbered codes; the content
// catalogue's entries by name and its download events. All journaled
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

class QMGameRunner;

SeamJournal& SoundJournal();

class GameSoundManager : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameSoundManager, OrvexEngine::ZelkorBehaviour)

    static GameSoundManager* GetInstance() { return instance.Get(); }
    // Listens to the controller's Paused and Resumed.
    void SubscribeToPause(QMGameRunner* controller);
    void UnsubscribeFromPause(QMGameRunner* controller);
    void PlaySound(int32_t soundId, float volume, float pitch, OrvexEngine::AudioSource* source);
    // Stops the sounds of the run in progress.
    void StopRunSounds();
    // Fades the owner's looping sound in or out.
    void FadeLoopingSound(OrvexEngine::GameObject* owner, bool fadeIn, float volume, float pitch, float time);

    void OnRunPaused();
    void OnRunResumed();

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
};

// One entry of the content catalogue: its availability and schedule.
class ContentCatalogEntry final : public System::Object
{
    ZELKOR_CLASS(ContentCatalogEntry, System::Object)

    System::String* name;
    bool available;
    int64_t startTime;
    int64_t endTime;
};

class ContentCatalog final : public System::Object
{
    ZELKOR_CLASS(ContentCatalog, System::Object)

    using StartedHandler = System::Delegate<void()>;
    using ProgressHandler = System::Delegate<void(float)>;
    using FinishedHandler = System::Delegate<void()>;

    // Null (and a log line) when none has the name.
    static ContentCatalogEntry* FindEntryByName(System::String* name);
    static void AddContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished);
    static void RemoveContentListeners(StartedHandler* started, ProgressHandler* progress, FinishedHandler* finished);
    // Whether a download waits on a condition of the player's.
    static bool HasPendingCondition() { return pendingCondition; }

    static System::Collections::Generic::List<ContentCatalogEntry*>* entries;
    static bool pendingCondition;
    static System::Event<void()> started;
    static System::Event<void(float)> progress;
    static System::Event<void()> finished;
    static void ResetForTests();
};

} // namespace Quenmoor
