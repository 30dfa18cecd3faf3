// Rigid bodies, the physics manager and box, sphere and mesh colliders read from
// outside data with each read kind, then woken and stepped: whatever the
// bytes, no crash, and every transform stays finite.
//
// An input is a class selector byte (body, manager, box, sphere, mesh), a read-kind
// byte (stream, swapped stream, type-checked against the class's own tree)
// and the object's data.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// The position in this table is the class selector of the input format. Reordering the entries
// makes existing inputs and seeds mean another class.
const int kClasses[5] = {kClassIDRigidbody, kClassIDPhysicsManager, kClassIDBoxCollider, kClassIDSphereCollider,
                        kClassIDMeshCollider};
// Has to equal the length of kClasses, since selectors are reduced modulo this count and then used
// as an index.
constexpr int kClassCount = 5;

// The mesh a read mesh collider without a usable reference collides with: a cube, for hull and triangles alike.
Mesh* CubeMesh()
{
    // Built on first use and kept for later inputs; RunScene does not destroy it. The Mesh class
    // has to be registered by then, which StartEngine does.
    static Mesh* mesh = nullptr;
    if (!mesh)
    {
        Vector3f corners[8];
        // The three low bits of k choose the sign on x, y and z: k = 5 is binary 101 and gives
        // (0.5, -0.5, 0.5).
        for (int k = 0; k < 8; ++k)
            corners[k] = Vector3f((k & 1) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 4) ? 0.5f : -0.5f);
        // Two triangles for each of the six faces, 12 * 3 = 36 indices. The corners 4 to 7 have
        // bit 2 set, so 4, 6, 7 and 4, 7, 5 cover the face at z = 0.5.
        const uint16_t triangles[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                        2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        mesh = Mesh::CreateMeshFromCode();
        mesh->SetVertices(corners, 8);
        mesh->SetIndices(triangles, 36, 0, 0, Mesh::kIndices16Bit);
    }
    return mesh;
}

int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// The objects already sit on their game objects: the data's own links are not taken.
constexpr uint32_t kReadOptions = OptionNoGameObjectLink;

// The transform is added first and so has component index 0, which RunScene counts on when it
// fetches the floor's collider by index.
GameObject* NewObject(const Vector3f& at)
{
    auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    go->Reset();
    AddComponentToGameObject(*go, kClassIDTransform);
    go->WakeAfterLoad(kAwakeMadeInCode);
    go->GetTransform()->SetPosition(at);
    go->Activate();
    return go;
}

// Walks the object with options 0, as WriteOf does, so the tree describes the layout in which the
// seeds are written.
void DescribeOf(Object& object, TypeTree& tree)
{
    TypeTreeTransfer describe(tree, 0);
    object.VirtualTransfer(describe);
}

dynamic_array<uint8_t> WriteOf(Object& object)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer write(0);
    write.GetCachedWriter().InitWrite(sink);
    object.VirtualTransfer(write);
    write.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Kind 0 reads in native order, kind 1 swapped, and any other value takes the type-checked path.
