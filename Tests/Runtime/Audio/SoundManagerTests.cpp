// Sounds, handles and channels over the kit's manual output.
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <gtest/gtest.h>
#include <limits>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace audiotest;

// The padding goes in front of the bytes, so the data starts at that offset in the file and a
// resource has to name it.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, size_t padding = 0)
{
    std::ofstream f(path, std::ios::binary);
    const std::string pad(padding, 'x');
    f.write(pad.data(), static_cast<std::streamsize>(pad.size()));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The list ends at its own end() node, not at null, so an empty list counts 0.
int Count(SoundList<SoundHandle::Instance>& list)
{
    int n = 0;
    for (auto* node = list.first(); node != list.end(); node = node->next)
        ++n;
    return n;
}

// Gives each test a fresh kit, manager and folder, with a two-sound bank and an Ogg file on disk.
// Time moves only when a test asks: Frame runs the updates that advance loading, and Pull mixes
// samples.
class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/orvex-sound-XXXXXX";
        m_Folder = ::mkdtemp(pattern);
        ClearLog();
        // Installed before the kit and the manager exist, so messages from their creation are
        // captured too.
        SetLogEntryHandler(CaptureLog, true);
        AudioKit::System_Create(&m_Kit);
        m_Kit->setOutput(AudioKit::OUTPUT_MANUAL);
        m_Kit->init(32, 0, nullptr);
        m_Manager = new SoundManager(m_Kit);
        // A bank of two ramps after 16 bytes of something else.
        std::vector<float> ramp;
        // Frame i holds i/64, which a float represents exactly; tests can therefore compare mixed
        // samples with plain equality and read the source frame from the value.
        for (int i = 0; i < 64; ++i)
            ramp.push_back(static_cast<float>(i) / 64.0f);
        m_Bank.m_Source = m_Folder + "/data.bin";
        const std::vector<uint8_t> bank = AudioBankWriter::WriteSoundBank(
            {AudioBankWriter::MakePCMFloat(ramp, 1, 48000), AudioBankWriter::MakePCMFloat(ramp, 1, 24000)});
        WriteFile(m_Bank.m_Source, bank, 16);
        // The offset skips the padding and the size covers the bank alone, so an open that ignored
        // either would read the wrong bytes.
        m_Bank.m_Offset = 16;
        m_Bank.m_Size = bank.size();
        m_Ogg.m_Source = m_Folder + "/tone.ogg";
        WriteFile(m_Ogg.m_Source,
                  AudioBankWriter::EncodeVorbis(AudioBankWriter::Sine(4800, 1, 48000, 440, 0.5f), 1, 48000, 0.4f));
    }

    void TearDown() override
    {
        // The manager works on the kit, so it goes first; the log handler stays until both are
        // gone, and the folder is removed last because sounds may still have its files open.
        delete m_Manager;
        m_Kit->release();
        SetLogEntryHandler(nullptr, true);
        std::filesystem::remove_all(m_Folder);
    }

    // One engine frame: the kit's update, then the manager's.
    void Frame()
    {
        m_Kit->update();
        m_Manager->Update();
    }

    // Returns interleaved stereo: frame i has its left sample at 2i and its right one at 2i + 1.
    std::vector<float> Pull(unsigned int frames)
    {
        std::vector<float> out(frames * 2u);
        m_Kit->mixManual(out.data(), frames);
        return out;
    }

    std::string m_Folder;
    AudioKit::System* m_Kit = nullptr;
    SoundManager* m_Manager = nullptr;
    StreamedResource m_Bank;
    StreamedResource m_Ogg;
};
} // namespace

