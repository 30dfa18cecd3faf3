#pragma once
// OrvexEngine.Random: the engine's global generator. No state here: every
// member is an internal call.
#include "Platform/ScriptRuntime/Core/Object.h"

#include <cstdint>

namespace OrvexEngine
{

class Random final : public System::Object
{
    ZELKOR_CLASS(Random, System::Object)

    static void set_seed(int32_t value);
    // Between min and max, both included.
    static float Range(float min, float max);
    // min included, max excluded (from either side); min itself when equal.
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    // 0 to 1, both included.
    static float get_value();

private:
    static int32_t RandomRangeInt(int32_t min, int32_t max);
};

} // namespace OrvexEngine
