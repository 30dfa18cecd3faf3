// The first part of every class record, which the engine side may read in
// place instead of calling zelkor_class_get_engine_word (a component query
// reads it on every call). The rest of the record stays opaque.
#pragma once

#include <atomic>
#include <cstdint>

struct ZelkorClass;

struct ZelkorClassHead
{
    // The engine side's word for the class (the script bridge keeps its
    // cached engine class ID here); 0 until it writes one.
    std::atomic<uint64_t> m_EngineWord{0};
};

namespace zelkor
{
// zelkor_class_get_engine_word, inline. ZelkorClass derives from the head
// alone and has no virtual functions, so the head sits at its address
// (checked by the runtime's tests).
inline uint64_t ClassEngineWord(const ZelkorClass* klass)
{
    return klass ? reinterpret_cast<const ZelkorClassHead*>(klass)->m_EngineWord.load(std::memory_order_acquire) : 0;
}
} // namespace zelkor
