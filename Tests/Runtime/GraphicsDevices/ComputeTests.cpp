// Compute on an OpenGL ES 3.1 context: dispatches writing images and
// storage buffers, the barriers they leave for later draws, random-write
// slots, plain uniforms and the program that fails to link.
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/OpenGLES/ComputeGLES.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>
#include <memory>
#include <string>

namespace
{
// The recorder is a plain function pointer in the GL table and gets no context argument, so the
// list has to be reachable without one. It outlives a single test, which is why SetUp clears it.
std::vector<GLbitfield>& Barriers()
{
    static std::vector<GLbitfield> barriers;
    return barriers;
}
// Holds the driver's function while the recorder sits in the table. SetUp fills it and TearDown
// puts it back.
PFNGLMEMORYBARRIERPROC s_RealBarrier = nullptr;
// Notes the bits in call order, then forwards them. Without the forward the driver would not wait
// for the shader's writes, and the read-backs could show old contents.
void GL_APIENTRY RecordBarrier(GLbitfield bits)
{
    Barriers().push_back(bits);
    s_RealBarrier(bits);
}

// Each invocation stores its own coordinates: what the read-back checks.
const char kWriteImage[] = "#version 310 es\n"
                           "layout(local_size_x = 1, local_size_y = 1) in;\n"
                           "layout(rgba8, binding = 0) writeonly uniform highp image2D target;\n"
                           "void main() {\n"
                           "  ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
                           "  imageStore(target, p, vec4(float(p.x) / 255.0, float(p.y) / 255.0, 1.0, 1.0));\n"
                           "}\n";

// Four invocations to a group, so n groups fill 4 * n elements, each with its index times scale.x.
// The buffer sits at binding 1, and the test has to bind it there.
const char kWriteBuffer[] = "#version 310 es\n"
                            "layout(local_size_x = 4) in;\n"
                            "uniform highp vec4 scale;\n"
                            "layout(std430, binding = 1) buffer Values { highp float v[]; };\n"
                            "void main() { v[gl_GlobalInvocationID.x] = scale.x * float(gl_GlobalInvocationID.x); }\n";

// Compiles, but a compute program without a group size cannot link.
const char kNoGroupSize[] = "#version 310 es\n"
                            "layout(std430, binding = 0) buffer Values { highp float v[]; };\n"
                            "void main() { v[0] = 1.0; }\n";

// The length passed includes the terminating zero, hence the + 1.
void* Program(GfxDevice* device, const char* source)
{
    return device->CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), std::strlen(source) + 1);
}

// Runs each test on a level 3 device with glMemoryBarrier replaced by the recorder, so tests can
// check which barriers were issued and when. Programs made through Keep and UseTexelFetch are
// released in TearDown.
class ComputeTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        device = MakeGLESDevice(3, 3);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->GetApiLevel(), 3);
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
        // With culling off, the quad of FullQuad is drawn whichever way it winds on the target.
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
        // The driver's pointer must be read before the recorder is installed; the other way round,
        // RecordBarrier would forward to itself without end.
        s_RealBarrier = device->GetApi().gl.glMemoryBarrier;
        device->GetApi().gl.glMemoryBarrier = &RecordBarrier;
        Barriers().clear();
    }
    void TearDown() override
    {
        // Everything here goes through the device or its table, so the base class's teardown has
        // to come last.
        for (void*& program : m_Programs)
            device->DestroyComputeProgram(program);
        for (GpuProgram* program : m_Graphics)
            delete program;
        device->GetApi().gl.glMemoryBarrier = s_RealBarrier;
        GLESDeviceTest::TearDown();
    }
    // Hands the program back so that creation can be wrapped in place. It runs before the caller's
    // null check, so the list may hold a null as well.
    void* Keep(void* program)
    {
        m_Programs.push_back(program);
        return program;
    }
    // Binds the program at stage index 1 with its parameter table and no values. The output record
    // is stored in the fixture because the device is given a pointer into it.
    void UseTexelFetch()
    {
        m_Outputs.push_back(std::make_unique<CreateGpuProgramOutput>());
        GpuProgram* program = device->CreateGpuProgram(kTexelFetch, m_Outputs.back().get());
        ASSERT_NE(program, nullptr);
        m_Graphics.push_back(program);
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, m_Outputs.back()->params.get()};
        const uint8_t* values[kShaderStageCount] = {nullptr, nullptr};
        device->SetShadersThreadable(programs, parameters, values);
    }
    // The corners run around the square from -1 to 1, starting at the lower left, as one immediate
    // quad.
    void FullQuad()
    {
        device->ImmediateBegin(kPrimitiveQuads);
        device->ImmediateVertex(-1.0f, -1.0f, 0.0f);
        device->ImmediateVertex(1.0f, -1.0f, 0.0f);
        device->ImmediateVertex(1.0f, 1.0f, 0.0f);
        device->ImmediateVertex(-1.0f, 1.0f, 0.0f);
        device->ImmediateEnd();
    }

    std::vector<void*> m_Programs;
    std::vector<GpuProgram*> m_Graphics;
    // Held by pointer, so a record keeps its address when the vector grows.
    std::vector<std::unique_ptr<CreateGpuProgramOutput>> m_Outputs;
};
} // namespace

