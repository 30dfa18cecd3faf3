// The audio source's stored settings and their rules, playback of the main
// sound and of one-shots, scheduling and pauses in DSP ticks, routing and
// the 3D push, over the kit's manual output.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/FilesThreadsJobs/FileSystems/FileSystem.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/AnimationCurveTransfer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/VirtualFrameClock.h"
#include "Tests/Runtime/Audio/AudioTestLog.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace audiotest;

// The first stored layout.
struct StoredVersion1
{
    // Matches the real type's name, since this struct stands for an older stored form of the same
    // object.
    static const char* GetTypeString() { return "AudioSource"; }
    float m_Volume = 0.8f;
    float m_MinVolume = 0.1f;
    float m_MaxVolume = 0.9f;
    float m_RolloffFactor = 0.5f;
    bool Loop = true;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The stored version number is what leads the reader to its upgrade path; the values must
        // then be written under the names that layout used.
        transfer.SetVersion(1);
        TRANSFER(m_Volume);
        TRANSFER(m_MinVolume);
        TRANSFER(m_MaxVolume);
        TRANSFER(m_RolloffFactor);
        TRANSFER(Loop);
        // Pads after the single-byte Loop so that the data ends on an aligned position.
        transfer.Align();
    }
};

// The second: curves in world distances.
struct StoredVersion2
{
    static const char* GetTypeString() { return "AudioSource"; }
    // Curve times in this layout are divided by this distance when they are upgraded, so a key at
    // 10 ends up at 0.5.
    float MaxDistance = 20.0f;
    AnimationCurve rolloffCustomCurve;
    AnimationCurve panLevelCustomCurve;
    AnimationCurve reverbZoneMixCustomCurve;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(MaxDistance);
        TRANSFER(rolloffCustomCurve);
        TRANSFER(panLevelCustomCurve);
        TRANSFER(reverbZoneMixCustomCurve);
    }
};

// Runs a real audio manager, clips and sources against a temporary folder. With manual output no
// sound is mixed unless a test calls Mix or mixManual, so the DSP clock stands still between those
// calls and start times can be checked to the exact tick.
class AudioSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A writable array is needed, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/orvex-source-XXXXXX";
        m_Folder = ::mkdtemp(pattern);
        // Clips name their data files without a folder, so the current directory has to be the one
        // NewClip writes to.
        m_PreviousDirectory = SetCurrentDirectory(m_Folder);
        ClearLog();
        SetLogEntryHandler(CaptureLog, false);
        // Has to come before the manager is created below, so that it starts out with manual
        // output.
        AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
        BringUpObjectModel(
            {ClassOf<AudioManager>(), ClassOf<AudioClip>(), ClassOf<AudioListener>(), ClassOf<AudioSource>()});
        manager = static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
        // The manager is made by hand and must be installed in its slot for code that looks it up
        // there.
        SetGameManager(kAudioManager, manager);
    }
    void TearDown() override
    {
        // Objects go first, while the log capture is still in place and the clips' data files
        // still exist.
        TearDownObjectModel();
        SetLogEntryHandler(nullptr, false);
        SetCurrentDirectory(m_PreviousDirectory);
        std::filesystem::remove_all(m_Folder);
    }

    // A clip of `frames` frames of a mono tone at 48 kHz, in a data file.
    AudioClip* NewClip(uint32_t frames, const char* name = "tone.resource")
    {
        // The bank holds a single PCM16 sound, a 440 Hz sine of amplitude 0.5; tests on levels
        // rely on both numbers.
        const std::vector<uint8_t> bank = AudioBankWriter::WriteSoundBank(
            {AudioBankWriter::MakePCM16(AudioBankWriter::Sine(frames, 1, 48000, 440, 0.5f), 1, 48000)});
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a clip can read it.
        std::ofstream(m_Folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
        auto* clip = static_cast<AudioClip*>(Produce(kClassIDAudioClip, 0, kMemBaseObject, kCreateObjectInsertLocked));
        clip->Reset();
        // Fills in what a stored clip would carry. The name must be unique among clips with
        // different data in a test, because a second call with the same name overwrites the file.
        clip->m_Resource.m_Source = name;
        clip->m_Resource.m_Size = bank.size();
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        // Length in seconds: 48000 frames make 1, and 480 make 0.01.
        clip->m_Length = static_cast<float>(frames) / 48000.0f;
        return clip;
    }
    // A source on a new game object, playing nothing yet.
    AudioSource* NewSource(AudioClip* clip, const Vector3f& at = Vector3f(0, 0, 0))
    {
        GameObject* go = NewObject("Speaker", at);
        auto* source = static_cast<AudioSource*>(AddComponentToGameObject(*go, kClassIDAudioSource));
        // Switched off before Activate, otherwise the source would start by itself as it joins,
        // which is what PlayOnAwakeStartsWhenTheSourceJoins checks.
        source->m_PlayOnAwake = false;
        source->m_AudioClip = PPtr<AudioClip>(clip);
        go->Activate();
        return source;
    }
    // Pulls stereo frames and throws them away. The purpose is to move the DSP clock on by that
    // many ticks and let sounds run towards their end.
    void Mix(unsigned int frames)
    {
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        manager->GetFMODSystem()->mixManual(out.data(), frames);
    }
    // Joins the two 32-bit halves the kit uses for a 64-bit tick. The high half is widened before
    // the shift, since shifting a 32-bit value by 32 is undefined.
    static uint64_t Delay(SoundChannelInstance& channel, AudioKit::DelayType type)
    {
        uint32_t hi = 0, lo = 0;
        channel.getDelay(type, &hi, &lo);
        return static_cast<uint64_t>(hi) << 32 | lo;
    }

    // Leaves the object inactive, so a caller can add and set up components before Activate wakes
    // them. The transform is added before the wake and placed after it.
    GameObject* NewObject(const char* name, const Vector3f& at = Vector3f(0, 0, 0))
    {
        auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
        go->Reset();
        go->SetName(name);
        AddComponentToGameObject(*go, kClassIDTransform);
        go->WakeAfterLoad(kAwakeMadeInCode);
        go->GetTransform()->SetPosition(at);
        return go;
    }
    // A component on a new active game object.
    template <class T> T* AddActive(GameObject& go)
    {
        // The object is activated after the component is attached, so the component joins its
        // manager in the same step.
        T* c = static_cast<T*>(AddComponentToGameObject(go, T::kClassID));
        go.Activate();
        return c;
    }
    // A source as its constructor leaves it: no Reset, no game object and no part in playback.
    // That is enough for tests of stored values and setters.
    static AudioSource* Loose()
    {
        return static_cast<AudioSource*>(Produce(kClassIDAudioSource, 0, kMemBaseObject, kCreateObjectInsertLocked));
    }

    std::string m_Folder;
    std::string m_PreviousDirectory;
    AudioManager* manager = nullptr;
};
} // namespace

