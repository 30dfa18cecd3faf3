// System.Random: the subtractive generator (lagged by 55 and 24 over 31-bit
// values). One seed gives one sequence on every machine, so saved seeds
// replay the same draws.
//
//   auto* random = zelkor::New<System::Random>(42);
//   int32_t lane = random->Next(3);       // 0, 1 or 2
//   double unit = random->NextDouble();   // [0, 1)
#pragma once

#include "Platform/ScriptRuntime/Core/Object.h"

#include <cstdint>

namespace System
{

template <class T> class Array;

class Random : public Object
{
    ZELKOR_CLASS(Random, Object)

    // Seeded from the monotonic clock's milliseconds.
    void Ctor();
    // A negative seed gives the sequence of its magnitude (Int32.MinValue
    // that of Int32.MaxValue).
    void Ctor(int32_t seed);

    // [0, Int32.MaxValue).
    virtual int32_t Next();
    // [0, maxValue); 0 for 0. ArgumentOutOfRangeException when negative.
    virtual int32_t Next(int32_t maxValue);
    // [minValue, maxValue); minValue when equal. ArgumentOutOfRangeException
    // when minValue > maxValue. Ranges wider than Int32.MaxValue draw twice.
    virtual int32_t Next(int32_t minValue, int32_t maxValue);
    // [0, 1).
    virtual double NextDouble();

protected:
    virtual double Sample();

private:
    int32_t InternalSample();
    double SampleForLargeRange();

    int32_t m_Inext;
    int32_t m_Inextp;
    Array<int32_t>* m_SeedArray;
};

} // namespace System
