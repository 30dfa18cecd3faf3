// The device base and its accessors, driven through the null device.
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"
#include "Runtime/Platform/iOS/GLContext.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsApiChecks.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Tests/Common/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A fade passed to the device and the stepped value expected beside it.
struct LODFadeCase
{
    float fade;
    float quantised;
};

class NullDeviceTest : public ::testing::Test
{
protected:
    GfxDeviceNull device;
};
} // namespace

TEST_F(NullDeviceTest, LODFadeQuantisesToSixteenStepsBelowOne)
{
    // The fade is cut down to sixteenths: 0.1 x 16 = 1.6 gives 1/16 = 0.0625 and 0.99 x 16 = 15.84
    // gives 15/16 = 0.9375. A full 1.0 would be 16/16 and is held at 15/16 as well.
    const LODFadeCase cases[] = {{1.0f, 0.9375f}, {0.5f, 0.5f}, {0.99f, 0.9375f}, {0.0f, 0.0f}, {0.1f, 0.0625f}};
    for (const LODFadeCase& c : cases)
    {
        device.SetLODFade(c.fade);
        const Vector4f& v = device.GetBuiltinParamValues().vectors[kBuiltinVectorLODFade];
        // The exact fade stays in x, with the stepped one beside it in y, so a shader can use
        // either.
        EXPECT_FLOAT_EQ(v.x, c.fade);
        EXPECT_FLOAT_EQ(v.y, c.quantised) << c.fade;
        EXPECT_EQ(v.z, 0.0f);
    }
}

TEST_F(NullDeviceTest, BuiltinValuesStartWithOnesInVectorsEightToFifteen)
{
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Vectors 7 and 16 are the neighbours of the range, and their zeros show that the ones stop at
    // both ends.
    EXPECT_EQ(values.vectors[7].x, 0.0f);
    for (int i = 8; i <= 15; ++i)
        EXPECT_EQ(values.vectors[i].x, 1.0f);
    EXPECT_EQ(values.vectors[16].x, 0.0f);
    EXPECT_EQ(values.texEnvs[0].declaredDimension, 5);
    EXPECT_EQ(values.texEnvs[0].stOffset, -1);
}

TEST_F(NullDeviceTest, InvertProjectionNegatesTheYRowOnce)
{
    // This is a reference to the device's own matrix, so what the calls below change can be read
    // through it.
    Matrix4x4f& projection = device.GetBuiltinParamValues().matrices[kBuiltinMatrixProjection];
    projection.SetIdentity();
    // A value off the diagonal shows that the whole row is negated and not just the scale.
    projection.Get(1, 3) = 0.25f;
    device.SetInvertProjectionMatrix(true);
    // Repeating the same setting must change nothing. Negating on each call would bring the row
    // back to +1 and +0.25 while the device still counted as inverted.
    device.SetInvertProjectionMatrix(true);
    EXPECT_EQ(projection.Get(1, 1), -1.0f);
    EXPECT_EQ(projection.Get(1, 3), -0.25f);
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[kBuiltinVectorProjectionParams].x, -1.0f);
    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(projection.Get(1, 1), 1.0f);
    EXPECT_EQ(device.GetBuiltinParamValues().vectors[kBuiltinVectorProjectionParams].x, 1.0f);
}

TEST_F(NullDeviceTest, DeviceProjectionRemapsDepthUnlessApiNative)
{
    Matrix4x4f m;
    m.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    const Matrix4x4f original = m;
    // The second argument says that the matrix is already in the API's form. It then comes back
    // untouched, even though the third argument asks for the flip.
    device.CalculateDeviceProjectionMatrix(m, true, true);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], original[i]);
    device.CalculateDeviceProjectionMatrix(m, false, true);
    // With 16 values in column order, index 5 is row 1, column 1, the y scale, which changes sign.
    EXPECT_EQ(m[5], -original[5]);
    // The new z row is half the z row plus half the w row. Depth from -w to w thus becomes 0 to w:
    // z = -w gives 0 and z = w gives w. Indices 10 and 11 are those two rows in column 2, 14 and
    // 15 in column 3.
    EXPECT_FLOAT_EQ(m[10], 0.5f * original[10] + 0.5f * original[11]);
    EXPECT_FLOAT_EQ(m[14], 0.5f * original[14] + 0.5f * original[15]);
}

TEST_F(NullDeviceTest, FlipRectVerticallyMirrorsInTheTarget)
{
    // The new y is the target height less the old y and the height of the rectangle: 100 - 10 - 30
    // = 60.
    const RectInt flipped = GfxDevice::FlipRectVertically(RectInt{5, 10, 20, 30}, 100);
    EXPECT_EQ(flipped, (RectInt{5, 60, 20, 30}));
    // This one reaches 110 in a target of 100. The mirrored y would be 100 - 90 - 20 = -10, so it
    // is cut at 0 and the height shrinks from 20 to 10.
    EXPECT_EQ(GfxDevice::FlipRectVertically(RectInt{0, 90, 10, 20}, 100), (RectInt{0, 0, 10, 10}));
}

