// The runner's model set-up over the runner's stand-in scene: the model
// built from the character's record under the body, its anchors and
// attachment points, the equipped items with their placements and upper-body
// clips, the tables, and what is logged when the bundle lacks a piece.
#include "Game/Runner/RunnerModelSetup.h"

#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetPlacementTable.h"
#include "Game/Data/Catalogue/CharacterRecord.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Profile/OwnedItem.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Runner/RunnerController.h"
#include "Game/Services/Core/GameObjectUtil.h"
#include "Game/Settings/Characters/CharacterRig.h"
#include "Game/Track/TrackManager.h"
#include "Game/Track/ZoneRecord.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Renderer.h"
#include "Tests/Game/Runner/AnimationWorld.h"
#include "Tests/Game/Runner/RunnerWorld.h"
#include "Tests/Game/Track/TrackWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

using Lines = std::vector<std::string>;
using OrvexEngine::GameObject;
using OrvexEngine::Vector3;
using Quenmoor::AnimationEntry;
using Quenmoor::AttachPoint;
using Quenmoor::CharacterRecord;
using Quenmoor::RunnerModelSetup;
using Quenmoor::SetEntry;
using Quenmoor::SetPlacement;
using Quenmoor::SetPlacementTable;

// File-level variables because the clone hook is a plain function pointer and can't reach the
// fixture's members. SetUp gives both a fresh value for every test.
GameObject* s_ModelPrefab = nullptr;
bool s_RigOnModel = true;

// Clones of the model prefab carry the character's animation (the 20 slot
// clips), a body renderer and (unless cleared) the rig; clones of anything
// else an item animation of one clip.
void DressClone(GameObject* original, GameObject* clone)
{
    // Told apart by the pointer and not by the name, so only clones of the very prefab that SetUp
    // made are dressed as a character.
    if (original == s_ModelPrefab)
    {
        if (s_RigOnModel)
            clone->AddComponent<Quenmoor::CharacterRig>();
        std::vector<std::pair<std::string, float>> clips;
        // The number in each clip's name is its slot, which lets the tests read from a state's
        // name which slot it came from, such as "slot16" for the cheer.
        for (int32_t slot = 0; slot < 20; ++slot)
            clips.emplace_back("slot" + std::to_string(slot), 1.0f);
        OrvexEngine::Animation* animation = clone->AddComponent<OrvexEngine::Animation>();
        for (const auto& [name, length] : clips)
            animationworld::AddClip(animation, name, length);
        // The renderer goes on the child and not on the root, so the model set-up has to search
        // below the root to find it. SetUp gives the prefab this child, and the clone brings it
        // along.
        Dravik::GameObjectUtil::FindChildRecursive(ZSTR("Mesh"), clone)->AddComponent<OrvexEngine::Renderer>();
        return;
    }
    // Must be the same name that SetUp writes as the item clip of the table's first entry, or the
    // items would have no run clip to play.
    animationworld::AddClip(clone->AddComponent<OrvexEngine::Animation>(), "item_idle", 1.0f);
    clone->AddComponent<OrvexEngine::Renderer>();
}

