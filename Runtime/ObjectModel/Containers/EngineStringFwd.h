#pragma once
// Light declarations of the engine string types for headers that only pass
// them by reference.
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

#include <cstddef>
#include <iosfwd>

template <class T, MemoryLabel Label = kMemSTL, size_t Alignment = 16> class LabelledAllocator;

using EngineString = std::basic_string<char, std::char_traits<char>, LabelledAllocator<char, kMemString, 16>>;
using TempString = std::basic_string<char, std::char_traits<char>, LabelledAllocator<char, kMemTempAlloc, 16>>;
