// Enum translation, pixel-format helpers and the program checks.
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include "Runtime/GraphicsDevices/OpenGLES/PixelFormatGLES.h"

// Uses no fixture: these lookups are called without a device.
TEST(GLTranslationTest, ValuesWithoutAGLEquivalentAreMarked)
{
    // OpenGL ES has no quad primitive, so the table has to give the marker instead of a value that
    // GL would reject.
    EXPECT_EQ(GLTables::Topology(kPrimitiveQuads), kGLNoEquivalent);
    EXPECT_EQ(GLTables::Topology(kPrimitiveTriangleStrip), GLenum(GL_TRIANGLE_STRIP));
    EXPECT_EQ(GLTables::BlendOperation(5), kGLNoEquivalent);
    // This index reaches the equations of the KHR advanced blend extension.
    EXPECT_EQ(GLTables::BlendOperation(21), GLenum(GL_MULTIPLY_KHR));
    // A comparison that always passes has the same effect on a fragment as no comparison.
    EXPECT_EQ(GLTables::CompareFunction(kFuncDisabled), GLenum(GL_ALWAYS));
    EXPECT_EQ(GLTables::StencilOperation(6), GLenum(GL_INCR_WRAP));
    EXPECT_EQ(GLTables::MinFilter(2, false), kGLNoEquivalent);
    EXPECT_EQ(GLTables::ReadDrawBuffer(3), GLenum(GL_COLOR_ATTACHMENT0));
    EXPECT_EQ(GLTables::Capability(kGLCapScissorTest), GLenum(GL_SCISSOR_TEST));
}

TEST_F(GLESDeviceTest, RenderTextureFormatsTranslateBothWays)
{
    const GLTranslation& table = *device->GetApi().translation;
    // Find goes from the GL format to the table index and Get goes the other way. A format with no
    // entry must give the marker, since any small number would read as a valid index.
    EXPECT_EQ(table.FindRenderTextureFormat(GL_RGB565), 4u);
    EXPECT_EQ(table.FindRenderTextureFormat(GL_RGB8), kGLNoEquivalent);
    EXPECT_EQ(table.GetRenderTextureFormat(0), GLenum(GL_RGBA8));
    EXPECT_EQ(table.vertexTypes[1], GL_HALF_FLOAT);
    EXPECT_EQ(table.depthFormats[2], GL_DEPTH24_STENCIL8);
    EXPECT_EQ(table.framebufferTarget[1], GL_READ_FRAMEBUFFER);
}

TEST(GLESLevelOneTest, HalfFloatVerticesUseTheExtensionType)
{
    // A child process keeps this level 2 device and the global state it sets apart from the
    // devices of the other tests.
    RunInChildProcess(
        []
        {
            GfxDeviceGLES* device = MakeGLESDevice(2);
            ASSERT_NE(device, nullptr);
            // The OES extension's constant has a different value from the core GL_HALF_FLOAT, so
            // the core one would be refused by an ES 2 driver.
            EXPECT_EQ(device->GetApi().translation->vertexTypes[1], GL_HALF_FLOAT_OES);
            // ES 2 wants an unsized internal format in glTexImage2D. The function takes no device,
            // yet PixelFormatHelpers expects GL_RGBA8 back from it, so its answer depends on the
            // device set up at the time and must be asked for before that device is destroyed.
            EXPECT_EQ(GLTexImageInternalFormat(GL_RGBA8), GLenum(GL_RGBA));
            DestroyGLESDevice(device);
        });
}

TEST_F(GLESDeviceTest, PixelFormatHelpers)
{
    EXPECT_EQ(GLInternalFormatToType(GL_DEPTH_COMPONENT24), GLenum(GL_UNSIGNED_INT));
    EXPECT_EQ(GLInternalFormatToType(GL_RGBA16F), GLenum(GL_HALF_FLOAT));
    EXPECT_EQ(GLInternalFormatToFormat(GL_RG32F), GLenum(GL_RG));
    // Start values differ from the expected 2 and false, so a call that writes nothing fails the
    // checks.
    int channels = -1;
    bool alpha = true;
    EXPECT_TRUE(GLFormatChannels(GL_RG, &channels, &alpha));
    EXPECT_EQ(channels, 2);
    EXPECT_FALSE(alpha);
    EXPECT_TRUE(GLFormatChannels(GL_ALPHA, &channels, &alpha));
    // Alpha is reported through the flag alone and is not counted as a channel.
    EXPECT_EQ(channels, 0);
    EXPECT_TRUE(alpha);
    // A missing output pointer makes the call return false.
    EXPECT_FALSE(GLFormatChannels(GL_RGBA, nullptr, &alpha));
    EXPECT_EQ(GLTexImageInternalFormat(GL_RGBA8), GLenum(GL_RGBA8));
    EXPECT_EQ(GLMinimumBlockSize(2, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG), 8);
    EXPECT_EQ(GLMinimumBlockSize(4, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG), 16);
    EXPECT_EQ(GLMinimumBlockSize(2, GL_RGBA8), 1);
    EXPECT_TRUE(IsFloatFormat(GL_R11F_G11F_B10F));
    EXPECT_TRUE(IsIntegerFormat(GL_RG32I));
    // GL reserves texture name 0 for "no texture", and it maps to id 0.
    EXPECT_EQ(RegisterGLTextureName(0, 0), 0);
    RenderSurfaceGLES* surface = CreatePlatformRenderSurface(true, PlatformSurfaceDesc{640, 480, true});
    EXPECT_EQ(surface->flags, uint32_t(kSurfaceCreateNoStorage));
    EXPECT_EQ(surface->samples, 1);
    EXPECT_EQ(surface->isBackBuffer, 1);
    device->FreeRenderSurface(surface);
}