// The constructor and Reset differ on purpose in these checks: the first leaves a spatial blend of
// 1 and an empty rolloff curve, the second gives a blend of 0 and a two-key rolloff that falls to
// 0 at time 1.
TEST_F(AudioSourceTest, NewSourceIs3DAndResetMakesIt2D)
{
    AudioSource* source = Loose();
    ASSERT_EQ(source->m_PanLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(source->m_PanLevelCustomCurve.GetKey(0).value, 1.0f);
    EXPECT_EQ(source->m_RolloffCustomCurve.GetKeyCount(), 0);
    EXPECT_EQ(source->m_ReverbZoneMixCustomCurve.GetKey(0).value, 1.0f);
    // A source that never played already counts as paused.
    EXPECT_TRUE(source->IsPaused());

    source->m_Volume = 0.2f;
    source->m_MaxDistance = 3.0f;
    // The added key shows that Reset replaces the whole curve and does not just rewrite its first
    // value.
    source->m_PanLevelCustomCurve.AddKey(Keyframe(1.0f, 0.5f));
    source->Reset();
    ASSERT_EQ(source->m_PanLevelCustomCurve.GetKeyCount(), 1);
    EXPECT_EQ(source->m_PanLevelCustomCurve.GetKey(0).value, 0.0f);
    ASSERT_EQ(source->m_RolloffCustomCurve.GetKeyCount(), 2);
    EXPECT_EQ(source->m_RolloffCustomCurve.GetKey(1).time, 1.0f);
    EXPECT_EQ(source->m_RolloffCustomCurve.GetKey(1).value, 0.0f);
    EXPECT_EQ(source->m_Volume, 1.0f);
    EXPECT_EQ(source->m_MaxDistance, 500.0f);
}

TEST_F(AudioSourceTest, StoredFormKeepsEveryFieldInOrder)
{
    AudioSource* source = Loose();
    TypeTree tree;
    // The type tree lists the fields as the transfer visits them, so its children give names and
    // order without any bytes being written.
    GenerateTypeTree(*source, tree, 0);
    EXPECT_STREQ(tree.Root().Type(), "AudioSource");
    std::vector<std::string> names;
    for (TypeTreeIterator i = tree.Root().FirstChild(); !i.IsNull(); i = i.NextSibling())
        names.push_back(i.Name());
    // Stored data depends on these exact names, including their uneven prefixes and capitals.
    // Renaming or moving an entry changes the stored form.
    const std::vector<std::string> expected = {"m_GameObject",
                                               "m_Enabled",
                                               "OutputAudioMixerGroup",
                                               "m_audioClip",
                                               "m_PlayOnAwake",
                                               "m_Volume",
                                               "m_Pitch",
                                               "Loop",
                                               "Mute",
                                               "Spatialize",
                                               "Priority",
                                               "DopplerLevel",
                                               "MinDistance",
                                               "MaxDistance",
                                               "Pan2D",
                                               "rolloffMode",
                                               "BypassEffects",
                                               "BypassListenerEffects",
                                               "BypassReverbZones",
                                               "rolloffCustomCurve",
                                               "panLevelCustomCurve",
                                               "spreadCustomCurve",
                                               "reverbZoneMixCustomCurve"};
    EXPECT_EQ(names, expected);

    source->m_Volume = 0.25f;
    source->m_Pitch = -2.0f;
    source->m_Loop = true;
    source->m_Spatialize = true;
    source->m_Priority = 3;
    source->m_DopplerLevel = 4.0f;
    source->m_MinDistance = 2.0f;
    source->m_MaxDistance = 9.0f;
    source->m_Pan2D = -0.75f;
    source->m_RolloffMode = kRolloffLinear;
    source->m_BypassReverbZones = true;
    // The curve already has one key from the constructor, which is why the copy is expected to
    // hold two.
    source->m_SpreadCustomCurve.AddKey(Keyframe(0.5f, 0.5f));
    dynamic_array<uint8_t> bytes(kMemDefault);
    {
        MemoryCacheWriter sink(bytes);
        StreamWriteTransfer write(0);
        write.GetCachedWriter().InitWrite(sink);
        source->VirtualTransfer(write);
        // The writer works through a cache, so the bytes are complete only after this call;
        // reading them sooner could miss the tail.
        write.GetCachedWriter().CompleteWriting();
    }
    // A fresh source keeps constructor values, so a field that the transfer skipped would show up
    // as a wrong value below. m_Mute and m_BypassEffects were left alone and must stay false.
    AudioSource* copy = Loose();
    {
        MemoryCacheReader from(bytes);
        StreamReadTransfer read(0, kMemDefault);
        read.GetCachedReader().InitRead(from, 0, bytes.size());
        copy->VirtualTransfer(read);
        read.GetCachedReader().EndRead();
    }
    EXPECT_EQ(copy->m_Volume, 0.25f);
    EXPECT_EQ(copy->m_Pitch, -2.0f);
    EXPECT_TRUE(copy->m_Loop);
    EXPECT_TRUE(copy->m_Spatialize);
    EXPECT_FALSE(copy->m_Mute);
    EXPECT_EQ(copy->m_Priority, 3);
    EXPECT_EQ(copy->m_DopplerLevel, 4.0f);
    EXPECT_EQ(copy->m_MaxDistance, 9.0f);
    EXPECT_EQ(copy->m_Pan2D, -0.75f);
    EXPECT_EQ(copy->m_RolloffMode, kRolloffLinear);
    EXPECT_TRUE(copy->m_BypassReverbZones);
    EXPECT_FALSE(copy->m_BypassEffects);
    EXPECT_EQ(copy->m_SpreadCustomCurve.GetKeyCount(), 2);
}

// Finite values are cut to the nearest bound: volume -2 to 0, pitch 5 to 3, doppler 9 to 5,
// priority 999 to 256. NaN and infinities go to a default instead, so a pitch of minus infinity
// becomes 1 and not a limit, and such a maximum distance becomes 500.
TEST_F(AudioSourceTest, StoredValuesAreBroughtIntoRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float volume, pitch, doppler, minDistance, maxDistance;
        int priority;
        float expectVolume, expectPitch, expectDoppler, expectMin, expectMax;
        int expectPriority;
    } cases[] = {
        {-2, 5, 9, -4, 10, 999, 0, 3, 5, 0, 10, 256},
        {nan, nan, nan, nan, nan, -1, 1, 1, 1, 1, 500, 0},
        {inf, -inf, inf, inf, inf, 7, 1, 1, 1, 1, 500, 7},
        // A maximum below the minimum becomes just above it.
        {0.5f, -1, 0, 8, 2, 128, 0.5f, -1, 0, 8, 8.000001f, 128},
    };
    for (const Case& c : cases)
    {
        AudioSource* source = Loose();
        source->m_Volume = c.volume;
        source->m_Pitch = c.pitch;
        source->m_DopplerLevel = c.doppler;
        source->m_MinDistance = c.minDistance;
        source->m_MaxDistance = c.maxDistance;
        source->m_Priority = c.priority;
        // Goes past the limit of the reverb mix, so the check must also reach into curve keys: 4.0
        // is cut to 1.1.
        source->m_ReverbZoneMixCustomCurve.m_Curve[0].value = 4.0f;
        source->CheckConsistency();
        EXPECT_EQ(source->m_Volume, c.expectVolume);
        EXPECT_EQ(source->m_Pitch, c.expectPitch);
        EXPECT_EQ(source->m_DopplerLevel, c.expectDoppler);
        EXPECT_EQ(source->m_MinDistance, c.expectMin);
        EXPECT_EQ(source->m_MaxDistance, c.expectMax);
        EXPECT_EQ(source->m_Priority, c.expectPriority);
        EXPECT_EQ(source->m_ReverbZoneMixCustomCurve.GetKey(0).value, 1.1f);
        DestroyOneObject(source);
    }
}

