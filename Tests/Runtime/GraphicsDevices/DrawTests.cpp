// Drawing on a real context: programs with values streams, built-in
// matrices, vertex streams and ranges, read back pixel-exact.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GpuProgramsGLES.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"
#include "Runtime/Shaders/Shading/RuntimeShader.h"
#include "Runtime/Shaders/Shading/ShaderErrors.h"
#include "Runtime/Shaders/Shading/ShaderTags.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <gmock/gmock.h>

#include <bit>
#include <csignal>
#include <cstring>
#include <map>

namespace
{
// One text holds both stages, and each is compiled with its own macro defined. The matrix is a
// built-in that the device supplies, while _Color is a plain uniform that takes its value from the
// stream built by DrawHarness::Bind.
const char kGles3Color[] = "!!GLES3\n"
                           "#ifdef VERTEX\n#version 300 es\n"
                           "uniform highp mat4 glstate_matrix_mvp;\n"
                           "in highp vec4 in_POSITION0;\n"
                           "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\n#version 300 es\n"
                           "uniform highp vec4 _Color;\nout highp vec4 color;\n"
                           "void main() { color = _Color; }\n"
                           "#endif\n";

// With no version directive this is GLSL ES 1.00, hence attribute and gl_FragColor. The precision
// line is required there, because fragment shaders have no default precision for floats.
const char kGles2Color[] = "!!GLES\n"
                           "#ifdef VERTEX\n"
                           "uniform highp mat4 glstate_matrix_mvp;\n"
                           "attribute highp vec4 _glesVertex;\n"
                           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\n"
                           "precision mediump float;\n"
                           "uniform highp vec4 _Color;\n"
                           "void main() { gl_FragColor = _Color; }\n"
                           "#endif\n";

// Multiplies six built-in matrices into the position so that the compiler cannot drop any as
// unused; a dropped uniform would get no upload and upset the counts in
// BuiltinMatricesFollowWhatChanged. The resulting position does not matter.
const char kAllBuiltins[] = "!!GLES3\n"
                            "#ifdef VERTEX\n#version 300 es\n"
                            "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 glstate_matrix_modelview0;\n"
                            "uniform highp mat4 glstate_matrix_transpose_modelview0;\n"
                            "uniform highp mat4 glstate_matrix_invtrans_modelview0;\n"
                            "uniform highp mat4 _Object2World;\nuniform highp mat4 _World2Object;\n"
                            "in highp vec4 in_POSITION0;\n"
                            "void main() { gl_Position = glstate_matrix_mvp * glstate_matrix_modelview0 * "
                            "glstate_matrix_transpose_modelview0 * glstate_matrix_invtrans_modelview0 * "
                            "_Object2World * _World2Object * in_POSITION0; }\n"
                            "#endif\n"
                            "#ifdef FRAGMENT\n#version 300 es\nout lowp vec4 c;\nvoid main() { c = vec4(1); }\n"
                            "#endif\n";

// Draws through the device the way a renderer would: a program with its
// parameters and values, a vertex buffer of 2D positions and a range.
class DrawHarness
{
public:
    // The device is borrowed. The harness must be destroyed first, because its destructor gives
    // the buffers back through it.
    explicit DrawHarness(GfxDeviceGLES* device) : m_Device(device) {}
    ~DrawHarness()
    {
        delete m_Program;
        for (VertexBuffer* buffer : m_Vertices)
            m_Device->DeleteVertexBuffer(buffer);
        if (m_Indices != nullptr)
            m_Device->DeleteIndexBuffer(m_Indices);
    }
    // Creation also fills m_Outputs with the parameter table and the channel bindings, which Bind
    // and Draw read. Call it at most once per harness, since the destructor deletes a single
    // program.
    bool Build(const char* text)
    {
        m_Program = m_Device->CreateGpuProgram(text, &m_Outputs);
        return m_Program != nullptr && m_Program->IsSupported();
    }
    // A stream of float2 positions (channel 0) and optionally packed colours
    // in a second stream (channel 2).
    void Positions(const std::vector<float>& xy)
    {
        VertexBuffer* buffer = m_Device->CreateVertexBuffer();
        m_Device->UpdateVertexBuffer(buffer, 0, 0, int(xy.size() * 4), xy.data(), 0);
        m_Vertices.push_back(buffer);
        // Two floats of 4 bytes make a stride of 8, so the six floats of kTriangle are 24 bytes
        // and three vertices.
        m_Streams.push_back(VertexStreamSource{buffer, 8});
        // This wipes channels set earlier, so MissingColor has to be called after Positions. It
        // also relies on the stream count: with one stream added it names stream 1, which does not
        // exist.
        std::memset(&m_Layout, 0, sizeof(m_Layout));
        m_Layout.channels[0] = ChannelInfo{0, 0, 0, 2};
    }
    // A colour channel the mesh does not have: served from the default stream.
    void MissingColor() { m_Layout.channels[2] = ChannelInfo{uint8_t(m_Streams.size()), 0, 2, 4}; }
    // Indices are 16 bits wide, hence two bytes each; the byte offsets in the ranges follow from
    // that. A harness without indices leaves m_Indices null and draws unindexed.
    void Indices(const std::vector<uint16_t>& indices)
    {
        m_Indices = m_Device->CreateIndexBuffer();
        m_Device->UpdateIndexBuffer(m_Indices, 0, 0, int(indices.size() * 2), indices.data(), 0);
    }
    // Stored under the property's name ID and picked up by the next Bind; a program already bound
    // does not see it.
    void Value(const char* name, std::vector<float> value) { m_Values[GetFastPropertyNameID(name)] = value; }
    // Lays the values out in the order of the program's parameter table, as the device expects to
    // read them: plain values first, then the members of each uniform block. The stream carries no
    // names, so order and padding are all that ties a value to its parameter.
    void Bind()
    {
        const GpuProgramParameters& table = *m_Outputs.params;
        m_Stream.clear();
        for (const ValueParameter& param : table.values)
        {
            // A value the test never set becomes an empty vector, which the resize below turns
            // into zeros.
            std::vector<float> value = m_Values.count(param.nameID) ? m_Values[param.nameID] : std::vector<float>();
            // Each plain value takes exactly four floats: a shorter one is padded with zeros and a
            // longer one is cut.
            value.resize(4, 0.0f);
            m_Stream.insert(m_Stream.end(), value.begin(), value.end());
        }
        // Then each uniform block's, a matrix as its word count and 16 floats.
        for (const ConstantBufferParameters& buffer : table.constantBuffers)
            for (const ValueParameter& param : buffer.values)
            {
                std::vector<float> value = m_Values.count(param.nameID) ? m_Values[param.nameID] : std::vector<float>();
                if (param.isMatrix)
                {
                    value.resize(16, 0.0f);
                    // The count goes in as the integer's bit pattern, not as 16.0f, since the
                    // stream is read as raw words. A matrix therefore takes 17 words, against 4
                    // for a vector.
                    m_Stream.push_back(std::bit_cast<float>(16u));
                }
                else
                    value.resize(4, 0.0f);
                m_Stream.insert(m_Stream.end(), value.begin(), value.end());
            }
        // The program goes in at stage index 1, and the parameters and values must sit at the same
        // index.
        GpuProgram* programs[kShaderStageCount] = {nullptr, m_Program};
        const GpuProgramParameters* parameters[kShaderStageCount] = {nullptr, m_Outputs.params.get()};
        // Points into m_Stream, which the next Bind clears and refills. It is a member so that the
        // data remains after this function returns.
        const uint8_t* values[kShaderStageCount] = {nullptr, reinterpret_cast<const uint8_t*>(m_Stream.data())};
        m_Device->SetShadersThreadable(programs, parameters, values);
    }
    void Draw(const std::vector<DrawBuffersRange>& ranges, const ShaderInputMap* inputs = nullptr)
    {
        VertexDeclaration* declaration = m_Device->GetVertexDeclaration(m_Layout);
        // By default the inputs are those the program declares. A harness that never called Build
        // has no channels and must be given a map.
        const ShaderInputMap map = inputs != nullptr ? *inputs : m_Outputs.channels->ToInputMap();
        m_Device->DrawBuffers(m_Indices, m_Streams.data(), int(m_Streams.size()), ranges.data(), int(ranges.size()),
                              declaration, map);
    }
    CreateGpuProgramOutput& Outputs() { return m_Outputs; }

private:
    GfxDeviceGLES* m_Device;
    GpuProgram* m_Program = nullptr;
    CreateGpuProgramOutput m_Outputs;
    std::vector<VertexBuffer*> m_Vertices;
    std::vector<VertexStreamSource> m_Streams;
    IndexBuffer* m_Indices = nullptr;
    ChannelInfoLayout m_Layout{};
    // Keyed by name ID. Entries stay from one Bind to the next, so a test sets a value once.
    std::map<int, std::vector<float>> m_Values;
    std::vector<float> m_Stream;
};

// An unindexed range: the first index byte, index count, base vertex and first vertex are 0, then
// come the vertex count and one instance.
DrawBuffersRange Triangles(int vertices)
{
    return DrawBuffersRange{kPrimitiveTriangles, 0, 0, 0, 0, vertices, 1};
}

// Lower-left triangle of clip space: covers x + y < 32 pixels of a 64 x 64
// target.
const std::vector<float> kTriangle = {-1.0f, -1.0f, 0.0f, -1.0f, -1.0f, 0.0f};

// Adds a 64 x 64 target cleared to blue. The triangle's colour has no blue, so blue at a probe
// means that nothing was drawn there.
class DrawTest : public GLESDeviceTest
{
protected:
    void Target()
    {
        SetTarget(MakeColor(64, 64));
        device->SetViewport(RectInt{0, 0, 64, 64});
        ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        // Render textures draw flipped, which turns the winding around.
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
    }
};

// Probes one pixel on each side of the slanted edge. Pixel (4, 4) lies inside because 4 + 4 is
// below 32, and (60, 60) lies far outside. The expected inside colour is 255, 128, 0, 255, so
// callers must make the program produce it.
void ExpectTriangle(const std::vector<uint8_t>& pixels, int shiftX)
{
    // Row times width plus column, times four bytes: without a shift this is (4 * 64 + 4) * 4 =
    // 1040, and with a shift of 16 it is 1104.
    const uint8_t* inside = &pixels[(size_t(4) * 64 + size_t(4 + shiftX)) * 4];
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 128);
    EXPECT_EQ(inside[2], 0);
    EXPECT_EQ(inside[3], 255);
    const uint8_t* outside = &pixels[(size_t(60) * 64 + 60) * 4];
    EXPECT_EQ(outside[0], 0);
    EXPECT_EQ(outside[2], 255);
}
} // namespace

