// The kit's mixer beside plain loops doing the same arithmetic: 32 stereo
// 16-bit voices at 48 kHz with volume and pan, at pitch 1 and 1.07; and Vorbis
// decoding through the kit beside the library's own float read.
#include "Platform/AudioKit/AudioKit.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Times a 32-voice stereo mix and a Vorbis decode, each once through the kit and once through a
// plain reference. Both sides of a pair draw on one shared sine tone, built on first use. The mix
// pairs apply equal volume, pan and pitch to each voice and count output frames as items, so their
// rates can be compared directly. The Vorbis pair opens and decodes the whole encoded stream in
// every iteration.
constexpr int kVoices = 32;
constexpr unsigned int kBlock = 1024;
// Four seconds, or 192000 frames. At step 1 a voice wraps after 187.5 blocks.
constexpr uint64_t kFrames = 48000 * 4;

// Samples are interleaved: frame i is at 2i (left) and 2i + 1 (right).
const std::vector<float>& Tone()
{
    static const std::vector<float> tone = AudioBankWriter::Sine(kFrames, 2, 48000, 440.0f, 0.5f);
    return tone;
}

// The reference: decoded 16-bit samples as the kit holds them, mixed with
// the same gains, with or without linear interpolation.
void ReferenceMix(benchmark::State& state, double step)
{
    std::vector<float> samples(Tone().size());
    // Puts the tone on the 16-bit grid: 0.5 scales to 16383.5, rounds to 16384 and reads back as
    // 0.5.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::round(Tone()[i] * 32767.0f) / 32768.0f;
    // Positions carry over between iterations, so each block resumes where the last one stopped. A
    // float this close to 192000 could only step in 1/64 frame, which is too coarse for a pitch of
    // 1.07.
    std::vector<double> positions(kVoices, 0.0);
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v)
        {
            const float gain = 0.5f;
            // Voices cycle through pans -0.4, -0.2, 0, 0.2 and 0.4; KitMix uses the same formula.
            const float pan = (v % 5) * 0.2f - 0.4f;
            // Only the far side is turned down: pan 0.4 gives left 0.6 and right 1.
            const float left = std::min(1.0f, 1.0f - pan), right = std::min(1.0f, 1.0f + pan);
            double& pos = positions[v];
            for (unsigned int i = 0; i < kBlock; ++i)
            {
                const uint64_t index = static_cast<uint64_t>(pos);
                const float frac = static_cast<float>(pos - static_cast<double>(index));
                // The last frame blends into frame 0, which keeps the read in range and the loop
                // seamless.
                const uint64_t next = index + 1 < kFrames ? index + 1 : 0;
                float l = samples[index * 2], r = samples[index * 2 + 1];
                // At step 1 the fraction stays 0, so interpolation is skipped; at 1.07 the second
                // frame already blends with weight 0.07.
                if (frac != 0.0f)
                {
                    l += (samples[next * 2] - l) * frac;
                    r += (samples[next * 2 + 1] - r) * frac;
                }
                out[i * 2] += l * gain * left;
                out[i * 2 + 1] += r * gain * right;
                pos += step;
                // Subtracting the length keeps the fraction: 191999.5 + 1.07 wraps to 0.57.
                if (pos >= kFrames)
                    pos -= kFrames;
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}

void KitMix(benchmark::State& state, float pitch)
{
    AudioKit::System* kit = nullptr;
    AudioKit::System_Create(&kit);
    kit->setOutput(AudioKit::OUTPUT_MANUAL);
    kit->setSoftwareChannels(kVoices);
    kit->init(64, 0, nullptr);
    // The sound is opened from this vector's memory, so it has to outlive the kit; it is destroyed
    // after kit->release().
    const std::vector<uint8_t> bank = AudioBankWriter::WriteSoundBank({AudioBankWriter::MakePCM16(Tone(), 2, 48000)});
    AudioKit::CreateSoundInfo info;
    info.length = bank.size();
    AudioKit::Sound* container = nullptr;
    kit->createSound(reinterpret_cast<const char*>(bank.data()), AudioKit::OPENMEMORY, &info, &container);
    AudioKit::Sound* sound = nullptr;
    container->getSubSound(0, &sound);
    // Looping matches the wrap in ReferenceMix, however many blocks are pulled.
    sound->setMode(AudioKit::LOOP_NORMAL);
    for (int v = 0; v < kVoices; ++v)
    {
        AudioKit::Channel* channel = nullptr;
        kit->playSound(sound, nullptr, false, &channel);
        channel->setVolume(0.5f);
        channel->setPan((v % 5) * 0.2f - 0.4f);
        // Pitch is set as a playback rate: 1.07 gives 51360 Hz, the counterpart of the reference's
        // step.
        channel->setFrequency(48000.0f * pitch);
    }
    std::vector<float> out(kBlock * 2);
    for (auto _ : state)
    {
        kit->mixManual(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
    kit->release();
}

void BM_Mix32Voices_Reference(benchmark::State& state)
{
    ReferenceMix(state, 1.0);
}
void BM_Mix32Voices_Kit(benchmark::State& state)
{
    KitMix(state, 1.0f);
}
void BM_Mix32VoicesPitch107_Reference(benchmark::State& state)
{
    ReferenceMix(state, 1.07);
}
void BM_Mix32VoicesPitch107_Kit(benchmark::State& state)
{
    KitMix(state, 1.07f);
}

const std::vector<uint8_t>& Ogg()
{
    static const std::vector<uint8_t> ogg = AudioBankWriter::EncodeVorbis(Tone(), 2, 48000, 0.4f);
    return ogg;
}

struct Reader
{
    const uint8_t* data;
    size_t size, position;
};

// Follows fread: the result counts whole items, not bytes. With 10 bytes left and items of 4, it
// copies 8 bytes and returns 2. Returning 0 signals the end of the data.
size_t ReadOgg(void* ptr, size_t size, size_t count, void* source)
{
    Reader* r = static_cast<Reader*>(source);
    const size_t n = std::min(count, (r->size - r->position) / size);
    std::memcpy(ptr, r->data + r->position, n * size);
    r->position += n * size;
    return n;
}

void BM_Vorbis_Reference(benchmark::State& state)
{
    for (auto _ : state)
    {
        Reader reader{Ogg().data(), Ogg().size(), 0};
        OggVorbis_File file;
        // Without a seek callback the stream is read strictly forward, and without a close
        // callback the Reader stays the caller's.
        ov_open_callbacks(&reader, &file, nullptr, 0, ov_callbacks{ReadOgg, nullptr, nullptr, nullptr});
        std::vector<float> out;
        float** pcm = nullptr;
        int section = 0;
        long n;
        // Returns frames per channel, 0 at the end or a negative error, so both end the loop. The
        // pcm buffers belong to the library and are copied before the next call.
        while ((n = ov_read_float(&file, &pcm, 4096, &section)) > 0)
            for (long i = 0; i < n; ++i)
            {
                out.push_back(pcm[0][i]);
                out.push_back(pcm[1][i]);
            }
        ov_clear(&file);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Vorbis_Kit(benchmark::State& state)
{
    for (auto _ : state)
    {
        AudioKit::DecodedAudio audio;
        AudioKit::DecodeVorbis(Ogg().data(), Ogg().size(), audio);
        benchmark::DoNotOptimize(audio.samples.data());
    }
}
} // namespace

BENCHMARK(BM_Mix32Voices_Reference);
BENCHMARK(BM_Mix32Voices_Kit);
BENCHMARK(BM_Mix32VoicesPitch107_Reference);
BENCHMARK(BM_Mix32VoicesPitch107_Kit);
BENCHMARK(BM_Vorbis_Reference);
BENCHMARK(BM_Vorbis_Kit);
