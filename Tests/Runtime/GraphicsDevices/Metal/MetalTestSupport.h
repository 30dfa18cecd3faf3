#pragma once
// A Metal device over the GPU layer with a 320 x 480 display, frames run
// as the iOS layer runs them, and the calls its render encoder recorded.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestDisplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class MetalDeviceTest : public ::testing::Test
{
protected:
    static constexpr int kDisplayWidth = 320;
    static constexpr int kDisplayHeight = 480;

    void SetUp() override
    {
        display.Open(kDisplayWidth, kDisplayHeight);
        device.reset(static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice()));
        ASSERT_NE(device, nullptr);
        SetGfxDevice(device.get());
    }
    void TearDown() override
    {
        for (GpuProgram* program : programs)
            device->DestroyGpuProgram(program);
        SetGfxDevice(nullptr);
        device.reset();
        display.Close();
    }

    void StartFrame()
    {
        BeginFrameRenderingMetal(&display.color, &display.depth);
        device->BeginFrame();
    }
    void FinishFrame()
    {
        device->EndFrame();
        device->PresentFrame();
    }

    std::vector<gpu::RenderCommand> Calls(gpu::RenderCall call) const
    {
        std::vector<gpu::RenderCommand> found;
        if (gpu::RenderEncoder* encoder = device->GetRenderEncoder())
            for (const gpu::RenderCommand& command : encoder->Commands())
                if (command.call == call)
                    found.push_back(command);
        return found;
    }

    GpuProgram* MakeProgram(const char* text)
    {
        GpuProgram* program = device->CreateGpuProgram(text, nullptr);
        if (program != nullptr)
            programs.push_back(program);
        return program;
    }
    // A vertex and a fragment program, each with a constant buffer of the
    // given size and no parameters; bound with no values.
    void BindSimplePrograms(int constantBytes = 64)
    {
        vs = MakeProgram(kVertexText);
        fs = MakeProgram(kFragmentText);
        vsParams.AddConstantBuffer(1, constantBytes, 0);
        fsParams.AddConstantBuffer(2, constantBytes, 0);
        Bind();
    }
    void Bind(const uint8_t* vsValues = nullptr, const uint8_t* fsValues = nullptr)
    {
        GpuProgram* bound[kShaderStageCount] = {nullptr, vs, fs, nullptr, nullptr, nullptr};
        const GpuProgramParameters* params[kShaderStageCount] = {nullptr, &vsParams, &fsParams,
                                                                 nullptr, nullptr,   nullptr};
        const uint8_t* values[kShaderStageCount] = {nullptr, vsValues, fsValues, nullptr, nullptr, nullptr};
        device->SetShadersThreadable(bound, params, values);
    }

    // A position stream (stride 12) and a declaration with the position only.
    void MakeGeometry(int vertexCount = 256)
    {
        vertices = device->CreateVertexBuffer();
        std::vector<float> data(size_t(vertexCount) * 3, 0.5f);
        device->UpdateVertexBuffer(vertices, 0, 0, int(data.size() * 4), data.data(), 0);
        ChannelInfoLayout layout{};
        layout.channels[0] = ChannelInfo{0, 0, 0, 3};
        declaration = device->GetVertexDeclaration(layout);
        inputs.mask = 1u << 12;
        inputs.channels[12] = 0;
    }
    void Draw(const std::vector<DrawBuffersRange>& ranges, IndexBuffer* indices = nullptr)
    {
        const VertexStreamSource stream{vertices, 12};
        device->DrawBuffers(indices, &stream, 1, ranges.data(), int(ranges.size()), declaration, inputs);
    }

    static constexpr const char* kVertexText = "metal_vs\n#include <metal_stdlib>\nusing namespace metal;\n"
                                               "vertex float4 xlatMtlMain(constant float4* _mtl_u [[buffer(0)]], uint "
                                               "id [[vertex_id]]) { return _mtl_u[0]; }\n";
    static constexpr const char* kFragmentText =
        "metal_fs\n#include <metal_stdlib>\nusing namespace metal;\n"
        "fragment half4 xlatMtlMain(constant float4* _mtl_u [[buffer(0)]], texture2d<half> t [[texture(0)]]) "
        "{ return half4(_mtl_u[0]); }\n";

    MetalTestDisplay display;
    std::unique_ptr<GfxDeviceMetal> device;
    std::vector<GpuProgram*> programs;
    GpuProgram* vs = nullptr;
    GpuProgram* fs = nullptr;
    GpuProgramParameters vsParams, fsParams;
    VertexBuffer* vertices = nullptr;
    VertexDeclaration* declaration = nullptr;
    ShaderInputMap inputs;
};
