#pragma once
// A count of the changes to what a component search can find: any game
// object's component list written (an entry added, removed, replaced or
// read in, a game object made or destroyed) or an object given its script
// object (a behaviour's script class is what a search by script class
// tests). It moves on after every such change, so a search that found
// nothing may be answered again from memory until the count moves.
#include <atomic>
#include <cstdint>

extern std::atomic<uint32_t> g_ComponentListWrites;

inline uint32_t GetComponentListWrites()
{
    return g_ComponentListWrites.load(std::memory_order_acquire);
}

inline void NoteComponentListWritten()
{
    g_ComponentListWrites.fetch_add(1, std::memory_order_release);
}
