/*
 * Unpacks a web-stream archive on a worker thread while its bytes are still arriving. FeedData
 * copies the bytes into pooled blocks on a queue; RunThread takes blocks off the front, and
 * ProcessBlock strips the header and hands the payload to the FileStream that CreateFileStream
 * chose. After the last block, CheckLength and FinishStream close the output. Update turns the
 * unpacked size into completed levels, so IsDone reports success only once Update has run.
 * GlobalMutex guards the stream list, the reference counts and the replacement of m_FileStream;
 * the queue and the block pool have mutexes of their own.
 */
#include "Runtime/FilesThreadsJobs/WebStreams/WebStream.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/FilesThreadsJobs/WebStreams/FileStream.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <openssl/sha.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr double kWaitSeconds = 0.05;
// Blocks given back beyond this number are freed, so the idle pool holds at most 4 * 128 KiB = 512
// KiB.
constexpr size_t kMaxFreeBlocks = 4;

// The free 128 KiB blocks every stream shares.
struct CacheDownloadBuffer
{
    Mutex mutex;
    std::vector<uint8_t*> freeBlocks;
    ~CacheDownloadBuffer()
    {
        for (uint8_t* block : freeBlocks)
            FreeMemory(block, kMemFile);
    }
};

Mutex& GlobalMutex()
{
    static Mutex mutex;
    return mutex;
}

CacheDownloadBuffer& Pool()
{
    static CacheDownloadBuffer pool;
    return pool;
}

std::vector<WebStream*>& StreamList()
{
    static std::vector<WebStream*> list;
    return list;
}
} // namespace

class WebStreamList
{
public:
    static void AbortAll(void*)
    {
        std::vector<WebStream*> streams;
        {
            // The list is swapped out under the lock, but the threads are waited for without it: a
            // thread may need GlobalMutex in CreateFileStream, and holding it here would deadlock.
            MutexAutoLock lock(GlobalMutex());
            streams.swap(StreamList());
        }
        for (WebStream* stream : streams)
        {
            stream->m_InList = false;
            stream->m_Abort = true;
            stream->m_DataArrived.Signal();
            stream->m_Thread.WaitForExit(true);
        }
        CacheDownloadBuffer& pool = Pool();
        MutexAutoLock lock(pool.mutex);
        for (uint8_t* block : pool.freeBlocks)
            FreeMemory(block, kMemFile);
        pool.freeBlocks.clear();
    }
    // The caller holds GlobalMutex, as Release and Update do.
    static void Unlink(WebStream* stream)
    {
        std::vector<WebStream*>& list = StreamList();
        list.erase(std::remove(list.begin(), list.end(), stream), list.end());
        stream->m_InList = false;
    }
};

namespace
{
const int g_WebStreamCallbacks = RegisterStartupCallbacks(nullptr, &WebStreamList::AbortAll, 0);
}

// Two lowercase digits per byte, high half first: 0xAF becomes "af", and the 20-byte digest gives
// 40 characters.
std::string Sha1HexString(const void* bytes, size_t length)
{
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(static_cast<const unsigned char*>(bytes), length, digest);
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char byte : digest)
    {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// The flag latches, so a Signal sent before the Wait is not lost, and several signals collapse
// into one. A timeout returns just like a signal, so callers check their own condition again
// afterwards.
void WebStream::Wakeup::Wait(double seconds)
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Condition.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_Signaled; });
    m_Signaled = false;
}

void WebStream::Wakeup::Signal()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Signaled = true;
    }
    m_Condition.notify_all();
}

WebStream::WebStream(const std::string& sourceName, const uint32_t version[4], uint32_t expectedCRC)
    : m_SourceName(sourceName), m_ExpectedCRC(expectedCRC)
{
    (void)g_WebStreamCallbacks;
    if (version != nullptr)
        std::memcpy(m_Version.hashData.bytes, version, 16);
    m_Thread.SetName("WebStreamDecompression");
    m_Thread.Run(&ThreadBody, this);
    MutexAutoLock lock(GlobalMutex());
    StreamList().push_back(this);
    m_InList = true;
}

