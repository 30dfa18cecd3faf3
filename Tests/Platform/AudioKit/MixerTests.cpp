// Manual-output mixes, checked sample for sample.
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

#include <cmath>

using namespace AudioKit;

namespace
{
// Each value, and its product with the halves and quarters used below, is exact in a float, so the
// tests can compare with EXPECT_EQ.
const std::vector<float> kRamp = {0.5f, -0.25f, 1.0f, 0.125f, -1.0f, 0.75f, 0.0f, 0.25f};

// A null group means the master group. The helper returns a value, so it cannot use a fatal
// assertion.
Channel* Play(ManualKit& kit, Sound* sound, ChannelGroup* group = nullptr, bool paused = false)
{
    Channel* channel = nullptr;
    EXPECT_EQ(kit.system->playSound(sound, group, paused, &channel), OK);
    return channel;
}
} // namespace

TEST(AudioKitMixer, MonoVoiceWithVolumeAndPanMixesSampleForSample)
{
    struct Case
    {
        // Left and right are the expected side gains. Pan lowers the side it moves away from and
        // leaves the other at full: 0.5 gives 1 - 0.5 = 0.5 left and 1 right, and the centre is
        // full on both.
        float volume, pan, left, right;
    } cases[] = {{1.0f, 0.0f, 1.0f, 1.0f},
                 {0.5f, 0.0f, 1.0f, 1.0f},
                 {1.0f, -1.0f, 1.0f, 0.0f},
                 {1.0f, 1.0f, 0.0f, 1.0f},
                 {1.0f, 0.5f, 0.5f, 1.0f}};
    for (const Case& c : cases)
    {
        // A fresh kit per case starts the voice at frame 0 with no other voice in the mix.
        ManualKit kit;
        Sound* bank = nullptr;
        Sound* sound = kit.OpenSamples(kRamp, 1, &bank);
        ASSERT_NE(sound, nullptr);
        Channel* ch = Play(kit, sound);
        ch->setVolume(c.volume);
        ch->setPan(c.pan);
        // Two frames more than the ramp has, so samples 16 to 19 lie past its end.
        const std::vector<float> out = kit.Pull(10);
        for (size_t i = 0; i < kRamp.size(); ++i)
        {
            EXPECT_EQ(out[2 * i], kRamp[i] * c.volume * c.left) << "frame " << i << " pan " << c.pan;
            EXPECT_EQ(out[2 * i + 1], kRamp[i] * c.volume * c.right) << "frame " << i << " pan " << c.pan;
        }
        // Past its end the voice is silent.
        EXPECT_EQ(out[16], 0.0f);
        EXPECT_EQ(out[19], 0.0f);
    }
}

TEST(AudioKitMixer, TwoVoicesSumAndStereoKeepsItsSides)
{
    ManualKit kit;
    Sound* bankA = nullptr;
    // Four samples in two channels are two frames: (0.25, 0.5) and (-0.5, 0.125).
    Sound* a = kit.OpenSamples({0.25f, 0.5f, -0.5f, 0.125f}, 2, &bankA);
    ManualKit* k = &kit;
    // Built outside the kit because a second OpenSamples would overwrite the bytes the first sound
    // was opened from.
    std::vector<uint8_t> other =
        AudioBankWriter::WriteSoundBank({AudioBankWriter::MakePCMFloat({0.5f, 0.5f}, 1, 48000)});
    Sound* bankB = nullptr;
    Sound* b = k->OpenBank(other, &bankB);
    Play(kit, a);
    Play(kit, b)->setVolume(0.5f);
    const std::vector<float> out = kit.Pull(3);
    // The mono voice gives 0.5 x 0.5 = 0.25 to both sides, added to each side of the stereo voice.
    EXPECT_EQ(out[0], 0.25f + 0.25f);
    EXPECT_EQ(out[1], 0.5f + 0.25f);
    EXPECT_EQ(out[2], -0.5f + 0.25f);
    EXPECT_EQ(out[3], 0.125f + 0.25f);
    EXPECT_EQ(out[4], 0.0f);
}

