// Deformed-mesh buffers over a device with memory buffers: worker jobs write
// into mapped ranges or parts of one shared chunk; finishing an ID ends the
// writes after its job.
#include "Runtime/GraphicsDevices/GfxDevice/DeformedMeshes.h"
#include "Tests/Runtime/GraphicsDevices/GfxDevice/RecordingDevice.h"

#include <gtest/gtest.h>

namespace
{
// Checks where deformed-mesh jobs write and when their buffers are ended. Each JobData carries the
// output the device fills in and a byte value; FillJob spreads that value over the output, so the
// bytes found later show which job wrote them. The tests submit requests, then delete the IDs to
// finish the writes before looking at the memory. The JobData must stay in place until then,
// because requests point into it.
struct JobData
{
    DeformedMeshOutput output; // first: the device fills it
    uint8_t value;
};

void FillJob(void* data, unsigned)
{
    // The job gets the output's address, and the cast to JobData holds only because output is the
    // first member.
    JobData& job = *static_cast<JobData*>(data);
    // A part that was not requested arrives as null, as for a range with no indices.
    if (job.output.vertices != nullptr)
        std::memset(job.output.vertices, job.value, job.output.vertexBytes);
    if (job.output.indices != nullptr)
        std::memset(job.output.indices, job.value, job.output.indexBytes);
}

class DeformedMeshTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam())
            CreateJobQueue();
    }
    void TearDown() override
    {
        // Outstanding jobs are finished while the queue still exists.
        device.DeleteAllDeformedMeshBuffers();
        if (GetParam())
            DestroyJobQueue();
    }
    DeformedMeshRequest Request(uint32_t id, JobData& data)
    {
        // Value initialisation leaves unused buffers, offsets and counts at zero, so a test sets
        // only the fields it needs.
        DeformedMeshRequest request{};
        request.id = id;
        request.output = &data.output;
        return request;
    }

    RecordingDevice device;
};
} // namespace

TEST_P(DeformedMeshTest, MappedRangesAreWrittenByTheJobAndEndedWhenTheIDIsDeleted)
{
    VertexBuffer* vertices = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(vertices, 0, 1, 64, nullptr, 0);
    IndexBuffer* indices = device.CreateIndexBuffer();
    device.UpdateIndexBuffer(indices, 0, 1, 8, nullptr, 0);
    const uint32_t id = device.CreateDeformedMeshID();
    JobData data{{}, 0x5A};
    // Both requests share one JobData on purpose: if the unknown ID were served, vertexBytes would
    // become 8 instead of 32.
    DeformedMeshRequest requests[2] = {Request(id, data), Request(id + 0x12345, data)}; // the second: unknown
    requests[0].vertexBuffer = vertices;
    requests[0].vertexOffset = 16;
    requests[0].vertexSize = 32;
    requests[0].indexBuffer = indices;
    requests[0].indexSize = 8;
    requests[1].vertexBuffer = vertices;
    requests[1].vertexSize = 8;
    device.UpdateDeformedMeshBuffers(&FillJob, requests, 2);
    EXPECT_EQ(data.output.vertexBytes, 32u);
    EXPECT_EQ(data.output.indexBytes, 8u);
    // The ranges stay mapped after the update returns; deleting the ID is what ends them.
    EXPECT_TRUE(device.m_EndedBytes.empty());

    device.DeleteDeformedMeshBuffers(id + 0x12345); // not held: nothing
    device.DeleteDeformedMeshBuffers(id);
    EXPECT_EQ(device.m_EndedBytes, (std::vector<size_t>{32, 8}));
    EXPECT_EQ(data.output.vertexBytes, 32u); // the unknown ID left it alone
    const std::vector<uint8_t>& bytes = static_cast<RecordingDevice::MemoryVertexBuffer*>(vertices)->bytes;
    // The range covers bytes 16 to 47, so the neighbours at 15 and 48 must keep their zeros.
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(bytes[16], 0x5A);
    EXPECT_EQ(bytes[47], 0x5A);
    EXPECT_EQ(bytes[48], 0);
    device.DeleteDeformedMeshBuffers(id); // already given back
    device.DeleteAllDeformedMeshBuffers();
    // Repeated deletion must not end a range twice, so the count stays at one vertex and one index
    // range.
    EXPECT_EQ(device.m_EndedBytes.size(), 2u);
    device.DeleteVertexBuffer(vertices);
    device.DeleteIndexBuffer(indices);
}

TEST_P(DeformedMeshTest, RangesShareOneChunkEachPartOnItsOwnStride)
{
    JobData data[3] = {{{}, 1}, {{}, 2}, {{}, 3}};
    DeformedMeshRequest requests[3];
    // The vertex parts need 12 * 3 = 36, 8 * 1 = 8 and 20 * 4 = 80 bytes.
    const uint32_t strides[3] = {12, 8, 20}, counts[3] = {3, 1, 4}, indexCounts[3] = {3, 0, 6};
    for (int i = 0; i < 3; ++i)
    {
        requests[i] = Request(device.CreateDeformedMeshID(), data[i]);
        requests[i].stride = strides[i];
        requests[i].vertexCount = counts[i];
        requests[i].indexCount = indexCounts[i];
    }
    DynamicVBOChunkHandle chunk;
    device.UpdateDeformedMeshRanges(&FillJob, requests, 3, kPrimitiveTriangles, chunk);
    ASSERT_NE(chunk.vertexPointer, nullptr);
    uint8_t* base = static_cast<uint8_t*>(chunk.vertexPointer);
    // Largest first: 80 bytes at 0, 36 at 84 (a multiple of 12), 8 at 120.
    EXPECT_EQ(static_cast<uint8_t*>(data[2].output.vertices) - base, 0);
    EXPECT_EQ(static_cast<uint8_t*>(data[0].output.vertices) - base, 84);
    EXPECT_EQ(static_cast<uint8_t*>(data[1].output.vertices) - base, 120);
    // Indices follow the same order as the vertices, so the six of range 2 come first.
    EXPECT_EQ(static_cast<uint16_t*>(data[0].output.indices) - static_cast<uint16_t*>(chunk.indexPointer), 6);
    EXPECT_EQ(data[1].output.indices, nullptr);

    // Finishing waits for the jobs and releases the chunk once with the
    // totals; then it draws.
    device.DeleteAllDeformedMeshBuffers();
    EXPECT_EQ(base[79], 3);
    EXPECT_EQ(base[83], 0); // padding to the stride of 12
    EXPECT_EQ(base[84], 1);
    EXPECT_EQ(base[127], 2);
    // Draws range 0 alone: byte 84 over stride 12 gives base vertex 7, and its indices start at
    // byte 6 * 2 = 12.
    device.GetDynamicVBO().DrawChunk(chunk, ShaderInputMap{}, nullptr, 12, 7, 3, 12, 3);
    ASSERT_EQ(device.m_Draws.size(), 1u);
    EXPECT_EQ(device.m_Draws[0].range.baseVertex, 7);
    // FillJob sets bytes, so the value 1 reads back as 0x0101 in each 16-bit index.
    EXPECT_EQ(device.m_Draws[0].indices, (std::vector<uint16_t>{0x0101, 0x0101, 0x0101}));
    // Vertices end at 120 + 8 = 128 bytes, and 6 + 3 indices of two bytes make 18.
    EXPECT_EQ(device.m_EndedBytes, (std::vector<size_t>{128, 18}));
}

// Runs each test with false and true, without and with a job queue.
INSTANTIATE_TEST_SUITE_P(WorkersAndInline, DeformedMeshTest, ::testing::Bool());
