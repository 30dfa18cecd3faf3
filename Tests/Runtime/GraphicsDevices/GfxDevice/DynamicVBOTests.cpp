// The generic dynamic vertex buffer over a device with memory buffers: its
// two buffer modes, quad conversion, draw ranges, the frame counter and the
// chunk-info pool.
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GraphicsDevices/GfxDevice/RecordingDevice.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Fixture for tests that take, fill, release and draw chunks on a recording device. The frame
// counter is static and so shared by the tests, which is why it is set back to 0 before each of
// them.
class DynamicVBOTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        GenericDynamicVBO::SetFrameCounter(0);
    }
    void TearDown() override { ResetGraphicsCaps(); }

    // Takes a chunk, fills it with vertex numbers and releases it.
    static bool Fill(DynamicVBO& vbo, DynamicVBOChunkHandle& chunk, uint32_t stride, uint32_t vertices,
                     uint32_t indices, int topology, uint32_t written = UINT32_MAX,
                     uint32_t indicesWritten = UINT32_MAX)
    {
        // On refusal it returns before the loops, as the handle then has no memory to write to.
        if (!vbo.GetChunk(stride, vertices, indices, topology, chunk))
            return false;
        // The vertex number goes into the first 4 bytes, so the stride must be at least 4. Reading
        // a drawn vertex back then tells its place in its chunk.
        for (uint32_t v = 0; v < vertices; ++v)
            std::memcpy(static_cast<uint8_t*>(chunk.vertexPointer) + size_t(v) * stride, &v, 4);
        for (uint32_t i = 0; i < indices; ++i)
            static_cast<uint16_t*>(chunk.indexPointer)[i] = uint16_t(i);
        // UINT32_MAX means that all that was asked for was written. Other values let a test claim
        // more or less than that, while the loops above still fill just the reserved room.
        vbo.ReleaseChunk(chunk, written == UINT32_MAX ? vertices : written,
                         indicesWritten == UINT32_MAX ? indices : indicesWritten);
        return true;
    }

    ShaderInputMap inputs;
};
} // namespace

TEST_F(DynamicVBOTest, PackedModeGrowsToPowersOfTwoAndMovesOnWhenAChunkWouldEndAtTheBufferEnd)
{
    // The device is given the packed mode with minimum sizes of 4,194,304 bytes for vertex buffers
    // and 65,536 for index buffers.
    RecordingDevice device(2, 0x400000, 0x10000);
    GenericDynamicVBO& vbo = device.VBO();
    DynamicVBOChunkHandle first, second, third;
    ASSERT_TRUE(Fill(vbo, first, 8, 625000, 0, kPrimitiveTriangles)); // 5,000,000 bytes
    ASSERT_EQ(vbo.GetVertexBuffers().size(), 1u);
    // 5,000,000 bytes exceed the minimum, so the size goes up to the next power of two, 8,388,608.
    EXPECT_EQ(vbo.GetVertexBuffers()[0]->m_Size, 8388608);
    EXPECT_EQ(device.m_Updates.back().usage, 2);
    EXPECT_EQ(device.m_Updates.back().mode, 1);
    // 5,000,000 + 3,388,608 lands exactly on the end: the next buffer.
    ASSERT_TRUE(Fill(vbo, second, 8, 423576, 0, kPrimitiveTriangles));
    ASSERT_EQ(vbo.GetVertexBuffers().size(), 2u);
    // The second chunk needs 3,388,608 bytes, which is below the minimum, so its new buffer gets
    // the minimum size and keeps room behind the chunk.
    EXPECT_EQ(vbo.GetVertexBuffers()[1]->m_Size, 0x400000);
    // A small one with indices fits behind it; indices get their minimum.
    ASSERT_TRUE(Fill(vbo, third, 8, 4, 6, kPrimitiveTriangles));
    // The 32 bytes of the third chunk end at 3,388,640, well before the end of buffer 1, so no
    // third buffer is made.
    EXPECT_EQ(vbo.GetVertexBuffers().size(), 2u);
    ASSERT_EQ(vbo.GetIndexBuffers().size(), 1u);
    EXPECT_EQ(vbo.GetIndexBuffers()[0]->m_Size, 0x10000);

    // The third chunk's vertices start 423,576 vertices into buffer 1, and
    // a first vertex counts from there.
    vbo.DrawChunk(third, inputs, nullptr, 0, 1, 3, 2, 3);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    const RecordingDevice::Draw& draw = device.m_Draws[0];
    // The chunk starts at byte 3,388,608 and 3,388,608 / 8 = 423,576. The offset is passed as a
    // base vertex, so the 16-bit indices can stay small.
    EXPECT_EQ(draw.range.baseVertex, 423576 + 1);
    // Indices are 2 bytes wide, so byte 2 is the second index of the chunk.
    EXPECT_EQ(draw.range.firstIndexByte, 2);
    EXPECT_EQ(draw.range.indexCount, 3);
    EXPECT_EQ(device.VertexAt<uint32_t>(draw, draw.range.baseVertex), 1u);

    // Steady frames reallocate nothing.
    const size_t updates = device.m_Updates.size();
    // A new frame lets the chunks start again from the front of the buffers that exist, so the
    // same requests land in the same places.
    vbo.NewFrame();
    ASSERT_TRUE(Fill(vbo, first, 8, 625000, 0, kPrimitiveTriangles));
    ASSERT_TRUE(Fill(vbo, second, 8, 423576, 0, kPrimitiveTriangles));
    EXPECT_EQ(device.m_Updates.size(), updates);
    EXPECT_EQ(vbo.GetVertexBuffers().size(), 2u);
}

