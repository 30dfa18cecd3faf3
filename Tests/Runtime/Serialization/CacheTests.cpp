#include "Runtime/Serialization/FileCacherRead.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Serialization/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace
{
const char* const kCorrupted =
    "The file 'MemoryStream' is corrupted! Remove it and launch orvex again!\n[Position out of bounds!]";

// A memory source of 256-byte blocks (the memory reader's own blocks run on
// to the array's end) that writes down every lock, unlock and uncached read.
class JournalSource : public MemoryCacheReader
{
public:
    explicit JournalSource(Bytes& data) : MemoryCacheReader(data), m_Data(data) {}
    void ReadUncached(void* buffer, size_t position, size_t size) override
    {
        journal.push_back("uncached " + std::to_string(position) + " " + std::to_string(size));
        MemoryCacheReader::ReadUncached(buffer, position, size);
    }
    void LockBlock(size_t block, uint8_t** begin, uint8_t** end) override
    {
        journal.push_back("lock " + std::to_string(block));
        const size_t first = block > m_Data.size() / 256 ? m_Data.size() : block * 256;
        *begin = m_Data.data() + first;
        *end = m_Data.data() + std::min<size_t>(first + 256, m_Data.size());
    }
    void UnlockBlock(size_t block) override { journal.push_back("unlock " + std::to_string(block)); }
    std::vector<std::string> journal;

private:
    Bytes& m_Data;
};

// Holds requests pending until they are waited for, and writes them down.
class DeferredReadManager : public AsyncReadManager
{
public:
    DeferredReadManager() { SetAsyncReadManager(this); }
    ~DeferredReadManager() override { SetAsyncReadManager(nullptr); }
    void Request(AsyncReadCommand& command) override
    {
        journal.push_back("read " + std::to_string(command.offset) + " " + std::to_string(command.size));
        command.status = AsyncReadCommand::kReadPending;
    }
    void WaitForRequest(AsyncReadCommand& command) override
    {
        if (command.status == AsyncReadCommand::kReadPending)
            ReadNow(command);
    }
    void CloseCachedFile(const char*) override { journal.push_back("close"); }
    std::vector<std::string> journal;
};

std::vector<uint8_t> ReadRange(BlockCachedReader& reader, size_t position, size_t size)
{
    std::vector<uint8_t> out(size, 0xEE);
    reader.SetPosition(position);
    reader.Read(out.data(), size);
    return out;
}

std::vector<uint8_t> Expected(const Bytes& data, size_t position, size_t size)
{
    return std::vector<uint8_t>(data.begin() + position, data.begin() + position + size);
}
} // namespace

TEST(BlockCachedReader, ReadAcrossABlockEdgeLeavesTheSecondBlockLocked)
{
    Bytes data = PatternBytes(600);
    JournalSource source(data);
    BlockCachedReader reader;
    reader.InitRead(source, 0, data.size());
    source.journal.clear();
    EXPECT_EQ(ReadRange(reader, 252, 6), Expected(data, 252, 6));
    EXPECT_EQ(source.journal, (std::vector<std::string>{"unlock 0", "lock 1"}));
    EXPECT_EQ(reader.GetPosition(), 258u);
    EXPECT_EQ(reader.EndRead(), 258u);
    EXPECT_EQ(source.journal.back(), "unlock 1");
}

TEST(BlockCachedReader, WholeBlocksBypassTheCache)
{
    Bytes data = PatternBytes(256 * 5);
    JournalSource source(data);
    BlockCachedReader reader;
    reader.InitRead(source, 0, data.size());
    reader.SetPosition(256);
    source.journal.clear();
    std::vector<uint8_t> out(3 * 256 + 10);
    reader.Read(out.data(), out.size());
    EXPECT_EQ(out, Expected(data, 256, out.size()));
    EXPECT_EQ(source.journal, (std::vector<std::string>{"uncached 256 768", "unlock 1", "lock 4"}));
    EXPECT_EQ(reader.GetPosition(), 256u + out.size());

    // Starting inside a block: up to the edge first, then whole blocks.
    reader.SetPosition(100);
    source.journal.clear();
    std::vector<uint8_t> again(156 + 512 + 1);
    reader.Read(again.data(), again.size());
    EXPECT_EQ(again, Expected(data, 100, again.size()));
    EXPECT_EQ(source.journal, (std::vector<std::string>{"uncached 256 512", "unlock 0", "lock 3"}));
}