// Sharing is judged by comparing instances: two handles share a sound when Get() answers the same
// pointer.
TEST_F(SoundManagerTest, ShareableSoundsShareAnInstanceUnlessForcedNew)
{
    SoundHandle a = m_Manager->GetHandle(m_Bank, 0, AudioKit::CREATESAMPLE, kSoundShareable, nullptr);
    ASSERT_FALSE(a.IsNull());
    EXPECT_EQ(SoundHandleAPI::GetLoadState(a), SoundHandle::LoadStateLoaded);
    EXPECT_FLOAT_EQ(SoundHandleAPI::GetLengthMS(a), 1.0f); // 64 frames at 48 kHz: 1 ms
    SoundHandle b = m_Manager->GetHandle(m_Bank, 0, AudioKit::CREATESAMPLE, kSoundShareable, nullptr);
    EXPECT_EQ(a.Get(), b.Get());
    // The last argument forces a new instance even though a matching shareable one is already
    // loaded.
    SoundHandle forced = m_Manager->GetHandle(m_Bank, 0, AudioKit::CREATESAMPLE, kSoundShareable, nullptr, true);
    EXPECT_NE(forced.Get(), a.Get());
    SoundHandle other = m_Manager->GetHandle(m_Bank, 1, AudioKit::CREATESAMPLE, kSoundShareable, nullptr);
    EXPECT_NE(other.Get(), a.Get());
    // An instance that is not shareable is never handed out again.
    const uint32_t mode = AudioKit::CREATESAMPLE | AudioKit::MODE_3D;
    // The extra mode bit keeps these two requests apart from the sounds above. The first is opened
    // without the shareable flag, so the second, though shareable itself, must not be given it.
    SoundHandle unshared = m_Manager->GetHandle(m_Bank, 0, mode, 0, nullptr);
    SoundHandle unshared2 = m_Manager->GetHandle(m_Bank, 0, mode, kSoundShareable, nullptr);
    EXPECT_NE(unshared.Get(), unshared2.Get());
    EXPECT_NE(unshared.Get(), a.Get());
}

TEST_F(SoundManagerTest, UnsupportedOpenRetriesWithoutTheTypeAndFailuresAreLogged)
{
    // The blocking open suggests the bank type; an Ogg file is only
    // opened by the retry.
    SoundHandle ogg = m_Manager->GetHandle(m_Ogg, -1, AudioKit::CREATESAMPLE, 0, nullptr);
    ASSERT_FALSE(ogg.IsNull());
    EXPECT_EQ(ogg->m_FSB, nullptr); // no sub-sounds: the container is the sound
    EXPECT_NE(ogg->m_Sound, nullptr);

    StreamedResource junk{m_Folder + "/junk.bin", 0, 0};
    // 64 equal bytes are no audio format, so the retry fails as well and the handle comes back
    // null.
    WriteFile(junk.m_Source, std::vector<uint8_t>(64, 7));
    SoundHandle none = m_Manager->GetHandle(junk, 0, AudioKit::CREATESAMPLE, 0, nullptr);
    EXPECT_TRUE(none.IsNull());
    EXPECT_TRUE(Logged("Error: Cannot create FMOD::Sound instance for resource " + junk.m_Source +
                       ", (Unsupported file or audio format.)"));
    // Just the Ogg sound is listed; the failed open left no entry behind.
    EXPECT_EQ(Count(m_Manager->m_LoadedSounds), 1);

    // A range that does not fit the file is refused too.
    StreamedResource past = m_Bank;
    // The bank ends exactly at the end of the file, so one more byte reaches past it.
    past.m_Size += 1;
    EXPECT_TRUE(m_Manager->GetHandle(past, 0, AudioKit::CREATESAMPLE, 0, nullptr).IsNull());
}

