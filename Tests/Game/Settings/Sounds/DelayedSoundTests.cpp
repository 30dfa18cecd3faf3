// The delayed sound on real or game time, its re-arming, and the defaults
// the scene data components load with.
#include "Game/Content/Sound/GameSoundManager.h"
#include "Game/Content/Sound/SoundJournal.h"
#include "Game/Settings/Sounds/DelayedSound.h"

#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

namespace
{

using Quenmoor::DelayedSound;
using Quenmoor::GameSoundManager;
using Quenmoor::SoundJournal;

// Time moves only through Frame, so a test decides for each frame how much real time and how much
// game time has passed.
class DelayedSoundTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        GameSoundManager::instance = fakehierarchy::Make("Sounds")->AddComponent<GameSoundManager>();
        sound = fakehierarchy::Make("Delayed")->AddComponent<DelayedSound>();
    }
    // Counts journal lines since the test began, so the expected numbers are running totals, not
    // plays per frame.
    size_t Plays() { return SoundJournal().With("GameSoundManager.PlaySound").size(); }
    // One frame of real time realStep and game time gameStep.
    void Frame(float realStep, float gameStep)
    {
        // The real clock is an absolute time and has to be accumulated here, while the game clock
        // is set as the length of one frame. Both must be in place before Update reads them.
        gameworld::SetRealtime(realTime += realStep);
        gameworld::SetDeltaTime(gameStep);
        fakescene::Get().unscaledDeltaTime = realStep;
        // Update is called by hand, so the engine's rule that a disabled component gets no Update
        // has to be applied here.
        if (fakescene::IsEnabled(sound))
            sound->Update();
    }

    DelayedSound* sound = nullptr;
    float realTime = 0.0f;
};

TEST_F(DelayedSoundTest, ItWaitsOutItsDelayOnRealTimeEvenWhenTheGameIsStopped)
{
    EXPECT_FLOAT_EQ(sound->delay, 1.0f);
    EXPECT_TRUE(sound->useUnscaledTime);
    // 0.125 and 0.5 have exact binary forms, so four steps add up to the delay with no rounding
    // and the strict comparison is really tested.
    sound->Init(u'k', 0.5f);
    for (int32_t i = 0; i < 4; ++i) // exactly 0.5 s: not more than the delay
        Frame(0.125f, 0.0f);
    EXPECT_EQ(Plays(), 0u);
    // The fifth frame brings the elapsed time to 0.625 s, the first value above 0.5.
    Frame(0.125f, 0.0f);
    // The journal writes the sound's character as a number: u'k' is 107, so the line reads
    // "GameSoundManager.PlaySound 107 1 1".
    ASSERT_EQ(SoundJournal().With("GameSoundManager.PlaySound"),
              (std::vector<std::string>{"GameSoundManager.PlaySound " + std::to_string(int32_t{u'k'}) + " 1 1"}));
    EXPECT_FALSE(fakescene::IsEnabled(sound));
    Frame(1.0f, 1.0f);
    EXPECT_EQ(Plays(), 1u); // done until re-armed
}

TEST_F(DelayedSoundTest, WithNoDelayItPlaysOnTheFirstFrameThatTakesTime)
{
    sound->useUnscaledTime = false;
    sound->Init(u'a', 0.0f);
    // Real time passes but game time does not, so the elapsed time stays 0, which is not more than
    // a delay of 0.
    Frame(0.1f, 0.0f);
    EXPECT_EQ(Plays(), 0u);
    Frame(0.1f, 0.02f);
    EXPECT_EQ(Plays(), 1u);
    // Re-armed while done: it counts from zero again.
    sound->Init(u'b', 0.05f);
    EXPECT_TRUE(fakescene::IsEnabled(sound));
    // 0.03 s is still under the 0.05 s delay; the next frame makes it 0.06 s.
    Frame(0.1f, 0.03f);
    EXPECT_EQ(Plays(), 1u);
    Frame(0.1f, 0.03f);
    EXPECT_EQ(Plays(), 2u);
}

TEST_F(DelayedSoundTest, WithoutASoundManagerItStillSwitchesItselfOff)
{
    // SetUp installed a manager, so it is taken away before the sound comes due.
    GameSoundManager::instance = nullptr;
    sound->Init(u'x', 0.0f);
    Frame(0.1f, 0.1f);
    EXPECT_FALSE(fakescene::IsEnabled(sound));
}

TEST_F(DelayedSoundTest, TheDataComponentsLoadWithTheirDefaults)
{
    OrvexEngine::GameObject* object = fakehierarchy::Make("Data");
    auto* texts = object->AddComponent<Quenmoor::TextListSettings>();
    EXPECT_EQ(texts->textA->ToUtf8(), "");
    EXPECT_EQ(texts->textB->ToUtf8(), "");
    EXPECT_EQ(texts->texts->Count(), 0);
    for (int32_t value : {texts->valueA, texts->valueB, texts->valueC, texts->valueD})
        EXPECT_EQ(value, -1);
    auto* track = object->AddComponent<Quenmoor::TrackSettingsBase>();
    EXPECT_EQ(track->settingA, 3);
    EXPECT_EQ(track->settingB, 1);
    EXPECT_EQ(track->settingC, -1);
    auto* list = object->AddComponent<Quenmoor::ObjectListComponent>();
    ASSERT_NE(list->objects, nullptr);
    EXPECT_EQ(list->objects->Count(), 0);
}

} // namespace
