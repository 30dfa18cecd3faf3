/*
 * Checks how mesh data turns into collision shapes: extraction and welding, the limits on concave
 * colliders, shared or private meshes under scaling, and cooking to bytes and back. It also covers
 * the memory stream and the controller and vehicle support. Many tests build a small mesh, attach
 * it through one helper that sets up and wakes a collider, and then inspect the kit shape that
 * results, which is null when the collider was refused. Log captures count the messages an action
 * causes, and the number of live kit meshes shows when private copies come and go.
 */
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Physics/CharacterControllerSupport.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Tests/Runtime/Physics/PhysicsLogCapture.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <cstring>

using namespace physicstest;

namespace
{
// A 10 x 10 floor of two triangles at y = 0, facing up.
const Vector3f kFloor[4] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
// The winding decides which way a face looks. For 0, 2, 1 the edges are (10, 0, 10) and (10, 0,
// 0), whose cross product is (0, 100, 0), so the face points up; swapping two indices would turn
// it down.
const uint16_t kFloorTriangles[6] = {0, 2, 1, 0, 3, 2};

class MeshColliderTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        StartPhysics({ClassOf<Mesh>(), ClassOf<MeshCollider>(&MeshCollider::InitializeClass)});
        CreatePhysicsModule();
    }
    void TearDown() override
    {
        // The reverse of SetUp: the object model goes first, while the physics module is still
        // there.
        TearDownObjectModel();
        DestroyPhysicsModule();
    }
    // Topology is 0 for triangles, 1 for a strip, 2 for quads and 3 for lines, as the extraction
    // test uses them. The fixed name Floor appears in the expected log texts.
    Mesh* NewMesh(const Vector3f* positions, size_t count, const uint16_t* indices, size_t indexCount,
                  int topology = 0)
    {
        Mesh* mesh = Mesh::CreateMeshFromCode();
        mesh->SetName("Floor");
        mesh->SetVertices(positions, count);
        mesh->SetIndices(indices, indexCount, 0, topology, Mesh::kIndices16Bit);
        return mesh;
    }
    Mesh* Floor() { return NewMesh(kFloor, 4, kFloorTriangles, 6); }
    // Convexity and mesh are set before the collider is woken, so it wakes with its final
    // settings. The shape may still be null afterwards, if the mesh or the body rules it out.
    MeshCollider* Collide(GameObject& go, Mesh* mesh, bool convex = false)
    {
        auto* c = static_cast<MeshCollider*>(AddComponentToGameObject(go, kClassIDMeshCollider));
        c->SetConvex(convex);
        c->SetSharedMesh(mesh);
        c->WakeAfterLoad(kAwakeMadeInCode);
        return c;
    }
    physx::PxU32 LiveTriangleMeshes() { return PhysicsManager::GetPhysics()->getNbTriangleMeshes(); }
};

// Returns "ok" on success, the first logged text on failure, or "silent" if it failed without
// logging. The vertex count and indices are handed out in either case, so they mean something only
// after "ok".
std::string Extract(Mesh& mesh, size_t* vertexCount = nullptr, std::vector<uint16_t>* out = nullptr)
{
    ModeLog log;
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    bool ok = ExtractCollisionMeshData(mesh, vertices, indices);
    if (vertexCount)
        *vertexCount = vertices.size();
    if (out)
        out->assign(indices.begin(), indices.end());
    return ok ? "ok" : (ModeLog::Entries().empty() ? "silent" : ModeLog::Entries()[0].first);
}
} // namespace

