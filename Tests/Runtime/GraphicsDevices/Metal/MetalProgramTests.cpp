// Programs from Metal texts, the constant ring and parameter writes, the
// built-in matrices.
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestSupport.h"

#include <array>
#include <cstring>

namespace
{
// Packs the vectors one after another, 16 bytes each, as the value block that Bind takes. Values
// belong to parameters by position, so they must stand in the order in which the parameters were
// added.
std::vector<uint8_t> Vectors(std::initializer_list<std::array<float, 4>> values)
{
    std::vector<uint8_t> bytes;
    for (const auto& v : values)
    {
        const size_t at = bytes.size();
        bytes.resize(at + 16);
        std::memcpy(bytes.data() + at, v.data(), 16);
    }
    return bytes;
}
} // namespace

TEST_F(MetalDeviceTest, ProgramTextsChooseTheirStage)
{
    auto* vertex = static_cast<GpuProgramMetal*>(MakeProgram(kVertexText));
    auto* fragment = static_cast<GpuProgramMetal*>(MakeProgram(kFragmentText));
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);
    EXPECT_EQ(vertex->GetStage(), 1);
    EXPECT_EQ(fragment->GetStage(), 2);
    EXPECT_TRUE(vertex->IsSupported());
    EXPECT_EQ(vertex->GetFunction()->bufferIndices, (std::vector<int>{0}));
    EXPECT_EQ(fragment->GetFunction()->textureIndices, (std::vector<int>{0}));
    auto* missing = static_cast<GpuProgramMetal*>(
        MakeProgram("metal_fs\nfragment half4 otherMain(float4 p [[position]]) { return half4(p); }\n"));
    // A text that can't be used still gives a program object, so a null check isn't enough:
    // IsSupported is what tells. The same goes for the text below that doesn't compile.
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->IsSupported());
    auto* broken = static_cast<GpuProgramMetal*>(MakeProgram("metal_vs\nvertex float4 xlatMtlMain( {\n"));
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->IsSupported());
}

TEST_F(MetalDeviceTest, LayoutsRoundToSixtyFourAndOverflowMovesToTheNextBuffer)
{
    StartFrame();
    ConstantBufferRingMetal& ring = device->GetConstantRing();
    // The order matters: begin, then one reservation for each stage, then finish, which fixes the
    // size and places the block.
    device->BeginConstantBlockLayout();
    device->ReserveStageConstants(1, 120);
    device->ReserveStageConstants(2, 80);
    device->FinishConstantBlockLayout();
    // 120 + 80 = 200 is rounded up to the next multiple of 64, which is 256. Only the total is
    // rounded: the second stage starts right at byte 120.
    EXPECT_EQ(ring.layoutSize, 256);
    EXPECT_EQ(ring.stageOffsets[2], 120);

    // Fill the buffer to its end with committed blocks.
    const int firstBuffer = ring.current;
    // Marks the whole block once. Each commit starts the next block as a copy of the last, so the
    // mark should travel along to the next buffer.
    std::memset(ring.contents + ring.blockBase, 0x5A, 256);
    // Runs until a commit no longer fits and changes the buffer. Until then each commit moves the
    // block on by exactly the layout's 256 bytes.
    while (ring.current == firstBuffer)
    {
        const int base = ring.blockBase;
        device->CommitConstantBlock();
        if (ring.current == firstBuffer)
        {
            EXPECT_EQ(ring.blockBase, base + 256);
        }
    }
    EXPECT_EQ(ring.blockBase, 0) << "the block moves to offset 0 of the next buffer";
    EXPECT_EQ(ring.contents[0], 0x5A);
    // The first and the last byte are both checked, to show that the copy across buffers covers
    // the block from end to end.
    EXPECT_EQ(ring.contents[255], 0x5A);
    FinishFrame();
}

