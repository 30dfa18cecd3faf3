// The client's handles, bulk data, meeting points and dynamic buffer:
// what it records (read back from the ring's bytes) and what the real
// device sees once the recorded commands have run.
#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicBatching.h"
#include "Runtime/GraphicsDevices/GfxDevice/DynamicVBO.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/GraphicsDevices/Threaded/ThreadedResources.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Tests/Runtime/GraphicsDevices/Threaded/ThreadedTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace GfxStream;

namespace
{
// A client over the recording device; threaded ones have no render thread,
// so the test runs what was recorded itself.
class ResourceTest : public ::testing::Test
{
protected:
    // The ASSERTs here return from Make alone, not from the test that called it. A second Make
    // overwrites both pointers, so a test that calls it again has to delete the previous client
    // first.
    void Make(bool threaded)
    {
        RegisterStreamRecordingFactory();
        client = static_cast<GfxDeviceClient*>(
            CreateGfxDevice(kRecordingRenderer, threaded ? kGfxCreateThreaded | kGfxCreateNoRenderThread : 0));
        ASSERT_NE(client, nullptr);
        device = static_cast<StreamRecordingDevice*>(client->GetRealDevice());
        ASSERT_NE(device, nullptr);
        // Whatever the device noted while it was being created is dropped, so tests can compare
        // the whole call list with exactly what they asked for.
        device->calls.clear();
    }
    // Tests that delete their last client themselves set the pointer to null, so that the same
    // client is not deleted a second time here.
    void TearDown() override { DeleteGfxDeviceClient(client); }
    // Publishes and runs the given number of recorded commands.
    void Run(int commands)
    {
        // The count is of commands, not of bytes or blocks: data that follows a command is
        // consumed by running it, so a texture upload of several megabytes is still Run(1). The
        // count has to match what was recorded, including commands recorded as a side effect, such
        // as a first use of a vertex layout.
        client->GetCommandStream().WriteSubmitData();
        for (int i = 0; i < commands; ++i)
            client->GetWorker()->RunCommand(client->GetCommandStream());
    }
    // The ring's bytes from its start: a fresh client writes from offset 0.
    template <class T> T At(size_t offset) const
    {
        // Copied out rather than read through a cast pointer, because an offset in the stream need
        // not be aligned for T. It looks at the raw bytes, so it works before a command is
        // published and also after it has run, as long as later commands have not overwritten that
        // place.
        T value;
        std::memcpy(&value, static_cast<const uint8_t*>(client->GetCommandStream().GetBuffer()) + offset, sizeof(T));
        return value;
    }
    std::vector<std::string> Calls(const char* prefix) const
    {
        // rfind with position 0 can match at the start alone, which makes this a prefix test:
        // "Draw" picks up "DrawBuffers ..." and "Update" picks up "UpdateIndexBuffer 102". The
        // order of the calls is kept.
        std::vector<std::string> out;
        for (const std::string& call : device->calls)
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        return out;
    }

    GfxDeviceClient* client = nullptr;
    StreamRecordingDevice* device = nullptr;
};

ChannelInfoLayout TwoChannels()
{
    // The braces zero the channels that are not set below. That gives every call the same 32
    // bytes, which matters because layouts are compared byte for byte.
    ChannelInfoLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, 3};
    layout.channels[2] = ChannelInfo{0, 12, 2, 4};
    return layout;
}
} // namespace

TEST_F(ResourceTest, OneDeclarationPerLayoutAndALayoutCrossesOnce)
{
    Make(true);
    const ChannelInfoLayout layout = TwoChannels();
    VertexDeclaration* first = client->GetVertexDeclaration(layout);
    EXPECT_EQ(client->GetVertexDeclaration(layout), first);
    // Differing in any one byte is another layout.
    for (size_t byte = 0; byte < sizeof(layout); ++byte)
    {
        ChannelInfoLayout other = layout;
        // Flipping one bit guarantees a changed byte, and as each round starts from a fresh copy,
        // the 32 variants also differ from one another.
        reinterpret_cast<uint8_t*>(&other)[byte] ^= 0x40;
        EXPECT_NE(client->GetVertexDeclaration(other), first) << byte;
    }
    // One for the original layout plus one for each of its 32 bytes. The repeated request for the
    // original added neither a cache entry nor a command, which is why 33 commands are run below.
    EXPECT_EQ(client->GetDeclarationCache().GetCount(), 33u);
    EXPECT_EQ(At<uint32_t>(0), uint32_t(kGfxCmd_GetVertexDeclaration));
    Run(33);
    EXPECT_EQ(Calls("GetVertexDeclaration").size(), 33u);
    // The handle has a real declaration behind it once its command has run, so this lookup has to
    // come after Run.
    auto* real = static_cast<MemoryDeclaration*>(RealOf(first));
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(std::memcmp(&real->layout, &layout, sizeof(layout)), 0);
}

TEST_F(ResourceTest, HandlesGetTheirRealBuffersInStreamOrderAndGoWithThem)
{
    Make(true);
    // Gets no update at all, to show that a buffer without contents is still created and deleted
    // on the device.
    IndexBuffer* never = client->CreateIndexBuffer();
    VertexBuffer* updated = client->CreateVertexBuffer();
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    client->UpdateVertexBuffer(updated, 1, 2, sizeof(bytes), bytes, 0);
    // Checked before anything has run: the client keeps size and mode in the handle itself at the
    // time of the call and does not wait for the device.
    EXPECT_EQ(updated->m_Size, 8);
    EXPECT_EQ(updated->m_Mode, 2);
    // Two creates and the update. The real buffer is looked up when the update runs, so the create
    // has to come earlier in the stream.
    Run(3);
    ASSERT_NE(RealOf(updated), nullptr);
    EXPECT_EQ(static_cast<MemoryVertexBuffer*>(RealOf(updated))->bytes, std::vector<uint8_t>(bytes, bytes + 8));
    client->DeleteIndexBuffer(never);
    client->DeleteVertexBuffer(updated);
    Run(2);
    EXPECT_EQ(device->calls,
              (std::vector<std::string>{"CreateIndexBuffer", "CreateVertexBuffer", "UpdateVertexBuffer 8 data",
                                        "DeleteIndexBuffer", "DeleteVertexBuffer"}));
    EXPECT_EQ(device->liveBuffers, 0);
}

