#pragma once
// One downloaded web-stream archive: bytes are fed as they arrive (any
// thread), copied into pooled 128 KiB blocks and unpacked on the stream's
// "WebStreamDecompression" thread; a complete stored archive given in one call
// is unpacked at once on the calling thread. The main thread's Update turns
// unpacked bytes into complete levels.
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Hash128.h"
#include "Runtime/FilesThreadsJobs/WebStreams/WebStreamFile.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

class FileStream;

class alignas(16) WebStream
{
public:
    static constexpr size_t kBlockSize = 0x20000;
    static constexpr int kMaxBlocksInFlight = 9;

    // An empty source name unpacks into "mem:/"; otherwise into the download
    // cache under the name and version. The thread starts at once. Made with
    // new, then retained; the last Release destroys it.
    WebStream(const std::string& sourceName, const uint32_t version[4], uint32_t expectedCRC);
    WebStream(const WebStream&) = delete;
    WebStream& operator=(const WebStream&) = delete;

    void Retain();
    void Release();

    // False when the bytes could not be taken (error, or no block).
    bool FeedData(const uint8_t* bytes, size_t length, bool complete);
    void Update();
    // Waits for the decompression thread to end, then updates.
    void WaitAndUpdate();
    bool IsDone() const;
    float GetProgress() const;
    float GetProgressForLevel(int index) const;

    FileStream* GetFileStream() const { return m_FileStream; }
    const WebStreamHeader& GetHeader() const { return m_Header; }
    const std::string& GetError() const { return m_Error; }
    bool HasError() const { return m_ErrorFlag.load(); }
    bool IsReady() const { return m_Ready.load(); }
    bool IsFinished() const { return m_Finished.load(); }
    uint32_t GetCompleteLevels() const { return m_CompleteLevels; }
    uint64_t GetPayloadBytesReceived() const { return m_PayloadReceived; }
    Thread& GetThread() { return m_Thread; }
    // True once a complete stored archive was unpacked inside FeedData.
    bool UnpackedOnFeedingThread() const { return m_Synchronous; }
    int m_OwnerInstanceID = 0;

private:
    friend class WebStreamList;
    ~WebStream();
    // A pause of up to 0.05 s that ends early when the other side signals:
    // the thread waits for blocks, the feeder for blocks to come back.
    class Wakeup
    {
    public:
        void Wait(double seconds);
        void Signal();

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Condition;
        bool m_Signaled = false;
    };
    struct Block
    {
        uint8_t* bytes;
        size_t used;
    };
    static void* ThreadBody(void* self);
    void RunThread();
    bool ProcessBlock(const uint8_t* bytes, size_t length);
    void CreateFileStream();
    bool CheckLength();
    void FinishStream();
    uint8_t* TakeBlock();
    void GiveBlock(uint8_t* block);

    std::atomic<int> m_InFlightBlocks{0};
    std::string m_SourceName;
    Hash128 m_Version;
    uint32_t m_CompleteLevels = 0;
    int m_ReferenceCount = 0;
    uint64_t m_PayloadReceived = 0;
    uint32_t m_ExpectedCRC;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_HeaderSkipped{false};
    std::atomic<bool> m_Abort{false};
    std::atomic<bool> m_AllDataReceived{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_ErrorFlag{false};
    // Set under the queue mutex: the feeding thread unpacks this stream
    // itself and the decompression thread leaves it alone.
    bool m_Synchronous = false;
    bool m_AnyFed = false;
    std::string m_Error;
    WebStreamHeader m_Header;
    Thread m_Thread;
    FileStream* m_FileStream = nullptr;
    std::deque<Block> m_Queue;
    Mutex m_QueueMutex;
    Wakeup m_DataArrived;
    Wakeup m_BlockReturned;
    bool m_InList = false;
};

// Once per frame from the player loop.
void UpdateAllWebStreams();
// How many streams still wait for updates.
size_t GetWebStreamUpdateCount();

// 40 lowercase hexadecimal digits.
std::string Sha1HexString(const void* bytes, size_t length);