WebStream::~WebStream()
{
    // The thread uses both m_FileStream and the queue, so it must have ended before either is
    // released; the signal cuts short a wait it may be in.
    m_Abort = true;
    m_DataArrived.Signal();
    m_Thread.WaitForExit(true);
    delete m_FileStream;
    for (const Block& block : m_Queue)
        GiveBlock(block.bytes);
}

void WebStream::Retain()
{
    MutexAutoLock lock(GlobalMutex());
    ++m_ReferenceCount;
}

// Counting down and unlinking happen under one lock, so UpdateAllWebStreams, which holds it for
// its whole pass, cannot meet a stream that is being deleted. The delete comes after unlocking
// because the destructor waits for the thread, which may itself want GlobalMutex.
void WebStream::Release()
{
    {
        MutexAutoLock lock(GlobalMutex());
        if (--m_ReferenceCount > 0)
            return;
        if (m_InList)
            WebStreamList::Unlink(this);
    }
    delete this;
}

// Returns null when memory runs out, or when the stream fails or aborts while waiting for a block.
// A slot is claimed first and handed back if that exceeds the limit, so concurrent callers cannot
// pass it together. This wait is what slows a feeder that outruns the unpacking.
uint8_t* WebStream::TakeBlock()
{
    while (m_InFlightBlocks.fetch_add(1, std::memory_order_acq_rel) + 1 > kMaxBlocksInFlight)
    {
        m_InFlightBlocks.fetch_sub(1, std::memory_order_acq_rel);
        if (m_ErrorFlag || m_Abort)
            return nullptr;
        m_BlockReturned.Wait(kWaitSeconds);
    }
    CacheDownloadBuffer& pool = Pool();
    {
        MutexAutoLock lock(pool.mutex);
        if (!pool.freeBlocks.empty())
        {
            uint8_t* block = pool.freeBlocks.back();
            pool.freeBlocks.pop_back();
            return block;
        }
    }
    uint8_t* block =
        static_cast<uint8_t*>(AllocateMemory(kBlockSize, 16, kMemFile, kAllocateOptionReturnNullIfOutOfMemory));
    if (block == nullptr)
        m_InFlightBlocks.fetch_sub(1, std::memory_order_acq_rel);
    return block;
}

void WebStream::GiveBlock(uint8_t* block)
{
    m_InFlightBlocks.fetch_sub(1, std::memory_order_acq_rel);
    m_BlockReturned.Signal();
    CacheDownloadBuffer& pool = Pool();
    MutexAutoLock lock(pool.mutex);
    if (pool.freeBlocks.size() >= kMaxFreeBlocks)
        FreeMemory(block, kMemFile);
    else
        pool.freeBlocks.push_back(block);
}

