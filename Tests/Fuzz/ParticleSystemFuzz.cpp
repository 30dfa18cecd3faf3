// Particle systems come from scene files: any stored bytes, read in either
// byte order or through the converting read, leave a system whose clamped
// settings hold, and that plays and steps ten frames without aborting.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cmath>
#include <cstdlib>

namespace
{
using Bytes = dynamic_array<uint8_t>;

// The static flag makes every call after the first return at once, so the initializer, the seed
// writer and each input can call this without registering the object model twice.
void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel({ClassOf<ParticleSystem>()});
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A system on an active game object, as a scene holds it.
ParticleSystem* NewSystem(GameObject*& owner)
{
    // The owner is built in steps: reset to its defaults, given its transform, woken and
    // activated. The particle system is added last, so it joins an object that is already active.
    owner = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    Check(owner != nullptr);
    owner->Reset();
    AddComponentToGameObject(*owner, kClassIDTransform);
    owner->WakeAfterLoad(kAwakeMadeInCode);
    owner->Activate();
    ParticleSystem* system = static_cast<ParticleSystem*>(AddComponentToGameObject(*owner, kClassIDParticleSystem));
    Check(system != nullptr);
    // Paused here, the system waits for LoadAndStep to call Play, which happens only after the
    // stored bytes are read and the settings checked.
    system->Pause();
    return system;
}

Bytes Write(ParticleSystem& system)
{
    return fuzzobjects::StreamWriteObject(system);
}

template <class Reader> void StreamRead(ParticleSystem& system, Bytes& bytes)
{
    fuzzobjects::StreamReadObject<Reader>(system, bytes);
}

void ConvertingRead(ParticleSystem& system, Bytes& bytes)
{
    fuzzobjects::ConvertingReadObject(system, bytes);
}

// Read is any callable that takes the system and the bytes. Each call builds its own owner and
// system and destroys them at the end, so the three readings of one input share only the byte
// buffer.
template <class Read> void LoadAndStep(Bytes& bytes, Read read)
{
    GameObject* owner = nullptr;
    ParticleSystem* system = NewSystem(owner);
    read(*system, bytes);
    const ParticleSystemSettings& settings = system->GetSettings();
    // The comparisons state what must hold, so a NaN fails them too: NaN >= 0.1f is false and
    // Check aborts.
    Check(settings.lengthInSec >= 0.1f && settings.lengthInSec <= 100000.0f);
    // Only the lower bounds are checked for these two, so a very large delay or speed passes and
    // has to survive the frames below.
    Check(settings.startDelay >= 0.0f && settings.speed >= 0.0f);
    Check(system->GetInitialModule().maxNumParticles >= 0);
    Check(system->GetInitialModule().startLifetime.GetScalar() >= 0.05f);
    Check(system->GetEmissionModule().rate.GetScalar() >= 0.0f);
    const CollisionModule& collision = system->GetCollisionModule();
    Check(collision.dampen >= 0.0f && collision.dampen <= 1.0f && collision.bounce >= 0.0f && collision.bounce <= 2.0f);
    Check(collision.particleRadius >= 0.01f);
    system->Play();
    // Ten frames of 0.02 s make 0.2 s of play. A start delay of 0.05 s, as one seed has, runs out
    // in the third frame, at 0.06 s at normal speed.
    for (int frame = 0; frame < 10; ++frame)
    {
        BeginParticleFrameWithDelta(0.02f);
        EndParticleFrameWithDelta(0.02f);
        Check(system->GetParticleCount() <= kMaxParticlesPerSystem);
    }
    system->Simulate(0.5f, true);
    // The frame functions above take no system argument, so an owner left behind would still exist
    // while the next reading plays its frames.
    DestroyObjectHighLevel(owner);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BringUp();
    return 0;
}

// Each input plays ten frames three times over: fewer mutations than the
// readers that only read.
extern "C" size_t OrvexFuzzMutationCount()
{
    return 500;
}

extern "C" void OrvexFuzzSeeds(OrvexFuzzCorpus* corpus)
{
    BringUp();
    // Each seed is a fresh system, altered by the callable and written in native order. The first
    // reading of a seed therefore gets well-formed bytes, while the swapped one gets the same
    // bytes with their values reversed.
    const auto add = [&](auto change)
    {
        GameObject* owner = nullptr;
        ParticleSystem* system = NewSystem(owner);
        change(*system);
        Bytes bytes = Write(*system);
        OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
        DestroyObjectHighLevel(owner);
    };
    add([](ParticleSystem&) {});
    add(
        [](ParticleSystem& s)
        {
            // At 50 particles a second, a 0.02 s frame is worth one particle. The second burst at
            // 0.1 s falls around the fifth frame, and the 0.2 s length ends with the tenth.
            s.GetEmissionModule().rate.SetScalar(50.0f);
            s.GetEmissionModule().m_BurstCount = 2;
            s.GetEmissionModule().burstTime[1] = 0.1f;
            s.GetSettings().looping = false;
            s.GetSettings().lengthInSec = 0.2f;
            s.GetInitialModule().gravityModifier = 1.0f;
        });
    add(
        [](ParticleSystem& s)
        {
            s.GetSettings().moveWithTransform = false;
            s.GetSettings().prewarm = true;
            s.GetSettings().startDelay = 0.05f;
            s.GetInitialModule().startColor.minMaxState = 3;
            s.GetInitialModule().startSize.minMaxState = 2;
            s.GetInitialModule().startLifetime.minMaxState = 3;
            s.GetEmissionModule().m_Type = 1;
        });
    // The modules that reach outside: world collisions with messages (no
    // physics here), planes, wind, and a system that feeds itself.
    add(
        [](ParticleSystem& s)
        {
            s.GetCollisionModule().enabled = true;
            s.GetCollisionModule().type = 1;
            s.GetCollisionModule().quality = 1;
            s.GetCollisionModule().collisionMessages = true;
            s.GetExternalForcesModule().enabled = true;
            SubModule& sub = s.GetSubModule();
            sub.enabled = true;
            for (PPtr<ParticleSystem>& target : sub.targets)
                target = &s;
        });
    add(
        [](ParticleSystem& s)
        {
            s.GetCollisionModule().enabled = true;
            // The plane refers to the system's own transform, so the seed needs no second object.
            s.GetCollisionModule().planes[0] = s.GetGameObject().GetTransform();
            s.GetCollisionModule().energyLossOnCollision = 0.5f;
            s.GetCollisionModule().minKillSpeed = 0.1f;
        });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    Bytes bytes;
    bytes.assign(data, data + size);
    LoadAndStep(bytes, [](ParticleSystem& s, Bytes& b) { StreamRead<StreamReadTransfer>(s, b); });
    LoadAndStep(bytes, [](ParticleSystem& s, Bytes& b) { StreamRead<SwappedStreamReadTransfer>(s, b); });
    LoadAndStep(bytes, ConvertingRead);
    return 0;
}