// Values set on a channel before its sound is open have no kit channel to go to. They are kept and
// applied when the sound has loaded, and the mixed samples show whether each one arrived.
TEST_F(SoundManagerTest, ChannelWaitingForItsSoundStartsWithItsBufferedValuesInOrder)
{
    SoundHandle handle = m_Manager->GetHandle(m_Bank, 0, AudioKit::NONBLOCKING, 0, nullptr);
    ASSERT_FALSE(handle.IsNull());
    EXPECT_EQ(SoundHandleAPI::GetLoadState(handle), SoundHandle::LoadStateOpeningContainer);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel);
    // Starts as true so that the check below proves isPlaying wrote false for a waiting channel.
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), AudioKit::OK);
    EXPECT_FALSE(playing);

    channel->SetPositionPCM(8);
    channel->setPan(-1.0f);
    channel->SetVolume(0.5f);
    // The clock is passed as a high and a low word, here 0 and 4, which means clock 4.
    channel->setDelay(AudioKit::DELAYTYPE_DSPCLOCK_START, 0, 4);
    channel->setDelay(AudioKit::DELAYTYPE_END_MS, 0, 99); // never sent
    channel->set3DMinMaxDistance(2.0f, 30.0f);
    channel->SetLoop(true);
    channel->SetPaused(false);

    // A background open takes two frames, the container in the first and the sub-sound in the
    // second. There is no kit channel until the second is done.
    Frame(); // the container opens
    EXPECT_EQ(SoundHandleAPI::GetLoadState(handle), SoundHandle::LoadStateOpeningSubSound);
    EXPECT_EQ(channel->GetFMODChannel(), nullptr);
    Frame(); // the sub-sound opens and the channel starts
    EXPECT_EQ(SoundHandleAPI::GetLoadState(handle), SoundHandle::LoadStateLoaded);
    AudioKit::Channel* kit = channel->GetFMODChannel();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(Count(m_Manager->m_LoadedSounds), 1);
    unsigned int hi = 9, lo = 0;
    kit->getDelay(AudioKit::DELAYTYPE_END_MS, &hi, &lo);
    EXPECT_EQ(lo, 0u);
    float minDistance = 0, maxDistance = 0;
    kit->get3DMinMaxDistance(&minDistance, &maxDistance);
    EXPECT_EQ(minDistance, 2.0f);
    EXPECT_EQ(maxDistance, 30.0f);

    // Sample-exact: silent until clock 4, then from frame 8 at half volume,
    // all on the left.
    const std::vector<float> out = Pull(8);
    // Frame 4 is the first to sound and plays ramp frame 8: 0.5 * 8 / 64 = 0.0625. Frame 7 plays
    // ramp frame 11, about 0.0859. A position, delay or volume that got lost would shift or scale
    // these values.
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(out[2 * i], i < 4 ? 0.0f : 0.5f * static_cast<float>(8 + i - 4) / 64.0f) << i;
        EXPECT_EQ(out[2 * i + 1], 0.0f) << i;
    }
}

TEST_F(SoundManagerTest, ImmediateDistancesAreClampedForTheKit)
{
    SoundHandle handle = m_Manager->GetHandle(m_Bank, 0, AudioKit::CREATESAMPLE, 0, nullptr);
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel && channel->GetFMODChannel());
    struct Case
    {
        // The first pair is what the caller sets, the second what the kit must receive: a negative
        // minimum becomes 0, and a maximum below the minimum is raised to it, so 4 and 2 arrive as
        // 4 and 4.
        float min, max, sentMin, sentMax;
    } cases[] = {{-1.0f, 5.0f, 0.0f, 5.0f}, {4.0f, 2.0f, 4.0f, 4.0f}, {1.0f, 9.0f, 1.0f, 9.0f}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(channel->set3DMinMaxDistance(c.min, c.max), AudioKit::OK);
        // -7 is not among the expected results, so a getter that wrote nothing would be noticed.
        float minDistance = -7, maxDistance = -7;
        channel->GetFMODChannel()->get3DMinMaxDistance(&minDistance, &maxDistance);
        EXPECT_EQ(minDistance, c.sentMin);
        EXPECT_EQ(maxDistance, c.sentMax);
        // The channel keeps the caller's own value, so clamping applies to what is sent and not to
        // what is remembered.
        EXPECT_EQ(channel->m_Parameters.minDist, c.min); // stored as given
    }
}

// With one instance per channel, a second play cannot reuse the stream that is already playing.
// CreateChannel opens another instance, links it to the first and points the handle at it.
TEST_F(SoundManagerTest, PerChannelStreamOpensASiblingForASecondPlay)
{
    SoundHandle clipHandle = m_Manager->GetHandle(m_Bank, 0, AudioKit::CREATESTREAM, kSoundInstancePerChannel, nullptr);
    // Kept as a raw pointer because the handle moves on to the new instance during the second
    // CreateChannel.
    SoundHandle::Instance* first = clipHandle.Get();
    SoundChannel one = clipHandle.CreateChannel(false);
    SoundChannel two = clipHandle.CreateChannel(false);
    ASSERT_TRUE(one && two);
    EXPECT_NE(clipHandle.Get(), first); // the clip now refers to the newest
    EXPECT_EQ(first->m_SiblingPrev, clipHandle.Get());
    EXPECT_EQ(clipHandle->m_SiblingNext, first);
    bool playingOne = false, playingTwo = false;
    one->isPlaying(&playingOne);
    two->isPlaying(&playingTwo);
    EXPECT_TRUE(playingOne && playingTwo);
    // Both mix: frame 0 is 0, frame 1 is 2/64 for the pair.
    const std::vector<float> out = Pull(2);
    // Index 2 is the left sample of frame 1, where each stream adds 1/64; a single stream would
    // give half of this.
    EXPECT_EQ(out[2], 2.0f / 64.0f);
}

