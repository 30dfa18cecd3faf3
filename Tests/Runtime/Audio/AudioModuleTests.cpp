/*
 * Checks that the audio module publishes its interface while it is set up, and which files it
 * accepts by name. Registration puts the module in the registry, the initializers make the
 * interface available and the cleanups take it away again. Calls made through the interface land
 * on the audio manager if one exists.
 */
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"

#include <gtest/gtest.h>

TEST(AudioModule, PublishedBetweenCreationAndDestructionAndReachesTheManager)
{
    // The registry and the published interface are shared by a whole process, so a child process
    // keeps this registration from reaching other tests.
    RunInChildProcess(
        []
        {
            EXPECT_EQ(GetAudioInterface(), nullptr);
            RegisterAudioModule();
            ModuleRegistry* registry = GetModuleRegistry();
            ASSERT_NE(registry, nullptr);
            registry->initializers.Invoke();
            IAudio* audio = GetAudioInterface();
            ASSERT_NE(audio, nullptr);
            // Without a manager every call returns at once.
            audio->SetSystemPaused(true);
            audio->Update();
            EXPECT_EQ(audio->CreateScriptFilter(nullptr), nullptr);
            EXPECT_EQ(audio->GetScriptFilterDSP(nullptr), nullptr);
            {
                // The inner scope ends the manager before the cleanups below run.
                AudioObjectModel model;
                AudioManager& manager = *model.manager;
                manager.SetOutputType(AudioKit::OUTPUT_MANUAL);
                ASSERT_TRUE(manager.InitSystem());
                audio->SetSystemPaused(true);
                EXPECT_TRUE(manager.GetSystemPaused());
                audio->SetSystemPaused(false);
                EXPECT_FALSE(manager.GetSystemPaused());
                audio->SetListenerPaused(true);
                EXPECT_TRUE(manager.GetListenerPaused());
                audio->Update();
            }
            registry->cleanups.Invoke();
            EXPECT_EQ(GetAudioInterface(), nullptr);
        });
}

TEST(AudioModule, SupportedFilesByExtension)
{
    struct Case
    {
        const char* name;
        int type;
    } cases[] = {{"a.ogg", 14}, {"B.MP3", 13}, {"c.mp2", 13}, {"d.wav", 20}, {"e.it", 10},
                 {"f.xm", 21},  {"g.s3m", 17}, {"h.mod", 12}, {"i.aiff", 0}, {"noextension", 0}};
    // Case in the extension does not matter: "B.MP3" gives 13 just as "c.mp2" does, while an
    // unlisted or absent extension gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(AudioTypeFromName(c.name), c.type) << c.name;
    RunInChildProcess(
        []
        {
            RegisterAudioModule();
            GetModuleRegistry()->initializers.Invoke();
            IAudio* audio = GetAudioInterface();
            ASSERT_NE(audio, nullptr);
            EXPECT_TRUE(audio->IsSupportedAudioFile("song.MP3"));
            // Having a type is not enough: ".ogg" maps to 14 above, yet the interface refuses it.
            EXPECT_FALSE(audio->IsSupportedAudioFile("song.ogg"));
            EXPECT_FALSE(audio->IsSupportedAudioFile("song.flac"));
            GetModuleRegistry()->cleanups.Invoke();
        });
}
