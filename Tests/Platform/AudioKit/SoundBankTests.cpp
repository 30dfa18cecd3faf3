// The bank's reader against its writer, damaged banks, the codecs and opens.
#include "Platform/AudioKit/SoundBank.h"
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace AudioKit;

namespace
{
// Writes v in little-endian order whatever the host's own order: 301 becomes 2D 01 00 00. The
// caller must leave four bytes at the offset; there is no bounds check.
void Poke32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One tone stored twice, as 16-bit PCM (300 frames, 600 bytes) and as ADPCM in blocks of 36 bytes.
// The expected sizes and the damaged values in the tests below depend on these numbers.
std::vector<uint8_t> TwoSoundBank()
{
    const std::vector<float> tone = AudioBankWriter::Sine(300, 1, 22050, 440.0f, 0.5f);
    return AudioBankWriter::WriteSoundBank(
        {AudioBankWriter::MakePCM16(tone, 1, 22050), AudioBankWriter::MakeIMAADPCM(tone, 1, 22050, 36)});
}
} // namespace

TEST(AudioKitBank, ReadsWhatTheWriterWrote)
{
    const std::vector<uint8_t> bank = TwoSoundBank();
    std::vector<BankEntry> entries;
    std::string error;
    ASSERT_TRUE(ParseBank(bank.data(), bank.size(), entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].codec, BANK_CODEC_PCM);
    EXPECT_EQ(entries[0].frames, 300u);
    // The data begins right after the header and the two entries.
    EXPECT_EQ(entries[0].dataOffset, kBankHeaderSize + 2 * kBankEntrySize);
    EXPECT_EQ(entries[0].dataSize, 600u);
    EXPECT_EQ(entries[1].codec, BANK_CODEC_IMAADPCM);
    EXPECT_EQ(entries[1].blockAlign, 36u);
    // The second sound follows the first without padding.
    EXPECT_EQ(entries[1].dataOffset, entries[0].dataOffset + 600);
}