TEST_F(DrawTest, TriangleTakesTheUniformColourAndMovesWithTheWorld)
{
    Target();
    DrawHarness draw(device);
    ASSERT_TRUE(draw.Build(kGles3Color));
    draw.Positions(kTriangle);
    // 128 / 255 is stored in an 8-bit channel as exactly 128, so the comparison needs no
    // tolerance.
    draw.Value("_Color", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f});
    draw.Bind();
    draw.Draw({Triangles(3)});
    std::vector<uint8_t> pixels = Read(64, 64);
    ExpectTriangle(pixels, 0);
    EXPECT_EQ(Pixel(pixels, 64, 40, 4)[2], 255); // right of the triangle

    ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(0.5f, 0.0f, 0.0f)); // a quarter of the clip width: 16 pixels
    // The program is not bound again, so the draw itself has to notice the changed matrix and
    // upload it.
    device->SetWorldMatrix(world);
    draw.Draw({Triangles(3)});
    pixels = Read(64, 64);
    ExpectTriangle(pixels, 16);
    EXPECT_EQ(Pixel(pixels, 64, 4, 4)[2], 255); // left of the moved triangle
    // This pixel was blue before the move. Taken back by 16 it is (24, 4), and 24 + 4 is below 32,
    // so the moved triangle covers it.
    EXPECT_EQ(Pixel(pixels, 64, 40, 4)[0], 255);
}

