#pragma once
// A resizable set of bits in 32-bit words under a memory label.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>

class DynamicBitSet
{
public:
    explicit DynamicBitSet(MemoryLabel label = kMemDynamicArray) : m_Words(label), m_BitCount(0) {}

    // Every bit, the new ones and those past the end of the last word, is
    // cleared.
    void resize_and_clear(size_t bitCount)
    {
        m_BitCount = bitCount;
        m_Words.resize_initialized(uint32_t((bitCount + 31) / 32), 0u);
        for (uint32_t& word : m_Words)
            word = 0;
    }

    size_t size() const { return m_BitCount; }
    size_t word_count() const { return m_Words.size(); }

    bool test(size_t index) const
    {
        return index < m_BitCount && (m_Words[uint32_t(index / 32)] >> (index % 32) & 1u) != 0;
    }

    void set(size_t index, bool value = true)
    {
        if (index >= m_BitCount)
            return;
        const uint32_t mask = 1u << (index % 32);
        if (value)
            m_Words[uint32_t(index / 32)] |= mask;
        else
            m_Words[uint32_t(index / 32)] &= ~mask;
    }

    void clear()
    {
        m_Words.clear();
        m_BitCount = 0;
    }

private:
    dynamic_array<uint32_t> m_Words;
    size_t m_BitCount;
};
