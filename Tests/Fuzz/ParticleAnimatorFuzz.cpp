// Legacy particle animators come from scene files: any stored bytes, read in
// either byte order or through the converting read, leave an animator whose
// damping lies in 0..1 and whose autodestruct state is 0, 1 or 2, and that
// animates particles (of any life, dead or not) without reading outside its
// colour keys.
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Fuzz/Common/FuzzSupport.h"
#include "Tests/Fuzz/Common/ObjectReadFuzzing.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
using Bytes = dynamic_array<uint8_t>;

void BringUp()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    BringUpObjectModel({ClassOf<ParticleEmitter>(), ClassOf<ParticleAnimator>()});
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

ParticleAnimator* NewAnimator(GameObject*& owner)
{
    owner = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    Check(owner != nullptr);
    owner->Reset();
    AddComponentToGameObject(*owner, kClassIDTransform);
    owner->WakeAfterLoad(kAwakeMadeInCode);
    owner->Activate();
    auto* animator = static_cast<ParticleAnimator*>(AddComponentToGameObject(*owner, kClassIDParticleAnimator));
    Check(animator != nullptr);
    return animator;
}

template <class Read> void LoadAndAnimate(Bytes& bytes, Read read)
{
    GameObject* owner = nullptr;
    ParticleAnimator* animator = NewAnimator(owner);
    read(*animator, bytes);
    Check(animator->damping >= 0.0f && animator->damping <= 1.0f);
    Check(animator->autodestruct >= 0 && animator->autodestruct <= 2);
    dynamic_array<LegacyParticle> particles;
    const float lives[] = {4.0f, 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 1e-30f};
    for (float life : lives)
    {
        LegacyParticle p{};
        p.lifeStart = life;
        p.lifeLeft = 0.5f;
        particles.push_back(p);
    }
    LegacyFrameInfo info;
    info.particleSize = 1.0f;
    info.longestLifetime = 4.0f;
    for (int frame = 0; frame < 3; ++frame)
        animator->Update(particles, info, 0.1f);
    Check(particles.size() <= 5);
    // The particles are gone after 0.5 s; an armed animator then schedules
    // its object's destruction, which the harness does itself instead.
    DestroyObjectHighLevel(owner);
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
    const auto add = [&](auto change)
    {
        GameObject* owner = nullptr;
        ParticleAnimator* animator = NewAnimator(owner);
        change(*animator);
        Bytes bytes = fuzzobjects::StreamWriteObject(*animator);
        OrvexFuzzAddSeed(corpus, bytes.data(), bytes.size());
        DestroyObjectHighLevel(owner);
    };
    add([](ParticleAnimator&) {});
    add(
        [](ParticleAnimator& a)
        {
            a.autodestruct = 2;
            a.damping = 0.25f;
            a.sizeGrow = -0.5f;
            a.force = Vector3f(0, -9.81f, 0);
            a.rndForce = Vector3f(1, 2, 3);
            a.worldRotationAxis = Vector3f(0, 1, 0);
            a.doesAnimateColor = false;
        });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    BringUp();
    Bytes bytes;
    bytes.assign(data, data + size);
    LoadAndAnimate(bytes, [](ParticleAnimator& a, Bytes& b) { fuzzobjects::StreamReadObject<StreamReadTransfer>(a, b); });
    LoadAndAnimate(bytes,
                   [](ParticleAnimator& a, Bytes& b) { fuzzobjects::StreamReadObject<SwappedStreamReadTransfer>(a, b); });
    LoadAndAnimate(bytes, [](ParticleAnimator& a, Bytes& b) { fuzzobjects::ConvertingReadObject(a, b); });
    return 0;
}