// A property block after the program is bound reaches it: a colour of the
// block replaces the bound one for the next draw, names the program lacks
// are ignored.
TEST_F(DrawTest, PropertyBlockValuesReachTheActiveProgram)
{
    Target();
    DrawHarness draw(device);
    ASSERT_TRUE(draw.Build(kGles3Color));
    draw.Positions(kTriangle);
    // Green is bound first, so if the block were ignored the red channel would read 0 instead of
    // 255.
    draw.Value("_Color", {0.0f, 1.0f, 0.0f, 1.0f});
    draw.Bind();
    ShaderPropertyBlock block;
    const float orange[4] = {1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
    block.AddPropertyVector(GetFastPropertyNameID("_Color"), orange);
    // Must be passed over without disturbing _Color, the value next to it in the block.
    block.AppendPropertyFloat(GetFastPropertyNameID("_NotInTheProgram"), 3.0f);
    // Set after Bind and before the draw, because the block acts on the program that is active at
    // that moment.
    device->SetShaderProperties(&block);
    draw.Draw({Triangles(3)});
    ExpectTriangle(Read(64, 64), 0);
}

// A GL ES 3 text on a level-1 context is taken only when the capability
// record says the context accepts such texts.
TEST(GlesDrawLevels, LevelOneTakesGles3TextsOnlyWhenAccepted)
{
    GfxDeviceGLES* device = MakeGLESDevice(2, 4);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->GetApiLevel(), 1);
    {
        // The inner scope ends the outputs' life before the device is destroyed.
        CreateGpuProgramOutput outputs;
        EXPECT_EQ(device->CreateGpuProgram(kGles3Color, &outputs), nullptr);
        // The flag is written straight into the record and nothing recomputes it, so the same text
        // on the same device is now accepted.
        GetGraphicsCaps().acceptsGLES3 = 1;
        GpuProgram* program = device->CreateGpuProgram(kGles3Color, &outputs);
        EXPECT_NE(program, nullptr);
        delete program;
    }
    DestroyGLESDevice(device);
}

