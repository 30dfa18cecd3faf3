#include "Game/Seams/ContentAndSound.h"

#include "Game/Flow/QMGameRunner.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Audio/Audio.h"

ZELKOR_REGISTER_CLASS(Quenmoor::GameSoundManager, "", "GameSoundManager", "Game")
{
    using Quenmoor::GameSoundManager;
    ZELKOR_STATIC_FIELD(instance, Public);
    ZELKOR_METHOD(SubscribeToPause);
    ZELKOR_METHOD(UnsubscribeFromPause);
    ZELKOR_METHOD(PlaySound);
    ZELKOR_METHOD(OnRunPaused);
    ZELKOR_METHOD(OnRunResumed);
}

namespace Quenmoor
{

zelkor::EngineRef<GameSoundManager> GameSoundManager::instance;

SeamJournal& SoundJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void GameSoundManager::SubscribeToPause(QMGameRunner* controller)
{
    SoundJournal().Record("GameSoundManager.SubscribeToPause");
    zelkor::NotNull(controller)
        ->AddPauseListeners(QMGameRunner::PausedHandler::Bind<&GameSoundManager::OnRunPaused>(this),
                            QMGameRunner::ResumedHandler::Bind<&GameSoundManager::OnRunResumed>(this));
}

void GameSoundManager::UnsubscribeFromPause(QMGameRunner* controller)
{
    SoundJournal().Record("GameSoundManager.UnsubscribeFromPause");
    zelkor::NotNull(controller)
        ->RemovePauseListeners(QMGameRunner::PausedHandler::Bind<&GameSoundManager::OnRunPaused>(this),
                               QMGameRunner::ResumedHandler::Bind<&GameSoundManager::OnRunResumed>(this));
}

void GameSoundManager::PlaySound(int32_t soundId, float, float, OrvexEngine::AudioSource*)
{
    SoundJournal().Record("GameSoundManager.PlaySound " + std::to_string(soundId));
}

void GameSoundManager::OnRunPaused()
{
    SoundJournal().Record("GameSoundManager.OnRunPaused");
}

void GameSoundManager::OnRunResumed()
{
    SoundJournal().Record("GameSoundManager.OnRunResumed");
}

} // namespace Quenmoor