TEST_F(DynamicVBOTest, OneBufferPerChunkEachSizedExactlyAndReusedNextFrame)
{
    RecordingDevice device;
    GenericDynamicVBO& vbo = device.VBO();
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(Fill(vbo, a, 12, 10, 0, kPrimitiveTriangles));
    ASSERT_TRUE(Fill(vbo, b, 12, 20, 0, kPrimitiveTriangles));
    ASSERT_EQ(vbo.GetVertexBuffers().size(), 2u);
    // 10 vertices of 12 bytes make 120. Unlike the packed mode, there is no minimum and no
    // rounding to a power of two.
    EXPECT_EQ(vbo.GetVertexBuffers()[0]->m_Size, 120);
    EXPECT_EQ(vbo.GetVertexBuffers()[1]->m_Size, 240);
    EXPECT_EQ(device.m_Updates.size(), 2u);

    vbo.NewFrame();
    // Buffers are taken again in the order of the requests, so the first chunk of this frame meets
    // the buffer of 120 bytes and the second the one of 240.
    ASSERT_TRUE(Fill(vbo, a, 12, 10, 0, kPrimitiveTriangles));
    EXPECT_EQ(device.m_Updates.size(), 2u); // same size: kept
    ASSERT_TRUE(Fill(vbo, b, 12, 5, 0, kPrimitiveTriangles));
    ASSERT_EQ(device.m_Updates.size(), 3u); // smaller: reallocated exactly
    EXPECT_EQ(device.m_Updates.back().size, 60);
    EXPECT_EQ(vbo.GetVertexBuffers().size(), 2u);

    vbo.DrawChunk(b, inputs, nullptr);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    // It was the second chunk of the frame and so owns the second buffer. Its vertices start at 0
    // because nothing else shares that buffer.
    EXPECT_EQ(device.m_Draws[0].stream.buffer, vbo.GetVertexBuffers()[1]);
    EXPECT_EQ(device.m_Draws[0].range.firstVertex, 0);
    EXPECT_EQ(device.m_Draws[0].range.vertexCount, 5);
    EXPECT_EQ(device.m_Draws[0].indexBuffer, nullptr);
}

