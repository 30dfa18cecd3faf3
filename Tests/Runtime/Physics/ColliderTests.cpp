#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Maths/RendererBounds.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Player/AddComponent.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Serialization/ConvertingReadTestSupport.h"

#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Components come from Add unwoken, so a test can set the transform, layer and centre first and
// call WakeAfterLoad once they are in place.
class ColliderTest : public physicstest::PhysicsTest
{
protected:
    GameObject* NewObjectWithTransform(const char* name) { return NewObject(name); }
    // Made in code and not woken: the tests wake what they need.
    template <class T> T* Add(GameObject& go) { return static_cast<T*>(AddComponentToGameObject(go, T::kClassID)); }
    void TearDown() override
    {
        // The finder is global, so leaving it set would let later tests in the same process pick
        // up BoundsRenderer::Find.
        SetRendererFinder(nullptr);
        PhysicsTest::TearDown();
    }
};

// A renderer of one game object: its local bounds under the transform's matrix.
class BoundsRenderer : public BaseRenderer
{
public:
    // Registers itself so that Find can see it. It keeps a reference to the game object, which
    // must therefore outlive it; in the tests the renderer is a local and the objects last until
    // TearDown.
    BoundsRenderer(GameObject& go, const AABB& local) : m_Owner(go)
    {
        m_LocalAABB = local;
        Installed().push_back(this);
    }
    // Without this the shared list would keep a pointer to a dead local, and the next Find would
    // read it.
    ~BoundsRenderer() override { std::erase(Installed(), this); }
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int GetMaterial(int) const override { return 0; }
    // World bounds are derived from the local ones and the owner's current matrix, so they go
    // stale when the transform changes until this runs again.
    void UpdateTransformInfo() override
    {
        m_Owner.GetTransform()->GetLocalToWorldMatrix(m_WorldMatrix);
        TransformAABB(m_LocalAABB, m_WorldMatrix, m_WorldAABB);
    }
    // The finder handed to SetRendererFinder. The earliest renderer registered for the object
    // wins, and null means the object has none.
    static BaseRenderer* Find(GameObject& go)
    {
        for (BoundsRenderer* r : Installed())
            if (&r->m_Owner == &go)
                return r;
        return nullptr;
    }

private:
    // A static inside a function is built on first use, so the list exists before the first
    // renderer is added to it.
    static std::vector<BoundsRenderer*>& Installed()
    {
        static std::vector<BoundsRenderer*> installed;
        return installed;
    }
    GameObject& m_Owner;
};

// A box in the version 1 layout, which stores half sizes under m_Extents. It gives BoxCollider as
// its type name so that the data converts into a real one.
struct OldBox
{
    static const char* GetTypeString() { return "BoxCollider"; }
    Vector3f m_Extents{0.5f, 1.0f, 2.0f};
    Vector3f m_Center{0.0f, 1.0f, 0.0f};
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Extents);
        TRANSFER(m_Center);
    }
};

// A box in the version 2 layout, with full sizes under m_Size, carrying a NaN and an infinity that
// the reader must not let into the collider.
struct StoredBox
{
    static const char* GetTypeString() { return "BoxCollider"; }
    Vector3f m_Size{NAN, 1.0f, 1.0f};
    Vector3f m_Center{0.0f, INFINITY, 0.0f};
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TRANSFER(m_Size);
        TRANSFER(m_Center);
    }
};
} // namespace

