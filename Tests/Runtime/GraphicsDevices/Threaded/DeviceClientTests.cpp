// The device client: state it answers itself, what it records, and a frame
// drawn through a render thread over OpenGL ES that reads back exactly as
// the same frame drawn on the device directly.
#include "Runtime/FilesThreadsJobs/Threading/CommandStreamBuffer.h"
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"
#include "Tests/Runtime/GraphicsDevices/Threaded/ThreadedTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A threaded client whose worker has no render thread: the test runs the
// recorded commands itself, one at a time.
class ClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory has to be registered before CreateGfxDevice is asked for kRecordingRenderer,
        // since the device is made while the client is created.
        RegisterStreamRecordingFactory();
        client = static_cast<GfxDeviceClient*>(
            CreateGfxDevice(kRecordingRenderer, kGfxCreateThreaded | kGfxCreateNoRenderThread));
        // A fatal assertion in SetUp keeps the test body from running, so the tests use client and
        // device without checking them again.
        ASSERT_NE(client, nullptr);
        device = static_cast<StreamRecordingDevice*>(client->GetRealDevice());
        ASSERT_TRUE(client->IsRecordingCommands());
    }
    void TearDown() override { DeleteGfxDeviceClient(client); }
    // Publishes and runs what was recorded so far.
    void RunRecorded(int commands)
    {
        // Commands become visible to the worker only once submitted, so this comes before the
        // loop. The count has to match what was recorded: with too small a count the rest stays in
        // the stream and is run by the next RunRecorded, which shifts that test's expectations.
        client->GetCommandStream().WriteSubmitData();
        for (int i = 0; i < commands; ++i)
            client->GetWorker()->RunCommand(client->GetCommandStream());
    }

    // Made in SetUp and deleted in TearDown; a test must not delete it.
    GfxDeviceClient* client = nullptr;
    // Borrowed from the client and read for its counters. These change only when a command runs,
    // not when it is recorded.
    StreamRecordingDevice* device = nullptr;
};
} // namespace

// A state object is returned at once as the client's own record, while the device's object is made
// later, when the creation command runs. Equal descriptors get the same record back.
TEST_F(ClientTest, EqualDescriptorsShareOneRecordAndOneCreation)
{
    const BlendStateDesc desc{0xF, kBlendOne, kBlendZero, kBlendOne, kBlendZero, 0, 0, {0, 0}};
    const DeviceBlendState* first = client->CreateBlendState(desc);
    EXPECT_EQ(client->CreateBlendState(desc), first);
    BlendStateDesc other = desc;
    // Only a byte of the unused field differs, and that is enough for a second record. The
    // comparison covers those bytes too, so a caller who wants sharing has to fill them alike.
    other.unused[1] = 1;
    EXPECT_NE(client->CreateBlendState(other), first);
    client->BlendBarrier();
    // Three commands for four calls: the creation of desc, the creation of other and the barrier.
    // The repeated creation of desc recorded nothing.
    RunRecorded(3);
    EXPECT_EQ(device->blendStatesMade, 2);
    EXPECT_EQ(device->blendBarriers, 1);
    // The returned pointer is really a ClientBlendState, and its real member is filled in by
    // running the creation command, so it can be checked only after RunRecorded.
    EXPECT_NE(reinterpret_cast<const ClientBlendState*>(first)->real, nullptr);
}

TEST_F(ClientTest, TheCurrentInvertFlagWritesNothing)
{
    // False is already the current value. If this call recorded a command, the single command run
    // below would be that one and the barrier count would stay 0.
    client->SetInvertProjectionMatrix(false);
    client->BlendBarrier();
    RunRecorded(1);
    EXPECT_EQ(device->invertProjectionCalls, 0);
    EXPECT_EQ(device->blendBarriers, 1);
    // A changed value is recorded, and the real device sees it after one more command has run.
    client->SetInvertProjectionMatrix(true);
    RunRecorded(1);
    EXPECT_EQ(device->invertProjectionCalls, 1);
    EXPECT_TRUE(device->GetInvertProjectionMatrix());
}

