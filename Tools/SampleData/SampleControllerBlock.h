#pragma once
// Controller blocks made in code and their stored form: the sample
// controller of the Data folder, the animator tests' fixtures, the fuzz
// seeds and the benchmarks. A ControllerBlockOwner holds the two fields a
// controller stores ("m_ControllerSize", "m_Controller") with its chain.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animator/Runtime/ControllerConstant.h"
#include "Runtime/Serialization/Transfer/TypeTree.h"

struct SampleControllerShape
{
    // One layer, one state machine; state i plays clip i % clipCount
    // (a one-leaf blend tree) and has a transition to the next state on the
    // bool "moving" (true forward, false back).
    uint32_t stateCount = 2;
    uint32_t clipCount = 2;
    // State names "State<i>" unless given here.
    std::vector<std::string> stateNames;
    // A 1D blend tree of every clip on the float "speed" in the last state.
    bool blendTree = false;
    // Declares the float "speed" beside the bool "moving".
    bool speedParameter = true;
};

// The name of state i of the shape.
std::string SampleStateName(const SampleControllerShape& shape, uint32_t i);

animrt::ControllerConstant* BuildSampleControllerConstant(animrt::Allocator& allocator,
                                                          const SampleControllerShape& shape);

struct ControllerBlockOwner
{
    uint32_t m_ControllerSize = 0;
    animrt::ControllerConstant* m_Controller = nullptr;
    animrt::ChainedAllocator allocator;
    bool lastReadAccepted = true;
    std::string lastError;
    // What the last read found of the load-time checks.
    animrt::ControllerReadChecks lastReadChecks;

    ControllerBlockOwner() = default;
    ControllerBlockOwner(const ControllerBlockOwner&) = delete;
    ControllerBlockOwner& operator=(const ControllerBlockOwner&) = delete;

    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        lastError.clear();
        lastReadAccepted = animrt::TransferControllerConstantBlock(transfer, m_ControllerSize, m_Controller, allocator,
                                                                   &lastError, &lastReadChecks);
    }
};

// Builds the block in the owner's chain and stores its measured size.
void MakeSampleControllerBlock(ControllerBlockOwner& owner, const SampleControllerShape& shape);

// The stream bytes of the owner's fields; with tree, their type tree.
std::vector<uint8_t> WriteControllerBlock(ControllerBlockOwner& owner, TypeTree* tree = nullptr);

// Reads bytes into owner: the stream read, byte-swapped when swapped, or
// the converting read when tree is given. False when the read is refused.
bool ReadControllerBlock(ControllerBlockOwner& owner, const std::vector<uint8_t>& bytes, const TypeTree* tree = nullptr,
                         bool swapped = false);

// Sets the stored version of every node of that type in the tree.
void SetStoredVersion(TypeTree& tree, const char* type, int version);
