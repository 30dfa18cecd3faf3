#pragma once
// A rotation curve in its compressed stored form: key times as hundredths of
// a second (differences, integer-packed), values as packed quaternions and
// slopes as 6-bit floats (4 per key when every in-slope equals its
// out-slope, else 8: all in-slopes, then all out-slopes).
#include <string>

#include "Runtime/Animation/AnimationCurveRecords.h"
#include "Runtime/ObjectModel/Maths/PackedBitVector.h"

struct CompressedAnimationCurve
{
    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int32_t m_PreInfinity = 0;
    int32_t m_PostInfinity = 0;
    std::string m_Path;

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    static constexpr bool kMightContainReferences = false;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Path);
        TRANSFER(m_Times);
        TRANSFER(m_Values);
        TRANSFER(m_Slopes);
        TRANSFER(m_PreInfinity);
        TRANSFER(m_PostInfinity);
    }
};

void CompressQuatCurve(const QuaternionCurve& source, CompressedAnimationCurve& compressed);
// Keys come from the time vector; values and slopes that are not stored
// for a key are the identity and zero slopes.
void DecompressQuatCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& destination);
