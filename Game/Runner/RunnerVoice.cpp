/*
 * Passes the runner's sound requests on to the scene's sound manager. PlayVoice adds the selected
 * character's second voice set and the stored voicePitch, while PlaySound takes its pitch from the
 * caller and leaves voicePitch out of it.
 */
#include "Game/Runner/RunnerVoice.h"

#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RunnerVoice, "", "RunnerVoice", "Game")
{
    using Quenmoor::RunnerVoice;
    ZELKOR_FIELD(voicePitch, Public);
    ZELKOR_METHOD(GetVoicePitch);
    ZELKOR_METHOD(SetVoicePitch);
    ZELKOR_METHOD(PlayVoice);
    ZELKOR_METHOD(PlaySound);
    ZELKOR_METHOD(Pause);
    ZELKOR_METHOD(Resume);
}

namespace Quenmoor
{

void RunnerVoice::Ctor()
{
    ZelkorBehaviour::Ctor();
    voicePitch = 1.0f;
}

void RunnerVoice::PlayVoice(int32_t soundId, float volume)
{
    GameSoundManager* sound = GameSoundManager::GetInstance();
    // Tested before the character is looked up, so a scene without a sound manager returns here
    // and never reaches the NotNull check.
    if (!sound)
        return;
    CharacterRecord* character = zelkor::NotNull(GameDataManager::GetSelectedCharacterRecord());
    sound->PlayVoice(soundId, character->secondVoiceSet, volume, voicePitch);
}

void RunnerVoice::PlaySound(int32_t soundId, float volume, float pitch)
{
    if (GameSoundManager* sound = GameSoundManager::GetInstance())
        sound->PlaySound(soundId, volume, pitch, nullptr);
}

} // namespace Quenmoor
