/*
 * Moves the settings of the particle modules through a transfer object and brings them into the
 * ranges the simulation can work with. One Transfer template per module handles reading as well as
 * the other directions, so the order of its calls holds for all of them. Each starts with the
 * enabled state shared by the modules. Limits are applied in two places: some values are replaced
 * inside Transfer while reading, the others in Validate, which can also be run on values that did
 * not come from a transfer.
 */
#include "Runtime/Particles/ParticleModules.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Particles/MinMaxCurveTransfer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleTransferKinds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Curves give a scalar that is not above 0 as 0 (NaN included).
void ScalarAtLeastZero(MinMaxCurve& curve)
{
    curve.SetScalar(curve.GetScalar() > 0.0f ? curve.GetScalar() : 0.0f);
}

float Clamped(float value, float low, float high, float fallback)
{
    // The finite test has to come first, because clamp lets NaN through. An infinite value also
    // takes the fallback, not the nearer end.
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}
} // namespace

template <class TransferFunction> void VelocityModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(inWorldSpace);
    transfer.Align();
}
ORVEX_PARTICLE_TRANSFER(VelocityModule)

template <class TransferFunction> void ForceModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(inWorldSpace);
    TRANSFER(randomizePerFrame);
    transfer.Align();
}
ORVEX_PARTICLE_TRANSFER(ForceModule)

template <class TransferFunction> void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(magnitude);
    TRANSFER(separateAxis);
    TRANSFER(inWorldSpace);
    // Align stands after the flags and before the float that follows them, so a new flag belongs
    // above it.
    transfer.Align();
    TRANSFER(dampen);
}
ORVEX_PARTICLE_TRANSFER(ClampVelocityModule)

void ClampVelocityModule::Validate()
{
    // A non-finite dampen becomes 1 here, whereas CollisionModule falls back to 0.
    dampen = Clamped(dampen, 0.0f, 1.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
        ScalarAtLeastZero(*curve);
}

template <class TransferFunction> void ExternalForcesModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(multiplier);
    // Replaced only when reading, so the other directions pass the value on as it is.
    if constexpr (TransferFunction::IsReading())
        ReplaceNonFinite(multiplier, 1.0f);
}
ORVEX_PARTICLE_TRANSFER(ExternalForcesModule)

template <class TransferFunction> void UVModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(frameOverTime);
    TRANSFER(tilesX);
    TRANSFER(tilesY);
    TRANSFER(animationType);
    TRANSFER(rowIndex);
    TRANSFER(cycles);
    TRANSFER(randomRow);
    transfer.Align();
}
ORVEX_PARTICLE_TRANSFER(UVModule)

void UVModule::Validate()
{
    animationType = std::clamp(animationType, 0, 1);
    // The tile counts are settled in this order because the cap on tilesY divides by tilesX, which
    // must be at least 1 by then. With tilesX at 65536, tilesY can be at most 32767.
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    // The frame count is their product: past an int it wraps, to 0 for
    // 65536 x 65536, and the frame index is taken modulo it.
    tilesY = std::min(tilesY, std::numeric_limits<int>::max() / tilesX);
    // Whole cycles, at least one; beyond an int's range (or NaN) one.
    const float whole = std::isfinite(cycles) && std::fabs(cycles) < 2.0e9f ? std::trunc(cycles) : 1.0f;
    // So 2.7 cycles become 2, while 0.5 and -3 become 1.
    cycles = whole > 1.0f ? whole : 1.0f;
    // This needs the final tilesY, since the last valid row is one below it.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    const float s = frameOverTime.GetScalar();
    // The scalar is held between 0 and 1. NaN fails the comparison and becomes 0.
    frameOverTime.SetScalar(s > 0.0f ? std::min(s, 1.0f) : 0.0f);
}

template <class TransferFunction> void ColorModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(gradient);
}
ORVEX_PARTICLE_TRANSFER(ColorModule)

template <class TransferFunction> void SizeModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(curve);
}
ORVEX_PARTICLE_TRANSFER(SizeModule)

template <class TransferFunction> void RotationModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(curve);
}
ORVEX_PARTICLE_TRANSFER(RotationModule)

