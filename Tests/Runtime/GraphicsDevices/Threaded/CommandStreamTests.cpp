// The render-thread command stream and its worker over a device that
// remembers what it was asked: framing across the ring's end, the three
// forms of bulk data, unknown commands, quit and CPU fences.
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/GraphicsDevices/Threaded/GfxCommandStream.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Tests/Runtime/GraphicsDevices/Threaded/ThreadedTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace GfxStream;

namespace
{
// Feeds hand-written commands to a worker and checks what reaches a recording device. The fixture
// starts the worker without a render thread, so a test writes commands into the stream, submits
// them and then runs them itself on the same thread; whatever it submits at once must therefore
// fit in the ring. The bulk data tests look at the choice of form and at the written bytes
// directly. The start-up tests make their own workers and check who owns, registers and destroys
// the device.
class StreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterStreamRecordingFactory();
        worker = CreateGfxDeviceWorker(4, &stream);
        ASSERT_NE(worker->Startup(kRecordingRenderer, 0, 0), nullptr);
        device = static_cast<StreamRecordingDevice*>(worker->GetRealDevice());
    }
    void TearDown() override { DestroyGfxDeviceWorker(worker); }
    void Ring(size_t size) { stream.Create(CommandStreamBuffer::kModeThreaded, size); }
    void Viewport(int x)
    {
        Put(stream, uint32_t(kGfxCmd_SetViewport));
        Put(stream, RectInt{x, 0, 8, 8});
    }

    CommandStreamBuffer stream;
    GfxDeviceWorker* worker = nullptr;
    StreamRecordingDevice* device = nullptr;
};
} // namespace

TEST_F(StreamTest, AnItemThatWouldCrossTheRingsEndIsReadFromTheStart)
{
    Ring(128);
    // Each command is a 4-byte id and a 16-byte rectangle.
    for (int i = 0; i < 5; ++i)
        Viewport(i); // 100 bytes
    stream.WriteSubmitData();
    for (int i = 0; i < 5; ++i)
        worker->RunCommand(stream);
    // Gives the 100 bytes back to the writer. Without this the matrix below would have no free
    // space at the ring's start, and the writer, on this same thread, would wait for good.
    stream.ReadReleaseData();
    EXPECT_EQ(device->viewport.x, 4);

    // The id ends at 104; the 64-byte matrix cannot follow it and starts
    // the ring again, on both sides; the tail behind the id is never read.
    Matrix4x4f world;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    Put(stream, uint32_t(kGfxCmd_SetWorldMatrix));
    Put(stream, world);
    Viewport(7);
    stream.WriteSubmitData();
    worker->RunCommand(stream);
    EXPECT_EQ(std::memcmp(&device->world, &world, sizeof(world)), 0);
    worker->RunCommand(stream);
    EXPECT_EQ(device->viewport.x, 7);
    // A reader that did not skip the tail as the writer did would take stray bytes for command
    // ids, and they would be counted here.
    EXPECT_EQ(device->unknownLogged, 0);
}

// The limit is half the ring, 4096 of 8192 bytes, and is itself still inline. The first flag asks
// for a pointer and the second marks a display list, which keeps even a megabyte inline.
TEST(StreamBulkData, HalfTheRingGoesInlineAndMoreIsStreamedButNeverInADisplayList)
{
    CommandStreamBuffer ring;
    ring.Create(CommandStreamBuffer::kModeThreaded, 8192);
    EXPECT_EQ(ChooseBulkForm(ring, 4096, false, false), BulkForm::kInline);
    EXPECT_EQ(ChooseBulkForm(ring, 4097, false, false), BulkForm::kStreamed);
    EXPECT_EQ(ChooseBulkForm(ring, 4097, false, true), BulkForm::kInline);
    EXPECT_EQ(ChooseBulkForm(ring, 1 << 20, false, true), BulkForm::kInline);
    EXPECT_EQ(ChooseBulkForm(ring, 4097, true, false), BulkForm::kPointer);
}