TEST_F(ClientTest, GettersAnswerFromTheClientsCopies)
{
    // Nothing is run until the end of this test, so each answer before that comes from the client
    // alone and not from the real device.
    EXPECT_FALSE(client->IsScissorEnabled());
    EXPECT_EQ(client->GetScissorRect(), (RectInt{0, 0, 0, 0}));
    // Setting a rectangle also turns the scissor on; there is no separate call to enable it.
    client->SetScissorRect(RectInt{1, 2, 3, 4});
    EXPECT_TRUE(client->IsScissorEnabled());
    EXPECT_EQ(client->GetScissorRect(), (RectInt{1, 2, 3, 4}));
    client->DisableScissor();
    EXPECT_FALSE(client->IsScissorEnabled());

    Matrix4x4f world, view;
    world.SetTranslate(Vector3f(5.0f, 0.0f, 0.0f));
    view.SetTranslate(Vector3f(0.0f, 2.0f, 0.0f));
    // The order matters: setting the view resets the world matrix. The translation by 5 along x is
    // therefore gone afterwards, the world matrix reads as identity and the world-view matrix
    // equals the view alone.
    client->SetWorldMatrix(world);
    client->SetViewMatrix(view);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(std::memcmp(&client->GetWorldMatrix(), &identity, sizeof(identity)), 0);
    EXPECT_EQ(std::memcmp(&client->GetWorldViewMatrix(), &view, sizeof(view)), 0);
    client->SetViewport(RectInt{0, 0, 32, 16});
    EXPECT_EQ(client->GetViewport(), (RectInt{0, 0, 32, 16}));
    // Five setters, five commands: scissor on, scissor off, world, view and viewport. The viewport
    // is the last, so a wrong count would show up in the check below.
    RunRecorded(5);
    EXPECT_EQ(device->viewport, (RectInt{0, 0, 32, 16}));
}

TEST_F(ClientTest, MismatchedSurfaceSizesAreLoggedOnceAndStillSet)
{
    MessageLog log;
    // The colour surface is 256 by 256 and the depth surface 128 by 128, which sets off the size
    // message when both are bound.
    RenderSurfaceBase* color = client->CreateRenderColorSurface(0, 256, 256, 1, 1, 2, 0, 0);
    RenderSurfaceBase* depth = client->CreateRenderDepthSurface(0, 128, 128, 1, 2, 2, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    client->SetRenderTargets(setup);
    EXPECT_EQ(MessageLog::Text(), "Dimensions of color surface does not match dimensions of depth surface\n");
    // The active surface and the target width are known before any command has run. The client
    // answers with its own surface record, not with the device's surface.
    EXPECT_EQ(client->GetActiveRenderColorSurface(0), color);
    EXPECT_EQ(client->GetCurrentTargetWidth(), 256);
    // Two surface creations and one change of targets. The creations run first, so the real
    // surfaces exist when the targets are set.
    RunRecorded(3);
    EXPECT_EQ(device->renderTargetCalls, 1);
    // The device must receive the surface behind the client's record. The check against null keeps
    // two missing surfaces from passing as equal.
    EXPECT_EQ(device->lastTargets.color[0], RealSurface(color));
    EXPECT_NE(device->lastTargets.color[0], nullptr);

    // A back-buffer colour record is never compared; a null entry binds the
    // real back buffer.
    setup.color[0] = nullptr;
    client->SetRenderTargets(setup);
    RunRecorded(1);
    EXPECT_EQ(device->lastTargets.color[0], device->GetBackBufferColorSurface());
    EXPECT_EQ(MessageLog::Text(), "Dimensions of color surface does not match dimensions of depth surface\n");
    // Destruction is recorded like creation, so two more commands have to run before the fixture
    // deletes the client.
    client->DestroyRenderSurface(color);
    client->DestroyRenderSurface(depth);
    RunRecorded(2);
}

TEST(ClientCreation, NoRealDeviceAndTheDirectPathForThisPlatformsRenderers)
{
    // With this flag there is still a client, but it has neither a worker nor a renderer to
    // report: the renderer reads 0 and the threading mode 2.
    GfxDevice* bare = CreateGfxDevice(kGfxRendererOpenGLES20, kGfxCreateNoRealDevice);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetRenderer(), 0);
    EXPECT_EQ(static_cast<GfxDeviceClient*>(bare)->GetWorker(), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), 2);
    DeleteGfxDeviceClient(static_cast<GfxDeviceClient*>(bare));

    // A renderer whose factory fails: no client survives.
    EXPECT_EQ(CreateGfxDevice(31, kGfxCreateThreaded), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), 0);
    EXPECT_FALSE(IsClientCapableRenderer(kGfxRendererOpenGLES3x));
}