TEST(AudioKitMixer, DelaysStartAndEndOnTheExactFrame)
{
    ManualKit kit;
    Sound* bank = nullptr;
    Sound* sound = kit.OpenSamples(std::vector<float>(1000, 0.5f), 1, &bank);
    kit.Pull(37); // the clock is no longer at 0
    Channel* ch = Play(kit, sound);
    // Delays are absolute times on the DSP clock, passed as high and low 32-bit halves; they do
    // not count from the start of play.
    ch->setDelay(DELAYTYPE_DSPCLOCK_START, 0, 37 + 10);
    ch->setDelay(DELAYTYPE_DSPCLOCK_END, 0, 37 + 15);
    const std::vector<float> out = kit.Pull(20);
    // Frame i of this pull is clock 37 + i. Start 47 is included and end 52 is not, so frames 10
    // to 14 sound.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(out[2 * i], (i >= 10 && i < 15) ? 0.5f : 0.0f) << i;
    unsigned int hi = 1, lo = 0;
    kit.system->getDSPClock(&hi, &lo);
    EXPECT_EQ(hi, 0u);
    // The clock counts the frames pulled, sounding or not: 37 + 20.
    EXPECT_EQ(lo, 57u);
}

TEST(AudioKitMixer, LinearResamplingAndLoopPoints)
{
    ManualKit kit;
    Sound* bank = nullptr;
    Sound* sound = kit.OpenSamples({0.0f, 1.0f, 0.5f, -0.5f}, 1, &bank);
    Channel* ch = Play(kit, sound);
    ch->setFrequency(24000.0f); // half speed: every other output is a midpoint
    std::vector<float> out = kit.Pull(6);
    // The voice reads at 0, 0.5, 1, 1.5, 2 and 2.5. Position 1.5 lies between 1 and 0.5 and gives
    // 0.75; position 2.5 lies between 0.5 and -0.5 and gives 0.
    const float halfSpeed[] = {0.0f, 0.5f, 1.0f, 0.75f, 0.5f, 0.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], halfSpeed[i]) << i;

    sound->setMode(LOOP_NORMAL);
    // Both loop points are part of the loop, so frames 1 and 2 repeat. They are set on the sound
    // before the play call that starts the looped channel.
    sound->setLoopPoints(1, TIMEUNIT_PCM, 2, TIMEUNIT_PCM);
    Channel* looped = Play(kit, sound);
    // Stopped before the next pull, so that the looped voice is heard alone.
    ch->stop();
    looped->setPan(-1.0f);
    out = kit.Pull(7);
    // Frame 0 is heard once on the way in, and frame 3 with its -0.5 is never reached.
    const float loop[] = {0.0f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f, 0.5f};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[2 * i], loop[i]) << i;
}

TEST(AudioKitMixer, GroupsScaleMuteRepitchAndRunTheirDSPs)
{
    ManualKit kit;
    Sound* bank = nullptr;
    Sound* sound = kit.OpenSamples(kRamp, 1, &bank);
    ChannelGroup* parent = nullptr;
    ChannelGroup* child = nullptr;
    kit.system->createChannelGroup("parent", &parent);
    kit.system->createChannelGroup("child", &child);
    parent->addGroup(child);
    EXPECT_EQ(child->addGroup(parent), ERR_INVALID_PARAM); // no cycles
    parent->setVolume(0.5f);
    child->setVolume(0.5f);
    Channel* ch = Play(kit, sound, child);
    std::vector<float> out = kit.Pull(2);
    // Volumes multiply up the chain: 0.5 of the child x 0.5 of the parent = 0.25.
    EXPECT_EQ(out[0], 0.5f * 0.25f);
    EXPECT_EQ(out[2], -0.25f * 0.25f);

    DSPDescription doubler;
    doubler.read = [](DSPState*, const float* in, float* o, unsigned int frames, int channels)
    {
        // The buffers are interleaved, so the count is frames x channels.
        for (unsigned int i = 0; i < frames * channels; ++i)
            o[i] = in[i] * 2.0f;
        return OK;
    };
    DSP* dsp = nullptr;
    kit.system->createDSP(&doubler, &dsp);
    child->addDSP(dsp);
    out = kit.Pull(1);
    // The first pull used frames 0 and 1, so this is frame 2, with the value 1. Each later pull
    // goes on from where the last one stopped.
    EXPECT_EQ(out[0], 1.0f * 0.25f * 2.0f);
    dsp->setBypass(true);
    out = kit.Pull(1);
    // Bypassed, the DSP stays in the chain but no longer doubles frame 3.
    EXPECT_EQ(out[0], 0.125f * 0.25f);
    dsp->release();

    // The pitch is set on the parent and still reaches the voice in the child group.
    parent->setPitch(2.0f); // frames 4 and 6 next, skipping 5
    out = kit.Pull(2);
    EXPECT_EQ(out[0], -1.0f * 0.25f);
    EXPECT_EQ(out[2], 0.0f * 0.25f);
    parent->setMute(true);
    // Two steps of 2 from frame 4 bring the voice to 8, the end of the ramp, where silence would
    // say nothing about the mute. The rewind puts it back on a sample of 0.5.
    ch->setPosition(0, TIMEUNIT_PCM);
    out = kit.Pull(1);
    EXPECT_EQ(out[0], 0.0f);
}

