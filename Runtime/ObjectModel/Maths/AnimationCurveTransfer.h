#pragma once
// The stored form of a curve, shared by every owner that keeps one (clips,
// particle modules, audio sources, script fields). Owners include this
// header and transfer the curve as a field: TRANSFER(m_Curve).
//
//   "AnimationCurve" version 2
//     "m_Curve"        vector of "Keyframe" (time, value, inSlope, outSlope)
//     "m_PreInfinity"  int
//     "m_PostInfinity" int
//
// All three carry meta flag 1. A key is its memory (16, 40 or 52 bytes for
// float, Vector3f and Quaternionf values), so stream reads copy a key array
// in one piece. Every read ends by resetting the evaluation caches; keys are
// kept in stored order, unchecked.
#include "Runtime/ObjectModel/Maths/AnimationCurve.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"
#include "Runtime/Serialization/Transfer/TransferFlags.h"

template <class T> template <class TransferFunction> void KeyframeTpl<T>::Transfer(TransferFunction& transfer)
{
    TRANSFER(time);
    TRANSFER(value);
    TRANSFER(inSlope);
    TRANSFER(outSlope);
}

template <class T> template <class TransferFunction> void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kCurveFieldFlags = TransferMetaFlags(1);
    transfer.SetVersion(2);
    transfer.Transfer(m_Curve, "m_Curve", kCurveFieldFlags);
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", kCurveFieldFlags);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", kCurveFieldFlags);
    if constexpr (TransferFunction::IsReading())
        InvalidateCache();
}
