// Display lists over the OpenGL ES 3 device, through a render thread and on
// this thread: a replay draws what the sheet and the built-in table hold at
// the call, read back from the target.
#include "Runtime/GraphicsDevices/CreateGfxDevice.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceClient.h"
#include "Runtime/GraphicsDevices/Threaded/GfxDeviceWorker.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Shading/PropertyLookup.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// _Color fills the quad; the built-in _Time.x shifts it along x in clip
// space. The world matrix is bound per draw on this device, not patched, so
// a built-in vector stands for the patched built-in values.
constexpr char kPatchedQuad[] = "!!GLES3\n"
                                "#ifdef VERTEX\n#version 300 es\n"
                                "in highp vec4 in_POSITION0;\nuniform highp vec4 _Time;\n"
                                "void main() { gl_Position = in_POSITION0 + vec4(_Time.x, 0.0, 0.0, 0.0); }\n"
                                "#endif\n"
                                "#ifdef FRAGMENT\n#version 300 es\n"
                                "uniform lowp vec4 _Color;\nout lowp vec4 color;\nvoid main() { color = _Color; }\n"
                                "#endif\n";

// The side of the target in pixels, shared by the viewport, the readback and the lookup in At,
// which have to agree.
constexpr int kSide = 16;

struct Pixel
{
    uint8_t r, g, b, a;
    // Exact comparison of all four channels. The colours used here are 0 or 255 per channel, so no
    // tolerance is needed.
    bool operator==(const Pixel&) const = default;
};

// The pixel in the middle of the left or the right half.
Pixel At(const std::vector<uint8_t>& pixels, bool right)
{
    // Row 8, column 4 or 12: byte (8 * 16 + 4) * 4 = 528 on the left and 560 on the right. The
    // quarter points stay clear of the edge between the halves at column 8.
    const size_t i = (size_t(kSide / 2) * kSide + (right ? 3 * kSide / 4 : kSide / 4)) * 4;
    return Pixel{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

// Clears, replays the list if there is one, and reads the target back. Because of the clear, each
// result shows this replay alone and nothing from the run before.
std::vector<uint8_t> ClearAndRead(GfxDevice& device, GfxDisplayList* replay, const Shading::PropertySheet* sheet)
{
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearColor, black, 1.0f, 0);
    if (replay != nullptr)
        replay->Call(sheet);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4, 0xCD);
    ImageReference image(kSide, kSide, kSide * 4, kTexFormatRGBA32, pixels.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, kSide, kSide, 0, 0));
    return pixels;
}
} // namespace