TEST(BlockCachedReader, OutOfRangeReadsReportOnceAndGiveZeros)
{
    Bytes data = PatternBytes(600);
    MemoryCacheReader source(data);
    ConsoleCapture console;
    BlockCachedReader reader;
    reader.InitRead(source, 100, 200);
    // Ends past the range, inside the source and inside a later block: one
    // condition, one message.
    reader.SetPosition(296);
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof(out));
    reader.Read(out, sizeof(out));
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), std::vector<uint8_t>(8, 0));
    EXPECT_TRUE(reader.HasError());
    EXPECT_EQ(console.CountOf(kCorrupted), 1u);
    EXPECT_EQ(console.Entries().size(), 1u);

    // Later slow-path reads give zeros without further messages.
    std::vector<uint8_t> big(700, 0xEE);
    reader.Read(big.data(), big.size());
    EXPECT_EQ(big, std::vector<uint8_t>(700, 0));
    uint32_t word = 5;
    reader.ReadUInt32At(word, 120);
    EXPECT_EQ(word, 0u);
    reader.EndRead();
    EXPECT_EQ(console.CountOf(kCorrupted), 1u);

    // Before the range start and past the source's end: one message each.
    BlockCachedReader other;
    other.InitRead(source, 100, 1000);
    other.SetPosition(50);
    EXPECT_EQ(console.CountOf(kCorrupted), 2u);
    BlockCachedReader third;
    third.InitRead(source, 0, 2000);
    third.Skip(700);
    EXPECT_EQ(console.CountOf(kCorrupted), 3u);
}

TEST(BlockCachedReader, BlocksEndAtTheRangeEnd)
{
    Bytes data = PatternBytes(600);
    JournalSource source(data);
    BlockCachedReader reader;
    reader.InitRead(source, 10, 20);
    uint8_t value[20];
    reader.Read(value, sizeof(value));
    EXPECT_EQ(std::vector<uint8_t>(value, value + 20), Expected(data, 10, 20));
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    ConsoleCapture console;
    uint8_t past = 0xEE;
    reader.ReadByte(past);
    EXPECT_EQ(past, 0);
    EXPECT_EQ(console.CountOf(kCorrupted), 1u);
}

TEST(MemoryCaches, LockingAtOrPastTheEndGivesAnEmptyRange)
{
    Bytes data = PatternBytes(300);
    MemoryCacheReader reader(data);
    uint8_t* begin;
    uint8_t* end;
    reader.LockBlock(1, &begin, &end);
    EXPECT_EQ(end - begin, 44);
    EXPECT_EQ(begin[0], data[256]);
    reader.LockBlock(2, &begin, &end);
    EXPECT_EQ(begin, end);
    reader.LockBlock(size_t(1) << 60, &begin, &end);
    EXPECT_EQ(begin, end);

    uint8_t first[4] = {1, 2, 3, 4};
    uint8_t second[4] = {5, 6, 0, 0};
    uint8_t* blocks[] = {first, second};
    MemoryCacherReadBlocks list(blocks, 6, 4);
    list.LockBlock(1, &begin, &end);
    EXPECT_EQ(end - begin, 2);
    list.LockBlock(2, &begin, &end);
    EXPECT_EQ(begin, end);
    uint8_t out[5] = {};
    list.ReadUncached(out, 1, 5);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 5), (std::vector<uint8_t>{2, 3, 4, 5, 6}));
}

TEST(MemoryCaches, MemoryReaderLocksOnceAndStillStopsAtTheRangeEnd)
{
    // The memory reader's block runs on to the array's end: a read of
    // memory locks once, moves back and forth without locking again, and
    // its block still ends at the range end.
    struct CountingSource : MemoryCacheReader
    {
        using MemoryCacheReader::MemoryCacheReader;
        void LockBlock(size_t block, uint8_t** begin, uint8_t** end) override
        {
            ++locks;
            MemoryCacheReader::LockBlock(block, begin, end);
        }
        int locks = 0;
    };
    Bytes data = PatternBytes(1000);
    CountingSource source(data);
    BlockCachedReader reader;
    reader.InitRead(source, 100, 600);
    std::vector<uint8_t> out(500);
    reader.Read(out.data(), out.size());
    EXPECT_EQ(out, Expected(data, 100, 500));
    uint32_t word = 0;
    reader.ReadUInt32At(word, 650);
    EXPECT_EQ(std::memcmp(&word, data.data() + 650, 4), 0);
    reader.ReadUInt32At(word, 120);
    EXPECT_EQ(std::memcmp(&word, data.data() + 120, 4), 0);
    EXPECT_EQ(source.locks, 1);
    EXPECT_EQ(reader.GetBytesLeft(), 576u);

    ConsoleCapture console;
    reader.SetPosition(696);
    uint8_t past[8];
    std::memset(past, 0xEE, sizeof(past));
    reader.Read(past, sizeof(past));
    EXPECT_EQ(std::vector<uint8_t>(past, past + 8), std::vector<uint8_t>(8, 0));
    EXPECT_TRUE(reader.HasError());
    EXPECT_EQ(console.CountOf(kCorrupted), 1u);
    reader.EndRead();
}