TEST_F(AudioSourceTest, SettersApplyTheirRules)
{
    AudioSource* source = Loose();
    source->SetMinDistance(4.0f);
    // The setter stops exactly at the minimum, 4, whereas CheckConsistency in the test above puts
    // the maximum just over it.
    source->SetMaxDistance(2.0f);
    EXPECT_EQ(source->m_MaxDistance, 4.0f);
    source->SetMinDistance(-3.0f);
    EXPECT_EQ(source->m_MinDistance, 0.0f);
    source->SetVolume(1.5f);
    EXPECT_EQ(source->m_Volume, 1.0f);
    source->SetPriority(-9);
    EXPECT_EQ(source->m_Priority, 0);
    source->SetDopplerLevel(6.0f);
    EXPECT_EQ(source->m_DopplerLevel, 5.0f);

    // Sets a known finite pitch first. Both bad values are then ignored with an error, so 2 must
    // survive; they are not replaced by a default as in CheckConsistency.
    source->SetPitch(2.0f);
    source->SetPitch(std::numeric_limits<float>::infinity());
    source->SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(source->m_Pitch, 2.0f);
    EXPECT_TRUE(Logged("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    EXPECT_TRUE(Logged("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
}

// The oldest layout had no curves, only volume limits and a rolloff factor. The upgrade samples
// the old formula, volume / (1 + factor x (d - 1)), into a custom curve that spans 0 to the
// maximum distance.
TEST_F(AudioSourceTest, FirstVersionBuildsACustomRolloffFromTheOldVolumes)
{
    StoredVersion1 stored;
    AudioSource* source = Loose();
    convertingtest::ConvertIntoObject(stored, *source);
    source->CheckConsistency();
    EXPECT_EQ(source->m_RolloffMode, kRolloffCustom);
    EXPECT_TRUE(source->m_Loop);
    const AnimationCurve& curve = source->m_RolloffCustomCurve;
    ASSERT_GE(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(0).time, 0.0f);
    EXPECT_EQ(curve.GetKey(curve.GetKeyCount() - 1).time, source->m_MaxDistance);
    // g(0) = 0.8 / (0.5 x -1 + 1) = 1.6, held at the old maximum 0.9.
    EXPECT_FLOAT_EQ(curve.GetKey(0).value, 0.9f);
    // Far away the old minimum holds.
    EXPECT_FLOAT_EQ(curve.GetKey(curve.GetKeyCount() - 1).value, 0.1f);
    // d = 0.1: 0.8 / 0.55, clamped to 0.9; d = 6.4: 0.8 / 3.7.
    bool found = false;
    // An exact comparison works for a key reached by doubling from 0.1, because scaling a float by
    // a power of two adds no rounding: 0.1f x 64 is 6.4f.
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        if (curve.GetKey(i).time == 6.4f)
        {
            found = true;
            EXPECT_NEAR(curve.GetKey(i).value, 0.8f / 3.7f, 1e-6f);
        }
    EXPECT_TRUE(found);
}

TEST_F(AudioSourceTest, SecondVersionCurvesMoveToNormalisedDistances)
{
    StoredVersion2 stored;
    stored.rolloffCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    stored.rolloffCustomCurve.AddKey(Keyframe(10.0f, 0.0f));
    stored.panLevelCustomCurve.AddKey(Keyframe(5.0f, 1.0f));
    stored.reverbZoneMixCustomCurve.AddKey(Keyframe(4.0f, 1.0f));
    AudioSource* source = Loose();
    convertingtest::ConvertIntoObject(stored, *source);
    // Times are divided by the stored maximum of 20: 10 / 20 = 0.5, and 5 / 20 = 0.25 for the
    // blend curve. The reverb mix curve is the exception and keeps its time of 4.
    EXPECT_EQ(source->m_RolloffCustomCurve.GetKey(1).time, 0.5f);
    EXPECT_EQ(source->m_PanLevelCustomCurve.GetKey(0).time, 0.25f);
    EXPECT_EQ(source->m_ReverbZoneMixCustomCurve.GetKey(0).time, 4.0f);
}

TEST_F(AudioSourceTest, PitchRulesFollowTheClip)
{
    AudioClip* queued = NewClip(480);
    // Opened as a stream without a file. Such a clip cannot run backwards, so the pitch range
    // narrows to 0 to 3: 5 becomes 3 and -1 becomes 0.
    ASSERT_TRUE(queued->InitStream(nullptr, true, true, false, 0));
    AudioSource* source = Loose();
    source->SetAudioClip(queued);
    source->SetPitch(5.0f);
    EXPECT_EQ(source->m_Pitch, 3.0f);
    source->SetPitch(-1.0f);
    EXPECT_EQ(source->m_Pitch, 0.0f);

    AudioClip* compressed = NewClip(480, "compressed.resource");
    // The limit depends on the two fields together: format 2 with load type 1 refuses a negative
    // pitch, and the same format with load type 0 accepts it below.
    compressed->m_CompressionFormat = 2;
    compressed->m_LoadType = 1;
    source->SetAudioClip(compressed);
    source->SetPitch(-1.0f);
    EXPECT_EQ(source->m_Pitch, 0.0f);
    EXPECT_TRUE(Logged("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored!"));
    compressed->m_LoadType = 0;
    source->SetPitch(-1.0f);
    EXPECT_EQ(source->m_Pitch, -1.0f);
}

TEST_F(AudioSourceTest, PlayWaitsForTheNextUpdateThenStartsItsDelayLater)
{
    AudioSource* source = NewSource(NewClip(48000));
    source->SetLoop(true);
    // Moves the clock off zero, so the start tick can show that the delay counts from the current
    // time.
    Mix(1000);
    // A negative argument is a delay in seconds and not a time on the clock: 0.5 s at 48 kHz is
    // 24000 ticks.
    source->Play(-0.5);
    SoundChannelInstance* main = source->GetMainChannelInstance();
    ASSERT_NE(main, nullptr);
    // Pending: it counts as playing while its channel still waits paused.
    EXPECT_TRUE(main->m_Paused);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->m_ScheduledNode.IsInList());

    // The update turns the pending request into a start: the node leaves the scheduled list for
    // the playing one, the start tick is set and the channel is unpaused.
    manager->Update();
    EXPECT_FALSE(main->m_Paused);
    EXPECT_TRUE(source->m_PlayingNode.IsInList());
    EXPECT_TRUE(source->m_ScheduledStartSet);
    // Current clock plus delay, 25000 in all.
    EXPECT_EQ(Delay(*main, AudioKit::DELAYTYPE_DSPCLOCK_START), 1000u + 24000u);
    EXPECT_EQ(main->m_Parameters.group, source->GetDryGroup());
    EXPECT_EQ(main->m_Parameters.loop, 1);
}

TEST_F(AudioSourceTest, AManagerPauseMovesScheduledStartAndEnd)
{
    AudioSource* source = NewSource(NewClip(48000));
    // One second of delay from clock 0, so the start is at tick 48000 and still lies ahead when
    // the pause begins.
    source->Play(-1.0);
    manager->Update();
    SoundChannelInstance* main = source->GetMainChannelInstance();
    ASSERT_NE(main, nullptr);
    const uint64_t start = Delay(*main, AudioKit::DELAYTYPE_DSPCLOCK_START);
    // The end is set on the channel directly, so the source has to be told by the next call that
    // an end is scheduled; its tick is small enough for the low half alone.
    main->setDelay(AudioKit::DELAYTYPE_DSPCLOCK_END, 0, static_cast<uint32_t>(start + 4800));
    source->SetScheduledEndSet(true);

    // The pause begins at DSP clock 0, which must count as a pause too.
    ASSERT_EQ(manager->GetDSPClock(), 0u);
    manager->SetSystemPaused(true);
    EXPECT_TRUE(main->m_Paused);
    // Two seconds pass while paused. The clock keeps counting through a pause, which is why the
    // scheduled ticks have to be moved.
    Mix(2 * 48000);
    manager->SetSystemPaused(false);
    EXPECT_FALSE(main->m_Paused);
    // Both ticks shift by the 96000 paused ones, so the start goes to 144000 and the end to
    // 148800, and the 4800 ticks between them are kept.
    EXPECT_EQ(Delay(*main, AudioKit::DELAYTYPE_DSPCLOCK_START), start + 96000);
    EXPECT_EQ(Delay(*main, AudioKit::DELAYTYPE_DSPCLOCK_END), start + 4800 + 96000);

    // A source that ignores the listener pause keeps running through it.
    source->SetIgnoreListenerPause(true);
    manager->SetListenerPaused(true);
    EXPECT_FALSE(main->m_Paused);
    manager->SetListenerPaused(false);
}

TEST_F(AudioSourceTest, AManagerPauseFromClockZeroMovesLaterStarts)
{
    AudioSource* source = NewSource(NewClip(48000));
    ASSERT_NE(manager->GetFMODSystem(), nullptr);
    // A pause at the very first DSP frame is a pause like any other.
    ASSERT_EQ(manager->GetDSPClock(), 0u);
    manager->SetSystemPaused(true);
    Mix(48000);
    manager->SetSystemPaused(false);
    // The total is kept after the pause ends, because later absolute starts need it too.
    EXPECT_EQ(manager->GetPausedTicks(), 48000u);
    // A positive argument is a time on the clock as the game sees it, which leaves out pauses. Ten
    // seconds is tick 480000, plus the 48000 already spent paused, gives 528000 on the kit's
    // clock.
    source->Play(10.0);
    manager->Update();
    SoundChannelInstance* main = source->GetMainChannelInstance();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(Delay(*main, AudioKit::DELAYTYPE_DSPCLOCK_START), 10u * 48000u + 48000u);
}

TEST_F(AudioSourceTest, PauseResumesThroughPlayAndOneShots)
{
    AudioClip* clip = NewClip(48000);
    AudioSource* source = NewSource(clip);
    source->SetLoop(true);
    source->Play();
    manager->Update();
    SoundChannelInstance* main = source->GetMainChannelInstance();
    Mix(480);
    // A paused source keeps its channel but reports that it is not playing.
    source->Pause();
    EXPECT_TRUE(main->m_Paused);
    EXPECT_FALSE(source->IsPlaying());
    // Play on a paused sound resumes the same channel.
    source->Play();
    EXPECT_EQ(source->GetMainChannelInstance(), main);
    EXPECT_FALSE(main->m_Paused);
    EXPECT_TRUE(source->IsPlaying());

    source->Pause();
    // A one-shot also lifts the pause of the whole source, so the main sound carries on beside it.
    source->PlayOneShot(clip, 0.5f);
    EXPECT_FALSE(main->m_Paused);
    EXPECT_EQ(source->GetOneShotCount(), 1);

    // Stopping the main sound alone keeps the source playing its one-shot.
    source->Stop(false);
    EXPECT_EQ(source->GetMainChannelInstance(), nullptr);
    EXPECT_TRUE(source->m_PlayingNode.IsInList());
    EXPECT_TRUE(source->IsPlaying());
    source->Stop(true);
    EXPECT_EQ(source->GetOneShotCount(), 0);
    EXPECT_FALSE(source->m_PlayingNode.IsInList());
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, EndedChannelsLeaveTheSourceInTheUpdate)
{
    AudioClip* clip = NewClip(480);
    AudioSource* source = NewSource(clip);
    source->Play();
    source->PlayOneShot(clip, 1.0f);
    manager->Update();
    ASSERT_NE(source->GetMainChannelInstance(), nullptr);
    // 1024 frames run well past the 480 of the clip, so both the main sound and the one-shot have
    // ended.
    Mix(1024);
    // The mixer found the ends; only the update reports them.
    EXPECT_NE(source->GetMainChannelInstance(), nullptr);
    EXPECT_EQ(source->GetOneShotCount(), 1);
    // Only here does the source drop its channel pointers, so code that runs between a mix and an
    // update must expect channels that have already ended.
    manager->Update();
    EXPECT_EQ(source->GetMainChannelInstance(), nullptr);
    EXPECT_EQ(source->GetOneShotCount(), 0);
    EXPECT_FALSE(source->IsPlaying());

    // A new clip stops what plays.
    source->Play();
    // The source was still waiting for an update, so changing the clip must drop the pending start
    // as well as the channel.
    source->SetAudioClip(NewClip(480, "other.resource"));
    EXPECT_EQ(source->GetMainChannelInstance(), nullptr);
    EXPECT_FALSE(source->m_ScheduledNode.IsInList());
}

TEST_F(AudioSourceTest, WhatCannotPlayIsRefusedWithItsWarning)
{
    // Without a clip there is nothing to play and no filter to take its place; the warning names
    // the game object, Speaker.
    AudioSource* silent = NewSource(nullptr);
    silent->Play();
    EXPECT_TRUE(Logged("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                       "audiosource (Speaker)."));
    EXPECT_FALSE(silent->IsPlaying());

    AudioSource* disabled = NewSource(NewClip(480));
    // Both ways of starting a sound have to look at the enabled state, so neither may leave a
    // channel behind.
    disabled->SetEnabled(false);
    disabled->Play();
    disabled->PlayOneShot(disabled->GetAudioClip(), 1.0f);
    EXPECT_TRUE(Logged("Can not play a disabled audio source"));
    EXPECT_EQ(disabled->GetMainChannelInstance(), nullptr);
    EXPECT_EQ(disabled->GetOneShotCount(), 0);

    // No spatializer plug-in exists: the sound plays unspatialized.
    AudioSource* spatial = NewSource(NewClip(480, "spatial.resource"));
    spatial->SetSpatialize(true);
    spatial->Play();
    EXPECT_TRUE(Logged("Failed to initialize spatializer. No plugin has been selected."));
    EXPECT_NE(spatial->GetMainChannelInstance(), nullptr);
}

// The normal path is dry group, wet group, manager group. Two independent settings pick the
// manager group: bypassing listener effects selects FX or NoFX, and ignoring listener volume
// selects UseVolume or IgnoreVolume.
TEST_F(AudioSourceTest, GroupsRouteUnderTheManagerGroups)
{
    AudioSource* source = NewSource(NewClip(480));
    source->Play();
    AudioKit::ChannelGroup* dry = source->GetDryGroup();
    AudioKit::ChannelGroup* wet = source->GetWetGroup();
    ASSERT_NE(dry, nullptr);
    ASSERT_NE(wet, nullptr);
    auto parent = [](AudioKit::ChannelGroup* group)
    {
        AudioKit::ChannelGroup* p = nullptr;
        group->getParentGroup(&p);
        return p;
    };
    std::string name;
    dry->getName(&name);
    EXPECT_EQ(name, "ASrcDryGroup");
    EXPECT_EQ(parent(dry), wet);
    EXPECT_EQ(parent(wet), manager->GetChannelGroup_FX_UseVolume());
    // A change while the source has groups must move them at once; no update runs between the
    // setter and the check.
    source->SetBypassListenerEffects(true);
    EXPECT_EQ(parent(wet), manager->GetChannelGroup_NoFX_UseVolume());
    source->SetIgnoreListenerVolume(true);
    EXPECT_EQ(parent(wet), manager->GetChannelGroup_NoFX_IgnoreVolume());
    source->SetBypassListenerEffects(false);
    EXPECT_EQ(parent(wet), manager->GetChannelGroup_FX_IgnoreVolume());
    // Bypassing effects takes the wet group out of the path.
    source->SetBypassEffects(true);
    // The dry group now hangs directly under the manager group that the other settings chose.
    EXPECT_EQ(parent(dry), manager->GetChannelGroup_FX_IgnoreVolume());
}

// Listener at the origin, source 5 units away: with a minimum of 1 and a scale of 0.5, the gain is
// 1 / (1 + 0.5 x 4) = 1/3.
TEST_F(AudioSourceTest, SpatialUpdateFollowsTheListenerDistance)
{
    AddActive<AudioListener>(*NewObject("Ears"));
    manager->m_RolloffScale = 0.5f;
    AudioSource* source = NewSource(NewClip(48000), Vector3f(0, 0, 5));
    source->SetLoop(true);
    // Added in code, the source was reset to 2D.
    ASSERT_EQ(source->m_PanLevelCustomCurve.GetKey(0).value, 0.0f);
    // Back to full 3D, otherwise the distance would have no influence on the mix.
    source->m_PanLevelCustomCurve.m_Curve[0].value = 1.0f;
    // Removes the key the source started with, so the curve is a flat 1.5 and the spread is held
    // at 360 degrees.
    source->m_SpreadCustomCurve.m_Curve.clear();
    source->m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 1.5f));
    source->m_SpreadCustomCurve.AddKey(Keyframe(1.0f, 1.5f));
    source->Play();
    manager->Update();
    SoundChannelInstance* main = source->GetMainChannelInstance();
    ASSERT_NE(main, nullptr);
    ASSERT_NE(main->GetFMODChannel(), nullptr);
    float gain = 0.0f;
    main->GetFMODChannel()->getAudibility3D(&gain);
    EXPECT_NEAR(gain, 1.0f / 3.0f, 1e-6f);
    EXPECT_EQ(main->m_Parameters.spread, 360.0f);
    EXPECT_EQ(main->m_Parameters.panlevel, 1.0f);
    EXPECT_EQ(main->m_Parameters.pos.z, 5.0f);

    struct Case
    {
        float mix;
        int room;
    } cases[] = {{1.1f, 1000}, {0.5f, -602}, {0.0f, -10000}};
    for (const Case& c : cases)
    {
        source->m_ReverbZoneMixCustomCurve.m_Curve[0].value = c.mix;
        // The key was written straight into the curve's storage. The curve has been evaluated by
        // now, so a cached segment could still give the old value.
        source->m_ReverbZoneMixCustomCurve.InvalidateCache();
        manager->Update();
        EXPECT_EQ(main->m_Parameters.reverbproperties.room, c.room) << c.mix;
    }
    // Bypass wins over the curve: the level drops to -10000 although the mix is set to 1.
    source->SetBypassReverbZones(true);
    source->m_ReverbZoneMixCustomCurve.m_Curve[0].value = 1.0f;
    manager->Update();
    EXPECT_EQ(main->m_Parameters.reverbproperties.room, -10000);

    // The kit hears the same from the callback as the source computes.
    EXPECT_NEAR(AudioSourceRolloffCallback(main->GetFMODChannel(), 0.0f), 1.0f / 3.0f, 1e-6f);
}

TEST_F(AudioSourceTest, SpatialBlendScalesTheDistanceAttenuationInTheMix)
{
    // 50 units ahead of the listener with logarithmic rolloff from 1: the
    // distance attenuation is 1/50, and the mix hears
    // 1 + (attenuation - 1) x spatial blend of it.
    AddActive<AudioListener>(*NewObject("Ears"));
    AudioSource* source = NewSource(NewClip(48000), Vector3f(0, 0, 50));
    source->SetLoop(true);
    source->Play();
    manager->Update();
    ASSERT_NE(source->GetMainChannelInstance(), nullptr);
    // 4800 frames hold 44 whole periods of the 440 Hz tone of amplitude 0.5.
    auto rms = [&]
    {
        std::vector<float> out(4800 * 2);
        manager->GetFMODSystem()->mixManual(out.data(), 4800);
        double sum = 0.0;
        for (size_t i = 0; i < out.size(); i += 2)
            sum += static_cast<double>(out[i]) * out[i];
        return static_cast<float>(std::sqrt(sum / 4800.0));
    };
    // The root mean square of a sine is its amplitude divided by the square root of 2, here about
    // 0.354.
    const float fullLevel = 0.5f / std::sqrt(2.0f);
    struct Case
    {
        // At blend 0.5 the expected level is 1 - 0.98 x 0.5 = 0.51, and at 1 it is the bare 1/50.
        float blend, level;
    } cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f + (0.02f - 1.0f) * 0.5f}, {1.0f, 0.02f}};
    for (const Case& c : cases)
    {
        source->m_PanLevelCustomCurve.m_Curve[0].value = c.blend;
        source->m_PanLevelCustomCurve.InvalidateCache();
        // The blend reaches the channel in the update, so measuring before it would hear the
        // previous case.
        manager->Update();
        EXPECT_NEAR(rms(), fullLevel * c.level, 1e-3f * fullLevel) << "spatial blend " << c.blend;
    }
}

