// The null device keeps state and draws nothing; what it keeps of textures
// lets the player and tests see what reached the device.
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"

#include <cstring>

#include <gtest/gtest.h>

// The count goes by texture ID and not by upload call: five uploads are made below, ID 5 twice and
// ID 0 once, and three textures are remembered.
TEST(GfxDeviceNullTextures, UploadsAreRememberedByIDUntilDeleted)
{
    GfxDeviceNull device;
    const uint8_t pixels[6 * 4] = {};
    EXPECT_EQ(device.GetUploadedTextureCount(), 0);
    device.UploadTexture2D(5, 2, pixels, 4, 1, 1, 4, 1, 3, 0, 0);
    // Same ID as the call above with one argument changed, so an upload that differs still adds no
    // second entry.
    device.UploadTexture2D(5, 2, pixels, 4, 1, 1, 4, 1, 1, 0, 0);
    device.UploadTextureCube(6, pixels, 24, 4, 1, 4, 1, 3, 0);
    device.UploadTexture3D(7, pixels, 4, 1, 1, 1, 4, 1, 3);
    // ID 0 names no texture.
    device.UploadTexture2D(0, 2, pixels, 4, 1, 1, 4, 1, 3, 0, 0);
    EXPECT_EQ(device.GetUploadedTextureCount(), 3) << "an upload again is the same texture";
    for (int id : {5, 6, 7})
        EXPECT_TRUE(device.IsTextureUploaded(id)) << id;
    EXPECT_FALSE(device.IsTextureUploaded(0));
    EXPECT_FALSE(device.IsTextureUploaded(8));

    // Partial updates change nothing; deletions forget, unknown IDs too.
    device.UploadTextureSubData2D(9, pixels, 4, 0, 0, 0, 1, 1, 4, 0);
    // ID 6 was uploaded and is forgotten, while 99 was never uploaded and must not disturb the
    // count: 3 textures less one leaves the 2 expected below.
    device.DeleteTexture(6);
    device.DeleteTexture(99);
    EXPECT_FALSE(device.IsTextureUploaded(6));
    EXPECT_FALSE(device.IsTextureUploaded(9));
    EXPECT_EQ(device.GetUploadedTextureCount(), 2);
    // A deletion leaves no lasting mark on the ID: uploading 6 once more makes it known again.
    device.UploadTextureCube(6, pixels, 24, 4, 1, 4, 1, 3, 0);
    EXPECT_TRUE(device.IsTextureUploaded(6));
}

namespace
{
// The capability record is global: a device standing in for Metal changes
// it, so each test puts it back.
struct CapsRestore
{
    // A copy of the whole record, taken when the object is built, so it has to be declared before
    // any device that changes the record.
    GraphicsCaps saved = GetGraphicsCaps();
    // Runs on every way out of the test, also when a failed ASSERT returns early, so later tests
    // don't inherit the changed record.
    ~CapsRestore() { GetGraphicsCaps() = saved; }
};
} // namespace

