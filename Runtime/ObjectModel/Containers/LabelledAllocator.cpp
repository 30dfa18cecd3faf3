#include "Runtime/ObjectModel/Containers/LabelledAllocator.h"

#include <cstdlib>

void AbortOnContainerOutOfMemory()
{
    std::abort();
}