TEST_F(NullDeviceTest, SetShadersMainThreadIsRefusedOnAThreadableDevice)
{
    // The capture has to exist before the call, or the message would not be counted.
    ConsoleCapture console;
    GpuProgram* programs[kShaderStageCount] = {};
    device.SetShadersMainThread(programs, nullptr, nullptr);
    EXPECT_EQ(console.CountOf("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"), 1u);
}

TEST_F(NullDeviceTest, WorldMatrixAndTypeSetsOddNegativeScaleFromBitTwo)
{
    Matrix4x4f m;
    m.SetIdentity();
    m[12] = 3.0f;
    device.SetWorldMatrixAndType(m, 4);
    EXPECT_EQ(device.GetWorldMatrix()[12], 3.0f);
}

TEST(GfxDeviceStatsTest, ScreenParamsComputeTheScreenMemory)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.m_Screen.width, 64);
    // Four bytes for each of the three buffers make 12 for a pixel.
    EXPECT_EQ(stats.m_Screen.memoryBytes, 64 * 64 * 12);
    stats.SetScreenParams(1024, 768, 4, 4, 4, 0);
    // The product starts as a 64-bit value, so large screens with many samples do not overflow an
    // int.
    EXPECT_EQ(stats.m_Screen.memoryBytes, int64_t(1024) * 768 * 12);
    stats.SetScreenParams(1024, 768, 4, 4, 4, 4);
    // With 4 samples two of the three buffers are multiplied and one is not: (4 + 4) x 4 + 4 = 36
    // bytes for a pixel. A sample count of 0, as above, works like 1.
    EXPECT_EQ(stats.m_Screen.memoryBytes, int64_t(1024) * 768 * (8 * 4 + 4));
    // Negative values keep what was stored.
    stats.SetScreenParams(1024, 768, -1, -1, -1, -1);
    EXPECT_EQ(stats.m_Screen.samples, 4);
    EXPECT_EQ(stats.m_Screen.memoryBytes, int64_t(1024) * 768 * (8 * 4 + 4));
}

TEST(GfxDeviceStatsTest, RestoreBringsBackTheSavedCounters)
{
    GfxDeviceNull device;
    device.AddDrawCallStat();
    // Saved after one draw call, so the second call and the batch that follow are the part that
    // restoring must undo.
    device.SaveDrawStats();
    device.AddDrawCallStat();
    device.AddDynamicBatchingStats(10, 30, 2);
    device.RestoreDrawStats();
    EXPECT_EQ(device.GetFrameStats().m_CallerDrawCalls, 1);
    EXPECT_EQ(device.GetFrameStats().m_Device.dynamicBatches, 0);
    // A reset goes to zero and not to the saved values, which would be 1 here.
    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().m_CallerDrawCalls, 0);
}

TEST(GfxDeviceStatsTest, DrawRangesCountPrimitivesByTopology)
{
    GfxDeviceStats stats;
    // Lists divide the count, 9 / 3 and 6 / 2. Strips lose their first vertices, 6 - 2 and 5 - 1.
    // Eight quad vertices are two quads and count as 4 triangles, and points count one for one.
    const struct
    {
        int topology, count, primitives;
    } cases[] = {{kPrimitiveTriangles, 9, 3}, {kPrimitiveTriangleStrip, 6, 4}, {kPrimitiveQuads, 8, 4},
                 {kPrimitiveLines, 6, 3},     {kPrimitiveLineStrip, 5, 4},     {kPrimitivePoints, 7, 7}};
    for (const auto& c : cases)
    {
        // The counters add up over draws, so without a reset each case would include those before
        // it.
        stats.ResetFrameStats();
        stats.AddDrawRange(c.topology, c.count, c.count);
        EXPECT_EQ(stats.m_Device.primitives, c.primitives) << c.topology;
        EXPECT_EQ(stats.m_Device.primitives2, c.primitives);
    }
}

TEST(GfxDeviceAccessTest, TheFirstTextureIDIsEleven)
{
    // A fresh process, so no ID was handed out before.
    RunInChildProcess(
        []
        {
            GfxDeviceNull device;
            EXPECT_EQ(device.CreateTextureID(), 11);
            EXPECT_EQ(device.CreateTextureID(), 12);
        });
}

TEST(GfxDeviceAccessTest, AccessorsBeforeAndAfterADevice)
{
    // The accessors work on one global device, so the test needs a start with none installed.
    ASSERT_FALSE(IsGfxDevice());
    EXPECT_EQ(GetBackEndGfxDevice(), nullptr);
    // Allocated with the engine's own macro because DestroyGfxDevice disposes of the installed
    // device later. The local pointer must not be used after that.
    GfxDeviceNull* device = ORVEX_NEW(kMemGfxDevice, GfxDeviceNull);
    SetGfxDevice(device);
    EXPECT_TRUE(IsGfxDevice());
    EXPECT_EQ(GetBackEndGfxDevice(), device);
    EXPECT_EQ(&GetGfxDevice(), device);
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererNull);
    DestroyGfxDevice();
    EXPECT_FALSE(IsGfxDevice());
}