TEST(MemoryCaches, WritersEndWithExactlyTheBytesWritten)
{
    Bytes bytes;
    MemoryCacheWriter sink(bytes);
    BlockCachedWriter writer;
    writer.InitWrite(sink);
    Bytes pattern = PatternBytes(600);
    writer.Write(pattern.data(), 100);
    // Exactly one block, starting mid-block, ends in the next one.
    writer.Write(pattern.data() + 100, 256);
    writer.WriteByte(0xAB);
    EXPECT_EQ(writer.GetPosition(), 357u);
    ASSERT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(bytes.size(), 357u);
    EXPECT_EQ(bytes.capacity(), 357u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 356), Expected(pattern, 0, 356));
    EXPECT_EQ(bytes[356], 0xAB);

    ConsoleCapture console;
    BlockMemoryCacheWriter blocks(kMemTempAlloc);
    BlockCachedWriter blockWriter;
    blockWriter.InitWrite(blocks);
    blockWriter.Write(pattern.data(), 600);
    blockWriter.Align();
    ASSERT_TRUE(blockWriter.CompleteWriting());
    EXPECT_EQ(blocks.TotalLength(), 600u);
    EXPECT_EQ(blocks.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(console.CountOf("GetAddressOfMemory called on CacheWriterBase which does not support it"), 1u);
    MemoryCacherReadBlocks source(blocks.GetBlocks(), blocks.TotalLength(), kMemoryCacheBlockSize);
    BlockCachedReader reader;
    reader.InitRead(source, 0, 600);
    std::vector<uint8_t> back(600);
    reader.Read(back.data(), back.size());
    EXPECT_EQ(back, Expected(pattern, 0, 600));
    EXPECT_FALSE(reader.HasError());
}

TEST(FileCacherRead, RelockingServesTheLoadedBlockAndWaitsForOneStillBeingRead)
{
    ScopedFileSystem fileSystem;
    const size_t blockSize = kSerializedFileBlockSize;
    Bytes contents = PatternBytes(3 * blockSize);
    TemporaryFile file(contents);
    ASSERT_FALSE(file.Path().empty());
    DeferredReadManager manager;
    FileCacherRead cache(file.Path().c_str(), blockSize);
    uint8_t* begin;
    uint8_t* end;
    // Objects in one block lock it again and again: no new read, and the
    // block read ahead stays pending meanwhile.
    for (int round = 0; round < 3; ++round)
    {
        cache.LockBlock(0, &begin, &end);
        ASSERT_EQ(size_t(end - begin), blockSize);
        EXPECT_EQ(begin[blockSize - 1], contents[blockSize - 1]);
        cache.UnlockBlock(0);
    }
    EXPECT_EQ(manager.journal, (std::vector<std::string>{"read 0 7168", "read 7168 7168"}));
    // A second reader asks for the block read ahead while the first still
    // holds block 0: it gets the block only once its read is done.
    cache.LockBlock(0, &begin, &end);
    uint8_t* second;
    cache.LockBlock(1, &second, &end);
    ASSERT_EQ(size_t(end - second), blockSize);
    EXPECT_EQ(second[0], contents[blockSize]);
    EXPECT_EQ(second[blockSize - 1], contents[2 * blockSize - 1]);
    EXPECT_EQ(begin[3], contents[3]);
    cache.UnlockBlock(1);
    cache.UnlockBlock(0);
    EXPECT_EQ(manager.journal.size(), 2u);
    cache.LockBlock(1, &begin, &end);
    EXPECT_EQ(begin[7], contents[blockSize + 7]);
    cache.UnlockBlock(1);
    EXPECT_EQ(manager.journal.size(), 3u) << "block 2 goes ahead once";
}