TEST(GlesDrawLevels, LevelOneDrawsTheGlesText)
{
    GfxDeviceGLES* device = MakeGLESDevice(2, 4);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->GetApiLevel(), 1);
    {
        // This test has no fixture, so it makes and releases the colour surface itself.
        RenderSurfaceBase* color = device->CreateRenderColorSurface(device->CreateTextureID(), 64, 64, 1, 1, 2, 0, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        device->SetRenderTargets(setup);
        device->SetViewport(RectInt{0, 0, 64, 64});
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        device->Clear(kGfxClearColor, blue, 1.0f, 0);
        device->SetRasterState(device->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));
        {
            // The scope makes the harness release its program and buffers while the device still
            // exists.
            DrawHarness draw(device);
            ASSERT_TRUE(draw.Build(kGles2Color));
            draw.Positions(kTriangle);
            draw.Value("_Color", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f});
            draw.Bind();
            draw.Draw({Triangles(3)});
            std::vector<uint8_t> pixels(64 * 64 * 4, 0);
            // Wraps the vector's memory with a row pitch of 64 * 4 bytes, so the readback writes
            // straight into pixels.
            ImageReference image(64, 64, 64 * 4, kTexFormatRGBA32, pixels.data());
            ASSERT_TRUE(device->ReadbackImage(image, 0, 0, 64, 64, 0, 0));
            ExpectTriangle(pixels, 0);
        }
        // The back buffer becomes the target again before the surface is destroyed, so the device
        // is not left drawing to a surface that is gone.
        setup.color[0] = device->GetBackBufferColorSurface();
        setup.depth = device->GetBackBufferDepthSurface();
        device->SetRenderTargets(setup);
        device->DestroyRenderSurface(color);
    }
    DestroyGLESDevice(device);
}