TEST(AudioKitMixer, ReverbPassesThroughAndPausedGroupsHold)
{
    ManualKit kit;
    Sound* bank = nullptr;
    Sound* sound = kit.OpenSamples(kRamp, 1, &bank);
    ChannelGroup* master = nullptr;
    kit.system->getMasterChannelGroup(&master);
    DSP* reverb = nullptr;
    ASSERT_EQ(kit.system->createDSPByType(DSP_TYPE_SFXREVERB, &reverb), OK);
    master->addDSP(reverb);
    Play(kit, sound);
    // The reverb type adds nothing to the signal here: the sample comes out exactly as stored.
    EXPECT_EQ(kit.Pull(1)[0], 0.5f);
    master->setPaused(true);
    EXPECT_EQ(kit.Pull(1)[0], 0.0f);
    master->setPaused(false);
    // Frame 1 and not frame 2: a paused group holds its voices in place, while a virtual voice
    // moves on.
    EXPECT_EQ(kit.Pull(1)[0], -0.25f);
}

TEST(AudioKitMixer, EndsAreReportedByUpdateNotByTheMixer)
{
    ManualKit kit;
    Sound* bank = nullptr;
    Sound* sound = kit.OpenSamples({0.5f, 0.5f}, 1, &bank);
    // Static so that the lambda can reach it without a capture, and reset below because it would
    // keep its count if the test ran again in the same process.
    static int ends;
    ends = 0;
    Channel* ch = Play(kit, sound);
    ch->setCallback(
        [](Channel*, ChannelCallbackType type, void*, void*)
        {
            ends += type == CHANNEL_CALLBACKTYPE_END;
            return OK;
        });
    // Runs well past the two frames of the sound. The mix ends the voice, but the callback waits
    // for update.
    kit.Pull(8);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(kit.system->update(), OK);
    EXPECT_EQ(ends, 1);
    bool playing = true;
    // Once the end has been reported the handle is dead, and even isPlaying returns an error
    // instead of false.
    EXPECT_EQ(ch->isPlaying(&playing), ERR_INVALID_HANDLE);

    // stop runs the callback at once, once.
    ch = Play(kit, sound);
    ch->setCallback(
        [](Channel*, ChannelCallbackType, void*, void*)
        {
            // Counts calls of any type, so a second callback from either stop would show: the
            // total goes from 1 to 2, not to 3.
            ++ends;
            return OK;
        });
    ch->stop();
    ch->stop();
    EXPECT_EQ(ends, 2);
}

TEST(AudioKitMixer, LowPriorityVoicesGoVirtualAndKeepTime)
{
    // One real voice for two channels, so one of them has to go virtual.
    ManualKit kit(1);
    Sound* bank = nullptr;
    Sound* sound = kit.OpenSamples(kRamp, 1, &bank);
    Channel* low = Play(kit, sound);
    // A larger number is a lower priority: 200 loses the real voice to 10.
    low->setPriority(200);
    Channel* high = Play(kit, sound);
    high->setPriority(10);
    high->setVolume(0.5f);
    // Real voices are handed out in update, which is why each change here is followed by one.
    kit.system->update();
    bool isVirtual = false;
    low->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    // The high voice alone: 0.5 x 0.5. Had the low one been mixed too, this would be 0.75.
    EXPECT_EQ(kit.Pull(1)[0], 0.25f);
    high->stop();
    kit.system->update();
    low->isVirtual(&isVirtual);
    EXPECT_FALSE(isVirtual);
    EXPECT_EQ(kit.Pull(1)[0], -0.25f); // advanced while virtual
}

