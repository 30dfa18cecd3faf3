// The runner's effect attachments over the real engine, on the fog fixture:
// instances from the scene's two spawn pools, theme prefabs from the current
// zone's table (else the region's), timed despawns over the virtual clock,
// the particles paused and played; and the small character components as
// their prefabs load.
#include "Game/Flow/QMGameRunner.h"
#include "Game/Runner/CharacterBase.h"
#include "Game/Runner/CharacterComponents.h"
#include "Game/Runner/RunnerEffectAttachments.h"
#include "Game/Services/Pooling/PoolRegistry.h"
#include "Game/Services/Pooling/SpawnPool.h"
#include "Game/Track/RegionManager.h"
#include "Game/Track/RegionRecord.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/ZoneRecord.h"

#include "Runtime/Particles/ParticleSystem.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Particles/ParticleSystem.h"

#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Transform;
using api::Vector3;
using Quenmoor::RunnerEffectAttachments;
using Quenmoor::ThemeEffectId;
using Quenmoor::ThemeEffectPrefab;
using Quenmoor::ThemeEffectPrefabTable;

bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

// Gives null for a path that loads nothing. Tests compare the result by pointer with what the
// lookup returns, which relies on repeated loads of one path giving the same object.
Transform* Prefab(const char* path)
{
    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(System::String::New(path)));
    return Alive(prefab) ? prefab->get_transform() : nullptr;
}

// Entries go in as given, in order and with repeated ids kept, because one test needs two entries
// for the same id to see which of them wins.
ThemeEffectPrefabTable* TableOn(api::GameObject* object, std::vector<std::pair<int32_t, const char*>> entries)
{
    auto* table = object->AddComponent<ThemeEffectPrefabTable>();
    table->entries = zelkor::New<System::Collections::Generic::List<ThemeEffectPrefab*>>();
    for (const auto& [id, path] : entries)
    {
        auto* entry = zelkor::New<ThemeEffectPrefab>();
        entry->id = static_cast<ThemeEffectId>(id);
        entry->prefab = Prefab(path);
        table->entries->Add(entry);
    }
    return table;
}

// Whether the native system plays.
bool Plays(api::ParticleSystem* system)
{
    // The leading :: picks the native class over the script class of the same name. The native
    // pointer is used unchecked, so the caller must pass a live system; the pause test asserts
    // that first.
    return static_cast<::ParticleSystem*>(system->GetCachedPtr())->IsPlaying();
}

