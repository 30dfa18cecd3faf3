#pragma once
// A count of the changes to what a component search can find: any game
// object's component list written (an entry added, removed, replaced or
// read in, a game object made or destroyed) or an object given its script
// object (a behaviour's script class is what a search by script class
// tests). It moves on after every such change, so a search that found
// nothing may be answered again from memory until the count moves.
#include "Runtime/ObjectModel/Objects/WriteCount.h"

extern WriteCount g_ComponentListWrites;

inline uint32_t GetComponentListWrites()
{
    return g_ComponentListWrites.Get();
}

inline void NoteComponentListWritten()
{
    g_ComponentListWrites.Note();
}
