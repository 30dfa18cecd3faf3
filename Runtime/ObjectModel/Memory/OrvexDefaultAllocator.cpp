/*
 * Instantiates both system-heap allocators for LowLevelAllocator, matching the header's extern
 * declarations.
 */
#include "Runtime/ObjectModel/Memory/OrvexDefaultAllocatorImpl.h"

template class OrvexDefaultAllocator<LowLevelAllocator>;
template class IphoneNewLabelAllocator<LowLevelAllocator>;