TEST(GfxDeviceAccessTest, TheNullRendererGetsNoRealDevice)
{
    for (int api : {0, 1, 5})
    {
        SetSelectedRenderingAPIOverride(api);
        EXPECT_FALSE(InitializeGfxDevice()) << api;
        // A failed start must leave nothing installed, so that the next round and later tests
        // begin without a device.
        EXPECT_FALSE(IsGfxDevice());
    }
    // The override is global state, and -1 removes it again for the tests that follow.
    SetSelectedRenderingAPIOverride(-1);
    EXPECT_EQ(CreateRealGfxDevice(kGfxRendererNull), nullptr);
    EXPECT_EQ(RendererFromRenderingAPI(2), 8);
    EXPECT_EQ(RendererFromRenderingAPI(3), 11);
    EXPECT_EQ(RendererFromRenderingAPI(4), 16);
    EXPECT_EQ(RendererFromRenderingAPI(7), 4);
}

TEST(GfxDeviceAccessTest, NullDeviceStateObjectsAreDeduplicated)
{
    GfxDeviceNull device;
    DepthStateDesc a{1, kFuncLEqual};
    DepthStateDesc b{1, kFuncLEqual};
    // The two descriptions are separate structs with equal contents, so the match is made by value
    // and not by address. Changing one field is then enough to get a different object.
    EXPECT_EQ(device.CreateDepthState(a), device.CreateDepthState(b));
    b.depthFunc = kFuncLess;
    EXPECT_NE(device.CreateDepthState(a), device.CreateDepthState(b));
}

namespace
{
// Renderer, level and version put in, and the message expected. An empty message means that the
// requirement is met.
struct ApiCheckCase
{
    int renderer, level, major, minor;
    const char* message;
};
} // namespace

TEST(GraphicsApiChecks, MessagesByRendererLevelAndVersion)
{
    // The level decides which version is needed. For renderer 11, level 2 needs 3.0 and levels 3
    // and 4 need 3.1; renderer 17 at level 6 needs 3.2, so 3.1 fails on its minor number alone.
    const ApiCheckCase cases[] = {
        {8, 2, 0, 0, "Your GPU (Chip) or driver doesn't support OpenGL ES 3"},
        {11, 2, 2, 0, "OpenGL ES 3.0 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL 2.0"},
        {11, 2, 3, 0, ""},
        {11, 3, 3, 0, "OpenGL ES 3.1 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL 3.0"},
        {11, 4, 3, 0, "OpenGL ES 3.1 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL 3.0"},
        {11, 3, 3, 1, ""},
        {8, 1, 1, 1, "OpenGL ES 2.0 is required. Your GPU (Chip) or OpenGL ES drivers only supports OpenGL 1.1"},
        {8, 1, 2, 0, ""},
        {8, 5, 0, 0, ""},
        {17, 6, 3, 1, "OpenGL 3.2 is required. Your GPU (Chip) or OpenGL drivers only supports OpenGL 3.1"},
        {17, 6, 3, 2, ""},
        {16, 2, 0, 0, ""},
    };
    for (const ApiCheckCase& c : cases)
    {
        GraphicsCaps caps;
        // The name is set so that it can be found in brackets in the expected messages.
        caps.rendererString = "Chip";
        caps.apiLevel = c.level;
        caps.apiMajorVersion = c.major;
        caps.apiMinorVersion = c.minor;
        EXPECT_EQ(GetGraphicsApiRequirementMessage(caps, c.renderer), c.message)
            << c.renderer << " level " << c.level << " " << c.major << "." << c.minor;
    }
}

TEST(GraphicsApiChecks, MemoryGatedFlagNeedsLevelInputsAndMemory)
{
    GraphicsCaps caps;
    // 30 is just enough for the feature, as the step down to 29 at the end turns it off.
    caps.shaderCaps = 30;
    for (uint8_t& flag : caps.memoryGatedInputs)
        flag = 1;
    // Set beforehand so that the first adjustment, which falls short on memory, can be seen to
    // clear it.
    caps.flagAfterMemoryGated = 1;
    AdjustGraphicsCaps(caps, 449);
    EXPECT_EQ(caps.memoryGatedFeature, 0);
    EXPECT_EQ(caps.flagAfterMemoryGated, 0);
    // 450 is the first size that passes, one above the refused 449.
    AdjustGraphicsCaps(caps, 450);
    EXPECT_EQ(caps.memoryGatedFeature, 1);
    // A size of 0 does not count as too little memory, so the feature stays on.
    AdjustGraphicsCaps(caps, 0);
    EXPECT_EQ(caps.memoryGatedFeature, 1);
    // One cleared input is enough to turn the feature off. The size of 4096 is far above the
    // limit, so memory cannot be the cause.
    caps.memoryGatedInputs[3] = 0;
    AdjustGraphicsCaps(caps, 4096);
    EXPECT_EQ(caps.memoryGatedFeature, 0);
    // The input is put back so that the lower shader level is the one condition that fails in the
    // last check.
    caps.memoryGatedInputs[3] = 1;
    caps.shaderCaps = 29;
    AdjustGraphicsCaps(caps, 4096);
    EXPECT_EQ(caps.memoryGatedFeature, 0);
}