// The same kinds of calls go first to a plain device and then to one built with true. The plain
// one answers with null or false; the other must hand out buffers, declarations, programs and
// chunks that can be used.
TEST(GfxDeviceNullAsMetal, HandsOutWhatThePlainDeviceRefuses)
{
    // Declared first so that it is destroyed last: locals go in reverse order, and the record is
    // put back after the device below is gone.
    CapsRestore restore;
    ChannelInfoLayout layout{}, other{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    other.channels[0] = ChannelInfo{0, 0, 0, 2};
    const char* const metalText = "metal_vs\nvertex main0";
    {
        // The inner block ends this device before the second one is built, so the two are never
        // alive together over the one global record.
        GfxDeviceNull plain;
        EXPECT_EQ(plain.CreateVertexBuffer(), nullptr);
        EXPECT_EQ(plain.CreateIndexBuffer(), nullptr);
        EXPECT_EQ(plain.GetVertexDeclaration(layout), nullptr);
        EXPECT_EQ(plain.CreateGpuProgram(metalText, nullptr), nullptr);
        DynamicVBOChunkHandle chunk;
        EXPECT_FALSE(plain.GetDynamicVBO().GetChunk(12, 3, 0, kPrimitiveTriangles, chunk));
        // Compared with the saved value instead of a constant, so the check holds whatever the
        // record held when the test began.
        EXPECT_EQ(GetGraphicsCaps().supportsShadowRenderTextures, restore.saved.supportsShadowRenderTextures);
    }

    GfxDeviceNull device(true);
    EXPECT_EQ(GetGraphicsCaps().supportsShadowRenderTextures, 1) << "the Metal device's capabilities";
    EXPECT_EQ(GetGraphicsCaps().maxMRTs, 4);

    VertexBuffer* vertices = device.CreateVertexBuffer();
    ASSERT_NE(vertices, nullptr);
    const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    device.UpdateVertexBuffer(vertices, 0, 0, 16, bytes, 0);
    EXPECT_EQ(vertices->m_Size, 16);
    // 8 + 8 = 16 ends exactly at the buffer's size and is allowed. The pointer returned already
    // includes the offset, so it is compared with the source from byte 8 on.
    const auto* written = static_cast<const uint8_t*>(device.BeginVertexBufferWrite(vertices, 8, 8));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(std::memcmp(written, bytes + 8, 8), 0);
    // Writes past the end are refused, not handed memory beyond the buffer.
    EXPECT_EQ(device.BeginVertexBufferWrite(vertices, 8, 9), nullptr);
    // The offset is checked too and not just the length: 17 lies past the 16 bytes, so even a
    // write of no bytes gets null.
    EXPECT_EQ(device.BeginVertexBufferWrite(vertices, 17, 0), nullptr);
    IndexBuffer* indices = device.CreateIndexBuffer();
    // Null data still gives the buffer its 4 bytes, which is why the write of 4 bytes below gets
    // memory.
    device.UpdateIndexBuffer(indices, 1, 0, 4, nullptr, 0);
    EXPECT_NE(device.BeginIndexBufferWrite(indices, 0, 4), nullptr);
    device.DeleteVertexBuffer(vertices);

    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    EXPECT_NE(declaration, nullptr);
    EXPECT_EQ(device.GetVertexDeclaration(layout), declaration);
    // The two layouts differ in a single value of one channel, 3 against 2, and that is enough for
    // a separate declaration.
    EXPECT_NE(device.GetVertexDeclaration(other), declaration);

    struct ProgramCase
    {
        const char* text;
        bool made;
    };
    // The start of the text decides. Null is an expected result for the last two cases, so the
    // pointer is compared with the case before it is used.
    for (const ProgramCase& c : {ProgramCase{metalText, true}, ProgramCase{"!!GLES3#version 300 es\n", true},
                                 ProgramCase{"!!GLES\nvoid main(){}", true}, ProgramCase{"!!error", false},
                                 ProgramCase{"!!GLSL\nvoid main(){}", false}})
    {
        GpuProgram* program = device.CreateGpuProgram(c.text, nullptr);
        EXPECT_EQ(program != nullptr, c.made) << c.text;
        if (program != nullptr)
        {
            EXPECT_TRUE(program->IsSupported());
            device.DestroyGpuProgram(program);
        }
    }

    // A dynamic-buffer chunk is given, filled and drawn: the draw is listed.
    device.BeginFrame();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    // 3 vertices of 12 bytes make the 36 bytes cleared below, and the 3 indices are 16 bits each.
    // Both pointers are filled before the chunk is released, and the draw comes after that.
    ASSERT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, chunk));
    ASSERT_NE(chunk.vertexPointer, nullptr);
    std::memset(chunk.vertexPointer, 0, 36);
    const uint16_t triangle[3] = {0, 1, 2};
    std::memcpy(chunk.indexPointer, triangle, sizeof(triangle));
    vbo.ReleaseChunk(chunk, 3, 3);
    ShaderInputMap inputs{};
    vbo.DrawChunk(chunk, inputs, declaration);
    ASSERT_EQ(device.GetDrawList().size(), 1u) << "kept without asking";
    EXPECT_TRUE(device.GetDrawList()[0].indexed);
    EXPECT_EQ(device.GetDrawList()[0].count, 3);
    // Left to the device: its destruction frees them.
    (void)indices;
}
