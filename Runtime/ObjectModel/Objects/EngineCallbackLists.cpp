#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"

EngineCallbackLists& EngineCallbackLists::Get()
{
    // Zero-initialised before any module registers.
    static EngineCallbackLists lists;
    return lists;
}
