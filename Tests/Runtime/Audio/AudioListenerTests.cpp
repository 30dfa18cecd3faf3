// The listener in the manager's list: which one the kit hears through, its
// velocity and axes, and the hand-over when the first one goes.
#include "Platform/AudioKit/AudioKitImpl.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Builds a manager on the manual output for each test, with a time manager beside it because
// listener velocity depends on frame time. Tests move transforms, call manager->Update() and then
// compare the listener's own values with what arrived in the kit's first listener slot.
class AudioListenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before InitSystem, which brings the kit up with the chosen output.
        AudioManager::SetDefaultOutputType(AudioKit::OUTPUT_MANUAL);
        BringUpObjectModel({ClassOf<AudioManager>(), ClassOf<AudioListener>(&AudioListener::InitializeClass)});
        manager = static_cast<AudioManager*>(CreateGameManager(kClassIDAudioManager));
        SetGameManager(kAudioManager, manager);
        // The frame clock after a reset: 50 per second inverse.
        SetGameManager(kTimeManager, CreateGameManager(kClassIDTimeManager));
        manager->MainThreadCleanup();
        ASSERT_TRUE(manager->InitSystem());
    }
    void TearDown() override { TearDownObjectModel(); }

    // Makes an active object with a transform and a listener. The position is set before the
    // listener component is added, so the listener starts out there and the placement does not
    // count as a move. Creation order matters to callers, because the listener that joined the
    // manager's list first is the current one.
    AudioListener* NewListener(const Vector3f& position)
    {
        GameObject* gameObject =
            static_cast<GameObject*>(Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        gameObject->Reset();
        AddComponentToGameObject(*gameObject, kClassIDTransform);
        gameObject->GetTransform()->SetPosition(position);
        gameObject->WakeAfterLoad(kAwakeMadeInCode);
        auto* listener = static_cast<AudioListener*>(AddComponentToGameObject(*gameObject, kClassIDAudioListener));
        gameObject->Activate();
        return listener;
    }

    static Transform& TransformOf(AudioListener* listener) { return *listener->GetGameObject().GetTransform(); }

    // Reads the kit's internal state directly, so a check sees what was really sent and not the
    // manager's own idea of it.
    const AudioKit::Vector& KitListenerPosition() { return manager->GetFMODSystem()->impl()->listeners[0].pos; }

    AudioManager* manager = nullptr;
};

void ExpectNear(const Vector3f& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}
} // namespace

TEST_F(AudioListenerTest, TheFirstEnabledListenerIsHeardAndHandsOverWhenItGoes)
{
    EXPECT_EQ(manager->GetCurrentListener(), nullptr);
    AudioListener* first = NewListener(Vector3f(1, 2, 3));
    AudioListener* second = NewListener(Vector3f(9, 0, 0));
    ASSERT_TRUE(first->m_Node.IsInList() && second->m_Node.IsInList());
    EXPECT_EQ(manager->GetCurrentListener(), first);
    // No manager update has run yet, so the current listener's position reaches the kit without
    // waiting for one.
    EXPECT_EQ(KitListenerPosition().x, 1.0f);

    // Every listener updates, but only the current one reaches the kit.
    TransformOf(second).SetPosition(Vector3f(7, 0, 0));
    manager->Update();
    EXPECT_EQ(KitListenerPosition().x, 1.0f);
    EXPECT_EQ(KitListenerPosition().z, 3.0f);
    // The second listener tracks its own move although the kit still holds the first one's
    // position. It therefore has a fresh last position when it takes over.
    ExpectNear(second->GetLastPosition(), 7, 0, 0);

    first->SetEnabled(false);
    EXPECT_FALSE(first->m_Node.IsInList());
    EXPECT_EQ(manager->GetCurrentListener(), second);
    // The hand-over changes the current listener at once; this update then sends the new one's
    // position, x = 7, to the kit.
    manager->Update();
    EXPECT_EQ(KitListenerPosition().x, 7.0f);

    // Back again it queues behind the one that took over.
    first->SetEnabled(true);
    EXPECT_EQ(manager->GetCurrentListener(), second);
    // Deactivating the whole object takes the listener out of the list just as disabling the
    // component does, so the re-enabled first one is next in line.
    second->GetGameObject().Deactivate(kDeactivateGameObject);
    EXPECT_EQ(manager->GetCurrentListener(), first);
}

TEST_F(AudioListenerTest, VelocityComesFromTheMoveSinceTheLastUpdate)
{
    AudioListener* listener = NewListener(Vector3f(0, 0, 0));
    // Sets the baseline: the listener has not moved from the origin, so the jump below is measured
    // from there.
    manager->Update();
    ExpectNear(listener->GetVelocity(), 0, 0, 0);
    // A jump shows as a large velocity for one frame only.
    TransformOf(listener).SetPosition(Vector3f(2, 0, 0));
    manager->Update();
    // The move of 2 units is multiplied by the inverse frame time of 50, giving 100 units per
    // second.
    ExpectNear(listener->GetVelocity(), 100, 0, 0);
    EXPECT_EQ(manager->GetFMODSystem()->impl()->listeners[0].vel.x, 100.0f);
    // With no move since the last update the velocity falls back to zero, while the position stays
    // at 2 in the matrix's translation column.
    manager->Update();
    ExpectNear(listener->GetVelocity(), 0, 0, 0);
    EXPECT_EQ(listener->GetWorldMatrix().Get(0, 3), 2.0f);
}

TEST_F(AudioListenerTest, AxesFollowRotationAndScaleAndVanishWhenDegenerate)
{
    AudioListener* listener = NewListener(Vector3f(0, 0, 0));
    // sin 45° and cos 45° are both the square root of 0.5, so (0, h, 0, h) is a turn of 90° about
    // Y, which carries +Z onto +X.
    const float h = std::sqrt(0.5f);
    // Each case gives a local rotation and scale with the axes expected from them. The scale of 3
    // still expects unit axes, so scale must not leak into their length; an axis scaled to zero
    // has no direction and comes out as the zero vector, not as NaN.
    struct Case
    {
        Quaternionf rotation;
        Vector3f scale;
        Vector3f forward, up;
    } cases[] = {
        {Quaternionf(0, 0, 0, 1), Vector3f(3, 3, 3), Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
        {Quaternionf(0, h, 0, h), Vector3f(1, 1, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)},
        // Squashed along its own +Z: no forward, the up axis survives.
        {Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 0), Vector3f(0, 0, 0), Vector3f(0, 1, 0)},
        {Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        TransformOf(listener).SetLocalRotation(c.rotation);
        TransformOf(listener).SetLocalScale(c.scale);
        manager->Update();
        ExpectNear(listener->GetForward(), c.forward.x, c.forward.y, c.forward.z);
        ExpectNear(listener->GetUp(), c.up.x, c.up.y, c.up.z);
        // The kit receives the same forward axis as the listener reports, the zero vector of the
        // degenerate cases included.
        const AudioKit::Vector& sent = manager->GetFMODSystem()->impl()->listeners[0].forward;
        EXPECT_NEAR(sent.x, c.forward.x, 1e-5f);
        EXPECT_NEAR(sent.z, c.forward.z, 1e-5f);
    }
}
