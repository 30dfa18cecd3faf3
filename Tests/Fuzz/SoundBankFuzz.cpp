// Clip data is outside input: any bytes either open as a bank (every
// sub-sound through its decoder, then a short mix) or are refused, never
// read out of bounds.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/SoundBank.h"
#include "Tests/Fuzz/Common/CompiledContentSeeds.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <cstdlib>
#include <vector>

namespace
{
AudioKit::System* Kit()
{
    // Created on first use and then shared by all inputs, so anything an input leaves in it would
    // reach the next one. With manual output, mixing is left to the explicit mixManual call.
    static AudioKit::System* system = []
    {
        AudioKit::System* s = nullptr;
        AudioKit::System_Create(&s);
        s->setOutput(AudioKit::OUTPUT_MANUAL);
        s->init(16, 0, nullptr);
        return s;
    }();
    return system;
}
} // namespace

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    // One tone feeds every written bank, so the seeds differ in codec and not in content. The
    // second bank holds two sub-sounds of different codecs.
    const std::vector<float> tone = AudioBankWriter::Sine(600, 2, 22050, 440.0f, 0.5f);
    OrvexFuzzAddSeed(corpus, AudioBankWriter::WriteSoundBank({AudioBankWriter::MakePCM16(tone, 2, 22050)}));
    OrvexFuzzAddSeed(corpus, AudioBankWriter::WriteSoundBank({AudioBankWriter::MakeIMAADPCM(tone, 2, 22050, 72),
                                                              AudioBankWriter::MakePCMFloat(tone, 2, 22050)}));
    OrvexFuzzAddSeed(corpus, AudioBankWriter::WriteSoundBank({AudioBankWriter::MakeVorbis(tone, 2, 22050, 0.1f)}));
    AudioBankWriter::SubSound mpeg = AudioBankWriter::MakePCM16(tone, 2, 22050);
    // The entry now says MPEG, yet PCM16 samples follow the four inserted bytes, so the decoder
    // meets data that was not made for it.
    mpeg.entry.codec = AudioKit::BANK_CODEC_MPEG;
    mpeg.data.insert(mpeg.data.begin(), {0xFF, 0xFB, 0x90, 0x64});
    OrvexFuzzAddSeed(corpus, AudioBankWriter::WriteSoundBank({mpeg}));
    // The sound banks of the compiled content.
    for (const std::vector<uint8_t>& bank : fuzzcontent::FilesEndingWith(".bank"))
        OrvexFuzzAddSeed(corpus, bank);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<AudioKit::BankEntry> entries;
    std::string error;
    const bool parsed = AudioKit::ParseBank(data, size, entries, error);
    // Aborts on success without entries and on failure that leaves entries behind.
    if (parsed == entries.empty())
        std::abort();

    AudioKit::System* kit = Kit();
    AudioKit::CreateSoundInfo info;
    // The length must be given, as the bytes carry no terminator.
    info.length = size;
    AudioKit::Sound* bank = nullptr;
    // A refusal is a valid end, and there is no sound to release yet.
    if (kit->createSound(reinterpret_cast<const char*>(data), AudioKit::OPENMEMORY, &info, &bank) != AudioKit::OK)
        return 0;
    int count = 0;
    bank->getNumSubSounds(&count);
    // The count comes from the input, so at most eight sub-sounds are played.
    for (int i = 0; i < count && i < 8; ++i)
    {
        AudioKit::Sound* sub = nullptr;
        if (bank->getSubSound(i, &sub) != AudioKit::OK)
            continue;
        AudioKit::Channel* channel = nullptr;
        // Differs from the 22050 of the written seeds, so those are mixed at a changed rate.
        if (kit->playSound(sub, nullptr, false, &channel) == AudioKit::OK)
            channel->setFrequency(61234.0f);
    }
    // Room for 256 frames of two channels, 512 floats.
    std::vector<float> out(256 * 2);
    kit->mixManual(out.data(), 256);
    kit->update();
    // Released after the mix has used it and before returning: the bank was opened on the input's
    // memory, while the system lives on.
    bank->release();
    return 0;
}
