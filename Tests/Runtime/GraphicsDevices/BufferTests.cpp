// Index and vertex buffers over the recycling pool: in-flight storage is
// never written, partial writes keep the rest, idle storage is evicted.
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>

namespace
{
// Reads buffer storage back and makes test patterns for the buffer tests.
class BufferTest : public GLESDeviceTest
{
protected:
    // If mapping fails the result is all zeros, which does not match the patterns compared here.
    std::vector<uint8_t> Contents(DataBufferGLES* data, int size)
    {
        std::vector<uint8_t> bytes(size_t(size), 0);
        const void* mapped = data->Map(0, size, GL_MAP_READ_BIT);
        if (mapped != nullptr)
            std::memcpy(bytes.data(), mapped, bytes.size());
        data->Unmap();
        return bytes;
    }
    // Byte i holds i modulo 256, so neighbouring bytes differ and a write at the wrong offset
    // shows up.
    static std::vector<uint8_t> Sequence(int size)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(size), 0);
        for (int i = 0; i < size; ++i)
            bytes[size_t(i)] = uint8_t(i);
        return bytes;
    }
};

// Takes the place of glMapBufferRange, with the same signature, and reports failure by returning
// null.
void* GL_APIENTRY FailingMap(GLenum, GLintptr, GLsizeiptr, GLbitfield)
{
    return nullptr;
}
} // namespace

TEST_F(BufferTest, UpdatingADrawnBufferSwapsStorageAndParksTheOld)
{
    VertexBuffer* buffer = device->CreateVertexBuffer();
    auto* gles = static_cast<VertexBufferGLES*>(buffer);
    const std::vector<uint8_t> bytes = Sequence(64);
    device->UpdateVertexBuffer(buffer, 0, 1, 64, bytes.data(), 0);
    DataBufferGLES* first = gles->GetDataBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gles->GetDataUsage(), 1);
    // Marks the storage as used by a draw in the current frame, so the next update must not write
    // into it.
    first->MarkDrawUse();
    // The pool is shared, so the test compares with the count before the update and not with a
    // fixed number.
    const size_t pending = BufferManagerGLES::Get().GetPendingCount();
    device->UpdateVertexBuffer(buffer, 0, 1, 64, bytes.data(), 0);
    EXPECT_NE(gles->GetDataBuffer(), first);
    EXPECT_EQ(BufferManagerGLES::Get().GetPendingCount(), pending + 1);

    DataBufferGLES* second = gles->GetDataBuffer();
    second->MarkDrawUse();
    // After four frames the draw no longer counts as in flight, so the update writes into the same
    // storage and the pointer stays.
    for (int i = 0; i < 4; ++i)
        BufferManagerGLES::Get().AdvanceFrame();
    device->UpdateVertexBuffer(buffer, 0, 1, 64, bytes.data(), 0);
    EXPECT_EQ(gles->GetDataBuffer(), second);
    EXPECT_EQ(Contents(second, 64), bytes);
    device->DeleteVertexBuffer(buffer);
}

TEST_F(BufferTest, PoolTakesTheSmallestFitBelowTwiceTheRequest)
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    // A request for 1000 accepts free storage of less than 2000 bytes: 1999 fits, 2000 does not.
    // The two have different usages, so each is the only candidate for its own request.
    DataBufferGLES* near = pool.Acquire(1999, 1);
    DataBufferGLES* far = pool.Acquire(2000, 4);
    pool.Release(near);
    pool.Release(far);
    EXPECT_EQ(pool.Acquire(1000, 1), near);
    DataBufferGLES* fresh = pool.Acquire(1000, 4);
    EXPECT_NE(fresh, far);
    // New storage gets exactly the size asked for.
    EXPECT_EQ(fresh->GetSize(), 1000);
    pool.Release(near);
    pool.Release(fresh);
}

TEST_F(BufferTest, TenthFrameEvictsLargeIdleBuffersSooner)
{
    BufferManagerGLES& pool = BufferManagerGLES::Get();
    // Starts from an empty pool, so that the free counts below are exact.
    pool.DestroyAll();
    pool.SetFrame(1000);
    struct Case
    {
        int size;
        uint32_t drawnAt; // eviction runs at frame 1010
        bool evicted;
    };
    // The age at frame 1010 decides: a large buffer goes at 9 frames (1010 - 1001) and stays at 8,
    // a small one goes at 59 and stays at 58.
    const Case cases[] = {{600000, 1001, true}, {600000, 1002, false}, {600, 951, true}, {600, 952, false}};
    for (const Case& c : cases)
    {
        pool.SetFrame(c.drawnAt);
        DataBufferGLES* buffer = pool.Acquire(c.size, 7);
        buffer->MarkDrawUse();
        // One frame short of 1010, so that the AdvanceFrame below reaches the tenth frame, on
        // which eviction runs.
        pool.SetFrame(1009);
        pool.Release(buffer);
        pool.AdvanceFrame();
        EXPECT_EQ(pool.GetFreeCount(7), c.evicted ? 0u : 1u) << c.size << " drawn at " << c.drawnAt;
        // Removes a surviving buffer, which would otherwise be counted in the next case.
        pool.DestroyAll();
    }
}