// The two pools belong to the scene and outlive each test, while the track, region, zone and
// runner are built anew in SetUp. Whatever a test takes from the pools must therefore be given
// back in TearDown, or the next test's counts would be off.
class EffectAttachmentsEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("fog", "test_game_fx_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        // The reset comes before RegionManager::trackManager is set below, so it cannot undo this
        // test's own setting.
        Quenmoor::ResetGameStatics();
        themePool = Pool("ThemeEffects");
        powerupPool = Pool("PowerupEffects");
        ASSERT_TRUE(Alive(themePool) && Alive(powerupPool));
        // The list is emptied and refilled because the pool outlives the test and would otherwise
        // grow by two entries each time. Position is the slot number: 0 is Flash, 1 is Spark, and
        // any higher slot has no prefab.
        powerupPool->configuredPrefabPools->Clear();
        for (const char* path : {"Effects/Flash", "Effects/Spark"})
            powerupPool->configuredPrefabPools->Add(zelkor::New<Dravik::PrefabInstancePool>(Prefab(path)));

        auto* track = zelkor::New<api::GameObject>(ZSTR("Track"));
        manager = track->AddComponent<Quenmoor::TrackManager>();
        region = zelkor::New<api::GameObject>(ZSTR("Region"))->AddComponent<Quenmoor::RegionRecord>();
        zone = zelkor::New<api::GameObject>(ZSTR("Zone"))->AddComponent<Quenmoor::ZoneRecord>();
        manager->Region = region;
        manager->Zones->Add(zone);
        manager->CurrentZoneIndex = 0;
        // FindThemePrefab is static and is handed no track, so the current zone and region have to
        // be reachable through a static.
        Quenmoor::RegionManager::trackManager = manager;

        auto* body = zelkor::New<api::GameObject>(ZSTR("Runner"));
        character = body->AddComponent<Quenmoor::CharacterBase>();
        model = zelkor::New<api::GameObject>(ZSTR("Model"))->get_transform();
        model->SetParent(body->get_transform(), false);
        // The model stands away from the origin so that a zero local position means something: an
        // effect parented here but left at the world's origin would read (-2, -1, -5).
        model->set_position(Vector3(2.0f, 1.0f, 5.0f));
        character->modelTransform = model;
        effects = body->AddComponent<RunnerEffectAttachments>();
        // Drops what the setup logged, so Errors() counts only the test's own lines.
        DravikPlugins::TakeSystemLogEntries();
    }
    void TearDown() override
    {
        // The order matters. Effects are detached while the runner lives, since pooled copies hang
        // under its model and would be destroyed with it. The pools are then emptied as well,
        // because a copy whose slot was overwritten is no longer named by any slot and DetachAll
        // cannot reach it.
        if (Alive(effects))
            effects->DetachAll();
        themePool->DespawnAllInstances();
        powerupPool->DespawnAllInstances();
        // Members may still be null here when SetUp stopped at an assertion.
        for (api::Object* object : std::vector<api::Object*>{
                 manager ? manager->get_gameObject() : nullptr, region ? region->get_gameObject() : nullptr,
                 zone ? zone->get_gameObject() : nullptr, character ? character->get_gameObject() : nullptr})
            if (Alive(object))
                api::Object::DestroyImmediate(object, false);
        Frame();
    }
    static Dravik::SpawnPool* Pool(const char* name)
    {
        Dravik::SpawnPool* pool = nullptr;
        Dravik::PoolKit::AllPools()->TryGetValue(System::String::New(name), pool);
        return pool;
    }
    // Reading takes the entries out of the log, so each call reports only what was logged since
    // the last one. A line counts once, even if it holds both spellings.
    static std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (const std::string& line : DravikPlugins::TakeSystemLogEntries())
            if (line.find("Error") != std::string::npos || line.find("error") != std::string::npos)
                errors.push_back(line);
        return errors;
    }
    static void Seconds(float seconds)
    {
        // Adding 0.5 before the cast rounds to the nearest whole frame: 0.25 seconds is 15 frames,
        // 0.5 seconds is 30.
        for (int32_t frame = 0; frame < static_cast<int32_t>(seconds * 60.0f + 0.5f); ++frame)
            Frame();
    }

    ConsoleCapture console;
    Dravik::SpawnPool* themePool = nullptr;
    Dravik::SpawnPool* powerupPool = nullptr;
    Quenmoor::TrackManager* manager = nullptr;
    Quenmoor::RegionRecord* region = nullptr;
    Quenmoor::ZoneRecord* zone = nullptr;
    Quenmoor::CharacterBase* character = nullptr;
    Transform* model = nullptr;
    RunnerEffectAttachments* effects = nullptr;
};

TEST_F(EffectAttachmentsEngineTest, AThemeEffectHangsAtTheModelAndReplacingItReturnsTheOldOneFirst)
{
    TableOn(zone->get_gameObject(), {{1, "Effects/Dust"}});
    Transform* first = effects->AttachThemeEffect(1, 1.0f, false, nullptr);
    ASSERT_TRUE(Alive(first));
    EXPECT_EQ(first->get_parent(), model);
    EXPECT_EQ(first->get_localPosition(), Vector3(0, 0, 0));
    EXPECT_TRUE(themePool->IsInstanceSpawned(first));
    EXPECT_TRUE(effects->HasThemeEffect(1));
    EXPECT_FALSE(effects->HasThemeEffect(2));

    // The old copy is parked before the new one is taken: the pool hands the
    // same copy out again and still counts one.
    Transform* second = effects->AttachThemeEffect(1, 1.0f, false, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(themePool->get_Count(), 1);
    EXPECT_EQ((*effects->themeEffects)[1].Get(), second);

    // Under a given parent instead of the model.
    Transform* hand = zelkor::New<api::GameObject>(ZSTR("Hand"))->get_transform();
    hand->SetParent(model, false);
    Transform* third = effects->AttachThemeEffect(1, 1.0f, false, hand);
    EXPECT_EQ(third->get_parent(), hand);

    effects->DetachThemeEffect(1);
    EXPECT_FALSE(effects->HasThemeEffect(1));
    EXPECT_FALSE(themePool->IsInstanceSpawned(third));
    // The parked copy goes back under the pool, so destroying the runner later does not take it
    // along.
    EXPECT_EQ(third->get_parent(), themePool->get_transform());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EffectAttachmentsEngineTest, ThePrefabComesFromTheZoneThenTheRegionAndTheLaterOfTwoEntriesWins)
{
    // Id 2 appears twice to show that the later entry, Spark, wins. Id 1 is in both tables with
    // different prefabs, so a result of Dust proves that the zone was asked before the region.
    TableOn(zone->get_gameObject(), {{1, "Effects/Dust"}, {2, "Effects/Dust"}, {2, "Effects/Spark"}});
    TableOn(region->get_gameObject(), {{3, "Effects/Spark"}, {1, "Effects/Spark"}});
    EXPECT_EQ(RunnerEffectAttachments::FindThemePrefab(2, true), Prefab("Effects/Spark"));
    EXPECT_EQ(RunnerEffectAttachments::FindThemePrefab(1, true), Prefab("Effects/Dust"));
    // With true only the zone's table is searched, so id 3 is not found although the region has
    // it; with false the region's is searched.
    EXPECT_EQ(RunnerEffectAttachments::FindThemePrefab(3, true), nullptr);
    EXPECT_EQ(RunnerEffectAttachments::FindThemePrefab(3, false), Prefab("Effects/Spark"));
    // The zone has none for 3: the region's is shown.
    Transform* shown = effects->AttachThemeEffect(3, 1.0f, false, nullptr);
    ASSERT_TRUE(Alive(shown));
    // Only the start of the name is compared, which leaves room for a suffix on the copy's name;
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(shown->get_name()->ToUtf8().rfind("Spark", 0), 0u);
    EXPECT_TRUE(Errors().empty());

    // Neither has 4: one error naming it, and no slot changes.
    EXPECT_EQ(effects->AttachThemeEffect(4, 1.0f, false, nullptr), nullptr);
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("theme effect 4"), std::string::npos) << errors[0];
    EXPECT_FALSE(effects->HasThemeEffect(4));
    EXPECT_TRUE(effects->HasThemeEffect(3));

    // Without a current zone: its own error, then the region's prefab.
    manager->CurrentZoneIndex = 5;
    EXPECT_TRUE(Alive(effects->AttachThemeEffect(1, 1.0f, false, nullptr)));
    const std::vector<std::string> zoneErrors = Errors();
    ASSERT_EQ(zoneErrors.size(), 1u);
    EXPECT_NE(zoneErrors[0].find("zone"), std::string::npos) << zoneErrors[0];
}