TEST(ColliderGeometry, ScaledSizesHaveFloors)
{
    // Half extents are the absolute value of size times scale, halved: x is 1 * 2 / 2 = 1 and y is
    // 1 * -3 / 2 = 1.5 without its sign. The zero scale on z is raised to a tiny floor, so a box
    // never gets a zero thickness.
    Vector3f h = ScaledBoxHalfExtents(Vector3f(1, 1, 1), Vector3f(2, -3, 0));
    EXPECT_EQ(h.x, 1.0f);
    EXPECT_EQ(h.y, 1.5f);
    EXPECT_EQ(h.z, 1.1920929e-7f);
    // A NaN size ends at the same floor. Comparisons with NaN are false, so the clamp has to be
    // written so that the floor wins then.
    EXPECT_EQ(ScaledBoxHalfExtents(Vector3f(NAN, -2, 1), Vector3f(1, 1, 1)).x, 1.1920929e-7f);
    EXPECT_EQ(ScaledBoxHalfExtents(Vector3f(NAN, -2, 1), Vector3f(1, 1, 1)).y, 1.0f);
    // A sphere can't be stretched, so the radius takes the largest absolute scale of the three
    // axes: 0.5 * 4 = 2, whatever the sign. Zero and NaN radii end at a floor of their own.
    EXPECT_EQ(ScaledSphereRadius(0.5f, Vector3f(1, 4, 2)), 2.0f);
    EXPECT_EQ(ScaledSphereRadius(0.5f, Vector3f(1, -4, 2)), 2.0f);
    EXPECT_EQ(ScaledSphereRadius(0.0f, Vector3f(1, 1, 1)), 9.999999747e-6f);
    EXPECT_EQ(ScaledSphereRadius(NAN, Vector3f(1, 1, 1)), 9.999999747e-6f);
}

TEST_F(ColliderTest, StaticBoxGetsItsOwnActorAtTheTransformWithFilterData)
{
    GameObject* go = NewObjectWithTransform("box");
    go->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    go->SetLayer(5);
    BoxCollider* box = Add<BoxCollider>(*go);
    box->SetCenter(Vector3f(0, 1, 0));
    box->WakeAfterLoad(kAwakeMadeInCode);
    physx::PxShape* shape = box->GetShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->userData, box);
    // No Rigidbody is on the object, so the shape gets a static actor of its own.
    EXPECT_EQ(shape->getActor()->getType(), physx::PxActorType::eRIGID_STATIC);
    EXPECT_EQ(shape->getActor()->getScene(), PhysicsManager::GetScene());
    EXPECT_EQ(box->GetAttachedRigidbody(), nullptr);
    // The actor's pose already includes the collider's centre: position y 2 plus centre y 1 gives
    // 3.
    physx::PxVec3 p = shape->getActor()->getGlobalPose().p;
    EXPECT_FLOAT_EQ(p.y, 3.0f);
    // The first word holds the layer and the second the instance ID, from which FromFilterHandle
    // finds the collider again. The third differs between simulation and query data, so the two
    // can't be filled from one copy.
    physx::PxFilterData sim = shape->getSimulationFilterData();
    EXPECT_EQ(sim.word0, 5u);
    EXPECT_EQ(sim.word1, physx::PxU32(box->GetInstanceID()));
    EXPECT_EQ(Collider::FromFilterHandle(sim.word1), box);
    EXPECT_EQ(sim.word2, 1u);
    EXPECT_EQ(shape->getQueryFilterData().word2, 0u);
    EXPECT_FLOAT_EQ(shape->getContactOffset(), 0.01f);
    EXPECT_EQ(shape->getFlags() & physx::PxShapeFlag::eSIMULATION_SHAPE, physx::PxShapeFlag::eSIMULATION_SHAPE);

    box->SupportedMessagesDidChange(1);
    // The message bits sit above the layer in the same word. A new mask replaces them: the second
    // call drops 0x800, so merely or-ing new bits in would fail.
    EXPECT_EQ(shape->getSimulationFilterData().word0, 0x21c00u | 5u);
    box->SupportedMessagesDidChange(2);
    EXPECT_EQ(shape->getSimulationFilterData().word0, 0x21400u | 5u);
    go->SetLayer(7);
    // The notice is sent by hand. It must rewrite the layer while keeping the message bits, in
    // both the simulation and the query data.
    box->LayersChanged();
    EXPECT_EQ(shape->getSimulationFilterData().word0, 0x21400u | 7u);
    EXPECT_EQ(shape->getQueryFilterData().word0, 0x21400u | 7u);

    // Moving the transform moves the static actor.
    go->GetTransform()->SetPosition(Vector3f(0, 0, 0));
    // With the object at the origin, the centre alone puts the actor at y = 1.
    box->TransformChanged(1);
    EXPECT_FLOAT_EQ(shape->getActor()->getGlobalPose().p.y, 1.0f);
    ColliderBounds bounds = box->GetBounds();
    EXPECT_FLOAT_EQ(bounds.center.y, 1.0f);
    EXPECT_FLOAT_EQ(bounds.extents.x, 0.5f);
}