TEST(AudioKitBank, RefusesDamagedHeadersAndEntries)
{
    // The first entry starts here. Relative to an entry the cases use: codec at 0, channels at 1,
    // bits at 2, rate at 4, frames at 8, block align at 24, data offset at 32 and data size at 40.
    const size_t e0 = kBankHeaderSize;
    struct Case
    {
        const char* what;
        size_t at;
        int width; // 1 or 4 bytes, or 0 to cut the bank to `at`
        // Several values sit just past a limit: 301 frames need 602 bytes where 600 are stored,
        // and 7999 and 192001 are one outside the accepted rates.
        uint32_t value;
    } cases[] = {
        {"magic", 0, 1, 'X'},
        {"version", 4, 4, 2},
        {"count past the size", 8, 4, 1000},
        {"count of zero", 8, 4, 0},
        {"codec", e0, 1, 9},
        {"no channels", e0 + 1, 1, 0},
        {"nine channels", e0 + 1, 1, 9},
        {"rate below 8000", e0 + 4, 4, 7999},
        {"rate above 192000", e0 + 4, 4, 192001},
        {"PCM frames past the data", e0 + 8, 4, 301},
        {"odd PCM bits", e0 + 2, 1, 12},
        {"data offset past the end", e0 + 32, 4, 0x7FFFFFFF},
        {"data size past the end", e0 + 40, 4, 601 + 340},
        {"ADPCM frames past the data", e0 + kBankEntrySize + 8, 4, 100000},
        {"ADPCM block align", e0 + kBankEntrySize + 24, 4, 6},
        {"truncated entries", kBankHeaderSize + kBankEntrySize + 10, 0, 0},
        {"truncated data", 200, 0, 0},
    };
    for (const Case& c : cases)
    {
        // A new, good bank for each case, so that the one change is the reason for the refusal.
        std::vector<uint8_t> bank = TwoSoundBank();
        if (c.width == 0)
            bank.resize(c.at);
        else if (c.width == 1)
            bank[c.at] = static_cast<uint8_t>(c.value);
        else
            Poke32(bank, c.at, c.value);
        std::vector<BankEntry> entries;
        std::string error;
        EXPECT_FALSE(ParseBank(bank.data(), bank.size(), entries, error)) << c.what;
        // A refused bank hands back no entries, not even those read before the damage was found,
        // and gives a reason in the error text.
        EXPECT_TRUE(entries.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(AudioKitBank, CodecsRoundTripCloseToTheSource)
{
    const std::vector<float> tone = AudioBankWriter::Sine(4800, 2, 48000, 440.0f, 0.5f);
    struct Case
    {
        const char* what;
        AudioBankWriter::SubSound sound;
        // The largest error allowed on one sample: one 16-bit step for PCM16, none at all for
        // float, and 0.02 for the lossy ADPCM.
        float tolerance;
    } cases[] = {
        {"PCM16", AudioBankWriter::MakePCM16(tone, 2, 48000), 1.0f / 32767},
        {"float", AudioBankWriter::MakePCMFloat(tone, 2, 48000), 0.0f},
        {"IMA ADPCM", AudioBankWriter::MakeIMAADPCM(tone, 2, 48000, 512), 0.02f},
    };
    for (const Case& c : cases)
    {
        ManualKit kit;
        // Kept in the kit so that the bytes live as long as the system that reads them.
        kit.bank = AudioBankWriter::WriteSoundBank({c.sound});
        Sound* container = nullptr;
        Sound* sound = kit.OpenBank(kit.bank, &container);
        ASSERT_NE(sound, nullptr) << c.what;
        unsigned int frames = 0;
        sound->getLength(&frames, TIMEUNIT_PCM);
        EXPECT_EQ(frames, 4800u) << c.what;
        Channel* ch = nullptr;
        kit.system->playSound(sound, nullptr, false, &ch);
        // The sound has the rate and channel count of the mix, so nothing is resampled and out[i]
        // lines up with tone[i].
        const std::vector<float> out = kit.Pull(4800);
        // ADPCM needs a few hundred samples to adapt its step from the start.
        float worst = 0;
        // The index counts samples, not frames, so this skips the first 512 stereo frames.
        for (size_t i = 1024; i < out.size(); ++i)
            worst = std::max(worst, std::fabs(out[i] - tone[i]));
        EXPECT_LE(worst, c.tolerance) << c.what;
    }
}

TEST(AudioKitBank, VorbisDecodesAndDamagedStreamsEndInSilence)
{
    const std::vector<float> tone = AudioBankWriter::Sine(14400, 2, 48000, 440.0f, 0.5f);
    const std::vector<uint8_t> ogg = AudioBankWriter::EncodeVorbis(tone, 2, 48000, 0.4f);
    ASSERT_GT(ogg.size(), 100u);
    DecodedAudio audio;
    ASSERT_TRUE(DecodeVorbis(ogg.data(), ogg.size(), audio));
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.rate, 48000);
    // The codec is lossy in its samples but must give back the exact number of frames.
    EXPECT_EQ(audio.Frames(), 14400u);
    // The error is averaged over the whole tone, so single samples may differ by more than the
    // limit.
    double error = 0;
    for (size_t i = 0; i < tone.size(); ++i)
        error += std::fabs(audio.samples[i] - tone[i]);
    EXPECT_LT(error / tone.size(), 0.02);

    // Cut and scrambled past the headers: what decodes plays, the rest is silence.
    // Noise, so the stream spans many pages.
    std::vector<float> longer(96000 * 2);
    // A fixed seed gives the same noise, and so the same encoder input, on every run.
    uint32_t seed = 12345;
    for (float& v : longer)
    {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Divided by 2^24 and shifted, they give values
        // from -0.5 up to but not including 0.5.
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    std::vector<uint8_t> damaged = AudioBankWriter::EncodeVorbis(longer, 2, 48000, 0.4f);
    damaged.resize(damaged.size() * 3 / 4);
    // The stream was cut to 3/4, and the last third of that gets every seventh byte changed. The
    // first half of the original stream, headers included, is left intact.
    for (size_t i = damaged.size() * 2 / 3; i < damaged.size(); i += 7)
        damaged[i] ^= 0x5A;
    DecodedAudio partial;
    // Damage behind the headers does not count as failure: the call succeeds with some of the
    // 96000 frames, but fewer than all.
    EXPECT_TRUE(DecodeVorbis(damaged.data(), damaged.size(), partial));
    EXPECT_GT(partial.Frames(), 0u);
    EXPECT_LT(partial.Frames(), 96000u);

    // MPEG data that is no MPEG: no sound at all, no crash.
    std::vector<uint8_t> junk(4000, 0xFF);
    DecodedAudio none;
    DecodeMPEG(junk.data(), junk.size(), none);
    EXPECT_EQ(none.Frames(), 0u);

    // In a bank, a Vorbis entry with garbage opens and plays silence.
    ManualKit kit;
    AudioBankWriter::SubSound bad = AudioBankWriter::MakeVorbis(tone, 2, 48000, 0.4f);
    // The payload alone is overwritten. Its size and the values the entry is written from stay as
    // they were, so the bank itself still parses.
    std::fill(bad.data.begin(), bad.data.end(), 0x11);
    kit.bank = AudioBankWriter::WriteSoundBank({bad});
    Sound* container = nullptr;
    Sound* sound = kit.OpenBank(kit.bank, &container);
    ASSERT_NE(sound, nullptr);
    Channel* ch = nullptr;
    kit.system->playSound(sound, nullptr, false, &ch);
    // Pull fills its buffer with -99 first, so these zeros were written by the mixer.
    for (float v : kit.Pull(64))
        EXPECT_EQ(v, 0.0f);
}

TEST(AudioKitBank, VorbisEncoderRefusesWhatItCannotEncodeAndFreesItsState)
{
    // Refused set-ups return nothing (and, under the leak checker, leave
    // nothing behind); the surround layout the clip tests use still encodes.
    const std::vector<float> tone = AudioBankWriter::Sine(4800, 6, 48000, 440.0f, 0.5f);
    struct Case
    {
        int channels;
        uint32_t rate;
        bool encodes;
    };
    for (const Case& c : {Case{0, 48000, false}, Case{-2, 48000, false}, Case{2, 0, false}, Case{6, 48000, true}})
    {
        const std::vector<uint8_t> ogg = AudioBankWriter::EncodeVorbis(tone, c.channels, c.rate, 0.4f);
        // An empty result is how the encoder reports a refusal.
        EXPECT_EQ(!ogg.empty(), c.encodes) << c.channels << " channels at " << c.rate;
        if (!c.encodes)
            continue;
        DecodedAudio audio;
        ASSERT_TRUE(DecodeVorbis(ogg.data(), ogg.size(), audio));
        EXPECT_EQ(audio.channels, 6);
        EXPECT_EQ(audio.Frames(), 4800u);
    }
}

TEST(AudioKitOpen, SuggestedBankTypeOnOtherDataIsUnsupportedAndNonBlockingOpensInUpdate)
{
    ManualKit kit;
    const std::vector<uint8_t> ogg =
        AudioBankWriter::EncodeVorbis(AudioBankWriter::Sine(4800, 1, 48000, 440.0f, 0.5f), 1, 48000, 0.4f);
    CreateSoundInfo info;
    info.length = ogg.size();
    info.suggestedsoundtype = SOUND_TYPE_BANK;
    Sound* sound = nullptr;
    // With a type suggested, the kit does not go on to try other formats: the Vorbis data would
    // open, as the second call shows, but not as a bank.
    EXPECT_EQ(kit.system->createSound(reinterpret_cast<const char*>(ogg.data()), OPENMEMORY, &info, &sound),
              ERR_FORMAT);
    EXPECT_EQ(sound, nullptr);
    // With no type suggested, the kit finds the format from the data.
    info.suggestedsoundtype = SOUND_TYPE_UNKNOWN;
    ASSERT_EQ(kit.system->createSound(reinterpret_cast<const char*>(ogg.data()), OPENMEMORY, &info, &sound), OK);
    int subs = -1;
    sound->getNumSubSounds(&subs);
    // A plain stream is a sound in itself and has no sub-sounds, unlike a bank.
    EXPECT_EQ(subs, 0);

    kit.bank = TwoSoundBank();
    Sound* container = nullptr;
    // The returned sub-sound is dropped: the container is still loading, so the helper has none to
    // give. The container itself is already set.
    kit.OpenBank(kit.bank, &container, 0, NONBLOCKING);
    OpenState state = OPENSTATE_READY;
    container->getOpenState(&state);
    EXPECT_EQ(state, OPENSTATE_LOADING);
    Sound* sub = nullptr;
    EXPECT_EQ(container->getSubSound(1, &sub), ERR_NOTREADY);
    // Non-blocking work is done in update. This one finishes the container.
    kit.system->update();
    container->getOpenState(&state);
    EXPECT_EQ(state, OPENSTATE_READY);
    ASSERT_EQ(container->getSubSound(1, &sub), OK);
    sub->getOpenState(&state);
    // The sub-sound loads on its own after the container, so it takes a second update before it is
    // ready.
    EXPECT_EQ(state, OPENSTATE_LOADING);
    kit.system->update();
    sub->getOpenState(&state);
    EXPECT_EQ(state, OPENSTATE_READY);
}

TEST(AudioKitOpen, FileRangesStayInsideTheFile)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvex-audiokit-open";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "padded.bin").string();
    const std::vector<uint8_t> bank = TwoSoundBank();
    {
        std::ofstream f(path, std::ios::binary);
        // Ten bytes of padding in front, so the bank starts at offset 10. The block closes the
        // file before it is opened for reading.
        f.write("0123456789", 10);
        f.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
    }
    ManualKit kit;
    struct Case
    {
        // A length of 0 means up to the end of the file. With offset 0 as well, the open starts on
        // the padding, which is no known format. One byte too many is refused, not shortened. The
        // offset 2^33 would be 0 if cut to 32 bits and would then lie inside the file.
        uint64_t offset, length;
        Result expected;
    } cases[] = {{10, bank.size(), OK},
                 {10, 0, OK},
                 {10, bank.size() + 1, ERR_FILE_BAD},
                 {uint64_t(1) << 33, 16, ERR_FILE_BAD},
                 {0, 0, ERR_FORMAT}};
    for (const Case& c : cases)
    {
        CreateSoundInfo info;
        info.fileoffset = c.offset;
        info.length = c.length;
        Sound* sound = nullptr;
        EXPECT_EQ(kit.system->createSound(path.c_str(), 0, &info, &sound), c.expected) << c.offset << " " << c.length;
    }
    Sound* missing = nullptr;
    // A file that is not there has its own error, apart from ERR_FILE_BAD for a range outside the
    // file.
    EXPECT_EQ(kit.system->createSound((dir / "none.bin").string().c_str(), 0, nullptr, &missing), ERR_FILE_NOTFOUND);
    std::filesystem::remove_all(dir);
}

TEST(AudioKitOutput, WavWriterLeavesAFloatWaveFileAndDriversAreSteerable)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvex-audiokit-wav";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "out.wav").string();
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(OUTPUT_WAVWRITER);
    system->setWavOutputPath(path);
    ASSERT_EQ(system->init(8, 0, nullptr), OK);
    // The output is fixed once init has run.
    EXPECT_EQ(system->setOutput(OUTPUT_MANUAL), ERR_INITIALIZED);
    // Closed before the file is read back, so that the writer has finished with it.
    system->close();
    std::ifstream f(path, std::ios::binary);
    char header[44] = {};
    f.read(header, sizeof(header));
    EXPECT_EQ(std::string(header, 4), "RIFF");
    EXPECT_EQ(std::string(header + 8, 8), "WAVEfmt ");
    // The format tag of a WAVE file is at byte 20, and the channel count follows at byte 22.
    EXPECT_EQ(header[20], 3); // IEEE float
    EXPECT_EQ(header[22], 2);
    system->release();

    // This system is never initialised: the driver settings can be changed and read before init,
    // while mixing is refused.
    System* manual = nullptr;
    System_Create(&manual);
    manual->setOutput(OUTPUT_MANUAL);
    DriverCaps caps;
    caps.speakerMode = SPEAKERMODE_5POINT1;
    manual->setManualDriverCaps(0, caps);
    int drivers = -1;
    manual->getNumDrivers(&drivers);
    // The count starts at -1 and must come back as 0; the caps set for index 0 can be read all the
    // same.
    EXPECT_EQ(drivers, 0);
    DriverCaps read;
    manual->getDriverCaps(0, &read);
    EXPECT_EQ(read.speakerMode, SPEAKERMODE_5POINT1);
    EXPECT_EQ(manual->mixManual(nullptr, 0), ERR_UNINITIALIZED);
    manual->release();
    std::filesystem::remove_all(dir);
}

namespace
{
// The clock is passed as a plain function without arguments, so the test moves time by writing to
// this variable.
double g_PacedClock = 0.0;
double PacedClock()
{
    return g_PacedClock;
}
} // namespace

TEST(AudioKitOutput, APacedWavOutputMixesWhatItsClockAsksForInEachUpdate)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "orvex-audiokit-paced";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "paced.wav").string();
    g_PacedClock = 10.0; // the clock's reading at init is frame 0
    System* system = nullptr;
    System_Create(&system);
    system->setOutput(OUTPUT_WAVWRITER);
    system->setWavOutputPath(path);
    system->setSoftwareFormat(48000, SPEAKERMODE_STEREO);
    // Like the output itself, the clock has to be set before init; the same call below is refused.
    ASSERT_EQ(system->setOutputClock(&PacedClock), OK);
    ASSERT_EQ(system->init(8, 0, nullptr), OK);
    EXPECT_EQ(system->setOutputClock(nullptr), ERR_INITIALIZED);

    // 4800 frames are a tenth of a second, so the sound ends long before the second that the steps
    // cover.
    const std::vector<uint8_t> bank =
        AudioBankWriter::WriteSoundBank({AudioBankWriter::MakePCMFloat(std::vector<float>(4800, 0.25f), 1, 48000)});
    CreateSoundInfo info;
    info.length = bank.size();
    Sound* container = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(bank.data()), OPENMEMORY, &info, &container), OK);
    Sound* sound = nullptr;
    container->getSubSound(0, &sound);
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, nullptr, false, &channel), OK);

    // Frames due at each update: k / 60 s is exactly 800 k frames; a clock
    // that stands or goes back mixes nothing.
    const struct
    {
        double seconds;
        // The total since init, not the frames added by the step. After 7/60 the total is 5600;
        // going back to 5/60 and on to 7/60 again adds nothing, and the jump to 1.0 adds 42400 in
        // one update.
        uint64_t frames;
    } steps[] = {{0.0, 0}, {1.0 / 60, 800}, {7.0 / 60, 5600}, {5.0 / 60, 5600}, {7.0 / 60, 5600}, {1.0, 48000}};
    for (const auto& step : steps)
    {
        // The clock starts at 10 and not at 0, so a mix that took its reading as the time since
        // init would be ten seconds ahead.
        g_PacedClock = 10.0 + step.seconds;
        EXPECT_EQ(system->update(), OK);
        unsigned int hi = 1, lo = 0;
        system->getDSPClock(&hi, &lo);
        // The two 32-bit halves joined into the 64-bit frame count.
        EXPECT_EQ((uint64_t(hi) << 32) | lo, step.frames) << step.seconds;
    }
    system->close();
    system->release();

    std::ifstream f(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<char> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A header of 44 bytes, then 48000 frames of two 4-byte floats: 384044 bytes.
    ASSERT_EQ(file.size(), 44u + 48000u * 2 * 4);
    uint32_t dataBytes = 0;
    // The size of the sample data is the last field of the header, at byte 40.
    std::memcpy(&dataBytes, file.data() + 40, 4);
    EXPECT_EQ(dataBytes, 48000u * 2 * 4);
    // The sound (4800 frames, not looping) in both sides, then silence.
    float samples[4] = {};
    // A frame takes 8 bytes, so this copies frames 4799 and 4800: the last of the sound and the
    // first after it.
    std::memcpy(samples, file.data() + 44 + 4799 * 8, sizeof(samples));
    EXPECT_EQ(samples[0], 0.25f);
    EXPECT_EQ(samples[1], 0.25f);
    EXPECT_EQ(samples[2], 0.0f);
    EXPECT_EQ(samples[3], 0.0f);
    std::filesystem::remove_all(dir);
}