TEST_F(DynamicVBOTest, QuadsBecomeTrianglesOnADeviceWithoutQuads)
{
    RecordingDevice device;
    GenericDynamicVBO& vbo = device.VBO();
    // Six unindexed vertices: one whole quad, the two extra are not drawn.
    DynamicVBOChunkHandle plain;
    ASSERT_TRUE(Fill(vbo, plain, 16, 6, 0, kPrimitiveQuads));
    vbo.DrawChunk(plain, inputs, nullptr);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    EXPECT_EQ(device.m_Draws[0].range.topology, kPrimitiveTriangles);
    // 6 / 4 is one whole quad, and one quad takes 6 triangle indices. The draw becomes indexed
    // although the caller gave no indices.
    EXPECT_EQ(device.m_Draws[0].range.indexCount, 6);
    EXPECT_EQ(device.m_Draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    // The caller's quad indices are turned into two triangles each.
    DynamicVBOChunkHandle indexed;
    ASSERT_TRUE(vbo.GetChunk(16, 8, 8, kPrimitiveQuads, indexed));
    const uint16_t quads[8] = {7, 6, 5, 4, 0, 1, 2, 3};
    std::memcpy(indexed.indexPointer, quads, sizeof(quads));
    // The counts are those of the quads as written, 8 indices, though 12 are drawn afterwards. The
    // caller need not know of the conversion.
    vbo.ReleaseChunk(indexed, 8, 8);
    vbo.DrawChunk(indexed, inputs, nullptr);
    ASSERT_EQ(device.m_Draws.size(), 2u);
    // A quad a b c d becomes a b c and a c d, so 7 6 5 4 gives 7 6 5 and 7 5 4, and the order the
    // caller chose is kept.
    EXPECT_EQ(device.m_Draws[1].indices, (std::vector<uint16_t>{7, 6, 5, 7, 5, 4, 0, 1, 2, 0, 2, 3}));

    // Fewer than four draw nothing; a device that draws quads keeps them.
    DynamicVBOChunkHandle partial;
    ASSERT_TRUE(Fill(vbo, partial, 16, 3, 0, kPrimitiveQuads));
    vbo.DrawChunk(partial, inputs, nullptr);
    EXPECT_EQ(device.m_Draws.size(), 2u);
    // Set before the chunk is taken, so that taking, releasing and drawing it agree on whether
    // quads are converted. TearDown resets it for the next test.
    GetGraphicsCaps().hasNativeQuads = 1;
    DynamicVBOChunkHandle native;
    ASSERT_TRUE(Fill(vbo, native, 16, 4, 0, kPrimitiveQuads));
    vbo.DrawChunk(native, inputs, nullptr);
    ASSERT_EQ(device.m_Draws.size(), 3u);
    EXPECT_EQ(device.m_Draws[2].range.topology, kPrimitiveQuads);
    EXPECT_EQ(device.m_Draws[2].indexBuffer, nullptr);
}

TEST_F(DynamicVBOTest, RefusedAndClampedRequests)
{
    RecordingDevice device;
    GenericDynamicVBO& vbo = device.VBO();
    DynamicVBOChunkHandle chunk;
    // Nothing asked: granted without a buffer.
    EXPECT_TRUE(vbo.GetChunk(24, 0, 0, kPrimitiveTriangles, chunk));
    // An empty request succeeds without memory, and the release and draw that follow must cope
    // with such a chunk.
    EXPECT_TRUE(vbo.GetVertexBuffers().empty());
    vbo.ReleaseChunk(chunk, 0, 0);
    vbo.DrawChunk(chunk, inputs, nullptr);
    EXPECT_TRUE(device.m_Draws.empty());

    struct Case
    {
        uint32_t stride, vertices, indices;
    };
    // A zero stride with vertices comes first. 0x10000 x 0x10000 is 2^32, which would wrap to 0 in
    // 32 bits, and UINT32_MAX x 2 would wrap as well. 0x40000000 indices of 2 bytes are 2^31
    // bytes, one more than a signed 32-bit size can hold.
    const Case refused[] = {{0, 3, 0}, {0x10000, 0x10000, 0}, {UINT32_MAX, 2, 0}, {4, 1, 0x40000000}};
    for (const Case& c : refused)
    {
        DynamicVBOChunkHandle handle;
        EXPECT_FALSE(vbo.GetChunk(c.stride, c.vertices, c.indices, kPrimitiveTriangles, handle)) << c.stride;
        EXPECT_EQ(handle.vertexPointer, nullptr);
        EXPECT_EQ(handle.indexPointer, nullptr);
        // This reports on the latest request, so it is false after a refusal and true again
        // further down, once a chunk is granted.
        EXPECT_FALSE(vbo.LastAcquisitionSucceeded());
        vbo.ReleaseChunk(handle, c.vertices, c.indices); // not needed, and harmless
        vbo.DrawChunk(handle, inputs, nullptr);
    }
    EXPECT_TRUE(vbo.GetVertexBuffers().empty());
    EXPECT_TRUE(device.m_Draws.empty());

    // Claiming more than was reserved draws only what was reserved.
    DynamicVBOChunkHandle over;
    ASSERT_TRUE(Fill(vbo, over, 8, 4, 6, kPrimitiveTriangles, 400, 600));
    EXPECT_TRUE(vbo.LastAcquisitionSucceeded());
    vbo.DrawChunk(over, inputs, nullptr);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    EXPECT_EQ(device.m_Draws[0].range.vertexCount, 4);
    EXPECT_EQ(device.m_Draws[0].range.indexCount, 6);
    // Release ends the write with the reserved sizes, 4 x 8 = 32 and 6 x 2 = 12 bytes, and not the
    // 400 and 600 claimed. That the list holds nothing else shows that the refused and empty
    // chunks above ended no write.
    EXPECT_EQ(device.m_EndedBytes, (std::vector<size_t>{32, 12}));

    // Indexed with no index written: nothing drawn.
    DynamicVBOChunkHandle empty;
    // The chunk has index room, so it stays an indexed one. With none written it must not fall
    // back to drawing its 4 vertices unindexed.
    ASSERT_TRUE(Fill(vbo, empty, 8, 4, 6, kPrimitiveTriangles, 4, 0));
    vbo.DrawChunk(empty, inputs, nullptr);
    EXPECT_EQ(device.m_Draws.size(), 1u);
}

TEST_F(DynamicVBOTest, FrameCounterSkipsMinusOneAndWrapsWithoutLosingChunks)
{
    RecordingDevice device;
    GenericDynamicVBO& vbo = device.VBO();
    // One step from -2 would be -1, a value the counter passes over, so the next frame is 0.
    GenericDynamicVBO::SetFrameCounter(-2);
    vbo.NewFrame();
    EXPECT_EQ(GenericDynamicVBO::GetFrameCounter(), 0);
    vbo.NewFrame();
    EXPECT_EQ(GenericDynamicVBO::GetFrameCounter(), 1);

    // A chunk of the last frame before the wrap is still given back after it.
    GenericDynamicVBO::SetFrameCounter(INT32_MAX);
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(Fill(vbo, chunk, 4, 3, 0, kPrimitiveTriangles));
    EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 1u);
    vbo.NewFrame();
    // After the wrap the counter is far below the chunk's stamp of INT32_MAX. A plain signed
    // comparison would take that chunk for a later one and keep it.
    EXPECT_EQ(GenericDynamicVBO::GetFrameCounter(), INT32_MIN);
    EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 0u);
    DynamicVBOChunkHandle after;
    ASSERT_TRUE(Fill(vbo, after, 4, 3, 0, kPrimitiveTriangles));
    vbo.NewFrame();
    EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 0u);
}

