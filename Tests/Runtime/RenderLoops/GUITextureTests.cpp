/*
 * Checks how a textured screen rectangle becomes vertices and indices, and how it is then drawn.
 * Without borders the geometry is a single quad; any non-zero border turns it into a grid of nine
 * cells. The geometry tests call the builder directly, while the draw test goes through the
 * builtin material to a device that records its draws. The last test covers the texture scale that
 * keeps padding out of view.
 */
#include "Runtime/RenderLoops/GUITexture.h"

#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/GraphicsDevices/GfxDevice/RecordingDevice.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Sized for the nine-slice case, the larger one; a plain rectangle fills only the front of both
// arrays, and vertexCount tells which was built.
struct Geometry
{
    GUITextureVertex vertices[kGUITextureSlicedVertices];
    uint16_t indices[kGUITextureSlicedIndices];
    int vertexCount;
};

// width and height are the texture's size in texels, used to turn borders into texture
// coordinates.
Geometry Build(const Rectf& screen, const Rectf& source, const GUITextureBorders& borders, int width = 64,
               int height = 32)
{
    Geometry g{};
    g.vertexCount = BuildGUITextureGeometry(screen, source, borders, kWhite, width, height, g.vertices, g.indices);
    return g;
}

} // namespace

TEST(GUITextureGeometry, APlainRectangleIsTwoTrianglesWithTheLowerEdgeAtVMin)
{
    // The far edges are added up before rounding: 10.4 + 30 = 40.4 gives 40 and 20.6 + 9.5 = 30.1
    // gives 30. The drawn height is thus 30 - 21 = 9, not a rounded 9.5.
    const Geometry g = Build(Rectf(10.4f, 20.6f, 30.0f, 9.5f), Rectf(0.25f, 0.5f, 0.5f, 0.25f), {});
    ASSERT_EQ(g.vertexCount, kGUITextureRectVertices);
    EXPECT_EQ(kGUITextureRectIndices / 3, 2);
    // Both triangles share the diagonal from 1 to 2 and wind the same way.
    EXPECT_EQ(std::vector<uint16_t>(g.indices, g.indices + 6), (std::vector<uint16_t>{0, 2, 1, 1, 2, 3}));
    // Edges rounded to whole pixels: x 10..40, y 21..30.
    const float expected[4][4] = {
        {10, 30, 0.25f, 0.5f}, {40, 30, 0.75f, 0.5f}, {10, 21, 0.25f, 0.75f}, {40, 21, 0.75f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(g.vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(g.vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(g.vertices[i].u, expected[i][2]) << i;
        EXPECT_EQ(g.vertices[i].v, expected[i][3]) << i;
        EXPECT_EQ(g.vertices[i].z, 0.0f);
        EXPECT_EQ(g.vertices[i].color, kWhite);
    }
}

TEST(GUITextureGeometry, AnyBorderMakesANineSliceOfEighteenTriangles)
{
    // A single border on one side is enough. Cells of zero width or height are still emitted, so
    // the counts do not depend on which borders are set.
    for (const GUITextureBorders& borders :
         {GUITextureBorders{1, 0, 0, 0}, GUITextureBorders{0, 0, 0, 2}, GUITextureBorders{8, 16, 4, 2}})
    {
        const Geometry g = Build(Rectf(0, 0, 100, 50), Rectf(0, 0, 1, 1), borders);
        ASSERT_EQ(g.vertexCount, kGUITextureSlicedVertices);
        EXPECT_EQ(kGUITextureSlicedIndices / 3, 18);
        for (int index : g.indices)
            EXPECT_LT(index, kGUITextureSlicedVertices);
    }
    // The borders are left, right, top, bottom. On screen they keep their texel size as pixels:
    // 100 - 16 = 84 across and 50 - 2 = 48 down.
    const Geometry g = Build(Rectf(0, 0, 100, 50), Rectf(0, 0, 1, 1), GUITextureBorders{8, 16, 4, 2});
    // Columns: x 0, 8, 84, 100 with u 0, 8/64, 1 - 16/64, 1.
    const float xs[4] = {0, 8, 84, 100}, us[4] = {0, 0.125f, 0.75f, 1};
    // Rows from the lower edge: y 50, 48, 4, 0 with v 0, 2/32, 1 - 4/32, 1.
    const float ys[4] = {50, 48, 4, 0}, vs[4] = {0, 0.0625f, 0.875f, 1};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            // Vertices run row by row, four to a row. Cells follow the same order with six indices
            // each, so the centre is cell 4 and starts at index 24.
            const GUITextureVertex& v = g.vertices[4 * row + column];
            EXPECT_EQ(v.x, xs[column]);
            EXPECT_EQ(v.u, us[column]);
            EXPECT_EQ(v.y, ys[row]);
            EXPECT_EQ(v.v, vs[row]);
        }
    // The centre cell (row 1, column 1) starts at vertex 5.
    EXPECT_EQ(std::vector<uint16_t>(g.indices + 24, g.indices + 30), (std::vector<uint16_t>{5, 9, 6, 6, 9, 10}));
}

TEST(GUITextureGeometry, ABorderedTextureWithoutDataDividesByNothing)
{
    // With a size of 0, border / size would be infinite, so inner columns and rows must fall back
    // to 0 or 1. A NaN would fail both comparisons below.
    const Geometry g = Build(Rectf(0, 0, 10, 10), Rectf(0, 0, 1, 1), GUITextureBorders{2, 2, 2, 2}, 0, 0);
    for (const GUITextureVertex& v : g.vertices)
    {
        EXPECT_TRUE(v.u == 0.0f || v.u == 1.0f);
        EXPECT_TRUE(v.v == 0.0f || v.v == 1.0f);
    }
}

TEST(DrawGUITexture, DrawsThroughTheBuiltinMaterialAndRefusesANullTexture)
{
    // Declared before the environment that holds its address, so it is destroyed after it.
    RecordingDevice device;
    ShaderAssetEnvironment env(&device);
    // The builtins are loaded before the GUI material is asked for.
    ASSERT_TRUE(env.LoadBuiltins());
    Material* material = GetGUITextureMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetPassCount(), 1);

    ConsoleCapture console;
    // A null texture is reported on the console and ends the call before any draw is issued.
    DrawGUITexture(Rectf(0, 0, 10, 10), nullptr, 0, 0, 0, 0, kWhite, nullptr);
    EXPECT_EQ(console.CountOf("DrawGUITexture: texture is null"), 1u);
    EXPECT_TRUE(device.m_Draws.empty());

    auto* texture = static_cast<Texture2D*>(Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatRGBA32));
    DrawGUITexture(Rectf(0, 0, 100, 50), texture, 0, 0, 0, 0, kWhite, nullptr);
    // Differs from the draw above only in its borders, which raise the count from 2 triangles to
    // 18.
    DrawGUITexture(Rectf(0, 0, 100, 50), texture, 18, 18, 18, 18, kWhite, nullptr);
    ASSERT_EQ(device.m_Draws.size(), 2u);
    EXPECT_EQ(device.m_Draws[0].range.indexCount, 2 * 3);
    EXPECT_EQ(device.m_Draws[1].range.indexCount, 18 * 3);
    EXPECT_EQ(device.m_Draws[0].range.topology, kPrimitiveTriangles);
    EXPECT_EQ(device.m_Draws[0].stream.stride, sizeof(GUITextureVertex));
    // The far corner of the plain rectangle, as the device reads it.
    EXPECT_EQ(device.VertexAt<float>(device.m_Draws[0], 1), 100.0f);
    // Byte offset 4 is y, just after the float x read above. Vertex 1 is the right end of the
    // lower edge.
    EXPECT_EQ(device.VertexAt<float>(device.m_Draws[0], 1, 4), 50.0f);
    // No material was passed to the draws, so the texture ends up on the builtin one.
    EXPECT_EQ(material->GetTexture(FastPropertyName("_MainTex")), texture);
}

