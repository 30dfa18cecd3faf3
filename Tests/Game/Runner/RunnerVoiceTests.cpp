// The runner's voice: game sounds and the character's voice set through the
// sound manager, and nothing at all without one.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Manager/CatalogueEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Runner/RunnerVoice.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Quenmoor::CharacterRecord;
using Quenmoor::GameDataManager;
using Quenmoor::GameSoundManager;
using Quenmoor::RunnerVoice;
using Lines = std::vector<std::string>;

class RunnerVoiceTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        voice = fakehierarchy::Make("Runner")->AddComponent<RunnerVoice>();
    }
    // Kept out of SetUp so that a test can run without a sound manager. It also provides the data
    // manager and the selected character, both of which the character's voice needs.
    void ProvideSoundManager()
    {
        GameSoundManager::instance = fakehierarchy::Make("Sound")->AddComponent<GameSoundManager>();
        GameDataManager::instance = zelkor::New<GameDataManager>();
        character = zelkor::New<CharacterRecord>();
        CharacterRecord::selected = character;
    }
    // The prefix matches PlayVoice as well as PlaySound, so the lines of both come back together
    // in the order they were played.
    Lines Played() { return Quenmoor::SoundJournal().With("GameSoundManager.Play"); }

    RunnerVoice* voice = nullptr;
    CharacterRecord* character = nullptr;
};

TEST_F(RunnerVoiceTest, TheVoicePlaysAtItsPitchAndTheSecondVoiceSetSixIdsHigher)
{
    ProvideSoundManager();
    EXPECT_EQ(voice->GetVoicePitch(), 1.0f);
    voice->SetVoicePitch(1.25f);
    voice->PlayVoice(34, 1.0f);
    // From here on the voice adds 6 to the ID: 34 becomes 40 and 36 becomes 42. The pitch of 1.25
    // stays, while the plain sound passes its own pitch, 0.9.
    character->secondVoiceSet = true;
    voice->PlayVoice(34, 1.0f);
    voice->PlayVoice(36, 0.5f);
    RunnerVoice::PlaySound(12, 0.8f, 0.9f);
    EXPECT_EQ(Played(), (Lines{"GameSoundManager.PlayVoice 34 1 1.25", "GameSoundManager.PlayVoice 40 1 1.25",
                               "GameSoundManager.PlayVoice 42 0.5 1.25", "GameSoundManager.PlaySound 12 0.8 0.9"}));
}

TEST_F(RunnerVoiceTest, WithoutASoundManagerNothingPlaysAndNothingIsReported)
{
    // The data manager is missing as well, and still nothing is thrown, so the missing sound
    // manager ends the call before the character is looked up.
    GameDataManager::instance = nullptr;
    voice->PlayVoice(34, 1.0f);
    RunnerVoice::PlaySound(12, 1.0f, 1.0f);
    EXPECT_TRUE(Quenmoor::SoundJournal().Entries().empty());
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(RunnerVoiceTest, ASoundManagerWithoutASelectedCharacterIsANullReference)
{
    ProvideSoundManager();
    CharacterRecord::selected = nullptr;
    EXPECT_THROW(voice->PlayVoice(34, 1.0f), zelkor::Thrown<System::NullReferenceException>);
    // The character is put back so that the data manager is the only thing missing in the second
    // case.
    CharacterRecord::selected = character;
    GameDataManager::instance = nullptr;
    EXPECT_THROW(voice->PlayVoice(34, 1.0f), zelkor::Thrown<System::NullReferenceException>);
    // The plain sounds need no character.
    RunnerVoice::PlaySound(3, 1.0f, 1.0f);
    // The two failed calls left no line behind, so the error comes before anything is played.
    EXPECT_EQ(Played(), (Lines{"GameSoundManager.PlaySound 3 1 1"}));
}

} // namespace
