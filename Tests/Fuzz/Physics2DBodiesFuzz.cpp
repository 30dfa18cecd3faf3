// A 2D box collider and body come from scene data: any stored bytes, read
// with every read kind (both byte orders, and the converting read under the
// current and the version-1 layouts), leave components that build fixtures
// and step the world without aborting the library or writing a non-finite
// pose.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Objects/ObjectTypeTree.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Runtime/Serialization/Transfer/TypeCheckedReadTransfer.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"
#include "Runtime/Serialization/Transfer/TypeTreeTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/VirtualFrameClock.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Runtime/Physics2D/Physics2DTimeSupport.h"

#include <cmath>
#include <cstdlib>

namespace
{
using Bytes = dynamic_array<uint8_t>;
// The writer, the readers and the trees of the current layouts all get the same options, so the
// fields they walk agree. The link to the game object comes from AddComponentInternal in
// LoadAndStep, not from the bytes.
constexpr uint32_t kOptions = OptionNoGameObjectLink;

// Holds no data that is read or written: BringUp walks its Transfer once to fill g_Trees[1]. The
// version set here and the order of the fields make up the layout that a box is read under with
// kind 3, so changing either changes that read.
struct OldBoxCollider2D
{
    Vector2f m_Offset = Vector2f(0.0f, 0.0f);
    Vector2f m_Size = Vector2f(1.0f, 1.0f);
    Vector2f m_Center = Vector2f(0.0f, 0.0f);
    static const char* GetTypeString() { return "BoxCollider2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Offset);
        TRANSFER(m_Size);
        TRANSFER(m_Center);
    }
};

// The same for the body: its walk fills g_Trees[3].
struct OldRigidbody2D
{
    float m_Mass = 1.0f;
    float m_GravityScale = 1.0f;
    bool m_IsKinematic = false;
    bool m_FixedAngle = false;
    static const char* GetTypeString() { return "Rigidbody2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_Mass);
        TRANSFER(m_GravityScale);
        TRANSFER(m_IsKinematic);
        TRANSFER(m_FixedAngle);
        // Two floats and two flags end at 4 + 4 + 1 + 1 = 10 bytes, off a word boundary, so the
        // layout has to record the padding that follows them.
        transfer.Align();
    }
};

// Filled by BringUp in pairs, the current layout and then the version-1 one: 0 and 1 for the box,
// 2 and 3 for the body. Read computes its index from this order.
TypeTree g_Trees[4];

// Aborts if the class cannot be produced, so callers use the result without a null check. Reset
// runs before any bytes are read over the object, so reading starts from the same state for each
// input.
Object* NewObject(int classID)
{
    Object* object = Produce(classID, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object == nullptr)
        std::abort();
    object->Reset();
    return object;
}

// Called from each entry point, so whichever runs first does the work and the later calls return
// at once.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel(
        {ExtraClass{kClassIDPhysics2DSettings, &Physics2DSettings::RegisterClassWithBases,
                    &Physics2DSettings::InitializeClass, &Physics2DSettings::CleanupClass},
         ExtraClass{kClassIDCollider2D, &Collider2D::RegisterClassWithBases, &Collider2D::InitializeClass, nullptr},
         ExtraClass{kClassIDBoxCollider2D, &BoxCollider2D::RegisterClassWithBases, nullptr, nullptr},
         ExtraClass{kClassIDRigidbody2D, &Rigidbody2D::RegisterClassWithBases, &Rigidbody2D::InitializeClass,
                    nullptr}});
    Physics2DModuleInitialize();
    // No input replaces these settings: bodies and boxes are stepped under the values Reset gave
    // them.
    SetGameManager(kPhysics2DSettings, static_cast<GameManager*>(NewObject(kClassIDPhysics2DSettings)));
    Object* box = NewObject(kClassIDBoxCollider2D);
    Object* body = NewObject(kClassIDRigidbody2D);
    GenerateTypeTree(*box, g_Trees[0], kOptions);
    GenerateTypeTree(*body, g_Trees[2], kOptions);
    OldBoxCollider2D oldBox;
    OldRigidbody2D oldBody;
    TypeTreeTransfer describeBox(g_Trees[1], 0);
    describeBox.Transfer(oldBox, "Base");
    TypeTreeTransfer describeBody(g_Trees[3], 0);
    describeBody.Transfer(oldBody, "Base");
    // The two objects were needed only for walking their layouts; later reads use the trees alone.
    DestroyOneObject(box);
    DestroyOneObject(body);
}

// The cached writer is completed before the bytes are returned, so that the result holds the whole
// object.
Bytes Write(Object& object)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(kOptions);
    transfer.GetCachedWriter().InitWrite(sink);
    object.VirtualTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// kind 0 and 1: stream reads in either byte order; 2 and 3: the converting