TEST_F(MeshColliderTest, ExtractionReportsUnusableMeshesAndWeldsTheRest)
{
    const std::string described = "  Mesh name \"Floor\"";
    const uint16_t quad[4] = {0, 1, 2, 3};
    EXPECT_EQ(Extract(*NewMesh(kFloor, 4, quad, 4, 2)),
              "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Quads\". Please use "
              "either \"TriangleStrip\" or \"Triangles\". Please make sure you have unchecked \"Keep Quads\" on your "
              "model's Import Settings. ," +
                  described);
    EXPECT_EQ(Extract(*NewMesh(kFloor, 4, quad, 4, 3)),
              "Failed to extract collision data: Submesh 0 uses unsupported primitive type \"Lines\". Please use "
              "either \"TriangleStrip\" or \"Triangles\". ," +
                  described);
    Mesh* hidden = Floor();
    hidden->SetIsReadable(false);
    EXPECT_EQ(Extract(*hidden),
              "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible. ," +
                  described);
    Mesh* twoParts = Floor();
    twoParts->SetSubMeshCount(2, false);
    EXPECT_EQ(Extract(*twoParts), "Failed getting triangles. Submesh 1 has no indices. ," + described);
    // A mesh with no data at all is not an error worth a message: extraction fails, but nothing is
    // logged.
    EXPECT_EQ(Extract(*Mesh::CreateMeshFromCode()), "silent");

    // A strip with a degenerate join gives its real triangles only; equal positions are welded.
    const Vector3f strip[6] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}, {1, 0, 1}, {2, 0, 0}};
    // Seven strip indices give five windows: (0,1,2), (1,2,3), (2,3,3), (3,3,4) and (3,4,5). The
    // two that repeat an index are left out, which leaves 3 x 3 = 9 indices. Vertices 3 and 4
    // share a position, so six vertices weld to five; the last triangle is still counted, although
    // two of its corners become one.
    const uint16_t stripIndices[7] = {0, 1, 2, 3, 3, 4, 5};
    size_t vertexCount = 0;
    std::vector<uint16_t> indices;
    EXPECT_EQ(Extract(*NewMesh(strip, 6, stripIndices, 7, 1), &vertexCount, &indices), "ok");
    EXPECT_EQ(vertexCount, 5u);
    EXPECT_EQ(indices.size(), 9u); // (0,1,2), (2,1,3) and (3,2,4 welded to 3) after the join
    for (uint16_t i : indices)
        EXPECT_LT(i, 5);

    // More vertices than 16-bit indices reach: refused before welding.
    Mesh* big = Mesh::CreateMeshFromCode();
    big->SetName("Big");
    // A 16-bit index reaches at most 65,536 vertices, so 70,000 are too many even if welding would
    // have brought the number down.
    big->ResizeVertices(70000, 1);
    EXPECT_NE(Extract(*big).find("70000 vertices"), std::string::npos);
}

TEST_F(MeshColliderTest, ConcaveCollidersNeedAStaticOrKinematicBodyAndNoTrigger)
{
    Mesh* mesh = Floor();
    GameObject* go = NewObject("Ground");
    auto* body = static_cast<Rigidbody*>(AddComponentToGameObject(*go, kClassIDRigidbody));
    body->WakeAfterLoad(kAwakeMadeInCode);
    MeshCollider* collider = Collide(*go, mesh);
    // A concave mesh on a body that is not kinematic gets no shape. The reason is kept as pending
    // and logged in the next fixed step, not here.
    EXPECT_EQ(collider->GetShape(), nullptr);
    EXPECT_TRUE(collider->HasPendingMessage());
    {
        ModeLog log;
        // Two steps, yet one message is expected: it is sent once and does not return with every
        // step.
        manager->FixedUpdate(0.02f);
        manager->FixedUpdate(0.02f);
        EXPECT_EQ(log.Count("Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Orvex "
                            "5.\nIf you want to use a non-convex mesh either make the Rigidbody kinematic or remove the "
                            "Rigidbody component. Scene hierarchy path \"Ground\""),
                  1);
    }
    body->SetIsKinematic(true);
    // The same mesh is accepted once the body is kinematic, but the test has to rebuild the
    // collider by hand after the switch.
    collider->ReCreate();
    collider->CreateIfNeeded();
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getGeometryType(), physx::PxGeometryType::eTRIANGLEMESH);

    // Triggers: the concave ones are refused either way round.
    GameObject* other = NewObject("Trigger");
    MeshCollider* convexTrigger = Collide(*other, mesh, true);
    convexTrigger->SetIsTrigger(true);
    ASSERT_TRUE(convexTrigger->GetIsTrigger());
    ModeLog log;
    // The rule is tested from both ends: a trigger that would become concave, then a concave
    // collider that would become a trigger. Each setter must keep the old value and log one error,
    // hence the count of 2.
    convexTrigger->SetConvex(false);
    EXPECT_TRUE(convexTrigger->GetConvex());
    collider->SetIsTrigger(true);
    EXPECT_FALSE(collider->GetIsTrigger());
    EXPECT_EQ(log.Count("Triggers on concave MeshColliders are not supported"), 2);
    EXPECT_EQ(ModeLog::Entries()[0].second, kLogModeError);

    // A concave trigger from data gets no shape and its own message at the next step.
    MeshCollider* stored = Collide(*NewObject("Stored"), mesh);
    ASSERT_NE(stored->GetShape(), nullptr);
    // Calls the base class setter to get round the refusal in MeshCollider. The collider is then
    // concave and a trigger at once, as stored data could have it, so the rebuild has to refuse
    // it.
    stored->Collider::SetIsTrigger(true);
    stored->ReCreate();
    EXPECT_EQ(stored->GetShape(), nullptr);
    manager->FixedUpdate(0.02f);
    EXPECT_EQ(log.Count("Non-convex MeshCollider cannot be used as a trigger in Orvex 5.\nIf you want to use this mesh "
                        "as a trigger you have to make the MeshCollider convex. Scene hierarchy path \"Stored\""),
              1);
}