// Adds to the runner scene a model prefab, a character record and a profile that can wear items.
// Tests fill equipped, call Wear and then SetCharacter; the model is built only by that last call.
class RunnerModelSetupTest : public runnerworld::RunnerTest
{
protected:
    void SetUp() override
    {
        RunnerTest::SetUp();
        // The runner as it wakes: its table (the items' run clip
        // "item_idle"), no model yet.
        runner->characterAnimation = nullptr;
        runner->mainRenderer = nullptr;
        // Changes only the item's clip name; the entry's own clip name for the character stays as
        // the base set-up made it.
        runner->defaultAnimationNames->GetEntry(0)->itemClipName = System::String::New("item_idle");
        s_RigOnModel = true;
        s_ModelPrefab = fakehierarchy::Make("RunnerModel");
        // The children decide what the tests find. There is a front anchor but no second one, and
        // a head and a feet point but nothing for attachment point 2, so those two must come out
        // null. The feet hang under the hips, which only a recursive search reaches.
        fakehierarchy::Make("Mesh", s_ModelPrefab);
        fakehierarchy::Make("AnchorFront", s_ModelPrefab);
        fakehierarchy::Make("AttachHead", s_ModelPrefab);
        fakehierarchy::Make("AttachFeet", fakehierarchy::Make("Hips", s_ModelPrefab));
        // Installed before any test builds a model; without it clones would have no animation,
        // renderer or rig.
        fakehierarchy::SetCloneHook(&DressClone);
        record = zelkor::New<CharacterRecord>();
        // The handle holds on to the record for as long as the fixture lives; the raw pointer
        // beside it is for convenient access.
        keepRecord = zelkor::Handle<CharacterRecord>(record);
        // The same number that Item gives its placements, which is what makes the items fit this
        // character.
        record->id = 7;
        record->modelPrefab = s_ModelPrefab->get_transform();
        // Two separate materials, so a check by pointer can tell which of them the renderer was
        // given.
        record->defaultMaterial = trackworld::MakeMaterial({});
        record->alternateMaterial = trackworld::MakeMaterial({});
        ErrorLines();
    }
    void TearDown() override
    {
        // These statics outlive the test, so they are cleared before the base tears the scene
        // down; otherwise the next test would start with pointers into a scene that is gone.
        Quenmoor::GameDataManager::localProfile = nullptr;
        Quenmoor::PrefabSetManager::instance = nullptr;
        fakehierarchy::SetCloneHook(nullptr);
        s_ModelPrefab = nullptr;
        RunnerTest::TearDown();
    }
    // The local profile's selected item wears equipped[point] at each point
    // (null: nothing there), the entry known to the prefab set manager at
    // the point's number.
    void Wear()
    {
        // The manager and the profile are made on the first call only. A test can change equipped
        // and call again, and only the entries are then replaced.
        if (!wearer)
        {
            // Hides the fixture's track manager of the same name inside this block.
            auto* manager = fakehierarchy::Make("PrefabSets")->AddComponent<Quenmoor::PrefabSetManager>();
            Quenmoor::PrefabSetManager::instance = manager;
            wearer = zelkor::New<Quenmoor::PlayerProfile>();
            keepWearer = zelkor::Handle<Quenmoor::PlayerProfile>(wearer);
            auto* item = zelkor::New<Quenmoor::OwnedItem>();
            // Has to equal selectedItemId below, since GetSelectedItem must return this item
            // further down.
            item->itemId = 5;
            wearer->ownedItems->Add(item);
            wearer->selectedItemId = 5;
            Quenmoor::GameDataManager::localProfile = wearer;
        }
        auto* entries = Quenmoor::PrefabSetManager::instance->entries;
        // Emptied so that the positions start again from 0 and each entry's index equals its
        // attachment point, the number stored in the profile.
        entries->Clear();
        Quenmoor::OwnedItem* item = wearer->GetSelectedItem();
        for (int32_t point = 0; point < SetEntry::kAttachPointCount; ++point)
        {
            // A null is added as well: skipping it would shift the later entries down and break
            // the match between index and point.
            entries->Add(equipped[point]);
            // Removed before it is set again, so a point that is now empty doesn't keep the entry
            // of an earlier call.
            item->slotEntries->Remove(point);
            if (equipped[point])
                item->SetSlotEntry(static_cast<AttachPoint>(point), point);
        }
    }
    SetEntry* equipped[SetEntry::kAttachPointCount] = {};
    Quenmoor::PlayerProfile* wearer = nullptr;
    zelkor::Handle<Quenmoor::PlayerProfile> keepWearer;
    // An entry of its own placement set worn at the slot, placed on
    // character 7 at the scale.
    SetEntry* Item(int32_t slot, float scale)
    {
        // The item has only two of the upper-body bones, one at the top and one nested. The third
        // is absent on purpose, which gives the one logged line per item that the equipment test
        // counts.
        GameObject* prefab = fakehierarchy::Make("Hat");
        fakehierarchy::Make("Spine", prefab);
        fakehierarchy::Make("ArmLeft", fakehierarchy::Make("Body", prefab));
        auto* entry = prefab->AddComponent<SetEntry>();
        entry->attachPoint = static_cast<AttachPoint>(slot);
        // Every item gets a set number of its own, the first being 101. The placement table is
        // reached through static calls, so a reused number could overwrite the placement of
        // another item.
        entry->placementSetId = ++s_NextSet;
        entry->model = prefab->get_transform();
        auto* placement = zelkor::New<SetPlacement>(7);
        placement->scale = scale;
        placement->position = Vector3(0, 0.5f, 0);
        placement->rotation = Vector3(0, 90, 0);
        SetPlacementTable::Upsert(entry->placementSetId, placement);
        return entry;
    }
    // Shared by all tests of the fixture and not put back between them, so numbers don't repeat
    // within a run.
    static inline int32_t s_NextSet = 100;
    OrvexEngine::Transform* Attachment(int32_t index)
    {
        // Filled by TryGetValue; an index that isn't in the map gives null instead of an error,
        // which lets a test check that a point is absent.
        zelkor::EngineRef<OrvexEngine::Transform> point;
        return runner->attachments->TryGetValue(index, point) ? point.Get() : nullptr;
    }

