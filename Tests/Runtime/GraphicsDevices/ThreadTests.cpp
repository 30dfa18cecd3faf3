// The GL context moves between engine threads with the device's ownership
// calls.
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include "Runtime/FilesThreadsJobs/Threading/Thread.h"

namespace
{
// Hands the GL context to a worker thread and back, with this job carrying the device, the target
// and the results between them. The test thread releases ownership before the worker starts and
// takes it again after the worker has ended, because a context can be current on only one thread
// at a time. Waiting for the exit also makes the results readable without a lock.
struct WorkerJob
{
    GfxDeviceGLES* device;
    RenderSurfaceBase* target;
    std::vector<uint8_t> pixels;
    bool hadContext;
    bool readOk;
};

void* RenderOnWorker(void* data)
{
    WorkerJob& job = *static_cast<WorkerJob*>(data);
    job.device->AcquireThreadOwnership();
    SetGfxDeviceThread();
    job.hadContext = GetCurrentGLContext() != nullptr;
    GfxRenderTargetSetup setup;
    setup.color[0] = job.target;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    job.device->SetRenderTargets(setup);
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    job.device->Clear(kGfxClearColor, color, 1.0f, 0);
    // A filler that differs from the cleared colour, so a readback that writes nothing is noticed.
    job.pixels.assign(16 * 16 * 4, 0xCD);
    ImageReference image(16, 16, 16 * 4, kTexFormatRGBA32, job.pixels.data());
    job.readOk = job.device->ReadbackImage(image, 0, 0, 16, 16, 0, 0);
    job.device->ReleaseThreadOwnership();
    return nullptr;
}
} // namespace

TEST_F(GLESDeviceTest, TheContextMovesToAnotherThreadThatClearsAndReadsBack)
{
    WorkerJob job{device, MakeColor(16, 16), {}, false, false};
    device->ReleaseThreadOwnership();
    EXPECT_EQ(GetCurrentGLContext(), nullptr);
    Thread worker;
    worker.SetName("GLESTestWorker");
    worker.Run(&RenderOnWorker, &job);
    worker.WaitForExit(false);
    device->AcquireThreadOwnership();
    SetGfxDeviceThread();
    EXPECT_NE(GetCurrentGLContext(), nullptr);
    EXPECT_TRUE(job.hadContext);
    ASSERT_TRUE(job.readOk);
    // 0.2, 0.4 and 0.6 times 255.
    EXPECT_TRUE(AllPixels(job.pixels, 51, 102, 153, 255));
    // Back on this thread the same target still holds the worker's clear.
    EXPECT_TRUE(AllPixels(Read(16, 16), 51, 102, 153, 255));
}
