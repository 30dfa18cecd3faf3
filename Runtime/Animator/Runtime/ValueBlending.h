#pragma once
// Blending playable outputs: the mixer's weighted sum completed from
// defaults, the layer mixer's override and additive layers, the same rules
// for root motion, and copies between value sets of different declarations.
#include "Runtime/Animator/Runtime/MotionOutput.h"
#include "Runtime/Animator/Runtime/ValueArrayMask.h"

namespace animrt
{
// n records of one type, IDs 0, indices 0 to n-1.
ValueArrayConstant* CreateValueArrayConstant(uint32_t type, uint32_t count, Allocator& allocator);
ValueArrayConstant* CloneValueArrayConstant(const ValueArrayConstant& constant, Allocator& allocator);
void DestroyValueArrayConstant(ValueArrayConstant* constant, Allocator& allocator);

// map[i] is the source's declared value for the destination's value i (-1:
// none); values whose declared types differ are skipped.
void CopyValuesByDestinationMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                                const ValueArrayConstant& destinationConstant, ValueArray& destination,
                                const int32_t* map);
// map[i] is the destination's declared value for the source's value i.
void CopyValuesBySourceMap(const ValueArrayConstant& sourceConstant, const ValueArray& source,
                           const ValueArrayConstant& destinationConstant, ValueArray& destination, const int32_t* map);
void CopyValuesMasked(const ValueArray& source, ValueArray& destination, const ValueArrayMask& mask);

void AccumulateValues(ValueArray& output, ValueArrayWeights& weights, ValueArrayMask& written, const ValueArray& input,
                      const ValueArrayMask& inputMask, float weight);
// Missing weight taken from defaults (null: none); quaternions normalised.
void FinishAccumulatedValues(ValueArray& output, const ValueArrayMask& written, const ValueArrayWeights& weights,
                             const ValueArray* defaults);
// untouched marks values still at their defaults; cleared where the layer wrote.
void BlendLayerValues(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                      float weight, bool additive, ValueArray& output, ValueArrayMask& untouched);

void AccumulateMotion(MotionOutput& output, const MotionOutput& input, float weight, bool genericMotion, bool human,
                      const HumanPoseMask& mask);
void FinishAccumulatedMotion(MotionOutput& output, bool genericMotion, bool human, const HumanPoseMask& mask,
                             float weightSum);
void BlendLayerMotion(MotionOutput& output, const MotionOutput& layer, float weight, bool genericMotion, bool human,
                      const HumanPoseMask& mask);
} // namespace animrt
