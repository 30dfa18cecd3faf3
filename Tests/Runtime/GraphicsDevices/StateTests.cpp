// Render state objects, culling and bias, matrices, viewport and scissor,
// and texture binding, with GL calls counted through the entry-point table.
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

namespace
{
// Checks the device's state caching by counting GL calls and by asking GL for the state that
// resulted. Counting is switched on in the entry-point table after the base set-up has made the
// device, and off again before the base tear-down. A typical test creates its objects, resets the
// counters, makes the call under test and reads the counts, so creation cost stays out of the
// result. A count of zero shows that a repeated state was filtered, and a glGet query shows that
// the filter did not hide a needed change.
class CountingTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        GLCallCounting::Enable(device->GetApi().gl);
    }
    void TearDown() override
    {
        GLCallCounting::Disable(device->GetApi().gl);
        GLESDeviceTest::TearDown();
    }
    GLint Integer(GLenum name) { return device->GetApi().GetGLInteger(name); }
};

// Uses the same factors for colour and alpha. The empty braces clear the fields not set here,
// including the unused bytes, which matter because they take part in the search for an equal
// state.
BlendStateDesc Blend(uint32_t mask, int src, int dst)
{
    BlendStateDesc d{};
    d.writeMask = mask;
    d.srcBlend = d.srcBlendAlpha = uint8_t(src);
    d.dstBlend = d.dstBlendAlpha = uint8_t(dst);
    return d;
}
} // namespace

TEST_F(CountingTest, EqualDescriptorsGiveOneStateObject)
{
    EXPECT_EQ(device->CreateBlendState(Blend(15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha)),
              device->CreateBlendState(Blend(15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha)));
    // The descriptors differ only in a byte named as unused, yet they give two objects: the whole
    // descriptor is the key. Callers must clear a descriptor before filling it or they lose the
    // sharing.
    BlendStateDesc unread = Blend(15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    unread.unused[0] = 1;
    EXPECT_NE(device->CreateBlendState(unread),
              device->CreateBlendState(Blend(15, kBlendSrcAlpha, kBlendOneMinusSrcAlpha)));
    const RasterStateDesc raster{kCullFront, 1, 0.5f};
    EXPECT_EQ(device->CreateRasterState(raster), device->CreateRasterState(raster));
    StencilStateDesc stencil{};
    stencil.stencilEnable = 1;
    EXPECT_EQ(device->CreateStencilState(stencil), device->CreateStencilState(stencil));
}

// With no channel written the blend factors cannot affect the colour buffer, so the device applies
// a One/Zero state with mask 0 in place of the one passed in. The applied pointer therefore
// differs from the one the caller set.
TEST_F(CountingTest, AnEmptyWriteMaskAppliesTheSubstitute)
{
    const DeviceBlendState* masked = device->CreateBlendState(Blend(0, kBlendSrcAlpha, kBlendOneMinusSrcAlpha));
    device->SetBlendState(masked);
    const DeviceBlendState* applied = device->GetAppliedBlendState();
    EXPECT_NE(applied, masked);
    EXPECT_EQ(applied->desc.writeMask, 0u);
    EXPECT_EQ(applied->desc.srcBlend, kBlendOne);
    EXPECT_EQ(applied->desc.dstBlend, kBlendZero);
    // Starts as ones so that a query that writes nothing fails the sum below.
    GLint mask[4] = {1, 1, 1, 1};
    device->GetApi().gl.glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(mask[0] + mask[1] + mask[2] + mask[3], 0);
}

TEST_F(CountingTest, ARepeatedDepthStateMakesNoGLCall)
{
    const DeviceDepthState* lequal = device->CreateDepthState(DepthStateDesc{1, kFuncLEqual});
    GLCallCounting::Reset();
    device->SetDepthState(lequal);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glEnable), 1u);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glDepthFunc), 1u);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glDepthMask), 1u);
    EXPECT_EQ(Integer(GL_DEPTH_FUNC), GL_LEQUAL);
    GLCallCounting::Reset();
    // The same state object again: the device must recognise it and leave GL alone.
    device->SetDepthState(lequal);
    EXPECT_EQ(GLCallCounting::Total(), 0u);
}

