// The runner's power-ups over the real engine, on the fog fixture: the
// shield's particles shrink over its last two seconds and get their size
// back when it ends; the power meter's delayed add is an engine routine of
// the runner and goes with a runner destroyed before it is due.
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerEffectAttachments.h"
#include "Game/Runner/RunnerPowerupState.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Time.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

namespace api = OrvexEngine;
using Quenmoor::RunnerController;
using Quenmoor::RunnerPowerupState;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

class PowerupEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("fog", "test_game_powerups_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        Dravik::PoolKit::AllPools()->TryGetValue(ZSTR("PowerupEffects"), powerupPool);
        ASSERT_TRUE(Alive(powerupPool));
        auto* flash = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Effects/Flash")));
        ASSERT_TRUE(Alive(flash));
        // Every power-up slot shows the flash, which has a particle system.
        powerupPool->configuredPrefabPools->Clear();
        for (int32_t slot = 0; slot < Quenmoor::RunnerEffectAttachments::kPowerupSlots; ++slot)
            powerupPool->configuredPrefabPools->Add(zelkor::New<Dravik::PrefabInstancePool>(flash->get_transform()));
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        for (api::GameObject* object : made)
            if (Alive(object))
                api::Object::DestroyImmediate(object, false);
        powerupPool->DespawnAllInstances();
        Frame();
    }
    // A runner the engine does not update, with its effects and power-up
    // state woken after it.
    RunnerController* MakeRunner()
    {
        auto* body = zelkor::New<api::GameObject>(ZSTR("Runner"));
        made.push_back(body);
        auto* runner = body->AddComponent<RunnerController>();
        runner->set_enabled(false);
        auto* model = zelkor::New<api::GameObject>(ZSTR("Model"))->get_transform();
        model->SetParent(body->get_transform(), false);
        runner->modelTransform = model;
        runner->effects = body->AddComponent<Quenmoor::RunnerEffectAttachments>();
        runner->powerups = body->AddComponent<RunnerPowerupState>();
        return runner;
    }

    ConsoleCapture console;
    Dravik::SpawnPool* powerupPool = nullptr;
    std::vector<api::GameObject*> made;
};

TEST_F(PowerupEngineTest, TheShieldsParticlesAreSixTenthsAtTwoSecondsLeftAndTwoTenthsAtNone)
{
    RunnerController* runner = MakeRunner();
    RunnerPowerupState* powerups = runner->GetPowerups();
    ASSERT_EQ(powerups->GetRunner(), runner);
    powerups->ActivateWithAmount(7, 5.0f);
    ASSERT_TRUE(runner->GetEffects()->HasPowerupEffect(4));
    api::ParticleSystem* particles = runner->GetEffects()->PowerupEffectParticles(4);
    ASSERT_TRUE(Alive(particles));
    const float startSize = particles->get_startSize();
    EXPECT_FLOAT_EQ(powerups->shieldStartSize, startSize);

    const float dt = api::Time::get_deltaTime();
    ASSERT_GT(dt, 0.0f);
    powerups->kind7Time = 3.0f + dt; // more than two seconds left: untouched
    powerups->Tick(0.0f);
    EXPECT_FLOAT_EQ(particles->get_startSize(), startSize);
    powerups->kind7Time = 2.0f + dt;
    powerups->Tick(0.0f);
    EXPECT_NEAR(particles->get_startSize(), 0.6f, 1e-4f);
    powerups->kind7Time = 1.0f + dt;
    powerups->Tick(0.0f);
    EXPECT_NEAR(particles->get_startSize(), 0.4f, 1e-4f);
    powerups->kind7Time = dt;
    powerups->Tick(0.0f);
    EXPECT_NEAR(particles->get_startSize(), 0.2f, 1e-4f);
    ASSERT_TRUE(powerups->kind7Active);

    // Its end gives the particles their size back and takes the slots away.
    powerups->Tick(0.0f);
    EXPECT_FALSE(powerups->kind7Active);
    EXPECT_FLOAT_EQ(particles->get_startSize(), startSize);
    EXPECT_FALSE(runner->GetEffects()->HasPowerupEffect(4));
    EXPECT_FALSE(runner->GetEffects()->HasPowerupEffect(1));
}

TEST_F(PowerupEngineTest, ADelayedMeterAddIsLostWhenTheRunnerGoesFirst)
{
    RunnerController* kept = MakeRunner();
    RunnerController* gone = MakeRunner();
    kept->AddMeter(40, 0.5f);
    gone->AddMeter(40, 0.5f);
    Frame();
    EXPECT_EQ(kept->meterValue, 0);
    api::Object::DestroyImmediate(gone->get_gameObject(), false);
    for (int32_t frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_EQ(kept->meterValue, 40);
    EXPECT_EQ(gone->meterValue, 0);
}

} // namespace