    CharacterRecord* record = nullptr;
    zelkor::Handle<CharacterRecord> keepRecord;
};

TEST_F(RunnerModelSetupTest, TheModelIsBuiltUnderTheBodyWithItsAnimationAnchorsAndAttachmentPoints)
{
    animationworld::TakeCalls();
    RunnerModelSetup::SetCharacter(runner, record);
    GameObject* model = runner->model.Get();
    ASSERT_NE(model, nullptr);
    // The runner must hold a clone. Working on the prefab itself would carry changes over to the
    // next model built from it.
    EXPECT_NE(model, s_ModelPrefab);
    EXPECT_EQ(fakehierarchy::NodeOf(model).parent, runner->get_gameObject()->m_InstanceID);
    EXPECT_EQ(runner->GetModel(), model->get_transform());
    EXPECT_EQ(runner->characterAnimation.Get(), model->GetComponent<OrvexEngine::Animation>());
    EXPECT_EQ(runner->mainRenderer.Get(),
              Dravik::GameObjectUtil::FindChildRecursive(ZSTR("Mesh"), model)->GetComponent<OrvexEngine::Renderer>());
    EXPECT_NE(runner->anchorA.Get(), nullptr);
    // The prefab has no child for this anchor; that leaves it null and, as the empty error list
    // below shows, isn't logged.
    EXPECT_EQ(runner->anchorB.Get(), nullptr);
    EXPECT_NE(Attachment(0), nullptr);
    // Points 0 and 1 share the head.
    EXPECT_EQ(Attachment(1), Attachment(0));
    EXPECT_EQ(Attachment(2), nullptr);
    EXPECT_NE(Attachment(3), nullptr);
    // The prop is mounted at the feet, so it shares point 3 with an item worn there.
    EXPECT_EQ(runner->propMount.Get(), Attachment(3));
    // One state for each of the 20 slot clips that DressClone adds.
    EXPECT_EQ(runner->allStates->get_Count(), 20);
    EXPECT_EQ(runner->cheerState->get_name()->ToUtf8(), "slot16");
    EXPECT_EQ(runnerworld::SharedMaterialOf(runner->mainRenderer.Get()), record->defaultMaterial.Get());
    // The whole list is compared, so a second playback during the build would fail as surely as
    // none.
    EXPECT_EQ(animationworld::Plays(), (Lines{"CrossFade slot0 0.1 4"}));
    EXPECT_TRUE(ErrorLines().empty());
    // The model's own rig, woken, attached it (upright at the body's place).
    Quenmoor::CharacterRig* rig = runner->characterRig.Get();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig, model->GetComponent<Quenmoor::CharacterRig>());
    EXPECT_EQ(rig->model.Get(), model->get_transform());
    EXPECT_TRUE(rig->pivotsMeasured);
    EXPECT_EQ(fakehierarchy::NodeOf(model).localPosition, Vector3(0, 0, 0));

    // A new record replaces the model; the old one's rig hides it.
    RunnerModelSetup::SetCharacter(runner, record);
    // The record is the same one as before, so the build isn't skipped for an unchanged character.
    // The old model is hidden, not destroyed, which is why its node can still be read below.
    EXPECT_NE(runner->model.Get(), model);
    EXPECT_NE(runner->characterRig.Get(), rig);
    EXPECT_FALSE(fakehierarchy::NodeOf(model).activeSelf);

    // A model that came without a rig is logged and given a plain one, which
    // attaches it all the same.
    s_RigOnModel = false;
    // The flag acts through DressClone, so it affects only the clone made by this call.
    RunnerModelSetup::SetCharacter(runner, record);
    ASSERT_NE(runner->characterRig.Get(), nullptr);
    EXPECT_EQ(runner->characterRig->get_gameObject(), runner->model.Get());
    EXPECT_EQ(fakehierarchy::NodeOf(runner->model.Get()).parent, runner->get_gameObject()->m_InstanceID);
    const Lines errors = ErrorLines();
    // Fatal on a mismatch, because the next line reads the first error.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no rig on the model"), std::string::npos) << errors[0];
}