// The device derives a biased raster state from the one it is given. Forcing a cull mode derives
// it anew, and that must start from the caller's state, not from the already biased one, or the
// global bias would be added again.
TEST_F(CountingTest, GlobalBiasIsAddedOnceAlsoAfterForcingTheCullMode)
{
    device->SetGlobalDepthBias(1.5f, 0.0f);
    device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullBack, 2, 0.0f}));
    // 2 + 1.5 = 3.5 is kept as the integer 3. Adding the bias a second time would give at least 4.
    EXPECT_EQ(device->GetAppliedRasterState()->desc.depthBias, 3);
    GLfloat units = 0.0f;
    auto readUnits = [&]
    {
        GLint value = 0;
        device->GetApi().gl.glGetIntegerv(GL_POLYGON_OFFSET_UNITS, &value);
        units = float(value);
    };
    readUnits();
    EXPECT_EQ(units, 3.0f);
    device->SetForceCullMode(kCullFront);
    EXPECT_EQ(device->GetAppliedRasterState()->desc.depthBias, 3);
    EXPECT_EQ(device->GetAppliedRasterState()->desc.cullMode, kCullFront);
    readUnits();
    EXPECT_EQ(units, 3.0f);
    EXPECT_EQ(Integer(GL_CULL_FACE_MODE), GL_FRONT);
    // -1 ends the forcing, and the cull mode of the state the caller set comes back.
    device->SetForceCullMode(-1);
    EXPECT_EQ(device->GetAppliedRasterState()->desc.cullMode, kCullBack);
    device->SetGlobalDepthBias(0.0f, 0.0f);
}

// The reference value is not part of the state object; it is passed next to it. The filter must
// therefore compare both, since the same object with a new reference still needs GL calls.
TEST_F(CountingTest, StencilReferenceChangesReissueTheState)
{
    StencilStateDesc desc{};
    desc.stencilEnable = 1;
    desc.readMask = desc.writeMask = 255;
    desc.stencilFuncFront = desc.stencilFuncBack = kFuncEqual;
    const DeviceStencilState* state = device->CreateStencilState(desc);
    device->SetStencilState(state, 1);
    GLCallCounting::Reset();
    device->SetStencilState(state, 1);
    EXPECT_EQ(GLCallCounting::Total(), 0u);
    device->SetStencilState(state, 2);
    // Two calls because the front and back faces are set separately; the write mask is set once
    // for both.
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glStencilFuncSeparate), 2u);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glStencilMask), 1u);
    EXPECT_EQ(Integer(GL_STENCIL_REF), 2);
}

TEST_F(CountingTest, ATextureBoundTwiceIsBoundOnceAlsoAfterANativeCallback)
{
    const int id = device->CreateTextureID();
    device->RegisterNativeTexture(id, intptr_t(device->GetApi().CreateGLTexture(2)), 2);
    const GfxTextureBinding binding{3, 0, id};
    GLCallCounting::Reset();
    device->SetTextures(0, 1, &binding);
    device->SetTextures(0, 1, &binding);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glBindTexture), 1u);
    // Native code may have changed GL bindings behind the device's back, so the device must drop
    // what it remembers here. The next SetTextures binds again, and the one after it is filtered
    // as before.
    device->EndNativeCallback();
    GLCallCounting::Reset();
    device->SetTextures(0, 1, &binding);
    device->SetTextures(0, 1, &binding);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glBindTexture), 1u);
    device->DeleteTexture(id);
    // An ID the map does not hold binds texture 0.
    const GfxTextureBinding missing{0, 0, 987654};
    // Binding 0 matters because skipping the call would leave the previously bound texture in
    // place for the next draw.
    device->SetTextures(0, 1, &missing);
    EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0);
}

TEST_F(CountingTest, ScissorIsEnabledOnceAndDisablingItTwiceCostsNothing)
{
    GLCallCounting::Reset();
    device->SetScissorRect(RectInt{1, 2, 3, 4});
    // A new rectangle while the scissor is on changes the box but must not enable the test a
    // second time.
    device->SetScissorRect(RectInt{1, 2, 5, 6});
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glEnable), 1u);
    EXPECT_TRUE(device->IsScissorEnabled());
    EXPECT_EQ(device->GetScissorRect(), (RectInt{1, 2, 5, 6}));
    device->DisableScissor();
    // The reset comes after the first disable, so only the redundant second one is measured.
    GLCallCounting::Reset();
    device->DisableScissor();
    EXPECT_EQ(GLCallCounting::Total(), 0u);
}

