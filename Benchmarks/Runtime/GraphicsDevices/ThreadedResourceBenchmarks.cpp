// The threaded client's display lists and dynamic buffer beside their
// references, in one run:
//   DisplayListReplay  a list of 1,000 draws, each after a shader set whose
//                      colour the parameter set prepared from the sheet
//                      (noting its patch), replayed and run, beside
//                      preparing, recording and running the same commands
//                      each time. replay_vs_record is the ratio of the times.
//   DynamicChunks      10,000 chunks (4 vertices, 6 indices) taken, written,
//                      released and drawn through a threaded client whose
//                      render thread consumes them, beside the same chunks
//                      through a client that is not threaded. Timed is the
//                      main thread; threaded_vs_direct is the ratio.
//                      writer_only_ms: the same chunks, in batches of
//                      1,000, into a threaded client's stream that no
//                      thread reads meanwhile (run after each batch), the main thread's cost without
//                      a render thread competing for the stream.
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxBuffer.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedDisplayList.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
// MakeClient registers its factory under this index and asks CreateGfxDevice for the same one, so
// the two uses must stay equal.
constexpr int kRenderer = 0;

// Drops the message without formatting its arguments. MakeClient installs it just around device
// creation, so later console output is not affected.
int Quiet(int, const char*, va_list)
{
    return 0;
}

// Buffers in memory, so the dynamic buffer really writes its chunks.
struct MemoryVertexBuffer : VertexBuffer
{
    std::vector<uint8_t> bytes;
};
struct MemoryIndexBuffer : IndexBuffer
{
    std::vector<uint8_t> bytes;
};
// Stands in as the real device behind each client. Buffer storage is plain heap memory, so chunk
// writes cost real stores, while a draw just adds to a counter that DynamicChunks compares between
// clients.
class MemoryDevice : public GfxDeviceNull
{
public:
    // The releases run here rather than being left to the base destructor: once this body ends,
    // virtual calls no longer reach the overrides below, and buffers made as memory buffers have
    // to be deleted by the matching overrides.
    ~MemoryDevice() override
    {
        RunDeviceCleanups();
        ReleaseDynamicVBO();
        ReleaseDefaultVertexStreams();
    }
    IndexBuffer* CreateIndexBuffer() override { return new MemoryIndexBuffer; }
    VertexBuffer* CreateVertexBuffer() override { return new MemoryVertexBuffer; }
    // Sizes the storage and leaves the data pointer unread, so uploaded contents are not kept. The
    // resize may move the bytes, which ends the life of a pointer handed out earlier by
    // BeginIndexBufferWrite.
    void UpdateIndexBuffer(IndexBuffer* buffer, int, int, int size, const void*, uint32_t) override
    {
        buffer->m_Size = size;
        static_cast<MemoryIndexBuffer*>(buffer)->bytes.resize(size_t(size));
    }
    void UpdateVertexBuffer(VertexBuffer* buffer, int, int, int size, const void*, uint32_t) override
    {
        buffer->m_Size = size;
        static_cast<MemoryVertexBuffer*>(buffer)->bytes.resize(size_t(size));
    }
    // Hands out the storage itself, so writes need no copy back afterwards. The requested length
    // is ignored: offset plus length must lie within the size given to the last UpdateIndexBuffer.
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t) override
    {
        return static_cast<MemoryIndexBuffer*>(buffer)->bytes.data() + offset;
    }
    void* BeginVertexBufferWrite(VertexBuffer* buffer, size_t offset, size_t) override
    {
        return static_cast<MemoryVertexBuffer*>(buffer)->bytes.data() + offset;
    }
    // Deleted as the type CreateIndexBuffer made, so the byte vector goes with the buffer.
    void DeleteIndexBuffer(IndexBuffer* buffer) override { delete static_cast<MemoryIndexBuffer*>(buffer); }
    void DeleteVertexBuffer(VertexBuffer* buffer) override { delete static_cast<MemoryVertexBuffer*>(buffer); }
    void DrawBuffers(IndexBuffer*, const VertexStreamSource* streams, int, const DrawBuffersRange* ranges, int,
                     VertexDeclaration*, const ShaderInputMap&) override
    {
        // Adds the first range's index count, plus one when the first stream has a buffer: a range
        // of 6 indices with a vertex buffer adds 7. It reads element 0 of both arrays, so a draw
        // must bring at least one range and one stream.
        drawn += uint64_t(ranges[0].indexCount) + (streams[0].buffer != nullptr ? 1 : 0);
    }
    uint64_t drawn = 0;
};