TEST_F(ComputeTest, AnImageWrittenByADispatchIsFetchedAfterOneBarrier)
{
    RenderSurfaceBase* image = MakeColor(16, 16);
    void* program = Keep(Program(device, kWriteImage));
    ASSERT_NE(program, nullptr);
    const ComputeBufferBinding writable{image->textureID, int32_t(0x80000000u), -1, -1, 0};
    ComputeResourceBindings resources;
    resources.writables = &writable;
    resources.writableCount = 1;
    device->UpdateComputeResources2(resources);
    // Groups of one invocation each: 16 * 16 * 1 gives 256 invocations, one per pixel of the
    // image.
    device->DispatchComputeProgram(program, 16, 16, 1);
    // A dispatch issues no barrier itself. Which bits are needed depends on how the image is used
    // next, so the wait is left to that use.
    EXPECT_TRUE(Barriers().empty());

    SetTarget(MakeColor(16, 16));
    device->SetViewport(RectInt{0, 0, 16, 16});
    UseTexelFetch();
    const GfxTextureBinding binding{0, 0, image->textureID};
    device->SetTextures(1, 1, &binding);
    FullQuad();
    // Checked before the pixels are read back, so the read cannot add to the count.
    ASSERT_EQ(Barriers().size(), 1u);
    EXPECT_EQ(Barriers()[0], GLbitfield(GL_TEXTURE_FETCH_BARRIER_BIT));
    // Binding and drawing again with no dispatch in between finds the write already waited for, so
    // the count stays at 1.
    device->SetTextures(1, 1, &binding);
    FullQuad();
    EXPECT_EQ(Barriers().size(), 1u);

    const std::vector<uint8_t> pixels = Read(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // The shader stored x / 255 in an 8-bit channel, which reads back as exactly x: pixel
            // (5, 9) holds 5, 9, 255, 255.
            const uint8_t* p = Pixel(pixels, 16, x, y);
            ASSERT_EQ(p[0], x);
            ASSERT_EQ(p[1], y);
            ASSERT_EQ(p[2], 255);
            ASSERT_EQ(p[3], 255);
        }
}

TEST_F(ComputeTest, CopiesIntoAnImageWrittenByADispatchWaitForItOnce)
{
    RenderSurfaceBase* image = MakeColor(16, 16);
    void* program = Keep(Program(device, kWriteImage));
    ASSERT_NE(program, nullptr);
    const ComputeBufferBinding writable{image->textureID, int32_t(0x80000000u), -1, -1, 0};
    ComputeResourceBindings resources;
    resources.writables = &writable;
    resources.writableCount = 1;
    device->UpdateComputeResources2(resources);
    device->DispatchComputeProgram(program, 16, 16, 1);

    SetTarget(MakeColor(16, 16));
    // The image the dispatch wrote is the destination here and the current target is the source.
    device->GrabIntoRenderTexture(image, nullptr, 0, 0, 16, 16);
    // Three separate calls in this order, not one call with the bits combined, since the recorder
    // adds an entry per call.
    EXPECT_EQ(Barriers(), (std::vector<GLbitfield>{GL_FRAMEBUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT,
                                                   GL_PIXEL_BUFFER_BARRIER_BIT}));
    // Nothing has written the image since the first copy, so the second adds no barrier.
    device->GrabIntoRenderTexture(image, nullptr, 0, 0, 16, 16);
    EXPECT_EQ(Barriers().size(), 3u);
}