TEST_F(ColliderTest, ScaledSphereAndTriggerFlagsAndRays)
{
    GameObject* go = NewObjectWithTransform("sphere");
    go->GetTransform()->SetLocalScale(Vector3f(1, 4, 2));
    SphereCollider* sphere = Add<SphereCollider>(*go);
    sphere->WakeAfterLoad(kAwakeMadeInCode);
    physx::PxSphereGeometry g;
    ASSERT_TRUE(sphere->GetShape()->getSphereGeometry(g));
    EXPECT_EQ(g.radius, 2.0f);
    sphere->SetIsTrigger(true);
    // PhysX does not allow a shape to be a trigger and a simulation shape at once, so turning one
    // flag on means turning the other off.
    physx::PxShapeFlags flags = sphere->GetShape()->getFlags();
    EXPECT_TRUE(flags & physx::PxShapeFlag::eTRIGGER_SHAPE);
    EXPECT_FALSE(flags & physx::PxShapeFlag::eSIMULATION_SHAPE);
    physx::PxRaycastHit hit;
    // The scaled radius is 2, so a ray from z = -10 meets the surface at z = -2, after 8 units.
    // The trigger still answers scene queries.
    ASSERT_TRUE(PhysicsManager::GetScene()->raycast(physx::PxVec3(0, 0, -10), physx::PxVec3(0, 0, 1), 100, hit));
    EXPECT_FLOAT_EQ(hit.distance, 8.0f);
    EXPECT_EQ(hit.shape->userData, sphere);
    // Disabling releases the shape and its static actor, leaving the scene empty, and enabling
    // builds a shape again. A shape pointer kept across the two would be stale.
    sphere->SetEnabled(false);
    EXPECT_EQ(sphere->GetShape(), nullptr);
    EXPECT_EQ(PhysicsManager::GetScene()->getNbActors(), 0u);
    sphere->SetEnabled(true);
    EXPECT_NE(sphere->GetShape(), nullptr);
}

TEST_F(ColliderTest, IgnoredPairsAreSuppressed)
{
    GameObject* a = NewObjectWithTransform("a");
    GameObject* b = NewObjectWithTransform("b");
    BoxCollider* ca = Add<BoxCollider>(*a);
    BoxCollider* cb = Add<BoxCollider>(*b);
    ca->WakeAfterLoad(kAwakeMadeInCode);
    cb->WakeAfterLoad(kAwakeMadeInCode);
    physx::PxPairFlags flags = 0;
    // These are copies taken before the pair is ignored. The same words give eDEFAULT now and
    // eSUPPRESS later, so the filter must look the pair up elsewhere and not read it from the
    // words.
    physx::PxFilterData fa = ca->GetShape()->getSimulationFilterData(), fb = cb->GetShape()->getSimulationFilterData();
    EXPECT_EQ(PhysicsFilterShader(1, fa, 0, fb, flags, nullptr, 0), physx::PxFilterFlag::eDEFAULT);
    ca->IgnoreCollision(*cb, true);
    // Ignoring is mutual: it was set on one collider and is seen from the other.
    EXPECT_TRUE(cb->IsIgnoring(*ca));
    EXPECT_EQ(PhysicsFilterShader(1, fa, 0, fb, flags, nullptr, 0), physx::PxFilterFlag::eSUPPRESS);
    // Deactivating one collider also ends the ignored pair for the one that stays active, so no
    // entry is left for a collider without a shape.
    ca->Deactivate(kDeactivateGameObject);
    EXPECT_FALSE(cb->IsIgnoring(*ca));
    EXPECT_EQ(ca->GetShape(), nullptr);
}

TEST_F(ColliderTest, StoredBoxesConvertOldExtentsAndRefuseNonFiniteValues)
{
    GameObject* go = NewObjectWithTransform("stored");
    BoxCollider* box = Add<BoxCollider>(*go);
    OldBox old;
    // Reading version 1 doubles the half sizes: 0.5, 1 and 2 become 1, 2 and 4. The centre is
    // taken over unchanged.
    convertingtest::ConvertIntoObject(old, *box);
    EXPECT_EQ(box->GetSize().x, 1.0f);
    EXPECT_EQ(box->GetSize().y, 2.0f);
    EXPECT_EQ(box->GetSize().z, 4.0f);
    EXPECT_EQ(box->GetCenter().y, 1.0f);
    StoredBox bad;
    // The centre's y was 1 from the conversion above. It reads 0 afterwards, so an infinite value
    // gives way to the default and not to what the collider held before.
    convertingtest::ConvertIntoObject(bad, *box);
    EXPECT_EQ(box->GetSize().x, 1.0f);
    EXPECT_EQ(box->GetCenter().y, 0.0f);
}