namespace
{
// One frame: a clear, a state object, two vertex-coloured quads and a
// triangle from a vertex buffer, read back.
std::vector<uint8_t> DrawFrame(GfxDevice& device, GpuProgram* program, const CreateGpuProgramOutput& outputs)
{
    // The target has a texture ID of its own and is 32 by 32, the size that the viewport, the
    // image and the readback below also use.
    RenderSurfaceBase* target = device.CreateRenderColorSurface(device.CreateTextureID(), 32, 32, 1, 1, 2, 0, 0);
    GfxRenderTargetSetup setup;
    setup.color[0] = target;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    device.SetRenderTargets(setup);
    device.SetViewport(RectInt{0, 0, 32, 32});
    device.SetRasterState(device.CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
    const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    device.Clear(kGfxClearColor, clear, 1.0f, 0);
    // Index 0 stays empty and index 1 holds the program; the parameter sets and value blocks use
    // the same indices.
    GpuProgram* programs[kShaderStageCount] = {nullptr, program};
    const GpuProgramParameters* params[kShaderStageCount] = {nullptr, outputs.params.get()};
    const ShaderInputMap inputs = outputs.channels->ToInputMap();
    const uint8_t* values[kShaderStageCount] = {nullptr, nullptr};
    if (auto* client = dynamic_cast<GfxDeviceClient*>(&device))
    {
        // The shaders are set on the real device itself, past the command stream. The render
        // thread normally drives that device, so this thread takes ownership first and gives it
        // back before more drawing is recorded.
        client->AcquireThreadOwnership();
        static_cast<GfxThreadableDevice*>(client->GetRealDevice())->SetShadersThreadable(programs, params, values);
        client->ReleaseThreadOwnership();
    }
    else
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, params, values);
    for (int i = 0; i < 2; ++i)
    {
        // The quads lie side by side: x runs from -1 to 0 in the first pass and from 0 to 1 in the
        // second, and y from -1 to 0.5 in both.
        const float x0 = i == 0 ? -1.0f : 0.0f;
        device.ImmediateBegin(kPrimitiveQuads);
        // A colour holds for the vertices after it. The two lower corners get this one and the two
        // upper corners get green, so the frame contains a gradient and not just flat areas.
        device.ImmediateColor(1.0f, i == 0 ? 0.5f : 0.0f, 0.25f, 1.0f);
        device.ImmediateVertex(x0, -1.0f, 0.0f);
        device.ImmediateVertex(x0 + 1.0f, -1.0f, 0.0f);
        device.ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
        device.ImmediateVertex(x0 + 1.0f, 0.5f, 0.0f);
        device.ImmediateVertex(x0, 0.5f, 0.0f);
        device.ImmediateEnd();
    }
    // And a triangle from a vertex buffer: position and packed colour.
    struct Vertex
    {
        float x, y;
        uint8_t color[4];
    };
    const Vertex triangle[3] = {
        {-1.0f, 0.5f, {255, 0, 255, 255}}, {1.0f, 0.5f, {0, 255, 255, 255}}, {0.0f, 1.0f, {255, 255, 0, 255}}};
    VertexBuffer* vertices = device.CreateVertexBuffer();
    device.UpdateVertexBuffer(vertices, 0, 0, sizeof(triangle), triangle, 0);
    ChannelInfoLayout layout{};
    // The layout has to agree with Vertex: two floats from byte 0, then four colour bytes from
    // byte 8. The stride is 12 bytes.
    layout.channels[0] = ChannelInfo{0, 0, 0, 2};
    layout.channels[2] = ChannelInfo{0, 8, 2, 4};
    const VertexStreamSource stream{vertices, sizeof(Vertex)};
    const DrawBuffersRange range{kPrimitiveTriangles, 0, 0, 0, 0, 3, 1};
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, device.GetVertexDeclaration(layout), inputs);
    // The nonzero fill keeps bytes that the readback failed to write from passing as zeros that
    // were drawn.
    std::vector<uint8_t> pixels(32 * 32 * 4, 0xCD);
    ImageReference image(32, 32, 32 * 4, kTexFormatRGBA32, pixels.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, 32, 32, 0, 0));
    // The target is unbound before it is destroyed, so the device is not left with a destroyed
    // surface as its current one.
    setup.color[0] = nullptr;
    device.SetRenderTargets(setup);
    device.DestroyRenderSurface(target);
    device.DeleteVertexBuffer(vertices);
    return pixels;
}
} // namespace

