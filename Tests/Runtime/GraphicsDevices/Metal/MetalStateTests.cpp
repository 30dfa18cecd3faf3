// State objects, the pipeline, depth-stencil and sampler caches, drawing.
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestSupport.h"

namespace
{
BlendStateDesc Blend(uint32_t mask, int src, int dst, int op = kBlendOpAdd)
{
    BlendStateDesc desc{};
    desc.writeMask = mask;
    desc.srcBlend = desc.srcBlendAlpha = uint8_t(src);
    desc.dstBlend = desc.dstBlendAlpha = uint8_t(dst);
    desc.blendOp = desc.blendOpAlpha = uint8_t(op);
    return desc;
}
} // namespace

class MetalDrawTest : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        BindSimplePrograms();
        MakeGeometry();
        StartFrame();
    }
    void TearDown() override
    {
        FinishFrame();
        MetalDeviceTest::TearDown();
    }
    const gpu::PipelineState* LastPipeline() const
    {
        auto calls = Calls(gpu::RenderCall::SetRenderPipelineState);
        return calls.empty() ? nullptr : static_cast<const gpu::PipelineState*>(calls.back().object);
    }
};

TEST_F(MetalDrawTest, BlendStatesAreInternedAndIdentityStaysOff)
{
    EXPECT_EQ(device->CreateBlendState(Blend(15, kBlendOne, kBlendZero)),
              device->CreateBlendState(Blend(15, kBlendOne, kBlendZero)));
    struct Case
    {
        uint32_t mask;
        int op;
        bool blending;
        gpu::BlendOperation metalOp;
    } cases[] = {
        {7, kBlendOpAdd, true, gpu::BlendOperation::Add},
        {15, kBlendOpAdd, false, gpu::BlendOperation::Add},
        {15, 12, false, gpu::BlendOperation::Add}, // a logic operation adds, and so is the identity
        {15, kBlendOpMax, true, gpu::BlendOperation::Max},
    };
    for (const Case& c : cases)
    {
        device->SetBlendState(device->CreateBlendState(Blend(c.mask, kBlendOne, kBlendZero, c.op)));
        Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
        const gpu::PipelineState* pipeline = LastPipeline();
        ASSERT_NE(pipeline, nullptr) << c.mask;
        const gpu::ColorAttachmentPipelineDescriptor& a = pipeline->Descriptor().colorAttachments[0];
        EXPECT_EQ(a.blendingEnabled, c.blending) << c.mask << " op " << c.op;
        if (c.blending)
        {
            EXPECT_EQ(a.writeMask, c.mask);
            EXPECT_EQ(a.sourceRGBBlendFactor, gpu::BlendFactor::One);
            EXPECT_EQ(a.destinationAlphaBlendFactor, gpu::BlendFactor::Zero);
            EXPECT_EQ(a.rgbBlendOperation, c.metalOp);
        }
    }
}

TEST_F(MetalDrawTest, PipelinesAreMadeOncePerKeyAndAFailureIsNotRetried)
{
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    EXPECT_EQ(device->GetPipelineCacheSize(), 1u);
    EXPECT_EQ(Calls(gpu::RenderCall::SetRenderPipelineState).size(), 1u) << "the same pipeline is not set again";
    device->GetLayerDevice().FailPipelineCreations(1);
    device->SetBlendState(device->CreateBlendState(Blend(7, kBlendSrcAlpha, kBlendOneMinusSrcAlpha)));
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    EXPECT_EQ(LastPipeline(), nullptr) << "drawn without a pipeline";
    const size_t cached = device->GetPipelineCacheSize();
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    EXPECT_EQ(device->GetPipelineCacheSize(), cached);
    EXPECT_EQ(Calls(gpu::RenderCall::DrawPrimitives).size(), 4u);
}

TEST_F(MetalDrawTest, DepthBiasAddsTheGlobalBias)
{
    const RasterStateDesc raster{kCullBack, 2, 0.5f};
    device->SetRasterState(device->CreateRasterState(raster));
    device->SetGlobalDepthBias(1.5f, 0.25f);
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    auto bias = Calls(gpu::RenderCall::SetDepthBias);
    ASSERT_EQ(bias.size(), 1u);
    EXPECT_FLOAT_EQ(bias[0].values[0], 3.5f);
    EXPECT_FLOAT_EQ(bias[0].values[1], 0.75f);
    auto cull = Calls(gpu::RenderCall::SetCullMode);
    ASSERT_EQ(cull.size(), 1u);
    EXPECT_EQ(cull[0].mode, uint8_t(gpu::CullMode::Back));
    // Raster state goes out only when something changed.
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    EXPECT_EQ(Calls(gpu::RenderCall::SetDepthBias).size(), 1u);
}

