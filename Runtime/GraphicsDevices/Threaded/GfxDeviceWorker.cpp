/*
 * Replays recorded graphics commands on the real device, on a thread of its own when Startup is
 * asked for one and otherwise on whichever thread runs the stream. Run takes commands from the
 * current stream until the quit command, and Execute decodes each payload and makes the matching
 * device call. Client records and handles travel as pointers: creation commands store the real
 * object in them, and later commands in the same stream read it back, so command order takes the
 * place of waiting. Display lists are streams pushed on a small stack, each holding a reference to
 * its list until its end command. Commands whose sender waits finish with Reply, while fences,
 * presents and frame statistics have their own counter, semaphore and lock.
 */
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicBatching.h"

#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/FilesThreadsJobs/Threading/Thread.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/ComputeTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/Threaded/ClientRecords.h"
#include "Runtime/GraphicsDevices/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedDisplayList.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedResources.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <algorithm>
#include <cstdio>
#include <string>

using namespace GfxStream;

namespace
{
constexpr const char* kWorkerThreadName = "OrvexGfxDeviceWorker";
// Size of the local stream table in the draw command, and so the largest number of vertex streams
// that reaches the device in one draw.
constexpr int kMaxDrawStreams = 8;
} // namespace

// The worker borrows the stream and does not delete it, so the stream has to outlive the worker.
// Free the result with DestroyGfxDeviceWorker, which uses the same memory label.
GfxDeviceWorker* CreateGfxDeviceWorker(int stackCount, CommandStreamBuffer* stream)
{
    return ORVEX_NEW(kMemGfxDevice, GfxDeviceWorker, stackCount, stream);
}

void DestroyGfxDeviceWorker(GfxDeviceWorker* worker)
{
    if (worker != nullptr)
        ORVEX_DELETE(kMemGfxDevice, worker);
}

// stackCount is the deepest nesting of display lists. One stream per level is made here, so a call
// only points an existing stream at the list's bytes. m_StackLists runs parallel to
// m_StackStreams: slot i holds the list that level i is playing, or null.
GfxDeviceWorker::GfxDeviceWorker(int stackCount, CommandStreamBuffer* mainStream)
    : m_CurrentStream(mainStream), m_MainStream(mainStream), m_StackCount(stackCount)
{
    // GetFrameStats may be called before the first sync command has stored anything, so the
    // snapshot starts from reset counts.
    m_Stats.ResetFrameStats();
    for (int i = 0; i < stackCount; ++i)
        m_StackStreams.push_back(new CommandStreamBuffer());
    m_StackLists.assign(size_t(stackCount), nullptr);
}

// The order matters: the thread must be finished before its device is touched, and the device must
// belong to this thread before it is destroyed. Run leaves its loop only once m_Quit is set, which
// kGfxCmd_Quit does, so that command has to reach the stream before the wait here.
GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_RenderThread != nullptr)
    {
        m_RenderThread->WaitForExit(true);
        delete m_RenderThread;
        m_RenderThread = nullptr;
        // ThreadBody gave the device up as its last step, so after the join it is free to be taken
        // by this thread for the destruction below.
        if (m_RealDevice != nullptr)
            m_RealDevice->AcquireThreadOwnership();
    }
    if (m_RealDevice != nullptr)
    {
        SetGfxDeviceThread();
        // The device this worker made is its own to destroy, registered or
        // not (a second client's start registers its own device over it).
        if (GetRealGfxDevice() == m_RealDevice)
            DestroyBackEndGfxDevice();
        else
            ORVEX_DELETE(kMemGfxDevice, m_RealDevice);
        m_RealDevice = nullptr;
    }
    for (CommandStreamBuffer* stream : m_StackStreams)
        delete stream;
}

// Only a threadFlag of exactly 1 starts a render thread; with any other value the device stays
// with the calling thread, which then has to run the stream itself. If the device cannot be
// created the result is null and the worker keeps no device, which the destructor accepts.
GfxDevice* GfxDeviceWorker::Startup(int rendererCode, int threadFlag, int factoryHint)
{
    GfxDevice* device = CreateRealGfxDevice(rendererCode, factoryHint);
    if (device == nullptr)
        return nullptr;
    // Has to be set before the thread starts, because ThreadBody uses m_RealDevice without a
    // check.
    m_RealDevice = device;
    SetBackEndGfxDevice(device);
    SetGfxDeviceThread();
    if (threadFlag != 1)
        return device;
    m_RenderThread = new Thread();
    m_RenderThread->SetName(kWorkerThreadName);
    // This thread gives up the device before the new one runs, since acquiring it is the first
    // thing ThreadBody does.
    device->ReleaseThreadOwnership();
    m_RenderThread->Run(&ThreadBody, this, 0, GetThreadProcessor());
    m_RenderThread->SetPriority(GetThreadPriority());
    return device;
}

// The thread's whole life: take the device, replay until the quit command, give the device back.
// The acquire here pairs with the release in Startup, and the release at the end pairs with the
// acquire in the destructor.
void* GfxDeviceWorker::ThreadBody(void* data)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(data);
    worker.m_RealDevice->AcquireThreadOwnership();
    SetGfxDeviceThread();
    // The cast to GfxThreadableDevice is valid only for a device that answers IsThreadable, so the
    // check must stay in front of it.
    if (worker.m_RealDevice->IsThreadable())
        static_cast<GfxThreadableDevice*>(worker.m_RealDevice)->BeginRecording();
    worker.Run();
    // The context goes back with the device, to whoever destroys it.
    worker.m_RealDevice->ReleaseThreadOwnership();
    return nullptr;
}

// m_CurrentStream is read again on every pass because a display list call or its end changes it
// from inside a command. m_Quit is tested only between commands, so the quit command still
// finishes and sends its reply.
void GfxDeviceWorker::Run()
{
    while (m_Quit == 0)
        RunCommand(*m_CurrentStream);
}

// Logs the previous identifier as well, because a command that reads more or fewer bytes than were
// written does its damage unseen: the error shows up only when the next identifier is read from
// the wrong place.
void GfxDeviceWorker::ReportUnknownCommand(int lastCommand, int unknownCommand)
{
    char message[128];
    std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", unknownCommand,
                  lastCommand);
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
}

// Blocks until the completed count reaches the given fence. With fence 1 and a count of 0xFFFFFFFE
// the difference is 3, so it waits for three more fences; with equal values it is 0 and the call
// returns at once. The loop tests again after each signal, since the signal may belong to an
// earlier fence.
void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    // A signed difference, so the counts may wrap.
    while (int32_t(fence - m_CompletedFences.load(std::memory_order_acquire)) > 0)
        m_FenceSemaphore.WaitForSignal();
}

// Copies the snapshot taken by the last kGfxCmd_SyncFrameStats, not the device's running counts.
// The lock keeps a caller from seeing a snapshot that is half replaced.
void GfxDeviceWorker::GetFrameStats(GfxDeviceStats& stats)
{
    MutexAutoLock lock(m_StatsLock);
    stats = m_Stats;
}