TEST(StreamBulkData, AStreamedBlockIsTheLengthThenChunksEachWithAMarker)
{
    struct Case
    {
        size_t length;
        std::vector<size_t> markerOffsets;
        size_t total;
    };
    // For 4097 bytes: the length (4), a full chunk (4096), its marker (4), the last byte padded to
    // 4, and its marker (4), 4112 in all. An empty block is the length alone, with no marker.
    const Case cases[] = {
        {0, {}, 4},
        {4096, {4 + 4096}, 4 + 4096 + 4},
        {4097, {4 + 4096, 4 + 4096 + 4 + 4}, 4 + 4096 + 4 + 4 + 4},
    };
    for (const Case& c : cases)
    {
        CommandStreamBuffer recording;
        // A growable buffer never wraps, so the block lies in one piece and can be checked by
        // offset.
        recording.Create(CommandStreamBuffer::kModeGrowable, 0);
        std::vector<uint8_t> data(c.length, 0xAB);
        ASSERT_TRUE(recording.WriteStreamingData(data.data(), data.size(), 4, kStreamingChunk));
        ASSERT_EQ(recording.GetAllocatedSize(), c.total) << c.length;
        const auto* bytes = static_cast<const uint8_t*>(recording.GetBuffer());
        uint32_t length = 0;
        std::memcpy(&length, bytes, 4);
        EXPECT_EQ(length, c.length);
        for (size_t at : c.markerOffsets)
        {
            uint32_t marker = 0;
            std::memcpy(&marker, bytes + at, 4);
            EXPECT_EQ(marker, 1234u) << c.length << " at " << at;
        }
    }
}