TEST(FileCacherRead, ReadsBlocksWithOneAheadAndNothingPastTheEnd)
{
    ScopedFileSystem fileSystem;
    const size_t blockSize = kSerializedFileBlockSize;
    Bytes contents = PatternBytes(3 * blockSize + 100);
    TemporaryFile file(contents);
    ASSERT_FALSE(file.Path().empty());
    {
        DeferredReadManager manager;
        FileCacherRead cache(file.Path().c_str(), blockSize);
        EXPECT_EQ(cache.TotalLength(), contents.size());
        EXPECT_EQ(std::string(cache.SourceName()), file.Path());

        uint8_t* begin;
        uint8_t* end;
        // Block 0 into the last free slot, block 1 ahead into the other.
        cache.LockBlock(0, &begin, &end);
        EXPECT_EQ(size_t(end - begin), blockSize);
        EXPECT_EQ(begin[5], contents[5]);
        cache.UnlockBlock(0);
        EXPECT_EQ(manager.journal, (std::vector<std::string>{"read 0 7168", "read 7168 7168"}));
        // Block 1 was loaded ahead: no new read for it; read in order, the
        // next run doubles and blocks 2 and 3 go ahead together.
        cache.LockBlock(1, &begin, &end);
        EXPECT_EQ(begin[0], contents[blockSize]);
        cache.UnlockBlock(1);
        EXPECT_EQ(manager.journal.size(), 3u);
        EXPECT_EQ(manager.journal.back(), "read 14336 7268") << "a run of two blocks, cut at the end";
        // The last block holds only what exists; nothing lies past it.
        cache.LockBlock(3, &begin, &end);
        EXPECT_EQ(size_t(end - begin), 100u);
        EXPECT_EQ(begin[99], contents[contents.size() - 1]);
        cache.UnlockBlock(3);
        cache.LockBlock(4, &begin, &end);
        EXPECT_EQ(begin, end);
        cache.UnlockBlock(4);

        ConsoleCapture console;
        EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
        std::vector<uint8_t> out(200, 0xEE);
        cache.ReadUncached(out.data(), contents.size() - 100, 200);
        EXPECT_EQ(console.CountOf("m_FileSize - position < size"), 1u);
        EXPECT_EQ(console.CountOf("GetAddressOfMemory called on CacheReaderBase which does not support it"), 1u);
        EXPECT_EQ(out[0], contents[contents.size() - 100]);
        EXPECT_EQ(out[150], 0);
        manager.journal.clear();
    }

    // Through the reader with the default manager: edges and large reads.
    FileCacherRead cache(file.Path().c_str(), blockSize);
    BlockCachedReader reader;
    reader.InitRead(cache, 0, contents.size());
    EXPECT_EQ(ReadRange(reader, blockSize - 4, 6), Expected(contents, blockSize - 4, 6));
    EXPECT_EQ(ReadRange(reader, 10, 2 * blockSize + 50), Expected(contents, 10, 2 * blockSize + 50));
    EXPECT_EQ(ReadRange(reader, contents.size() - 3, 3), Expected(contents, contents.size() - 3, 3));
    EXPECT_EQ(reader.EndRead(), contents.size());
    EXPECT_FALSE(reader.HasError());
}

TEST(FileCacherRead, ReadInOrderTheRunsDoubleUpToTheLongestAndAJumpReadsOneBlock)
{
    ScopedFileSystem fileSystem;
    const size_t blockSize = kSerializedFileBlockSize;
    Bytes contents = PatternBytes(40 * blockSize);
    TemporaryFile file(contents);
    ASSERT_FALSE(file.Path().empty());
    DeferredReadManager manager;
    FileCacherRead cache(file.Path().c_str(), blockSize);
    BlockCachedReader reader;
    reader.InitRead(cache, 0, contents.size());
    std::vector<uint8_t> back(contents.size());
    for (size_t position = 0; position < back.size(); position += 1000)
        reader.Read(back.data() + position, std::min<size_t>(1000, back.size() - position));
    EXPECT_TRUE(back == Expected(contents, 0, contents.size()));
    auto run = [&](size_t first, size_t blocks)
    { return "read " + std::to_string(first * blockSize) + " " + std::to_string(blocks * blockSize); };
    EXPECT_EQ(manager.journal, (std::vector<std::string>{run(0, 1), run(1, 1), run(2, 2), run(4, 4), run(8, 8),
                                                         run(16, 16), run(32, 8)}));
    manager.journal.clear();
    EXPECT_EQ(ReadRange(reader, 3 * blockSize + 5, 10), Expected(contents, 3 * blockSize + 5, 10));
    EXPECT_EQ(manager.journal, (std::vector<std::string>{run(3, 1), run(4, 1)}));
    EXPECT_EQ(reader.EndRead(), 3 * blockSize + 15);
    EXPECT_FALSE(reader.HasError());
}