// The first layout has no spatial blend, so the upgrade asks the clip: m_Legacy3D false gives a
// blend and reverb mix of 0, true gives a blend of 1.
TEST_F(AudioSourceTest, AnUpgradedSourceOfAnOld2DClipStays2D)
{
    AudioClip* clip = NewClip(480);
    clip->m_Legacy3D = false;
    StoredVersion1 stored;
    AudioSource* source = Loose();
    // The clip has to be assigned before the conversion, since its flag decides the outcome.
    source->m_AudioClip = PPtr<AudioClip>(clip);
    convertingtest::ConvertIntoObject(stored, *source);
    source->CheckConsistency();
    EXPECT_EQ(source->m_PanLevelCustomCurve.GetKey(0).value, 0.0f);
    EXPECT_EQ(source->m_ReverbZoneMixCustomCurve.GetKey(0).value, 0.0f);
    clip->m_Legacy3D = true;
    AudioSource* threeD = Loose();
    threeD->m_AudioClip = PPtr<AudioClip>(clip);
    convertingtest::ConvertIntoObject(stored, *threeD);
    threeD->CheckConsistency();
    EXPECT_EQ(threeD->m_PanLevelCustomCurve.GetKey(0).value, 1.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenTheSourceJoins)
{
    GameObject* go = NewObject("Speaker");
    // NewSource is not used here, because it switches m_PlayOnAwake off. The clip must also be in
    // place before Activate, when the source starts.
    auto* source = static_cast<AudioSource*>(AddComponentToGameObject(*go, kClassIDAudioSource));
    source->m_AudioClip = PPtr<AudioClip>(NewClip(480));
    go->Activate();
    EXPECT_TRUE(source->m_ScheduledNode.IsInList());
    // Leaving the managers stops everything and frees the groups.
    source->SetEnabled(false);
    EXPECT_FALSE(source->m_ScheduledNode.IsInList());
    EXPECT_EQ(source->GetMainChannelInstance(), nullptr);
    EXPECT_EQ(source->GetDryGroup(), nullptr);
}

TEST_F(AudioSourceTest, EveryChannelHearsTheSameVelocity)
{
    VirtualFrameClock clock;
    clock.Start();
    // Gives the time manager a frame with a real length, since speed is distance times
    // inverseDeltaTime and the test needs that to be above 0.
    clock.Frame(0.1, [] {});
    AudioClip* clip = NewClip(48000);
    AudioSource* source = NewSource(clip);
    source->SetLoop(true);
    source->Play();
    source->PlayOneShot(clip, 1.0f);
    // Places the source at the origin first, so the move below is measured from there.
    manager->Update();
    source->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, 3));
    source->Update3D();
    // Three units within one frame; a frame of 0.1 s would make that 30 units a second.
    const float expected = 3.0f * GetTimeManager()->GetCurrentClock().inverseDeltaTime;
    ASSERT_GT(expected, 0.0f);
    SoundChannelInstance* main = source->GetMainChannelInstance();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->m_Parameters.vel.z, expected);
    // The one-shot is the other live channel.
    int channels = 0;
    // Walks the sound manager's linked list, which ends at a sentinel and not at null. Counting
    // the nodes proves that both channels were looked at.
    for (SoundListNode<SoundChannelInstance>* n = GetSoundManager()->m_AllChannels.first();
         n != GetSoundManager()->m_AllChannels.end(); n = n->next, ++channels)
        EXPECT_EQ(n->data->m_Parameters.vel.z, expected);
    EXPECT_EQ(channels, 2);
    // Standing still, the next update measures no speed.
    source->Update3D();
    EXPECT_EQ(main->m_Parameters.vel.z, 0.0f);
    clock.Stop();
}

