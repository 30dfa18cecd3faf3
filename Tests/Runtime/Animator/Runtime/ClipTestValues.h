#pragma once
// Value sets for the clip and blending tests: a declaration of typed values
// with its array and mask, all in one arena.
#include <vector>

#include "Runtime/Animator/Runtime/ValueArrayMask.h"

namespace cliptest
{
struct Values
{
    animrt::ChainedAllocator allocator;
    std::vector<animrt::ValueConstant> declared;
    animrt::ValueArrayConstant constant;
    animrt::ValueArray* values = nullptr;
    animrt::ValueArrayMask* mask = nullptr;

    // Types in declaration order; each list's index counts up.
    explicit Values(std::vector<uint32_t> types)
    {
        uint32_t next[16] = {};
        for (size_t i = 0; i < types.size(); ++i)
            declared.push_back(animrt::ValueConstant{uint32_t(100 + i), 0, types[i], next[types[i]]++});
        constant.m_Count = uint32_t(declared.size());
        constant.m_ValueArray.Set(declared.empty() ? nullptr : declared.data());
        values = animrt::CreateValueArray(&constant, allocator);
        mask = animrt::CreateValueArrayMask(&constant, allocator);
    }
    Values(const Values&) = delete;

    animrt::ValueArray* Another() { return animrt::CreateValueArray(&constant, allocator); }
};
} // namespace cliptest