// Walks through three ways a sound loses its last user: released while opening, released after
// loading, and its waiting channel stopped. The lists are counted after each step to show when the
// instance moves and when it is freed.
TEST_F(SoundManagerTest, HandlesAndStopsDriveDisposal)
{
    // Dropping the last handle while opening keeps the sound until it has
    // loaded; then nothing holds it, so it goes.
    SoundHandle handle = m_Manager->GetHandle(m_Bank, 0, AudioKit::NONBLOCKING, 0, nullptr);
    handle.Release();
    EXPECT_EQ(Count(m_Manager->m_LoadingSounds), 1);
    Frame();
    // The sum accepts either list, since what matters here is that the sound still exists after
    // one frame.
    EXPECT_EQ(Count(m_Manager->m_LoadingSounds) + Count(m_Manager->m_LoadedSounds), 1);
    Frame();
    EXPECT_EQ(Count(m_Manager->m_LoadingSounds) + Count(m_Manager->m_LoadedSounds), 0);
    EXPECT_EQ(Count(m_Manager->m_DisposedSounds), 0) << "freed by the update that saw it loaded";

    // Dropping it after loading disposes it, and the next update frees it.
    SoundHandle again = m_Manager->GetHandle(m_Bank, 0, AudioKit::CREATESAMPLE, 0, nullptr);
    again.Release();
    EXPECT_EQ(Count(m_Manager->m_DisposedSounds), 1);
    // The manager's update alone frees disposed sounds; the kit's is not needed for it.
    m_Manager->Update();
    EXPECT_EQ(Count(m_Manager->m_DisposedSounds), 0);

    // A channel stopped while its sound opens is dropped, and the sound with it.
    SoundHandle waiting = m_Manager->GetHandle(m_Bank, 1, AudioKit::NONBLOCKING, 0, nullptr);
    // The channel belongs to a sound that is still opening, so Stop can only mark it; the frames
    // below carry the stop out.
    SoundChannel channel = waiting.CreateChannel(true);
    channel->Stop();
    EXPECT_TRUE(channel->m_Stopped);
    Frame();
    Frame();
    // The test never released this handle: it resolves to null because the sound behind it was
    // disposed.
    EXPECT_TRUE(waiting.IsNull());
    EXPECT_FALSE(channel);
    Frame();
    EXPECT_EQ(Count(m_Manager->m_DisposedSounds), 0);
}

// Stands in for a clip when loop points are computed: the length varies per case while format and
// frequency stay fixed. It has no sound of its own, so the kit sound is passed separately.
struct LengthOnlyClip : ISoundClip
{
    float length = 0.0f;
    const Object* GetContextObject() const override { return nullptr; }
    int GetCompressionFormat() const override { return 7; }
    float GetLengthSeconds() const override { return length; }
    int GetFrequency() const override { return 48000; }
    bool IsPreloaded() const override { return false; }
    bool HoldsDynamicData() const override { return false; }
    void UnloadDynamicAudioData() override {}
    SoundHandle* GetSoundHandle() override { return nullptr; }
};

// The encoder delay's loop runs from 2112 for the stored length; a stored
// length from damaged data never makes an out-of-range conversion.
TEST_F(SoundManagerTest, EncoderDelayLoopPointsFollowTheStoredLength)
{
    SoundHandle handle = m_Manager->GetHandle(m_Bank, 0, AudioKit::CREATESAMPLE, 0, nullptr);
    ASSERT_FALSE(handle.IsNull());
    AudioKit::Sound* sound = handle.Get()->m_Sound;
    ASSERT_NE(sound, nullptr);
    // The end is 2112 plus the length times 48000: 0.5 s gives 2112 + 24000 = 26112. The order of
    // the cases matters, as they share one sound: the negative and NaN lengths set nothing and
    // must still show the 50112 of the first case. The huge length is capped at the largest 32-bit
    // value.
    const struct
    {
        float length;
        unsigned int end;
    } cases[] = {{1.0f, 50112u},
                 {-3.0f, 50112u},
                 {std::numeric_limits<float>::quiet_NaN(), 50112u},
                 {1e30f, 0xFFFFFFFFu},
                 {0.5f, 26112u}};
    for (const auto& c : cases)
    {
        LengthOnlyClip clip;
        clip.length = c.length;
        SetEncoderDelayLoopPoints(&clip, sound);
        unsigned int start = 0, end = 0;
        sound->getLoopPoints(&start, AudioKit::TIMEUNIT_PCM, &end, AudioKit::TIMEUNIT_PCM);
        EXPECT_EQ(start, 2112u) << c.length;
        EXPECT_EQ(end, c.end) << c.length << " (no loop set keeps the last one)";
    }
}