TEST(AudioKitMixer, RolloffPanAndDopplerComeFromTheUpdate)
{
    ManualKit kit;
    Sound* bank = nullptr;
    // All samples are 1, so each output sample is the gain itself.
    Sound* sound = kit.OpenSamples(std::vector<float>(64, 1.0f), 1, &bank);
    kit.system->set3DSettings(1.0f, 1.0f, 0.5f);
    sound->setMode(MODE_3D); // mode bits other than loops stay as opened
    Channel* ch = nullptr;
    kit.system->playSound(sound, nullptr, false, &ch);
    ch->setMode(MODE_3D);
    ch->set3DMinMaxDistance(1.0f, 500.0f);
    const Vector at{0, 0, 5};
    ch->set3DAttributes(&at, nullptr);
    kit.system->update();
    float gain = 0;
    ch->getAudibility3D(&gain);
    // With a minimum distance of 1, a distance of 5 and the 0.5 set above as rolloff scale: 1 / (1
    // + 0.5 x (5 - 1)) = 1/3.
    EXPECT_FLOAT_EQ(gain, 1.0f / 3.0f);

    // A custom rolloff is asked from update, with the channel.
    static Channel* asked;
    asked = nullptr;
    kit.system->set3DRolloffCallback(
        [](Channel* c, float distance)
        {
            asked = c;
            // The source is 5 away, so the answer is 0.25.
            return distance > 4.0f ? 0.25f : 1.0f;
        });
    ch->setMode(ROLLOFF_CUSTOM);
    kit.Pull(1);
    // The pull ran with the custom rolloff already set and did not ask for it; the mix works with
    // the gain the last update left.
    EXPECT_EQ(asked, nullptr);
    kit.system->update();
    EXPECT_EQ(asked, ch);
    // Source straight ahead: centred.
    const std::vector<float> out = kit.Pull(1);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    // To the right: the left side drops.
    const Vector right{5, 0, 0};
    ch->set3DAttributes(&right, nullptr);
    kit.system->update();
    const std::vector<float> side = kit.Pull(1);
    EXPECT_FLOAT_EQ(side[0], 0.0f);
    EXPECT_FLOAT_EQ(side[1], 0.25f);
}

TEST(AudioKitMixer, PanLevelBlendsDistanceGainAndDopplerTowardsTwoD)
{
    // 50 units ahead with logarithmic rolloff from 1: a distance gain of
    // 1/50. Closing at 68 units/s against sound at 340: a shift of 1.25.
    // Each blends as 1 + (x - 1) x pan level.
    struct Case
    {
        // The middle row is worked out by the formula above: a gain of 0.51 and a shift of 1.125.
        float panLevel, gain, doppler;
    } cases[] = {{0.0f, 1.0f, 1.0f}, {0.5f, 1.0f + (0.02f - 1.0f) * 0.5f, 1.125f}, {1.0f, 0.02f, 1.25f}};
    std::vector<float> ramp(64);
    // Each sample equals its own index, so the output shows the read position directly and linear
    // interpolation between samples is exact.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i);
    for (const Case& c : cases)
    {
        ManualKit kit;
        Sound* bank = nullptr;
        Sound* sound = kit.OpenSamples(ramp, 1, &bank);
        ASSERT_NE(sound, nullptr);
        Channel* ch = Play(kit, sound);
        ch->setMode(MODE_3D);
        ch->set3DMinMaxDistance(1.0f, 500.0f);
        ch->set3DPanLevel(c.panLevel);
        const Vector at{0, 0, 50};
        const Vector closing{0, 0, -68};
        ch->set3DAttributes(&at, &closing);
        kit.system->update();
        // The furthest read is 15 x 1.25 = 18.75, well inside the 64 frames.
        const std::vector<float> out = kit.Pull(16);
        for (int k = 0; k < 16; ++k)
        {
            // The ramp read at k x Doppler, at the blended level, centred.
            const float expected = c.gain * static_cast<float>(k) * c.doppler;
            // The tolerance grows with the value, since the rounding error does. At pan level 1,
            // frame 4 should give 0.02 x 4 x 1.25 = 0.1.
            EXPECT_NEAR(out[2 * k], expected, 1e-5f * (1.0f + expected))
                << "pan level " << c.panLevel << " frame " << k;
            EXPECT_EQ(out[2 * k + 1], out[2 * k]) << "pan level " << c.panLevel << " frame " << k;
        }
        // The reported 3D gain stays the distance gain alone.
        float gain = 0.0f;
        ch->getAudibility3D(&gain);
        // This holds even at pan level 0, where the voice is heard at full level.
        EXPECT_FLOAT_EQ(gain, 0.02f) << c.panLevel;
    }
}