TEST_F(ResourceTest, AForwardedPoseBufferWithoutARealOneDestroysOnlyTheHandle)
{
    Make(false);
    // Makes the device give no pose buffer. The client still returns a handle of its own, so
    // callers get a usable pointer whose real counterpart is null.
    device->gpuSkinning = false;
    void* pose = client->CreateGPUSkinPoseBuffer();
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(RealPoseOf(pose), nullptr);
    Matrix4x4f bones[2];
    client->UpdateSkinPoseBuffer(pose, bones, 2);
    // The bone count is kept in the handle even though there is no real buffer to receive the
    // matrices.
    EXPECT_EQ(static_cast<GPUSkinPoseBuffer*>(pose)->GetBoneCount(), 2);
    client->DeleteGPUSkinPoseBuffer(pose);
    EXPECT_TRUE(Calls("DeleteGPUSkinPoseBuffer").empty());
}

TEST_F(ResourceTest, BufferUpdatesPublishOnlyWithDataAndPadItToWords)
{
    Make(true);
    IndexBuffer* buffer = client->CreateIndexBuffer();
    // A size without data is a valid update: it sets the buffer's size, and the command carries 0
    // in its last word with no bytes behind it.
    client->UpdateIndexBuffer(buffer, 0, 0, 102, nullptr, 0);
    std::vector<uint8_t> data(102);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i + 1);
    client->UpdateIndexBuffer(buffer, 0, 0, 102, data.data(), 0);
    client->BlendBarrier();
    // Create: id and handle; update: id, handle, five words.
    const size_t create = 4 + sizeof(void*);
    // With 8-byte pointers the create takes 12 bytes and an update 32. The first update is then at
    // 12, the second at 44 and its data at 76. The 102 bytes are padded to 104, which puts the
    // barrier at 180.
    const size_t update = 4 + sizeof(void*) + 20;
    EXPECT_EQ(At<uint32_t>(create), uint32_t(kGfxCmd_UpdateIndexBuffer));
    EXPECT_EQ(At<int32_t>(create + update - 4), 0); // has-data
    const size_t second = create + update;
    EXPECT_EQ(At<uint32_t>(second), uint32_t(kGfxCmd_UpdateIndexBuffer));
    EXPECT_EQ(At<int32_t>(second + update - 4), 1);
    EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(client->GetCommandStream().GetBuffer()) + second + update,
                          data.data(), data.size()),
              0);
    EXPECT_EQ(At<uint32_t>(second + update + 104), uint32_t(kGfxCmd_BlendBarrier));
    // The create, both updates and the barrier. The barrier is reached correctly only if the
    // reader skips the two padding bytes as well.
    Run(4);
    EXPECT_EQ(Calls("Update"), (std::vector<std::string>{"UpdateIndexBuffer 102", "UpdateIndexBuffer 102 data"}));
    EXPECT_EQ(static_cast<MemoryIndexBuffer*>(RealOf(buffer))->bytes, data);
    EXPECT_EQ(device->blendBarriers, 1);
    client->DeleteIndexBuffer(buffer);
    Run(1);
}

TEST_F(ResourceTest, TextureDataAboveHalfTheRingStreamsInChunksAndHalfStillGoesInline)
{
    Make(true);
    // The sizes below are chosen around this limit, so the test stops here if the ring has another
    // size.
    const size_t half = client->GetCommandStream().GetBufferSize() / 2;
    ASSERT_EQ(half, 4194304u);
    std::vector<uint8_t> data(5000000, 0x5A);
    // 1000 x 1250 x 4 is exactly 5000000 bytes, which is above half the ring.
    client->UploadTexture2D(12, 2, data.data(), int(data.size()), 1000, 1250, 4, 1, 0, 0, 0);
    // The command's id and its ten words. The streamed data begins here with its total size, which
    // the inline form does not write.
    const size_t start = 4 + 40;
    EXPECT_EQ(At<uint32_t>(start), 5000000u);
    // Each block is 4096 bytes followed by a marker word of 1234. 1220 full blocks carry 4997120
    // bytes, leaving 2880 for the last one, which has a marker too.
    size_t at = start + 4;
    for (int chunk = 0; chunk < 1220; ++chunk)
    {
        at += 4096;
        ASSERT_EQ(At<uint32_t>(at), 1234u) << chunk;
        at += 4;
    }
    at += 2880;
    EXPECT_EQ(At<uint32_t>(at), 1234u);
    // One command, though it spans 1221 blocks: running the upload consumes them all and leaves
    // the stream at the next command.
    Run(1);
    EXPECT_EQ(device->uploaded.size(), data.size());

    // Exactly half: inline, the bytes straight after the ten words.
    data.assign(half, 0x33);
    client->BlendBarrier();
    Run(1);
    // The first upload took about 5.0 MB of the 8 MB ring, so these 4194304 bytes plus header do
    // not fit behind it. They need the room that running the earlier commands gave back.
    client->UploadTexture2D(13, 2, data.data(), int(data.size()), 1024, 1024, 4, 1, 0, 0, 0);
    Run(1);
    EXPECT_EQ(device->uploaded, data);
}