// Creates a client whose real device is a MemoryDevice. Flags of 0 give the client that is not
// threaded. The result can be null, which both benchmarks check before using it. The console
// handler is put back to null before returning, whether or not creation worked.
GfxDeviceClient* MakeClient(uint32_t flags)
{
    RegisterRealGfxDeviceFactory(kRenderer,
                                 [](int, int) -> GfxDevice* { return ORVEX_NEW(kMemGfxDevice, MemoryDevice); });
    SetConsoleHandler(&Quiet);
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kRenderer, flags));
    SetConsoleHandler(nullptr);
    return client;
}

constexpr int kDraws = 1000;

// The list's commands: per draw a shader set with the draw's colour,
// prepared from the sheet as a pass does, and the draw itself.
void IssueDraws(GfxDeviceClient& client, const GpuProgramParameters& parameters, const Shading::PropertySheet& sheet,
                VertexBuffer* vertices, VertexDeclaration* declaration)
{
    // The programs stay null for each stage; just the parameters and values at index 1 are filled,
    // so the cost measured is that of the parameter data and the commands rather than of a real
    // program.
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* params[kShaderStageCount] = {nullptr, &parameters};
    // One vector of four floats, 4 * 4 = 16 bytes, matching the single four-component parameter
    // that DisplayListReplay adds at offset 0.
    uint8_t color[16];
    const uint8_t* values[kShaderStageCount] = {nullptr, color};
    const VertexStreamSource stream{vertices, 8};
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
    for (int i = 0; i < kDraws; ++i)
    {
        // The patch notes belong to the list being recorded, and the index 1 is the same stage
        // slot that params and values use below. Both callers therefore run this between
        // BeginRecording and EndRecording. Preparing inside the loop makes each of the 1,000 draws
        // pay for its own property lookup.
        parameters.PrepareValues(&sheet, nullptr, color, color, nullptr, nullptr, client.GetDisplayListPatchNotes(1));
        client.SetShadersThreadable(programs, params, values);
        client.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, ShaderInputMap{});
    }
}

