#pragma once
#include <cstdint>

// A count that moves whenever an ID's object may have changed in any ID map
// (an entry inserted or erased, a map made or freed). Read under the object
// lock: an unchanged count means every ID still finds the object it found.
uint64_t IDToObjectMapGeneration();