TEST_F(ResourceTest, OpenWritesLiveInTheHandleAndTheRenderThreadChecksTheRange)
{
    Make(true);
    VertexBuffer* buffer = client->CreateVertexBuffer();
    // Gives the buffer its 16 bytes without contents. The size is kept in the handle, and that is
    // where the (0, 0) request below finds how much the whole buffer is.
    client->UpdateVertexBuffer(buffer, 0, 0, 16, nullptr, 0);
    auto* handle = static_cast<ThreadedVertexBuffer*>(buffer);
    // (0, 0): the whole buffer; ending with 0 sends nothing but frees it.
    ASSERT_NE(client->BeginVertexBufferWrite(buffer, 0, 0), nullptr);
    EXPECT_EQ(handle->m_WriteSize, 16);
    client->EndVertexBufferWrite(buffer, 0);
    EXPECT_EQ(handle->m_WriteData, nullptr);
    // Offset 4, size 8: the middle of the buffer, so that both untouched ends can be checked as
    // well.
    auto* bytes = static_cast<uint8_t*>(client->BeginVertexBufferWrite(buffer, 4, 8));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 8; ++i)
        bytes[i] = uint8_t(0xA0 + i);
    client->EndVertexBufferWrite(buffer, 8);
    EXPECT_EQ(handle->m_WriteData, nullptr);
    // The create, the update and one write. Had the write that ended with 0 recorded anything,
    // this count would be off by one.
    Run(3);
    // Bytes 4 to 11 hold 0xA0 to 0xA7, that is 160 to 167, and the four on either side are still
    // zero.
    EXPECT_EQ(StreamRecordingDevice::Bytes(static_cast<MemoryVertexBuffer*>(RealOf(buffer))->bytes),
              "0.0.0.0.160.161.162.163.164.165.166.167.0.0.0.0.");
    EXPECT_EQ(Calls("End"), (std::vector<std::string>{"EndVertexBufferWrite 8"}));

    // Past the real buffer's end: refused on the render thread, stream in step.
    IndexBuffer* indices = client->CreateIndexBuffer();
    // Four bytes long, while the write below starts at 2 and covers 4, so it would end at 6. The
    // client hands out memory for it all the same; the range is checked when the command runs.
    client->UpdateIndexBuffer(indices, 0, 0, 4, nullptr, 0);
    std::memset(client->BeginIndexBufferWrite(indices, 2, 4), 1, 4);
    client->EndIndexBufferWrite(indices, 4);
    client->BlendBarrier();
    // Created after the client's calls and before Run, so the message it counts can only come from
    // running the commands.
    ConsoleCapture log;
    Run(4);
    EXPECT_EQ(log.CountOf("Illegal offset/size in BeginWriteIndices()"), 1u);
    // The barrier behind the refused write still ran, which shows that the write's bytes were
    // consumed although they were not used.
    EXPECT_EQ(device->blendBarriers, 1);
    client->DeleteIndexBuffer(indices);
    client->DeleteVertexBuffer(buffer);
    Run(2);
}

TEST_F(ResourceTest, ADeformedMeshIDWithAnotherHighByteDeletesNothing)
{
    Make(true);
    const uint32_t id = client->CreateDeformedMeshID();
    // The change is in the top byte alone; the low 24 bits still name the same entry. An id is
    // accepted only if both parts match.
    client->DeleteDeformedMeshBuffers(id ^ 0x01000000u);
    // Still held: deleting it for real gives it back, so it is made again.
    client->DeleteDeformedMeshBuffers(id);
    // Only the low 24 bits are compared, as they are the part that is given out again after a
    // delete. The top byte may differ between the two ids.
    EXPECT_EQ(client->CreateDeformedMeshID() & 0xFFFFFFu, id & 0xFFFFFFu);
}

TEST_F(ResourceTest, DrawsCarryHandlesAndReachTheDeviceWithRealBuffersInEitherMode)
{
    for (bool threaded : {true, false})
    {
        // The first round finds no client; the second has to remove the threaded one before Make
        // replaces the pointer.
        if (client != nullptr)
            DeleteGfxDeviceClient(client);
        Make(threaded);
        VertexBuffer* vertices = client->CreateVertexBuffer();
        const uint8_t bytes[4] = {9, 8, 7, 6};
        client->UpdateVertexBuffer(vertices, 0, 0, 4, bytes, 0);
        VertexDeclaration* declaration = client->GetVertexDeclaration(TwoChannels());
        const VertexStreamSource stream{vertices, 4};
        const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 1, 1};
        // The client's own handles go in, and a null index buffer is allowed. The text expected
        // below shows the buffer's real contents, so it matches only if the handle was exchanged
        // for the real buffer before the draw.
        client->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, ShaderInputMap{});
        if (threaded)
            Run(4);
        EXPECT_EQ(Calls("Draw"), (std::vector<std::string>{"DrawBuffers no-ib vb[9.8.7.6.]/4 range 0,0,0,0,1 decl"}))
            << threaded;
        client->DeleteVertexBuffer(vertices);
        if (threaded)
            Run(1);
    }
}

TEST_F(ResourceTest, PresentsAskForOneSignalAndTheNextFrameWaitsForIt)
{
    Make(true);
    // Each present takes 12 bytes, so the second starts at 12. The first asks for a signal with
    // flag 1. The second is recorded while that one is outstanding and carries flag 0, but its
    // frame count still goes up to 2.
    client->PresentFrame();
    client->PresentFrame();
    // id, flags, presented-frame count.
    EXPECT_EQ(At<uint32_t>(4), 1u);
    EXPECT_EQ(At<int32_t>(8), 1);
    EXPECT_EQ(At<uint32_t>(16), 0u);
    EXPECT_EQ(At<int32_t>(20), 2);
    // Has to come before BeginFrame. There is no render thread here, so a wait for a signal that
    // has not been given yet would block the test for good.
    Run(2);
    EXPECT_TRUE(client->IsPresentPending());
    // Takes the one signal; a second wait would never return.
    client->BeginFrame();
    EXPECT_FALSE(client->IsPresentPending());
    client->EndFrame();
    // A second EndFrame outside a frame records nothing: the stream has one EndFrame at 28 and the
    // next BeginFrame directly after it at 32.
    client->EndFrame();
    client->BeginFrame();
    client->BlendBarrier();
    EXPECT_EQ(At<uint32_t>(24), uint32_t(kGfxCmd_BeginFrame));
    EXPECT_EQ(At<uint32_t>(28), uint32_t(kGfxCmd_EndFrame));
    EXPECT_EQ(At<uint32_t>(32), uint32_t(kGfxCmd_BeginFrame));
    EXPECT_EQ(At<uint32_t>(36), uint32_t(kGfxCmd_BlendBarrier));
    // Four commands, but three new entries in the list below: the device counts barriers in
    // blendBarriers and does not add them to its calls.
    Run(4);
    EXPECT_EQ(device->calls,
              (std::vector<std::string>{"PresentFrame", "PresentFrame", "BeginFrame", "EndFrame", "BeginFrame"}));
}

