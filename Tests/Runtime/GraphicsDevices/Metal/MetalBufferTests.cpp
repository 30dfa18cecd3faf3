// Index and vertex buffers: static, rewritten and dynamic copies, the
// per-frame rotation, and vertex formats.
#include "Tests/Runtime/GraphicsDevices/Metal/MetalTestSupport.h"

namespace
{
// The i-th copy as a bare pointer, for telling whether a buffer object was kept or replaced; null
// means the slot is empty. The buffer goes on owning the copy. The cast is unchecked, so the
// argument must come from the Metal device.
const gpu::Buffer* Copy(IndexBuffer* buffer, int i)
{
    return static_cast<IndexBufferMetal*>(buffer)->m_Copies.copies[i].get();
}
} // namespace

// The second argument of UpdateIndexBuffer selects the behaviour: 0 keeps a single copy and renews
// it, 1 fills three copies and reuses them, 3 makes copies anew. The test moves one buffer through
// all of these, so each step depends on the state the step before left.
TEST_F(MetalDeviceTest, StaticBuffersRenewAndRewrittenOnesKeepTheirCopies)
{
    IndexBuffer* buffer = device->CreateIndexBuffer();
    const uint16_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->UpdateIndexBuffer(buffer, 0, 0, 16, data, 0);
    const gpu::Buffer* first = Copy(buffer, 0);
    device->UpdateIndexBuffer(buffer, 0, 0, 16, data, 0);
    EXPECT_NE(Copy(buffer, 0), first) << "a static buffer is made anew";
    EXPECT_EQ(Copy(buffer, 1), nullptr);

    device->UpdateIndexBuffer(buffer, 1, 0, 16, data, 0);
    const gpu::Buffer* copies[3] = {Copy(buffer, 0), Copy(buffer, 1), Copy(buffer, 2)};
    const uint16_t other[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    device->UpdateIndexBuffer(buffer, 1, 0, 16, other, 0);
    for (int i = 0; i < 3; ++i)
    {
        // The three objects stay the same, yet each one reads 9: the new data goes into all the
        // copies, not just the current one.
        EXPECT_EQ(Copy(buffer, i), copies[i]) << i;
        EXPECT_EQ(static_cast<const uint16_t*>(const_cast<gpu::Buffer*>(Copy(buffer, i))->Contents())[0], 9) << i;
    }
    // Dynamic but not rewritten in place: made anew each time.
    device->UpdateIndexBuffer(buffer, 3, 0, 16, data, 0);
    EXPECT_NE(Copy(buffer, 0), copies[0]);

    device->UpdateIndexBuffer(buffer, 1, 0, 16, data, 0);
    // Going back from three copies to one must empty slots 1 and 2 and set current to 0, or
    // current could name an empty slot.
    device->UpdateIndexBuffer(buffer, 0, 0, 16, data, 0);
    EXPECT_NE(Copy(buffer, 0), nullptr);
    EXPECT_EQ(Copy(buffer, 1), nullptr);
    EXPECT_EQ(Copy(buffer, 2), nullptr);
    EXPECT_EQ(static_cast<IndexBufferMetal*>(buffer)->m_Copies.current, 0);
    // One for each of the seven updates so far. An update that fills three copies still counts
    // once.
    EXPECT_EQ(device->GetFrameStats().m_Device.indexBufferUploads, 7);

    // Without data the copies are made at the size, contents unset.
    device->UpdateIndexBuffer(buffer, 0, 0, 64, nullptr, 0);
    EXPECT_EQ(Copy(buffer, 0)->Length(), 64u);
    EXPECT_EQ(buffer->m_Size, 64);
    device->DeleteIndexBuffer(buffer);
}

TEST_F(MetalDeviceTest, WritesRotateTheCopiesOncePerFrame)
{
    VertexBuffer* buffer = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(buffer, 1, 0, 64, nullptr, 0);
    auto* metal = static_cast<VertexBufferMetal*>(buffer);
    std::vector<int> seen;
    for (int frame = 0; frame < 4; ++frame)
    {
        StartFrame();
        void* a = device->BeginVertexBufferWrite(buffer, 0, 64);
        // 8 + 56 = 64 reaches just to the end. The result lies 8 bytes after the first pointer, so
        // a second write in the same frame doesn't move on to another copy.
        void* b = device->BeginVertexBufferWrite(buffer, 8, 56);
        EXPECT_EQ(static_cast<uint8_t*>(a) + 8, b) << "one copy per frame";
        seen.push_back(metal->m_Copies.current);
        device->EndVertexBufferWrite(buffer, 64);
        FinishFrame();
    }
    // The first write of a frame moves on before it hands out memory, so frame one uses copy 1 and
    // not 0. With three copies the fourth frame is back at 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_EQ(device->BeginVertexBufferWrite(buffer, 65, 1), nullptr) << "a write past the copy is refused";
    device->DeleteVertexBuffer(buffer);
}

TEST(MetalVertexFormats, KindsAndDimensions)
{
    // Kinds 1 and 3 have no format with one component although kind 0 does. A dimension of 0 and
    // an unknown kind such as 7 give Invalid too.
    struct Case
    {
        int kind, dimension;
        gpu::VertexFormat format;
    } cases[] = {
        {0, 1, gpu::VertexFormat::Float},   {0, 4, gpu::VertexFormat::Float4},
        {1, 1, gpu::VertexFormat::Invalid}, {1, 2, gpu::VertexFormat::Half2},
        {2, 4, gpu::VertexFormat::UChar4Normalized},
        {3, 1, gpu::VertexFormat::Invalid}, {3, 3, gpu::VertexFormat::UChar3},
        {0, 0, gpu::VertexFormat::Invalid}, {7, 4, gpu::VertexFormat::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetVertexFormatMetal(c.kind, c.dimension), c.format) << c.kind << " " << c.dimension;
}

TEST_F(MetalDeviceTest, DeclarationsAreCachedPerLayout)
{
    ChannelInfoLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    VertexDeclaration* a = device->GetVertexDeclaration(layout);
    EXPECT_EQ(device->GetVertexDeclaration(layout), a);
    // The same local is changed and passed again, so the cache has to go by the layout's contents
    // and not by its address.
    layout.channels[3] = ChannelInfo{0, 12, 0, 2};
    EXPECT_NE(device->GetVertexDeclaration(layout), a);
}
