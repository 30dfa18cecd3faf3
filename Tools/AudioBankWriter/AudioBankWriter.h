#pragma once
// Writes the kit's sound banks ("OSB1") and encodes their sub-sounds, so
// tests and sample content make their clip data with the project's own code.
#include "Platform/AudioKit/SoundBank.h"

#include <cstdint>
#include <vector>

namespace AudioBankWriter
{
struct SubSound
{
    AudioKit::BankEntry entry; // data offset and size are filled by the writer
    std::vector<uint8_t> data;
};

std::vector<uint8_t> WriteSoundBank(const std::vector<SubSound>& sounds);

// Interleaved float samples in [-1, 1] to one sub-sound of each codec.
SubSound MakePCM16(const std::vector<float>& samples, int channels, uint32_t rate);
SubSound MakePCMFloat(const std::vector<float>& samples, int channels, uint32_t rate);
SubSound MakeIMAADPCM(const std::vector<float>& samples, int channels, uint32_t rate, uint32_t blockAlign);
// An Ogg Vorbis stream (also playable as a file of its own); empty when the
// encoder refuses the channel count, rate or quality.
std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, uint32_t rate, float quality);
SubSound MakeVorbis(const std::vector<float>& samples, int channels, uint32_t rate, float quality);

// A test tone: `frames` frames of a sine of `hertz` at `amplitude`, the same
// in every channel.
std::vector<float> Sine(uint64_t frames, int channels, uint32_t rate, float hertz, float amplitude);
} // namespace AudioBankWriter
