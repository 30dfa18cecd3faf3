// The Metal device over the GPU layer beside plain work of the same size,
// timed back to back in one iteration:
//   Frame          a frame of 1,000 draws (a new world matrix each, one
//                  program pair, one stream) beside appending the same
//                  number of encoder records to a vector of plain structs.
//   ConstantRing   the ring's writes of one program's constants (16 float4
//                  and 4 matrices, a 512-byte block per apply, 1,000 applies
//                  into consecutive blocks as draws make them) beside memcpy
//                  of the same bytes to the same offsets of consecutive
//                  blocks of a plain buffer.
// device_vs_plain is the ratio of the two times.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestDisplay.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Both texts name their entry function xlatMtlMain; a tag line, metal_vs or metal_fs, comes ahead
// of the shader source and tells the two apart.
const char* const kVertexText =
    "metal_vs\nvertex float4 xlatMtlMain(constant float4* u [[buffer(0)]]) { return u[0]; }\n";
const char* const kFragmentText =
    "metal_fs\nfragment half4 xlatMtlMain(constant float4* u [[buffer(0)]]) { return half4(u[0]); }\n";

using Clock = std::chrono::steady_clock;

struct MetalBench
{
    // The display opens before the device is created, and the device is made the current one
    // before programs and buffers are built through it.
    MetalBench()
    {
        display.Open(320, 480);
        device.reset(static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice()));
        SetGfxDevice(device.get());
        vs = device->CreateGpuProgram(kVertexText, nullptr);
        fs = device->CreateGpuProgram(kFragmentText, nullptr);
        // The 128 bytes are two 4 x 4 float matrices of 64 bytes each, at offsets 0 and 64.
        const int vcb = vsParams.AddConstantBuffer(GetFastPropertyNameID("VGlobals"), 128, 0);
        vsParams.AddMatrixParam(0, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, vcb, nullptr);
        vsParams.AddMatrixParam(64, kShaderParamFloat, "_Object2World", 4, 4, vcb, nullptr);
        fsParams.AddConstantBuffer(GetFastPropertyNameID("FGlobals"), 32, 0);
        vertices = device->CreateVertexBuffer();
        // 12,288 bytes, which at the 12-byte stride used in Frame is 1,024 vertices, all at the
        // same point.
        std::vector<float> data(3 * 1024, 0.5f);
        device->UpdateVertexBuffer(vertices, 0, 0, int(data.size() * 4), data.data(), 0);
        indices = device->CreateIndexBuffer();
        // Twelve triangles whose indices are all zero, so each has no area and the frame's cost
        // stays with the calls, not with filling pixels.
        std::vector<uint16_t> index(36, 0);
        device->UpdateIndexBuffer(indices, 0, 0, int(index.size() * 2), index.data(), 0);
        ChannelInfoLayout layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        declaration = device->GetVertexDeclaration(layout);
        // Bit 12 of the mask and entry 12 of channels belong together: the entry points that input
        // at channel 0 of the layout above, and one must not change without the other.
        inputs.mask = 1u << 12;
        inputs.channels[12] = 0;
    }
    // Buffers and programs go first because they are deleted through the device. The
    // current-device pointer is cleared before the device dies, so it never dangles, and the
    // display closes last.
    ~MetalBench()
    {
        device->DeleteVertexBuffer(vertices);
        device->DeleteIndexBuffer(indices);
        device->DestroyGpuProgram(vs);
        device->DestroyGpuProgram(fs);
        SetGfxDevice(nullptr);
        device.reset();
        display.Close();
    }

    // One frame; the number of records its encoders hold.
    size_t Frame(int draws)
    {
        BeginFrameRenderingMetal(&display.color, &display.depth);
        device->BeginFrame();
        // Slot 0 stays empty; the vertex program sits in slot 1 and the fragment program in slot
        // 2, and the parameter sets have to follow the same order.
        GpuProgram* programs[kShaderStageCount] = {nullptr, vs, fs, nullptr, nullptr, nullptr};
        const GpuProgramParameters* params[kShaderStageCount] = {nullptr, &vsParams, &fsParams,
                                                                 nullptr, nullptr,   nullptr};
        const uint8_t* values[kShaderStageCount] = {};
        device->SetShadersThreadable(programs, params, values);
        const VertexStreamSource stream{vertices, 12};
        const DrawBuffersRange range{kPrimitiveTriangles, 0, 36, 0, 0, 24, 1};
        Matrix4x4f world;
        world.SetIdentity();
        for (int i = 0; i < draws; ++i)
        {
            // Element (0, 3) is the x translation. It equals the draw number, so no two draws in a
            // row share a world matrix and none can reuse the last one's.
            world.Get(0, 3) = float(i);
            device->SetWorldMatrix(world);
            device->DrawBuffers(indices, &stream, 1, &range, 1, declaration, inputs);
        }
        // Counted before EndFrame and PresentFrame, and therefore part of the time BM_MetalFrame
        // measures, though it costs one step per encoder and not per record. Without a command
        // buffer the count is 0.
        size_t records = 0;
        if (gpu::CommandBuffer* buffer = device->GetCommandBuffer())
            for (const gpu::Ref<gpu::RenderEncoder>& encoder : buffer->RenderEncoders())
                records += encoder->Commands().size();
        device->EndFrame();
        device->PresentFrame();
        return records;
    }

    // Declared ahead of the device, so it is constructed before it and destroyed after it.
    MetalTestDisplay display;
    std::unique_ptr<GfxDeviceMetal> device;
    GpuProgram* vs = nullptr;
    GpuProgram* fs = nullptr;
    GpuProgramParameters vsParams, fsParams;
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    VertexDeclaration* declaration = nullptr;
    ShaderInputMap inputs;
};