TEST_F(ResourceTest, FencesCountPerThreadedClientAndAnUninsertedOneIsRefused)
{
    Make(true);
    // Asking for the next fence does not use it up: the insert that follows returns the same 1,
    // and after that the next is 2.
    EXPECT_EQ(client->GetNextCPUFence(), 1u);
    EXPECT_EQ(client->InsertCPUFence(), 1u);
    EXPECT_EQ(client->GetNextCPUFence(), 2u);
    {
        ConsoleCapture log;
        // Fence 2 has not been inserted, so nothing would ever complete it. The call logs an error
        // and returns instead of waiting.
        client->WaitOnCPUFence(2);
        EXPECT_EQ(log.CountOf("CPU fence is invalid or very old!"), 1u);
    }
    // Runs the fence's command, so that the wait below finds fence 1 completed and returns at
    // once.
    Run(1);
    client->WaitOnCPUFence(1);
    EXPECT_EQ(client->GetWorker()->GetCompletedFences(), 1u);

    DeleteGfxDeviceClient(client);
    Make(false);
    // Without threading there is nothing to wait for: fences stay at 0, and waiting on any number,
    // here 5, returns without a message.
    EXPECT_EQ(client->GetNextCPUFence(), 0u);
    EXPECT_EQ(client->InsertCPUFence(), 0u);
    ConsoleCapture log;
    client->WaitOnCPUFence(5);
    EXPECT_EQ(log.CountOf("CPU fence"), 0u);
}

TEST(ThreadedOwnership, OnlyTheOuterPairHandsTheContextOver)
{
    RegisterStreamRecordingFactory();
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kRecordingRenderer, kGfxCreateThreaded));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->GetWorker()->HasRenderThread());
    auto* device = static_cast<StreamRecordingDevice*>(client->GetRealDevice());
    // Lets the render thread finish its start-up work first. After that the device's counters can
    // be read from this thread, and the differences taken below contain the hand-over alone.
    client->FinishCommands();
    const int acquired = device->acquiredOwnership;
    const int released = device->releasedOwnership;
    client->AcquireThreadOwnership();
    // The nested pair only changes a depth. Recording stays off after the inner release and comes
    // back with the outer one.
    client->AcquireThreadOwnership();
    EXPECT_FALSE(client->IsRecordingCommands());
    client->ReleaseThreadOwnership();
    EXPECT_FALSE(client->IsRecordingCommands());
    client->ReleaseThreadOwnership();
    EXPECT_TRUE(client->IsRecordingCommands());
    // The render thread takes the context back by running a command, so the counters are complete
    // only after this.
    client->FinishCommands();
    // One each way on each thread: the render thread at 10121 and 10120,
    // this thread between them.
    EXPECT_EQ(device->acquiredOwnership - acquired, 2);
    EXPECT_EQ(device->releasedOwnership - released, 2);
    DeleteGfxDeviceClient(client);
}

namespace
{
// What is asked for against what is released: the max counts go to GetChunk, the last two are the
// counts really written. maxIndices 0 asks for a chunk without indices.
struct ChunkCall
{
    uint32_t stride, maxVertices, maxIndices, vertices, indices;
};
// One chunk through the client's dynamic buffer: vertices 1, 2, 3, ...
// and indices 0, 1, 2, ...
void StreamChunk(GfxDevice& device, const ChunkCall& call)
{
    // With no vertices the index count has to be 0 as well, because the index loop divides by the
    // vertex count.
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(vbo.GetChunk(call.stride, call.maxVertices, call.maxIndices, kPrimitiveTriangles, chunk));
    auto* bytes = static_cast<uint8_t*>(chunk.vertexPointer);
    for (uint32_t i = 0; i < call.stride * call.vertices; ++i)
        bytes[i] = uint8_t(i + 1);
    auto* indices = static_cast<uint16_t*>(chunk.indexPointer);
    for (uint32_t i = 0; i < call.indices; ++i)
        indices[i] = uint16_t(i % call.vertices);
    vbo.ReleaseChunk(chunk, call.vertices, call.indices);
    // Called even when the release sent nothing; the draw then has to record nothing either. The
    // first request for this layout records a declaration command, so tests that read fixed
    // offsets request it beforehand.
    vbo.DrawChunk(chunk, ShaderInputMap{}, device.GetVertexDeclaration(TwoChannels()));
}
} // namespace

TEST_F(ResourceTest, AChunkReleasedWithoutTheIndicesItAskedForSendsNothing)
{
    Make(true);
    // Puts the declaration at the start of the ring, 4 + 8 + 32 = 44 bytes with 8-byte pointers,
    // so later offsets are known.
    client->GetVertexDeclaration(TwoChannels());
    Run(1);
    // Two ways to end up with nothing to draw: six indices asked for but none written, and no
    // vertices written. In both cases the next command is the barrier, at the place where the
    // chunk would have started.
    StreamChunk(*client, ChunkCall{4, 4, 6, 4, 0});
    StreamChunk(*client, ChunkCall{4, 4, 0, 0, 0});
    client->BlendBarrier();
    EXPECT_EQ(At<uint32_t>(4 + sizeof(void*) + 32), uint32_t(kGfxCmd_BlendBarrier));
    // The memory handed out for writing is given back also when the chunk is dropped.
    EXPECT_EQ(static_cast<ThreadedDynamicVBO&>(client->GetDynamicVBO()).GetScratchBytes(), 0u);
}

