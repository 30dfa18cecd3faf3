/*
 * Holds Random to one fixed sequence per seed, to the ranges of its draws and to its argument
 * checks, through direct calls and through the runtime's calls by name. Each successful draw moves
 * the generator on, so sequences are compared by building fresh generators from the same seed.
 * Short runs are compared value by value through Draws, and a long one through the single hash
 * that Fingerprint makes of it.
 */
#include "Platform/ScriptRuntime/System/Random.h"

#include "Platform/ScriptRuntime/System/Exception.h"
#include "Platform/ScriptRuntime/Zelkor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

using System::Random;

namespace
{
std::vector<int32_t> Draws(int32_t seed, int count)
{
    auto* random = zelkor::New<Random>(seed);
    std::vector<int32_t> draws;
    for (int i = 0; i < count; ++i)
        draws.push_back(random->Next());
    return draws;
}

// FNV-1a over the draws' bits, so one number pins a long sequence.
uint64_t Fingerprint(Random* random, int count)
{
    // The generator is the caller's and is left count draws further on, so a second call on it
    // hashes the draws that follow.
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t value = static_cast<uint32_t>(random->Next());
        // Bytes are taken from the lowest up by shifting, so the hash is the same on machines of
        // either byte order. Another order would give another number and break the stored one.
        for (int shift = 0; shift < 32; shift += 8)
            hash = (hash ^ ((value >> shift) & 0xFF)) * 1099511628211ull;
    }
    return hash;
}
} // namespace

TEST(Random, OneSeedOneSequence)
{
    EXPECT_EQ(Draws(1234, 200), Draws(1234, 200));
    EXPECT_NE(Draws(1234, 20), Draws(1235, 20));
    // The seed's sign is dropped; the lowest value maps to the highest.
    EXPECT_EQ(Draws(-1234, 50), Draws(1234, 50));
    // The lowest value, -2147483648, has no positive counterpart in 32 bits, so dropping its sign
    // needs a case of its own.
    EXPECT_EQ(Draws(std::numeric_limits<int32_t>::min(), 50), Draws(std::numeric_limits<int32_t>::max(), 50));

    // The sequence itself is part of the contract: saved seeds replay it.
    EXPECT_EQ(zelkor::New<Random>(0)->Next(), 1559595546);
    // With 100000 draws folded in, a change that shows only late in the sequence is caught too.
    // The stored number depends on the generator and on Fingerprint alike.
    EXPECT_EQ(Fingerprint(zelkor::New<Random>(20260101), 100000), 6488241258671264272ull);
}

TEST(Random, DrawsStayInTheirRanges)
{
    auto* random = zelkor::New<Random>(7);
    for (int i = 0; i < 20000; ++i)
    {
        const int32_t any = random->Next();
        EXPECT_GE(any, 0);
        EXPECT_LT(any, std::numeric_limits<int32_t>::max());
        const int32_t below = random->Next(10);
        EXPECT_GE(below, 0);
        EXPECT_LT(below, 10);
        const int32_t between = random->Next(-5, 5);
        EXPECT_GE(between, -5);
        EXPECT_LT(between, 5);
        // The span from lowest to highest is 4294967295, too wide for a signed 32-bit difference.
        // No lower bound is checked, since no int32_t can lie below the minimum.
        const int32_t wide = random->Next(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
        EXPECT_LT(wide, std::numeric_limits<int32_t>::max());
        const double unit = random->NextDouble();
        EXPECT_GE(unit, 0.0);
        EXPECT_LT(unit, 1.0);
    }
    // Every value of a small range turns up.
    std::vector<int> seen(6, 0);
    // With even draws, the chance that one of six values stays away for 600 draws is practically
    // nil, and the fixed seed makes each run come out the same.
    for (int i = 0; i < 600; ++i)
        ++seen[random->Next(6)];
    for (int count : seen)
        EXPECT_GT(count, 0);
    // Empty ranges are allowed: a bound of 0 gives 0, and equal bounds give that bound.
    EXPECT_EQ(random->Next(0), 0);
    EXPECT_EQ(random->Next(1), 0);
    EXPECT_EQ(random->Next(3, 3), 3);
    EXPECT_EQ(random->Next(-8, -7), -8);
}

TEST(Random, NegativeRangesRaiseArgumentOutOfRange)
{
    auto* random = zelkor::New<Random>(1);
    EXPECT_THROW(random->Next(-1), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(random->Next(5, 4), zelkor::Thrown<System::ArgumentOutOfRangeException>);
    // A refused draw takes nothing from the sequence.
    auto* twin = zelkor::New<Random>(1);
    // random has two refused calls behind it and twin has none, so equal draws show that the
    // arguments are checked before the state moves.
    EXPECT_EQ(random->Next(), twin->Next());
}

TEST(Random, ReachableByName)
{
    ZelkorClass* klass = zelkor_class_from_name(zelkor_get_corlib(), "System", "Random");
    ASSERT_NE(klass, nullptr);
    // Creating the object and running its constructor are separate steps here. Number arguments
    // are passed as pointers to the values, gathered in an array.
    ZelkorObject* random = zelkor_object_new(klass);
    ZelkorMethod* ctor = zelkor_class_get_method_from_name(klass, ".ctor", 1, 0);
    ASSERT_NE(ctor, nullptr);
    int32_t seed = 1234;
    void* arguments[] = {&seed};
    ZelkorObject* exception = nullptr;
    zelkor_runtime_invoke(ctor, random, arguments, &exception);
    ASSERT_EQ(exception, nullptr);
    ZelkorMethod* next = zelkor_class_get_method_from_name(klass, "Next", 1, 0);
    ASSERT_NE(next, nullptr);
    int32_t bound = 1000;
    void* nextArguments[] = {&bound};
    ZelkorObject* boxed = zelkor_runtime_invoke(next, random, nextArguments, &exception);
    ASSERT_EQ(exception, nullptr);
    // The bounded draw made by name has to equal the first one of a generator built directly from
    // the same seed.
    EXPECT_EQ(*static_cast<int32_t*>(zelkor_object_unbox(boxed)), zelkor::New<Random>(1234)->Next(1000));

    int32_t negative = -3;
    void* badArguments[] = {&negative};
    // The error comes back through the exception pointer instead of being thrown at the caller, so
    // the test looks at the object's class.
    zelkor_runtime_invoke(next, random, badArguments, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(zelkor_object_get_class(exception), zelkor::ClassOf<System::ArgumentOutOfRangeException>());
}