void BM_MetalFrame(benchmark::State& state)
{
    MetalBench bench;
    // This untimed frame fixes how many records the plain loop appends, and takes any first-use
    // cost out of the timed frames.
    const size_t records = bench.Frame(1000);
    double deviceSeconds = 0, plainSeconds = 0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        benchmark::DoNotOptimize(bench.Frame(1000));
        const Clock::time_point b = Clock::now();
        // A new vector each iteration with nothing reserved, so the plain time includes its
        // reallocations as it grows. It is freed after the last clock reading.
        std::vector<gpu::RenderCommand> plain;
        for (size_t i = 0; i < records; ++i)
        {
            gpu::RenderCommand command{};
            // Every fourth record is a draw: 0, 1 and 2 set a vertex buffer, 3 draws, 4 starts
            // over.
            command.call = i % 4 == 3 ? gpu::RenderCall::DrawIndexedPrimitives : gpu::RenderCall::SetVertexBuffer;
            command.index = int32_t(i);
            command.offset = int64_t(i) * 16;
            command.object = &plain;
            plain.push_back(command);
        }
        benchmark::DoNotOptimize(plain.data());
        const Clock::time_point c = Clock::now();
        deviceSeconds += std::chrono::duration<double>(b - a).count();
        plainSeconds += std::chrono::duration<double>(c - b).count();
        // Waiting here, outside both timings, keeps one iteration's queued work from running into
        // the next one's device time.
        bench.display.queue->WaitUntilIdle();
    }
    state.counters["records"] = double(records);
    state.counters["device_ms"] = deviceSeconds * 1e3 / double(state.iterations());
    state.counters["plain_ms"] = plainSeconds * 1e3 / double(state.iterations());
    state.counters["device_vs_plain"] = plainSeconds > 0 ? deviceSeconds / plainSeconds : 0;
}
BENCHMARK(BM_MetalFrame)->Unit(benchmark::kMillisecond);

