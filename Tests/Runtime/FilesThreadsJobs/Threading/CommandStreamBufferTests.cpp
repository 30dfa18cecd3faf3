/*
 * Drives a byte stream through its growable, ring and caller-memory forms, checking the bytes that
 * come out and the offsets and sizes behind them. The writer reserves, fills and submits; the
 * reader reserves, copies out and releases, which gives the room back. Except in the two-thread
 * test at the end, one thread plays both sides, so neither may end up waiting for the other. In
 * the two-thread test both sides derive the same messages from one seed, so the reader knows what
 * to expect without being told.
 */
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// A single-threaded test that would block has no one to wake it: fail
// instead of hanging.
struct WouldBlock
{
};
// The throw leaves the stream call that was about to wait, and the surrounding ASSERT_NO_THROW
// reports it; elsewhere gtest reports the exception itself. A call with false is let through.
void ThrowOnBlock(bool blocking)
{
    if (blocking)
        throw WouldBlock();
}

void ForbidBlocking(CommandStreamBuffer& stream)
{
    stream.SetReaderWaitNotifier(&ThrowOnBlock);
    stream.SetWriterWaitNotifier(&ThrowOnBlock);
}

std::vector<uint8_t> Pattern(size_t length, unsigned seed)
{
    std::vector<uint8_t> bytes(length);
    std::mt19937 random(seed);
    for (uint8_t& byte : bytes)
        byte = uint8_t(random());
    return bytes;
}

// Both pointers have to lie in the stream's present buffer, since the difference of pointers into
// separate blocks is undefined.
size_t OffsetOf(const CommandStreamBuffer& stream, const void* pointer)
{
    return size_t(static_cast<const char*>(pointer) - static_cast<const char*>(stream.GetBuffer()));
}
} // namespace

TEST(CommandStreamBuffer, GrowableModeGrowsByTheOverflowOrAtLeastOneBlock)
{
    CommandStreamBuffer stream;
    stream.Create(CommandStreamBuffer::kModeGrowable, 8192);
    ASSERT_NE(stream.ReserveWrite(20000), nullptr);
    // Growth is by the 20000 bytes asked for, more than the 11808 that were missing.
    EXPECT_EQ(stream.GetBufferSize(), 8192u + 20000u);
    EXPECT_EQ(stream.GetAllocatedSize(), 20000u);

    ASSERT_NE(stream.ReserveWrite(8188), nullptr);
    EXPECT_EQ(stream.GetBufferSize(), 28192u);
    // A small overflow still grows by a whole block.
    ASSERT_NE(stream.ReserveWrite(10), nullptr);
    EXPECT_EQ(stream.GetBufferSize(), 28192u + 8192u);
    // 28188 + 10 = 28198, which is counted as 28200: the used size is rounded up to a multiple of
    // four.
    EXPECT_EQ(stream.GetAllocatedSize(), 28200u);
}

TEST(CommandStreamBuffer, GrowableModeGrowsPastAlignmentPadding)
{
    CommandStreamBuffer stream;
    stream.Create(CommandStreamBuffer::kModeGrowable, 8200);
    ASSERT_NE(stream.ReserveWrite(8196), nullptr);
    // Aligned to 64 the block starts at 8256, past the old end of 8200.
    void* block = stream.ReserveWrite(10000, 64);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(OffsetOf(stream, block), 8256u);
    // Adding just the 10000 requested to 8200 would give 18200, 56 short of the 18256 needed; the
    // 60 bytes of padding in front of the block have to be counted too.
    EXPECT_GE(stream.GetBufferSize(), 8256u + 10000u);
    std::memset(block, 0xAB, 10000);
}

TEST(CommandStreamBuffer, GrowableModeReadsBackWhatWasSubmittedAndRefusesMore)
{
    ConsoleCapture console;
    CommandStreamBuffer stream;
    stream.Create(CommandStreamBuffer::kModeGrowable, 16);
    const std::vector<uint8_t> payload = Pattern(300, 1);
    ASSERT_TRUE(stream.WriteValueType(uint32_t(77)));
    // Chunks of 128 split the 300 bytes into 128, 128 and 44. The reader below has to pass the
    // same alignment and chunk size, or it would look for the guard words in other places.
    ASSERT_TRUE(stream.WriteStreamingData(payload.data(), payload.size(), 8, 128));
    stream.WriteSubmitData();

    uint32_t command = 0;
    ASSERT_TRUE(stream.ReadValueType(command));
    EXPECT_EQ(command, 77u);
    std::vector<uint8_t> read(payload.size());
    ASSERT_TRUE(stream.ReadStreamingData(read.data(), read.size(), 8, 128));
    EXPECT_EQ(read, payload);
    stream.ReadReleaseData();

    // Nothing more was written, and no other thread will write it.
    EXPECT_EQ(stream.ReserveRead(4), nullptr);
    EXPECT_EQ(console.CountOf("were never written"), 1u);
}