TEST_F(ResourceTest, AChunkStreamsItsBytesAndDrawsWithTheReleasedCounts)
{
    Make(true);
    client->GetVertexDeclaration(TwoChannels());
    Run(1);
    StreamChunk(*client, ChunkCall{4, 8, 0, 3, 0});
    // After the declaration's command: the header (four words and the
    // record), one streamed block of 12 bytes and its marker, the draw.
    const size_t base = 4 + sizeof(void*) + 32;
    EXPECT_EQ(At<uint32_t>(base), uint32_t(kGfxCmd_DynamicVBOChunk));
    EXPECT_EQ(At<uint32_t>(base + 4), 4u);  // stride
    EXPECT_EQ(At<uint32_t>(base + 8), 3u);  // vertices written
    EXPECT_EQ(At<uint32_t>(base + 12), 0u); // indices written
    // With 8-byte pointers base is 44 and the block starts at 44 + 4 + 16 + 8 = 72: the size 12 at
    // 72, the bytes from 76, the marker at 88 and the draw's id at 92.
    const size_t block = base + 4 + 16 + sizeof(void*);
    EXPECT_EQ(At<uint32_t>(block), 12u);
    EXPECT_EQ(At<uint32_t>(block + 4 + 12), 1234u);
    const size_t draw = block + 4 + 12 + 4;
    EXPECT_EQ(At<uint32_t>(draw), uint32_t(kGfxCmd_DynamicVBODraw));
    // Vertex count 0 became the three released.
    const size_t record = draw + 4;
    const size_t words = record + sizeof(ShaderInputMap) + sizeof(void*) + sizeof(DynamicVBOChunkHandle);
    EXPECT_EQ(At<uint32_t>(words + 8), 3u);
    Run(2);
    EXPECT_EQ(Calls("Draw"),
              (std::vector<std::string>{"DrawBuffers no-ib vb[1.2.3.4.5.6.7.8.9.10.11.12.]/4 range 0,0,0,0,3 decl"}));
}

// The same chunks, threaded and not, reach the device as the same calls.
TEST_F(ResourceTest, ChunksGiveTheSameDeviceCallsThreadedOrNot)
{
    // In order: without indices, with indices, one that is dropped because its indices were not
    // written, and one of 12 x 400 = 4800 bytes, which is more than the 4096 bytes that one
    // streamed block holds in a texture upload.
    const ChunkCall calls[] = {{4, 8, 0, 3, 0}, {8, 4, 6, 4, 6}, {4, 4, 6, 4, 0}, {12, 400, 0, 400, 0}};
    std::vector<std::string> seen[2];
    for (bool threaded : {false, true})
    {
        if (client != nullptr)
            DeleteGfxDeviceClient(client);
        client = nullptr;
        Make(threaded);
        for (const ChunkCall& call : calls)
            StreamChunk(*client, call);
        if (threaded)
        {
            // The declaration, then a chunk and a draw per sent chunk.
            Run(1 + 3 * 2);
        }
        seen[threaded ? 1 : 0] = Calls("Draw");
    }
    // Four chunks but three draws, as the third chunk is dropped. This also keeps the comparison
    // below from passing on two empty lists.
    EXPECT_EQ(seen[0].size(), 3u);
    EXPECT_EQ(seen[1], seen[0]);
}

// Without a render thread the client runs the stream itself up to the
// answering command, so these return what the render thread would answer.
TEST_F(ResourceTest, BlockingCallsReturnTheRenderThreadsAnswers)
{
    Make(true);
    // A list's run at its end goes through the registered device.
    SetGfxDevice(client);
    // A program is made through the main stream also while a list records.
    client->BeginRecording();
    GpuProgram* program = client->CreateGpuProgram("vp", nullptr);
    ASSERT_EQ(device->programs.size(), 1u);
    // The caller gets the device's own program and not a handle, which is why the call has to
    // block until the command has run. The device's list owns it.
    EXPECT_EQ(program, device->programs[0].get());
    // A query inside the list cannot be answered before the list runs: the
    // preset answer stands and the list is unusable.
    const GfxDevice::IntPair inList = client->QueryTextureOperation(2, 3, 0, 0, 0, 7);
    EXPECT_EQ(inList.first, 1);
    EXPECT_EQ(inList.second, 1);
    GfxDisplayList* list = nullptr;
    EXPECT_FALSE(client->EndRecording(&list, nullptr));
    EXPECT_EQ(list, nullptr);
    // The main stream's first command.
    EXPECT_EQ(At<uint32_t>(0), uint32_t(kGfxCmd_CreateGpuProgram));
    client->FinishCommands();
    SetGfxDevice(nullptr);

    device->calls.clear();
    // Outside a list the same arguments give the device's answer, 5 and 7, which cannot be
    // mistaken for the preset 1 and 1. The last argument comes back as the second number, as it
    // does with 4 in the unthreaded call at the end.
    const GfxDevice::IntPair answer = client->QueryTextureOperation(2, 3, 0, 0, 0, 7);
    EXPECT_EQ(answer.first, 5);
    EXPECT_EQ(answer.second, 7);
    EXPECT_EQ(device->calls, std::vector<std::string>{"QueryTexture"});

    DeleteGfxDeviceClient(client);
    Make(false);
    GpuProgram* forwarded = client->CreateGpuProgram("fp", nullptr);
    ASSERT_EQ(device->programs.size(), 1u);
    EXPECT_EQ(forwarded, device->programs[0].get());
    EXPECT_EQ(client->QueryTextureOperation(1, 1, 0, 0, 0, 4).second, 4);
}

TEST_F(ResourceTest, TextureDataTravelsOnlyWhenThereIsSome)
{
    // Both conditions are needed for data to travel: a pointer, and a size above 0. The first two
    // cases each miss one of them, and the device then sees the size without bytes.
    struct Case
    {
        bool withData;
        int size;
        const char* call;
    };
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    for (const Case& c : {Case{false, 6, "UploadTextureData 6"}, Case{true, 0, "UploadTextureData 0"},
                          Case{true, 6, "UploadTextureData 6 1.2.3.4.5.6."}})
    {
        // A new client for each case, so that its command starts at offset 0 again.
        Make(true);
        client->UploadTextureData(1, 0, 0, 0, c.withData ? bytes : nullptr, c.size, 0);
        // id, six words, the has-data word, then 8 bytes of data when given.
        const bool carried = c.withData && c.size > 0;
        Run(1);
        EXPECT_EQ(device->calls, std::vector<std::string>{c.call}) << c.call;
        if (carried)
        {
            // 4 for the id, 24 for the six words and 4 for the has-data word make 32. The bytes 1,
            // 2, 3, 4 read as one little-endian word give 0x04030201.
            EXPECT_EQ(At<uint32_t>(32), 0x04030201u);
        }
        DeleteGfxDeviceClient(client);
        client = nullptr;
    }
}

