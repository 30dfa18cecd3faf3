/*
 * Gives each test its own stereo 48000 Hz system that mixes when the test asks for frames.
 * OpenSamples packs floats into a bank and hands it to OpenBank, which opens it from memory and
 * returns a sub-sound; the test plays that on the system and reads the result through Pull. The
 * kit owns the system and the bytes of the last bank built by OpenSamples.
 */
#pragma once
// A manual-output kit system and in-memory banks for the kit's tests.
#include "Platform/AudioKit/AudioKit.h"
#include "Tools/AudioBankWriter/AudioBankWriter.h"

#include <gtest/gtest.h>

#include <vector>

struct ManualKit
{
    AudioKit::System* system = nullptr;

    explicit ManualKit(int realVoices = 32, int maxChannels = 64)
    {
        AudioKit::System_Create(&system);
        // The output has to be chosen before init; afterwards setOutput returns ERR_INITIALIZED.
        system->setOutput(AudioKit::OUTPUT_MANUAL);
        system->setSoftwareFormat(48000, AudioKit::SPEAKERMODE_STEREO);
        system->setSoftwareChannels(realVoices);
        EXPECT_EQ(system->init(maxChannels, 0, nullptr), AudioKit::OK);
    }
    ~ManualKit() { system->release(); }
    // A copy would release the same system twice.
    ManualKit(const ManualKit&) = delete;
    ManualKit& operator=(const ManualKit&) = delete;

    std::vector<float> Pull(unsigned int frames)
    {
        // Two interleaved samples per frame. The fill value makes any sample the mixer leaves
        // unwritten stand out.
        std::vector<float> out(frames * 2u, -99.0f);
        EXPECT_EQ(system->mixManual(out.data(), frames), AudioKit::OK);
        return out;
    }

    // Opens a bank from memory and returns its sub-sound `index`.
    AudioKit::Sound* OpenBank(const std::vector<uint8_t>& bank, AudioKit::Sound** container, int index = 0,
                              uint32_t mode = 0)
    {
        AudioKit::CreateSoundInfo info;
        info.length = bank.size();
        *container = nullptr;
        if (system->createSound(reinterpret_cast<const char*>(bank.data()), mode | AudioKit::OPENMEMORY, &info,
                                container) != AudioKit::OK)
            return nullptr;
        // Stays null, and is returned so, if the sub-sound cannot be had yet, as with a bank still
        // loading.
        AudioKit::Sound* sub = nullptr;
        (*container)->getSubSound(index, &sub);
        return sub;
    }

    AudioKit::Sound* OpenSamples(const std::vector<float>& samples, int channels, AudioKit::Sound** container,
                                 uint32_t rate = 48000)
    {
        // Replaces the bytes of the bank opened before; a test that needs two banks at once keeps
        // the second in its own vector.
        bank = AudioBankWriter::WriteSoundBank({AudioBankWriter::MakePCMFloat(samples, channels, rate)});
        return OpenBank(bank, container);
    }

    // Destroyed after the destructor body has run, so the bytes outlive the system that was opened
    // on them.
    std::vector<uint8_t> bank;
};