// One thread plays both sides: it writes commands through the client, then runs them through the
// worker by hand. The times therefore hold writing and running together, with no waiting between
// threads.
void DisplayListReplay(benchmark::State& state)
{
    GfxDeviceClient* client = MakeClient(kGfxCreateThreaded | kGfxCreateNoRenderThread);
    if (client == nullptr)
        return state.SkipWithError("no client");
    SetGfxDevice(client);
    Shading::InstallPropertyLookups();
    // With no render thread created, nothing else reads the stream, so this function may drive the
    // worker directly.
    GfxDeviceWorker& worker = *client->GetWorker();
    CommandStreamBuffer& stream = client->GetCommandStream();
    GpuProgramParameters parameters;
    // The parameter is bound by name, and the sheet below is filled under the index of the same
    // name, so the string must be the same in both places.
    parameters.AddVectorParam(0, 0, 4, "_BenchColor", -1, nullptr);
    FastPropertyName color;
    color.index = GetFastPropertyNameID("_BenchColor");
    Shading::PropertySheet sheet;
    sheet.SetVector(color, Vector4f(0.1f, 0.2f, 0.3f, 1.0f));
    VertexBuffer* vertices = client->CreateVertexBuffer();
    ChannelInfoLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 2};
    VertexDeclaration* declaration = client->GetVertexDeclaration(layout);
    // Clears the setup out of the stream: two commands are run after the two client calls that
    // made the vertex buffer and the declaration. runAll counts commands from where the stream
    // stands, so one left here would shift every later count.
    stream.WriteSubmitData();
    worker.RunNextCommand();
    worker.RunNextCommand();
    // Runs what the main stream holds: a list call runs its commands.
    const auto runAll = [&](int mainCommands)
    {
        // Written commands have to be submitted before the worker can read them.
        stream.WriteSubmitData();
        for (int i = 0; i < mainCommands; ++i)
        {
            worker.RunNextCommand();
            // A list call raises the replay depth, and the worker then takes its commands from the
            // list until the depth is back to 0. mainCommands therefore counts a whole list as 1,
            // however many draws it holds.
            while (worker.GetReplayDepth() > 0)
                worker.RunNextCommand();
        }
        // Gives the space just read back to the writer; without it the ring would fill up over the
        // iterations.
        stream.ReadReleaseData();
    };
    client->BeginRecording();
    IssueDraws(*client, parameters, sheet, vertices, declaration);
    GfxDisplayList* list = nullptr;
    // Ending the recording leaves one command in the main stream, which the runAll(1) after it
    // consumes. The list itself is kept for the replays in the loop.
    client->EndRecording(&list, &sheet);
    runAll(1);

    double replaySeconds = 0.0, recordSeconds = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        list->Call(&sheet);
        runAll(1);
        // This one reading both ends the replay span and starts the recording span, so no time
        // falls between them.
        const Clock::time_point b = Clock::now();
        client->BeginRecording();
        IssueDraws(*client, parameters, sheet, vertices, declaration);
        GfxDisplayList* again = nullptr;
        client->EndRecording(&again, &sheet);
        runAll(1);
        // Letting the new list go lies inside the span, so record_ms carries a list's whole life
        // and not just its filling.
        again->Release();
        const Clock::time_point c = Clock::now();
        replaySeconds += Seconds(a, b);
        recordSeconds += Seconds(b, c);
    }
    // Seconds become milliseconds per iteration: 0.5 s over 100 iterations gives 5 ms.
    state.counters["replay_ms"] = replaySeconds * 1e3 / double(state.iterations());
    state.counters["record_ms"] = recordSeconds * 1e3 / double(state.iterations());
    state.counters["replay_vs_record"] = replaySeconds / recordSeconds;
    list->Release();
    // The deletion goes through the stream as well, so its command is run while the worker still
    // exists. The global device is cleared before the client it points to is deleted.
    client->DeleteVertexBuffer(vertices);
    runAll(1);
    SetGfxDevice(nullptr);
    DeleteGfxDeviceClient(client);
}
BENCHMARK(DisplayListReplay)->Unit(benchmark::kMillisecond);

// Keep this a multiple of 1,000: DynamicChunks splits it into kChunks / 1000 batches, and a
// remainder would be missing from writer_only_ms.
constexpr int kChunks = 10000;

// Streams count quads in the order the dynamic buffer needs: take a chunk, fill it, release it
// with the counts used, then draw it. The frame reset at the end is also the mark that drain looks
// for.
void StreamChunks(GfxDeviceClient& client, VertexDeclaration* declaration, int count = kChunks)
{
    DynamicVBO& vbo = client.GetDynamicVBO();
    // Two triangles, 0 1 2 and 2 1 3, sharing the edge between vertices 1 and 2.
    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
    for (int i = 0; i < count; ++i)
    {
        DynamicVBOChunkHandle chunk;
        // A chunk that can't be had is skipped along with its draw. If that happened on one side
        // only, drawn_equal could show it.
        if (!vbo.GetChunk(24, 4, 6, kPrimitiveTriangles, chunk))
            continue;
        // 4 vertices of 24 bytes are 96 bytes, or 24 floats, which is just what the loop fills.
        // Chunk 2 receives the values 2 to 25.
        auto* vertices = static_cast<float*>(chunk.vertexPointer);
        for (int v = 0; v < 4 * 6; ++v)
            vertices[v] = float(i + v);
        std::memcpy(chunk.indexPointer, quad, sizeof(quad));
        vbo.ReleaseChunk(chunk, 4, 6);
        vbo.DrawChunk(chunk, ShaderInputMap{}, declaration);
    }
    client.ResetDynamicVBOFrame();
}

