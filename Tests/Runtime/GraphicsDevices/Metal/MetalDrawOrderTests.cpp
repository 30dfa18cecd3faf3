// The Metal device's command journal beside the null device's draw list for
// the same engine calls: the draws both issue, in the same order.
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestSupport.h"

namespace
{
// The journal's primitive byte for an engine topology.
uint8_t PrimitiveOf(int topology)
{
    // Triangles have no case of their own: they share the default with every topology not named
    // here, so a new topology needs its own case or it will be compared as a triangle list.
    switch (topology)
    {
    case kPrimitiveLines:
        return uint8_t(gpu::PrimitiveType::Line);
    case kPrimitiveLineStrip:
        return uint8_t(gpu::PrimitiveType::LineStrip);
    case kPrimitivePoints:
        return uint8_t(gpu::PrimitiveType::Point);
    case kPrimitiveTriangleStrip:
        return uint8_t(gpu::PrimitiveType::TriangleStrip);
    default:
        return uint8_t(gpu::PrimitiveType::Triangle);
    }
}

// The journal's draws in the null list's terms (the primitive kept as the
// journal's byte).
std::vector<NullDrawRecord> JournalDraws(const gpu::CommandBuffer& buffer)
{
    // Encoders are walked in order and so are the commands within each, so the result keeps the
    // order of the draws across render passes.
    std::vector<NullDrawRecord> draws;
    for (const gpu::Ref<gpu::RenderEncoder>& encoder : buffer.RenderEncoders())
        for (const gpu::RenderCommand& command : encoder->Commands())
        {
            // A new record for each command, so indexed keeps its default in the plain branch,
            // which doesn't set it.
            NullDrawRecord record;
            if (command.call == gpu::RenderCall::DrawPrimitives)
            {
                // The two draw calls use the command's fields the other way round. A plain draw
                // has its start in index and its count in offset; an indexed draw of 36 indices
                // from byte 12 has 36 in index and 12 in offset.
                record.start = command.index;
                record.count = int32_t(command.offset);
            }
            else if (command.call == gpu::RenderCall::DrawIndexedPrimitives)
            {
                record.indexed = true;
                record.count = command.index;
                record.start = int32_t(command.offset);
            }
            else
                continue;
            // The primitive sits in the low four bits of the mode; the upper bits are masked off
            // so that they can't spoil the comparison.
            record.topology = command.mode & 0x0F;
            // Fixed and not read from the command: a journal draw of several instances would also
            // be listed as 1 here.
            record.instances = 1;
            // Metal issues no draw without a vertex program, so a draw found in the journal must
            // have had one.
            record.vertexProgram = true;
            draws.push_back(record);
        }
    return draws;
}
} // namespace

// Both devices get the same bindings and ranges step by step. The journal is then put into the
// null device's records, the null list is cut down to the draws that have a vertex program, and
// the two must be equal in content and order.
TEST_F(MetalDeviceTest, JournalListsTheDrawsTheNullDeviceListsInItsOrder)
{
    BindSimplePrograms();
    MakeGeometry();
    IndexBuffer* indices = device->CreateIndexBuffer();
    // 64 indices of 2 bytes make 128 bytes, enough for the furthest range below, which ends at 84
    // + 6 * 2 = 96. Their values play no part, as calls are compared and not pixels.
    const std::vector<uint16_t> index(64, 1);
    device->UpdateIndexBuffer(indices, 0, 0, int(index.size() * 2), index.data(), 0);

    GfxDeviceNull null;
    // A plain null device keeps no list until asked, so this has to come before the draws.
    null.SetKeepsDrawList(true);
    // The slot is the program's stage: 1 for vertex, 2 for fragment, the same numbers GetStage
    // gives. The other slots stay null.
    GpuProgram* withProgram[kShaderStageCount] = {nullptr, vs, fs, nullptr, nullptr, nullptr};
    GpuProgram* withoutProgram[kShaderStageCount] = {};
    const GpuProgramParameters* params[kShaderStageCount] = {nullptr, &vsParams, &fsParams, nullptr, nullptr, nullptr};
    const uint8_t* values[kShaderStageCount] = {};
    struct Step
    {
        bool program;
        IndexBuffer* indices;
        std::vector<DrawBuffersRange> ranges;
    };
    // Without an index buffer a range is read by its fifth and sixth values, first vertex and
    // vertex count. With one it is read by its second and third, byte offset and index count: 36
    // indices from byte 12 end at 12 + 36 * 2 = 84, where the next range starts.
    const std::vector<Step> steps = {
        {true, nullptr, {{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}}},
        {true, indices, {{kPrimitiveTriangles, 12, 36, 0, 0, 24, 1}, {kPrimitiveTriangles, 84, 6, 0, 0, 24, 1}}},
        // No vertex program: the null device lists it, Metal has nothing to
        // draw it with.
        {false, nullptr, {{kPrimitiveTriangles, 0, 0, 0, 6, 3, 1}}},
        {true, nullptr, {{kPrimitiveLines, 0, 0, 0, 8, 2, 1}}},
        {true, indices, {{kPrimitiveTriangleStrip, 0, 4, 0, 0, 4, 1}}},
    };

    StartFrame();
    null.BeginFrame();
    const VertexStreamSource stream{vertices, 12};
    for (const Step& step : steps)
    {
        // Set anew at every step on both devices, so the step without programs doesn't draw with
        // those of the step before, nor pass its lack of them on.
        device->SetShadersThreadable(step.program ? withProgram : withoutProgram, params, values);
        null.SetShadersThreadable(step.program ? withProgram : withoutProgram, params, values);
        device->DrawBuffers(step.indices, &stream, 1, step.ranges.data(), int(step.ranges.size()), declaration, inputs);
        null.DrawBuffers(step.indices, &stream, 1, step.ranges.data(), int(step.ranges.size()), nullptr, inputs);
    }
    // Taken before the frame is finished, because the device gives up its command buffer at the
    // present. The reference keeps the journal at hand for the comparison below.
    gpu::Ref<gpu::CommandBuffer> frame = GetCommandBufferMetal();
    ASSERT_NE(frame, nullptr);
    FinishFrame();
    null.EndFrame();
    null.PresentFrame();

    const std::vector<NullDrawRecord>& listed = null.GetLastFrameDrawList();
    // The steps hold 1 + 2 + 1 + 1 + 1 ranges, and each range is a record. Record 3 therefore
    // belongs to the third step, the one without a vertex program.
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_FALSE(listed[3].vertexProgram);
    std::vector<NullDrawRecord> bothIssue;
    for (NullDrawRecord record : listed)
        if (record.vertexProgram)
        {
            // Changed in a copy of the record, since the journal's side carries the primitive byte
            // and not the engine's topology; left alone, equal draws would compare as different.
            record.topology = PrimitiveOf(record.topology);
            bothIssue.push_back(record);
        }
    EXPECT_EQ(JournalDraws(*frame), bothIssue);
    device->DeleteIndexBuffer(indices);
}

