#pragma once
// Sampled audio stored in a streamed resource of a data file: the clip's
// stored settings, the kit sound made from them (through the sound
// manager), audio data loaded and unloaded on demand, and the channels the
// audio source plays. AudioClip adds the data of clips fed from a download
// or a queue instead of a data file.
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/FilesThreadsJobs/FileSystems/StreamedResource.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WWW;

constexpr int kClassIDSampleClip = 271;
constexpr int kClassIDAudioClip = 83;

class SampleClip : public NamedObject, public ISoundClip
{
    ORVEX_OBJECT_CLASS(SampleClip, NamedObject, kClassIDSampleClip)
public:
    ~SampleClip() override;

    // Writes only the named-object part; AudioClip stores the fields.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void Reset() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;

    // Makes m_Sound when audio is on, the data is wanted (preloaded or
    // loaded on request) and the resource is usable.
    virtual void CreateSound();
    void ReleaseSound();
    // A new channel on the clip's sound (made first when missing), paused
    // or not; a non-zero startTime is the DSP clock it starts at.
    SoundChannel CreateChannel(bool paused = true, uint64_t startTime = 0);

    // Explicit loading of a clip that is not preloaded; true when audio is
    // off. Load answers false for a clip that is loaded or preloaded.
    bool LoadAudioData();
    bool UnloadAudioData();

    // The sound handle's state; LoadStateNone while audio is off.
    SoundHandle::LoadState GetLoadState() const;
    SoundHandle& GetSound() { return m_Sound; }
    const SoundHandle& GetSound() const { return m_Sound; }

    int GetLoadType() const { return m_LoadType; }
    // The load type the sound is made with (short streams stay in memory,
    // compressed surround streams).
    int GetEffectiveLoadType() const;
    bool IsStreamed() const;
    int GetChannels() const { return m_Channels; }
    int GetFrequency() const override { return m_Frequency; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    // The stored length in seconds (AudioClip::GetLength asks the sound of
    // clips without one).
    float GetLengthSeconds() const override { return m_Length; }
    bool IsTrackerFormat() const { return m_IsTrackerFormat; }
    int GetSubsoundIndex() const { return m_SubsoundIndex; }
    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    bool GetLoadInBackground() const { return m_LoadInBackground; }
    bool IsLegacy3D() const { return m_Legacy3D; }
    const StreamedResource& GetResource() const { return m_Resource; }
    int GetCompressionFormat() const override { return m_CompressionFormat; }
    bool IsAudioDataLoaded() const { return m_AudioDataLoaded; }

    // ISoundClip.
    const Object* GetContextObject() const override { return this; }
    bool IsPreloaded() const override { return m_PreloadAudioData; }
    bool HoldsDynamicData() const override { return m_AudioDataLoaded; }
    void UnloadDynamicAudioData() override { UnloadAudioData(); }
    SoundHandle* GetSoundHandle() override { return &m_Sound; }

    // Stored fields (AudioClip's transfer, in this order).
    int m_LoadType = 0;
    int m_Channels = 0;
    int m_Frequency = 0;
    int m_BitsPerSample = 0;
    float m_Length = 0.0f;
    bool m_IsTrackerFormat = false;
    int m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int m_CompressionFormat = 0;

protected:
    // The resource as the kit opens it: the path resolved against the data
    // folder or the archive, after checking that it stays there and that
    // offset and size lie inside the file. False (logged) when refused.
    bool ResolveResource(StreamedResource& resolved) const;
    void CreateSoundFromResource();
    // Takes the handle, first telling the sounds it leaves that the clip is
    // gone from them.
    void SetSound(const SoundHandle& sound);
    void DetachSound();

    SoundHandle m_Sound;
    bool m_AudioDataLoaded = false;
};

// What a clip fed from a download or a queue keeps besides the stored
// fields; made on demand.
struct AudioClipLegacyData
{
    int audioType = 0;
    int format = 0;
    bool createdByScript = false;
    bool scriptStream = false;
    int sampleCount = 0;
    // Retained while the clip holds it.
    WWW* download = nullptr;
    bool fromDownload = false;
    bool isStream = false;
    int readyState = 3;
    std::vector<uint8_t> queuedData;
    bool streamFlag = false;
    bool compressedFlag = false;
};

class AudioClip : public SampleClip
{
    ORVEX_OBJECT_CLASS(AudioClip, SampleClip, kClassIDAudioClip)
public:
    ~AudioClip() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void CreateSound() override;

    // Length in seconds: m_Length, 0 for a queued stream, the sound's own
    // length for other download-fed clips.
    float GetLength() const;
    // Downloaded and queued clips: whether the sound could be made.
    bool IsReadyToPlay();
    // The script-facing load state: 0 not loaded, 1 loading, 2 loaded,
    // 3 failed.
    int GetScriptLoadState();

    // Feeds the clip from a download (or null) and/or a queue; audioType 0
    // takes the type from the download URL's extension. False (logged) when
    // refused. The clip retains the download.
    bool InitStream(WWW* download, bool queued, bool stream, bool compressed, int audioType);

    // A clip whose samples a script writes: `lengthSamples` frames made at
    // once (or streamed), read through the script reader hook. False
    // (logged) for a refused format.
    bool InitFromScript(const std::string& name, int lengthSamples, int channels, int frequency, bool stream);
    // What the script bridge gives script-made clips: the reader fills
    // `count` interleaved floats. Without it they read silence. (The kit
    // reads a user sound whole and never repositions it, so there is no
    // position call.)
    struct ScriptHooks
    {
        void (*read)(AudioClip& clip, float* data, size_t count) = nullptr;
    };
    static void SetScriptHooks(const ScriptHooks& hooks);

    AudioClipLegacyData* GetLegacyData() const { return m_LegacyData.get(); }
    // A clip fed through its queue: no known length.
    bool IsQueuedStream() const { return m_LegacyData && m_LegacyData->isStream; }

    // The kit's reader of a queued stream: takes exactly the bytes asked
    // for from the front of the queue, or nothing (54) when fewer wait.
    static AudioKit::Result QueuedPCMRead(AudioKit::Sound* sound, float* data, unsigned int frames);
    // Takes `size` bytes from the front of the queue; false when fewer wait.
    bool TakeQueuedData(void* out, size_t size);
    // Appends bytes to the queue (the feeder's side).
    void QueueData(const void* bytes, size_t size);

private:
    AudioClipLegacyData& EnsureLegacyData();
    void CreateLegacySound();

    std::unique_ptr<AudioClipLegacyData> m_LegacyData;
};

// Clip queues share one lock: the kit's reader and the feeder meet there.
std::mutex& AudioClipQueueLock();