// read under the current and the old tree.
void Read(Object& object, int treeBase, int kind, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    if (kind == 0 || kind == 1)
    {
        if (kind == 0)
        {
            StreamReadTransfer transfer(kOptions, kMemDefault);
            transfer.GetCachedReader().InitRead(source, 0, bytes.size());
            object.VirtualTransfer(transfer);
            transfer.GetCachedReader().EndRead();
        }
        else
        {
            SwappedStreamReadTransfer transfer(kOptions, kMemDefault);
            transfer.GetCachedReader().InitRead(source, 0, bytes.size());
            object.VirtualTransfer(transfer);
            transfer.GetCachedReader().EndRead();
        }
        return;
    }
    TypeCheckedReadTransfer transfer(kOptions);
    // Kind 2 picks the current tree and kind 3 the old one. For a body, treeBase is 2, so kind 3
    // gives 2 + (3 - 2) = 3; for a box, treeBase is 0 and the same kind gives 1.
    transfer.SetupRead(g_Trees[treeBase + (kind - 2)].Root(), 0, bytes.size(), kOptions, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    object.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

// Looks at what motion in the plane changes: x and y of the position, and the turn about the z
// axis, which a quaternion keeps in z and w.
void CheckFinite(const Transform& transform)
{
    const Vector3f position = transform.GetPosition();
    const Quaternionf rotation = transform.GetRotation();
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w))
        std::abort();
}

// The same bytes are read twice from their start, once as a body and once as a box, so one input
// shapes both components. Both are read and checked before they are attached, and the game object
// is activated last, when it already has the two of them.
void LoadAndStep(Bytes& bytes, int kind)
{
    GameObject* gameObject = static_cast<GameObject*>(NewObject(kClassIDGameObject));
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);

    auto* body = static_cast<Rigidbody2D*>(NewObject(kClassIDRigidbody2D));
    Read(*body, 2, kind, bytes);
    body->CheckConsistency();
    auto* box = static_cast<BoxCollider2D*>(NewObject(kClassIDBoxCollider2D));
    Read(*box, 0, kind, bytes);
    box->CheckConsistency();
    gameObject->AddComponentInternal(body);
    gameObject->AddComponentInternal(box);
    gameObject->Activate();

    VirtualFrameClock frames;
    frames.Start();
    physics2dtest::LoadTimeSettings(frames.Time(), 0.02f);
    for (int step = 0; step < 10; ++step)
    {
        // Each pass runs a frame as long as one fixed step with the physics hook, then a 5 ms
        // frame without it. Interpolation therefore runs at a time past the step, and its pose is
        // the one checked.
        frames.Frame(double(GetFixedDeltaTime()), [] { Physics2DFixedUpdateHook(); });
        frames.Frame(0.005);
        Physics2DInterpolateHook();
        CheckFinite(*gameObject->GetTransform());
    }
    // This is the only teardown here: the attached body and box go with their game object, and the
    // body count at the end of the input depends on that.
    DestroyObjectHighLevel(gameObject);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUp();
    return 0;
}

// Seeds carry no mark for the read kind, since each input is run under all four.
extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    BringUp();
    auto* body = static_cast<Rigidbody2D*>(NewObject(kClassIDRigidbody2D));
    auto* box = static_cast<BoxCollider2D*>(NewObject(kClassIDBoxCollider2D));
    // Writes the object as it stands at the call, so one object can be changed and added again as
    // a further seed.
    const auto add = [&](Object& object)
    {
        Bytes bytes = Write(object);
        OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
    };
    add(*body);
    add(*box);
    body->m_Mass = 5.0f;
    body->m_IsKinematic = true;
    body->m_Constraints = kFreezePositionX | kFreezeRotation;
    body->m_Interpolate = 2;
    body->m_SleepingMode = 0;
    add(*body);
    // A sliver 4000 times taller than it is wide, placed off centre.
    box->m_Size = Vector2f(0.001f, 4.0f);
    box->m_Offset = Vector2f(2.0f, -1.0f);
    box->m_IsTrigger = true;
    add(*box);
    DestroyOneObject(body);
    DestroyOneObject(box);
}

// One body is the resting count of the world. The count is taken after all four kinds have run, so
// a body left behind by any of them ends in the abort.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    Bytes bytes;
    bytes.assign(data, data + size);
    for (int kind = 0; kind < 4; ++kind)
        LoadAndStep(bytes, kind);
    // Everything made for an input goes with it.
    if (GetPhysics2DWorld()->world->GetBodyCount() != 1)
        std::abort();
    return 0;
}
