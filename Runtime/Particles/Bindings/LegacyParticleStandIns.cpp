/*
 * Enters the two legacy component classes in the class registry under their IDs, passing one
 * registration function each and null for the remaining callbacks.
 */
#include "Runtime/Particles/Bindings/LegacyParticleStandIns.h"

#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

void RegisterLegacyParticleClasses()
{
    RegisterClassInitCallbacks(ParticleEmitter::kClassID, &ParticleEmitter::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
    RegisterClassInitCallbacks(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClassWithBases, nullptr, nullptr,
                               nullptr);
}
