#pragma once
// SeededRandom: draws from the runtime's subtractive generator, seeded
// explicitly or from the accelerometer (the clock when the device lies
// still), so a run can be replayed from its seed. IRandomSource is what
// game code draws through; the shape draws it names are not offered here.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Color.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector2.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace System
{
class Random;
}

namespace Dravik
{

class IRandomSource : public zelkor::Interface
{
    ZELKOR_INTERFACE(IRandomSource)
    virtual float Value() = 0;
    virtual float Range(float min, float max) = 0;
    virtual int32_t Range(int32_t min, int32_t max) = 0;
    virtual OrvexEngine::Vector2 InsideUnitCircle() = 0;
    virtual OrvexEngine::Vector3 InsideUnitSphere() = 0;
    virtual OrvexEngine::Vector3 OnUnitSphere() = 0;
    virtual OrvexEngine::Quaternion Rotation() = 0;
    virtual OrvexEngine::Quaternion RotationUniform() = 0;
    virtual OrvexEngine::Color ColorHSV() = 0;
};

class SeededRandom final : public System::Object, public IRandomSource
{
    ZELKOR_CLASS(SeededRandom, System::Object)

    // From the accelerometer's x, else from the clock (ClockSeed).
    void Ctor();
    void Ctor(int32_t seed);

    int32_t get_seed() const { return seed; }

    // [0, 1).
    float Value() override;
    // min + Value * (max - min).
    float Range(float min, float max) override;
    // [min, max); min when equal. ArgumentOutOfRangeException when max < min.
    int32_t Range(int32_t min, int32_t max) override;

    // Not offered: NotImplementedException.
    OrvexEngine::Vector2 InsideUnitCircle() override;
    OrvexEngine::Vector3 InsideUnitSphere() override;
    OrvexEngine::Vector3 OnUnitSphere() override;
    OrvexEngine::Quaternion Rotation() override;
    OrvexEngine::Quaternion RotationUniform() override;
    OrvexEngine::Color ColorHSV() override;

    // x * 2^31 in single precision, truncated and saturated.
    static int32_t AccelerationSeed(float x);
    // The last eight decimal digits of the local time's ticks.
    static int32_t ClockSeed();

    // Times the engine's generator against the runtime's over 10,000,000
    // draws a loop; the readings are not kept.
    static void CompareGenerators();

    int32_t seed;
    System::Random* generator;
};

} // namespace Dravik
