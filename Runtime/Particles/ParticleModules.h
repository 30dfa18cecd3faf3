#pragma once
// The modules whose behaviour comes later: each keeps its stored "enabled"
// flag, so the sixteen module nodes of a system load in order, and the
// update skips them.
#include "Runtime/Particles/ParticleStorage.h"

template <const char* const* Name> class PendingParticleModule : public ParticleSystemModule
{
public:
    static const char* GetTypeString() { return *Name; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferModuleEnabled(*this, transfer);
    }
};

namespace particlemodulenames
{
inline constexpr const char* kShape = "ShapeModule";
inline constexpr const char* kSize = "SizeModule";
inline constexpr const char* kRotation = "RotationModule";
inline constexpr const char* kColor = "ColorModule";
inline constexpr const char* kUV = "UVModule";
inline constexpr const char* kVelocity = "VelocityModule";
inline constexpr const char* kForce = "ForceModule";
inline constexpr const char* kExternalForces = "ExternalForcesModule";
inline constexpr const char* kClampVelocity = "ClampVelocityModule";
inline constexpr const char* kSizeBySpeed = "SizeBySpeedModule";
inline constexpr const char* kRotationBySpeed = "RotationBySpeedModule";
inline constexpr const char* kColorBySpeed = "ColorBySpeedModule";
inline constexpr const char* kCollision = "CollisionModule";
inline constexpr const char* kSub = "SubModule";
} // namespace particlemodulenames

using ShapeModule = PendingParticleModule<&particlemodulenames::kShape>;
using SizeModule = PendingParticleModule<&particlemodulenames::kSize>;
using RotationModule = PendingParticleModule<&particlemodulenames::kRotation>;
using ColorModule = PendingParticleModule<&particlemodulenames::kColor>;
using UVModule = PendingParticleModule<&particlemodulenames::kUV>;
using VelocityModule = PendingParticleModule<&particlemodulenames::kVelocity>;
using ForceModule = PendingParticleModule<&particlemodulenames::kForce>;
using ExternalForcesModule = PendingParticleModule<&particlemodulenames::kExternalForces>;
using ClampVelocityModule = PendingParticleModule<&particlemodulenames::kClampVelocity>;
using SizeBySpeedModule = PendingParticleModule<&particlemodulenames::kSizeBySpeed>;
using RotationBySpeedModule = PendingParticleModule<&particlemodulenames::kRotationBySpeed>;
using ColorBySpeedModule = PendingParticleModule<&particlemodulenames::kColorBySpeed>;
using CollisionModule = PendingParticleModule<&particlemodulenames::kCollision>;
using SubModule = PendingParticleModule<&particlemodulenames::kSub>;