// The values of a uniform block, the built-in matrix in it too, reach the
// draw through the block's buffer.
TEST_F(DrawTest, UniformBlockValuesAndItsBuiltinMatrixReachTheDraw)
{
    // Both stages declare the block with the same members, as linking requires. The fragment stage
    // uses the vector, the matrix and the integer together, so a wrong offset for any of them
    // changes the colour.
    static const char kBlock[] = "!!GLES3\n"
                                 "#ifdef VERTEX\n#version 300 es\n"
                                 "layout(std140) uniform PerDraw { highp mat4 glstate_matrix_mvp; highp vec4 _Color;"
                                 " highp mat4 _Tint; highp ivec4 _Channel; };\n"
                                 "in highp vec4 in_POSITION0;\n"
                                 "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n#version 300 es\n"
                                 "layout(std140) uniform PerDraw { highp mat4 glstate_matrix_mvp; highp vec4 _Color;"
                                 " highp mat4 _Tint; highp ivec4 _Channel; };\n"
                                 "out highp vec4 color;\n"
                                 "void main() { color = _Tint * _Color; color[_Channel.x] = 128.0 / 255.0; }\n"
                                 "#endif\n";
    Target();
    DrawHarness draw(device);
    ASSERT_TRUE(draw.Build(kBlock));
    // Declared in two stages, the block still gives one entry in the table, and its members are
    // not listed again among the plain values.
    ASSERT_EQ(draw.Outputs().params->constantBuffers.size(), 1u);
    EXPECT_TRUE(draw.Outputs().params->values.empty());
    draw.Positions(kTriangle);
    draw.Value("_Color", {1.0f, 0.0f, 0.0f, 1.0f});
    // The identity, which leaves red as it is; the shader then writes 128 / 255 into the channel
    // that _Channel.x selects.
    draw.Value("_Tint", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    // Green is index 1. Rounding to 2 would put the 128 into blue and leave green at 0, and the
    // triangle check would fail.
    draw.Value("_Channel", {1.9f, 0.0f, 0.0f, 0.0f}); // an integer member: truncated to 1
    draw.Bind();
    draw.Draw({Triangles(3)});
    std::vector<uint8_t> pixels = Read(64, 64);
    ExpectTriangle(pixels, 0);

    ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    // Changes the matrix inside the block without a new Bind, so the block's buffer has to be
    // refreshed by the draw.
    device->SetWorldMatrix(Matrix4x4f().SetTranslate(Vector3f(0.5f, 0.0f, 0.0f)));
    draw.Draw({Triangles(3)});
    pixels = Read(64, 64);
    ExpectTriangle(pixels, 16);
    EXPECT_EQ(Pixel(pixels, 64, 4, 4)[2], 255);
}

// Two programs whose blocks share binding point 0: each draw reads its own.
TEST_F(DrawTest, BlocksOfTwoProgramsAtOnePointEachDrawTheirOwn)
{
    // The two programs differ in nothing but the block's name, so neither size nor layout can tell
    // their buffers apart.
    auto text = [](const char* block)
    {
        return std::string("!!GLES3\n#ifdef VERTEX\n#version 300 es\nin highp vec4 in_POSITION0;\n"
                           "void main() { gl_Position = in_POSITION0; }\n#endif\n"
                           "#ifdef FRAGMENT\n#version 300 es\nlayout(std140) uniform ") +
               block + " { highp vec4 _Color; };\nout highp vec4 color;\nvoid main() { color = _Color; }\n#endif\n";
    };
    Target();
    const std::string first = text("First"), second = text("Second");
    DrawHarness a(device), b(device);
    ASSERT_TRUE(a.Build(first.c_str()));
    ASSERT_TRUE(b.Build(second.c_str()));
    a.Positions(kTriangle);
    b.Positions(kTriangle);
    a.Value("_Color", {1.0f, 128.0f / 255.0f, 0.0f, 1.0f});
    b.Value("_Color", {0.0f, 1.0f, 0.0f, 1.0f});
    // Drawing a, b, a over the same pixels leaves the last draw visible. If the buffer of b were
    // still bound at the point, the triangle would end up green.
    for (DrawHarness* draw : {&a, &b, &a})
    {
        draw->Bind();
        draw->Draw({Triangles(3)});
    }
    ExpectTriangle(Read(64, 64), 0);
}

TEST_F(DrawTest, BuiltinMatricesFollowWhatChanged)
{
    Target();
    DrawHarness draw(device);
    ASSERT_TRUE(draw.Build(kAllBuiltins));
    draw.Bind();
    // Uploads what binding left pending, so the counts below cover just the change made after it.
    device->UpdateBuiltinMatrices();
    GLCallCounting::Enable(device->GetApi().gl);
    GLCallCounting::Reset();
    // All six matrices depend on the world matrix: the two world ones directly, the three
    // modelview forms and the combined one through the product.
    device->SetWorldMatrix(Matrix4x4f().SetTranslate(Vector3f(1.0f, 2.0f, 3.0f)));
    device->UpdateBuiltinMatrices();
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glUniformMatrix4fv), 6u);
    GLCallCounting::Reset();
    // Of the six, the combined matrix alone contains the projection, so one upload is enough.
    device->SetProjectionMatrix(Matrix4x4f().SetScale(Vector3f(2.0f, 2.0f, 1.0f)));
    device->UpdateBuiltinMatrices();
    EXPECT_EQ(GLCallCounting::Count(kGLEntry_glUniformMatrix4fv), 1u);
    GLCallCounting::Disable(device->GetApi().gl);
}

TEST_F(DrawTest, RangesCountBatchesDrawCallsAndPrimitives)
{
    Target();
    DrawHarness draw(device);
    ASSERT_TRUE(draw.Build(kGles3Color));
    // Ten floats are five vertices, which the indices 0 to 4 refer to.
    draw.Positions({-1, -1, 0, -1, -1, 0, 0, 0, 1, 1});
    draw.Indices({0, 1, 2, 3, 4, 0, 1, 2});
    draw.Bind();
    device->ResetFrameStats();
    // The strip uses the first five indices and gives 5 - 2 = 3 triangles. The second range starts
    // at byte 10, which is index 5, and gives one more. Both go in one Draw call, hence one batch
    // and two draw calls.
    draw.Draw({DrawBuffersRange{kPrimitiveTriangleStrip, 0, 5, 0, 0, 5, 1},
               DrawBuffersRange{kPrimitiveTriangles, 10, 3, 0, 0, 3, 1}});
    const GfxDeviceStats& stats = device->GetFrameStats();
    EXPECT_EQ(stats.m_Device.drawCalls, 1);  // batches
    EXPECT_EQ(stats.m_Device.drawRanges, 2); // draw calls
    EXPECT_EQ(stats.m_Device.primitives, 3 + 1);
    GfxDeviceStats quads;
    quads.ResetFrameStats();
    // Two quads of four corners count as two triangles each. This goes straight to the counters,
    // with no drawing.
    quads.AddDrawRange(kPrimitiveQuads, 8, 8);
    EXPECT_EQ(quads.m_Device.primitives, 4);
}