namespace
{
// Reports whether the wait is skipped through a plain flag, so the test can change the answer
// between two frames.
struct SkippingHook : IPlatformHook
{
    bool skip = true;
    bool SkipPresentWait() override { return skip; }
};
} // namespace

TEST_F(ResourceTest, APlatformHookMaySkipThePresentWaitAndTheSignalStaysOutstanding)
{
    Make(true);
    SkippingHook hook;
    // The hook is a local registered globally, so it has to be taken out again at the end of the
    // test, before it goes out of scope.
    SetPlatformHookInterface(&hook);
    client->PresentFrame();
    Run(1);
    client->BeginFrame();
    // Skipping the wait does not use up the signal. It stays pending through this frame and is
    // taken by the first BeginFrame that does wait.
    EXPECT_TRUE(client->IsPresentPending());
    client->EndFrame();
    hook.skip = false;
    // Takes the signal the present gave; a second wait would never return.
    client->BeginFrame();
    EXPECT_FALSE(client->IsPresentPending());
    SetPlatformHookInterface(nullptr);
}

TEST(ThreadedRecovery, AnInvalidDeviceIsRecoveredBetweenClosingAndReopeningTheFrame)
{
    RegisterStreamRecordingFactory();
    for (const bool threaded : {false, true})
    {
        // The threaded round has a real render thread here, so the test calls FinishCommands
        // before it touches the device instead of running commands itself.
        auto* client = static_cast<GfxDeviceClient*>(
            CreateGfxDevice(kRecordingRenderer, threaded ? uint32_t(kGfxCreateThreaded) : 0u));
        ASSERT_NE(client, nullptr);
        auto* device = static_cast<StreamRecordingDevice*>(client->GetRealDevice());
        client->FinishCommands();
        client->BeginFrame();
        // On a valid device this returns true and leaves the frame alone: the list checked below
        // has no EndFrame or HandleInvalidState for it.
        EXPECT_TRUE(client->HandleInvalidState());
        client->FinishCommands();
        // Set directly on the device, which is possible because the render thread has just run out
        // of commands.
        device->valid = false;
        EXPECT_TRUE(client->HandleInvalidState());
        // The client reopens the frame itself, so the caller can go on drawing as if the frame had
        // not been interrupted.
        EXPECT_TRUE(client->IsInsideFrame());
        client->FinishCommands();
        // Calls were not cleared after creation, so the list may hold others; only the three that
        // show the order are kept.
        std::vector<std::string> frames;
        for (const std::string& call : device->calls)
            if (call == "BeginFrame" || call == "EndFrame" || call == "HandleInvalidState")
                frames.push_back(call);
        EXPECT_EQ(frames, (std::vector<std::string>{"BeginFrame", "EndFrame", "HandleInvalidState", "BeginFrame"}))
            << threaded;
        DeleteGfxDeviceClient(client);
    }
}

TEST_F(ResourceTest, ComputeConstantBuffersAreClientRecordsTurnedIntoRealOnesOnEitherSide)
{
    for (const bool threaded : {true, false})
    {
        Make(threaded);
        // The two buffers share one block of 48 bytes: the first takes bytes 0 to 15, the second
        // 16 to 47. The markers 7 and 9 are the first byte of each part and show up as [7+16] and
        // [9+32].
        const uint32_t sizes[2] = {16, 32};
        void* buffers[2] = {};
        client->CreateComputeConstantBufferArray(2, sizes, buffers);
        ASSERT_NE(buffers[0], nullptr);
        ASSERT_NE(buffers[1], nullptr);
        uint8_t data[48] = {};
        data[0] = 7;
        data[16] = 9;
        const uint32_t offsets[2] = {0, 16};
        const int32_t bindings[2] = {0, 1};
        client->UpdateComputeResources(2, buffers, 3, data, sizes, offsets, bindings);
        client->DestroyComputeConstantBuffers(2, buffers);
        // The array is cleared by the call itself, before the destroy command has run, so the
        // caller is not left with dead pointers.
        EXPECT_EQ(buffers[0], nullptr);
        EXPECT_EQ(buffers[1], nullptr);
        if (threaded)
            Run(3);
        EXPECT_EQ(device->calls, (std::vector<std::string>{"CreateComputeConstantBufferArray 16 32",
                                                           "UpdateComputeResources 0 1 dirty 3 [7+16] [9+32]",
                                                           "DestroyComputeConstantBuffers 0 1"}))
            << threaded;
        DeleteGfxDeviceClient(client);
        client = nullptr;
    }
}

