/*
 * Keeps the parallel arrays of a system at one length, so that an index names the same particle in
 * each. Resizing, swapping and copying go through one visitor that skips optional arrays not in
 * use; those are sized and given defaults when switched on. AddParticles grows a storage within
 * its limits, and KillParticle removes without keeping order. Random values follow from a
 * particle's stored seed and a salt, so no generator is kept per particle.
 */
#include "Runtime/Particles/ParticleStorage.h"

#include "Runtime/Particles/ParticleRandom.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<std::uint32_t> s_FreshSeed{4919};

// Applies f to every present array (the accumulators in use included).
template <class Storage, class F> void ForEachArray(Storage& s, F&& f)
{
    f(s.position);
    f(s.velocity);
    f(s.stepVelocity);
    if (s.hasRotationAxes)
        f(s.rotationAxis);
    f(s.rotation);
    if (s.hasRotationalSpeeds)
        f(s.rotationalSpeed);
    f(s.size);
    f(s.color);
    f(s.randomSeed);
    f(s.agePercent);
    f(s.inverseLifetime);
    for (int i = 0; i < s.birthAccumulatorCount; ++i)
        f(s.birthAccumulators[i]);
}

// The target must already hold at + from.size() elements.
template <class T> void AppendArray(dynamic_array<T>& to, const dynamic_array<T>& from, int at)
{
    std::copy(from.begin(), from.end(), to.begin() + at);
}
} // namespace

void ParticleStorage::Resize(int n)
{
    // New slots hold no defined values until the caller writes them.
    ForEachArray(*this, [n](auto& array) { array.resize_uninitialized(size_t(n)); });
}

void ParticleStorage::Reserve(int n)
{
    ForEachArray(*this, [n](auto& array) { array.reserve(size_t(n)); });
}

void ParticleStorage::EnsureRotationalSpeeds()
{
    if (hasRotationalSpeeds)
        return;
    hasRotationalSpeeds = true;
    rotationalSpeed.resize_uninitialized(size_t(Count()));
    // Particles already alive start without spin; slots added by a later Resize are not covered by
    // this fill.
    std::fill(rotationalSpeed.begin(), rotationalSpeed.end(), 0.0f);
}

void ParticleStorage::EnsureRotationAxes()
{
    if (hasRotationAxes)
        return;
    hasRotationAxes = true;
    rotationAxis.resize_uninitialized(size_t(Count()));
    std::fill(rotationAxis.begin(), rotationAxis.end(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleStorage::SetBirthAccumulatorCount(int n)
{
    // Two is the size of the birthAccumulators array. Raising the count zeroes the newly used
    // arrays, even if they held values before.
    n = std::clamp(n, 0, 2);
    for (int i = birthAccumulatorCount; i < n; ++i)
    {
        birthAccumulators[i].resize_uninitialized(size_t(Count()));
        std::fill(birthAccumulators[i].begin(), birthAccumulators[i].end(), 0.0f);
    }
    birthAccumulatorCount = n;
}

void ParticleStorage::SetCollectsCollisionEvents(bool on)
{
    if (collectsCollisionEvents == on)
        return;
    collectsCollisionEvents = on;
    if (!on)
        collisionEvents.ClearBuffers();
}

void ParticleStorage::Swap(int i, int j)
{
    ForEachArray(*this, [i, j](auto& array) { std::swap(array[i], array[j]); });
}

void ParticleStorage::CopyParticle(int to, int from)
{
    ForEachArray(*this, [to, from](auto& array) { array[to] = array[from]; });
}

// Expects this storage to be resized to at + other.Count() already. Optional arrays that other
// lacks get their defaults, since Resize left those slots undefined.
void ParticleStorage::AppendFrom(const ParticleStorage& other, int at, bool withAxes, bool withAccumulators)
{
    AppendArray(position, other.position, at);
    AppendArray(velocity, other.velocity, at);
    AppendArray(stepVelocity, other.stepVelocity, at);
    AppendArray(rotation, other.rotation, at);
    if (hasRotationalSpeeds)
    {
        if (other.hasRotationalSpeeds)
            AppendArray(rotationalSpeed, other.rotationalSpeed, at);
        else
            std::fill(rotationalSpeed.begin() + at, rotationalSpeed.begin() + at + other.Count(), 0.0f);
    }
    AppendArray(size, other.size, at);
    AppendArray(color, other.color, at);
    AppendArray(randomSeed, other.randomSeed, at);
    AppendArray(agePercent, other.agePercent, at);
    AppendArray(inverseLifetime, other.inverseLifetime, at);
    if (withAxes && hasRotationAxes)
    {
        if (other.hasRotationAxes)
            AppendArray(rotationAxis, other.rotationAxis, at);
        else
            std::fill(rotationAxis.begin() + at, rotationAxis.begin() + at + other.Count(), Vector3f(0.0f, 1.0f, 0.0f));
    }
    if (withAccumulators)
    {
        for (int i = 0; i < birthAccumulatorCount; ++i)
        {
            if (i < other.birthAccumulatorCount)
                AppendArray(birthAccumulators[i], other.birthAccumulators[i], at);
            else
                std::fill(birthAccumulators[i].begin() + at, birthAccumulators[i].begin() + at + other.Count(), 0.0f);
        }
    }
}

std::uint32_t NextFreshSeed()
{
    // fetch_add returns the old value, so the first call yields 4920. Relaxed order is enough: the
    // counter guards no other data.
    return s_FreshSeed.fetch_add(1, std::memory_order_relaxed) + 1;
}

void ResetFreshSeedForTests()
{
    s_FreshSeed.store(4919);
}

float ParticleRandom01(const ParticleStorage& storage, int index, std::uint32_t salt)
{
    return Rand::ToFloat(RandFirstOutput(storage.randomSeed[index] + salt));
}

int AddParticles(ParticleStorage& storage, int n, int maxParticles)
{
    const int count = storage.Count();
    // 90 live, n = 20 and a limit of 100 give 100, so only ten are added. The 64-bit sum cannot
    // overflow, and a negative n counts as 0.
    const int newCount = int(std::min<std::int64_t>(std::int64_t(count) + std::max(n, 0),
                                                    std::clamp(maxParticles, 0, kMaxParticlesPerSystem)));
    if (newCount < count)
    {
        // The limit was lowered below the live count.
        storage.Resize(newCount);
        // This equals the new count, so the caller's range of new particles is empty.
        return newCount;
    }
    if (newCount == count)
        return count;
    // Capacity is rounded up to a multiple of 64 (65 asks for 128), so small additions seldom
    // reallocate.
    storage.Reserve((newCount + 63) / 64 * 64);
    storage.Resize(newCount);
    return count;
}

void KillParticle(ParticleStorage& storage, int i)
{
    const int last = storage.Count() - 1;
    // Needs a valid i in a storage that is not empty. For the last particle this copies it onto
    // itself and the resize drops it.
    storage.CopyParticle(i, last);
    storage.Resize(last);
}
