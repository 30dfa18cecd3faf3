#pragma once
// Crc32: the common reflected CRC-32 (polynomial 0xEDB88320) with which
// downloaded content is checked.
#include "Platform/ScriptRuntime/System/Array.h"

#include <cstddef>

namespace Dravik
{

class Crc32 final : public System::Object
{
    ZELKOR_CLASS(Crc32, System::Object)

    // NullReferenceException for null; no bytes give 0.
    static uint32_t Compute(System::Array<uint8_t>* data);
    static uint32_t Compute(const uint8_t* data, size_t length);
};

} // namespace Dravik
