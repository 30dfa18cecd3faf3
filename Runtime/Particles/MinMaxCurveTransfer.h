#pragma once
// The stored forms of the particle parameters, for the module transfers.
#include "Runtime/ObjectModel/Maths/AnimationCurveTransfer.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"

#include <cmath>

// Non-finite stored floats take the value the field had at construction.
inline void ReplaceNonFinite(float& value, float fallback)
{
    if (!std::isfinite(value))
        value = fallback;
}

template <class TransferFunction> void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    TRANSFER(scalar);
    TRANSFER(maxCurve);
    TRANSFER(minCurve);
    TRANSFER(minMaxState);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        AfterRead();
}

template <class TransferFunction> void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    TRANSFER(maxGradient);
    TRANSFER(minGradient);
    transfer.Transfer(reinterpret_cast<GradientStoredKey&>(minColor), "minColor");
    transfer.Transfer(reinterpret_cast<GradientStoredKey&>(maxColor), "maxColor");
    TRANSFER(minMaxState);
    transfer.Align();
}
