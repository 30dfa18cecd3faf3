/*
 * Applies wind zones to particle velocities in two stages. GatherSources copies the zones into the
 * system state with their pulsed strength already worked out, and Update then reads only that
 * copy. GatherSources therefore has to run first, and again whenever the zones or the time should
 * count anew.
 */
#include "Runtime/Meshes/TreeBillboards.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/Particles/ParticleModules.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>

float PulsedWindStrength(float mainStrength, float pulseMagnitude, float pulseFrequency, float t)
{
    const float phi = t * pulseFrequency;
    // 0.333, not a third: the strongest pulse is 1 + 0.999 x the magnitude.
    return mainStrength *
           (1.0f + pulseMagnitude * 0.333f * (std::cos(phi) + std::cos(0.375f * phi) + std::cos(0.05f * phi)));
}

void ExternalForcesModule::GatherSources(ParticleSystemState& state)
{
    // Cleared before the manager is checked, so that without a wind manager no sources from an
    // earlier call stay in effect.
    state.externalForceSources.clear();
    WindManager* wind = GetWindManager();
    if (wind == nullptr)
        return;
    const std::vector<WindZoneRecord*>& zones = wind->GetWindZones();
    state.externalForceSources.reserve(zones.size());
    // Time is scaled by pi: at a pulse frequency of 1 the fastest cosine goes from 1 to -1 in one
    // second.
    const float t = float(GetTimeSinceLevelLoad()) * 3.14159274f;
    for (const WindZoneRecord* zone : zones)
    {
        if (zone == nullptr)
            continue;
        ExternalForceSource source;
        source.center = zone->position;
        source.axis = zone->forward;
        source.mode = zone->mode;
        source.radius = zone->radius;
        source.strength = PulsedWindStrength(zone->strength, zone->pulseMagnitude, zone->pulseFrequency, t);
        state.externalForceSources.push_back(source);
    }
}

void ExternalForcesModule::ReleaseSources(ParticleSystemState& state)
{
    state.externalForceSources.clear();
    state.externalForceSources.shrink_to_fit();
}

void ExternalForcesModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                  ParticleStorage& storage, int from, int to, float dt) const
{
    if (state.externalForceSources.empty() || from >= to)
        return;
    // Zones are in world space. Particles that move with the transform are stored in its local
    // space, so the wind is brought there too.
    Matrix4x4f m = IdentityMatrix();
    if (settings.moveWithTransform)
        Matrix4x4f::InvertAffine(state.localToWorld, m);
    const MinMaxAABB& bounds = state.closedFormBounds;
    AABB box;
    box.m_Center = (bounds.m_Min + bounds.m_Max) * 0.5f;
    box.m_Extent = (bounds.m_Max - bounds.m_Min) * 0.5f;
    for (const ExternalForceSource& source : state.externalForceSources)
    {
        const float s = source.strength * multiplier;
        if (source.mode == 0)
        {
            const Vector3f push = m.MultiplyVector3(source.axis) * s * dt;
            for (int i = from; i < to; ++i)
                storage.velocity[i] += push;
        }
        else if (source.mode == 1)
        {
            const Vector3f c = m.MultiplyPoint3(source.center);
            const float r = source.radius;
            // Empty bounds (nothing computed yet) read as far away.
            const bool boundsValid = bounds.m_Min.x <= bounds.m_Max.x && bounds.m_Min.y <= bounds.m_Max.y &&
                                     bounds.m_Min.z <= bounds.m_Max.z;
            // The strict comparison also skips a radius of 0, which keeps the division by r below
            // from dividing by zero.
            if (!boundsValid || !(SqrDistancePointAABB(c, box) < r * r))
                continue;
            for (int i = from; i < to; ++i)
            {
                const Vector3f v = c - storage.position[i];
                const float dist = Magnitude(v);
                const Vector3f dir = dist > 0.00001f ? v / dist : Vector3f(0.0f, 0.0f, 0.0f);
                // The pull towards the centre fades with the square of the distance: full at the
                // centre, 0.75 at half the radius and 0 from the radius outwards.
                float f = dist / r;
                f = f < 0.0f ? 0.0f : std::min(f, 1.0f);
                storage.velocity[i] += dir * s * (1.0f - f * f) * dt;
            }
        }
    }
}