// Reads the bulk block that follows a command's fixed payload. The form is not stored in the
// stream: ChooseBulkForm has to reach the same answer here as on the writing side, so size,
// pointerForm and being inside a display list must agree. The result points to the sender's
// memory, to m_Scratch or into the stream, so it has to be used before the next bulk read and
// before the stream is released.
const void* GfxDeviceWorker::ReadBufferData(CommandStreamBuffer& stream, size_t size, bool pointerForm)
{
    switch (ChooseBulkForm(stream, size, pointerForm, m_Depth > 0))
    {
    case BulkForm::kPointer:
        return Get<const void*>(stream);
    case BulkForm::kStreamed:
        // The chunks are gathered into one contiguous buffer because the device calls take a
        // single pointer. This overwrites whatever an earlier streamed read left in m_Scratch.
        m_Scratch.resize(size);
        stream.ReadStreamingData(m_Scratch.data(), size, 4, kStreamingChunk);
        return m_Scratch.data();
    case BulkForm::kInline:
        break;
    }
    // Gives the bytes read so far back to the writer before the block is fetched. Pointers into
    // the command's earlier payload are therefore dead after this, which is why the callers copy
    // their fixed words into locals first.
    stream.ReadReleaseData();
    return GetBytes(stream, size);
}

// Takes over one reference to the list: PopDisplayList drops it later, or this method does when
// the call is refused. With a stackCount of 4, levels 0 to 3 can play at once and a fifth nested
// call is logged and skipped. Nothing is executed here; the next command is simply read from the
// list's stream.
bool GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    if (m_Depth >= m_StackCount)
    {
        LogMessage("Display lists nest too deep; the inner call is skipped", 0, __FILE__, __LINE__, kLogModeError);
        list->Release();
        return false;
    }
    m_StackLists[size_t(m_Depth)] = list;
    CommandStreamBuffer& stream = *m_StackStreams[size_t(m_Depth)];
    stream.CreateFromMemory(list->GetBytes().data(), list->GetBytes().size());
    m_CurrentStream = &stream;
    m_Depth += 1;
    return true;
}

// Goes back to the stream that made the call, which continues just behind its call command. Going
// from depth 2 to depth 1 selects stack stream 0, and reaching depth 0 selects the main stream. At
// depth 0 there is nothing to pop and the call does nothing.
void GfxDeviceWorker::PopDisplayList()
{
    if (m_Depth == 0)
        return;
    m_Depth -= 1;
    if (ThreadedDisplayList* list = m_StackLists[size_t(m_Depth)])
    {
        m_StackLists[size_t(m_Depth)] = nullptr;
        list->Release();
    }
    m_CurrentStream = m_Depth > 0 ? m_StackStreams[size_t(m_Depth - 1)] : m_MainStream;
}

// Plays a list to its end before returning. The extra reference is the one the push takes over, so
// the caller's own stays intact, also when the push refuses the list. The loop runs until the
// depth is back where it started, so lists called from within this one are finished too; the list
// has to end with kGfxCmd_EndDisplayList for that to happen.
void GfxDeviceWorker::ExecuteDisplayList(ThreadedDisplayList* list)
{
    list->Retain();
    const int outer = m_Depth;
    if (!PushDisplayList(list))
        return;
    while (m_Depth > outer)
        RunCommand(*m_CurrentStream);
}

namespace
{
// Reads a value in place without copying it. The pointer is good only until the stream is
// released, so it should go straight into a device call.
template <class T> const T* GetPointer(CommandStreamBuffer& stream)
{
    return static_cast<const T*>(GetBytes(stream, sizeof(T)));
}
} // namespace