// A draw's property block travels inline: the render thread applies the
// same entries and values as the device gets unthreaded, and the context
// is never taken over for it.
TEST_F(ResourceTest, PropertyBlocksTravelInlineAndReachTheDeviceAsTheyWere)
{
    // Two entries with five words of values between them: one for the float and four for the
    // vector.
    ShaderPropertyBlock block;
    block.AddPropertyFloat(7, 0.5f);
    const float vector[4] = {1, 2, 3, 4};
    block.AddPropertyVector(9, vector);
    std::vector<std::string> seen[2];
    for (bool threaded : {false, true})
    {
        if (client != nullptr)
            DeleteGfxDeviceClient(client);
        client = nullptr;
        Make(threaded);
        client->SetShaderProperties(&block);
        client->SetShaderProperties(nullptr);
        client->BlendBarrier();
        if (threaded)
        {
            // Id, entry count, word count, the entries, the words; then id
            // and -1 for no block.
            const size_t first = 4 + 4 + 4 + 2 * sizeof(ShaderPropertyEntry) + 5 * 4;
            EXPECT_EQ(At<uint32_t>(0), uint32_t(kGfxCmd_SetShaderProperties));
            EXPECT_EQ(At<int32_t>(4), 2);
            EXPECT_EQ(At<int32_t>(8), 5);
            EXPECT_EQ(At<uint32_t>(first), uint32_t(kGfxCmd_SetShaderProperties));
            EXPECT_EQ(At<int32_t>(first + 4), -1);
            EXPECT_EQ(At<uint32_t>(first + 8), uint32_t(kGfxCmd_BlendBarrier));
            EXPECT_TRUE(Calls("SetShaderProperties").empty()) << "nothing runs before the render thread";
            Run(3);
        }
        // Sending the block inline means this thread does not have to take the context to hand it
        // over.
        EXPECT_EQ(device->acquiredOwnership, 0);
        seen[threaded ? 1 : 0] = Calls("SetShaderProperties");
    }
    // An ASSERT, because the next line indexes the second element.
    ASSERT_EQ(seen[0].size(), 2u);
    EXPECT_EQ(seen[0][1], "SetShaderProperties none");
    EXPECT_EQ(seen[1], seen[0]);
}

namespace
{
// Vertex data here is an array of bytes, one per vertex: the copier writes
// a whole vertex of that byte plus the transform's x translation, so every
// byte of the chunk is known.
int FillVertices(void* destination, uint32_t, int stride, const Matrix4x4f& transform, const void* vertexData,
                 int first, int count, uint32_t)
{
    // With the x translation of 10 that RunBatch uses and a stride of 8, source bytes 1, 2, 3
    // become eight bytes each of 11, 12 and 13. The returned count says how many vertices were
    // written.
    const auto* source = static_cast<const uint8_t*>(vertexData) + first;
    for (int v = 0; v < count; ++v)
        std::memset(static_cast<uint8_t*>(destination) + size_t(v) * size_t(stride),
                    int(source[v]) + int(transform.Get(0, 3)), size_t(stride));
    return count;
}

// kGeometry and kStrip make the same call; they differ in the stride and topology of their case.
enum class BatchKind
{
    kGeometry,
    kStrip,
    kSprite,
    kPlacements
};
struct BatchCase
{
    BatchKind kind;
    int stride;
    int topology;
};

// One batch of two pieces; each source is overwritten right after its call,
// so only what the call copied can reach the draw. Returns the sprite calls'
// answers.
std::vector<int> RunBatch(GfxDevice& device, const BatchCase& batch, bool release)
{
    // The last field follows the stride, so strides 8, 4, 24 and 40 give 2, 1, 6 and 10 and each
    // case has a layout of its own.
    ChannelInfoLayout layout{};
    layout.channels[0] = ChannelInfo{0, 0, 0, uint8_t(batch.stride / 4)};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    device.BeginDynamicBatching(ShaderInputMap{}, 1, batch.stride, declaration, 16, 24, batch.topology);
    std::vector<int> answers;
    Matrix4x4f move;
    move.SetIdentity();
    move.Get(0, 3) = 10.0f;
    for (int piece = 0; piece < 2; ++piece)
    {
        // The piece number goes into the data of every kind, so the two pieces differ and a draw
        // that contained one of them twice would not match.
        uint8_t bytes[4] = {uint8_t(1 + piece), uint8_t(2 + piece), uint8_t(3 + piece), uint8_t(4 + piece)};
        uint16_t indices[4] = {0, 1, 2, 3};
        float sprite[3][5] = {{1, 2, 3, 0.5f, 0.25f}, {4, 5, 6, 1, 0}, {7, 8, float(piece), 0, 1}};
        uint32_t pairs[6] = {11, 12, 13, 14, 15, 16};
        uint32_t words[8] = {1, 2, 3, 0, 5, 6, 7, uint32_t(8 + piece)};
        switch (batch.kind)
        {
        case BatchKind::kGeometry:
        case BatchKind::kStrip:
            device.DynamicBatchGeometry(move, bytes, 0, 3, indices, 3, 0);
            break;
        case BatchKind::kSprite:
            answers.push_back(device.DynamicBatchSprite(&move, sprite, 3, indices, 3, 0x11223344u + uint32_t(piece)));
            break;
        case BatchKind::kPlacements:
        {
            const DynamicBatchTemplate shape{pairs, 3, indices, 4};
            device.DynamicBatchMesh(&shape, 1, words, 8, 3, 4);
            break;
        }
        }
        std::memset(bytes, 0xEE, sizeof(bytes));
        std::memset(indices, 0xEE, sizeof(indices));
        std::memset(sprite, 0xEE, sizeof(sprite));
        std::memset(pairs, 0xEE, sizeof(pairs));
        std::memset(words, 0xEE, sizeof(words));
    }
    // Both ways of closing the batch have to draw what was collected.
    if (release)
        device.ReleaseDynamicBatchChunk(0);
    else
        device.EndDynamicBatching(0);
    return answers;
}
} // namespace

