#pragma once
// OrvexEngine.CacheIndex: one entry of the download cache's index as
// scripts see it: the entry's name, the bytes it holds and when it expires
// (seconds since 1970).
#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

struct CacheIndex
{
    System::String* name;
    int32_t bytesUsed;
    int32_t expires;
};

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::CacheIndex);