TEST_F(MeshColliderTest, ScaleSharesTheMeshOrBakesAPrivateCopy)
{
    Mesh* mesh = Floor();
    GameObject* go = NewObject("Ground");
    go->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    MeshCollider* collider = Collide(*go, mesh);
    ASSERT_NE(collider->GetShape(), nullptr);
    physx::PxTriangleMeshGeometry g;
    ASSERT_TRUE(collider->GetShape()->getTriangleMeshGeometry(g));
    EXPECT_TRUE(collider->UsesSharedMesh());
    EXPECT_EQ(g.triangleMesh, mesh->GetTriangleCollisionMesh());
    // The uniform scale of 2 is passed on in the geometry, so the cooked mesh itself is used
    // unchanged.
    EXPECT_EQ(g.scale.scale.x, 2.0f);
    // Taken while the collider uses only the shared mesh, so any later surplus is a private copy.
    const physx::PxU32 shared = LiveTriangleMeshes();

    // Mirrored: a private mesh, its triangles flipped back so they still face up.
    go->GetTransform()->SetLocalScale(Vector3f(-1, 1, 1));
    ASSERT_TRUE(collider->GetShape()->getTriangleMeshGeometry(g));
    EXPECT_FALSE(collider->UsesSharedMesh());
    // The mirroring is now baked into the vertices. If the geometry kept its own scale of -1, it
    // would be applied twice.
    EXPECT_EQ(g.scale.scale.x, 1.0f);
    EXPECT_NE(g.triangleMesh, mesh->GetTriangleCollisionMesh());
    EXPECT_EQ(LiveTriangleMeshes(), shared + 1);
    physx::PxRaycastHit hit;
    // Goes down from y = 5 onto the floor. Mirroring x reverses the winding, so without the flip
    // the triangles would look down; a normal of +1 shows that they look up.
    ASSERT_TRUE(PhysicsManager::GetScene()->raycast({1, 5, 1}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.normal.y, 1.0f);
    // Another mirrored scale replaces the private mesh, which goes at once.
    go->GetTransform()->SetLocalScale(Vector3f(-2, 1, 1));
    // Still only one more than before. A surplus of two would mean that the first private mesh had
    // outlived its replacement.
    EXPECT_EQ(LiveTriangleMeshes(), shared + 1);
    ASSERT_TRUE(collider->GetShape()->getTriangleMeshGeometry(g));
    EXPECT_EQ(g.triangleMesh, collider->GetOwnedKitMesh());

    // A zero axis keeps the geometry with a warning.
    {
        ModeLog log;
        go->GetTransform()->SetLocalScale(Vector3f(1, 0, 1));
        EXPECT_EQ(log.Count("Setting scale failed, ignoring request. Please check all scaling axes are non-zero."), 1);
        EXPECT_EQ(ModeLog::Entries()[0].second, kLogModeWarning);
    }
    physx::PxTriangleMeshGeometry kept;
    ASSERT_TRUE(collider->GetShape()->getTriangleMeshGeometry(kept));
    // The refused scale must leave the shape with the private mesh made for -2, not with a rebuilt
    // one or none.
    EXPECT_EQ(kept.triangleMesh, g.triangleMesh);
    DestroyObjectHighLevel(go);
    // The private mesh goes with its collider, while the shared one belongs to the mesh and is
    // still counted.
    EXPECT_EQ(LiveTriangleMeshes(), shared);
}

TEST_F(MeshColliderTest, AColliderWithoutAShapeRetriesAndLetsGoOfADeletedMesh)
{
    Mesh* mesh = Floor();
    mesh->SetIsReadable(false);
    GameObject* go = NewObject("Ground");
    MeshCollider* collider = nullptr;
    {
        ModeLog log;
        collider = Collide(*go, mesh);
    }
    EXPECT_EQ(collider->GetShape(), nullptr);
    mesh->SetIsReadable(true);
    // Moving the object is what makes the collider try again, now that the mesh can be read. The
    // new shape has to stand at the moved position, y = 1.
    go->GetTransform()->SetPosition(Vector3f(0, 1, 0));
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getActor()->getGlobalPose().p.y, 1.0f);
    // The collider must let go of its shape here, since the shape was built from the deleted mesh.
    DestroyObjectHighLevel(mesh);
    EXPECT_EQ(collider->GetShape(), nullptr);
}

