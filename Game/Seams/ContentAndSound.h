#pragma once
// Stand-in for the game's sound manager (subsystem 15) until it is built:
// its subscription to the controller's pause events and its sound calls,
// journaled (SoundJournal()). The instance is the one tests (or a level
// prefab) put in `instance`.
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class AudioSource;
}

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

    void OnRunPaused();
    void OnRunResumed();

    static zelkor::EngineRef<GameSoundManager> instance;
};

} // namespace Quenmoor