// Setting the view matrix puts the world matrix back to identity, so callers must set the view
// first and the world after it. Here the x translation of 5 set before the view is lost, and it
// counts once it is set again.
TEST_F(CountingTest, ViewMatrixResetsTheWorldMatrix)
{
    Matrix4x4f world, view;
    world.SetIdentity();
    world[12] = 5.0f;
    view.SetIdentity();
    view[13] = 2.0f;
    device->SetWorldMatrix(world);
    device->SetViewMatrix(view);
    const Matrix4x4f& worldView = device->GetWorldViewMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(worldView[i], view[i]);
    // Read after GetWorldViewMatrix, by which time the two lowest dirty bits must be clear.
    EXPECT_EQ(device->GetMatrixDirty() & 3u, 0u);
    device->SetWorldMatrix(world);
    EXPECT_EQ(device->GetWorldViewMatrix()[12], 5.0f);
}

// A mipmapped minification filter on a texture without its mip levels makes the texture incomplete
// in GL, so the device must fall back to GL_LINEAR. The same settings with mipmaps give the
// trilinear filter. The query reads the texture bound to the active unit, so it relies on
// SetTextureParams leaving this one bound.
TEST_F(CountingTest, TrilinearWithoutMipmapsMinifiesLinearly)
{
    const int id = device->CreateTextureID();
    device->SetTextureParams(id, 2, 2, 1, 1, 0.0f, false, 0);
    GLint filter = 0;
    device->GetApi().gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    device->SetTextureParams(id, 2, 2, 1, 1, 0.0f, true, 0);
    device->GetApi().gl.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
    device->DeleteTexture(id);
    EXPECT_EQ(device->GetNativeTexturePointer(id), 0);
}

namespace
{
// Counts how often it is applied, in an int owned by the test, so the count outlives the program.
// It reports stages 0 and 4 alone, which lets the test tell an answer taken from HasStage from a
// constant one.
class TestProgram : public GpuProgram
{
public:
    explicit TestProgram(int* applied) : m_Applied(applied) { m_ImplType = 6; }
    void ApplyGpuProgram(const GpuProgramParameters*, const uint8_t*) override { ++*m_Applied; }
    bool HasStage(int stage) const override { return stage == 0 || stage == 4; }

private:
    int* m_Applied;
};
} // namespace

// The program sits in slot 1 and the other slots stay null. IsShaderActive must answer from that
// program's own stages, so 0 is active and 2 is not.
TEST_F(CountingTest, TheCurrentProgramIsTheGLSLProgramOfStageOne)
{
    int applied = 0;
    GpuProgram* programs[kShaderStageCount] = {};
    programs[1] = new TestProgram(&applied);
    device->SetShadersThreadable(programs, nullptr, nullptr);
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(device->IsShaderActive(0));
    EXPECT_FALSE(device->IsShaderActive(2));
    // Destroying the current program must also clear the device's pointer to it, or the two checks
    // below would go through a dangling pointer.
    device->DestroyGpuProgram(programs[1]);
    EXPECT_EQ(device->GetCurrentProgram(), nullptr);
    EXPECT_FALSE(device->IsShaderActive(0));
}

TEST_F(CountingTest, SetLODFadeOnTheDevice)
{
    device->SetLODFade(0.99f);
    // 0.99 is 15.84 sixteenths, and y holds the fraction cut down to 15/16 = 0.9375.
    EXPECT_FLOAT_EQ(device->GetBuiltinParamValues().vectors[kBuiltinVectorLODFade].y, 0.9375f);
    device->GetFrameStats().SetScreenParams(1024, 768, 4, 4, 4, 0);
    // The three 4s make 12 bytes per pixel, 9,437,184 in all. The product is formed in 64 bits so
    // that larger sizes do not overflow.
    EXPECT_EQ(device->GetFrameStats().m_Screen.memoryBytes, int64_t(1024) * 768 * 12);
}