TEST_F(ComputeTest, StorageBuffersRoundTripAndTakeADispatchWithAUniform)
{
    const int id = device->CreateComputeBufferID();
    // Eight elements of 4 bytes make 32 bytes, the size of the float arrays used below.
    device->CreateComputeBuffer(id, 8, 4, 0);
    // Starts as ones in spite of its name, so the zeros checked below must have come from the new
    // buffer.
    float zeros[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    device->GetComputeBufferData(id, zeros, sizeof(zeros));
    for (float value : zeros)
        EXPECT_EQ(value, 0.0f);
    const float given[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device->SetComputeBufferData(id, given, sizeof(given));
    float back[8] = {};
    device->GetComputeBufferData(id, back, sizeof(back));
    EXPECT_EQ(std::memcmp(back, given, sizeof(given)), 0);

    void* program = Keep(Program(device, kWriteBuffer));
    ASSERT_NE(program, nullptr);
    // The test needs the GL name because the linker chooses the uniform's location.
    const GLuint name = static_cast<ComputeProgramGLES*>(program)->program;
    const ComputeUniformDesc scale{device->GetApi().gl.glGetUniformLocation(name, "scale"), 0, 1, 4, 1};
    // GL answers -1 for a name that is not an active uniform, and the updates below would then
    // test nothing.
    ASSERT_GE(scale.location, 0);
    // The 1 after the ID matches binding = 1 in kWriteBuffer.
    const ComputeBufferBinding writable{id, 1, -1, -1, 0};
    ComputeResourceBindings resources;
    resources.writables = &writable;
    resources.writableCount = 1;
    device->UpdateComputeResources2(resources);
    {
        MessageLog log;
        // Five floats for a float4: set, with the excess discarded.
        const float five[5] = {2.0f, 0.0f, 0.0f, 0.0f, 9.0f};
        // The size is in bytes: 20 bytes are 5 floats, one more than the vector takes.
        device->UpdateComputeConstantBuffers(program, scale, sizeof(five), five);
        EXPECT_TRUE(log.Contains("ComputeShader: Trying to set uniform with 5 elements whereas only 4 were expected. "
                                 "The excess data is being discarded."));
        // Three are refused: the value stays 2.
        const float three[3] = {7.0f, 7.0f, 7.0f};
        device->UpdateComputeConstantBuffers(program, scale, sizeof(three), three);
        EXPECT_TRUE(log.Contains("ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. "
                                 "Could not set uniform."));
    }
    // Two groups of four give invocations 0 to 7, and with scale.x still 2 the buffer becomes 0,
    // 2, 4 up to 14. Had the refused update gone through, the factor would be 7.
    device->DispatchComputeProgram(program, 2, 1, 1);
    device->GetComputeBufferData(id, back, sizeof(back));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(back[i], 2.0f * float(i)) << i;
    // The read waited for the shader's writes.
    EXPECT_FALSE(Barriers().empty());
    device->DestroyComputeBuffer(id);
    device->GetComputeBufferData(id, back, sizeof(back)); // gone: nothing happens
}

TEST_F(ComputeTest, RandomWriteSlotsHoldOneKindAndClearUpToTheHighest)
{
    MessageLog log;
    device->SetRandomWriteTargetTexture(3, 21);
    // Setting a buffer in slot 3 evicts texture 21, so a slot never answers with both kinds.
    device->SetRandomWriteTargetBuffer(3, 5);
    EXPECT_EQ(device->GetRandomWriteTexture(3), 0);
    EXPECT_EQ(device->GetRandomWriteBuffer(3), 5);
    // Slot 0 is set after slot 3 and must not lower the highest slot; the buffer in slot 5 then
    // raises it to 5.
    device->SetRandomWriteTargetTexture(0, 22);
    device->SetRandomWriteTargetBuffer(5, 6);
    EXPECT_EQ(device->GetRandomWriteHighest(), 5);
    EXPECT_TRUE(device->HasRandomWriteTargets());

    // Both indices are refused with a message, and the highest slot stays 5 because neither call
    // changes the record.
    device->SetRandomWriteTargetTexture(8, 23);
    device->SetRandomWriteTargetBuffer(-1, 7);
    EXPECT_TRUE(log.Contains("Random write target index out of bounds"));
    EXPECT_EQ(device->GetRandomWriteHighest(), 5);

    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasRandomWriteTargets());
    // Slots 0 to 5 are read, the whole span up to the highest one set, including those that were
    // never used.
    for (int i = 0; i <= 5; ++i)
    {
        EXPECT_EQ(device->GetRandomWriteTexture(i), 0);
        EXPECT_EQ(device->GetRandomWriteBuffer(i), 0);
    }
}

TEST_F(ComputeTest, CopyingTheCountOfABufferWithoutCounterChangesNothing)
{
    const int source = device->CreateComputeBufferID(), destination = device->CreateComputeBufferID();
    device->CreateComputeBuffer(source, 4, 4, 0);
    device->CreateComputeBuffer(destination, 4, 4, 0);
    // Distinct values other than zero, so a count written over any element would show, even a
    // count of 0.
    const uint32_t marks[4] = {11, 12, 13, 14};
    device->SetComputeBufferData(destination, marks, sizeof(marks));
    device->CopyComputeBufferCount(source, destination, 0);
    // No buffer was created under ID 999, so this copy has no destination and must do nothing.
    device->CopyComputeBufferCount(source, 999, 0);
    uint32_t back[4] = {};
    device->GetComputeBufferData(destination, back, sizeof(back));
    EXPECT_EQ(std::memcmp(back, marks, sizeof(marks)), 0);
}

// The link failure leaves a record callers may hold, but it is never used.
TEST_F(ComputeTest, AProgramThatFailsToLinkIsKeptButNeverUsed)
{
    MessageLog log;
    void* program = Keep(Program(device, kNoGroupSize));
    ASSERT_NE(program, nullptr);
    // The failed link is marked by an all-ones program name, while the record itself stays
    // allocated for its holder.
    EXPECT_EQ(static_cast<ComputeProgramGLES*>(program)->program, GLuint(-1));
    EXPECT_TRUE(log.Contains("ERROR: Unable to link compute shader!"));

    // Counting starts after creation, so the calls made to compile and link are left out of the
    // total.
    GLCallCounting::Enable(device->GetApi().gl);
    GLCallCounting::Reset();
    device->DispatchComputeProgram(program, 1, 1, 1);
    // The second dispatch shows that the message about the unused program is not repeated.
    device->DispatchComputeProgram(program, 1, 1, 1);
    const float value[4] = {};
    device->UpdateComputeConstantBuffers(program, ComputeUniformDesc{0, 0, 1, 4, 1}, sizeof(value), value);
    // Read before counting is switched off and before the checks below.
    const uint64_t calls = GLCallCounting::Total();
    GLCallCounting::Disable(device->GetApi().gl);
    EXPECT_EQ(calls, 0u);
    // Counts occurrences by restarting the search one character past the last match; one is
    // expected after two dispatches and a uniform update.
    size_t count = 0;
    for (size_t at = MessageLog::Text().find("failed to link; it is not used"); at != std::string::npos;
         at = MessageLog::Text().find("failed to link; it is not used", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);

    // A text that does not compile gives no record at all.
    EXPECT_EQ(Program(device, "#version 310 es\nthis is not glsl\n"), nullptr);
}

TEST(ComputeWithoutSupport, AnES3DeviceMakesNoProgramsOrBuffers)
{
    GfxDeviceGLES* device = MakeGLESDevice(3, 2);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Program(device, kWriteBuffer), nullptr);
    // An ID is handed out even without compute support; what must be missing is the buffer behind
    // it.
    const int id = device->CreateComputeBufferID();
    device->CreateComputeBuffer(id, 4, 4, 0);
    EXPECT_EQ(device->FindComputeBuffer(id), nullptr);
    // The cells start with non-null addresses, so the nulls checked below must have been written
    // by the call.
    void* cells[2] = {&cells, &cells};
    const uint32_t sizes[2] = {16, 32};
    device->CreateComputeConstantBufferArray(2, sizes, cells);
    EXPECT_EQ(cells[0], nullptr);
    EXPECT_EQ(cells[1], nullptr);
    DestroyGLESDevice(device);
}
