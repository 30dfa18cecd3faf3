// The 2D physics settings come from the main data file: any stored bytes,
// read in either byte order, leave settings that wake and step the world
// without aborting it and without writing a non-finite pose.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/Transfer/MemoryCaches.h"
#include "Runtime/Serialization/Transfer/StreamReadTransfer.h"
#include "Runtime/Serialization/Transfer/StreamWriteTransfer.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Common/VirtualFrameClock.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Runtime/Physics2D/Physics2DTimeSupport.h"

#include <cmath>
#include <cstdlib>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// Installs no settings object: each LoadAndStep sets its own before it uses the world.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel({ExtraClass{kClassIDPhysics2DSettings, &Physics2DSettings::RegisterClassWithBases,
                                   &Physics2DSettings::InitializeClass, &Physics2DSettings::CleanupClass}});
    Physics2DModuleInitialize();
}

// Writes with options 0, the value Read passes too, so both walk the same fields.
Bytes Write(Physics2DSettings& settings)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    StreamWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    settings.VirtualTransfer(transfer);
    transfer.GetCachedWriter().CompleteWriting();
    return bytes;
}

// Reader selects the byte order at compile time; both readers are built from the same two
// arguments, so the steps are shared.
template <class Reader> void Read(Physics2DSettings& settings, Bytes& bytes)
{
    MemoryCacheReader source(bytes);
    Reader transfer(0, kMemDefault);
    transfer.GetCachedReader().InitRead(source, 0, bytes.size());
    settings.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

// Returns settings as Reset leaves them, never null. The caller destroys them.
Physics2DSettings* NewSettings()
{
    Object* object = Produce(kClassIDPhysics2DSettings, 0, kMemBaseObject, kCreateObjectInsertLocked);
    if (object == nullptr)
        std::abort();
    object->Reset();
    return static_cast<Physics2DSettings*>(object);
}

// Adds nothing to its base. It lets a Box2D body made directly by this code drive a transform,
// with no Rigidbody2D component in between.
class FuzzLink : public Physics2DBodyLink
{
};

// Loads the bytes as the settings, then runs ten fixed steps of a falling
// box and a resting one.
template <class Reader> void LoadAndStep(Bytes& bytes)
{
    // The settings are read, checked, installed and woken before any body is made, so the whole
    // simulation below runs under the values from the input.
    Physics2DSettings* settings = NewSettings();
    Read<Reader>(*settings, bytes);
    settings->CheckConsistency();
    SetGameManager(kPhysics2DSettings, settings);
    settings->WakeAfterLoad(kAwakeMadeInCode);

    GameObject* gameObject =
        static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    gameObject->Reset();
    AddComponentToGameObject(*gameObject, kClassIDTransform);
    gameObject->WakeAfterLoad(kAwakeMadeInCode);
    gameObject->Activate();

    b2World* world = GetPhysics2DWorld()->world;
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    // The box has half extents of 0.5, so it spans 1.5 to 2.5 in height, while the ground box
    // around the origin spans -0.5 to 0.5. They start one unit apart.
    definition.position.Set(0.0f, 2.0f);
    b2Body* body = world->CreateBody(&definition);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    // Read after the settings have woken, because the tuning follows the input. Both fixtures are
    // made from this shape; CreateFixture clones it, so the local may go out of scope.
    box.m_radius = Box2DAdapter::GetTuning().polygonRadius;
    body->CreateFixture(&box, 1.0f);
    // A default definition gives a static body at the origin, which gravity does not move.
    b2BodyDef groundDefinition;
    b2Body* ground = world->CreateBody(&groundDefinition);
    ground->CreateFixture(&box, 0.0f);

    FuzzLink link;
    link.body = body;
    link.transform = gameObject->GetTransform();
    link.interpolate = 1;
    GetPhysics2DManager()->AddBody(link);
    VirtualFrameClock frames;
    frames.Start();
    physics2dtest::LoadTimeSettings(frames.Time(), 0.02f);
    for (int step = 0; step < 10; ++step)
    {
        // The fixed step moves the bodies, and the short frame after it puts the interpolation at
        // a time past that step.
        frames.Frame(double(GetFixedDeltaTime()), [] { Physics2DFixedUpdateHook(); });
        frames.Frame(0.005);
        Physics2DInterpolateHook();
        // The pose is checked after every pass, so a bad value is caught in the pass that wrote
        // it.
        const Vector3f position = link.transform->GetPosition();
        const Quaternionf rotation = link.transform->GetRotation();
        if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
            !std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
            !std::isfinite(rotation.w))
            std::abort();
    }
    // The link is a local that points at the body and the transform, so it has to leave the
    // manager before either is destroyed and before this function returns.
    GetPhysics2DManager()->RemoveBody(link);
    world->DestroyBody(body);
    world->DestroyBody(ground);
    DestroyOneObject(gameObject);
    DestroyOneObject(settings);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUp();
    return 0;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    BringUp();
    // Each seed starts from fresh settings, so a change made for one does not reach the next.
    const auto add = [&](auto change)
    {
        Physics2DSettings* settings = NewSettings();
        change(*settings);
        Bytes bytes = Write(*settings);
        OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
        DestroyOneObject(settings);
    };
    add([](Physics2DSettings&) {});
    add(
        [](Physics2DSettings& s)
        {
            // Gravity points up and sideways here, so the box moves away from the ground instead
            // of towards it.
            s.m_Gravity = Vector2f(3.0f, 40.0f);
            s.m_VelocityIterations = 1;
            s.m_MinPenetrationForPenalty = 0.5f;
            s.m_LayerCollisionMatrix[3] = 0;
            s.m_ChangeStopsCallbacks = true;
        });
    add(
        [](Physics2DSettings& s)
        {
            s.m_Gravity = Vector2f(0.0f, 0.0f);
            // The stored length of the matrix is part of the data, so this seed offers an array of
            // five entries.
            s.m_LayerCollisionMatrix.resize_uninitialized(5);
        });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    Bytes bytes;
    bytes.assign(data, data + size);
    // The two runs see different values in the same bytes: 00 00 80 3F is 1.0 as a little-endian
    // float, but about 4.6e-41 with its bytes swapped. The first run removes its bodies, so the
    // second starts from the same world.
    LoadAndStep<StreamReadTransfer>(bytes);
    LoadAndStep<SwappedStreamReadTransfer>(bytes);
    // Gravity and tuning of the last input stay; the world is left empty.
    if (GetPhysics2DWorld()->world->GetBodyCount() != 1)
        std::abort();
    return 0;
}
