#pragma once
// The native stream read of a controller block into a fresh constant
// (ControllerConstant.cpp's step, internal to this library).
#include "Runtime/Animator/Runtime/ControllerConstant.h"

class StreamReadTransfer;

namespace animrt
{
// Reads the fields of constant, just created in allocator, as the records'
// own routines read them, placing the same pieces in the same order, with
// the field reads and count checks of a record taken together. Data the
// records' routines would refuse or read in another way (a count past the
// data, a piece that cannot be placed, the resource-image mode) is left to
// them: the read then puts the position and the allocator back where they
// were, reads nothing and answers false.
bool ReadFreshControllerConstant(StreamReadTransfer& transfer, ControllerConstant& constant,
                                 ChainedAllocator& allocator);
} // namespace animrt
