// A counter over the classes' method tables, for caches of method lookups
// kept outside the runtime.
#pragma once

#include <cstdint>

// Changes whenever any class gains a method or its base: a lookup cached
// under one value holds while the value stays.
uint64_t zelkor_method_generation();