// A batch reaches the real device as the same draw and statistics threaded
// or not; threaded it runs on the render thread's device.
TEST_F(ResourceTest, DynamicBatchesGiveTheSameDrawsThreadedOrNot)
{
    // The copier is global, so it is set back to null at the end of the test.
    SetDynamicBatchVertexCopier(&FillVertices);
    const BatchCase cases[] = {{BatchKind::kGeometry, 8, kPrimitiveTriangles},
                               {BatchKind::kStrip, 4, kPrimitiveTriangleStrip},
                               {BatchKind::kSprite, 24, kPrimitiveTriangles},
                               {BatchKind::kPlacements, 40, kPrimitiveTriangles}};
    for (const BatchCase& batch : cases)
        for (bool release : {false, true})
        {
            // Kind and release in one number: 5, for example, is the sprite case closed by
            // ReleaseDynamicBatchChunk.
            SCOPED_TRACE(int(batch.kind) * 2 + (release ? 1 : 0));
            std::vector<std::string> draws[2];
            int batches[2] = {};
            std::vector<int> answers[2];
            for (bool threaded : {false, true})
            {
                if (client != nullptr)
                    DeleteGfxDeviceClient(client);
                client = nullptr;
                Make(threaded);
                Matrix4x4f moved;
                moved.SetIdentity();
                // A y translation that the batch has to replace. The check for 0 at (1, 3) further
                // down fails if this matrix survives on the client.
                moved.Get(1, 3) = 5.0f;
                client->SetWorldMatrix(moved);
                answers[threaded] = RunBatch(*client, batch, release);
                if (threaded)
                {
                    // The matrix, the declaration, the batch's start, two
                    // pieces and its end.
                    Run(6);
                    // The matrix command is its id and 64 bytes, so the declaration is at 68. With
                    // 8-byte pointers that takes 44 bytes, which puts the start of the batch at
                    // 112.
                    EXPECT_EQ(At<uint32_t>(4 + 64), uint32_t(kGfxCmd_GetVertexDeclaration));
                    EXPECT_EQ(At<uint32_t>(4 + 64 + 4 + sizeof(void*) + 32), uint32_t(kGfxCmd_BeginDynamicBatching));
                }
                draws[threaded] = Calls("Draw");
                // Unthreaded the base's batching ran on the client itself.
                const GfxDevice& counted = threaded ? static_cast<GfxDevice&>(*device) : *client;
                batches[threaded] = counted.GetFrameStats().m_Device.dynamicBatchedObjects;
                // The client's world matrix is the one the batch drew with.
                EXPECT_EQ(std::memcmp(&client->GetWorldMatrix(), &device->world, sizeof(Matrix4x4f)), 0);
                EXPECT_EQ(client->GetWorldMatrix().Get(1, 3), 0.0f);
            }
            // Both pieces have to end up in a single draw; two draws would mean that they were not
            // batched.
            ASSERT_EQ(draws[0].size(), 1u);
            EXPECT_EQ(draws[1], draws[0]);
            EXPECT_EQ(batches[1], batches[0]);
            EXPECT_GT(batches[0], 0);
            // The pieces appended so far answer unthreaded; threaded the count
            // is the render thread's and the client answers 0.
            if (batch.kind == BatchKind::kSprite)
            {
                EXPECT_EQ(answers[0], (std::vector<int>{1, 2}));
                EXPECT_EQ(answers[1], (std::vector<int>{0, 0}));
            }
        }
    SetDynamicBatchVertexCopier(nullptr);
}

// A piece the copier refuses sends nothing; with no batch open nothing is
// written at all.
TEST_F(ResourceTest, BatchPiecesTravelOnlyInsideAnOpenBatchThatTakesThem)
{
    Make(true);
    // With no copier set, no geometry piece can be taken, even with a batch open.
    SetDynamicBatchVertexCopier(nullptr);
    const uint8_t bytes[3] = {1, 2, 3};
    const uint16_t indices[3] = {0, 1, 2};
    Matrix4x4f identity;
    identity.SetIdentity();
    client->DynamicBatchGeometry(identity, bytes, 0, 3, indices, 3, 0);
    client->BeginDynamicBatching(ShaderInputMap{}, 1, 4, nullptr, 8, 8, kPrimitiveTriangles);
    client->DynamicBatchGeometry(identity, bytes, 0, 3, indices, 3, 0);
    client->BlendBarrier();
    EXPECT_EQ(At<uint32_t>(0), uint32_t(kGfxCmd_BeginDynamicBatching));
    // The id, the input map, five words and the declaration pointer, which is sent although it is
    // null. The barrier directly behind them shows that the refused piece left no bytes, and the
    // batch at offset 0 shows the same for the piece before it.
    const size_t next = 4 + sizeof(ShaderInputMap) + 20 + sizeof(void*);
    EXPECT_EQ(At<uint32_t>(next), uint32_t(kGfxCmd_BlendBarrier));
}

namespace
{
// Pixels handed over with an upload; says when the last reference went.
struct HandedOverPixels : ThreadSharedObject
{
    // The 64 bytes are exactly a 4 x 4 image of 4 bytes per pixel. The flag belongs to the test
    // and has to outlive the object, as the destructor writes to it.
    HandedOverPixels(bool* gone) : ThreadSharedObject(kMemTexture), bytes(64, 0x6B), gone(gone) {}
    ~HandedOverPixels() override { *gone = true; }
    std::vector<uint8_t> bytes;
    bool* gone;
};
} // namespace

TEST_F(ResourceTest, AReferenceHandedBackWhileRecordingGoesAfterTheUploadThatReadsIt)
{
    using Release = void (GfxDevice::*)(ThreadSharedObject*);
    // The three functions are called through the base class, and each has to keep the same order
    // between the upload and the release.
    for (Release release : {&GfxDevice::ReleaseSharedTextureData, &GfxDevice::ReleaseSharedMeshData,
                            &GfxDevice::ReleaseThreadSharedObject})
    {
        for (bool threaded : {false, true})
        {
            Make(threaded);
            bool gone = false;
            // Starts with one reference. Handing that one back is what destroys the object, so
            // gone tells exactly when the release took effect.
            auto* pixels = ORVEX_NEW(kMemTexture, HandedOverPixels, &gone);
            // Flags bit 0: only the pointer travels, the render thread reads
            // the pixels when it runs the upload.
            client->UploadTexture2D(14, 2, pixels->bytes.data(), int(pixels->bytes.size()), 4, 4, 4, 1, 1, 0, 0);
            (client->*release)(pixels);
            client->BlendBarrier();
            if (threaded)
            {
                EXPECT_FALSE(gone) << "released before the render thread read the pixels";
                // Up to the barrier recorded after the hand-back.
                for (int commands = 0; commands < 3 && device->blendBarriers == 0; ++commands)
                    Run(1);
            }
            EXPECT_EQ(device->blendBarriers, 1);
            EXPECT_TRUE(gone);
            // The device's copy is complete, so the pixels were read before the object that held
            // them was destroyed.
            EXPECT_EQ(device->uploaded, std::vector<uint8_t>(64, 0x6B));
            DeleteGfxDeviceClient(client);
            client = nullptr;
        }
    }
}
