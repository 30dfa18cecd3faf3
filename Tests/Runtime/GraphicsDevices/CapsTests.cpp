// Capability detection on Mesa's software renderer.
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include "Platform/GLES/GLESPlatform.h"
#include "Runtime/GraphicsDevices/OpenGLES/CapsGLES.h"

// Checks the capability record that device creation fills and that GetGraphicsCaps hands out,
// along with the extension queries and entry point lookups behind it. The fixture tests use a
// ready device, while the plain tests make their own and destroy it at the end. Where a test takes
// entry points away, it edits the device's table and runs InitGLESCaps again, because the record
// does not follow the table by itself. Such a test copies the table first and puts it back before
// it ends.
TEST_F(GLESDeviceTest, LimitsAreCappedAndThePowerVRPathIsForced)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.gles.maxAttributes, 11);
    EXPECT_EQ(caps.maxTexUnits, 32);
    EXPECT_EQ(caps.maxTexImageUnits, 32);
    EXPECT_EQ(caps.gles.isPowerVR, 1);
    EXPECT_EQ(caps.gles.isPowerVROrMali, 1);
    EXPECT_NE(caps.rendererString.find("llvmpipe"), std::string::npos);
    EXPECT_EQ(caps.gles.esMajorVersion, 3);
    EXPECT_EQ(caps.fullVersionString, caps.versionString);
    EXPECT_EQ(caps.shaderCaps, 40);
    EXPECT_EQ(caps.gles.shaderTagCount, 1);
    EXPECT_STREQ(caps.gles.shaderTags[0], "gles3 ");
    EXPECT_EQ(caps.supportsRenderTextureFormat[0], 1);
    EXPECT_EQ(caps.supportsRenderTextureFormat[4], 1);
    EXPECT_EQ(caps.gles.directStateAccess, 0); // no named forms on ES
}

TEST(GLESCapsTest, ForceClampedKeepsCoreFeaturesAndDropsExtensions)
{
    const char* argv[] = {"test", "-force-clamped"};
    // The switch has to be stored before the device is made, since the capabilities are gathered
    // during creation.
    StoreCommandLine(2, argv);
    GfxDeviceGLES* device = MakeGLESDevice();
    ASSERT_NE(device, nullptr);
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.gles.isClamped, 1);
    // sRGB textures, instancing and mapped ranges belong to core ES 3.0, so dropping the
    // extensions leaves them on. Anisotropy and timer queries exist on ES as extensions and go
    // away.
    EXPECT_EQ(caps.gles.hasSRGBTextures, 1);
    EXPECT_EQ(caps.hasInstancing, 1);
    EXPECT_EQ(caps.gles.hasMapbufferRange, 1);
    EXPECT_EQ(caps.maxAnisoLevel, 1);
    EXPECT_EQ(caps.hasAnisoFilter, 0);
    EXPECT_EQ(caps.supportsTextureFormat[30], 0);
    EXPECT_EQ(caps.hasTimerQuery, 0);
    DestroyGLESDevice(device);
}

TEST(GLESCapsTest, NoExtensionsAnswersFalseAndFillsNoExtensionSlot)
{
    const char* argv[] = {"test", "-no-extensions"};
    StoreCommandLine(2, argv);
    GfxDeviceGLES* device = MakeGLESDevice(2);
    ASSERT_NE(device, nullptr);
    GLApiGLES& api = device->GetApi();
    EXPECT_FALSE(HasGLExtension(api, "GL_EXT_texture_storage"));
    EXPECT_FALSE(HasGLExtension(api, "GL_KHR_debug"));
    // Every extension-gated slot holds the core export or nothing.
    EXPECT_EQ(reinterpret_cast<void*>(api.gl.glInvalidateFramebuffer), GetGLProcAddress("glInvalidateFramebuffer"));
    // Comparing with the lookup holds on any context: where the core function is absent, both
    // sides are null.
    EXPECT_EQ(reinterpret_cast<void*>(api.gl.glTexStorage2D), GetGLProcAddress("glTexStorage2D"));
    EXPECT_EQ(reinterpret_cast<void*>(api.gl.glBlendBarrier), GetGLProcAddress("glBlendBarrier"));
    // This name has no core export, so with extensions off nothing may fill it.
    EXPECT_EQ(api.gl.glMapBufferOES, nullptr);
    DestroyGLESDevice(device);
}

