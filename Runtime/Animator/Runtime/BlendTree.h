#pragma once
// Blend-tree leaf weights: the weight functions of the five node kinds, the
// walk that turns them into leaf weights and the per-tree records that hold
// the result and the scratch space. The records are made once per
// controller instance; an evaluation allocates nothing.
#include <cstdint>

#include "Runtime/Animator/Runtime/ControllerConstant.h"
#include "Runtime/Animator/Runtime/ValueArray.h"

namespace animrt
{
struct AnimationSet;

// Where a tree's parameters are read from; filled before each computation.
struct BlendTreeState
{
    const ValueArrayConstant* m_ValueConstant = nullptr;
    const ValueArray* m_Values = nullptr;
};

struct BlendTreeResultEntry
{
    float m_Weight = 0;
    uint32_t m_ClipIndex = 0; // kNoIndex: the entry holds no leaf
    float m_ReciprocalDuration = 1;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
    int32_t m_LeafOrdinal = 0; // counts every leaf of the tree, weighted or not
};

struct BlendTreeResult
{
    BlendTreeResultEntry* m_Entries = nullptr;
    uint32_t m_Capacity = 0;
    float m_Duration = 0;
};

struct BlendTreeScratch
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    Vector2f* m_Vectors = nullptr; // offsets, or (angle, magnitude) pairs
    uint32_t m_Capacity = 0;
};

BlendTreeState* CreateBlendTreeState(Allocator& allocator);
void DestroyBlendTreeState(BlendTreeState* state, Allocator& allocator);
BlendTreeResult* CreateBlendTreeResult(uint32_t leafCapacity, Allocator& allocator);
void DestroyBlendTreeResult(BlendTreeResult* result, Allocator& allocator);
BlendTreeScratch* CreateBlendTreeScratch(uint32_t nodeCapacity, Allocator& allocator);
void DestroyBlendTreeScratch(BlendTreeScratch* scratch, Allocator& allocator);

// The child count of a node: its child indices for kinds 0 to 3, its
// direct data for the direct kind.
uint32_t BlendTreeNodeChildCount(const BlendTreeNodeConstant& node);

// Runs the weight function of the node's kind into weights (one per
// child); the direct kind only clears its weights.
void BlendTreeNodeWeights(const BlendTreeNodeConstant& node, BlendTreeScratch& scratch, float* weights, float x,
                          float y);
void BlendTree1dWeights(const Blend1dDataConstant& data, float* weights, float value);
void BlendTreeSimpleDirectionalWeights(const Blend2dDataConstant& data, float* weights, float x, float y);
void BlendTreeFreeformDirectionalWeights(const Blend2dDataConstant& data, float* weights, Vector2f* angleMagnitude,
                                         float x, float y);
void BlendTreeFreeformCartesianWeights(const Blend2dDataConstant& data, float* weights, Vector2f* offsets, float x,
                                       float y);
// Direct weights from one parameter per child.
void BlendTreeDirectWeights(const BlendDirectDataConstant& data, const BlendTreeState& state, float* weights);

// Fills result with the weighted leaves of tree and their blended
// duration. clips gives each leaf's clip length (null: length 0).
void ComputeBlendTreeLeaves(const BlendTreeConstant& tree, const BlendTreeState& state, BlendTreeScratch& scratch,
                            BlendTreeResult& result, const AnimationSet* clips);
} // namespace animrt
