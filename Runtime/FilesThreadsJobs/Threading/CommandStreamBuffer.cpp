/*
 * Moves bytes through one block of memory between a write side and a read side, each with a
 * cursor, a limit it may reach without asking, and a published position for the other side. Inline
 * reservations run up to the limit; past it the overflow handlers recompute it from the other
 * side's published position, and grow, spin, block or refuse. Cursor plus wrapOffset is a running
 * total over all laps, which lets the two sides be compared by subtraction. Data reach the reader
 * only through WriteSubmitData, and room returns to the writer only through ReadReleaseData.
 */
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"

#include "Runtime/FilesThreadsJobs/Threading/Semaphore.h"
#include "Runtime/FilesThreadsJobs/Threading/SpinWait.h"
#include "Runtime/FilesThreadsJobs/Threading/Time.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Both values arrive as size_t, so a format can use %zu even for the 32-bit guard word; snprintf
// cuts a long message to fit.
void LogStreamError(const char* format, size_t first, size_t second)
{
    char message[192];
    std::snprintf(message, sizeof(message), format, first, second);
    LogError(message);
}

// Callers subtract unsigned positions, and a difference below zero turns negative in the cast to
// int64_t: it means no room or no data in this lap yet, hence 0.
size_t Clamp(int64_t value, size_t size)
{
    return value <= 0 ? 0 : std::min(size_t(value), size);
}
} // namespace

CommandStreamBuffer::CommandStreamBuffer()
    : m_Mode(kModeView), m_Buffer(nullptr), m_Size(0), m_ReaderSemaphore(nullptr), m_WriterSemaphore(nullptr),
      m_WriterWaiting(0), m_ReaderWaiting(0), m_ReaderWaitNotifier(nullptr), m_WriterWaitNotifier(nullptr),
      m_ReaderPoll(nullptr), m_ReaderWaitTime(0), m_WriterWaitTime(0)
{
    // Side has no initial values of its own; this gives it the first ones.
    ResetPositions();
}

void CommandStreamBuffer::ResetPositions()
{
    for (Side* side : {&m_Reader, &m_Writer})
    {
        side->published.store(0, std::memory_order_relaxed);
        side->cursor = 0;
        side->limit = 0;
        side->wrapOffset = 0;
    }
}

void CommandStreamBuffer::Create(Mode mode, size_t size)
{
    Destroy();
    m_Mode = mode;
    if (size != 0 && mode != kModeView)
        m_Buffer = static_cast<char*>(AllocateMemory(size, 64, kMemUtility));
    m_Size = m_Buffer != nullptr ? size : 0;
    ResetPositions();
    // The writer starts with the whole buffer free, while the reader's limit stays 0, so its first
    // read goes through HandleReadOverflow and looks at what is published.
    m_Writer.limit = m_Size;
    if (mode == kModeThreaded)
    {
        m_ReaderSemaphore = ORVEX_NEW(kMemUtility, Semaphore);
        m_WriterSemaphore = ORVEX_NEW(kMemUtility, Semaphore);
    }
}

void CommandStreamBuffer::CreateFromMemory(void* buffer, size_t size)
{
    Destroy();
    m_Mode = kModeView;
    m_Buffer = static_cast<char*>(buffer);
    m_Size = size;
    ResetPositions();
    m_Reader.limit = size;
    // Agrees with the reader's limit: a read past the end recomputes the limit from this position,
    // gets size again and is refused.
    m_Writer.published.store(size, std::memory_order_relaxed);
}

void CommandStreamBuffer::Destroy()
{
    // Tested before m_Mode goes back to kModeView, which marks memory as the caller's. Neither
    // side may still be using the buffer, since its semaphores go too.
    if (m_Buffer != nullptr && m_Mode != kModeView)
        FreeMemory(m_Buffer, kMemUtility);
    ORVEX_DELETE(kMemUtility, m_ReaderSemaphore);
    ORVEX_DELETE(kMemUtility, m_WriterSemaphore);
    m_Mode = kModeView;
    m_Buffer = nullptr;
    m_Size = 0;
    m_ReaderSemaphore = nullptr;
    m_WriterSemaphore = nullptr;
    m_WriterWaiting.store(0, std::memory_order_relaxed);
    m_ReaderWaiting.store(0, std::memory_order_relaxed);
    m_ReaderWaitNotifier = nullptr;
    m_WriterWaitNotifier = nullptr;
    m_ReaderPoll = nullptr;
    m_ReaderWaitTime = 0;
    m_WriterWaitTime = 0;
    ResetPositions();
}

void CommandStreamBuffer::ResetGrowable()
{
    // The block keeps its grown size, so the next recording fills it again from offset 0.
    m_Reader.cursor = 0;
    m_Reader.limit = 0;
    m_Reader.wrapOffset = 0;
    m_Writer.cursor = 0;
    m_Writer.wrapOffset = 0;
    m_Writer.limit = m_Size;
}