TEST(DrawGUITexture, APaddedNonPowerOfTwoTextureShowsOnlyItsData)
{
    ShaderAssetEnvironment env;
    // The caps are global, so a copy is kept and put back at the end for later tests.
    const GraphicsCaps saved = GetGraphicsCaps();
    struct Case
    {
        int npotSupport, width, height;
        float scaleX, scaleY;
    };
    // With no support, 100 by 50 is padded to 128 by 64 and only that fraction holds data. A
    // power-of-two size, or support for other sizes, needs no padding and gives 1. Dividing by a
    // power of two is exact, so comparing with equality works.
    for (const Case& c :
         {Case{0, 100, 50, 100.0f / 128.0f, 50.0f / 64.0f}, Case{0, 64, 32, 1.0f, 1.0f}, Case{1, 100, 50, 1.0f, 1.0f}})
    {
        // Set before the texture is created, so that creation and the scale query both run under
        // the same support level.
        GetGraphicsCaps().npotTextureSupport = c.npotSupport;
        auto* texture =
            static_cast<Texture2D*>(Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectInsertLocked));
        ASSERT_TRUE(texture->InitTexture(c.width, c.height, kTexFormatRGBA32));
        float x = 0.0f, y = 0.0f;
        GetGUITextureScale(*texture, x, y);
        EXPECT_EQ(x, c.scaleX) << c.npotSupport << " " << c.width;
        EXPECT_EQ(y, c.scaleY) << c.npotSupport << " " << c.width;
    }
    GetGraphicsCaps() = saved;
}