TEST_F(EffectAttachmentsEngineTest, ATimedPickUpFlashDisappearsWhileItsSlotStillNamesIt)
{
    Transform* flash = effects->AttachPowerupEffect(0, 0.5f, true);
    ASSERT_TRUE(Alive(flash));
    EXPECT_EQ(flash->get_parent(), model);
    // The flash is given 0.5 seconds. It is looked at after 0.25 and again after 0.75, which
    // leaves 15 frames of margin on either side of the despawn.
    Seconds(0.25f);
    EXPECT_TRUE(powerupPool->IsInstanceSpawned(flash));
    Seconds(0.5f);
    EXPECT_FALSE(powerupPool->IsInstanceSpawned(flash));
    EXPECT_FALSE(flash->get_gameObject()->get_activeSelf());
    // The timed despawn parks the copy but does not clear the slot, so HasPowerupEffect says that
    // a slot is filled, not that its effect is still showing.
    EXPECT_TRUE(effects->HasPowerupEffect(0));
    EXPECT_EQ((*effects->powerupEffects)[0].Get(), flash);
    // Detaching the despawned copy does not despawn it twice.
    effects->DetachPowerupEffect(0);
    EXPECT_FALSE(effects->HasPowerupEffect(0));
    EXPECT_TRUE(Errors().empty());

    // A slot takes a new copy without giving back the one it held.
    Transform* aura = effects->AttachPowerupEffect(1, 0.0f, false);
    // Unlike a theme slot, a powerup slot is simply overwritten: it now names the second copy
    // while the first stays spawned until TearDown empties the pool.
    Transform* other = effects->AttachPowerupEffect(1, 0.0f, false);
    EXPECT_NE(aura, other);
    EXPECT_TRUE(powerupPool->IsInstanceSpawned(aura));
    // A slot past the pool's prefab list: an error, nothing shown.
    EXPECT_EQ(effects->AttachPowerupEffect(4, 1.0f, false), nullptr);
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_FALSE(effects->HasPowerupEffect(4));
}