void CommandStreamBuffer::WriteSubmitData()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Covers everything reserved so far, so the bytes must be copied in before this call. The
    // fence after it puts the store before the look at the reader's waiting flag, which Block
    // relies on.
    m_Writer.published.store(m_Writer.cursor + m_Writer.wrapOffset, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    SendWriteSignal();
}

void CommandStreamBuffer::ReadReleaseData()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // From here on the writer may overwrite these bytes, so pointers from ReserveRead must no
    // longer be used.
    m_Reader.published.store(m_Reader.cursor + m_Reader.wrapOffset, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    SendReadSignal();
}

void CommandStreamBuffer::SendWriteSignal()
{
    int waiting = 1;
    // Only the caller that turns the flag from 1 to 0 signals, so one wait gets one signal.
    // Outside threaded mode the flag stays 0 and the null semaphore is not touched.
    if (m_ReaderWaiting.compare_exchange_strong(waiting, 0))
        m_ReaderSemaphore->Signal();
}

void CommandStreamBuffer::SendReadSignal()
{
    int waiting = 1;
    if (m_WriterWaiting.compare_exchange_strong(waiting, 0))
        m_WriterSemaphore->Signal();
}

// A reservation that does not fit before the end of the ring starts again at
// offset 0; one larger than the ring can never be met.
bool CommandStreamBuffer::PlaceInRing(Side& side, size_t& start, size_t& end)
{
    if (end - start > m_Size)
    {
        LogStreamError("CommandStreamBuffer: a reservation of %zu bytes is larger than the buffer (%zu bytes)",
                       end - start, m_Size);
        return false;
    }
    if (end > m_Size)
    {
        // With 64 bytes, a cursor at 56 and 16 bytes wanted, [56, 72) becomes [0, 16) and the
        // skipped 8 bytes count as used through wrapOffset. The reader must repeat the writer's
        // sizes and alignments in order, or it wraps at another place.
        end -= start;
        start = 0;
        side.cursor = 0;
        side.wrapOffset += m_Size;
    }
    return true;
}

// Blocks the writer (or the reader) until the other side signals it.
// seenPosition is the other side's position this side last computed from.
void CommandStreamBuffer::Block(bool writer, uint64_t seenPosition)
{
    std::atomic<int>& waiting = writer ? m_WriterWaiting : m_ReaderWaiting;
    const Side& other = writer ? m_Reader : m_Writer;
    // Flag first, then the other side's position; that side stores its position first and then
    // looks at the flag. With full fences between, at least one of the two sees the other's step,
    // so no wake-up is lost.
    waiting.fetch_add(1);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // The other side may have moved before it saw the flag: then this side
    // takes the wake-up itself.
    const bool moved = other.published.load(std::memory_order_acquire) != seenPosition;
    // The other side may also be waiting for what this side has published.
    if (writer)
    {
        if (moved)
            SendReadSignal();
        SendWriteSignal();
    }
    else
    {
        if (moved)
            SendWriteSignal();
        SendReadSignal();
    }

    // Read once, so that the same function gets both calls.
    const WaitNotifier notifier = writer ? m_WriterWaitNotifier : m_ReaderWaitNotifier;
    if (notifier != nullptr)
        notifier(true);
    const uint64_t before = GetCurrentTicks();
    (writer ? m_WriterSemaphore : m_ReaderSemaphore)->WaitForSignal();
    (writer ? m_WriterWaitTime : m_ReaderWaitTime) += double(TicksToNanoseconds(GetCurrentTicks() - before)) * 1e-9;
    if (notifier != nullptr)
        notifier(false);
}

bool CommandStreamBuffer::HandleWriteOverflow(size_t& start, size_t& end)
{
    if (m_Mode == kModeGrowable)
    {
        // Alignment padding can put start past the old size: grow to end at
        // least.
        const size_t grown = std::max(m_Size + std::max(end - start, kGrowBlockSize), end);
        // With a size of 100, a cursor of 100 and 8192 bytes at alignment 64, the range is [128,
        // 8320): adding 8192 to the old size gives only 8292, so end wins. The block may move,
        // which ends the use of pointers from earlier reservations.
        void* buffer = ReallocateMemory(m_Buffer, grown, 64, kMemUtility);
        if (buffer == nullptr)
            return false;
        m_Buffer = static_cast<char*>(buffer);
        m_Size = grown;
        m_Writer.limit = grown;
        return true;
    }
    if (m_Mode == kModeThreaded && !PlaceInRing(m_Writer, start, end))
        return false;
    int spins = 0;
    for (;;)
    {
        const uint64_t readerPosition = m_Reader.published.load(std::memory_order_acquire);
        // With 64 bytes and the reader at 40, a writer in its first lap gets 104, clamped to 64;
        // after one wrap it gets 40, just short of unread bytes; after two it gets -24, so 0, and
        // must wait.
        m_Writer.limit = Clamp(int64_t(readerPosition + m_Size - m_Writer.wrapOffset), m_Size);
        if (m_Writer.limit >= end)
            return true;
        if (m_WriterSemaphore == nullptr)
        {
            LogStreamError("CommandStreamBuffer: no room for bytes %zu to %zu and no reader to free it", start, end);
            return false;
        }
        if (spins < kSpinCount)
        {
            ++spins;
            YieldProcessor();
            continue;
        }
        // A wake-up says only that the reader moved, perhaps not far enough, so the loop computes
        // the limit again.
        Block(true, readerPosition);
    }
}

