// The runner's character rig over the real engine, on the character
// fixture: attaching to a mount, leaning about the two pivots, and playing
// the model's clips by kind.
#include "Game/GameRegistration.h"
#include "Game/Settings/Characters/CharacterRig.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "ScriptingAPI/Animation/Animation.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Math/Quaternion.h"

#include "Tests/Game/Engine/Quality/QualityEngineSuite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

namespace api = OrvexEngine;
using api::Quaternion;
using api::Vector3;
using Quenmoor::AnimationClipEntry;
using Quenmoor::AnimationClipTable;
using Quenmoor::CharacterRig;

// Compares component by component within 1e-4, since the expected vectors come from float sine and
// cosine; the label tells a failed position from a failed direction.
void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Where the rig stands and which way its right points after a rotation by
// degrees about the z axis through the pivot, starting upright at the origin.
void ExpectTurnedAbout(api::Transform* t, const Vector3& pivot, float degrees)
{
    // A turn about a pivot moves the origin to pivot + q * (origin - pivot). For the pivot (0.5,
    // 0, 0) and -11 degrees that is (0.5 - 0.4908, 0.0954, 0), about (0.0092, 0.0954, 0).
    const Quaternion q = Quaternion::AngleAxis(degrees, Vector3(0, 0, 1));
    ExpectNear(t->get_position(), pivot + q * (Vector3(0, 0, 0) - pivot), "position");
    // The right vector depends on the angle alone, while the position depends on the pivot too, so
    // the two checks tell a wrong angle from a wrong pivot.
    ExpectNear(t->get_right(), q * Vector3(1, 0, 0), "right");
}

// A rig with pivots half a unit to each side, attached to a mount at the
// origin.
CharacterRig* MakeRig(api::Transform*& mount)
{
    mount = zelkor::New<api::GameObject>(ZSTR("Mount"))->get_transform();
    auto* object = zelkor::New<api::GameObject>(ZSTR("Rig"));
    auto* pivotA = zelkor::New<api::GameObject>(ZSTR("FootLeft"))->get_transform();
    auto* pivotB = zelkor::New<api::GameObject>(ZSTR("FootRight"))->get_transform();
    pivotA->SetParent(object->get_transform(), false);
    pivotB->SetParent(object->get_transform(), false);
    pivotA->set_localPosition(Vector3(-0.5f, 0, 0));
    pivotB->set_localPosition(Vector3(0.5f, 0, 0));
    // Away from the origin, so that the tests can see AttachTo bring the rig back to its mount.
    object->get_transform()->set_position(Vector3(3, 4, 5));
    auto* rig = object->AddComponent<CharacterRig>();
    // The names go in before AttachTo, because that call finds the pivots and measures them.
    rig->pivotNameA = ZSTR("FootLeft");
    rig->pivotNameB = ZSTR("FootRight");
    rig->AttachTo(mount);
    return rig;
}

using qualityengine::QualityEngineTest;

TEST_F(QualityEngineTest, RigAttachingResetsTheModelUnderItsMountAndMeasuresThePivotsOnce)
{
    api::Transform* mount = nullptr;
    CharacterRig* rig = MakeRig(mount);
    api::Transform* t = rig->get_transform();
    EXPECT_EQ(t->get_parent(), mount);
    ExpectNear(t->get_position(), Vector3(0, 0, 0), "attached");
    EXPECT_TRUE(rig->pivotsMeasured);
    // An offset runs from the pivot to the rig's origin, hence the opposite sign: the pivot at
    // -0.5 gives 0 - (-0.5) = 0.5.
    ExpectNear(rig->pivotOffsetA, Vector3(0.5f, 0, 0), "offset A");
    ExpectNear(rig->pivotOffsetB, Vector3(-0.5f, 0, 0), "offset B");
    EXPECT_EQ(rig->GetLeanRoot(), t);

    // A second attachment keeps the first measures.
    t->Find(ZSTR("FootRight"))->set_localPosition(Vector3(2, 0, 0));
    // Half a turn about the vertical axis, applied on attaching: forward goes from (0, 0, 1) to
    // (0, 0, -1).
    rig->turnAround = 1.0f;
    rig->AttachTo(mount);
    // Measuring again would give -2 here, from the foot just moved to x = 2.
    ExpectNear(rig->pivotOffsetB, Vector3(-0.5f, 0, 0), "offset B again");
    ExpectNear(t->get_forward(), Vector3(0, 0, -1), "turned around");

    // A detached rig has no parent, and attaching it to a null mount leaves it that way.
    rig->Detach();
    EXPECT_EQ(t->get_parent(), nullptr);
    rig->AttachTo(nullptr);
    EXPECT_EQ(t->get_parent(), nullptr);
}

