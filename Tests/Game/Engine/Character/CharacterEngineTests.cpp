// The runner's model set-up over the real engine, on the character fixture:
// a model of an animation with twenty clips, its anchors and attachment
// points, and an item with its own animation and three mixing bones.
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/GameRegistration.h"
#include "Game/Runner/CharacterAnimationController.h"
#include "Game/Runner/RideProp.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Runner/RunnerModelSetup.h"
#include "Game/Runner/RunnerPowerupState.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"

#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Engine/GameEngineSuite.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

namespace api = OrvexEngine;
using api::Vector3;
using Quenmoor::AnimationEntry;
using Quenmoor::CharacterRecord;
using Quenmoor::RunnerController;
using Quenmoor::RunnerModelSetup;
using Quenmoor::SetEntry;

// Dresses a runner from a character record and reads the outcome off the runner's own fields.
// SetUp loads the model and hat prefabs and makes the record, MakeRunner supplies a runner whose
// table names the clips, and RunnerModelSetup::SetCharacter joins the two. What an item wears
// comes from statics instead: the set manager, the placement table and the local profile, which a
// test fills before that call and the next SetUp resets. Errors() empties the log as it reads, so
// the order of its calls decides which step a message belongs to.
bool Alive(api::Object* object)
{
    return api::Object::op_Implicit(object);
}

class CharacterEngineTest : public gameengine::Suite
{
protected:
    static void SetUpTestSuite() { StartSuite("character", "test_game_character_engine"); }
    void SetUp() override
    {
        ASSERT_TRUE(s_Started);
        Quenmoor::ResetGameStatics();
        // Drained before the prefabs load, so whatever loading logs still shows up in Errors().
        DravikPlugins::TakeSystemLogEntries();
        model = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Characters/Runner")));
        hat = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Characters/Hat")));
        ASSERT_TRUE(Alive(model));
        ASSERT_TRUE(Alive(hat));
        record = zelkor::New<CharacterRecord>();
        // The handle holds the record for the whole test, beside the raw pointer the tests use.
        keepRecord = zelkor::Handle<CharacterRecord>(record);
        record->id = 2;
        record->modelPrefab = model->get_transform();
    }
    // A runner on its own object with the slot table "slotN" (the items'
    // run clip is slot 0's), woken, not updated by the engine.
    RunnerController* MakeRunner()
    {
        auto* object = zelkor::New<api::GameObject>(ZSTR("Runner"));
        auto* source = object->AddComponent<Quenmoor::AnimationTableSource>();
        // Twenty slots, one for each clip of the model. Slot 0 alone passes its name, "slot0", a
        // second time, as the items' run clip; the others pass null there.
        for (int32_t slot = 0; slot < 20; ++slot)
        {
            System::String* name = System::String::New("slot" + std::to_string(slot));
            source->entries->Add(AnimationEntry::New(slot, name, slot == 0 ? name : nullptr));
        }
        object->AddComponent<Quenmoor::RunnerEffectAttachments>();
        auto* runner = object->AddComponent<RunnerController>();
        runner->set_enabled(false);
        // Woken after the runner it looks for.
        runner->powerups = object->AddComponent<Quenmoor::RunnerPowerupState>();
        return runner;
    }
    static api::Transform* Attachment(RunnerController* runner, int32_t index)
    {
        zelkor::EngineRef<api::Transform> point;
        // An index without a point gives null, which the first test expects for index 2.
        return runner->attachments->TryGetValue(index, point) ? point.Get() : nullptr;
    }
    // Joins every entry whatever its severity, one after another with line ends, so an empty
    // string means nothing at all was logged.
    std::string Errors()
    {
        std::string text;
        for (const std::string& entry : DravikPlugins::TakeSystemLogEntries())
            text += entry + "\n";
        return text;
    }

    api::GameObject* model = nullptr;
    api::GameObject* hat = nullptr;
    CharacterRecord* record = nullptr;
    zelkor::Handle<CharacterRecord> keepRecord;
};