namespace
{
// Both ends finite; a non-finite end takes the default's.
void FiniteRange(Vector2f& range)
{
    ReplaceNonFinite(range.x, 0.0f);
    ReplaceNonFinite(range.y, 1.0f);
}

// At least 0.001 wide, the lower end moving down.
void LowerEndDown(Vector2f& range)
{
    // Non-finite ends are replaced first; a comparison with NaN is false and would leave the range
    // as it was.
    FiniteRange(range);
    // The upper end is kept: a range of (5, 3) becomes (2.999, 3).
    if (range.y - 0.001f < range.x)
        range.x = range.y - 0.001f;
}
} // namespace

template <class TransferFunction> void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(gradient);
    TRANSFER(range);
}
ORVEX_PARTICLE_TRANSFER(ColorBySpeedModule)

void ColorBySpeedModule::Validate()
{
    LowerEndDown(range);
}

template <class TransferFunction> void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(curve);
    TRANSFER(range);
}
ORVEX_PARTICLE_TRANSFER(SizeBySpeedModule)

void SizeBySpeedModule::Validate()
{
    LowerEndDown(range);
}

template <class TransferFunction> void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferModuleEnabled(*this, transfer);
    TRANSFER(curve);
    TRANSFER(range);
}
ORVEX_PARTICLE_TRANSFER(RotationBySpeedModule)

void RotationBySpeedModule::Validate()
{
    // Here the lower end is kept and the upper one moves, unlike in the colour and size modules:
    // (5, 3) becomes (5, 5.001).
    FiniteRange(range);
    if (!(range.x + 0.001f < range.y))
        range.y = range.x + 0.001f;
}

template <class TransferFunction> void CollisionModule::Transfer(TransferFunction& transfer)
{
    // Each plane is transferred under its own name, given by its place in this list. Raising
    // kMaxPlanes without adding names would leave null entries.
    static const char* const kPlaneNames[kMaxPlanes] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
    TransferModuleEnabled(*this, transfer);
    TRANSFER(type);
    for (int i = 0; i < kMaxPlanes; ++i)
        transfer.Transfer(planes[i], kPlaneNames[i]);
    TRANSFER(dampen);
    TRANSFER(bounce);
    TRANSFER(energyLossOnCollision);
    TRANSFER(minKillSpeed);
    TRANSFER(particleRadius);
    transfer.Align();
    TRANSFER(collidesWith);
    TRANSFER(quality);
    transfer.Align();
    TRANSFER(voxelSize);
    TRANSFER(collisionMessages);
    // These two are not touched by Validate, so this is where a non-finite value is caught, and no
    // range is imposed on them.
    if constexpr (TransferFunction::IsReading())
    {
        ReplaceNonFinite(minKillSpeed, 0.0f);
        ReplaceNonFinite(voxelSize, 0.5f);
    }
}
ORVEX_PARTICLE_TRANSFER(CollisionModule)

void CollisionModule::Validate()
{
    dampen = Clamped(dampen, 0.0f, 1.0f, 0.0f);
    // Bounce may go up to 2, unlike the other two factors, which end at 1; a non-finite bounce
    // becomes 1.
    bounce = Clamped(bounce, 0.0f, 2.0f, 1.0f);
    energyLossOnCollision = Clamped(energyLossOnCollision, 0.0f, 1.0f, 0.0f);
    // The radius has a floor but no upper limit. The finite test keeps an infinite radius from
    // passing through max.
    particleRadius = std::isfinite(particleRadius) ? std::max(particleRadius, 0.01f) : 0.01f;
}

template <class TransferFunction> void SubModule::Transfer(TransferFunction& transfer)
{
    // The order ties each name to a slot: 0 and 1 are birth, 2 and 3 collision, 4 and 5 death.
    // Reordering the list would attach stored targets to other events.
    static const char* const kNames[kSlots] = {"subEmitterBirth",      "subEmitterBirth1", "subEmitterCollision",
                                               "subEmitterCollision1", "subEmitterDeath",  "subEmitterDeath1"};
    TransferModuleEnabled(*this, transfer);
    for (int i = 0; i < kSlots; ++i)
        transfer.Transfer(targets[i], kNames[i]);
}
ORVEX_PARTICLE_TRANSFER(SubModule)