bool CommandStreamBuffer::HandleReadOverflow(size_t& start, size_t& end)
{
    if (m_Mode == kModeThreaded && !PlaceInRing(m_Reader, start, end))
        return false;
    int spins = 0;
    for (;;)
    {
        const uint64_t writerPosition = m_Writer.published.load(std::memory_order_acquire);
        // With 64 bytes and the writer at 84, a reader in its first lap may go to 64 and one that
        // has wrapped to 20. A reader that wraps while the writer is still at 60 gets -4, so 0.
        m_Reader.limit = Clamp(int64_t(writerPosition - m_Reader.wrapOffset), m_Size);
        if (m_Reader.limit >= end)
            return true;
        if (m_ReaderSemaphore == nullptr)
        {
            LogStreamError("CommandStreamBuffer: bytes %zu to %zu were never written", start, end);
            return false;
        }
        // Asked before every spin and every block: while it returns true the reader does not
        // block.
        if (m_ReaderPoll != nullptr && m_ReaderPoll())
        {
            spins = 0;
            continue;
        }
        if (spins < kSpinCount)
        {
            ++spins;
            YieldProcessor();
            continue;
        }
        Block(false, writerPosition);
    }
}

// In the ring a chunk is bounded so that, with its guard and padding, it
// always fits in the room a reader that has caught up leaves behind, even
// when it wraps; a plain half of the buffer does not (the writer and the
// reader then wait for each other).
size_t CommandStreamBuffer::StreamingChunk(size_t chunkSize, size_t alignment) const
{
    const size_t chunk = chunkSize == 0 ? SIZE_MAX : chunkSize;
    if (m_Mode != kModeThreaded)
        return chunk;
    // Keeps the subtraction below from going under zero; 0 tells the callers that no chunk fits.
    if (m_Size <= alignment + 4)
        return 0;
    // For 1024 bytes at alignment 16 this is 1004 / 2 = 502, rounded down to 496. Small buffers
    // can round down to 0 here as well.
    const size_t bound = ((m_Size - alignment - 4) / 2) & ~(alignment - 1);
    return std::min(chunk, bound);
}

bool CommandStreamBuffer::WriteStreamingData(const void* data, size_t length, size_t alignment, size_t chunkSize)
{
    const size_t a = alignment > 4 ? alignment : 4;
    const size_t chunk = StreamingChunk(chunkSize, a);
    if (length != 0 && chunk == 0)
    {
        LogStreamError("CommandStreamBuffer: a buffer of %zu bytes cannot stream at alignment %zu", m_Size, a);
        return false;
    }
    // The length word is published on its own, so that the reader frees it
    // before the first chunk needs the room.
    if (!WriteValueType(uint32_t(length)))
        return false;
    WriteSubmitData();
    const char* source = static_cast<const char*>(data);
    // 1000 bytes in chunks of 496 go out as 496, 496 and 8, each submitted together with its guard
    // word. A length of 0 sends the length word alone.
    for (size_t done = 0; done < length;)
    {
        const size_t n = std::min(chunk, length - done);
        void* destination = ReserveWrite(n, a);
        if (destination == nullptr)
            return false;
        std::memcpy(destination, source + done, n);
        if (!WriteValueType(kStreamingGuard))
            return false;
        WriteSubmitData();
        done += n;
    }
    return true;
}

bool CommandStreamBuffer::ReadStreamingData(void* data, size_t length, size_t alignment, size_t chunkSize)
{
    const size_t a = alignment > 4 ? alignment : 4;
    const size_t chunk = StreamingChunk(chunkSize, a);
    if (length != 0 && chunk == 0)
    {
        LogStreamError("CommandStreamBuffer: a buffer of %zu bytes cannot stream at alignment %zu", m_Size, a);
        return false;
    }
    uint32_t writtenLength = 0;
    if (!ReadValueType(writtenLength))
        return false;
    ReadReleaseData();
    char* destination = static_cast<char*>(data);
    for (size_t done = 0; done < length;)
    {
        const size_t n = std::min(chunk, length - done);
        const void* source = ReserveRead(n, a);
        if (source == nullptr)
            return false;
        // A null data pointer skips the payload: chunks are still checked and released, but not
        // copied.
        if (destination != nullptr)
            std::memcpy(destination + done, source, n);
        uint32_t guard = 0;
        if (!ReadValueType(guard))
            return false;
        if (guard != kStreamingGuard)
        {
            LogStreamError("CommandStreamBuffer: streaming data out of step (guard word %zu, expected %zu)", guard,
                           kStreamingGuard);
            return false;
        }
        // Comes after the copy, because the writer may reuse the room at once.
        ReadReleaseData();
        done += n;
    }
    return true;
}