TEST(CommandStreamBuffer, StreamingOfNothingWritesOnlyTheLengthWord)
{
    CommandStreamBuffer stream;
    stream.Create(CommandStreamBuffer::kModeGrowable, 64);
    // A null source will do because a length of 0 leaves nothing to copy. No chunk means no guard
    // word either.
    ASSERT_TRUE(stream.WriteStreamingData(nullptr, 0, 4, stream.GetChunkSize()));
    EXPECT_EQ(stream.GetAllocatedSize(), 4u);
    ASSERT_TRUE(stream.ReadStreamingData(nullptr, 0, 4, stream.GetChunkSize()));
}

TEST(CommandStreamBuffer, TheStreamingGuardWordIsChecked)
{
    CommandStreamBuffer stream;
    stream.Create(CommandStreamBuffer::kModeGrowable, 256);
    const std::vector<uint8_t> payload = Pattern(100, 2);
    ASSERT_TRUE(stream.WriteStreamingData(payload.data(), payload.size(), 4, 64));
    // Length word, 64 bytes, guard, 36 bytes, guard.
    ASSERT_EQ(stream.GetAllocatedSize(), 4u + 64u + 4u + 36u + 4u);
    uint32_t guard = 0;
    std::memcpy(&guard, static_cast<char*>(stream.GetBuffer()) + 68, 4);
    EXPECT_EQ(guard, CommandStreamBuffer::kStreamingGuard);

    // A reader out of step with the writer finds a wrong guard word.
    ConsoleCapture console;
    std::vector<uint8_t> read(payload.size());
    // The request differs from what was written in length, 96 for 100, and in chunk size. With
    // chunks of 60 the first guard would be sought at offset 4 + 60 = 64, where payload bytes 60
    // to 63 lie.
    EXPECT_FALSE(stream.ReadStreamingData(read.data(), 96, 4, 60));
    EXPECT_EQ(console.CountOf("out of step"), 1u);

    stream.ResetGrowable();
    EXPECT_TRUE(stream.ReadStreamingData(read.data(), read.size(), 4, 64));
    EXPECT_EQ(read, payload);
}

TEST(CommandStreamBuffer, AViewReadsCallerMemoryAndNeverFreesIt)
{
    alignas(16) char memory[64];
    const uint32_t words[3] = {5, 6, 7};
    std::memcpy(memory, words, sizeof(words));
    ConsoleCapture console;
    {
        CommandStreamBuffer view;
        // The view covers 12 of the 64 bytes, so the fourth read below meets the end of the view
        // and not the end of the array.
        view.CreateFromMemory(memory, sizeof(words));
        uint32_t value = 0;
        for (uint32_t expected : words)
        {
            ASSERT_TRUE(view.ReadValueType(value));
            EXPECT_EQ(value, expected);
        }
        // Past its end a view has nothing to wait for.
        EXPECT_FALSE(view.ReadValueType(value));
        view.Destroy();
        EXPECT_EQ(view.GetBuffer(), nullptr);
    }
    EXPECT_EQ(console.CountOf("were never written"), 1u);
    // Stack memory handed to the allocator would have ended the program.
    EXPECT_EQ(std::memcmp(memory, words, sizeof(words)), 0);
}

TEST(CommandStreamBuffer, ARingReservationLargerThanTheBufferIsRefused)
{
    ConsoleCapture console;
    CommandStreamBuffer stream;
    stream.Create(CommandStreamBuffer::kModeThreaded, 64);
    ForbidBlocking(stream);
    // No release could make room for 100 bytes in 64, so a wait would not end; the call has to
    // return null without asking to wait.
    EXPECT_EQ(stream.ReserveWrite(100), nullptr);
    EXPECT_EQ(console.CountOf("a reservation of 100 bytes is larger than the buffer (64 bytes)"), 1u);
    // Nothing moved: the stream still works.
    ASSERT_TRUE(stream.WriteValueType(uint32_t(9)));
    stream.WriteSubmitData();
    uint32_t value = 0;
    EXPECT_EQ(stream.ReserveRead(65), nullptr);
    ASSERT_TRUE(stream.ReadValueType(value));
    EXPECT_EQ(value, 9u);
}