TEST_F(DynamicVBOTest, ChunkInfosSpanPoolBlocksAndComeBackEachFrame)
{
    RecordingDevice device(2, 0x1000, 0x1000);
    GenericDynamicVBO& vbo = device.VBO();
    for (int frame = 0; frame < 3; ++frame)
    {
        // 600 chunks of 4 bytes need 2,400 of the 4,096 bytes in a buffer, so it is the number of
        // chunk infos that is put to the test and not the buffer space.
        std::vector<DynamicVBOChunkHandle> chunks(600);
        for (DynamicVBOChunkHandle& chunk : chunks)
            ASSERT_TRUE(Fill(vbo, chunk, 4, 1, 0, kPrimitivePoints));
        // The count must return to 0 and reach the same 600 in all three frames, so infos neither
        // leak nor get lost when they are used again.
        EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 600u);
        vbo.NewFrame();
        EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 0u);
    }
}

TEST_F(DynamicVBOTest, AnotherDevicesBufferKeepsItsChunks)
{
    RecordingDevice first;
    // Held by pointer so that it can be destroyed midway, while the first device still has a chunk
    // in use.
    auto second = std::make_unique<RecordingDevice>();
    DynamicVBOChunkHandle mine, theirs;
    ASSERT_TRUE(Fill(first.VBO(), mine, 4, 3, 0, kPrimitiveTriangles));
    ASSERT_TRUE(Fill(second->VBO(), theirs, 4, 3, 0, kPrimitiveTriangles));
    second->VBO().NewFrame();
    second.reset();
    // The live count is static and covers the buffers of both devices. The one left is the first
    // device's, as a new frame or the end of another buffer gives back just that buffer's own
    // infos.
    EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 1u);
    first.VBO().DrawChunk(mine, inputs, nullptr);
    ASSERT_EQ(first.m_Draws.size(), 1u);
    EXPECT_EQ(first.m_Draws[0].range.vertexCount, 3);
}