TEST_F(RunnerModelSetupTest, EquippedItemsSitOnTheirAttachmentPointsAndABadScaleKeepsOne)
{
    // Three items are worn but the model has attachment points for two of them, so two groups are
    // expected. The item at point 3 therefore becomes group 1: groups are numbered by what was
    // attached, not by point.
    equipped[0] = Item(0, 1.0f);
    equipped[2] = Item(2, 2.0f); // no attachment point 2
    equipped[3] = Item(3, 2.0f);
    Wear();
    RunnerModelSetup::SetCharacter(runner, record);
    ASSERT_EQ(runner->rendererGroups->get_Count(), 2);
    auto* head = zelkor::As<Quenmoor::RendererGroup>((*runner->rendererGroups)[0]);
    auto* feet = zelkor::As<Quenmoor::RendererGroup>((*runner->rendererGroups)[1]);
    EXPECT_EQ(fakehierarchy::NodeOf(head->gameObject.Get()).parent, Attachment(0)->get_gameObject()->m_InstanceID);
    EXPECT_EQ(fakehierarchy::NodeOf(head->gameObject.Get()).localScale, Vector3(1, 1, 1));
    EXPECT_EQ(fakehierarchy::NodeOf(head->gameObject.Get()).localPosition, Vector3(0, 0.5f, 0));
    // The rotation comes from the item's placement, like the scale and the position, and is read
    // relative to the attachment point.
    EXPECT_EQ(animationworld::LocalEuler(head->gameObject.Get()), Vector3(0, 90, 0));
    EXPECT_EQ(fakehierarchy::NodeOf(feet->gameObject.Get()).localScale, Vector3(2, 2, 2));
    // The item plays the character's clips on its upper body: they are
    // added to its animation, its states take the two bones it has, and the
    // third is logged for each item.
    OrvexEngine::Animation* items = head->animation.Get();
    ASSERT_NE(items, nullptr);
    // 20 clips copied from the character plus the item's own one make 21.
    EXPECT_EQ(items->GetStateCount(), 21);
    // Two items with 21 states each; the item without an attachment point adds none.
    EXPECT_EQ(runner->loopStates->get_Count(), 42);
    EXPECT_EQ(ErrorLines().size(), 2u);

    // NaN and infinity are refused as a scale and replaced by 1, so the item is still worn at its
    // normal size. A scale of 0 is treated differently further down: it leaves the item off.
    for (float bad : {NAN, INFINITY})
    {
        equipped[0] = Item(0, bad);
        // Takes the feet item away, so the only group left is the head item and index 0 is sure to
        // be the one under test.
        equipped[3] = nullptr;
        Wear();
        RunnerModelSetup::SetCharacter(runner, record);
        auto* group = zelkor::As<Quenmoor::RendererGroup>((*runner->rendererGroups)[0]);
        EXPECT_EQ(fakehierarchy::NodeOf(group->gameObject.Get()).localScale, Vector3(1, 1, 1)) << bad;
    }

    // No set, a scale of 0, hidden entries and entries placed only on
    // other characters stay off.
    equipped[0]->placementSetId = SetEntry::GetSlotDefault();
    // Point 1 shares the head's attachment point and so does exist on the model; it is the scale
    // of 0 that keeps this item off.
    equipped[1] = Item(1, 0.0f);
    // Made for slot 0 although it is worn at index 2: slot 0 has an attachment point, so its
    // hidden flag is what the case rests on.
    equipped[2] = Item(0, 1.0f);
    equipped[2]->hidden = true;
    equipped[3] = Item(3, 1.0f);
    // Edits the stored placement in place. The set still exists, but a search in it for character
    // 7 now finds nothing.
    SetPlacementTable::Find(equipped[3]->placementSetId, 7)->characterId = 8;
    Wear();
    RunnerModelSetup::SetCharacter(runner, record);
    EXPECT_EQ(runner->rendererGroups->get_Count(), 0);
    // With no item groups left the call still has to reach the body's own renderer.
    RunnerModelSetup::ShowRenderers(runner, false);
    EXPECT_FALSE(runnerworld::IsEnabled(runner->mainRenderer.Get()));
}