TEST(CommandStreamBuffer, AReadThatWrapsStartsAtTheBeginningOfTheRing)
{
    CommandStreamBuffer stream;
    stream.Create(CommandStreamBuffer::kModeThreaded, 64);
    ForbidBlocking(stream);
    const std::vector<uint8_t> first = Pattern(40, 3);
    const std::vector<uint8_t> second = Pattern(40, 4);

    std::memcpy(stream.ReserveWrite(40), first.data(), 40);
    stream.WriteSubmitData();
    EXPECT_EQ(std::memcmp(stream.ReserveRead(40), first.data(), 40), 0);
    // Gives the 40 bytes back. Without it the next reservation would find 24 bytes free and have
    // to wait, and the notifier would throw.
    stream.ReadReleaseData();

    // 40 more do not fit behind the first 40: both sides wrap to offset 0.
    void* written = stream.ReserveWrite(40);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(OffsetOf(stream, written), 0u);
    std::memcpy(written, second.data(), 40);
    stream.WriteSubmitData();
    const void* read = nullptr;
    ASSERT_NO_THROW(read = stream.ReserveRead(40));
    ASSERT_NE(read, nullptr);
    // The reader has to skip the same 24 bytes at the end that the writer left unused; reading on
    // from offset 40 would return bytes that were not written.
    EXPECT_EQ(OffsetOf(stream, read), 0u);
    EXPECT_EQ(std::memcmp(read, second.data(), 40), 0);
}

TEST(CommandStreamBuffer, StreamingHalfTheRingFromItsMiddleDoesNotStall)
{
    CommandStreamBuffer stream;
    stream.Create(CommandStreamBuffer::kModeThreaded, 1024);
    ForbidBlocking(stream);
    // Bring both sides to the middle of the ring.
    ASSERT_NE(stream.ReserveWrite(512), nullptr);
    stream.WriteSubmitData();
    ASSERT_NE(stream.ReserveRead(512), nullptr);
    stream.ReadReleaseData();

    // A chunk of a whole half and its guard wrap onto room the reader has
    // freed; the writer must not wait for a reader that waits for it.
    const std::vector<uint8_t> payload = Pattern(512, 5);
    // The length word takes offsets 512 to 515, and 512 bytes behind it would end at 1028, past
    // the ring's 1024. The whole stream is written before any of it is read, so all of it has to
    // fit at once.
    ASSERT_NO_THROW(EXPECT_TRUE(stream.WriteStreamingData(payload.data(), 512, 4, stream.GetChunkSize())));
    std::vector<uint8_t> read(512);
    ASSERT_NO_THROW(EXPECT_TRUE(stream.ReadStreamingData(read.data(), 512, 4, stream.GetChunkSize())));
    EXPECT_EQ(read, payload);
}

namespace
{
CommandStreamBuffer* g_PolledStream = nullptr;
int g_Polls = 0;

// Plays the writer from inside the reader's spin.
bool WriteWhenPolled()
{
    if (++g_Polls == 3)
    {
        g_PolledStream->WriteValueType(uint32_t(31));
        g_PolledStream->WriteSubmitData();
        return true;
    }
    return false;
}
} // namespace

TEST(CommandStreamBuffer, TheReaderPollsWhileItSpins)
{
    CommandStreamBuffer stream;
    stream.Create(CommandStreamBuffer::kModeThreaded, 64);
    ForbidBlocking(stream);
    g_PolledStream = &stream;
    g_Polls = 0;
    stream.SetReaderPollFunction(&WriteWhenPolled);
    uint32_t value = 0;
    ASSERT_NO_THROW(ASSERT_TRUE(stream.ReadValueType(value)));
    EXPECT_EQ(value, 31u);
    // Stays at 3 because the reader stops polling as soon as the submitted value is there. With
    // waits forbidden, the value must have come during the spin.
    EXPECT_EQ(g_Polls, 3);
}