TEST(DisplayListGLES, AReplayDrawsTheSheetsColourAndTheBuiltInValueOfTheMomentThreadedOrNot)
{
    Shading::InstallPropertyLookups();
    // The context is process-wide and may exist already from another test, so it is created only
    // if missing. PrepareValues below needs it.
    if (GetShaderPassContext() == nullptr)
        CreateShaderPassContext();
    FastPropertyName color;
    color.index = GetFastPropertyNameID("_Color");
    const int time = FindBuiltinVectorParam("_Time");
    // The result is used as an index into the built-in vectors, so a negative one must stop the
    // test here.
    ASSERT_GE(time, 0);
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    for (bool threaded : {true, false})
    {
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        SetSelectedRenderingAPIOverride(3);
        TextureIdMap::Initialize();
        RegisterGraphicsDeviceFactories();
        // Without the threaded flag the result is still a client, only with no render thread
        // behind it. That is why the cast holds in both passes.
        auto* client = static_cast<GfxDeviceClient*>(
            CreateGfxDevice(kGfxRendererOpenGLES3x, threaded ? uint32_t(kGfxCreateThreaded) : 0u));
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(client->GetWorker() != nullptr && client->GetWorker()->HasRenderThread(), threaded);
        SetGfxDevice(client);
        CreateGpuProgramOutput outputs;
        GpuProgram* program = client->CreateGpuProgram(kPatchedQuad, &outputs);
        ASSERT_NE(program, nullptr);
        ASSERT_NE(outputs.params, nullptr);
        RenderSurfaceBase* target =
            client->CreateRenderColorSurface(client->CreateTextureID(), kSide, kSide, 1, 1, 2, 0, 0);
        GfxRenderTargetSetup setup;
        setup.color[0] = target;
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        client->SetRenderTargets(setup);
        client->SetViewport(RectInt{0, 0, kSide, kSide});
        client->SetRasterState(client->CreateRasterState(RasterStateDesc{kCullOff, 0, 0.0f}));

        Shading::PropertySheet sheet;
        sheet.SetVector(color, Vector4f(1, 0, 0, 1));
        // Zero shift while recording, so the run at the end of the recording and the first replay
        // draw the quad on the left.
        client->GetBuiltinParamValues().vectors[time] = Vector4f(0, 0, 0, 0);
        // Recording has to begin before PrepareValues: the patch notes passed to it are available
        // only during a recording.
        client->BeginRecording();
        const GpuProgramParameters& params = *outputs.params;
        std::vector<uint8_t> values(size_t(params.GetValuesSize()));
        // The notes are asked for stage 1, the same index under which the program, its parameters
        // and its values are set below. They tell the list which bytes of the block to refresh at
        // each replay.
        params.PrepareValues(&sheet, GetShaderPassContext(), values.data(), values.data(), nullptr, nullptr,
                             client->GetDisplayListPatchNotes(1));
        GpuProgram* programs[kShaderStageCount] = {nullptr, program};
        const GpuProgramParameters* sets[kShaderStageCount] = {nullptr, &params};
        const uint8_t* blocks[kShaderStageCount] = {nullptr, values.data()};
        client->SetShadersThreadable(programs, sets, blocks);
        // The left half of the target.
        client->ImmediateBegin(kPrimitiveQuads);
        // The corners span x from -1 to 0. With _Time.x at 1 the vertex shader moves them to 0 to
        // 1, exactly the other half.
        client->ImmediateVertex(-1.0f, -1.0f, 0.0f);
        client->ImmediateVertex(0.0f, -1.0f, 0.0f);
        client->ImmediateVertex(0.0f, 1.0f, 0.0f);
        client->ImmediateVertex(-1.0f, 1.0f, 0.0f);
        client->ImmediateEnd();
        GfxDisplayList* list = nullptr;
        // Ending the recording also draws the list once. The list handed back carries a reference
        // that this test releases after its last replay.
        ASSERT_TRUE(client->EndRecording(&list, &sheet)) << threaded;
        ASSERT_NE(list, nullptr);

        // A clear without a replay removes what the run at the end of the recording drew, and
        // shows that the red seen next comes from the replay.
        std::vector<uint8_t> pixels = ClearAndRead(*client, nullptr, nullptr);
        EXPECT_EQ(At(pixels, false), black) << threaded;
        pixels = ClearAndRead(*client, list, &sheet);
        EXPECT_EQ(At(pixels, false), red) << threaded << ": as recorded";
        EXPECT_EQ(At(pixels, true), black) << threaded;

        // Only the sheet changes; nothing is recorded again. Green in the next readback can come
        // only from a value fetched during the call.
        sheet.SetVector(color, Vector4f(0, 1, 0, 1));
        pixels = ClearAndRead(*client, list, &sheet);
        EXPECT_EQ(At(pixels, false), green) << threaded << ": the sheet's colour of the call";
        EXPECT_EQ(At(pixels, true), black) << threaded;

        // The built-in value moves the quad to the right half.
        client->GetBuiltinParamValues().vectors[time] = Vector4f(1, 0, 0, 0);
        // The sheet is unchanged, so the quad keeps its green and only its place differs.
        pixels = ClearAndRead(*client, list, &sheet);
        EXPECT_EQ(At(pixels, false), black) << threaded << ": moved away";
        EXPECT_EQ(At(pixels, true), green) << threaded << ": moved here";
        // The list is given up while its client still exists.
        list->Release();

        setup.color[0] = nullptr;
        client->SetRenderTargets(setup);
        client->DestroyRenderSurface(target);
        client->DestroyGpuProgram(program);
        // The global device pointer is cleared before the client it points to is deleted.
        SetGfxDevice(nullptr);
        DeleteGfxDeviceClient(client);
        // The override and the caps are process-wide. Resetting them gives the second pass and
        // later tests the same start as the first.
        SetSelectedRenderingAPIOverride(-1);
        ResetGraphicsCaps();
    }
}