TEST_F(DynamicVBOTest, TheNullDeviceRefusesChunks)
{
    GfxDeviceNull device;
    DynamicVBOChunkHandle chunk;
    EXPECT_FALSE(device.GetDynamicVBO().GetChunk(12, 3, 3, kPrimitiveTriangles, chunk));
    // A refused handle has a null pointer here too, so callers can test it the same way on a
    // device without buffers.
    EXPECT_EQ(chunk.vertexPointer, nullptr);
    device.ResetDynamicVBOFrame();
}

TEST_F(DynamicVBOTest, AHandleKeptPastItsBufferIsRefusedAndTakesAFreshChunk)
{
    DynamicVBOChunkHandle kept;
    {
        RecordingDevice gone;
        ASSERT_TRUE(Fill(gone.VBO(), kept, 4, 3, 0, kPrimitiveTriangles));
    }
    RecordingDevice device;
    GenericDynamicVBO& vbo = device.VBO();
    // The handle still carries the info of a buffer that is gone, so the new buffer must recognise
    // it as not its own. Neither a draw nor an ended write may result.
    vbo.ReleaseChunk(kept, 3, 0);
    vbo.DrawChunk(kept, inputs, nullptr);
    EXPECT_TRUE(device.m_Draws.empty());
    EXPECT_TRUE(device.m_EndedBytes.empty());
    // Asking again with the stale handle replaces what it held, and the 2 vertices drawn below are
    // those of the new chunk, not the 3 of the old.
    ASSERT_TRUE(Fill(vbo, kept, 4, 2, 0, kPrimitiveTriangles));
    vbo.DrawChunk(kept, inputs, nullptr);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    EXPECT_EQ(device.m_Draws[0].range.vertexCount, 2);
    // One and not two: the old buffer gave its info back when it was destroyed.
    EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 1u);
}