void BM_MetalConstantRing(benchmark::State& state)
{
    MetalBench bench;
    GpuProgramParameters params;
    const int cb = params.AddConstantBuffer(GetFastPropertyNameID("Globals"), 512, 0);
    std::vector<std::pair<int, int>> pieces; // offset, bytes
    // The 16 vectors fill offsets 0 to 255 and the matrices start at 256, 320, 384 and 448, ending
    // at 512, exactly the size of the constant buffer. More parameters need a larger buffer and
    // larger blocks below.
    int offset = 0;
    for (int i = 0; i < 16; ++i, offset += 16)
    {
        params.AddVectorParam(offset, kShaderParamFloat, 4, ("_Vector" + std::to_string(i)).c_str(), cb, nullptr);
        pieces.emplace_back(offset, 16);
    }
    for (int i = 0; i < 4; ++i, offset += 64)
    {
        params.AddMatrixParam(offset, kShaderParamFloat, ("_Matrix" + std::to_string(i)).c_str(), 4, 4, cb, nullptr);
        pieces.emplace_back(offset, 64);
    }
    // 256 bytes of vectors, then 68 for each matrix: four bytes ahead of its 64 bytes of elements,
    // 528 in all.
    std::vector<uint8_t> values(16 * 16 + 4 * 68, 0x3F);
    GpuProgram* programs[kShaderStageCount] = {nullptr, bench.vs, nullptr, nullptr, nullptr, nullptr};
    const GpuProgramParameters* sets[kShaderStageCount] = {nullptr, &params, nullptr, nullptr, nullptr, nullptr};
    const uint8_t* streams[kShaderStageCount] = {nullptr, values.data(), nullptr, nullptr, nullptr, nullptr};
    // One frame stays open across all iterations and is closed after the loop.
    BeginFrameRenderingMetal(&bench.display.color, &bench.display.depth);
    bench.device->BeginFrame();
    bench.device->SetShadersThreadable(programs, sets, streams);
    ConstantBufferRingMetal& ring = bench.device->GetConstantRing();
    // The plain loop writes 1,000 blocks of 512 bytes, so this must hold at least 512,000 bytes.
    std::vector<uint8_t> target(ConstantBufferRingMetal::kBufferBytes);
    double deviceSeconds = 0, plainSeconds = 0;
    for (auto _ : state)
    {
        // Each iteration fills the current ring buffer from its start.
        ring.blockBase = 0;
        bench.device->ResetConstantBlockLayout();
        const Clock::time_point a = Clock::now();
        for (int i = 0; i < 1000; ++i)
        {
            // The layout is begun, reserved and finished before the program is applied, once per
            // draw. Stage 1 is the vertex slot of the arrays above, and 512 matches the constant
            // buffer's size.
            bench.device->BeginConstantBlockLayout();
            bench.device->ReserveStageConstants(1, 512);
            bench.device->FinishConstantBlockLayout();
            bench.vs->ApplyGpuProgram(&params, values.data());
            // Both loops have this barrier, so the compiler cannot drop writes that a later pass
            // would make redundant.
            benchmark::ClobberMemory();
        }
        const Clock::time_point b = Clock::now();
        for (int i = 0; i < 1000; ++i)
        {
            uint8_t* block = target.data() + size_t(i) * 512;
            const uint8_t* from = values.data();
            for (const auto& piece : pieces)
            {
                // Skips the four bytes ahead of a matrix. The first one starts at 256 in the
                // values, so 260 is copied to offset 256; the next starts at 324, so 328 goes to
                // 320.
                std::memcpy(block + piece.first, from + (piece.second == 64 ? 4 : 0), size_t(piece.second));
                from += piece.second == 64 ? 68 : 16;
            }
            benchmark::ClobberMemory();
        }
        const Clock::time_point c = Clock::now();
        deviceSeconds += std::chrono::duration<double>(b - a).count();
        plainSeconds += std::chrono::duration<double>(c - b).count();
    }
    benchmark::DoNotOptimize(ring.contents);
    // Ends the frame opened before the loop, while the device and display still exist.
    bench.device->EndFrame();
    bench.device->PresentFrame();
    state.counters["device_us"] = deviceSeconds * 1e6 / double(state.iterations());
    state.counters["plain_us"] = plainSeconds * 1e6 / double(state.iterations());
    state.counters["device_vs_plain"] = plainSeconds > 0 ? deviceSeconds / plainSeconds : 0;
}
BENCHMARK(BM_MetalConstantRing)->Unit(benchmark::kMillisecond);
} // namespace