TEST(MeshColliderStream, WritesGrowByAtLeast4096AndReadsStopAtTheEnd)
{
    // With no buffer given, the stream owns its memory and can grow. The reader further down wraps
    // a caller's array instead and refuses writes.
    MemoryStream stream(nullptr, 16);
    std::vector<uint8_t> bytes(10000, 7);
    EXPECT_EQ(stream.write(bytes.data(), 8), 8u);
    EXPECT_EQ(stream.GetCapacity(), 16u); // fits in place
    EXPECT_EQ(stream.write(bytes.data(), 8), 8u);
    EXPECT_EQ(stream.GetCapacity(), 16u + 4096u); // 16 + 8 does not fit strictly below 16
    // Both growths fit the larger of 4096 and twice the size of the write: 2 x 8 = 16 is less than
    // 4096, while 2 x 5000 = 10000 is more, which gives 14112 in all.
    EXPECT_EQ(stream.write(bytes.data(), 5000), 5000u);
    EXPECT_EQ(stream.GetCapacity(), 16u + 4096u + 10000u);
    EXPECT_EQ(stream.GetWrittenBytes(), 5016u);
    uint8_t buffer[6] = {1, 2, 3, 4, 5, 6};
    MemoryStream reader(buffer, sizeof buffer);
    uint8_t out[8] = {};
    EXPECT_EQ(reader.read(out, 4), 4u);
    // Four of the six bytes have been read, so a request for 8 gets the last two, 5 and 6, at the
    // front of the output.
    EXPECT_EQ(reader.read(out, 8), 2u);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(reader.read(out, 8), 0u);
    EXPECT_EQ(reader.write(out, 1), 0u); // a caller's buffer is read-only
}

