// OrvexEngine.LayerMask: bit n stands for layer n. The name lookups are
// internal calls into the engine's layer table.
#pragma once

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Array.h"
#include "Platform/ScriptRuntime/System/String.h"

#include <cstdint>

namespace OrvexEngine
{

struct LayerMask
{
    int32_t value;

    constexpr LayerMask() : value(0) {}
    constexpr LayerMask(int32_t mask) : value(mask) {}
    constexpr operator int32_t() const { return value; }

    int32_t get_value() const { return value; }
    void set_value(int32_t mask) { value = mask; }

    // "" for a layer outside 0 to 31 (the engine logs it).
    static System::String* LayerToName(int32_t layer);
    // -1 for a name that is not a layer.
    static int32_t NameToLayer(System::String* layerName);
    // NullReferenceException for a null array; unknown names add nothing.
    static int32_t GetMask(System::Array<System::String*>* layerNames);
};

static_assert(sizeof(LayerMask) == 4, "a 32-bit mask");

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::LayerMask);