TEST_F(CountingTest, DeletingABufferUnbindsItEverywhere)
{
    GLApiGLES& api = device->GetApi();
    const uint16_t indices[3] = {0, 1, 2};
    GLuint buffer = api.CreateGLBuffer(kGLBufferElementArray, sizeof(indices), indices, GL_STATIC_DRAW);
    // Gives the buffer a second, indexed binding beside the element array one; deletion has to
    // clear both.
    api.BindGLBufferBase(0, 2, buffer);
    api.DeleteGLBuffer(buffer);
    // DeleteGLBuffer takes the name by reference and overwrites it with -1.
    EXPECT_EQ(buffer, GLuint(-1));
    EXPECT_EQ(Integer(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0);
    GLint bound = -1;
    api.gl.glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 2, &bound);
    EXPECT_EQ(bound, 0);
}

// A deleted buffer's name may name a new buffer (drivers hand names out
// again, and binding an unused name makes one): an attribute set to it at
// the old offset must point into it, not at client memory at the offset.
TEST_F(CountingTest, AnAttributeOfADeletedBufferPointsIntoTheBufferThatTakesItsName)
{
    GLApiGLES& api = device->GetApi();
    const float vertices[8] = {};
    const int location = 3;
    const auto attributeBuffer = [&]
    {
        GLint bound = -1;
        api.gl.glGetVertexAttribiv(GLuint(location), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
        return bound;
    };
    GLuint first = api.CreateGLBuffer(kGLBufferArray, sizeof(vertices), vertices, GL_STATIC_DRAW);
    // Deleting overwrites the caller's variable, so the name is kept apart for reuse below.
    const GLuint name = first;
    // Stride 8 and offset 16 put the attribute halfway into the 32 bytes of vertex data.
    api.SetGLVertexAttribute(location, name, 0, 2, 0, 8, 16);
    ASSERT_EQ(attributeBuffer(), GLint(name));
    api.DeleteGLBuffer(first);
    EXPECT_EQ(attributeBuffer(), 0);
    api.SetGLBufferData(name, kGLBufferArray, sizeof(vertices), vertices, GL_STATIC_DRAW);
    ASSERT_EQ(api.gl.glGetError(), GLenum(GL_NO_ERROR));
    // Exactly the arguments used before the deletion. If the remembered attribute had survived it,
    // this call would be filtered out and the attribute would stay on buffer 0.
    api.SetGLVertexAttribute(location, name, 0, 2, 0, 8, 16);
    EXPECT_EQ(attributeBuffer(), GLint(name));
    GLCallCounting::Reset();
    // Once set again, the attribute is remembered again, and a repeat costs no pointer call.
    api.SetGLVertexAttribute(location, name, 0, 2, 0, 8, 16);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glVertexAttribPointer), 0u);
    GLuint second = name;
    api.DeleteGLBuffer(second);
}

TEST_F(CountingTest, DeletingATextureRebindsEveryUnitThatHeldIt)
{
    GLApiGLES& api = device->GetApi();
    GLuint texture = api.CreateGLTexture(2);
    api.BindGLTextureToUnit(0, texture, 2);
    api.BindGLTextureToUnit(3, texture, 2);
    // An active unit that does not hold the texture: deletion has to visit units 0 and 3 and then
    // return here. That is checked before the loop below, which changes the active unit itself.
    api.SetGLActiveTextureUnit(5);
    api.DeleteGLTexture(texture);
    EXPECT_EQ(Integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 5);
    for (int unit : {0, 3})
    {
        api.SetGLActiveTextureUnit(unit);
        EXPECT_EQ(Integer(GL_TEXTURE_BINDING_2D), 0) << unit;
    }
}

TEST_F(CountingTest, SingleInstanceDrawsNeverUseTheInstancedCall)
{
    GLApiGLES& api = device->GetApi();
    GLCallCounting::Reset();
    // No vertices are drawn; only the choice of entry point matters. One instance takes the plain
    // call, two take the instanced one.
    api.DrawGLArrays(kPrimitiveTriangles, 0, 0, 1);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glDrawArraysInstanced), 0u);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glDrawArrays), 1u);
    api.DrawGLArrays(kPrimitiveTriangles, 0, 0, 2);
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glDrawArraysInstanced), 1u);
    // GL keeps an error until it is read, so whatever these bare draws raised is drained here and
    // does not show up in a later check.
    while (api.gl.glGetError() != GL_NO_ERROR)
    {
    }
}