// A sub-sound the bank does not have fails the open instead of leaving the
// sound opening for ever (and the manager's destruction waiting on it).
TEST_F(SoundManagerTest, AMissingSubSoundFailsTheOpen)
{
    // The bank holds sub-sounds 0 and 1, so 2 is the first missing index. A blocking open can
    // report that at once with a null handle.
    SoundHandle blocking = m_Manager->GetHandle(m_Bank, 2, AudioKit::CREATESAMPLE, 0, nullptr);
    EXPECT_TRUE(blocking.IsNull());
    // A background open cannot know yet, so its handle is valid at first and turns null when the
    // sub-sound step fails in the second frame.
    SoundHandle background = m_Manager->GetHandle(m_Bank, 7, AudioKit::NONBLOCKING, 0, nullptr);
    ASSERT_FALSE(background.IsNull());
    Frame();
    Frame();
    EXPECT_TRUE(background.IsNull());
    EXPECT_EQ(Count(m_Manager->m_LoadingSounds), 0);
}

// Unloading clears the handle at once, but the instance has to wait on the disposed list until its
// background open has finished.
TEST_F(SoundManagerTest, SoundDisposedWhileOpeningIsFreedOnceItOpens)
{
    SoundHandle handle = m_Manager->GetHandle(m_Bank, 0, AudioKit::NONBLOCKING, 0, nullptr);
    m_Manager->DynamicUnload(handle.Get());
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(Count(m_Manager->m_DisposedSounds), 1);
    // Three frames leave room for the two opening steps and the update that frees the sound.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(Count(m_Manager->m_DisposedSounds), 0);
}

TEST_F(SoundManagerTest, DisposedSoundsRefuseToPlayAndEndedChannelsResolveToNull)
{
    SoundHandle handle = m_Manager->GetHandle(m_Bank, 0, AudioKit::CREATESAMPLE, 0, nullptr);
    SoundHandle::Instance* instance = handle.Get();
    SoundChannel channel = handle.CreateChannel(false);
    ASSERT_TRUE(channel);
    // Mixing past the end does not invalidate the channel by itself; that happens in the kit's
    // next update, so the order of these checks matters.
    Pull(128); // past the end of the 64 frames
    EXPECT_TRUE(channel);
    m_Kit->update(); // the kit reports the end here
    EXPECT_FALSE(channel);

    // The raw instance can still be used below because the manager's Update, which frees disposed
    // sounds, has not run in between.
    m_Manager->DisposeSound(instance);
    EXPECT_FALSE(instance->CreateChannel(handle, false));
    EXPECT_TRUE(Logged("Error: Trying to play disposed sound!\n"));
}

// GetHandle refuses a call from another thread by logging and answering a null handle, before
// either sound list is changed.
TEST_F(SoundManagerTest, CallsOffTheMainThreadFailWithoutTouchingTheLists)
{
    SoundHandle result;
    std::thread worker([&] { result = m_Manager->GetHandle(m_Bank, 0, AudioKit::CREATESAMPLE, 0, nullptr); });
    // The join has to come before result is read, as nothing else orders the worker's write with
    // the checks.
    worker.join();
    EXPECT_TRUE(result.IsNull());
    EXPECT_EQ(Count(m_Manager->m_LoadedSounds), 0);
    EXPECT_EQ(Count(m_Manager->m_LoadingSounds), 0);
    // The message is matched in two parts, which leaves out the parameter list between them.
    EXPECT_TRUE(Logged("Function SoundHandle SoundManager::GetHandle("));
    EXPECT_TRUE(Logged("may only be called from main thread!"));
}