// Three clients take the same chunks: one with a render thread, one not threaded, and one whose
// stream is read by hand. The real devices' draw counters then confirm that the first two drew
// alike.
void DynamicChunks(benchmark::State& state)
{
    GfxDeviceClient* threaded = MakeClient(kGfxCreateThreaded);
    GfxDeviceClient* direct = MakeClient(0);
    GfxDeviceClient* unread = MakeClient(kGfxCreateThreaded | kGfxCreateNoRenderThread);
    if (threaded == nullptr || direct == nullptr || unread == nullptr)
        return state.SkipWithError("no client");
    ChannelInfoLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    VertexDeclaration* threadedDeclaration = threaded->GetVertexDeclaration(layout);
    VertexDeclaration* directDeclaration = direct->GetVertexDeclaration(layout);
    // First use takes the real buffers, outside the timing.
    StreamChunks(*threaded, threadedDeclaration);
    StreamChunks(*direct, directDeclaration);
    // Waits for the render thread, so the first timed span doesn't start against a backlog from
    // the warm-up.
    threaded->FinishCommands();
    VertexDeclaration* unreadDeclaration = unread->GetVertexDeclaration(layout);
    CommandStreamBuffer& unreadStream = unread->GetCommandStream();
    const auto drain = [&]
    {
        unreadStream.WriteSubmitData();
        // The test must come after the first command: from the second drain on, the last command
        // is still the reset of the batch before, and testing first would stop at once with the
        // new batch unread. Looking for the reset also spares counting how many commands a chunk
        // writes.
        do
            unread->GetWorker()->RunNextCommand();
        while (unread->GetWorker()->GetLastCommand() != kGfxCmd_ResetDynamicVBOFrame);
        unreadStream.ReadReleaseData();
    };
    // The same warm-up for the unread client, in a batch of the size used in the loop. The drain
    // also takes whatever the declaration put in the stream.
    StreamChunks(*unread, unreadDeclaration, 1000);
    drain();
    double threadedSeconds = 0.0, directSeconds = 0.0, unreadSeconds = 0.0;
    for (auto _ : state)
    {
        // In batches the unread ring holds, emptied outside the timing.
        for (int batch = 0; batch < kChunks / 1000; ++batch)
        {
            const Clock::time_point u = Clock::now();
            StreamChunks(*unread, unreadDeclaration, 1000);
            // The clock is read before drain, so just the writing is counted.
            unreadSeconds += Seconds(u, Clock::now());
            drain();
        }
        const Clock::time_point a = Clock::now();
        StreamChunks(*threaded, threadedDeclaration);
        const Clock::time_point b = Clock::now();
        // The wait between b and c belongs to neither side. It also leaves the render thread
        // without work while the direct client is timed, so the two don't compete.
        threaded->FinishCommands();
        const Clock::time_point c = Clock::now();
        StreamChunks(*direct, directDeclaration);
        const Clock::time_point d = Clock::now();
        threadedSeconds += Seconds(a, b);
        directSeconds += Seconds(c, d);
    }
    state.counters["threaded_ms"] = threadedSeconds * 1e3 / double(state.iterations());
    state.counters["direct_ms"] = directSeconds * 1e3 / double(state.iterations());
    state.counters["threaded_vs_direct"] = threadedSeconds / directSeconds;
    state.counters["writer_only_ms"] = unreadSeconds * 1e3 / double(state.iterations());
    state.counters["writer_only_vs_direct"] = unreadSeconds / directSeconds;
    // The last FinishCommands has let the render thread catch up, so the counter can be read from
    // this thread. Both counters include the warm-up as well as the iterations, so they stay
    // comparable.
    state.counters["drawn_equal"] = static_cast<MemoryDevice*>(threaded->GetRealDevice())->drawn ==
                                            static_cast<MemoryDevice*>(direct->GetRealDevice())->drawn
                                        ? 1.0
                                        : 0.0;
    DeleteGfxDeviceClient(threaded);
    DeleteGfxDeviceClient(direct);
    DeleteGfxDeviceClient(unread);
}
BENCHMARK(DynamicChunks)->Unit(benchmark::kMillisecond);
} // namespace
