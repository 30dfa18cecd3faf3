#pragma once
// A count of the writes of the manager table's slots (GameManager.h): it
// moves on after every write, so a caller may keep what it checked of a
// slot's manager until the count moves.
#include "Runtime/ObjectModel/Objects/WriteCount.h"

extern WriteCount g_ManagerTableWrites;

inline uint32_t GetManagerTableWrites()
{
    return g_ManagerTableWrites.Get();
}
