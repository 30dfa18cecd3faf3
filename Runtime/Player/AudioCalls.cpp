// The player's calls into the audio module. Only the interface's virtual
// calls are used, so the player does not link the audio library.
#include "Runtime/ObjectModel/Objects/Modules/AudioInterface.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Player/PlayerSeams.h"

void AudioModuleFixedUpdate()
{
    if (IAudio* audio = GetAudioInterface())
        audio->FixedUpdate();
}

void AudioModuleUpdate()
{
    if (IAudio* audio = GetAudioInterface())
        audio->Update();
}

void AudioModuleAfterRender()
{
    if (IAudio* audio = GetAudioInterface())
        audio->PlaybackObjectsAfterRender();
}

void AudioModuleSetPause(bool paused)
{
    if (IAudio* audio = GetAudioInterface())
        audio->SetSystemPaused(paused);
}

void AudioModuleOnQuit()
{
    if (IAudio* audio = GetAudioInterface())
        audio->PlaybackObjectsOnCleanup();
}
