#pragma once
// A generated humanoid rig: a root node, the 24 human bones standing in a
// T pose (arms along x, facing +z) and five three-phalanx fingers per hand.
// Every bone has swing-after-twist axes with ±1 rad on each axis whose
// joint frame points its x axis down the bone, so zero muscles give the
// reference pose. Used by the animator tests, benchmarks and the Data
// folder's humanoid clip.
#include <cstdint>

#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Tools/SampleData/SampleAvatarBlock.h"

constexpr uint32_t kSampleHumanoidNodeCount = 1 + animrt::kHumanBoneCount + 2 * animrt::kHandBoneCount;

// The node's transform name ("Root" for node 0) and its parent (-1 for node 0).
const char* SampleHumanoidNodeName(uint32_t node);
int32_t SampleHumanoidNodeParent(uint32_t node);
// The node of a human bone (1 + bone).
int32_t SampleHumanoidBoneNode(int bone);

// Node identifiers are the CRC-32 of each node's path below the root ("Hips",
// "Hips/Spine", ...), the name IDs that of its name. The human skeleton is a
// copy of the avatar skeleton; its m_RootX is the reference pose's body
// centre and rotation, m_Scale the centre's height.
animrt::AvatarConstant* BuildSampleHumanoidConstant(animrt::Allocator& allocator);
// Builds the block in the owner's chain and stores its measured size.
void MakeSampleHumanoidBlock(AvatarBlockOwner& owner);