TEST_F(QualityEngineTest, RigLeaningTiltsAboutPivotBAndChangingSideStandsUprightFirst)
{
    api::Transform* mount = nullptr;
    CharacterRig* rig = MakeRig(mount);
    api::Transform* t = rig->get_transform();
    float current = 0.0f;
    // The angle is -22 degrees for each unit of change from the current value, which Lean then
    // updates through the reference: (0.5 - 0) * -22 = -11.
    rig->Lean(t, 0.5f, current);
    EXPECT_EQ(current, 0.5f);
    ExpectTurnedAbout(t, Vector3(0.5f, 0, 0), -11.0f);

    // The value changes by -1, which makes 22 degrees. They are counted from upright about the
    // other pivot, so nothing of the earlier -11 remains.
    rig->Lean(t, -0.5f, current);
    EXPECT_EQ(current, -0.5f);
    ExpectTurnedAbout(t, Vector3(-0.5f, 0, 0), 22.0f);

    // The same value again: nothing.
    rig->Lean(t, -0.5f, current);
    ExpectTurnedAbout(t, Vector3(-0.5f, 0, 0), 22.0f);
}

TEST_F(QualityEngineTest, RigSmallNegativeLeansStayOnPivotBWithoutStandingUpright)
{
    api::Transform* mount = nullptr;
    CharacterRig* rig = MakeRig(mount);
    api::Transform* t = rig->get_transform();
    float current = 0.0f;
    // A negative value does not by itself choose pivot A: -0.05 still turns about pivot B, by 0.05
    // * 22 = 1.1 degrees, where -0.5 in the test above changed sides.
    rig->Lean(t, -0.05f, current);
    ExpectTurnedAbout(t, Vector3(0.5f, 0, 0), 1.1f);
    rig->Lean(t, 0.2f, current);
    // 1.1 then -5.5 degrees about the same point, not -5.5 from upright.
    ExpectTurnedAbout(t, Vector3(0.5f, 0, 0), -4.4f);
}

TEST_F(QualityEngineTest, RigClipsPlayByKindAndAKindNotInTheTableOrARigWithoutAnimationPlaysNothing)
{
    auto* prefab = zelkor::As<api::GameObject>(api::Resources::LoadByPath(ZSTR("Characters/Runner")));
    ASSERT_TRUE(api::Object::op_Implicit(prefab));
    api::GameObject* model = api::Object::Instantiate(prefab);
    // The table goes on the copy, not on the loaded prefab, and is filled before the rig is added,
    // as the rig already holds its animation when AddComponent returns.
    auto* table = model->AddComponent<AnimationClipTable>();
    for (auto [kind, name] : {std::pair{3, "slot3"}, std::pair{5, "slot5"}, std::pair{7, ""}})
    {
        auto* entry = zelkor::New<AnimationClipEntry>();
        entry->kind = kind;
        entry->clipName = System::String::New(name);
        table->clips->Add(entry);
    }
    auto* rig = model->AddComponent<CharacterRig>();
    ASSERT_TRUE(rig->animation);
    api::Animation* animation = rig->animation.Get();
    EXPECT_EQ(rig->ClipNameFor(5)->ToUtf8(), "slot5");
    EXPECT_EQ(rig->ClipNameFor(9), nullptr);

    rig->PlayKind(3, false, false, 0.0f);
    EXPECT_TRUE(animation->IsPlaying(ZSTR("slot3")));
    rig->PlayKind(5, false, true, 0.2f);
    EXPECT_TRUE(animation->IsPlaying(ZSTR("slot5")));
    // Stopped first, or the clip of kind 5 could still be playing and hide whether the next
    // requests started anything.
    animation->Stop();
    for (int32_t kind : {9, 7})
        rig->PlayKind(kind, false, false, 0.0f);
    EXPECT_FALSE(animation->get_isPlaying());
    // Reading the log also empties it, so the count at the end of the test covers the bare rig's
    // requests alone.
    EXPECT_TRUE(Logs().empty());
    rig->PlayClip((*table->clips)[0]);
    EXPECT_TRUE(animation->IsPlaying(ZSTR("slot3")));

    // A table naming no clip of the model: no animation, one error a request.
    auto* bare = zelkor::New<api::GameObject>(ZSTR("Bare"));
    auto* bareTable = bare->AddComponent<AnimationClipTable>();
    bareTable->clips->Add((*table->clips)[0]);
    auto* lonely = bare->AddComponent<CharacterRig>();
    EXPECT_FALSE(lonely->animation);
    lonely->PlayKind(3, false, false, 0.0f);
    lonely->PlayKind(3, true, true, 0.1f);
    lonely->PlayClip((*table->clips)[0]);
    // Two calls of PlayKind and one of PlayClip: the error is logged again for every request, not
    // once for the rig.
    EXPECT_EQ(Logs().size(), 3u);
}

} // namespace