TEST(ThreadedFrame, AFrameThroughTheRenderThreadReadsBackAsTheDirectFrame)
{
    std::vector<uint8_t> direct;
    {
        GfxDeviceGLES* device = MakeGLESDevice();
        ASSERT_NE(device, nullptr);
        CreateGpuProgramOutput outputs;
        GpuProgram* program = device->CreateGpuProgram(kVertexColor, &outputs);
        ASSERT_NE(program, nullptr);
        // The checks that follow read the blue byte of column 16 in rows 4 and 28, one in the
        // quads and one in the triangle. The clear colour has 0.6 * 255 = 153 there. Without them,
        // two frames showing only the clear would compare as equal.
        direct = DrawFrame(*device, program, outputs);
        // The quads and the triangle drew over the clear colour.
        for (int y : {4, 28})
            EXPECT_NE(direct[(size_t(y) * 32 + 16) * 4 + 2], 153) << y;
        delete program;
        DestroyGLESDevice(device);
    }
    // Turns off Mesa's on-disk shader cache before a device is made. The last argument 0 leaves a
    // value that is already in the environment as it is.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    SetSelectedRenderingAPIOverride(3);
    TextureIdMap::Initialize();
    RegisterGraphicsDeviceFactories();
    auto* client = static_cast<GfxDeviceClient*>(CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateThreaded));
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(client->GetWorker()->HasRenderThread());
    // No context is current on this thread after creation, as the render thread is the one that
    // uses it.
    EXPECT_EQ(GetCurrentGLContext(), nullptr);
    CreateGpuProgramOutput outputs;
    GpuProgram* program = client->CreateGpuProgram(kVertexColor, &outputs);
    ASSERT_NE(program, nullptr);
    const std::vector<uint8_t> threaded = DrawFrame(*client, program, outputs);
    // The program goes back through the client, which created it, and not through a plain delete
    // as in the direct case.
    client->DestroyGpuProgram(program);
    // All 4096 bytes must agree exactly, with no tolerance for rounding: both frames come from the
    // same DrawFrame calls.
    EXPECT_EQ(threaded, direct);
    DeleteGfxDeviceClient(client);
    SetSelectedRenderingAPIOverride(-1);
    ResetGraphicsCaps();

    // This platform's renderers are not client-capable, so creation passes
    // the direct flag with the threaded one: the device itself, no client.
    SetGfxThreadingMode(5);
    SetSelectedRenderingAPIOverride(3);
    GfxDevice* direct11 = CreateGfxDevice(kGfxRendererOpenGLES3x, kGfxCreateThreaded | kGfxCreateDirect);
    ASSERT_NE(direct11, nullptr);
    // The null cast shows that this is no client, which is why the device is destroyed with
    // DestroyGLESDevice and not with DeleteGfxDeviceClient.
    EXPECT_EQ(dynamic_cast<GfxDeviceClient*>(direct11), nullptr);
    EXPECT_EQ(GetGfxThreadingMode(), 5);
    GfxDeviceGLES* gles = static_cast<GfxDeviceGLES*>(direct11);
    DestroyGLESDevice(gles);
    SetGfxThreadingMode(0);
}
