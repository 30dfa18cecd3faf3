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
// were, reads nothing and answers false. With checks given, the load-time
// checks run on each record as it is placed (every counted array is placed
// by then), and checks names the block when all of them but the clips' and
// the values' pass; the values are the caller's.
bool ReadFreshControllerConstant(StreamReadTransfer& transfer, ControllerConstant& constant,
                                 ChainedAllocator& allocator, ControllerReadChecks* checks);

// Those checks of one node (its clip index left out) and of a machine's
// selector chains, nameless.
bool PassesNodeChecks(const BlendTreeNodeConstant& node, uint32_t index, uint32_t nodeCount);
bool PassesSelectorChains(const StateMachineConstant& machine);
} // namespace animrt
