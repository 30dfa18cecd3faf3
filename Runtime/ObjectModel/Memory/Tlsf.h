#pragma once
#include <cstddef>

// Two-level segregated fit pools: constant-time allocation and release over
// one block of memory. Blocks refer to each other by 32-bit offsets within
// the pool, so a pool holds at most 2^30 bytes of blocks. A control handle
// takes no lock; its owner serialises access.
using tlsf_t = void*;
using tlsf_walker = void (*)(void* pointer, size_t size, int used, void* user);

constexpr size_t kTlsfControlSize = 3188;
constexpr size_t kTlsfMinimumPoolSize = 3208;
constexpr size_t kTlsfMaximumPoolSize = 1073745020;

// Builds the control structure and one pool in memory; null (with a message)
// when the size is outside [kTlsfMinimumPoolSize, kTlsfMaximumPoolSize].
tlsf_t tlsf_create(void* memory, size_t bytes);
void tlsf_destroy(tlsf_t tlsf);
void* tlsf_memalign(tlsf_t tlsf, size_t alignment, size_t size);
void tlsf_free(tlsf_t tlsf, void* pointer);
// Keeps the alignment it is given, unlike the plain published interface.
void* tlsf_realloc(tlsf_t tlsf, void* pointer, size_t alignment, size_t size);
size_t tlsf_block_size(const void* pointer);
// 0 when consistent, otherwise minus the number of violations found.
int tlsf_check(tlsf_t tlsf);
void tlsf_walk_pool(tlsf_t tlsf, tlsf_walker walker, void* user);