TEST_F(MeshColliderTest, CookedBytesRoundTripAndBadBytesAreRefused)
{
    Mesh* mesh = Floor();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    ASSERT_TRUE(CookMeshToBytes(*mesh, false, 3, bytes));
    EXPECT_LT(bytes.size(), 4096u); // the written bytes, not the stream's capacity
    EXPECT_EQ(bytes[8], 3);         // the target platform
    IPhysics* physics = GetPhysicsInterface();
    // With false the bytes are loaded as a triangle mesh, which the type check confirms; the
    // tetrahedron below is loaded with true.
    void* native = physics->CreateMeshFromCookedData(false, bytes.data(), bytes.size());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(static_cast<physx::PxBase*>(native)->getConcreteType(), physx::PxConcreteType::eTRIANGLE_MESH);
    physics->ReleaseCookedMesh(native);
    void* buffer = nullptr;
    size_t size = 0;
    // A closed tetrahedron, since the flat floor has no volume to make a convex body from.
    const Vector3f corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const uint16_t faces[12] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
    // Allocates the buffer and hands it to the caller, who gives it back through FreeCookedData.
    // The mesh made from it is released separately.
    physics->CookMeshToStream(NewMesh(corners, 4, faces, 12), 1, 0, &buffer, &size);
    ASSERT_NE(buffer, nullptr);
    native = physics->CreateMeshFromCookedData(true, buffer, size);
    ASSERT_NE(native, nullptr);
    physics->ReleaseNativeMesh(native);
    physics->FreeCookedData(buffer);
    ModeLog log;
    // Raises the count to at least 0xff000000, over four billion, far beyond the few bytes that
    // follow. The load must return null and log one line.
    bytes[15] = 0xff; // the vertex count's high byte
    EXPECT_EQ(physics->CreateMeshFromCookedData(false, bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(log.Count("createTriangleMesh: counts out of range"), 1);
    EXPECT_EQ(physics->GetMeshColliderMesh(*Collide(*NewObject("A"), mesh)), mesh->GetInstanceID());
}

TEST_F(MeshColliderTest, ControllerManagerFollowsTheSceneAndVehiclesOnlyClearTheirBookkeeping)
{
    physx::PxControllerManager* first = GetControllerManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->getScene(), PhysicsManager::GetScene());
    // The controller manager may be replaced along with the scene, so it is fetched again from
    // here on and the earlier pointer is no longer used.
    PhysicsManager::RecreateSceneIfEmpty();
    ASSERT_NE(GetControllerManager(), nullptr);
    EXPECT_EQ(&GetControllerManager()->getScene(), PhysicsManager::GetScene());

    MarkVehicleForRefresh(2);
    // Marking the same vehicle twice must leave one entry. The update then has to clear the list
    // and the bit together; a bit left set would disagree with the empty list.
    MarkVehicleForRefresh(2);
    EXPECT_EQ(GetVehicleSet().refreshList.size(), 1u);
    UpdateVehicles(0.02f);
    EXPECT_TRUE(GetVehicleSet().refreshList.empty());
    EXPECT_FALSE(GetVehicleSet().refreshBits[2]);

    PhysicsManager::CleanupClass();
    EXPECT_EQ(GetControllerManager(), nullptr);
    // A second cleanup finds nothing left and must be harmless.
    PhysicsManager::CleanupClass();
    EXPECT_EQ(GetControllerManager(), nullptr);
    // Physics is brought up again so that TearDown finds it as SetUp left it.
    PhysicsManager::InitializeClass();
    EXPECT_NE(GetControllerManager(), nullptr);
}

TEST_F(MeshColliderTest, ASphereRollsOnAMeshFloorAndRestsAsOnABox)
{
    auto dropOn = [&](bool mesh)
    {
        GameObject* ground = NewObject("Ground");
        if (mesh)
            Collide(*ground, Floor());
        else
        {
            // The box is 1 high, so its top lies at -0.5 + 0.5 = 0, level with the mesh floor. The
            // resting heights can then be compared directly.
            ground->GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
            auto* box = Add<BoxCollider>(*ground);
            box->SetSize(Vector3f(10, 1, 10));
        }
        // With x equal to z, the ball comes down on the diagonal that the two floor triangles
        // share, so the mesh run also tests contact at an inner edge.
        GameObject* ball = NewObject("Ball", Vector3f(0.25f, 2, 0.25f));
        Add<SphereCollider>(*ball);
        Add<Rigidbody>(*ball);
        // 200 x 0.02 = 4 s. The fall of about 1.5 units takes little more than half a second, and
        // the rest is time to settle.
        for (int i = 0; i < 200; ++i)
            manager->FixedUpdate(0.02f);
        float y = ball->GetTransform()->GetPosition().y;
        DestroyObjectHighLevel(ground);
        DestroyObjectHighLevel(ball);
        return y;
    };
    const float onBox = dropOn(false);
    const float onMesh = dropOn(true);
    // The first check compares the two floors closely; the second holds the mesh result against
    // the expected height of 0.5, which would catch both runs being off by the same amount.
    EXPECT_NEAR(onMesh, onBox, 2e-3f);
    EXPECT_NEAR(onMesh, 0.5f, 2e-2f);
}
