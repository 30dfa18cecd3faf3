// Cooked collision meshes (a mesh's baked convex or triangle bytes) made into
// kit meshes through the physics module, then used: rays, bounds and a short
// step with a sphere on them. Whatever the bytes, no crash, and the sphere
// stays finite.
//
// An input is a kind byte (odd: convex) and the cooked bytes.
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// The object model and physics start once per process; each input is then turned into a native
// mesh, placed on a static body and tested with rays and a falling sphere. Bytes the module turns
// down give null and skip that test. The scene and its material are shared by all inputs, so
// Exercise releases both bodies before the caller releases the mesh they use. The seeds are a cube
// and a bumpy grid, each cooked as triangles and as a convex shape.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// All three entry points that need physics call this, in whatever order they are run, so the
// static flag makes later calls return at once. The classes are registered before the manager is
// created, because creation goes by class id.
void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetConsoleHandler(&QuietConsole);
    BringUpObjectModel({ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
                        ClassOf<Mesh>()});
    auto* manager = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
    SetGameManager(kPhysicsManager, manager);
    manager->WakeAfterLoad(kAwakeFromLoader);
    CreatePhysicsModule();
}

void Exercise(physx::PxBase* kitMesh)
{
    using namespace physx;
    PxPhysics* physics = PhysicsManager::GetPhysics();
    PxScene* scene = PhysicsManager::GetScene();
    PxMaterial* material = nullptr;
    // Borrows a material the kit already has; it is not created here and so must not be released
    // here.
    physics->getMaterials(&material, 1);
    PxRigidStatic* ground = physics->createRigidStatic(PxTransform());
    // The cast follows the type the mesh itself reports, not the input's kind byte, so the
    // geometry always matches the object.
    if (kitMesh->getConcreteType() == PxConcreteType::eCONVEX_MESH)
        ground->createShape(PxConvexMeshGeometry(static_cast<PxConvexMesh*>(kitMesh)), *material, 3);
    else
        ground->createShape(PxTriangleMeshGeometry(static_cast<PxTriangleMesh*>(kitMesh)), *material, 3);
    scene->addActor(*ground);
    // The rays start at height 5 on a circle of radius 3, about 45 degrees apart, and point
    // straight down; i = 1 starts near (2.12, 5, 2.12). They cross the grid seed, which reaches 4
    // units each way, but pass beside the cube seed. Hits are ignored: the query only has to
    // survive.
    for (int i = 0; i < 8; ++i)
    {
        PxRaycastHit hit;
        float a = float(i) * 0.785f;
        scene->raycast(PxVec3(std::cos(a) * 3, 5, std::sin(a) * 3), PxVec3(0, -1, 0), 20, hit);
    }
    // With its centre at 0.25 and a radius of 0.5, the sphere reaches down to -0.25. It therefore
    // starts inside the cube seed and cuts into the grid, whose heights are 0 to 0.4, so contacts
    // arise from the first step.
    PxRigidDynamic* ball = physics->createRigidDynamic(PxTransform(PxVec3(0, 0.25f, 0)));
    ball->createShape(PxSphereGeometry(0.5f), *material, 3);
    // Mass and inertia are worked out from the attached shapes, so this has to follow createShape.
    PxRigidBodyExt::setMassAndUpdateInertia(*ball, 1);
    scene->addActor(*ball);
    for (int i = 0; i < 5; ++i)
    {
        scene->simulate(0.02f);
        // Passing true waits for the step to finish, which is required before the next simulate
        // and before the pose is read.
        scene->fetchResults(true);
    }
    if (!ball->getGlobalPose().p.isFinite())
    {
        std::fprintf(stderr, "non-finite body on a cooked mesh\n");
        std::abort();
    }
    // Releasing the bodies also takes them out of the shared scene, so the next input starts
    // without them.
    ball->release();
    ground->release();
}

// The caller owns the mesh and destroys it, as the seed loop does once both cooked forms are made.
Mesh* MakeMesh(const std::vector<Vector3f>& positions, const std::vector<uint16_t>& indices)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetIndices(indices.data(), indices.size(), 0, 0, Mesh::kIndices16Bit);
    return mesh;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartEngine();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    StartEngine();
    std::vector<Vector3f> cube;
    // The three low bits of k choose the signs of x, y and z; k = 5 gives (1, -1, 1). The face
    // indices below depend on this numbering.
    for (int k = 0; k < 8; ++k)
        cube.push_back(Vector3f((k & 1) ? 1.0f : -1.0f, (k & 2) ? 1.0f : -1.0f, (k & 4) ? 1.0f : -1.0f));
    const std::vector<uint16_t> cubeFaces{0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                          2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
    // A bumpy grid: many triangles, a tree of several levels.
    std::vector<Vector3f> grid;
    std::vector<uint16_t> gridIndices;
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 9; ++x)
            grid.push_back(Vector3f(float(x) - 4, float((x * 7 + z * 3) % 5) * 0.1f, float(z) - 4));
    for (int z = 0; z < 8; ++z)
        for (int x = 0; x < 8; ++x)
        {
            // Rows are 9 points wide, so a + 9 is the point one row further on. For z = 1 and x =
            // 2, a is 11 and the square becomes the triangles 11, 20, 12 and 12, 20, 21. The 64
            // squares give 128 triangles.
            uint16_t a = uint16_t(z * 9 + x);
            gridIndices.insert(gridIndices.end(), {a, uint16_t(a + 9), uint16_t(a + 1), uint16_t(a + 1),
                                                   uint16_t(a + 9), uint16_t(a + 10)});
        }
    for (Mesh* mesh : {MakeMesh(cube, cubeFaces), MakeMesh(grid, gridIndices)})
    {
        for (int convex = 0; convex < 2; ++convex)
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            // A form that cannot be cooked is left out, and the remaining seeds are still added.
            if (!CookMeshToBytes(*mesh, convex == 1, 0, bytes))
                continue;
            // The kind byte is 0 or 1, matching the odd-means-convex test the reader makes.
            std::vector<uint8_t> input{uint8_t(convex)};
            input.insert(input.end(), bytes.begin(), bytes.end());
            OrvexFuzzAddSeed(corpus, input);
        }
        DestroyObjectHighLevel(mesh);
    }
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 1500;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartEngine();
    if (size < 1)
        return 0;
    IPhysics* physics = GetPhysicsInterface();
    void* native = physics->CreateMeshFromCookedData((data[0] & 1) != 0, data + 1, size - 1);
    if (native)
    {
        Exercise(static_cast<physx::PxBase*>(native));
        physics->ReleaseCookedMesh(native);
    }
    GetMemoryManager().EndOfFrame(true);
    return 0;
}
