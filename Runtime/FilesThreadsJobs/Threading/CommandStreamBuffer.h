#pragma once
// A byte stream from one writer thread to one reader thread without locks
// (threaded mode), a recording buffer that grows (growable mode, one
// thread), or a reader over existing memory (view mode). Callers reserve
// room inline, write or read it, then submit or release; large payloads go
// through the streaming calls in chunks of at most half the buffer.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

class Semaphore;

class CommandStreamBuffer
{
public:
    enum Mode
    {
        kModeThreaded = 0,
        // Caller memory, not owned; everything in it counts as written.
        kModeView = 1,
        kModeGrowable = 2,
    };

    // Called with true before a side blocks and with false after.
    using WaitNotifier = void (*)(bool blocking);
    // Called while the reader spins; true restarts its spin count.
    using PollFunction = bool (*)();

    static constexpr size_t kGrowBlockSize = 8192;
    static constexpr int kSpinCount = 10000;
    static constexpr uint32_t kStreamingGuard = 1234;

    CommandStreamBuffer();
    ~CommandStreamBuffer() { Destroy(); }
    CommandStreamBuffer(const CommandStreamBuffer&) = delete;
    CommandStreamBuffer& operator=(const CommandStreamBuffer&) = delete;

    void Create(Mode mode, size_t size);
    void CreateFromMemory(void* buffer, size_t size);
    void Destroy();
    void ResetGrowable();

    // The bytes written in growable mode, else the buffer size.
    size_t GetAllocatedSize() const { return m_Mode == kModeGrowable ? m_Writer.cursor : m_Size; }
    size_t GetBufferSize() const { return m_Size; }
    void* GetBuffer() const { return m_Buffer; }
    size_t GetChunkSize() const { return m_Size / 2; }

    // Room for size bytes at a power-of-two alignment; null (after a log)
    // when the reservation can never be met.
    void* ReserveWrite(size_t size, size_t alignment = 4)
    {
        size_t start = alignment > 4 ? AlignUp(m_Writer.cursor, alignment) : m_Writer.cursor;
        size_t end = AlignUp(start + size, alignment > 4 ? alignment : 4);
        if (end > m_Writer.limit && !HandleWriteOverflow(start, end))
            return nullptr;
        m_Writer.cursor = end;
        return m_Buffer + start;
    }
    const void* ReserveRead(size_t size, size_t alignment = 4)
    {
        size_t start = alignment > 4 ? AlignUp(m_Reader.cursor, alignment) : m_Reader.cursor;
        size_t end = AlignUp(start + size, alignment > 4 ? alignment : 4);
        if (end > m_Reader.limit && !HandleReadOverflow(start, end))
            return nullptr;
        m_Reader.cursor = end;
        return m_Buffer + start;
    }
    template <class T> bool WriteValueType(const T& value)
    {
        void* destination = ReserveWrite(sizeof(T), alignof(T));
        if (destination != nullptr)
            std::memcpy(destination, &value, sizeof(T));
        return destination != nullptr;
    }
    template <class T> bool ReadValueType(T& value)
    {
        const void* source = ReserveRead(sizeof(T), alignof(T));
        if (source != nullptr)
            std::memcpy(&value, source, sizeof(T));
        return source != nullptr;
    }

    // Publishes what was written (or frees what was read) for the other side.
    void WriteSubmitData();
    void ReadReleaseData();
    void SendWriteSignal();
    void SendReadSignal();

    // The length word, then chunks each followed by a guard word; the reader
    // passes the same length, alignment and chunk size. False when a
    // reservation was refused or (reading) a guard word is wrong.
    bool WriteStreamingData(const void* data, size_t length, size_t alignment, size_t chunkSize);
    bool ReadStreamingData(void* data, size_t length, size_t alignment, size_t chunkSize);

    // Move [start, end) where it fits, waiting for the other side if need
    // be; false when it cannot fit.
    bool HandleWriteOverflow(size_t& start, size_t& end);
    bool HandleReadOverflow(size_t& start, size_t& end);

    void SetReaderWaitNotifier(WaitNotifier notifier) { m_ReaderWaitNotifier = notifier; }
    void SetWriterWaitNotifier(WaitNotifier notifier) { m_WriterWaitNotifier = notifier; }
    void SetReaderPollFunction(PollFunction poll) { m_ReaderPoll = poll; }
    // Seconds each side spent blocked.
    double GetReaderWaitTime() const { return m_ReaderWaitTime; }
    double GetWriterWaitTime() const { return m_WriterWaitTime; }

private:
    // Each side on its own cache line; the published position counts every
    // byte since creation, laps included.
    struct alignas(64) Side
    {
        std::atomic<uint64_t> published;
        size_t cursor;
        size_t limit;
        uint64_t wrapOffset;
    };

    static size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
    void ResetPositions();
    size_t StreamingChunk(size_t chunkSize, size_t alignment) const;
    bool PlaceInRing(Side& side, size_t& start, size_t& end);
    void Block(bool writer, uint64_t seenPosition);

    Mode m_Mode;
    char* m_Buffer;
    size_t m_Size;
    Semaphore* m_ReaderSemaphore;
    Semaphore* m_WriterSemaphore;
    std::atomic<int> m_WriterWaiting;
    std::atomic<int> m_ReaderWaiting;
    WaitNotifier m_ReaderWaitNotifier;
    WaitNotifier m_WriterWaitNotifier;
    PollFunction m_ReaderPoll;
    double m_ReaderWaitTime;
    double m_WriterWaitTime;
    Side m_Reader;
    Side m_Writer;
};
