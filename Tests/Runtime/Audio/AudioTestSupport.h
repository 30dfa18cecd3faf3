#pragma once
// The object model with the audio classes and the audio manager in its slot.
#include "Runtime/Audio/AudioManager.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

struct AudioObjectModel
{
    AudioObjectModel()
    {
        AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
        BringUpObjectModel({ClassOf<AudioManager>()});
        manager = static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
        SetGameManager(kAudioManager, manager);
        // Each test starts the kit itself, with the settings it needs.
        manager->MainThreadCleanup();
    }
    ~AudioObjectModel() { TearDownObjectModel(); }
    AudioObjectModel(const AudioObjectModel&) = delete;
    AudioObjectModel& operator=(const AudioObjectModel&) = delete;

    AudioManager* manager = nullptr;
};