TEST_F(DrawTest, RangesPastTheIndicesOrOfQuadsAreSkippedWithOneError)
{
    Target();
    DrawHarness draw(device);
    ASSERT_TRUE(draw.Build(kGles3Color));
    draw.Positions(kTriangle);
    draw.Indices({0, 1, 2});
    draw.Bind();
    device->ResetFrameStats();
    // Forgets which once-only messages were already logged, so an earlier test cannot have used up
    // the ones counted here.
    ClearLogMessagesOnce();
    ConsoleCapture capture;
    // Three indices are 6 bytes. The first range starts at byte 2 and would end at byte 8, past
    // the buffer. The second one fits, so its topology is what stops it. The loop runs twice to
    // show that neither message repeats.
    for (int i = 0; i < 2; ++i)
        draw.Draw({DrawBuffersRange{kPrimitiveTriangles, 2, 3, 0, 0, 3, 1},
                   DrawBuffersRange{kPrimitiveQuads, 0, 3, 0, 0, 3, 1}});
    EXPECT_EQ(device->GetFrameStats().m_Device.drawRanges, 0);
    EXPECT_EQ(capture.CountOf("skipped a range outside its index buffer"), 1u);
    EXPECT_EQ(capture.CountOf("skipped a range of a topology GL cannot draw"), 1u);
}

TEST_F(DrawTest, MissingColourStreamDrawsWhiteAndSlotThreeWarns)
{
    Target();
    DrawHarness draw(device);
    ASSERT_TRUE(draw.Build(kVertexColor));
    draw.Positions(kTriangle);
    // The layout now names a stream that Draw does not pass, and the default stream has to supply
    // white for it.
    draw.MissingColor();
    draw.Bind();
    draw.Draw({Triangles(3)});
    const std::vector<uint8_t> pixels = Read(64, 64);
    const uint8_t* inside = Pixel(pixels, 64, 4, 4);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 255);
    EXPECT_EQ(inside[2], 255);

    ConsoleCapture capture;
    ShaderInputMap inputs = draw.Outputs().channels->ToInputMap();
    // Asks for one more input in slot 3, which makes the draw print the warning.
    inputs.mask |= 1u << 3;
    inputs.channels[3] = 0;
    draw.Draw({Triangles(3)}, &inputs);
    EXPECT_EQ(capture.CountOf("Warning: unspecified texcoord bound\n"), 1u);
}

// The enabled-attribute record decides which disables reach GL; a stale bit
// leaves an array enabled that the next draw does not feed.
TEST_F(DrawTest, AttributesADrawDoesNotReadAreDisabledAndComeBack)
{
    Target();
    DrawHarness draw(device);
    ASSERT_TRUE(draw.Build(kVertexColor));
    draw.Positions(kTriangle);
    draw.MissingColor();
    draw.Bind();
    const GLEntryPoints& gl = device->GetApi().gl;
    // Asks GL itself and not the device's record, since a stale record is what this test must
    // catch. The -1 start shows up if the query writes nothing.
    auto enabled = [&](GLuint location)
    {
        GLint on = -1;
        gl.glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        return on;
    };
    const ShaderInputMap both = draw.Outputs().channels->ToInputMap();
    ASSERT_EQ(both.mask & 3u, 3u); // position and colour
    ShaderInputMap positionOnly = both;
    // Keeps the position input and drops the colour; the high bits must not be taken for further
    // attributes.
    positionOnly.mask = 1u | 0xF0000000u; // bits past the slots are not slots
    const struct
    {
        const ShaderInputMap* inputs;
        GLint colour;
    } steps[] = {{&both, 1}, {&positionOnly, 0}, {&positionOnly, 0}, {&both, 1}, {&positionOnly, 0}};
    // The steps cover disabling the colour array, a repeat where nothing changes, enabling it
    // again and disabling it once more. The last one fails if enabling did not update the record.
    for (const auto& step : steps)
    {
        draw.Draw({Triangles(3)}, step.inputs);
        EXPECT_EQ(enabled(0), 1);
        EXPECT_EQ(enabled(1), step.colour) << &step - steps;
        for (GLuint location = 2; location < GLuint(GetGraphicsCaps().gles.maxAttributes); ++location)
            EXPECT_EQ(enabled(location), 0) << location;
    }
}

namespace
{
// The driver's draw reading where an attribute left on a client pointer at
// its offset would lead.
void FaultingDrawArrays(GLenum, GLint, GLsizei)
{
    // An address in the lowest page, which is normally unmapped, so the read raises the fault. The
    // volatile keeps the compiler from removing a read whose result is unused.
    const volatile int* address = reinterpret_cast<const volatile int*>(uintptr_t(0x10));
    (void)*address;
}
} // namespace