TEST_F(MetalDeviceTest, VertexConstantsGoToTheVertexAreaAtIndexZero)
{
    vs = MakeProgram(kVertexText);
    fs = MakeProgram(kFragmentText);
    // The index returned ties each parameter to its constant buffer, and the parameter's offset
    // counts from the start of that buffer.
    const int vcb = vsParams.AddConstantBuffer(GetFastPropertyNameID("VGlobals"), 64, 0);
    vsParams.AddVectorParam(16, kShaderParamFloat, 4, "_Tint", vcb, nullptr);
    const int fcb = fsParams.AddConstantBuffer(GetFastPropertyNameID("FGlobals"), 32, 0);
    fsParams.AddVectorParam(0, kShaderParamBool, 4, "_Flags", fcb, nullptr);
    vsParams.Prepare();
    fsParams.Prepare();
    StartFrame();
    const std::vector<uint8_t> vValues = Vectors({{0.25f, 0.5f, 0.75f, 1.0f}});
    const std::vector<uint8_t> fValues = Vectors({{1.0f, 0.0f, 2.0f, 0.0f}});
    Bind(vValues.data(), fValues.data());
    ConstantBufferRingMetal& ring = device->GetConstantRing();
    // Worked out after Bind, since binding lays out the block: an address taken earlier could
    // point into an older one.
    const uint8_t* block = ring.contents + ring.blockBase;
    float tint[4];
    std::memcpy(tint, block + ring.stageOffsets[1] + 16, 16);
    EXPECT_EQ(tint[2], 0.75f);
    const uint8_t* flags = block + ring.stageOffsets[2];
    // Bools are stored as one byte each and not as floats, and anything but zero becomes 1: 1, 0,
    // 2, 0 turns into 1, 0, 1, 0.
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 4), (std::vector<uint8_t>{1, 0, 1, 0}));
    MakeGeometry();
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    auto vertexBinds = Calls(gpu::RenderCall::SetVertexBuffer);
    ASSERT_FALSE(vertexBinds.empty());
    EXPECT_EQ(vertexBinds[0].index, 0);
    EXPECT_EQ(vertexBinds[0].object, ring.buffers[ring.current].get());
    ASSERT_EQ(Calls(gpu::RenderCall::SetFragmentBuffer).size(), 1u);
    FinishFrame();
}

TEST_F(MetalDeviceTest, AParameterPastItsLayoutIsRefusedNotWritten)
{
    vs = MakeProgram(kVertexText);
    fs = MakeProgram(kFragmentText);
    const int vcb = vsParams.AddConstantBuffer(GetFastPropertyNameID("VGlobals"), 64, 0);
    vsParams.AddVectorParam(56, kShaderParamFloat, 4, "_Far", vcb, nullptr);  // 56 + 16 > 64
    vsParams.AddVectorParam(0, kShaderParamFloat, 4, "_Near", vcb, nullptr);
    fsParams.AddConstantBuffer(GetFastPropertyNameID("FGlobals"), 64, 0);
    vsParams.Prepare();
    StartFrame();
    ConstantBufferRingMetal& ring = device->GetConstantRing();
    device->BeginConstantBlockLayout();
    const int nextBase = ring.blockBase + ring.layoutSize;
    // Zeroes the 256 bytes after the current block, so that a 0 found at the end of the test
    // doesn't depend on what the memory held before.
    std::memset(ring.contents + nextBase, 0, 256);
    // The nines belong to _Far and the threes to _Near. The refused parameter still uses up its 16
    // bytes of values, or _Near would receive the nines.
    const std::vector<uint8_t> values = Vectors({{9, 9, 9, 9}, {3, 3, 3, 3}});
    Bind(values.data(), nullptr);
    const uint8_t* block = ring.contents + ring.blockBase;
    float near[4];
    std::memcpy(near, block + ring.stageOffsets[1], 16);
    EXPECT_EQ(near[0], 3.0f) << "the parameters after the refused one still land";
    // Nothing reached the fragment area after the 64-byte vertex area.
    float after[4];
    // Written in full, _Far would cover bytes 56 to 71, and the last 8 of those are the start of
    // the fragment area read here.
    std::memcpy(after, block + ring.stageOffsets[2], 16);
    EXPECT_EQ(after[0], 0.0f);
    FinishFrame();
}