TEST_F(DynamicVBOTest, InfosTakenForAnotherThreadAndTheBuffersOwnAreCountedAndGivenBackTogether)
{
    RecordingDevice device;
    GenericDynamicVBO& vbo = device.VBO();
    DynamicVBOChunkHandle recorded, own;
    // The info is taken ahead of the chunk and stored in the handle, and the later request uses it
    // instead of taking another. The live count of 2 below depends on that.
    recorded.info = vbo.AllocateChunkInfo(recorded);
    ASSERT_NE(recorded.info, nullptr);
    ASSERT_TRUE(Fill(vbo, recorded, 4, 2, 0, kPrimitiveTriangles));
    ASSERT_TRUE(Fill(vbo, own, 4, 3, 0, kPrimitiveTriangles));
    EXPECT_NE(own.info, recorded.info);
    EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 2u);
    vbo.NewFrame();
    EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 0u);
    // Both handles outlive the frame that gave their infos back, so drawing them must do nothing.
    vbo.DrawChunk(own, inputs, nullptr);
    vbo.DrawChunk(recorded, inputs, nullptr);
    EXPECT_TRUE(device.m_Draws.empty());
}

TEST_F(DynamicVBOTest, AChunkStampedAfterTheFrameOutlivesItsNeighboursUntilItsOwnFrame)
{
    RecordingDevice device;
    GenericDynamicVBO& vbo = device.VBO();
    // Taken in the order early, late, late, early, early: the survivors sit
    // between chunks that go.
    DynamicVBOChunkHandle early[3], late[2];
    // A chunk is stamped with the counter at the time it is taken. Moving the counter by hand
    // gives neighbours the stamps 10, 20, 20, 10, 10.
    GenericDynamicVBO::SetFrameCounter(10);
    ASSERT_TRUE(Fill(vbo, early[0], 4, 1, 0, kPrimitivePoints));
    GenericDynamicVBO::SetFrameCounter(20);
    ASSERT_TRUE(Fill(vbo, late[0], 4, 2, 0, kPrimitivePoints));
    ASSERT_TRUE(Fill(vbo, late[1], 4, 3, 0, kPrimitivePoints));
    GenericDynamicVBO::SetFrameCounter(10);
    ASSERT_TRUE(Fill(vbo, early[1], 4, 1, 0, kPrimitivePoints));
    ASSERT_TRUE(Fill(vbo, early[2], 4, 1, 0, kPrimitivePoints));
    // The frame that ends is 10, so the three chunks stamped 10 go and the two stamped 20 stay.
    vbo.NewFrame();
    EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 2u);
    for (const DynamicVBOChunkHandle& chunk : early)
        vbo.DrawChunk(chunk, inputs, nullptr);
    EXPECT_TRUE(device.m_Draws.empty());
    for (const DynamicVBOChunkHandle& chunk : late)
        vbo.DrawChunk(chunk, inputs, nullptr);
    ASSERT_EQ(device.m_Draws.size(), 2u);
    // The two late chunks have 2 and 3 vertices, so the counts show that each handle still leads
    // to its own data.
    EXPECT_EQ(device.m_Draws[0].range.vertexCount, 2);
    EXPECT_EQ(device.m_Draws[1].range.vertexCount, 3);

    // Fresh chunks of the next frames never take the survivors' infos.
    DynamicVBOChunkHandle fresh[4];
    // These are stamped 11, the frame after 10. They may use the infos just given back, but
    // sharing one with a survivor would overwrite a chunk still in use.
    for (DynamicVBOChunkHandle& chunk : fresh)
    {
        ASSERT_TRUE(Fill(vbo, chunk, 4, 1, 0, kPrimitivePoints));
        EXPECT_NE(chunk.info, late[0].info);
        EXPECT_NE(chunk.info, late[1].info);
    }
    // Ending frame 20 gives back the survivors and also the chunks stamped 11, as a stamp at or
    // before the ending frame is enough.
    GenericDynamicVBO::SetFrameCounter(20);
    vbo.NewFrame();
    EXPECT_EQ(GenericDynamicVBO::GetLiveChunkCount(), 0u);
}