TEST_F(DrawTest, AFaultInsideADrawIsReportedWithTheDrawsBuffersAndAttributes)
{
    Target();
    DrawHarness draw(device);
    ASSERT_TRUE(draw.Build(kGles3Color));
    draw.Positions(kTriangle);
    draw.Bind();
    GLEntryPoints& gl = device->GetApi().gl;
    // The death test runs the draw in a child process, so this process carries on with the
    // faulting pointer in its table and has to put the real one back.
    const auto drawArrays = gl.glDrawArrays;
    gl.glDrawArrays = &FaultingDrawArrays;
    // The pattern wants GL buffer names other than zero, so an attribute left on a client pointer
    // would not match. Stride 8 and size 24 are kTriangle's three vertices of two floats.
    EXPECT_DEATH(draw.Draw({Triangles(3)}), "Fault during a GLES draw \\(the driver's inputs follow\\)\n"
                                            "  index buffer: none\n"
                                            "  range 0: topology 0, first index byte 0, indices 0, base vertex 0, "
                                            "first vertex 0, vertices 3, instances 1\n"
                                            "  stream 0: stride 8, size 24, GL buffer [1-9][0-9]* of 24 bytes, "
                                            "last drawn 4 frames ago\n"
                                            "  attribute 0: GL buffer [1-9][0-9]*, offset 0, stride 8, format 4\n"
                                            "  bound element array buffer [0-9]+\n");
    gl.glDrawArrays = drawArrays;
    // Outside a draw the fault goes on to the handler before, unreported.
    EXPECT_DEATH(std::raise(SIGSEGV), ::testing::Not(::testing::HasSubstr("GLES draw")));
}

TEST_F(DrawTest, SameLayoutGivesTheSameDeclaration)
{
    ChannelInfoLayout a{};
    a.channels[0] = ChannelInfo{0, 0, 0, 3};
    ChannelInfoLayout b = a;
    // Compares pointers of two separate but equal layouts, so the lookup has to go by content and
    // not by the layout's address.
    EXPECT_EQ(device->GetVertexDeclaration(a), device->GetVertexDeclaration(b));
    b.channels[2] = ChannelInfo{0, 12, 2, 4};
    EXPECT_NE(device->GetVertexDeclaration(a), device->GetVertexDeclaration(b));
}