TEST_F(GLESDeviceTest, ExtensionsMatchWholeNamesOnly)
{
    GLApiGLES& api = device->GetApi();
    EXPECT_TRUE(HasGLExtension(api, "GL_EXT_texture_filter_anisotropic"));
    // This is a prefix of the name found above, so a plain substring search would wrongly answer
    // true.
    EXPECT_FALSE(HasGLExtension(api, "GL_EXT_texture_filter"));
    const std::string text = GetGLExtensionsString(api);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], ' ');
    EXPECT_NE(text.find(" GL_EXT_texture_filter_anisotropic"), std::string::npos);
}

TEST_F(GLESDeviceTest, TheLoaderIsNotTrustedForUnlistedNames)
{
    // It answers for any name, so only listed extensions may use it.
    EXPECT_NE(GLESPlatform::GetExtensionProcAddress("glNoSuchFunctionAnywhere"), nullptr);
    // The same made-up name gets null here, which is what lets a non-null answer count as support.
    EXPECT_EQ(GetGLProcAddress("glNoSuchFunctionAnywhere"), nullptr);
    EXPECT_NE(GetGLProcAddress("glClear"), nullptr);
}

TEST_F(GLESDeviceTest, AFeatureWithoutItsEntryPointIsOff)
{
    GLApiGLES& api = device->GetApi();
    // A copy by value, so the edits below cannot reach it.
    GLEntryPoints saved = api.gl;
    api.gl.glGenSamplers = nullptr;
    api.gl.glBlitFramebuffer = nullptr;
    api.gl.glDrawArraysInstanced = nullptr;
    InitGLESCaps(api, GetGraphicsCaps(), 2);
    EXPECT_EQ(GetGraphicsCaps().gles.hasSamplerObject, 0);
    EXPECT_EQ(GetGraphicsCaps().gles.hasFramebufferBlit, 0);
    EXPECT_EQ(GetGraphicsCaps().hasInstancing, 0);
    api.gl = saved;
    InitGLESCaps(api, GetGraphicsCaps(), 2);
    EXPECT_EQ(GetGraphicsCaps().gles.hasSamplerObject, 1);
}

// A mode is taken only with the named forms it calls.
TEST(GLESCapsTest, DirectStateAccessStepsDownToTheNamedFormsItHas)
{
    GfxDeviceGLES* device = MakeGLESDevice(3, 13);
    ASSERT_NE(device, nullptr);
    GLApiGLES& api = device->GetApi();
    EXPECT_EQ(GetGraphicsCaps().gles.directStateAccess, 2);
    const GLEntryPoints saved = api.gl;
    // Mode 2 needs this function. Without it the mode falls to 1, and once glNamedBufferSubData is
    // gone too it falls to 0.
    api.gl.glCreateRenderbuffers = nullptr;
    InitGLESCaps(api, GetGraphicsCaps(), 13);
    EXPECT_EQ(GetGraphicsCaps().gles.directStateAccess, 1);
    api.gl.glNamedBufferSubData = nullptr;
    InitGLESCaps(api, GetGraphicsCaps(), 13);
    EXPECT_EQ(GetGraphicsCaps().gles.directStateAccess, 0);
    api.gl = saved;
    InitGLESCaps(api, GetGraphicsCaps(), 13);
    EXPECT_EQ(GetGraphicsCaps().gles.directStateAccess, 2);
    DestroyGLESDevice(device);
}