bool WebStream::FeedData(const uint8_t* bytes, size_t length, bool complete)
{
    // A stored archive that arrives whole in the first call is unpacked right here on the caller's
    // thread, without copying it into blocks. Everything else goes through the queue.
    if (complete && !m_AnyFed)
    {
        WebStreamHeader header;
        if (ParseWebStreamHeader(header, bytes, bytes + length) == kWebStreamHeaderParsed && !header.compressed)
        {
            {
                MutexAutoLock lock(m_QueueMutex);
                m_Synchronous = true;
                m_AnyFed = true;
            }
            // The thread sees the flag at its next pass and ends.
            m_DataArrived.Signal();
            const bool processed = ProcessBlock(bytes, length);
            m_AllDataReceived = true;
            if (processed && CheckLength())
                FinishStream();
            return processed;
        }
    }
    m_AnyFed = true;
    while (length > 0)
    {
        Block block{nullptr, 0};
        {
            // The unfilled tail block is taken off the queue while bytes are copied into it, so
            // the thread never sees a block that is being written.
            MutexAutoLock lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().used < kBlockSize)
            {
                block = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (block.bytes == nullptr)
        {
            block.bytes = TakeBlock();
            if (block.bytes == nullptr)
                return false;
        }
        // With 128 KiB blocks, a tail holding 100 KiB that is fed 50 KiB takes 28 KiB; the other
        // 22 KiB start a new block on the next pass.
        const size_t count = std::min(kBlockSize - block.used, length);
        std::memcpy(block.bytes + block.used, bytes, count);
        block.used += count;
        bytes += count;
        length -= count;
        {
            MutexAutoLock lock(m_QueueMutex);
            m_Queue.push_back(block);
        }
        if (block.used == kBlockSize)
            m_DataArrived.Signal();
    }
    if (complete)
    {
        // Set only after the last block is queued; RunThread relies on this order.
        m_AllDataReceived = true;
        m_DataArrived.Signal();
    }
    return true;
}

void* WebStream::ThreadBody(void* self)
{
    static_cast<WebStream*>(self)->RunThread();
    return nullptr;
}

void WebStream::RunThread()
{
    while (!m_Abort && !m_Thread.IsQuitSignaled())
    {
        // Read before the queue is examined. If it is true, the last block is already queued, so
        // an empty queue really means the end; read afterwards, a block pushed in between could be
        // missed.
        const bool allReceived = m_AllDataReceived;
        m_QueueMutex.Lock();
        // Tested before the empty-queue case, so that the thread does not finish a stream FeedData
        // is handling itself.
        if (m_Synchronous)
        {
            m_QueueMutex.Unlock();
            return;
        }
        if (m_Queue.empty())
        {
            m_QueueMutex.Unlock();
            if (allReceived)
            {
                if (CheckLength())
                    FinishStream();
                return;
            }
            m_DataArrived.Wait(kWaitSeconds);
            continue;
        }
        // A partly filled front block may still be topped up by FeedData, so it is left alone
        // until all the data is in.
        if (m_Queue.front().used != kBlockSize && !allReceived)
        {
            m_QueueMutex.Unlock();
            m_DataArrived.Wait(kWaitSeconds);
            continue;
        }
        const Block block = m_Queue.front();
        m_Queue.pop_front();
        m_QueueMutex.Unlock();
        const bool processed = ProcessBlock(block.bytes, block.used);
        GiveBlock(block.bytes);
        if (!processed)
            return;
    }
    if (m_FileStream != nullptr)
        m_FileStream->Abort();
}

bool WebStream::ProcessBlock(const uint8_t* bytes, size_t length)
{
    // The header must lie entirely within the first block; a header that is merely incomplete
    // there is an error too.
    if (!m_HeaderSkipped)
    {
        if (ParseWebStreamHeader(m_Header, bytes, bytes + length) != kWebStreamHeaderParsed)
        {
            m_Error = "Invalid Orvex Web File (Can't parse header).";
            m_ErrorFlag = true;
            m_Abort = true;
            return false;
        }
        bytes += m_Header.headerSize;
        length -= m_Header.headerSize;
        m_HeaderSkipped = true;
    }
    bool createdNow = false;
    if (m_FileStream == nullptr)
    {
        CreateFileStream();
        createdNow = true;
    }
    m_FileStream->FeedData(bytes, length);
    if (m_FileStream->HasError())
    {
        // Only the first block can be replayed into a new unpacker, since earlier blocks are
        // already given back. Clearing m_SourceName makes CreateFileStream choose the memory kind.
        if (createdNow && !m_SourceName.empty())
        {
            // No room or no folder in the cache on the first block: this
            // download is unpacked into memory instead, once.
            m_FileStream->Abort();
            {
                MutexAutoLock lock(GlobalMutex());
                delete m_FileStream;
                m_FileStream = nullptr;
                m_SourceName.clear();
            }
            CreateFileStream();
            m_FileStream->FeedData(bytes, length);
        }
        if (m_FileStream->HasError())
        {
            m_Error = m_FileStream->GetError();
            m_ErrorFlag = true;
            m_FileStream->Abort();
            return false;
        }
    }
    m_PayloadReceived += length;
    return true;
}

void WebStream::CreateFileStream()
{
    MutexAutoLock lock(GlobalMutex());
    // Guards the unsigned subtraction: 1000 bytes with a 60-byte header give 940, while a total no
    // larger than the header gives 0 instead of wrapping.
    const uint64_t storedSize =
        m_Header.completeFileSize > m_Header.headerSize ? m_Header.completeFileSize - m_Header.headerSize : 0;
    if (m_Header.compressed)
        m_FileStream = m_SourceName.empty() ? new CompressedFileStreamMemory()
                                            : new CompressedFileStreamDiskCache(m_SourceName, m_Version);
    else
        m_FileStream = m_SourceName.empty() ? new UncompressedFileStream(storedSize)
                                            : new UncompressedFileStreamDiskCache(storedSize, m_SourceName, m_Version);
    m_FileStream->SetExpectedCRC(m_ExpectedCRC);
}

// False means the stream is already marked finished and aborted, so FinishStream must not follow.
// An earlier error is kept rather than overwritten.
bool WebStream::CheckLength()
{
    if (m_FileStream == nullptr)
        return true;
    if (m_FileStream->GetProcessedSize() != m_FileStream->GetExpectedSize() && !m_ErrorFlag)
    {
        m_Error = "Bad file length.";
        m_ErrorFlag = true;
        m_Finished = true;
        m_FileStream->Abort();
        return false;
    }
    return true;
}

void WebStream::FinishStream()
{
    if (m_FileStream != nullptr)
    {
        m_FileStream->Finish();
        if (m_FileStream->HasError())
        {
            m_Error = m_FileStream->GetError();
            m_ErrorFlag = true;
        }
    }
    // Set last, because Update holds back the levels of the disk kinds, and IsDone a stream with
    // an expected CRC, until the output is finished.
    m_Finished = true;
}

void WebStream::Update()
{
    // The decompression thread may replace the unpacker (falling back to
    // memory) under the same lock.
    MutexAutoLock streamLock(GlobalMutex());
    if (m_ErrorFlag || m_FileStream == nullptr)
        return;
    uint32_t i = m_CompleteLevels;
    const uint64_t processed = m_FileStream->GetProcessedSize();
    // Levels complete in order and the count never goes back. With ends at 100, 250 and 400 and
    // 300 bytes unpacked, two levels are complete.
    while (i < m_Header.levelCount && m_Header.levels[i].uncompressedEnd <= processed)
        ++i;
    if (i == m_CompleteLevels)
        return;
    const int kind = m_FileStream->GetKind();
    if (kind == kFileStreamCompressedDiskCache || kind == kFileStreamUncompressedDiskCache)
    {
        // The disk kinds move their files into place at the end, so no level counts before then.
        if (!m_Finished)
            return;
    }
    m_CompleteLevels = i;
    m_Ready = m_CompleteLevels >= m_Header.levelsBeforeStreaming;
    if (m_CompleteLevels == m_Header.levelCount && m_InList)
        WebStreamList::Unlink(this);
}

// The thread ends only after the complete data, an error or an abort, so the last bytes must have
// been fed before waiting here.
void WebStream::WaitAndUpdate()
{
    m_Thread.WaitForExit(false);
    Update();
}

bool WebStream::IsDone() const
{
    // A failure counts as done, so callers must check for an error separately.
    if (m_ErrorFlag)
        return true;
    if (m_ExpectedCRC != 0 && !m_Finished)
        return false;
    return m_Ready;
}

float WebStream::GetProgress() const
{
    if (!m_Header.parsed)
        return 0.0f;
    // With levelsBeforeStreaming at 1 this asks for level 0; at 0 the index is -1, which logs a
    // message and gives 0.
    return GetProgressForLevel(int(m_Header.levelsBeforeStreaming) - 1);
}

float WebStream::GetProgressForLevel(int index) const
{
    if (index < 0 || uint32_t(index) >= m_Header.levelCount)
    {
        LogMessage("GetProgressForScene scene index is out of range", 0, "", 0, kLogModeNone);
        return 0.0f;
    }
    if (uint32_t(index) < m_CompleteLevels)
        return 1.0f;
    const float end = float(m_Header.levels[index].compressedEnd);
    if (end <= 0.0f)
        return 0.0f;
    // Payload bytes exclude the header and grow a block at a time: 500 received of an end at 2000
    // gives 0.25.
    return std::clamp(float(m_PayloadReceived) / end, 0.0f, 1.0f);
}

void UpdateAllWebStreams()
{
    // Update locks GlobalMutex again on this thread, so Mutex has to allow its owner to re-enter.
    MutexAutoLock lock(GlobalMutex());
    // A copy: an update that completes its stream leaves the list.
    const std::vector<WebStream*> streams = StreamList();
    for (WebStream* stream : streams)
        stream->Update();
}

// Counts the streams still listed; one leaves when its last level completes, on its final Release
// or in AbortAll.
size_t GetWebStreamUpdateCount()
{
    MutexAutoLock lock(GlobalMutex());
    return StreamList().size();
}