void ReadInto(Object& object, int kind, dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader source(bytes);
    if (kind == 0)
    {
        StreamReadTransfer transfer(kReadOptions, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
    else if (kind == 1)
    {
        SwappedStreamReadTransfer transfer(kReadOptions, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
    else
    {
        // The tree comes from the object about to be read, so it is always that class's current
        // layout. It is declared before the transfer that uses its root and therefore outlives it.
        TypeTree tree;
        DescribeOf(object, tree);
        TypeCheckedReadTransfer transfer(kReadOptions);
        transfer.SetupRead(tree.Root(), 0, bytes.size(), kReadOptions, kMemDefault);
        transfer.GetCachedReader().InitRead(source, 0, bytes.size());
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    }
}

bool Finite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Builds the scene of one input: a floor, the read object on its own game object, and a body to collide with.
void RunScene(int selector, int kind, dynamic_array<uint8_t>& bytes)
{
    // Kept because the manager case replaces the global manager, which has to be put back for the
    // next input.
    PhysicsManager* original = GetPhysicsManagerPtr();
    std::vector<GameObject*> objects;
    GameObject* floor = NewObject(Vector3f(0, -0.5f, 0));
    objects.push_back(floor);
    // One unit thick and centred at y = -0.5, so the top of the floor lies at y = 0. The size is
    // set before the collider wakes.
    static_cast<BoxCollider*>(AddComponentToGameObject(*floor, kClassIDBoxCollider))->SetSize(Vector3f(10, 1, 10));
    floor->GetComponentPtrAtIndex(1)->WakeAfterLoad(kAwakeMadeInCode);
    PhysicsManager* readManager = nullptr;
    GameObject* go = NewObject(Vector3f(0, 2, 0));
    objects.push_back(go);
    Object* target = nullptr;
    // A manager is not attached to a game object, so this case gives the object an ordinary body
    // and sphere for the read manager to step.
    if (kClasses[selector] == kClassIDPhysicsManager)
    {
        readManager = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
        target = readManager;
        AddComponentToGameObject(*go, kClassIDRigidbody)->WakeAfterLoad(kAwakeMadeInCode);
        AddComponentToGameObject(*go, kClassIDSphereCollider)->WakeAfterLoad(kAwakeMadeInCode);
    }
    else
    {
        // The partner is chosen so that the object has both a body and a collider: a read rigid
        // body gets a sphere, and a read collider gets a rigid body.
        if (kClasses[selector] != kClassIDRigidbody)
            AddComponentToGameObject(*go, kClassIDRigidbody)->WakeAfterLoad(kAwakeMadeInCode);
        else
            AddComponentToGameObject(*go, kClassIDSphereCollider)->WakeAfterLoad(kAwakeMadeInCode);
        target = AddComponentToGameObject(*go, kClasses[selector]);
    }
    if (target)
    {
        ReadInto(*target, kind, bytes);
        // Has to come after the read, which sets the mesh reference from the data, and before the
        // wake, so that the collider wakes with a mesh assigned.
        if (auto* meshCollider = dynamic_cast<MeshCollider*>(target))
            if (meshCollider->GetSharedMesh().IsNull())
                meshCollider->SetSharedMesh(CubeMesh());
        // Installed before it wakes, so the pointer fetched again below is the read manager and
        // the steps go through it.
        if (readManager)
            SetGameManager(kPhysicsManager, readManager);
        if (auto* object = dynamic_cast<Component*>(target))
            object->CheckConsistency();
        target->WakeAfterLoad(kAwakeFromLoader);
    }
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Ten steps of 0.02 simulate 0.2 seconds.
    for (int i = 0; i < 10 && manager; ++i)
        manager->FixedUpdate(0.02f);
    for (GameObject* object : objects)
        if (!Finite(object->GetTransform()->GetPosition()))
        {
            std::fprintf(stderr, "non-finite transform after the steps\n");
            std::abort();
        }
    // The scene is taken down while the manager that stepped it is still the current one.
    for (GameObject* object : objects)
        DestroyObjectHighLevel(object);
    if (readManager)
    {
        // The original is put back and woken again, so that its settings apply once more, before
        // the read manager is destroyed. The global thus does not point at the read manager when
        // it goes.
        SetGameManager(kPhysicsManager, original);
        original->WakeAfterLoad(kAwakeFromLoader);
        DestroyObjectHighLevel(readManager);
    }
    // No player loop runs here, so each input closes the memory manager's frame itself.
    GetMemoryManager().EndOfFrame(true);
}

// The classes are registered first, then the module is created, and only then is a manager made,
// installed and woken. RunScene needs that manager as the one to return to.
void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    SetConsoleHandler(&QuietConsole);
    BringUpObjectModel({ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
                        ClassOf<Collider>(&Collider::InitializeClass), ClassOf<BoxCollider>(),
                        ClassOf<SphereCollider>(), ClassOf<Rigidbody>(&Rigidbody::InitializeClass), ClassOf<Mesh>(),
                        ClassOf<MeshCollider>(&MeshCollider::InitializeClass)});
    CreatePhysicsModule();
    auto* manager = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
    SetGameManager(kPhysicsManager, manager);
    manager->WakeAfterLoad(kAwakeFromLoader);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartEngine();
    return 0;
}

// Five classes with three read kinds give 15 seeds. The objects are only written, never woken or
// attached, and the manager made here is not installed.
extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    StartEngine();
    for (int selector = 0; selector < kClassCount; ++selector)
    {
        Object* object = Produce(kClasses[selector], 0, kMemBaseObject, kCreateObjectInsertLocked);
        object->Reset();
        // Each cast succeeds just for its own class, so the physics manager and the sphere are
        // written as Reset leaves them.
        if (auto* body = dynamic_cast<Rigidbody*>(object))
        {
            body->SetMass(3);
            body->SetConstraints(Rigidbody::kFreezeRotation);
        }
        if (auto* box = dynamic_cast<BoxCollider*>(object))
            box->SetSize(Vector3f(1, 2, 3));
        if (auto* meshCollider = dynamic_cast<MeshCollider*>(object))
            meshCollider->SetConvex(true);
        dynamic_array<uint8_t> bytes = WriteOf(*object);
        for (int kind = 0; kind < 3; ++kind)
        {
            // The two header bytes go ahead of the data in the order the entry point takes them: a
            // box for the swapped read starts with 2, 1.
            std::vector<uint8_t> input{uint8_t(selector), uint8_t(kind)};
            // The swapped kind reads the same bytes in the other order: every value is still in range.
            input.insert(input.end(), bytes.begin(), bytes.end());
            OrvexFuzzAddSeed(corpus, input);
        }
        DestroyObjectHighLevel(object);
    }
}

extern "C" size_t OrvexFuzzMutationCount()
{
    return 600;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartEngine();
    // Shorter inputs lack the header. Exactly two bytes are accepted and give an object read from
    // empty data.
    if (size < 2)
        return 0;
    dynamic_array<uint8_t> bytes;
    bytes.assign(data + 2, data + size);
    // The remainders make any header byte valid: 13 and 5 give 13 % 5 = 3, the sphere, and 5 % 3 =
    // 2, the type-checked read.
    RunScene(data[0] % kClassCount, data[1] % 3, bytes);
    return 0;
}