// Decodes and runs one command. The stream has no field markers, so each case must read the same
// items, in the same order and sizes, as the client wrote, even when a value turns out to be
// unused; one item too few or too many shifts every later command. Returns false only for an
// identifier with no case here.
bool GfxDeviceWorker::Execute(uint32_t id, CommandStreamBuffer& s)
{
    GfxDevice& device = *m_RealDevice;
    // A case sets this to have its bytes handed back to the writer after the device call. Where it
    // stays false, the bytes wait for a later release. Cases that return early have released the
    // stream themselves and must not do so again below.
    bool release = false;
    switch (id)
    {
    case kGfxCmd_InvalidateState:
        device.InvalidateState();
        break;
    case kGfxCmd_SetStateValue:
        device.SetStateValue(Get<int32_t>(s));
        break;
    case kGfxCmd_Clear:
    {
        const uint32_t flags = Get<uint32_t>(s);
        const float* color = static_cast<const float*>(GetBytes(s, 16));
        float colorCopy[4];
        std::memcpy(colorCopy, color, sizeof(colorCopy));
        const float depth = Get<float>(s);
        const int stencil = Get<int32_t>(s);
        device.Clear(flags, colorCopy, depth, stencil);
        release = true;
        break;
    }
    case kGfxCmd_SetInvertCulling:
        device.SetInvertCulling(Get<uint32_t>(s) != 0);
        break;
    case kGfxCmd_SetForceCullMode:
        device.SetForceCullMode(Get<int32_t>(s));
        break;
    case kGfxCmd_SetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(Get<uint32_t>(s) != 0);
        break;
    case kGfxCmd_BlendBarrier:
        device.BlendBarrier();
        break;
    // The client already handed this record out as the state, so the real one is stored into it
    // rather than sent back. No reply is needed: a command that sets the state comes later in the
    // stream and finds real filled in. The other three state kinds work the same way.
    case kGfxCmd_CreateBlendState:
    {
        auto* record = Get<ClientBlendState*>(s);
        record->real = device.CreateBlendState(record->desc);
        release = true;
        break;
    }
    case kGfxCmd_CreateDepthState:
    {
        auto* record = Get<ClientDepthState*>(s);
        record->real = device.CreateDepthState(record->desc);
        release = true;
        break;
    }
    case kGfxCmd_CreateStencilState:
    {
        auto* record = Get<ClientStencilState*>(s);
        record->real = device.CreateStencilState(record->desc);
        release = true;
        break;
    }
    case kGfxCmd_CreateRasterState:
    {
        auto* record = Get<ClientRasterState*>(s);
        record->real = device.CreateRasterState(record->desc);
        release = true;
        break;
    }
    // real is looked up when the command runs, not when it was recorded, because at recording time
    // the creating command may not have run yet. A null record passes null to the device.
    case kGfxCmd_SetBlendState:
    {
        auto* record = Get<const ClientBlendState*>(s);
        device.SetBlendState(record != nullptr ? record->real : nullptr);
        break;
    }
    case kGfxCmd_SetDepthState:
    {
        auto* record = Get<const ClientDepthState*>(s);
        device.SetDepthState(record != nullptr ? record->real : nullptr);
        break;
    }
    case kGfxCmd_SetStencilState:
    {
        auto* record = Get<const ClientStencilState*>(s);
        const int reference = Get<int32_t>(s);
        device.SetStencilState(record != nullptr ? record->real : nullptr, reference);
        break;
    }
    case kGfxCmd_SetRasterState:
    {
        auto* record = Get<const ClientRasterState*>(s);
        device.SetRasterState(record != nullptr ? record->real : nullptr);
        break;
    }
    case kGfxCmd_SetSRGBWrite:
        device.SetSRGBWrite(Get<uint32_t>(s) != 0);
        break;
    case kGfxCmd_SetWorldMatrix:
        device.SetWorldMatrix(*GetPointer<Matrix4x4f>(s));
        break;
    case kGfxCmd_SetViewMatrix:
        device.SetViewMatrix(*GetPointer<Matrix4x4f>(s));
        break;
    case kGfxCmd_SetProjectionMatrix:
        device.SetProjectionMatrix(*GetPointer<Matrix4x4f>(s));
        break;
    case kGfxCmd_SetLODFade:
        device.SetLODFade(Get<float>(s));
        break;
    case kGfxCmd_SetOddNegativeScale:
        // Only the low byte of the word counts as the flag: 0x101 reads as true, 0x100 as false.
        device.SetOddNegativeScale((Get<uint32_t>(s) & 0xFF) != 0);
        break;
    case kGfxCmd_SetViewport:
        device.SetViewport(*GetPointer<RectInt>(s));
        break;
    case kGfxCmd_SetScissorRect:
        device.SetScissorRect(*GetPointer<RectInt>(s));
        break;
    case kGfxCmd_DisableScissor:
        device.DisableScissor();
        break;
    case kGfxCmd_SetTextures:
    {
        const int stage = Get<int32_t>(s);
        const int count = Get<int32_t>(s);
        const auto* bindings = static_cast<const GfxTextureBinding*>(GetBytes(s, sizeof(GfxTextureBinding) * count));
        device.SetTextures(stage, count, bindings);
        break;
    }
    case kGfxCmd_SetTextureParams:
    {
        int32_t w[8];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        // Word 5 carries the bits of a float, so it is copied and not converted. The bits
        // 0x3F800000 give a bias of 1.0, where a conversion from int would give 1065353216.
        float bias;
        std::memcpy(&bias, &w[5], 4);
        device.SetTextureParams(w[0], w[1], w[2], w[3], w[4], bias, (w[6] & 0xFF) != 0, w[7]);
        release = true;
        break;
    }
    case kGfxCmd_DestroySubProgram:
        device.DestroySubProgram(Get<void*>(s));
        break;
    case kGfxCmd_RegisterConstantBuffer:
    {
        // The first value is read into a local because C++ does not fix the order in which call
        // arguments are evaluated; two reads inside one call could swap the values. Other cases
        // with two or more fields do the same.
        const int a = Get<int32_t>(s);
        device.RegisterConstantBuffer(a, Get<int32_t>(s));
        break;
    }
    case kGfxCmd_AddBatchingStats:
    {
        int32_t w[3];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        device.AddBatchingStats(w[0], w[1], w[2]);
        release = true;
        break;
    }
    case kGfxCmd_BeginDynamicBatching:
    {
        const ShaderInputMap channels = Get<ShaderInputMap>(s);
        int32_t w[5];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        // The client's handle means nothing to the real device, so it is exchanged for the real
        // declaration before the call.
        VertexDeclaration* declaration = RealOf(Get<VertexDeclaration*>(s));
        device.BeginDynamicBatching(channels, uint32_t(w[0]), w[1], declaration, w[2], w[3], w[4]);
        break;
    }
    // The words are first vertex, vertex count, index count, flags and the byte size of the vertex
    // part. The block holds the vertices, padding, then 16-bit indices. The device is called only
    // if the indices end inside the block.
    case kGfxCmd_DynamicBatchGeometry:
    {
        int32_t w[5];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        const uint32_t size = Get<uint32_t>(s);
        const auto* block = static_cast<const uint8_t*>(ReadBufferData(s, size, false));
        const size_t indexAt = Padded(size_t(w[4]));
        if (block != nullptr && indexAt + 2 * size_t(std::max(w[2], 0)) <= size)
        {
            // The command carries no matrix, so the identity leaves the vertices as they arrived
            // in the block.
            Matrix4x4f identity;
            identity.SetIdentity();
            device.DynamicBatchGeometry(identity, block, w[0], w[1], reinterpret_cast<const uint16_t*>(block + indexAt),
                                        w[2], uint32_t(w[3]));
        }
        // Swapping with an empty vector really frees the memory, which clear or resize would keep,
        // so one large block does not stay allocated. It must come after the device call, as block
        // may point into m_Scratch.
        std::vector<uint8_t>().swap(m_Scratch);
        release = true;
        break;
    }
    // The block starts with 8 bytes of counts per template, then the placement words, then each
    // template's vertex pairs and padded indices. With 2 templates and 6 words the placements
    // start at 16 and the first template's data at 16 + 24 = 40; if it has 4 vertices, its indices
    // start at 72.
    case kGfxCmd_DynamicBatchPlacements:
    {
        int32_t w[4];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        const uint32_t size = Get<uint32_t>(s);
        const auto* block = static_cast<const uint8_t*>(ReadBufferData(s, size, false));
        const size_t templateCount = size_t(std::max(w[0], 0));
        const size_t wordCount = size_t(std::max(w[1], 0));
        std::vector<DynamicBatchTemplate> templates(templateCount);
        size_t at = 8 * templateCount + 4 * wordCount;
        bool fits = block != nullptr && at <= size;
        // Pointers are set before the template's end is checked, but a template that runs past the
        // block clears fits, which stops the loop and skips the device call, so those pointers are
        // not read.
        for (size_t t = 0; fits && t < templateCount; ++t)
        {
            uint32_t counts[2];
            std::memcpy(counts, block + 8 * t, 8);
            DynamicBatchTemplate& shape = templates[t];
            shape.vertexCount = counts[0];
            shape.indexCount = counts[1];
            shape.vertexPairs = reinterpret_cast<const uint32_t*>(block + at);
            at += 8 * size_t(counts[0]);
            shape.indices = reinterpret_cast<const uint16_t*>(block + at);
            at += Padded(2 * size_t(counts[1]));
            fits = at <= size;
        }
        if (fits)
            device.DynamicBatchMesh(templates.data(), int(templateCount),
                                    reinterpret_cast<const uint32_t*>(block + 8 * templateCount), int(wordCount), w[2],
                                    w[3]);
        std::vector<uint8_t>().swap(m_Scratch);
        release = true;
        break;
    }
    // Vertices take 20 bytes each and the 16-bit indices follow directly. A quad with 4 vertices
    // and 6 indices has its indices at byte 80 and needs a block of at least 92 bytes. The
    // device's return value is dropped, as the command has no reply.
    case kGfxCmd_DynamicBatchSprite:
    {
        const Matrix4x4f transform = Get<Matrix4x4f>(s);
        int32_t w[3];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        const uint32_t size = Get<uint32_t>(s);
        const auto* block = static_cast<const uint8_t*>(ReadBufferData(s, size, false));
        const size_t indexAt = 20 * size_t(std::max(w[0], 0));
        if (block != nullptr && indexAt + 2 * size_t(std::max(w[1], 0)) <= size)
            device.DynamicBatchSprite(&transform, block, w[0], reinterpret_cast<const uint16_t*>(block + indexAt), w[1],
                                      uint32_t(w[2]));
        std::vector<uint8_t>().swap(m_Scratch);
        release = true;
        break;
    }
    case kGfxCmd_EndDynamicBatching:
        device.EndDynamicBatching(Get<int32_t>(s));
        release = true;
        break;
    case kGfxCmd_ReleaseDynamicBatchChunk:
        device.ReleaseDynamicBatchChunk(Get<int32_t>(s));
        release = true;
        break;
    case kGfxCmd_SetShaderProperties:
    {
        const int32_t entries = Get<int32_t>(s);
        // A negative count stands for a null block and nothing follows it, so the word count must
        // not be read. Zero entries is a different case: the word count is still there and the
        // device gets an empty block.
        if (entries < 0)
        {
            device.SetShaderProperties(nullptr);
            break;
        }
        const int32_t words = Get<int32_t>(s);
        const auto* entryBytes = entries > 0 ? GetBytes(s, sizeof(ShaderPropertyEntry) * size_t(entries)) : nullptr;
        const auto* wordBytes = words > 0 ? GetBytes(s, sizeof(uint32_t) * size_t(words)) : nullptr;
        const ShaderPropertyBlock block(static_cast<const ShaderPropertyEntry*>(entryBytes), entries,
                                        static_cast<const uint32_t*>(wordBytes), words);
        device.SetShaderProperties(&block);
        break;
    }
    case kGfxCmd_AddDrawCallStat:
        device.AddDrawCallStat();
        break;
    // The commands before these have consumed the object.
    case kGfxCmd_ReleaseSharedMeshData:
    case kGfxCmd_ReleaseSharedTextureData:
    case kGfxCmd_ReleaseThreadSharedObject:
        if (ThreadSharedObject* object = Get<ThreadSharedObject*>(s))
            object->Release();
        break;
    case kGfxCmd_CreateRenderColorSurface:
    {
        auto* record = Get<ClientRenderSurface*>(s);
        int32_t w[8];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        record->deviceSurface = device.CreateRenderColorSurface(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
        release = true;
        break;
    }
    case kGfxCmd_CreateRenderDepthSurface:
    {
        auto* record = Get<ClientRenderSurface*>(s);
        int32_t w[7];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        record->deviceSurface = device.CreateRenderDepthSurface(w[0], w[1], w[2], w[3], w[4], w[5], uint32_t(w[6]));
        release = true;
        break;
    }
    // The client's record is deleted here and not when the client asked, because commands recorded
    // earlier may still name it. No later command may refer to the record.
    case kGfxCmd_DestroyRenderSurface:
    {
        auto* record = Get<ClientRenderSurface*>(s);
        RenderSurfaceBase* real = record->deviceSurface;
        device.DestroyRenderSurface(real);
        ORVEX_DELETE(kMemGfxDevice, record);
        release = true;
        break;
    }
    case kGfxCmd_DiscardContents:
    {
        // The device takes its argument by reference, so a local is passed and the record's own
        // pointer stays unchanged.
        RenderSurfaceBase* real = RealSurface(Get<ClientRenderSurface*>(s));
        device.DiscardContents(real);
        release = true;
        break;
    }
    // The setup is copied out because its client records are replaced in place by real surfaces.
    // Wherever no real surface is found the back buffer steps in: with two colours and an empty
    // second slot, color[1] becomes the back buffer's colour surface.
    case kGfxCmd_SetRenderTargets:
    {
        GfxRenderTargetSetup setup;
        std::memcpy(&setup, GetBytes(s, sizeof(setup)), sizeof(setup));
        for (int i = 0; i < setup.colorCount && i < 8; ++i)
        {
            RenderSurfaceBase* real = RealSurface(setup.color[i]);
            setup.color[i] = real != nullptr ? real : device.GetBackBufferColorSurface();
        }
        RenderSurfaceBase* depth = RealSurface(setup.depth);
        setup.depth = depth != nullptr ? depth : device.GetBackBufferDepthSurface();
        device.SetRenderTargets(setup);
        release = true;
        break;
    }
    case kGfxCmd_ResolveColorSurface:
    {
        RenderSurfaceBase* source = RealSurface(Get<ClientRenderSurface*>(s));
        device.ResolveColorSurface(source, RealSurface(Get<ClientRenderSurface*>(s)));
        release = true;
        break;
    }
    case kGfxCmd_ResolveDepthIntoTexture:
    {
        RenderSurfaceBase* color = RealSurface(Get<ClientRenderSurface*>(s));
        device.ResolveDepthIntoTexture(color, RealSurface(Get<ClientRenderSurface*>(s)));
        release = true;
        break;
    }
    case kGfxCmd_SetRenderSurfaceOptions:
    {
        RenderSurfaceBase* real = RealSurface(Get<ClientRenderSurface*>(s));
        const int a = Get<int32_t>(s);
        device.SetRenderSurfaceOptions(real, a, Get<int32_t>(s));
        release = true;
        break;
    }
    case kGfxCmd_RegisterNativeTexture:
    {
        const int textureID = Get<int32_t>(s);
        const intptr_t native = Get<intptr_t>(s);
        const int dimension = Get<int32_t>(s);
        // A word with no use here. It is still taken off the stream, since otherwise the next
        // command's identifier would be read from it.
        Get<uint32_t>(s);
        device.RegisterNativeTexture(textureID, native, dimension);
        break;
    }
    case kGfxCmd_UnregisterTexture:
        device.UnregisterTexture(Get<int32_t>(s));
        break;
    case kGfxCmd_UploadTexture2D:
    {
        int32_t w[10];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        // The size is word 2, and bit 0 of the upload flags says that the stream holds the address
        // of the pixels instead of the pixels. In that form the memory must stay alive until this
        // command has run.
        const void* data = ReadBufferData(s, size_t(w[2]), (w[7] & 1) != 0);
        device.UploadTexture2D(w[0], w[1], static_cast<const uint8_t*>(data), w[2], w[3], w[4], w[5], w[6],
                               uint32_t(w[7]), w[8], w[9]);
        std::vector<uint8_t>().swap(m_Scratch);
        release = true;
        break;
    }
    case kGfxCmd_UploadTextureSubData2D:
    {
        int32_t w[9];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        const void* data = ReadBufferData(s, size_t(w[1]), false);
        device.UploadTextureSubData2D(w[0], static_cast<const uint8_t*>(data), w[1], w[2], w[3], w[4], w[5], w[6], w[7],
                                      w[8]);
        std::vector<uint8_t>().swap(m_Scratch);
        release = true;
        break;
    }
    case kGfxCmd_UploadTextureCube:
    {
        int32_t w[8];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        // The words sit differently from the 2D upload: the size is word 1 and the flags are word
        // 6. The 3D upload has its size in word 1 and its flags in word 7.
        const void* data = ReadBufferData(s, size_t(w[1]), (w[6] & 1) != 0);
        device.UploadTextureCube(w[0], static_cast<const uint8_t*>(data), w[1], w[2], w[3], w[4], w[5], uint32_t(w[6]),
                                 w[7]);
        std::vector<uint8_t>().swap(m_Scratch);
        release = true;
        break;
    }
    case kGfxCmd_UploadTexture3D:
    {
        int32_t w[8];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        const void* data = ReadBufferData(s, size_t(w[1]), (w[7] & 1) != 0);
        device.UploadTexture3D(w[0], static_cast<const uint8_t*>(data), w[1], w[2], w[3], w[4], w[5], w[6],
                               uint32_t(w[7]));
        std::vector<uint8_t>().swap(m_Scratch);
        release = true;
        break;
    }
    case kGfxCmd_DeleteTexture:
        device.DeleteTexture(Get<int32_t>(s));
        release = true;
        break;
    case kGfxCmd_BeginFrame:
        device.BeginFrame();
        break;
    case kGfxCmd_EndFrame:
        device.EndFrame();
        break;
    // Bit 0x100 says that a 36-byte argument block follows, and bit 1 asks for a signal on the
    // present semaphore; flags of 0x101 do both. The second word is read only to pass over it. The
    // signal comes after the device call, so whoever waits knows that the present call has
    // returned.
    case kGfxCmd_PresentFrame:
    {
        const uint32_t flags = Get<uint32_t>(s);
        Get<int32_t>(s);
        if (flags & 0x100)
            device.PresentFrameWithArgs(GetBytes(s, 36));
        else
            device.PresentFrame();
        if (flags & 1)
            m_PresentSemaphore.Signal();
        release = true;
        break;
    }
    case kGfxCmd_FinishCommands:
        device.FinishCommands();
        Reply();
        break;
    // The count goes up before the signal; the other way round, a waiter could wake, still see the
    // old count and sleep again with no signal left to come. The release order pairs with the
    // acquire in WaitOnCPUFence, so what earlier commands wrote is visible to the thread that
    // passes the fence.
    case kGfxCmd_InsertCPUFence:
        s.ReadReleaseData();
        m_CompletedFences.fetch_add(1, std::memory_order_release);
        m_FenceSemaphore.Signal();
        break;
    case kGfxCmd_ImmediateVertex:
    case kGfxCmd_ImmediateNormal:
    case kGfxCmd_ImmediateTexCoordAll:
    {
        float v[3];
        std::memcpy(v, GetBytes(s, sizeof(v)), sizeof(v));
        if (id == kGfxCmd_ImmediateVertex)
            device.ImmediateVertex(v[0], v[1], v[2]);
        else if (id == kGfxCmd_ImmediateNormal)
            device.ImmediateNormal(v[0], v[1], v[2]);
        else
            device.ImmediateTexCoordAll(v[0], v[1], v[2]);
        release = true;
        break;
    }
    case kGfxCmd_ImmediateColor:
    {
        float v[4];
        std::memcpy(v, GetBytes(s, sizeof(v)), sizeof(v));
        device.ImmediateColor(v[0], v[1], v[2], v[3]);
        release = true;
        break;
    }
    case kGfxCmd_ImmediateTexCoord:
    {
        const int unit = Get<int32_t>(s);
        float v[3];
        std::memcpy(v, GetBytes(s, sizeof(v)), sizeof(v));
        device.ImmediateTexCoord(unit, v[0], v[1], v[2]);
        release = true;
        break;
    }
    // The input map is in the stream only when the flag's low byte is set. Reading it without that
    // would swallow the start of the next command.
    case kGfxCmd_ImmediateBegin:
    {
        const int topology = Get<int32_t>(s);
        const bool hasBindings = (Get<uint32_t>(s) & 0xFF) != 0;
        ShaderInputMap bindings;
        if (hasBindings)
            std::memcpy(&bindings, GetBytes(s, sizeof(ShaderInputMap)), sizeof(ShaderInputMap));
        device.ImmediateBegin(topology, hasBindings ? &bindings : nullptr);
        break;
    }
    case kGfxCmd_ImmediateEnd:
        device.ImmediateEnd();
        release = true;
        break;
    // Both pointers lead to memory of the thread that is waiting, so pixels and result are written
    // before Reply; after it that memory may be gone. The stream is released before the reply as
    // well, hence the early return.
    case kGfxCmd_CaptureScreenshot:
    {
        int32_t w[4];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        auto* destination = Get<uint8_t*>(s);
        auto* result = Get<uint8_t*>(s);
        *result = device.CaptureScreenshot(w[0], w[1], w[2], w[3], destination) ? 1 : 0;
        s.ReadReleaseData();
        Reply();
        return true;
    }
    case kGfxCmd_ReadbackImage:
    {
        auto* image = Get<ImageReference*>(s);
        int32_t w[6];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        auto* result = Get<uint8_t*>(s);
        *result = device.ReadbackImage(*image, w[0], w[1], w[2], w[3], w[4], w[5]) ? 1 : 0;
        Reply();
        break;
    }
    case kGfxCmd_GrabIntoRenderTexture:
    {
        RenderSurfaceBase* color = RealSurface(Get<ClientRenderSurface*>(s));
        RenderSurfaceBase* depth = RealSurface(Get<ClientRenderSurface*>(s));
        int32_t w[4];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        device.GrabIntoRenderTexture(color, depth, w[0], w[1], w[2], w[3]);
        release = true;
        break;
    }
    case kGfxCmd_SetActiveContext:
        device.SetActiveContext(Get<void*>(s));
        Reply();
        break;
    case kGfxCmd_ResetFrameStats:
        device.ResetFrameStats();
        break;
    case kGfxCmd_BeginFrameStats:
        device.BeginFrameStats();
        break;
    case kGfxCmd_EndFrameStats:
        device.EndFrameStats();
        break;
    case kGfxCmd_SaveDrawStats:
        device.SaveDrawStats();
        break;
    case kGfxCmd_RestoreDrawStats:
        device.RestoreDrawStats();
        break;
    case kGfxCmd_SyncFrameStats:
    {
        MutexAutoLock lock(m_StatsLock);
        m_Stats = device.GetFrameStats();
        break;
    }
    case kGfxCmd_SetGlobalDepthBias:
    {
        const float bias = Get<float>(s);
        device.SetGlobalDepthBias(bias, Get<float>(s));
        break;
    }
    case kGfxCmd_SetWireframe:
        device.SetWireframe(Get<uint32_t>(s) != 0);
        break;
    // Run notices the flag once this command has returned, so nothing behind it in the stream is
    // read. The reply lets the sender go on while the thread is still winding down, which is why
    // the destructor joins it.
    case kGfxCmd_Quit:
        m_Quit = 1;
        Reply();
        break;
    // Only the address of the source text travels, which works because the sender waits and keeps
    // it alive. The stream is released before the program is created, so its space is not held
    // during that work.
    case kGfxCmd_CreateGpuProgram:
    {
        const char* source = Get<const char*>(s);
        void* output = Get<void*>(s);
        auto* cell = Get<GpuProgram**>(s);
        s.ReadReleaseData();
        *cell = device.CreateGpuProgram(source, output);
        Reply();
        return true;
    }
    // A null result means that nobody is waiting, so no reply is sent: a stray one could be taken
    // for the answer to a later question. The query itself runs in both cases.
    case kGfxCmd_QueryTexture:
    {
        int32_t w[6];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        auto* result = Get<GfxDevice::IntPair*>(s);
        s.ReadReleaseData();
        const GfxDevice::IntPair answer = device.QueryTextureOperation(w[0], w[1], w[2], w[3], w[4], w[5]);
        if (result != nullptr)
        {
            *result = answer;
            Reply();
        }
        return true;
    }
    // A bulk block follows only if the flag byte is set and the size is positive; otherwise the
    // device gets null data along with the size. The client must use the same two conditions when
    // it writes.
    case kGfxCmd_UpdateTextureData:
    {
        int32_t w[6];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        const int32_t size = w[4];
        const uint8_t hasData = Get<uint8_t>(s);
        const void* data = hasData != 0 && size > 0 ? ReadBufferData(s, size_t(size), false) : nullptr;
        device.UploadTextureData(w[0], w[1], w[2], w[3], data, size, w[5]);
        release = true;
        break;
    }
    // Three arrays with one entry per stage come first, then the value blocks of only those stages
    // whose size is above zero. Sizes of 64, 0 and 32 mean 96 bytes follow and values[1] stays
    // null. All blocks are read before the device is asked whether it is threadable, so the stream
    // stays in step either way.
    case kGfxCmd_SetShaders:
    {
        GpuProgram* programs[kShaderStageCount];
        const GpuProgramParameters* parameters[kShaderStageCount];
        int32_t sizes[kShaderStageCount];
        std::memcpy(programs, GetBytes(s, sizeof(programs)), sizeof(programs));
        std::memcpy(parameters, GetBytes(s, sizeof(parameters)), sizeof(parameters));
        std::memcpy(sizes, GetBytes(s, sizeof(sizes)), sizeof(sizes));
        const uint8_t* values[kShaderStageCount] = {};
        for (int i = 0; i < kShaderStageCount; ++i)
            if (sizes[i] > 0)
                values[i] = static_cast<const uint8_t*>(GetBytes(s, size_t(sizes[i])));
        if (device.IsThreadable())
            static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, parameters, values);
        release = true;
        break;
    }
    // The patch values lie in the calling stream behind the list pointer, so they are taken before
    // the release and before the list starts. The command brings its own reference to the list,
    // which the push takes over; this is why there is no Retain here, unlike in
    // ExecuteDisplayList.
    case kGfxCmd_CallDisplayList:
    {
        auto* list = Get<ThreadedDisplayList*>(s);
        list->ApplyPatchValues(s);
        s.ReadReleaseData();
        PushDisplayList(list);
        break;
    }
    // The pop may drop the last reference to the list that s is playing, so s must not be touched
    // afterwards; release stays false for that reason.
    case kGfxCmd_EndDisplayList:
        PopDisplayList();
        break;
    case kGfxCmd_CreateIndexBuffer:
        Get<ThreadedIndexBuffer*>(s)->m_Real = device.CreateIndexBuffer();
        break;
    case kGfxCmd_CreateVertexBuffer:
        Get<ThreadedVertexBuffer*>(s)->m_Real = device.CreateVertexBuffer();
        break;
    // The words are usage, mode, size, flags and whether data follows. Without data there is no
    // block in the stream and the device gets null. Bit 0 of the flags selects the pointer form,
    // as with texture uploads.
    case kGfxCmd_UpdateIndexBuffer:
    case kGfxCmd_UpdateVertexBuffer:
    {
        GfxBuffer* handle = Get<GfxBuffer*>(s);
        int32_t words[5];
        std::memcpy(words, GetBytes(s, sizeof(words)), sizeof(words));
        const uint32_t flags = uint32_t(words[3]);
        const void* data = words[4] != 0 ? ReadBufferData(s, size_t(std::max(words[2], 0)), (flags & 1) != 0) : nullptr;
        if (id == kGfxCmd_UpdateIndexBuffer)
            device.UpdateIndexBuffer(static_cast<ThreadedIndexBuffer*>(handle)->m_Real, words[0], words[1], words[2],
                                     data, flags);
        else
            device.UpdateVertexBuffer(static_cast<ThreadedVertexBuffer*>(handle)->m_Real, words[0], words[1], words[2],
                                      data, flags);
        release = true;
        break;
    }
    // The client collected the written bytes in memory of its own, and the real buffer is opened,
    // filled and closed only here. If the device gives no write pointer, the bytes are dropped.
    case kGfxCmd_EndIndexBufferWrite:
    case kGfxCmd_EndVertexBufferWrite:
    {
        const bool isIndex = id == kGfxCmd_EndIndexBufferWrite;
        GfxBuffer* handle = Get<GfxBuffer*>(s);
        const int32_t offset = Get<int32_t>(s);
        const int32_t size = Get<int32_t>(s);
        // Read before the range is checked, so that a refused write still takes its block off the
        // stream.
        const void* data = ReadBufferData(s, size_t(std::max(size, 0)), false);
        GfxBuffer* real = isIndex ? static_cast<GfxBuffer*>(static_cast<ThreadedIndexBuffer*>(handle)->m_Real)
                                  : static_cast<GfxBuffer*>(static_cast<ThreadedVertexBuffer*>(handle)->m_Real);
        // The sum is formed in 64 bits because it can exceed an int: offset 2147483000 with size
        // 1000 would wrap to a negative number and pass the test. A handle without a real buffer
        // has capacity 0 and is refused as well.
        const int64_t capacity = real != nullptr ? real->m_Size : 0;
        if (real == nullptr || offset < 0 || size < 0 || int64_t(offset) + size > capacity)
        {
            LogMessage(isIndex ? "Illegal offset/size in BeginWriteIndices()"
                               : "Illegal offset/size in BeginWriteVertices()",
                       0, __FILE__, __LINE__, kLogModeError);
        }
        else if (isIndex)
        {
            auto* buffer = static_cast<IndexBuffer*>(real);
            if (void* at = device.BeginIndexBufferWrite(buffer, size_t(offset), size_t(size)))
            {
                std::memcpy(at, data, size_t(size));
                device.EndIndexBufferWrite(buffer, size_t(size));
            }
        }
        else
        {
            auto* buffer = static_cast<VertexBuffer*>(real);
            if (void* at = device.BeginVertexBufferWrite(buffer, size_t(offset), size_t(size)))
            {
                std::memcpy(at, data, size_t(size));
                device.EndVertexBufferWrite(buffer, size_t(size));
            }
        }
        release = true;
        break;
    }
    // The handle lives until this point because earlier commands may still name it. Write memory
    // left on the handle goes with it, and a handle that never got a real buffer is still freed.
    // Vertex buffers are deleted the same way.
    case kGfxCmd_DeleteIndexBuffer:
    {
        auto* handle = Get<ThreadedIndexBuffer*>(s);
        if (handle->m_Real != nullptr)
            device.DeleteIndexBuffer(handle->m_Real);
        if (handle->m_WriteData != nullptr)
            ORVEX_FREE(kMemGfxDevice, handle->m_WriteData);
        ORVEX_DELETE(kMemGfxDevice, handle);
        release = true;
        break;
    }
    case kGfxCmd_DeleteVertexBuffer:
    {
        auto* handle = Get<ThreadedVertexBuffer*>(s);
        if (handle->m_Real != nullptr)
            device.DeleteVertexBuffer(handle->m_Real);
        if (handle->m_WriteData != nullptr)
            ORVEX_FREE(kMemGfxDevice, handle->m_WriteData);
        ORVEX_DELETE(kMemGfxDevice, handle);
        release = true;
        break;
    }
    case kGfxCmd_GetVertexDeclaration:
    {
        auto* declaration = Get<ThreadedVertexDeclaration*>(s);
        declaration->m_Real = device.GetVertexDeclaration(Get<ChannelInfoLayout>(s));
        release = true;
        break;
    }
    case kGfxCmd_CreateGPUSkinPoseBuffer:
        Get<ThreadedGPUSkinPoseBuffer*>(s)->m_Real = device.CreateGPUSkinPoseBuffer();
        break;
    case kGfxCmd_DeleteGPUSkinPoseBuffer:
    {
        auto* handle = Get<ThreadedGPUSkinPoseBuffer*>(s);
        if (handle->m_Real != nullptr)
            device.DeleteGPUSkinPoseBuffer(handle->m_Real);
        ORVEX_DELETE(kMemGfxDevice, handle);
        release = true;
        break;
    }
    // The matrices are read even if the handle has no real buffer, to keep the stream in step. A
    // count of zero skips the copy, since an empty vector's data pointer may be null.
    case kGfxCmd_UpdateSkinPoseBuffer:
    {
        auto* handle = Get<ThreadedGPUSkinPoseBuffer*>(s);
        const int32_t count = std::max(Get<int32_t>(s), 0);
        const void* bones = ReadBufferData(s, sizeof(Matrix4x4f) * size_t(count), false);
        if (handle->m_Real != nullptr)
        {
            std::vector<Matrix4x4f> copy(static_cast<size_t>(count));
            if (count != 0)
                std::memcpy(copy.data(), bones, sizeof(Matrix4x4f) * size_t(count));
            device.UpdateSkinPoseBuffer(handle->m_Real, copy.data(), count);
        }
        release = true;
        break;
    }
    // The request is a local copy, so its four client handles can be replaced by the real objects
    // before the device sees it.
    case kGfxCmd_SkinOnGPU:
    {
        GPUSkinRequest request = Get<GPUSkinRequest>(s);
        request.source.buffer = RealOf(request.source.buffer);
        request.influences = RealOf(request.influences);
        request.poseBuffer = RealPoseOf(request.poseBuffer);
        request.destination = RealOf(request.destination);
        device.SkinOnGPU(request);
        release = true;
        break;
    }
    case kGfxCmd_DynamicVBOChunk:
        ThreadedDynamicVBO::ExecuteChunk(device.GetDynamicVBO(), s);
        break;
    case kGfxCmd_DynamicVBODraw:
        ThreadedDynamicVBO::ExecuteDraw(device.GetDynamicVBO(), s);
        break;
    case kGfxCmd_ResetDynamicVBOFrame:
        device.ResetDynamicVBOFrame();
        release = true;
        break;
    case kGfxCmd_DrawBuffers:
    {
        auto* indices = RealOf(Get<IndexBuffer*>(s));
        const int streamCount = Get<int32_t>(s);
        const int rangeCount = Get<int32_t>(s);
        auto* declaration = RealOf(Get<VertexDeclaration*>(s));
        const ShaderInputMap inputs = Get<ShaderInputMap>(s);
        VertexStreamSource streams[kMaxDrawStreams];
        // Every stream entry is read, but only the first eight are kept. With a streamCount of 10,
        // ten pairs leave the stream and the device is told of eight; stopping the reads at eight
        // would make the ranges start in the wrong place.
        for (int i = 0; i < streamCount; ++i)
        {
            VertexBuffer* buffer = RealOf(Get<VertexBuffer*>(s));
            const uint32_t stride = Get<uint32_t>(s);
            if (i < kMaxDrawStreams)
                streams[i] = VertexStreamSource{buffer, stride};
        }
        // The ranges are used in place, so the stream may be released only after the draw call.
        const auto* ranges =
            static_cast<const DrawBuffersRange*>(GetBytes(s, sizeof(DrawBuffersRange) * size_t(rangeCount)));
        device.DrawBuffers(indices, streams, std::min(streamCount, kMaxDrawStreams), ranges, rangeCount, declaration,
                           inputs);
        release = true;
        break;
    }
    case kGfxCmd_AllocRenderSurface:
    {
        auto* record = Get<ClientRenderSurface*>(s);
        record->deviceSurface = device.AllocRenderSurface((Get<uint32_t>(s) & 0xFF) != 0);
        release = true;
        break;
    }
    case kGfxCmd_CopyRenderSurfaceDesc:
    {
        RenderSurfaceBase* destination = RealSurface(Get<ClientRenderSurface*>(s));
        RenderSurfaceBase* source = RealSurface(Get<ClientRenderSurface*>(s));
        if (destination != nullptr && source != nullptr)
            device.CopyRenderSurfaceDesc(destination, source);
        release = true;
        break;
    }
    case kGfxCmd_FreeRenderSurface:
    {
        auto* record = Get<ClientRenderSurface*>(s);
        if (record->deviceSurface != nullptr)
            device.FreeRenderSurface(record->deviceSurface);
        ORVEX_DELETE(kMemGfxDevice, record);
        release = true;
        break;
    }
    // The name is the client's view: the client lets go, so this thread takes the device back and
    // becomes the device thread again. The reply comes last, when the handover is complete.
    case kGfxCmd_ReleaseThreadOwnership:
        device.AcquireThreadOwnership();
        SetGfxDeviceThread();
        Reply();
        break;
    // The reverse handover: this thread gives the device up and then replies, so the client can
    // call it directly. Until the matching release command arrives, the client must not record
    // commands that need the device here.
    case kGfxCmd_AcquireThreadOwnership:
        device.ReleaseThreadOwnership();
        Reply();
        break;
    case kGfxCmd_IssuePluginEvent:
        device.IssuePluginEvent(Get<int32_t>(s));
        break;
    case kGfxCmd_IssuePluginCallback:
    {
        auto callback = Get<void (*)(void*)>(s);
        device.IssuePluginCallback(callback, Get<void*>(s));
        break;
    }
    // The data is streamed whatever its size, with no choice of form as in ReadBufferData, so the
    // client has to write it in the same chunks even when it is small.
    case kGfxCmd_SetComputeBufferData:
    {
        const int buffer = Get<int32_t>(s);
        const uint32_t size = Get<uint32_t>(s);
        m_Scratch.resize(size);
        s.ReadStreamingData(m_Scratch.data(), size, 4, kStreamingChunk);
        device.SetComputeBufferData(buffer, m_Scratch.data(), size);
        break;
    }
    // The destination belongs to the waiting caller, so it is filled before the reply.
    case kGfxCmd_GetComputeBufferData:
    {
        const int buffer = Get<int32_t>(s);
        const uint32_t size = Get<uint32_t>(s);
        device.GetComputeBufferData(buffer, Get<void*>(s), size);
        s.ReadReleaseData();
        Reply();
        return true;
    }
    case kGfxCmd_CopyComputeBufferCount:
    {
        int32_t w[3];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        device.CopyComputeBufferCount(w[0], w[1], uint32_t(w[2]));
        break;
    }
    case kGfxCmd_SetRandomWriteTargetTexture:
    case kGfxCmd_SetRandomWriteTargetBuffer:
    {
        const int index = Get<int32_t>(s);
        const int value = Get<int32_t>(s);
        if (id == kGfxCmd_SetRandomWriteTargetTexture)
            device.SetRandomWriteTargetTexture(index, value);
        else
            device.SetRandomWriteTargetBuffer(index, value);
        break;
    }
    case kGfxCmd_ClearRandomWriteTargets:
        device.ClearRandomWriteTargets();
        break;
    // slot is a cell the client uses as its program handle. It is filled without a reply; dispatch
    // and destroy commands come later in the stream and find the program in it.
    case kGfxCmd_CreateComputeProgram:
    {
        auto* slot = Get<void**>(s);
        const uint32_t size = Get<uint32_t>(s);
        m_Scratch.resize(size);
        s.ReadStreamingData(m_Scratch.data(), size, 4, kStreamingChunk);
        *slot = device.CreateComputeProgram(m_Scratch.data(), size);
        break;
    }
    // The cell goes together with the program, so this must be the last command that names it.
    case kGfxCmd_DestroyComputeProgram:
    {
        auto* slot = Get<void**>(s);
        device.DestroyComputeProgram(*slot);
        ORVEX_DELETE(kMemGfxDevice, slot);
        break;
    }
    case kGfxCmd_CreateComputeBuffer:
    {
        int32_t w[4];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        device.CreateComputeBuffer(w[0], size_t(w[1]), size_t(w[2]), uint32_t(w[3]));
        break;
    }
    case kGfxCmd_DestroyComputeBuffer:
        device.DestroyComputeBuffer(Get<int32_t>(s));
        break;
    case kGfxCmd_CreateComputeConstantBuffers:
    {
        const uint32_t count = Get<uint32_t>(s);
        const auto* sizes = Get<const uint32_t*>(s);
        void* a = Get<void*>(s);
        void* b = Get<void*>(s);
        void* c = Get<void*>(s);
        s.ReadReleaseData();
        device.CreateComputeConstantBuffers(count, sizes, a, b, c);
        // A list's copy has no one waiting for it.
        if (m_Depth == 0)
            Reply();
        return true;
    }
    // Both commands carry a table of record pointers, limited to the fixed table size. Null
    // entries keep their place, so position i means the same buffer in records, sizes and reals.
    // On creation a null entry asks for size 0 and its result is not stored.
    case kGfxCmd_CreateComputeConstantBufferArray:
    case kGfxCmd_DestroyComputeConstantBuffers:
    {
        const uint32_t count = std::min(Get<uint32_t>(s), kClientComputeTableSize);
        ClientComputeConstantBuffer* records[kClientComputeTableSize] = {};
        std::memcpy(records, GetBytes(s, sizeof(void*) * count), sizeof(void*) * count);
        void* reals[kClientComputeTableSize] = {};
        if (id == kGfxCmd_CreateComputeConstantBufferArray)
        {
            uint32_t sizes[kClientComputeTableSize] = {};
            for (uint32_t i = 0; i < count; ++i)
                sizes[i] = records[i] != nullptr ? records[i]->size : 0;
            device.CreateComputeConstantBufferArray(count, sizes, reals);
            for (uint32_t i = 0; i < count; ++i)
                if (records[i] != nullptr)
                    records[i]->real = reals[i];
            release = true;
            break;
        }
        // The real buffers are gathered and destroyed first, because the records that hold them
        // are deleted right after.
        for (uint32_t i = 0; i < count; ++i)
            reals[i] = records[i] != nullptr ? records[i]->real : nullptr;
        device.DestroyComputeConstantBuffers(count, reals);
        for (uint32_t i = 0; i < count; ++i)
            if (records[i] != nullptr)
                ORVEX_DELETE(kMemGfxDevice, records[i]);
        release = true;
        break;
    }
    // Each entry is a record pointer followed by size, offset and binding; one streamed block with
    // the data of all entries comes last. A block of size zero reaches the device as null.
    case kGfxCmd_UpdateComputeResources:
    {
        const uint32_t count = std::min(Get<uint32_t>(s), kClientComputeTableSize);
        const uint32_t dirtyMask = Get<uint32_t>(s);
        void* reals[kClientComputeTableSize] = {};
        uint32_t sizes[kClientComputeTableSize] = {};
        uint32_t offsets[kClientComputeTableSize] = {};
        int32_t bindings[kClientComputeTableSize] = {};
        for (uint32_t i = 0; i < count; ++i)
        {
            const auto* record = Get<const ClientComputeConstantBuffer*>(s);
            reals[i] = record != nullptr ? record->real : nullptr;
            uint32_t words[3];
            std::memcpy(words, GetBytes(s, sizeof(words)), sizeof(words));
            sizes[i] = words[0];
            offsets[i] = words[1];
            bindings[i] = int32_t(words[2]);
        }
        const uint32_t size = Get<uint32_t>(s);
        m_Scratch.resize(size);
        s.ReadStreamingData(m_Scratch.data(), size, 4, kStreamingChunk);
        device.UpdateComputeResources(count, reals, dirtyMask, size != 0 ? m_Scratch.data() : nullptr, sizes, offsets,
                                      bindings);
        break;
    }
    case kGfxCmd_UpdateComputeResources2:
    {
        ComputeResourceBindings bindings;
        // Reads a count, stores it through the reference and returns that many entries in place.
        // The three uses are separate statements because their order must match the stream:
        // textures, buffers, writables. The arrays stay in the stream, so the release waits for
        // the device call.
        const auto take = [&s](int& count, size_t size) -> const void*
        {
            count = int(std::min<uint32_t>(Get<uint32_t>(s), uint32_t(kComputeMaxBindings)));
            return GetBytes(s, size * size_t(count));
        };
        bindings.textures =
            static_cast<const ComputeTextureBinding*>(take(bindings.textureCount, sizeof(ComputeTextureBinding)));
        bindings.buffers =
            static_cast<const ComputeBufferBinding*>(take(bindings.bufferCount, sizeof(ComputeBufferBinding)));
        bindings.writables =
            static_cast<const ComputeBufferBinding*>(take(bindings.writableCount, sizeof(ComputeBufferBinding)));
        device.UpdateComputeResources2(bindings);
        release = true;
        break;
    }
    case kGfxCmd_DispatchComputeProgram:
    {
        auto* slot = Get<void**>(s);
        uint32_t w[3];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        // The cell is read now, not at recording time, so a program created earlier in the stream
        // is found. A null slot gives the device a null program.
        device.DispatchComputeProgram(slot != nullptr ? *slot : nullptr, w[0], w[1], w[2]);
        break;
    }
    case kGfxCmd_DrawNullGeometry:
    case kGfxCmd_DrawNullGeometryIndirect:
    {
        int32_t w[3];
        std::memcpy(w, GetBytes(s, sizeof(w)), sizeof(w));
        if (id == kGfxCmd_DrawNullGeometry)
            device.DrawNullGeometry(w[0], w[1], w[2]);
        else
            device.DrawNullGeometryIndirect(w[0], w[1], uint32_t(w[2]));
        break;
    }
    case kGfxCmd_SetStereoTarget:
        device.SetStereoTarget(Get<int32_t>(s));
        break;
    case kGfxCmd_NotifyPlatformHookA:
        device.NotifyPlatformHookA(Get<int32_t>(s));
        break;
    case kGfxCmd_NotifyPlatformHookB:
        device.NotifyPlatformHookB(Get<int32_t>(s));
        break;
    case kGfxCmd_NotifyPlatformHookC:
        device.NotifyPlatformHookC(Get<int32_t>(s));
        break;
    case kGfxCmd_SetTextureName:
    {
        const int textureID = Get<int32_t>(s);
        device.SetTextureName(textureID, GetString(s));
        break;
    }
    case kGfxCmd_SetRenderSurfaceName:
    {
        RenderSurfaceBase* real = RealSurface(Get<ClientRenderSurface*>(s));
        // The name is read before the surface is tested, since a skipped string would be taken for
        // the next command. The buffer names below follow the same order.
        const char* name = GetString(s);
        if (real != nullptr)
            device.SetRenderSurfaceName(real, name);
        break;
    }
    case kGfxCmd_SetIndexBufferName:
    {
        IndexBuffer* real = RealOf(Get<IndexBuffer*>(s));
        const char* name = GetString(s);
        if (real != nullptr)
            device.SetIndexBufferName(real, name);
        break;
    }
    case kGfxCmd_SetVertexBufferName:
    {
        VertexBuffer* real = RealOf(Get<VertexBuffer*>(s));
        const char* name = GetString(s);
        if (real != nullptr)
            device.SetVertexBufferName(real, name);
        break;
    }
    case kGfxCmd_SetResourceName:
    {
        void* resource = Get<void*>(s);
        device.SetResourceName(resource, GetString(s));
        break;
    }
    // The value has no effect on the device; it is read only so that the next command starts in
    // the right place.
    case kGfxCmd_SetDeviceFeatureWord:
        Get<int32_t>(s);
        break;
    default:
        // The payload size of an unknown command cannot be known, so nothing is read or released
        // and the caller gets false.
        return false;
    }
    // Comes after the device calls because many of them were given pointers into the stream, and
    // the writer may reuse that memory from here on.
    if (release)
        s.ReadReleaseData();
    return true;
}
