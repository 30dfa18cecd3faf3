#pragma once
// Avatar blocks made in code and their stored form: the sample avatar of the
// Data folder, the fixtures of the animator tests, the fuzz seeds and the
// benchmarks. An AvatarBlockOwner holds the two fields an avatar stores
// ("m_AvatarSize", "m_Avatar") with the chain the block lives in.
#include <cstdint>
#include <vector>

#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"

struct SampleAvatarShape
{
    uint32_t nodeCount = 3;
    // A human mapped onto the first nodes (24 bones, then the fingers when
    // there are nodes for them); needs at least 24 nodes.
    bool humanoid = false;
    int32_t rootMotionBoneIndex = -1;
};

// Nodes form a chain down the first half and branch in the second; every
// node has its own identifier, axes and a distinct transform.
animrt::AvatarConstant* BuildSampleAvatarConstant(animrt::Allocator& allocator, const SampleAvatarShape& shape);

struct AvatarBlockOwner
{
    uint32_t m_AvatarSize = 0;
    animrt::AvatarConstant* m_Avatar = nullptr;
    animrt::ChainedAllocator allocator;
    bool lastReadAccepted = true;

    AvatarBlockOwner() = default;
    AvatarBlockOwner(const AvatarBlockOwner&) = delete;
    AvatarBlockOwner& operator=(const AvatarBlockOwner&) = delete;

    static const char* GetTypeString() { return "Avatar"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        lastReadAccepted = animrt::TransferAvatarConstantBlock(transfer, m_AvatarSize, m_Avatar, allocator);
    }
};

// Builds the block in the owner's chain and stores its measured size.
void MakeSampleAvatarBlock(AvatarBlockOwner& owner, const SampleAvatarShape& shape);

// The stream bytes of the owner's fields; with tree, their type tree, its
// "m_Avatar" node declaring version.
std::vector<uint8_t> WriteAvatarBlock(AvatarBlockOwner& owner, TypeTree* tree = nullptr, int version = 3);

// Reads bytes into owner: the stream read, byte-swapped when swapped, or
// the converting read when tree is given. False when the block is refused.
bool ReadAvatarBlock(AvatarBlockOwner& owner, const std::vector<uint8_t>& bytes, const TypeTree* tree = nullptr,
                     bool swapped = false);