TEST_F(AudioSourceTest, SourcesLetGoOfTheirGroupsAcrossASystemReset)
{
    AudioSource* source = NewSource(NewClip(48000));
    source->Play();
    manager->Update();
    ASSERT_NE(source->GetDryGroup(), nullptr);
    // Called by itself first, without closing the system: the source must forget its channel and
    // groups, because they belong to the system about to go.
    CleanupAudioSourcesForSystemClose();
    EXPECT_EQ(source->GetDryGroup(), nullptr);
    EXPECT_EQ(source->GetMainChannelInstance(), nullptr);
    EXPECT_FALSE(source->m_PlayingNode.IsInList());
    // The source itself stays usable and builds what it needs again on the next Play.
    source->Play();
    manager->Update();
    // The reset itself stops every source and releases clip sounds before
    // the kit closes, then wakes sources and clips on the new system.
    manager->ReloadSystem();
    EXPECT_EQ(source->GetMainChannelInstance(), nullptr);
    source->Play();
    manager->Update();
    // The channel is fetched again, because the earlier one went with the old system. Its group
    // must be the source's new dry group.
    SoundChannelInstance* main = source->GetMainChannelInstance();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->m_Parameters.group, source->GetDryGroup());
    Mix(256);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, MuteAndVolumeReachTheMix)
{
    AudioSource* source = NewSource(NewClip(48000));
    source->SetLoop(true);
    source->Play();
    manager->Update();
    // Largest sample in 512 frames. That is more than four periods of the tone, so a crest is
    // always included and a sounding source stays well above 0.1.
    auto peak = [&]
    {
        std::vector<float> out(512 * 2);
        manager->GetFMODSystem()->mixManual(out.data(), 512);
        float p = 0.0f;
        for (float v : out)
            p = std::max(p, std::fabs(v));
        return p;
    };
    EXPECT_GT(peak(), 0.1f);
    // No update runs between the setter and the measurement, so mute and volume must reach the
    // channel directly, and the very next block has to be fully silent.
    source->SetMute(true);
    EXPECT_EQ(peak(), 0.0f);
    source->SetMute(false);
    source->SetVolume(0.0f);
    EXPECT_EQ(peak(), 0.0f);
    source->SetVolume(1.0f);
    EXPECT_GT(peak(), 0.1f);
}