TEST_F(GLESDeviceTest, FailedCompilesAndLinksAreReportedAndDeleted)
{
    GLApiGLES& api = device->GetApi();
    ConsoleCapture console;
    // Compiling returns a name even for bad source; the error shows up in CheckGLShader, which
    // takes the handle by reference and sets it to -1 so it cannot be used again.
    GLuint shader = CompileGLShader(api, 0, "this is not a shader");
    EXPECT_FALSE(CheckGLShader(api, shader));
    EXPECT_EQ(shader, GLuint(-1));
    EXPECT_EQ(console.CountOf("-------- GLSL error:"), 1u);
    EXPECT_EQ(console.CountOf("-------- Shader compilation failed"), 1u);
    // No shader is given for any stage, so the link below has to fail.
    GLuint program = CreateGLProgram(api, 0, 0, 0, 0, 0);
    api.gl.glLinkProgram(program);
    EXPECT_FALSE(CheckGLProgram(api, program));
    EXPECT_EQ(program, GLuint(-1));
    EXPECT_GE(console.CountOf("-------- GLSL link"), 1u);
}

TEST_F(GLESDeviceTest, DeletingTheCurrentProgramUnbindsIt)
{
    GLApiGLES& api = device->GetApi();
    GLESBlitter& blitter = device->GetFrameBuffer().GetBlitter();
    ASSERT_TRUE(blitter.Create(*device, 0));
    GLuint program = blitter.program;
    // Bound through the api object so that its record of the current program is set too; the
    // checks below ask both that record and the driver.
    api.UseGLProgram(program);
    DeleteGLProgram(api, program);
    EXPECT_EQ(program, GLuint(-1));
    EXPECT_EQ(api.GetCurrentProgram(), 0u);
    EXPECT_EQ(api.GetGLInteger(GL_CURRENT_PROGRAM), 0);
    // The program is already deleted, so its name is cleared here to keep Destroy from deleting it
    // a second time.
    blitter.program = 0;
    blitter.Destroy(*device);
}

TEST_F(GLESDeviceTest, DebugOutputPrintsDriverMessages)
{
    GLApiGLES& api = device->GetApi();
    ConsoleCapture console;
    // Calls the callback directly, without the driver. The length of -1 marks a null-terminated
    // message, and the last argument is the user pointer through which the callback gets its api
    // object.
    GLDebugMessageCallback(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, 5, GL_DEBUG_SEVERITY_HIGH, -1, "bad", &api);
    EXPECT_EQ(console.CountOf("OPENGL DEBUG: OpenGL: error(high) 5: bad (:0, )\n"), 1u) << console.Text();
    // Messages are off unless the capabilities enable them; here it is
    // switched on by hand and a real error comes back through it.
    InsertGLDebugMessage(api, "not yet");
    GetGraphicsCaps().gles.hasKHRDebug = 1;
    InitGLDebugOutput(api);
    ASSERT_TRUE(api.m_DebugOutputEnabled);
    // Not a capability GL knows, so the driver raises an error and reports it through the
    // callback.
    api.gl.glEnable(0x7FFF);
    // Empties the error queue so that this deliberate error does not turn up in a later check.
    while (api.gl.glGetError() != GL_NO_ERROR)
    {
    }
    // One message came from the direct call above and at least one more from the driver, which may
    // send several.
    EXPECT_GE(console.CountOf("OPENGL DEBUG: OpenGL: error(high)"), 2u) << console.Text();
    // The capabilities are global, so everything switched on here is undone before the next test.
    api.gl.glDebugMessageCallback(nullptr, nullptr);
    api.DisableGLCapability(kGLCapDebugOutput);
    api.DisableGLCapability(kGLCapDebugOutputSynchronous);
    GetGraphicsCaps().gles.hasKHRDebug = 0;
    api.m_DebugOutputEnabled = false;
}