namespace
{
// Messages of the two-thread test: a header word {size, alignment, kind},
// then the payload inline or streamed, one submit per message.
struct StreamTest
{
    CommandStreamBuffer stream;
    int messages;
    size_t maxInline;
    unsigned seed;
};

struct Message
{
    bool streamed;
    size_t size;
    size_t alignment;
};

// Takes three numbers from the generator per message, whichever kind it is, so the two threads
// stay in step as long as both call it once per message. Streamed sizes go up to 699, well past
// the ring, and both kinds can be empty.
Message NextMessage(std::mt19937& random, size_t maxInline)
{
    static const size_t kAlignments[] = {4, 8, 16};
    Message message;
    message.streamed = random() % 4 == 0;
    message.alignment = kAlignments[random() % 3];
    message.size = message.streamed ? random() % 700 : random() % (maxInline + 1);
    return message;
}

// Size in the low 16 bits, alignment from bit 16, the streamed flag in bit 31: 100 bytes streamed
// at alignment 8 give 0x80080064. Sizes therefore have to stay below 65536.
uint32_t HeaderOf(const Message& message)
{
    return uint32_t(message.size) | uint32_t(message.alignment) << 16 | (message.streamed ? 1u << 31 : 0u);
}

void* WriteMessages(void* data)
{
    StreamTest& test = *static_cast<StreamTest*>(data);
    CommandStreamBuffer& stream = test.stream;
    std::mt19937 random(test.seed);
    for (int i = 0; i < test.messages; ++i)
    {
        const Message message = NextMessage(random, test.maxInline);
        const std::vector<uint8_t> payload = Pattern(message.size, unsigned(i));
        // Not submitted by itself: the streaming call or the submit below publishes it with what
        // follows.
        stream.WriteValueType(HeaderOf(message));
        if (message.streamed)
        {
            stream.WriteStreamingData(payload.data(), payload.size(), message.alignment, stream.GetChunkSize());
        }
        else
        {
            // An empty payload still makes its reservation, because the reader makes one too. The
            // copy is skipped then, as data() of an empty vector may be null and memcpy does not
            // accept that.
            void* destination = stream.ReserveWrite(message.size, message.alignment);
            if (message.size != 0)
                std::memcpy(destination, payload.data(), message.size);
            stream.WriteSubmitData();
        }
    }
    return nullptr;
}
} // namespace

TEST(CommandStreamBuffer, WriterAndReaderThreadsAgreeOnEveryByte)
{
    // A power of two, and a size the alignments do not divide.
    for (size_t size : {size_t(256), size_t(200)})
    {
        StreamTest test;
        test.stream.Create(CommandStreamBuffer::kModeThreaded, size);
        test.messages = 4000;
        // 44 for the ring of 256 and 30 for 200. With the 4-byte header and at most 12 bytes of
        // padding up to a 16-byte boundary, an inline message then stays under a quarter of the
        // ring.
        test.maxInline = size / 4 - 20;
        test.seed = 11;
        Thread writer;
        writer.Run(&WriteMessages, &test);

        CommandStreamBuffer& stream = test.stream;
        std::mt19937 random(test.seed);
        int mismatches = 0;
        for (int i = 0; i < test.messages; ++i)
        {
            const Message message = NextMessage(random, test.maxInline);
            const std::vector<uint8_t> payload = Pattern(message.size, unsigned(i));
            uint32_t header = 0;
            ASSERT_TRUE(stream.ReadValueType(header));
            ASSERT_EQ(header, HeaderOf(message)) << i;
            std::vector<uint8_t> read(message.size);
            if (message.streamed)
            {
                ASSERT_TRUE(
                    stream.ReadStreamingData(read.data(), read.size(), message.alignment, stream.GetChunkSize()));
            }
            else
            {
                const void* source = stream.ReserveRead(message.size, message.alignment);
                ASSERT_NE(source, nullptr);
                EXPECT_EQ(reinterpret_cast<uintptr_t>(source) % message.alignment, 0u);
                if (message.size != 0)
                    std::memcpy(read.data(), source, message.size);
                // Comes after the copy: once released, the bytes may be overwritten by the writer
                // at any moment.
                stream.ReadReleaseData();
            }
            mismatches += read == payload ? 0 : 1;
        }
        writer.WaitForExit();
        EXPECT_EQ(mismatches, 0) << size;
        EXPECT_GE(stream.GetReaderWaitTime(), 0.0);
    }
}