TEST_F(EffectAttachmentsEngineTest, OffsetsAndPlacementMoveOnlyOccupiedSlotsWithinTheList)
{
    TableOn(zone->get_gameObject(), {{3, "Effects/Spark"}});
    Transform* ride = effects->AttachThemeEffect(3, 1.0f, false, nullptr);
    Transform* aura = effects->AttachPowerupEffect(1, 0.0f, false);
    // The offset is stored and also applied at once to the powerup effect already attached; the
    // theme effect beside it must not move.
    effects->SetPowerupEffectOffset(Vector3(0.0f, -0.6f, 0.0f));
    EXPECT_EQ(aura->get_localPosition(), Vector3(0.0f, -0.6f, 0.0f));
    EXPECT_EQ(effects->effectOffset, Vector3(0.0f, -0.6f, 0.0f));
    EXPECT_EQ(ride->get_localPosition(), Vector3(0, 0, 0));

    effects->PlaceThemeEffect(3, model, Vector3(0.0f, 0.5f, 0.25f));
    EXPECT_EQ(ride->get_localPosition(), Vector3(0.0f, 0.5f, 0.25f));
    // None of these ids holds an effect: 2 was never attached and -1 cannot be an index. The calls
    // must pass without effect, as must the one with a null parent on the filled slot, and the
    // position check after them covers both.
    for (int32_t id : {8, 9, -1, 2})
        effects->PlaceThemeEffect(id, model, Vector3(9, 9, 9));
    effects->PlaceThemeEffect(3, nullptr, Vector3(9, 9, 9));
    EXPECT_EQ(ride->get_localPosition(), Vector3(0.0f, 0.5f, 0.25f));

    EXPECT_TRUE(effects->HasAnyEffect());
    effects->DetachAll();
    EXPECT_FALSE(effects->HasAnyEffect());
    // Zero counts show that DetachAll hands the copies back to their pools and does not merely
    // clear the slots.
    EXPECT_EQ(themePool->get_Count(), 0);
    EXPECT_EQ(powerupPool->get_Count(), 0);
}

TEST_F(EffectAttachmentsEngineTest, PauseAndResumeStopAndRestartTheParticlesOfEveryOccupiedSlot)
{
    TableOn(zone->get_gameObject(), {{1, "Effects/Dust"}});
    Transform* dust = effects->AttachThemeEffect(1, 1.0f, false, nullptr);
    Transform* flash = effects->AttachPowerupEffect(0, 0.0f, false);
    auto* extra = zelkor::New<api::GameObject>(ZSTR("Extra"));
    auto* extraSystem = extra->AddComponent<api::ParticleSystem>();
    // This object fills no slot and comes from no pool, yet pausing and resuming must reach its
    // particles too.
    effects->extraEffectObjects->Add(extra);
    std::vector<api::ParticleSystem*> systems = {dust->GetComponentInChildren<api::ParticleSystem>(),
                                                 effects->PowerupEffectParticles(0), extraSystem};
    for (api::ParticleSystem* system : systems)
    {
        ASSERT_TRUE(Alive(system));
        // Each system is started and seen playing first; otherwise the check after PauseEffects
        // would pass for one that had never run.
        system->Play(true);
        ASSERT_TRUE(Plays(system));
    }
    EXPECT_EQ(effects->PowerupEffectParticles(0)->get_gameObject(), flash->get_gameObject());
    EXPECT_EQ(effects->PowerupEffectParticles(3), nullptr);

    effects->PauseEffects();
    for (api::ParticleSystem* system : systems)
        EXPECT_FALSE(Plays(system));
    effects->ResumeEffects();
    for (api::ParticleSystem* system : systems)
        EXPECT_TRUE(Plays(system));
    // The fixture does not know this object, so the test destroys it itself.
    api::Object::DestroyImmediate(extra, false);
}

TEST_F(EffectAttachmentsEngineTest, TheSmallCharacterComponentsLoadFromTheirPrefabs)
{
    auto* linked = zelkor::As<api::GameObject>(api::Object::Instantiate(Prefab("Characters/Linked")->get_gameObject()));
    ASSERT_TRUE(Alive(linked));
    auto* link = linked->GetComponentInChildren<Quenmoor::RootComponentLink>();
    ASSERT_TRUE(Alive(link));
    ASSERT_TRUE(Alive(link->GetLinked()));
    // The name shows that the link loaded from the prefab points at the intended object and not
    // merely at some live one.
    EXPECT_EQ(link->GetLinked()->get_gameObject()->get_name()->ToUtf8(), "Body");
    EXPECT_TRUE(Alive(linked->GetComponentInChildren<Quenmoor::MarkerComponent>()));
    EXPECT_TRUE(Errors().empty());

    auto* unlinked =
        zelkor::As<api::GameObject>(api::Object::Instantiate(Prefab("Characters/Unlinked")->get_gameObject()));
    auto* lonely = unlinked->GetComponentInChildren<Quenmoor::RootComponentLink>();
    ASSERT_TRUE(Alive(lonely));
    // A prefab without a link yields nothing and logs exactly one error, which carries the game
    // runner's log tag. The Errors() call above emptied the log, so that error belongs to this
    // second prefab.
    EXPECT_FALSE(Alive(lonely->GetLinked()));
    const std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(Quenmoor::QMGameRunner::LogTag()->ToUtf8()), std::string::npos) << errors[0];
    api::Object::DestroyImmediate(linked, false);
    api::Object::DestroyImmediate(unlinked, false);
}

} // namespace
