#pragma once
// The render-thread half of threaded rendering: owns the real device, runs
// the render thread and replays the command stream on the real device.
#include "Runtime/FilesThreadsJobs/Threading/Mutex.h"
#include "Runtime/FilesThreadsJobs/Threading/Semaphore.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GraphicsDevices/Threaded/ClientRecords.h"
#include "Runtime/GraphicsDevices/Threaded/GfxCommandStream.h"

#include <atomic>
#include <cstdint>
#include <vector>

class Thread;
class ThreadedDisplayList;

class GfxDeviceWorker
{
public:
    GfxDeviceWorker(int stackCount, CommandStreamBuffer* mainStream);
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;
    virtual ~GfxDeviceWorker();

    virtual void ReportUnknownCommand(int lastCommand, int unknownCommand);
    virtual int GetThreadProcessor() const { return -1; }
    virtual int GetThreadPriority() const { return 2; }
    // Executes commands until the quit command has run.
    virtual void Run();

    // Makes the real device on the calling thread and registers it; with
    // threadFlag exactly 1 the context goes to a new render thread. Null
    // (nothing registered, no thread) when the factory fails.
    GfxDevice* Startup(int rendererCode, int threadFlag, int factoryHint);
    // Decodes and executes one command; the most frequent state commands
    // inline, the rest through the full table.
    void RunCommand(CommandStreamBuffer& stream)
    {
        const uint32_t id = GfxStream::Get<uint32_t>(stream);
        if (!RunStateCommand(id, stream) && !Execute(id, stream))
            ReportUnknownCommand(m_LastCommand, int(id));
        m_LastCommand = int(id);
    }
    // Runs a display list on this thread (a client that is not threaded):
    // returns when the list's end command has run.
    void ExecuteDisplayList(ThreadedDisplayList* list);
    int GetReplayDepth() const { return m_Depth; }
    // One command from wherever the worker reads now (a list being replayed
    // or the main stream).
    void RunNextCommand() { RunCommand(*m_CurrentStream); }
    // The reader half of the bulk-data rule.
    const void* ReadBufferData(CommandStreamBuffer& stream, size_t size, bool pointerForm);

    // Main-thread waits.
    void WaitForReply() { m_ReplySemaphore.WaitForSignal(); }
    void WaitForPresent() { m_PresentSemaphore.WaitForSignal(); }
    void WaitOnCPUFence(uint32_t fence);
    void GetFrameStats(GfxDeviceStats& stats);

    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    bool HasRenderThread() const { return m_RenderThread != nullptr; }
    bool IsQuitRequested() const { return m_Quit != 0; }
    int GetLastCommand() const { return m_LastCommand; }
    uint32_t GetCompletedFences() const { return m_CompletedFences.load(std::memory_order_acquire); }
    // Tests start the count near the wrap.
    void SetCompletedFencesForTests(uint32_t count) { m_CompletedFences.store(count); }

private:
    static void* ThreadBody(void* worker);
    // False for identifiers without a handler.
    bool Execute(uint32_t id, CommandStreamBuffer& stream);
    // False for every identifier but the few handled here; none of them
    // frees what it has read.
    bool RunStateCommand(uint32_t id, CommandStreamBuffer& s)
    {
        using namespace GfxStream;
        GfxDevice& device = *m_RealDevice;
        switch (id)
        {
        case kGfxCmd_SetWorldMatrix:
            device.SetWorldMatrix(*static_cast<const Matrix4x4f*>(GetBytes(s, sizeof(Matrix4x4f))));
            return true;
        case kGfxCmd_SetViewport:
            device.SetViewport(*static_cast<const RectInt*>(GetBytes(s, sizeof(RectInt))));
            return true;
        case kGfxCmd_SetScissorRect:
            device.SetScissorRect(*static_cast<const RectInt*>(GetBytes(s, sizeof(RectInt))));
            return true;
        case kGfxCmd_SetBlendState:
        {
            auto* record = Get<const ClientBlendState*>(s);
            device.SetBlendState(record != nullptr ? record->real : nullptr);
            return true;
        }
        case kGfxCmd_SetDepthState:
        {
            auto* record = Get<const ClientDepthState*>(s);
            device.SetDepthState(record != nullptr ? record->real : nullptr);
            return true;
        }
        case kGfxCmd_SetRasterState:
        {
            auto* record = Get<const ClientRasterState*>(s);
            device.SetRasterState(record != nullptr ? record->real : nullptr);
            return true;
        }
        default:
            return false;
        }
    }
    void Reply() { m_ReplySemaphore.Signal(); }
    // Makes the list's bytes the stream commands are read from; false (the
    // reference given back) past the replay stack's depth.
    bool PushDisplayList(ThreadedDisplayList* list);
    void PopDisplayList();

    std::vector<uint8_t> m_Scratch;
    Semaphore m_PresentSemaphore;
    Semaphore m_FenceSemaphore;
    Semaphore m_ReplySemaphore;
    Mutex m_StatsLock;
    GfxDeviceStats m_Stats;
    GfxDevice* m_RealDevice = nullptr;
    Thread* m_RenderThread = nullptr;
    CommandStreamBuffer* m_CurrentStream;
    CommandStreamBuffer* m_MainStream;
    // Display-list replays; their streams and lists arrive with the lists.
    std::vector<CommandStreamBuffer*> m_StackStreams;
    std::vector<ThreadedDisplayList*> m_StackLists;
    int m_Depth = 0;
    int m_StackCount;
    std::atomic<uint32_t> m_CompletedFences{0};
    uint8_t m_Quit = 0;
    int m_LastCommand = 0;
};

GfxDeviceWorker* CreateGfxDeviceWorker(int stackCount, CommandStreamBuffer* stream);
void DestroyGfxDeviceWorker(GfxDeviceWorker* worker);
