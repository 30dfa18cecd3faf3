/*
 * Emits the LowLevelAllocator instantiation that the header's extern template declaration refers
 * to.
 */
#include "Runtime/ObjectModel/Memory/DynamicHeapAllocatorImpl.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