TEST_F(CharacterEngineTest, TheModelIsBuiltFromTheRecordWithItsClipsAnchorsAndAttachmentPoints)
{
    RunnerController* runner = MakeRunner();
    RunnerModelSetup::SetCharacter(runner, record);
    ASSERT_TRUE(Alive(runner->model.Get()));
    EXPECT_EQ(runner->GetModel()->get_parent(), runner->get_transform());
    EXPECT_EQ(runner->GetModel()->get_localPosition(), Vector3(0, 0, 0));
    api::Animation* animation = runner->characterAnimation.Get();
    ASSERT_TRUE(Alive(animation));
    EXPECT_EQ(animation->GetStateCount(), 20);
    EXPECT_EQ(runner->allStates->get_Count(), 20);
    // The cheer state is tied to a slot of the table: slot 16 holds the name "slot16".
    EXPECT_EQ(runner->cheerState->get_name()->ToUtf8(), "slot16");
    ASSERT_TRUE(Alive(runner->mainRenderer.Get()));
    EXPECT_EQ(runner->mainRenderer->get_gameObject()->get_name()->ToUtf8(), "Mesh");
    ASSERT_TRUE(Alive(runner->anchorA.Get()));
    EXPECT_EQ(runner->anchorA->get_name()->ToUtf8(), "AnchorFront");
    EXPECT_EQ(runner->anchorB->get_name()->ToUtf8(), "AnchorBack");
    EXPECT_EQ(Attachment(runner, 0)->get_name()->ToUtf8(), "AttachHead");
    EXPECT_EQ(Attachment(runner, 2), nullptr);
    // Index 3 serves twice, as an attachment point and as the prop mount, and both must be the
    // same transform.
    EXPECT_EQ(runner->propMount.Get(), Attachment(runner, 3));
    EXPECT_EQ(Attachment(runner, 3)->get_name()->ToUtf8(), "AttachFeet");

    // The blender takes the model's clips: four run states, five one-shots.
    auto* blender = runner->get_gameObject()->AddComponent<Quenmoor::CharacterAnimationController>();
    blender->Initialise(animation, runner->defaultAnimationNames->BySlot());
    EXPECT_EQ(blender->runCount, 4);
    EXPECT_EQ(blender->oneShotStates->get_Count(), 5);
    blender->StartRunning();
    EXPECT_TRUE(blender->IsBlending());
    EXPECT_FLOAT_EQ(blender->runDuration, 1.0f);
}

TEST_F(CharacterEngineTest, AnItemIsWornOnItsPointAtItsPlacementAndPlaysTheCharactersClips)
{
    auto* entry = zelkor::New<api::GameObject>(ZSTR("HatEntry"))->AddComponent<SetEntry>();
    entry->attachPoint = Quenmoor::AttachPoint::PointA;
    // The placement is filed under two numbers: set 4, named here and in Upsert, and 2, the id of
    // the record the runner is built from.
    entry->placementSetId = 4;
    entry->model = hat->get_transform();
    auto* placement = zelkor::New<Quenmoor::SetPlacement>(2);
    placement->scale = 1.0f;
    placement->position = Vector3(0, 0.25f, 0);
    Quenmoor::SetPlacementTable::Upsert(4, placement);
    // The local profile's selected item wears set entry 0 at the point.
    auto* sets = zelkor::New<api::GameObject>(ZSTR("PrefabSets"))->AddComponent<Quenmoor::PrefabSetManager>();
    Quenmoor::PrefabSetManager::instance = sets;
    // The first entry added, so its index is 0, the number the item's slot stores below.
    sets->entries->Add(entry);
    auto* profile = zelkor::New<Quenmoor::PlayerProfile>();
    zelkor::Handle<Quenmoor::PlayerProfile> keepProfile(profile);
    auto* item = zelkor::New<Quenmoor::OwnedItem>();
    item->itemId = 5;
    item->SetSlotEntry(Quenmoor::AttachPoint::PointA, 0);
    profile->ownedItems->Add(item);
    // Closes the chain: selected item 5 has entry 0 at PointA, entry 0 names the hat and set 4,
    // and set 4 puts it 0.25 up.
    profile->selectedItemId = 5;
    Quenmoor::GameDataManager::localProfile = profile;
    // Manager, placement table and profile must be in place before SetCharacter, which dresses the
    // runner from them.
    RunnerController* runner = MakeRunner();
    RunnerModelSetup::SetCharacter(runner, record);
    ASSERT_EQ(runner->rendererGroups->get_Count(), 1);
    auto* group = zelkor::As<Quenmoor::RendererGroup>((*runner->rendererGroups)[0]);
    api::Transform* worn = group->gameObject->get_transform();
    // PointA leads to attachment index 0, the AttachHead point of the first test.
    EXPECT_EQ(worn->get_parent(), Attachment(runner, 0));
    EXPECT_EQ(worn->get_localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(worn->get_localPosition(), Vector3(0, 0.25f, 0));
    ASSERT_TRUE(Alive(group->animation.Get()));
    // The item's animation ends up with as many states as the character has clips, and loopStates
    // holds twenty as well.
    EXPECT_EQ(group->animation->GetStateCount(), 20);
    EXPECT_EQ(runner->loopStates->get_Count(), 20);
    // This check also empties the log, so the one further down covers the bare runner alone.
    EXPECT_EQ(Errors(), "");

    // Without the table component the runner logs it and still builds the
    // model; its animation is then none (nothing names the run clip).
    auto* bare = zelkor::New<api::GameObject>(ZSTR("Bare"))->AddComponent<RunnerController>();
    bare->set_enabled(false);
    RunnerModelSetup::SetCharacter(bare, record);
    EXPECT_TRUE(Alive(bare->model.Get()));
    EXPECT_FALSE(Alive(bare->characterAnimation.Get()));
    // Kept in a variable because a second call would find the log already emptied, and the text is
    // needed for both the search and the failure message.
    const std::string errors = Errors();
    EXPECT_NE(errors.find("no animation table"), std::string::npos) << errors;
}

} // namespace