TEST_F(MetalDeviceTest, MatricesAndTheInvertedProjection)
{
    Matrix4x4f world;
    world.SetIdentity();
    world.Get(0, 3) = 5.0f;
    device->SetWorldMatrix(world);
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(1, 3) = 2.0f;
    // Resets the world matrix, so the view has to be set first and the world after it; that is why
    // the world is set a second time below.
    device->SetViewMatrix(view);
    EXPECT_TRUE(device->GetWorldMatrix().IsIdentity(0.0f)) << "a new view starts the world again";
    device->SetWorldMatrix(world);
    // Both matrices are plain translations, so the product holds the two side by side: 5 in x from
    // the world, 2 in y from the view.
    EXPECT_EQ(device->GetWorldViewMatrix().Get(0, 3), 5.0f);
    EXPECT_EQ(device->GetWorldViewMatrix().Get(1, 3), 2.0f);

    Matrix4x4f projection;
    projection.SetIdentity();
    projection.Get(1, 1) = 2.0f;
    device->SetProjectionMatrix(projection);
    EXPECT_EQ(device->GetDeviceProjectionMatrix().Get(1, 1), 2.0f);
    // Depth of -1..1 is mapped to 0..1 by halving and shifting, so the 1 of the identity becomes
    // 0.5.
    EXPECT_EQ(device->GetDeviceProjectionMatrix().Get(2, 2), 0.5f) << "depth runs 0..1";
    device->SetInvertProjectionMatrix(true);
    // Set again after the flag, so that the device's matrix is worked out with the inversion on.
    // Only that matrix has its y scale negated, from 2 to -2.
    device->SetProjectionMatrix(projection);
    EXPECT_EQ(device->GetDeviceProjectionMatrix().Get(1, 1), -2.0f);
    EXPECT_EQ(device->GetProjectionMatrix().Get(1, 1), 2.0f) << "the engine's matrix as given";
    device->SetInvertProjectionMatrix(false);
}

TEST_F(MetalDeviceTest, BuiltinMatricesAreWrittenIntoEachDrawsBlock)
{
    vs = MakeProgram(kVertexText);
    fs = MakeProgram(kFragmentText);
    const int vcb = vsParams.AddConstantBuffer(GetFastPropertyNameID("VGlobals"), 128, 0);
    vsParams.AddMatrixParam(64, kShaderParamFloat, "glstate_matrix_mvp", 4, 4, vcb, nullptr);
    fsParams.AddConstantBuffer(GetFastPropertyNameID("FGlobals"), 16, 0);
    // The name alone makes the parameter a built-in matrix, and index is its byte offset. 64 bytes
    // of matrix from byte 64 end exactly at the buffer's 128.
    ASSERT_EQ(vsParams.builtinMatrices[kBuiltinMatrixParamMVP].index, 64);
    MakeGeometry();
    StartFrame();
    Bind();
    Matrix4x4f world;
    world.SetIdentity();
    world.Get(0, 3) = 7.0f;
    // Set after Bind, so the 7 can reach the block only if the draw itself writes the matrix.
    device->SetWorldMatrix(world);
    ConstantBufferRingMetal& ring = device->GetConstantRing();
    // Kept from before the draw, because drawing commits the block and moves blockBase on. The
    // matrix is looked up in the block the draw used.
    const int base = ring.blockBase;
    Draw({{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1}});
    float mvp[16];
    std::memcpy(mvp, ring.contents + base + ring.stageOffsets[1] + 64, 64);
    // Matrices are stored column by column, so row 0 of column 3 is element 3 * 4 + 0 = 12.
    EXPECT_EQ(mvp[12], 7.0f);
    EXPECT_EQ(ring.blockBase, base + ring.layoutSize) << "the next draw starts from a copy";
    FinishFrame();
}