TEST_F(RunnerModelSetupTest, AMissingRecordModelOrTableIsLoggedAndTheRestGoesOn)
{
    // A null record is accepted and leaves the runner without a model.
    RunnerModelSetup::SetCharacter(runner, nullptr);
    EXPECT_EQ(runner->model.Get(), nullptr);
    record->modelPrefab = nullptr;
    RunnerModelSetup::SetCharacter(runner, record);
    EXPECT_EQ(runner->model.Get(), nullptr);
    // The record is kept even though no model could be built from it, so the runner still knows
    // its character.
    EXPECT_EQ(runner->GetCharacterRecord(), record);

    // A table entry outside the slots is logged and left out.
    GameObject* bare = fakehierarchy::Make("bare");
    auto* source = bare->AddComponent<Quenmoor::AnimationTableSource>();
    // Slots run from 0 to 19, so 25 is refused while the valid entry after it is still taken,
    // giving a count of 1.
    source->entries->Add(AnimationEntry::New(25, System::String::New("far"), nullptr));
    source->entries->Add(AnimationEntry::New(2, System::String::New("slide"), nullptr));
    auto* other = bare->AddComponent<Quenmoor::RunnerController>();
    other->Awake();
    EXPECT_EQ(other->defaultAnimationNames->entries->get_Count(), 1);
    EXPECT_EQ(other->defaultAnimationNames->ClipName(2)->ToUtf8(), "slide");
    // This object has no table source at all, so its table stays null and Awake logs that and
    // carries on.
    auto* lone = fakehierarchy::Make("lone")->AddComponent<Quenmoor::RunnerController>();
    lone->Awake();
    EXPECT_EQ(lone->defaultAnimationNames, nullptr);
    const Lines errors = ErrorLines();
    // One line for each fault: the null record, the record without a model, the entry for slot 25
    // and the runner without a table.
    ASSERT_EQ(errors.size(), 4u);
    for (const std::string& line : errors)
        EXPECT_NE(line.find("Runner"), std::string::npos) << line;
}

TEST_F(RunnerModelSetupTest, ARideTableTakesTheZonesClipsOverTheDefaultsAndABlendedRideInitialisesTheBlender)
{
    RunnerModelSetup::SetCharacter(runner, record);
    auto* entries = Quenmoor::AnimationTable::EntryList::New();
    // The clip of another slot is put in slot 0. It is one the character really has, and its name
    // can't be mistaken for the default "slot0".
    entries->Add(AnimationEntry::New(0, System::String::New("slot17"), nullptr));
    Quenmoor::AnimationTable* table = RunnerModelSetup::AddRideAnimations(runner, 3, entries);
    EXPECT_TRUE(RunnerModelSetup::HasRideAnimations(runner, 3));
    EXPECT_FALSE(RunnerModelSetup::HasRideAnimations(runner, 4));
    // One entry was given and the other 19 are filled in from the defaults, as slot 5 shows two
    // lines below.
    EXPECT_EQ(table->entries->get_Count(), 20);
    EXPECT_EQ(table->ClipName(0)->ToUtf8(), "slot17");
    EXPECT_EQ(table->ClipName(5)->ToUtf8(), "slot5");
    runner->UseRideAnimations(3);
    // Compared by pointer: the runner switches to the stored table itself and not to a copy.
    EXPECT_EQ(runner->animationNames, table);

    // Added only now, so the first AddRideAnimations above ran without a blender and the second
    // runs with one.
    auto* blender = runner->get_gameObject()->AddComponent<Quenmoor::CharacterAnimationController>();
    runner->animationBlender = blender;
    (*manager->GetZones())[0]->RideType = 4;
    // Ride 3 is already registered, so this also shows that adding the same ride again is
    // accepted.
    RunnerModelSetup::AddRideAnimations(runner, 3, entries);
    EXPECT_EQ(blender->runCount, 4);
    // The blender takes the ride's clip for slot 0, so it is set up from the merged table and not
    // from the runner's defaults.
    EXPECT_EQ(blender->SlotState(0)->get_name()->ToUtf8(), "slot17");
}

} // namespace
