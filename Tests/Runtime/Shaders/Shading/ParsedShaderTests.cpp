/*
 * Tests the storage behind the parser's output: a cache of small memory blocks grouped into size
 * classes, the tree of parsed forms, and the ParserText string type. Callers pass the size to the
 * free call as well as to the allocate call. The cache tests cover reuse, sizes it does not serve,
 * more blocks than its budget holds, and forms that are made on one thread and freed on another.
 */
#include "Runtime/Shaders/Shading/ParsedShader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Shading;

namespace
{
TEST(ParserBlockCacheTest, AFreedBlockServesTheNextRequestOfItsSizeClass)
{
#if defined(ORVEX_MEMORY_PASSTHROUGH)
    GTEST_SKIP() << "the sanitizer build keeps no blocks";
#endif
    // 40 and 64 bytes share a class: the block freed at 40 must hold 64.
    void* first = AllocateParserBlock(40);
    FreeParserBlock(first, 40);
    void* second = AllocateParserBlock(64);
    EXPECT_EQ(second, first);
    std::memset(second, 0xAB, 64);
    FreeParserBlock(second, 64);
}

TEST(ParserBlockCacheTest, SizesBeyondTheClassesAndEmptyBlocksGoStraightToTheHeap)
{
    // 1025 is one byte past 1024, and a size of 0 must still give a non-null pointer.
    for (const std::size_t size : {std::size_t(0), std::size_t(1025), std::size_t(64 * 1024)})
    {
        void* block = AllocateParserBlock(size);
        ASSERT_NE(block, nullptr) << size;
        if (size != 0)
            std::memset(block, 0xCD, size);
        FreeParserBlock(block, size);
    }
    FreeParserBlock(nullptr, 32);
}

TEST(ParserBlockCacheTest, FreeingMoreThanTheBudgetKeepsEveryBlockUsable)
{
    // 4,000 blocks of 512 bytes pass the cache's budget: the rest go back.
    std::vector<void*> blocks;
    // 4,000 * 512 is 2,048,000 bytes, all held at once before the first free.
    for (int i = 0; i < 4000; ++i)
        blocks.push_back(AllocateParserBlock(512));
    for (void* block : blocks)
        FreeParserBlock(block, 512);
    blocks.clear();
    for (int i = 0; i < 4000; ++i)
    {
        blocks.push_back(AllocateParserBlock(512));
        // Each block is filled with the low byte of its own number. If the cache handed out one
        // block twice, the later fill would overwrite the earlier one, which the check below can
        // see because it runs after all the fills.
        std::memset(blocks.back(), i & 0xFF, 512);
    }
    for (int i = 0; i < 4000; ++i)
        EXPECT_EQ(static_cast<unsigned char*>(blocks[std::size_t(i)])[511], static_cast<unsigned char>(i & 0xFF));
    // Every block of a full class is a heap block of that size: handed back
    // straight to the heap, they leave the cache with room for other tests.
    for (void* block : blocks)
        ::operator delete(block);
}

TEST(ParserBlockCacheTest, FormsMadeOnOneThreadAreFreedOnAnother)
{
    // Each form owns a tree of nested objects, so clearing the vector frees blocks of several
    // sizes. The number i is stored inside to recognise the form later.
    auto makeForms = []
    {
        std::vector<std::unique_ptr<ParserSubShader>> forms;
        for (int i = 0; i < 200; ++i)
        {
            auto subShader = std::make_unique<ParserSubShader>();
            auto pass = std::make_unique<ParserPass>();
            // Long enough to need memory outside the string object, so that memory changes threads
            // too.
            pass->name = std::string("A PASS NAME LONGER THAN A STRING'S OWN ROOM ") + std::to_string(i);
            auto program = std::make_unique<ParserProgram>();
            program->subPrograms.push_back(std::make_unique<ParserSubProgram>());
            program->subPrograms.back()->vectorParams.push_back({"_Color", 0, i, 4});
            pass->programs[1] = std::move(program);
            subShader->passes.push_back(std::move(pass));
            subShader->passes.push_back(std::make_unique<ParserUsePass>());
            forms.push_back(std::move(subShader));
        }
        return forms;
    };
    auto first = makeForms();
    std::thread other(
        [&]
        {
            auto mine = makeForms();
            // Frees what the main thread made while that thread is busy making second. Nothing
            // else touches first until the join.
            first.clear();
            for (std::size_t i = 0; i < mine.size(); ++i)
            {
                const auto& pass = static_cast<const ParserPass&>(*mine[i]->passes[0]);
                EXPECT_EQ(pass.programs[1]->subPrograms[0]->vectorParams[0].index, int(i));
            }
        });
    auto second = makeForms();
    // The join must come before first is read below, or the two threads would race on it.
    other.join();
    EXPECT_TRUE(first.empty());
    for (std::size_t i = 0; i < second.size(); ++i)
    {
        const auto& pass = static_cast<const ParserPass&>(*second[i]->passes[0]);
        EXPECT_EQ(pass.name.str(), "A PASS NAME LONGER THAN A STRING'S OWN ROOM " + std::to_string(i));
    }
}

TEST(ParserTextTest, ShortAndLongTextsReadBackAndCopy)
{
    // 15 characters and a terminator just fill 16 bytes; 16 characters do not fit there.
    for (const std::string& text :
         {std::string(), std::string("P0"), std::string(15, 'x'), std::string(16, 'y'), std::string(300, 'z')})
    {
        const ParserText original(text);
        const ParserText copy = original;
        EXPECT_EQ(original.str(), text);
        EXPECT_EQ(copy.str(), text);
        EXPECT_EQ(copy.empty(), text.empty());
        EXPECT_TRUE(copy == text.c_str());
        EXPECT_STREQ(copy.c_str(), text.c_str());
    }
    EXPECT_TRUE(ParserText().str().empty());
}
} // namespace