// A texture upload of each form reaches the device byte for byte.
TEST_F(StreamTest, UploadsArriveInEveryForm)
{
    Ring(16384);
    // Half of this ring is 8192, so the sizes cover a small inline block, the largest inline one
    // and the smallest streamed one.
    for (size_t size : {size_t(64), size_t(8192), size_t(8193)})
    {
        std::vector<uint8_t> data(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = uint8_t(i * 7 + size);
        for (bool pointer : {false, true})
        {
            // The eighth word tells the reader whether a pointer or the data follows. It must
            // agree with the flag given to WriteBulkData, or the reader would take the wrong
            // number of bytes and lose its place.
            const int32_t words[10] = {5, 2, int32_t(size), 4, 4, 4, 1, pointer ? 1 : 0, 0, 0};
            Put(stream, uint32_t(kGfxCmd_UploadTexture2D));
            PutBytes(stream, words, sizeof(words));
            WriteBulkData(stream, data.data(), size, pointer, false);
            // In the pointer form the stream holds just an address, so the data has to stay alive
            // until the command has run.
            stream.WriteSubmitData();
            worker->RunCommand(stream);
            ASSERT_EQ(device->uploaded, data) << size << (pointer ? " pointer" : "");
        }
    }
}

TEST_F(StreamTest, AnUnknownCommandIsReportedOnceWithTheOneBeforeIt)
{
    Ring(256);
    MessageLog log;
    Put(stream, uint32_t(kGfxCmd_BlendBarrier));
    // An id with no payload. The reader skips just the id, so the command after it is still found
    // and the barrier count reaches two.
    Put(stream, uint32_t(10002));
    Put(stream, uint32_t(kGfxCmd_BlendBarrier));
    stream.WriteSubmitData();
    for (int i = 0; i < 3; ++i)
        worker->RunCommand(stream);
    EXPECT_EQ(MessageLog::Text(), "Gfx command not handled: 10002 (Last command: 10008)\n");
    EXPECT_EQ(device->blendBarriers, 2);
    EXPECT_EQ(worker->GetLastCommand(), int(kGfxCmd_BlendBarrier));
}

TEST_F(StreamTest, NothingRunsAfterQuit)
{
    Ring(256);
    Put(stream, uint32_t(kGfxCmd_Quit));
    Viewport(3);
    stream.WriteSubmitData();
    // Runs the worker's loop on this thread; it returns because of the quit command and leaves the
    // viewport command behind it unread.
    worker->Run();
    EXPECT_TRUE(worker->IsQuitRequested());
    EXPECT_EQ(device->viewport.x, 0);
    worker->WaitForReply(); // Quit replied
}

TEST_F(StreamTest, AFenceThatHasCompletedReturnsAtOnceAcrossTheWrap)
{
    Ring(256);
    // The next fence wraps the completed count from 0xFFFFFFFF to 0. The wait must compare by
    // difference: 0 - 0xFFFFFFFE is 2 in 32 bits, so that fence has passed, whereas a plain
    // comparison would wait for a count far ahead.
    worker->SetCompletedFencesForTests(0xFFFFFFFFu);
    Put(stream, uint32_t(kGfxCmd_InsertCPUFence));
    stream.WriteSubmitData();
    worker->RunCommand(stream);
    EXPECT_EQ(worker->GetCompletedFences(), 0u);
    // Both behind the completed count: no wait.
    worker->WaitOnCPUFence(0xFFFFFFFEu);
    worker->WaitOnCPUFence(0u);
}

TEST(WorkerStartup, WithoutTheThreadFlagTheDeviceStaysOnTheCreatingThread)
{
    RegisterStreamRecordingFactory();
    // Neither value has the lowest bit set, which is what asks for a render thread.
    for (int flag : {0, 2})
    {
        GfxDeviceWorker* worker = CreateGfxDeviceWorker(4, nullptr);
        GfxDevice* device = worker->Startup(kRecordingRenderer, flag, 0);
        ASSERT_NE(device, nullptr);
        EXPECT_FALSE(worker->HasRenderThread());
        EXPECT_EQ(GetRealGfxDevice(), device);
        EXPECT_EQ(static_cast<StreamRecordingDevice*>(device)->releasedOwnership, 0);
        DestroyGfxDeviceWorker(worker);
        // The registration must go with the device, or the global pointer would be left dangling.
        EXPECT_NE(GetRealGfxDevice(), device);
    }
}

namespace
{
int s_DestroyedDevices = 0;
// How often the device had been handed back when it was destroyed.
int s_ReleasedWhenDestroyed = -1;
// Records its end in globals, because the object can no longer be asked once it is destroyed.
struct CountedDevice : StreamRecordingDevice
{
    ~CountedDevice() override
    {
        ++s_DestroyedDevices;
        s_ReleasedWhenDestroyed = releasedOwnership;
    }
};
} // namespace

TEST(WorkerStartup, DestroyingTheDevicesEndsTheRenderThreadBeforeItsDeviceGoes)
{
    RegisterRealGfxDeviceFactory(kRecordingRenderer,
                                 [](int, int) -> GfxDevice* { return ORVEX_NEW(kMemGfxDevice, CountedDevice); });
    s_ReleasedWhenDestroyed = -1;
    GfxDevice* client = CreateGfxDevice(kRecordingRenderer, kGfxCreateThreaded);
    ASSERT_NE(client, nullptr);
    SetGfxDevice(client);
    // Starting the threaded device may already have released ownership, so the count is taken
    // first and only the increase is checked.
    const int released = static_cast<StreamRecordingDevice*>(GetRealGfxDevice())->releasedOwnership;
    DestroyGfxDevice();
    // The render thread hands the device back as it ends: before it goes.
    EXPECT_EQ(s_ReleasedWhenDestroyed, released + 1);
    // The factory table is global: putting the recording factory back keeps later tests from
    // getting a CountedDevice.
    RegisterStreamRecordingFactory();
}

TEST(WorkerStartup, EachWorkerDestroysTheDeviceItMadeRegisteredOrNot)
{
    RegisterRealGfxDeviceFactory(kRecordingRenderer,
                                 [](int, int) -> GfxDevice* { return ORVEX_NEW(kMemGfxDevice, CountedDevice); });
    s_DestroyedDevices = 0;
    GfxDeviceWorker* first = CreateGfxDeviceWorker(4, nullptr);
    GfxDeviceWorker* second = CreateGfxDeviceWorker(4, nullptr);
    GfxDevice* firstDevice = first->Startup(kRecordingRenderer, 0, 0);
    GfxDevice* secondDevice = second->Startup(kRecordingRenderer, 0, 0);
    ASSERT_NE(firstDevice, nullptr);
    ASSERT_NE(secondDevice, nullptr);
    // The second start registered its device over the first's.
    EXPECT_EQ(GetRealGfxDevice(), secondDevice);
    // The first worker must destroy its own device although the registered one is the second's,
    // and must leave that registration in place.
    DestroyGfxDeviceWorker(first);
    EXPECT_EQ(s_DestroyedDevices, 1);
    EXPECT_EQ(GetRealGfxDevice(), secondDevice);
    DestroyGfxDeviceWorker(second);
    EXPECT_EQ(s_DestroyedDevices, 2);
    EXPECT_NE(GetRealGfxDevice(), secondDevice);
    RegisterStreamRecordingFactory();
}

TEST(WorkerStartup, AFactoryFailureRegistersNothing)
{
    // Clears the registered device first, so the last check can tell whether a failed start-up put
    // one there.
    SetBackEndGfxDevice(nullptr);
    GfxDeviceWorker* worker = CreateGfxDeviceWorker(4, nullptr);
    // Both calls ask for a render thread. With no device made, Startup must return null before it
    // starts one.
    EXPECT_EQ(worker->Startup(kGfxRendererNull, 1, 0), nullptr);
    EXPECT_EQ(worker->Startup(31, 1, 0), nullptr);
    EXPECT_FALSE(worker->HasRenderThread());
    EXPECT_EQ(GetRealGfxDevice(), GetUncheckedGfxDevice());
    DestroyGfxDeviceWorker(worker);
}