// A shader's pass drives the device itself: the variant for the renderer's
// API, the material's colour through the parameter set, the pass's state.
TEST_F(DrawTest, PassAppliedFromAShaderDrawsTheMaterialColour)
{
    Target();
    // Applying a pass goes through the global device, which the fixture does not set. It is
    // cleared at the end so that no later code finds a pointer to a device that is gone.
    SetGfxDevice(device);
    if (GetShaderPassContext() == nullptr)
        CreateShaderPassContext();
    // Cleaned before they are set up, so tags registered by an earlier test do not carry over.
    Shading::CleanupShaderTags();
    Shading::InitShaderTags();
    Shading::InitShaderRuntime();
    // The program text goes between quotation marks inside the shader text, which works because
    // kGles3Color contains none. The d3d11 variant is there to be dropped, since the renderer is
    // OpenGL ES 3.
    const std::string text = std::string("Shader \"Test/Pass Draw\" { SubShader { Pass { Cull Off ZTest Always "
                                         "ZWrite Off Program \"vp\" { SubProgram \"d3d11 \" { \"vs_4_0 none\" } "
                                         "SubProgram \"gles3 \" { \"") +
                             kGles3Color + "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"" + kGles3Color +
                             "\" } } } } }";
    Shading::ShaderErrors errors;
    Shading::ShaderDependencies dependencies;
    std::unique_ptr<Shading::ParserShader> parsed;
    std::unique_ptr<Shading::RuntimeShader> shader = Shading::CreateShaderFromText(
        text.data(), text.size(), dependencies, false, parsed, errors, device->GetRenderer(), nullptr);
    ASSERT_NE(shader, nullptr);
    shader->PostLoad();
    Shading::Pass& pass = *shader->GetSubShader(0).GetPass(0);
    // The block for another API was dropped by the parse.
    ASSERT_EQ(pass.GetState().GetProgram(1)->GetSubProgramCount(), 1);

    Shading::PropertySheet material;
    material.SetVector(FastPropertyName("_Color"), Vector4f(1.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    // Applying the pass binds the program, the material's values and the render state, so no Bind
    // follows. The returned channels say which vertex inputs the program reads.
    const VertexChannelBindings* channels = pass.ApplyPass(0, &material, GetShaderPassContext(), nullptr);
    ASSERT_NE(channels, nullptr);
    DrawHarness draw(device);
    draw.Positions(kTriangle);
    const ShaderInputMap inputs = channels->ToInputMap();
    // The map is passed explicitly because this harness was never built and has no channels of its
    // own.
    draw.Draw({Triangles(3)}, &inputs);
    ExpectTriangle(Read(64, 64), 0);

    // The shader is released before the runtime it was created under is cleaned up.
    shader.reset();
    Shading::CleanupShaderRuntime();
    SetGfxDevice(nullptr);
}

// Vertex-less geometry: the program makes its corners from the vertex ID, a
// quad over the left half moved right by each instance.
const char kVertexIdQuads[] = "!!GLES3\n"
                              "#ifdef VERTEX\n#version 300 es\n"
                              "void main() {\n"
                              " int i = gl_VertexID;\n"
                              " highp float x = (i == 1 || i == 2 || i == 4) ? 1.0 : 0.0;\n"
                              " highp float y = (i == 2 || i == 4 || i == 5) ? 1.0 : -1.0;\n"
                              " gl_Position = vec4(x - 1.0 + float(gl_InstanceID), y, 0.0, 1.0);\n"
                              "}\n"
                              "#endif\n"
                              "#ifdef FRAGMENT\n#version 300 es\n"
                              "uniform highp vec4 _Color;\nout highp vec4 color;\n"
                              "void main() { color = _Color; }\n"
                              "#endif\n";

// After a mesh left its position array enabled, the draw enables none and
// still draws its vertex and instance counts; what GL cannot draw is
// skipped with one error.
TEST_F(DrawTest, NullGeometryDrawsTheCountsFromVertexIDsWithNoArrayEnabled)
{
    Target();
    // Draws with positions first, so that attribute 0 is really enabled when the vertex-less draw
    // begins.
    DrawHarness mesh(device);
    ASSERT_TRUE(mesh.Build(kGles3Color));
    mesh.Positions(kTriangle);
    mesh.Value("_Color", {1.0f, 0.0f, 0.0f, 1.0f});
    mesh.Bind();
    mesh.Draw({Triangles(3)});
    DrawHarness procedural(device);
    ASSERT_TRUE(procedural.Build(kVertexIdQuads));
    procedural.Value("_Color", {0.0f, 1.0f, 0.0f, 1.0f});
    procedural.Bind();
    const GLEntryPoints& gl = device->GetApi().gl;
    GLint enabled = -1;
    // Confirms the starting state; without it the final check for 0 could pass with nothing having
    // been disabled.
    gl.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    ASSERT_EQ(enabled, 1) << "the mesh's positions";

    // Probes on the middle row: the quad's second triangle, its first, and
    // the second instance's quad.
    struct Case
    {
        int topology, vertices, instances;
        bool second, first, moved;
    };
    // Vertices 0 to 2 form the lower right half of the quad and 3 to 5 the upper left, so with
    // three vertices just the first triangle appears. Instance 1 is shifted by a whole clip unit,
    // from pixels 0 to 32 over to 32 to 64. The rows with quads, topology -1 or a zero count must
    // leave the target blue.
    const Case cases[] = {
        {kPrimitiveTriangles, 6, 1, true, true, false},   {kPrimitiveTriangles, 6, 2, true, true, true},
        {kPrimitiveTriangles, 3, 1, false, true, false},  {kPrimitiveQuads, 6, 2, false, false, false},
        {kPrimitiveQuads, 6, 1, false, false, false},     {kPrimitiveTriangles, 0, 2, false, false, false},
        {kPrimitiveTriangles, 6, 0, false, false, false}, {-1, 6, 1, false, false, false}};
    ClearLogMessagesOnce();
    ConsoleCapture capture;
    for (const Case& c : cases)
    {
        // Cleared for each row, so green from an earlier case cannot pass for a draw in this one.
        ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        device->DrawNullGeometry(c.topology, c.vertices, c.instances);
        const std::vector<uint8_t> pixels = Read(64, 64);
        const long row = &c - cases;
        // On the middle row the diagonal crosses near x = 16, so x = 8 lies in the second
        // triangle, x = 24 in the first and x = 48 in the second instance.
        EXPECT_EQ(Pixel(pixels, 64, 8, 32)[1], c.second ? 255 : 0) << row;
        EXPECT_EQ(Pixel(pixels, 64, 24, 32)[1], c.first ? 255 : 0) << row;
        EXPECT_EQ(Pixel(pixels, 64, 48, 32)[1], c.moved ? 255 : 0) << row;
    }
    gl.glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, 0);
    // Three rows have a topology that is refused, but the message appears once.
    EXPECT_EQ(capture.CountOf("DrawNullGeometry: skipped a topology GL cannot draw"), 1u);

    // The mesh draws as before afterwards.
    mesh.Bind();
    ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    mesh.Draw({Triangles(3)});
    // Red at (4, 4) shows that the position array was enabled again after the vertex-less draws.
    EXPECT_EQ(Pixel(Read(64, 64), 64, 4, 4)[0], 255);
}