TEST_F(MetalDrawTest, InvertedProjectionFlipsTheWinding)
{
    device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullBack, 0, 0.0f}));
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    device->SetInvertProjectionMatrix(true);
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    auto winding = Calls(gpu::RenderCall::SetFrontFacingWinding);
    ASSERT_EQ(winding.size(), 2u);
    EXPECT_EQ(winding[0].mode, uint8_t(gpu::Winding::Clockwise));
    EXPECT_EQ(winding[1].mode, uint8_t(gpu::Winding::CounterClockwise));
    device->SetInvertProjectionMatrix(false);
}

TEST_F(MetalDrawTest, StencilFacesSwapOnlyBeforeSystemVersion81)
{
    StencilStateDesc stencil{};
    stencil.stencilEnable = 1;
    stencil.readMask = stencil.writeMask = 0xFF;
    stencil.stencilFuncFront = kFuncAlways;
    stencil.stencilPassOpFront = 2; // replace
    stencil.stencilFuncBack = kFuncEqual;
    stencil.stencilPassOpBack = 1; // zero
    device->SetStencilState(device->CreateStencilState(stencil), 3);
    device->SetInvertProjectionMatrix(true);
    for (bool atLeast81 : {false, true})
    {
        GetMetalDisplay().systemAtLeast81 = atLeast81;
        DepthStencilKeyMetal key{};
        key.stencil = reinterpret_cast<const MetalStencilState*>(device->CreateStencilState(stencil));
        key.swap = 1;
        key.zeros[0] = atLeast81 ? 1 : 0; // a key of its own for each version
        const gpu::DepthStencilDescriptor& d = device->GetDepthStencilStateMetal(key)->Descriptor();
        EXPECT_EQ(d.frontFaceStencil.depthStencilPassOperation,
                  atLeast81 ? gpu::StencilOperation::Replace : gpu::StencilOperation::Zero)
            << atLeast81;
        EXPECT_EQ(d.backFaceStencil.stencilCompareFunction,
                  atLeast81 ? gpu::CompareFunction::Equal : gpu::CompareFunction::Always);
    }
    GetMetalDisplay().systemAtLeast81 = true;
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    auto reference = Calls(gpu::RenderCall::SetStencilReferenceValue);
    ASSERT_EQ(reference.size(), 1u);
    EXPECT_EQ(reference[0].index, 3);
    device->SetInvertProjectionMatrix(false);
}

TEST_F(MetalDrawTest, AnisotropyIsCappedAtSixteen)
{
    const SamplerKeyMetal key{0, 2, 1, 32, 1};
    const gpu::SamplerDescriptor& d = device->GetSamplerStateMetal(key)->Descriptor();
    EXPECT_EQ(d.maxAnisotropy, 16);
    EXPECT_EQ(d.mipFilter, gpu::SamplerFilter::Linear);
    EXPECT_EQ(d.sAddressMode, gpu::SamplerAddress::ClampToEdge);
    EXPECT_EQ(d.label, "Sampler_flt2_wrap1");
    EXPECT_EQ(device->GetSamplerStateMetal(key), device->GetSamplerStateMetal(key));
}

TEST_F(MetalDrawTest, VertexBuffersRebindOnlyWhenTheBaseVertexChanges)
{
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1},
          {kPrimitiveTriangles, 0, 0, 0, 3, 3, 1},
          {kPrimitiveTriangles, 0, 0, 100, 0, 3, 1}});
    std::vector<gpu::RenderCommand> streams;
    for (const gpu::RenderCommand& c : Calls(gpu::RenderCall::SetVertexBuffer))
        if (c.index == 1)
            streams.push_back(c);
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].offset, 0);
    EXPECT_EQ(streams[1].offset, 1200) << "stride 12 x base vertex 100";
    EXPECT_EQ(device->GetFrameStats().m_Device.drawCalls, 1);
    EXPECT_EQ(device->GetFrameStats().m_Device.drawRanges, 3);
}

TEST_F(MetalDrawTest, QuadRangesCountTwoTrianglesPerQuad)
{
    IndexBuffer* indices = device->CreateIndexBuffer();
    std::vector<uint16_t> data(24, 0);
    device->UpdateIndexBuffer(indices, 0, 0, 48, data.data(), 0);
    const int before = device->GetFrameStats().m_Device.primitives;
    Draw({{kPrimitiveQuads, 0, 24, 0, 0, 16, 1}}, indices);
    EXPECT_EQ(device->GetFrameStats().m_Device.primitives - before, 12);
    auto draws = Calls(gpu::RenderCall::DrawIndexedPrimitives);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].index, 24);
    EXPECT_EQ(draws[0].mode & 0xF, uint8_t(gpu::PrimitiveType::Triangle));
    // A range past the index buffer's end is not drawn.
    Draw({{kPrimitiveTriangles, 40, 6, 0, 0, 6, 1}}, indices);
    EXPECT_EQ(Calls(gpu::RenderCall::DrawIndexedPrimitives).size(), 1u);
    device->DeleteIndexBuffer(indices);
}