TEST_F(ColliderTest, SmartResetFitsTheRendererBoundsInLocalSpaceElseTakesTheDefaults)
{
    SetRendererFinder(&BoundsRenderer::Find);
    // Scaled, so local and world bounds differ; the collider scales its local size itself.
    GameObject* crate = NewObject("crate");
    crate->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    // The bounds are given as centre and half extents, so the fitted box size is twice the second
    // vector, (2, 4, 6). World bounds would be doubled again by the scale, and using them would
    // apply that scale twice.
    BoundsRenderer renderer(*crate, AABB(Vector3f(0.5f, 0, 0), Vector3f(1, 2, 3)));
    GameObject* bare = NewObject("bare");
    GameObject* flat = NewObject("flat");
    // Zero bounds give nothing to fit, so this object must end up like the one without a renderer.
    BoundsRenderer empty(*flat, AABB::zero);

    // Added at run time, the second reset step runs on the woken collider.
    std::string error;
    auto* box = static_cast<BoxCollider*>(AddComponentByName(*crate, "BoxCollider", &error));
    auto* sphere = static_cast<SphereCollider*>(AddComponentByName(*crate, "SphereCollider", &error));
    ASSERT_TRUE(box && sphere) << error;
    EXPECT_EQ(box->GetSize(), Vector3f(2, 4, 6));
    EXPECT_EQ(box->GetCenter(), Vector3f(0.5f, 0, 0));
    // Reads the size PhysX really holds. The check inside is an EXPECT because gtest's ASSERT
    // macros can't be used in a function that returns a value.
    const auto halfExtents = [](BoxCollider* b)
    {
        physx::PxBoxGeometry geometry;
        EXPECT_TRUE(b->GetShape() && b->GetShape()->getBoxGeometry(geometry));
        return Vector3f(geometry.halfExtents.x, geometry.halfExtents.y, geometry.halfExtents.z);
    };
    // Half of the local size (2, 4, 6) times the scale of 2 comes out as (2, 4, 6) again.
    EXPECT_EQ(halfExtents(box), Vector3f(2, 4, 6));
    // The sphere takes the largest half extent, 3, as its local radius, which the scale of 2 turns
    // into 6.
    EXPECT_EQ(sphere->GetRadius(), 3.0f);
    EXPECT_EQ(sphere->GetCenter(), Vector3f(0.5f, 0, 0));
    EXPECT_EQ(sphere->GetScaledRadius(), 6.0f);

    for (GameObject* go : {bare, flat})
    {
        auto* b = static_cast<BoxCollider*>(AddComponentByName(*go, "BoxCollider", &error));
        auto* s = static_cast<SphereCollider*>(AddComponentByName(*go, "SphereCollider", &error));
        ASSERT_TRUE(b && s) << error;
        // Values away from the defaults are set first, otherwise a reset that did nothing would
        // pass.
        b->SetSize(Vector3f(3, 3, 3));
        b->SetCenter(Vector3f(1, 1, 1));
        s->SetRadius(4);
        s->SetCenter(Vector3f(1, 1, 1));
        b->SmartReset();
        s->SmartReset();
        EXPECT_EQ(b->GetSize(), Vector3f(1, 1, 1)) << go->GetName();
        EXPECT_EQ(b->GetCenter(), Vector3f(0, 0, 0)) << go->GetName();
        EXPECT_EQ(s->GetRadius(), 0.5f) << go->GetName();
        EXPECT_EQ(s->GetCenter(), Vector3f(0, 0, 0)) << go->GetName();
        // The live shape has to follow the reset without another wake: the default size 1 gives
        // half extents of 0.5.
        EXPECT_EQ(halfExtents(b), Vector3f(0.5f, 0.5f, 0.5f));
    }
}
