#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Runtime/Player/PlayerLoopSteps.h"

#include <cctype>
#include <cstring>
#include <string>

int AudioTypeFromName(const char* name)
{
    if (!name)
        return 0;
    const char* dot = std::strrchr(name, '.');
    if (!dot)
        return 0;
    std::string extension(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "ogg")
        return 14;
    if (extension == "mp2" || extension == "mp3")
        return 13;
    if (extension == "wav")
        return 20;
    if (extension == "it")
        return 10;
    if (extension == "xm")
        return 21;
    if (extension == "s3m")
        return 17;
    if (extension == "mod")
        return 12;
    return 0;
}

namespace
{
// All state lives in the audio and sound managers: the player loop's
// update, fixed update and pause go to them; script filters are plain
// objects the behaviour owns. The playback-object list is empty.
class AudioModule final : public IAudio
{
public:
    void SetListenerPaused(bool paused) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetListenerPaused(paused);
    }
    void SetSystemPaused(bool paused) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetSystemPaused(paused);
    }
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->Update();
        if (SoundManager* sounds = GetSoundManager())
            sounds->Update();
    }
    void PlaybackObjectsOnCleanup() override {}
    void PlaybackObjectsAfterRender() override {}
    void PlaybackObjectsOnSceneLoaded() override {}
    void PlaybackObjectsFirstSpare() override {}
    void PlaybackObjectsSecondSpare() override {}
    AudioClip* CreateClipFromStream(WWW* download, bool threeD, bool stream, int audioType) override
    {
        auto* clip = static_cast<AudioClip*>(Produce(kClassIDAudioClip, 0, kMemBaseObject, kCreateObjectInsertLocked));
        if (clip == nullptr)
            return nullptr;
        clip->Reset();
        clip->m_Legacy3D = threeD;
        if (!clip->InitStream(download, false, stream, false, audioType))
        {
            DestroyOneObject(clip);
            return nullptr;
        }
        return clip;
    }
    bool IsSupportedAudioFile(const char* name) override
    {
        const int type = AudioTypeFromName(name);
        return type != 0 && type != 14;
    }
    void InitScriptFilterBuffers(AudioCustomFilter*) override
    {
        if (AudioCustomFilter::GetScriptHooks().rebuildBuffers)
            AudioCustomFilter::GetScriptHooks().rebuildBuffers();
    }
    AudioCustomFilter* CreateScriptFilter(ZelkorBehaviour* behaviour) override
    {
        return behaviour ? new AudioCustomFilter(behaviour) : nullptr;
    }
    void DestroyScriptFilter(AudioCustomFilter* filter) override { delete filter; }
    AudioKit::DSP* GetScriptFilterDSP(AudioCustomFilter* filter) override
    {
        return filter ? filter->GetOrCreateDSP() : nullptr;
    }
    void SetDSPBypass(AudioKit::DSP* dsp, bool bypass) override
    {
        if (dsp)
            dsp->setBypass(bypass);
    }
    void ReloadSettings(int) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->AwakeFromLoad();
    }
};

AudioModule* g_AudioModule = nullptr;

void AudioFixedUpdateStep()
{
    if (g_AudioModule)
        g_AudioModule->FixedUpdate();
}

void AudioUpdateStep()
{
    if (g_AudioModule)
        g_AudioModule->Update();
}

void AudioAfterRenderStep()
{
    if (g_AudioModule)
        g_AudioModule->PlaybackObjectsAfterRender();
}

void CreateAudioModule()
{
    if (g_AudioModule)
        return;
    g_AudioModule = new AudioModule();
    SetAudioInterface(g_AudioModule);
    PlayerStepTable& steps = GetPlayerSteps();
    steps.Fill(PlayerStep::kAudioFixedUpdate, &AudioFixedUpdateStep, "orvex_audio");
    steps.Fill(PlayerStep::kAudioUpdate, &AudioUpdateStep, "orvex_audio");
    steps.Fill(PlayerStep::kAudioAfterRender, &AudioAfterRenderStep, "orvex_audio");
}

void NoAudioRegistrationWork() {}

void DestroyAudioModule()
{
    SetAudioInterface(nullptr);
    delete g_AudioModule;
    g_AudioModule = nullptr;
}
} // namespace

void RegisterAudioModule()
{
    RegisterModule(&NoAudioRegistrationWork, &CreateAudioModule, &DestroyAudioModule);
}