TEST_F(MetalDrawTest, AMissingInputReadsTheDefaultStreamForEveryRange)
{
    inputs.mask |= 1u << 13;
    inputs.channels[13] = 2; // colour, which the mesh lacks
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}, {kPrimitiveTriangles, 0, 0, 0, 3, 3, 1}});
    int defaultBinds = 0;
    for (const gpu::RenderCommand& c : Calls(gpu::RenderCall::SetVertexBuffer))
        if (c.index == 5)
        {
            ++defaultBinds;
            EXPECT_EQ(c.object, device->GetDefaultVertexBuffer());
        }
    EXPECT_EQ(defaultBinds, 2);
    const gpu::PipelineState* pipeline = LastPipeline();
    ASSERT_NE(pipeline, nullptr);
    const gpu::VertexDescriptor& d = pipeline->Descriptor().vertexDescriptor;
    EXPECT_EQ(d.attributes[1].format, gpu::VertexFormat::Float4);
    EXPECT_EQ(d.attributes[1].bufferIndex, 5u);
    EXPECT_EQ(d.layouts[5].stepFunction, gpu::StepFunction::Constant);
    EXPECT_EQ(d.layouts[5].stride, 16u);
    EXPECT_EQ(d.attributes[0].format, gpu::VertexFormat::Float3);
    EXPECT_EQ(d.layouts[1].stride, 12u);
    const float* ones = static_cast<const float*>(device->GetDefaultVertexBuffer()->Contents());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ones[i], 1.0f);
}

TEST_F(MetalDrawTest, TexturesBindOnceAndUnknownIDsAreNotRecorded)
{
    const int id = device->CreateTextureID();
    const uint8_t pixels[16] = {};
    ASSERT_EQ(device->UploadTexture2D(id, 2, pixels, 16, 2, 2, 4, 1, 0, 0, 0), 1);
    device->SetTextureParams(id, 2, 1, 0, 4, 0.0f, false, 0);
    device->EnsureRenderPassMetal();
    const GfxTextureBinding bindings[2] = {{0, 0, id}, {1, 1, 424242}};
    device->SetTextures(2, 2, bindings);
    device->SetTextures(2, 2, bindings);
    auto textures = Calls(gpu::RenderCall::SetFragmentTexture);
    ASSERT_EQ(textures.size(), 1u);
    EXPECT_EQ(textures[0].object, reinterpret_cast<const void*>(device->GetNativeTexturePointer(id)));
    ASSERT_EQ(Calls(gpu::RenderCall::SetFragmentSamplerState).size(), 1u);
    device->DeleteTexture(id);
}

TEST_F(MetalDeviceTest, FinalBlitDrawsTheFrameOntoTheDrawable)
{
    FinalBlitResources resources;
    StartFrame();
    RenderSurfaceMetal& target = display.color;
    ASSERT_TRUE(PrepareFinalBlitMetal(resources, *device, &target));
    ASSERT_NE(resources.pipeline, nullptr);
    EXPECT_EQ(resources.pipeline->Label(), "Final Blit");
    const gpu::PipelineState* pipeline = resources.pipeline.get();
    ASSERT_TRUE(PrepareFinalBlitMetal(resources, *device, &target));
    EXPECT_EQ(resources.pipeline.get(), pipeline) << "the same format keeps its pipeline";

    gpu::CommandBuffer* buffer = device->GetCommandBuffer();
    const size_t encoders = buffer->RenderEncoders().size();
    DrawFinalBlitMetal(resources, *device, 987654);
    EXPECT_EQ(buffer->RenderEncoders().size(), encoders) << "an unknown texture draws nothing";
    const int id = device->CreateTextureID();
    const uint8_t pixels[16] = {};
    device->UploadTexture2D(id, 2, pixels, 16, 2, 2, 4, 1, 0, 0, 0);
    DrawFinalBlitMetal(resources, *device, id);
    ASSERT_EQ(buffer->RenderEncoders().size(), encoders + 1);
    const gpu::RenderEncoder& blit = *buffer->RenderEncoders().back();
    EXPECT_EQ(blit.Pass().colorAttachments[0].loadAction, gpu::LoadAction::DontCare);
    EXPECT_EQ(blit.DrawCount(), 1);
    EXPECT_TRUE(blit.IsEnded());
    device->DeleteTexture(id);
    FinishFrame();
}