TEST_F(BufferTest, WriteAtAnOffsetKeepsTheRestOfAnInFlightBuffer)
{
    VertexBuffer* buffer = device->CreateVertexBuffer();
    auto* gles = static_cast<VertexBufferGLES*>(buffer);
    const std::vector<uint8_t> bytes = Sequence(32);
    device->UpdateVertexBuffer(buffer, 0, 1, 32, bytes.data(), 0);
    // Without this mark the write could go in place, and keeping the other bytes would prove
    // nothing.
    gles->GetDataBuffer()->MarkDrawUse();
    // Covers bytes 8 to 11 only; the other 28 have to come over from the old storage.
    uint8_t* write = static_cast<uint8_t*>(device->BeginVertexBufferWrite(buffer, 8, 4));
    ASSERT_NE(write, nullptr);
    std::memset(write, 0xAB, 4);
    device->EndVertexBufferWrite(buffer, 4);
    std::vector<uint8_t> expected = bytes;
    std::memset(expected.data() + 8, 0xAB, 4);
    // The storage is asked for again, because the write may have replaced it.
    EXPECT_EQ(Contents(gles->GetDataBuffer(), 32), expected);
    device->DeleteVertexBuffer(buffer);
}

TEST_F(BufferTest, FailedMapWritesThroughTheShadowCopy)
{
    VertexBuffer* buffer = device->CreateVertexBuffer();
    auto* gles = static_cast<VertexBufferGLES*>(buffer);
    const std::vector<uint8_t> bytes = Sequence(16);
    device->UpdateVertexBuffer(buffer, 0, 1, 16, bytes.data(), 0);
    auto map = device->GetApi().gl.glMapBufferRange;
    // The failing function is in place for the Begin call only. It is taken out before the
    // assertion, which may leave the test, and before Contents, which needs a working map.
    device->GetApi().gl.glMapBufferRange = &FailingMap;
    uint8_t* write = static_cast<uint8_t*>(device->BeginVertexBufferWrite(buffer, 4, 2));
    device->GetApi().gl.glMapBufferRange = map;
    // The caller gets memory to write to even though the map failed; EndVertexBufferWrite then
    // brings the bytes into the storage.
    ASSERT_NE(write, nullptr);
    write[0] = 0xEE;
    write[1] = 0xFF;
    device->EndVertexBufferWrite(buffer, 2);
    std::vector<uint8_t> expected = bytes;
    expected[4] = 0xEE;
    expected[5] = 0xFF;
    EXPECT_EQ(Contents(gles->GetDataBuffer(), 16), expected);
    device->DeleteVertexBuffer(buffer);
}

TEST_F(BufferTest, WithoutMappingStaticBuffersDropTheirShadowCopy)
{
    GlesCaps& caps = GetGraphicsCaps().gles;
    // The capabilities are global, so the value is saved here and put back after the loop.
    const uint8_t mapping = caps.hasMapbufferRange;
    caps.hasMapbufferRange = 0;
    for (int mode : {0, 1})
    {
        IndexBuffer* buffer = device->CreateIndexBuffer();
        auto* gles = static_cast<IndexBufferGLES*>(buffer);
        const std::vector<uint8_t> bytes = Sequence(12);
        device->UpdateIndexBuffer(buffer, 0, mode, 12, bytes.data(), 0);
        uint8_t* write = static_cast<uint8_t*>(device->BeginIndexBufferWrite(buffer, 0, 0)); // whole buffer
        ASSERT_NE(write, nullptr);
        std::memset(write, 7, 12);
        device->EndIndexBufferWrite(buffer, 12);
        // Mode 0 gives up its copy once the write has ended, mode 1 keeps it for later writes.
        EXPECT_EQ(gles->HasShadowCopy(), mode == 1);
        EXPECT_EQ(Contents(gles->GetDataBuffer(), 12), std::vector<uint8_t>(12, 7));
        device->DeleteIndexBuffer(buffer);
    }
    caps.hasMapbufferRange = mapping;
}

TEST_F(BufferTest, SmallWritesInARowAreUploadedTogetherBeforeTheStorageIsUsed)
{
    VertexBuffer* buffer = device->CreateVertexBuffer();
    auto* gles = static_cast<VertexBufferGLES*>(buffer);
    const std::vector<uint8_t> bytes = Sequence(64);
    device->UpdateVertexBuffer(buffer, 0, 1, 64, bytes.data(), 0);
    std::vector<uint8_t> expected = bytes;
    // Enabled after the first update, so that its upload is not counted.
    GLCallCounting::Enable(device->GetApi().gl);
    GLCallCounting::Reset();
    // Two writes that follow one another, then one that does not.
    for (const int offset : {0, 8, 32})
    {
        uint8_t* write = static_cast<uint8_t*>(device->BeginVertexBufferWrite(buffer, size_t(offset), 8));
        ASSERT_NE(write, nullptr);
        // Each write has its own value (0x10, 0x18, 0x30), so mixed-up ranges would show in the
        // contents.
        std::memset(write, 0x10 + offset, 8);
        std::memset(expected.data() + offset, 0x10 + offset, 8);
        device->EndVertexBufferWrite(buffer, 8);
    }
    const uint64_t beforeUse = GLCallCounting::Count(kGLEntry_glBufferSubData);
    // Asking for the storage uploads the waiting run, bytes 32 to 39. The count before it
    // therefore has to be taken first.
    DataBufferGLES* data = gles->GetDataBuffer();
    const uint64_t afterUse = GLCallCounting::Count(kGLEntry_glBufferSubData);
    GLCallCounting::Disable(device->GetApi().gl);
    EXPECT_EQ(beforeUse, 1u); // the first run, when the third write did not follow it
    // Three writes cost two uploads, one for each run.
    EXPECT_EQ(afterUse, 2u);
    EXPECT_EQ(Contents(data, 64), expected);
    device->DeleteVertexBuffer(buffer);
}