TEST(GfxDeviceNullDrawList, EachFrameStartsANewList)
{
    GfxDeviceNull null;
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
    ShaderInputMap inputs{};
    null.BeginFrame();
    null.DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, inputs);
    EXPECT_TRUE(null.GetDrawList().empty()) << "not kept unless asked for";
    null.SetKeepsDrawList(true);
    null.DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, inputs);
    null.DrawBuffers(nullptr, nullptr, 0, &range, 0, nullptr, inputs); // no ranges: nothing drawn
    EXPECT_EQ(null.GetDrawList().size(), 1u);
    // Puts the one draw away as the last frame's list, which is where it is found again below.
    null.PresentFrame();
    // A second begin within the frame keeps what was drawn.
    null.BeginFrame();
    null.DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, inputs);
    null.BeginFrame();
    // One and not two: the draw before the present is no longer in this list, and the second begin
    // neither cleared the list nor added to it.
    EXPECT_EQ(null.GetDrawList().size(), 1u);
    EXPECT_EQ(null.GetLastFrameDrawList().size(), 1u);
    null.PresentFrame();
    null.DrawBuffers(nullptr, nullptr, 0, &range, 1, nullptr, inputs);
    EXPECT_EQ(null.GetDrawList().size(), 1u) << "a draw after the present opens the next frame";
}

TEST_F(MetalDeviceTest, AKeptDrawListIsTheFramesJournalAsTheNullDeviceStandingInForMetalListsIt)
{
    device->SetKeepsDrawList(true);
    BindSimplePrograms();
    MakeGeometry();
    IndexBuffer* indices = device->CreateIndexBuffer();
    const std::vector<uint16_t> index(64, 1);
    device->UpdateIndexBuffer(indices, 0, 0, int(index.size() * 2), index.data(), 0);

    GfxDeviceNull null(true);
    GpuProgram* bound[kShaderStageCount] = {nullptr, vs, fs, nullptr, nullptr, nullptr};
    const GpuProgramParameters* params[kShaderStageCount] = {nullptr, &vsParams, &fsParams, nullptr, nullptr, nullptr};
    const uint8_t* values[kShaderStageCount] = {};
    null.SetShadersThreadable(bound, params, values);
    // Gets no contents; draws made with it are listed as indexed all the same.
    IndexBuffer* nullIndices = null.CreateIndexBuffer();
    // Instance count 0 is how the renderer asks for a plain draw.
    const std::vector<std::vector<DrawBuffersRange>> draws = {
        {{kPrimitiveTriangles, 0, 0, 0, 0, 3, 0}},
        {{kPrimitiveTriangles, 12, 36, 0, 0, 24, 1}, {kPrimitiveTriangles, 84, 6, 0, 0, 24, 1}},
        {{kPrimitiveTriangleStrip, 0, 0, 0, 4, 8, 0}},
        {{kPrimitiveLineStrip, 0, 0, 0, 8, 5, 0}},
    };
    StartFrame();
    null.BeginFrame();
    for (const std::vector<DrawBuffersRange>& ranges : draws)
    {
        // The entry with two ranges is the indexed one. The choice rests on the number of ranges
        // alone, so another entry with two ranges would be drawn with indices as well.
        IndexBuffer* used = ranges.size() == 2 ? indices : nullptr;
        Draw(ranges, used);
        null.DrawBuffers(used != nullptr ? nullIndices : nullptr, nullptr, 0, ranges.data(), int(ranges.size()),
                         nullptr, inputs);
    }
    FinishFrame();
    null.EndFrame();
    null.PresentFrame();

    // No conversion is needed here, unlike with the journal: the Metal device's own list already
    // uses the engine's topologies.
    EXPECT_EQ(device->GetLastFrameDrawList(), null.GetLastFrameDrawList());
    // In "8@4x1" 8 is the count, 4 the start and 1 the instances. Ranges given with instance count
    // 0 are listed as x1 too. For indexed draws the start is a byte offset, as in 36@12.
    EXPECT_EQ(DescribeDrawList(device->GetLastFrameDrawList()),
              "5 draws: triangles 3@0x1, triangles indexed 36@12x1, triangles indexed 6@84x1, strip 8@4x1, "
              "linestrip 5@8x1");

    // The next frame's list holds that frame's draws only.
    StartFrame();
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 0}});
    FinishFrame();
    EXPECT_EQ(device->GetLastFrameDrawList().size(), 1u);
    device->DeleteIndexBuffer(indices);
}
