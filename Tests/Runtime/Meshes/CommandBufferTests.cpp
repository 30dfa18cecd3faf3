// Command buffers replayed on a real context: skipped draws, targets that
// cannot be found, bad commands and the targets put back afterwards, and
// the property blocks of the draws.
#include "Runtime/Meshes/CommandBuffer.h"

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Brings up the object model, the shader pass context and the pool of temporary targets on the
// GLES test device. A buffer made with new starts with one reference, which the test gives back
// with Release.
class CommandBufferTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        // Makes the fixture's device the global one before anything below is created, since code
        // such as WholeTargetQuad reaches it through GetGfxDevice.
        SetGfxDevice(device);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                            ClassOf<RenderTexture>(), ClassOf<TextAsset>(), ClassOf<Shader>(), ClassOf<Material>(),
                            ClassOf<Mesh>()});
        // The name table is not torn down by this fixture, so a later test in the same process may
        // find it already there.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        CreateShaderPassContext();
        CreateTempRenderTexturePool();
        ClearLogMessagesOnce();
    }
    void TearDown() override
    {
        // The hooks are global state. Setting default ones here keeps a draw hook of the derived
        // fixture from reaching the next test.
        SetCommandBufferHooks(CommandBufferHooks{});
        // No target may stay active while the pool and the objects behind it go away. The steps
        // below then undo SetUp in reverse order.
        RenderTexture::SetActive(nullptr);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseAll();
        DestroyTempRenderTexturePool();
        DestroyShaderPassContext();
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GLESDeviceTest::TearDown();
    }
    // Makes a square target in code. Reset and the wake call come before the size is set, so that
    // they cannot overwrite it with defaults.
    static RenderTexture* MakeTarget(int side)
    {
        auto* target =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
        target->Reset();
        target->WakeAfterLoad(kAwakeMadeInCode);
        target->SetWidth(side);
        target->SetHeight(side);
        return target;
    }
    // Names a target by object. The name field keeps its default, which is how this identifier
    // differs from one made by Temporary.
    static RenderTargetIdentifier TextureID(const RenderTexture* texture)
    {
        RenderTargetIdentifier id;
        id.instanceID = texture->GetInstanceID();
        return id;
    }
    // Names a target that a buffer acquired under this name. Making the identifier acquires
    // nothing, so the name may belong to no texture at all.
    static RenderTargetIdentifier Temporary(const char* name)
    {
        RenderTargetIdentifier id;
        id.nameID = FastPropertyName(name).index;
        return id;
    }
    ShaderPassContext& Context() { return *GetShaderPassContext(); }
    // The global float of the name, 0 when unset.
    float GlobalFloat(const char* name)
    {
        // Searches the context's sheet entry by entry for the name's index. Since an unset name
        // also reads 0, tests set nonzero values to tell the two apart.
        const Shading::PropertySheet& sheet = Context().properties;
        const int id = FastPropertyName(name).index;
        for (int i = 0; i < sheet.GetEntryCount(); ++i)
            if (sheet.GetNameID(i) == id)
                return sheet.GetFloat(sheet.GetValueOffset(i));
        return 0.0f;
    }
};

TEST_F(CommandBufferTest, ADrawOfARendererThatIsGoneIsSkippedSilently)
{
    auto* buffer = new RenderingCommandBuffer("draws");
    RenderTexture* gone = MakeTarget(4);
    // The ID is read while the object lives and outlasts it, so the recorded draw refers to an
    // object that no longer exists at replay.
    const int goneID = gone->GetInstanceID();
    DestroyObjectHighLevel(gone);
    buffer->AddDrawRenderer(goneID, goneID, 0, -1);
    // ID 0 covers a draw that never had a renderer or a material, next to the one whose objects
    // were destroyed.
    buffer->AddDrawRenderer(0, 0, 0, 0);
    const float value = 0.25f;
    // Recorded after both skipped draws, so its value shows up only if the replay got past them.
    buffer->AddSetGlobalFloat(FastPropertyName("_After").index, value);
    ConsoleCapture console;
    buffer->Execute(Context());
    EXPECT_EQ(console.Entries().size(), 0u);
    EXPECT_EQ(GlobalFloat("_After"), 0.25f) << "the replay went on";
    buffer->Release();
}

TEST_F(CommandBufferTest, ATemporaryNotHeldWarnsOnceAndKeepsTheTarget)
{
    RenderTexture* current = MakeTarget(8);
    RenderTexture::SetActive(current);
    auto* buffer = new RenderingCommandBuffer("post");
    // Nothing in this buffer acquires the name, so the lookup at replay has to fail.
    buffer->AddSetRenderTarget(Temporary("_NotHeld"));
    ConsoleCapture console;
    buffer->Execute(Context());
    // The warning carries the temporary's name, the buffer's name and the command, and is expected
    // exactly once for the one failed command.
    EXPECT_EQ(console.CountOf("CommandBuffer: temporary render texture _NotHeld not found while executing post "
                              "(SetRenderTarget)"),
              1u);
    EXPECT_EQ(RenderTexture::GetActive(), current);
    buffer->Release();
}

TEST_F(CommandBufferTest, TargetsComeBackAndTemporariesGoBackToThePool)
{
    RenderTexture* loopTarget = MakeTarget(8);
    RenderTexture* other = MakeTarget(8);
    RenderTexture::SetActive(loopTarget);
    auto* buffer = new RenderingCommandBuffer("switch");
    // Leaves the temporary without a matching release command, so that it is still held when the
    // replay ends.
    buffer->AddGetTemporaryRT(FastPropertyName("_Temp").index, 8, 8, 0, 0, 1, 0, 1);
    buffer->AddSetRenderTarget(Temporary("_Temp"));
    buffer->AddSetRenderTarget(TextureID(other));
    buffer->Execute(Context());
    EXPECT_EQ(RenderTexture::GetActive(), loopTarget) << "the loop's own target again";
    // The replay restored the active target but kept the temporary: the buffer still counts it and
    // the pool still lists it as handed out.
    EXPECT_EQ(buffer->GetTemporaryCount(), 1u);
    EXPECT_EQ(GetTempRenderTexturePool()->handedOut.size(), 1u);

    CommandBufferLists lists(kCameraCommandBufferEventCount);
    ASSERT_TRUE(lists.Add(12, buffer));
    // Valid events run from 0 to the count minus one, so the count itself is the first index
    // refused. The refused call must not take a reference either.
    EXPECT_FALSE(lists.Add(kCameraCommandBufferEventCount, buffer));
    // One reference belongs to this test and one to the list, from the single successful Add.
    EXPECT_EQ(buffer->GetRefCount(), 2);
    // Releasing through the lists reaches the buffers they hold: both the buffer's count and the
    // pool's list of handed-out targets drop from 1 to 0.
    lists.ReleaseTemporaries();
    EXPECT_EQ(buffer->GetTemporaryCount(), 0u);
    EXPECT_EQ(GetTempRenderTexturePool()->handedOut.size(), 0u);

    // A release of a name not held does nothing; a held one goes back.
    auto* second = new RenderingCommandBuffer("second");
    second->AddGetTemporaryRT(FastPropertyName("_A").index, 4, 4, 0, 0, 0, 0, 1);
    second->AddReleaseTemporaryRT(FastPropertyName("_B").index);
    second->Execute(Context());
    EXPECT_EQ(second->GetTemporaryCount(), 1u);
    // A replay does not consume the commands, so the next Execute runs all three: it acquires _A
    // again, ignores _B and releases _A. The count therefore ends at the 1 it had before.
    second->AddReleaseTemporaryRT(FastPropertyName("_A").index);
    second->Execute(Context());
    EXPECT_EQ(second->GetTemporaryCount(), 1u) << "acquired again, released again";
    second->Release();
    // The list still holds a reference, so the buffer lives until the list is cleared on the next
    // line.
    buffer->Release();
    lists.Clear();
}

TEST_F(CommandBufferTest, AnUnknownCommandStopsItsBufferAndLaterBuffersStillRun)
{
    auto* bad = new RenderingCommandBuffer("bad");
    bad->AddSetGlobalFloat(FastPropertyName("_First").index, 1.0f);
    // Goes in as raw words because the Add methods can only write commands that exist.
    const int32_t unknown[2] = {99, 0};
    bad->AppendRaw(unknown, sizeof(unknown));
    // A reader that stepped over the unknown command would reach this one, and the global would
    // read 2 instead of 0.
    bad->AddSetGlobalFloat(FastPropertyName("_Skipped").index, 2.0f);
    auto* good = new RenderingCommandBuffer("good");
    good->AddSetGlobalFloat(FastPropertyName("_Later").index, 3.0f);
    // A record cut short ends the replay without reading past the stream.
    auto* cut = new RenderingCommandBuffer("cut");
    // Has the command word and one more, but none of the matrix that the command needs.
    const int32_t shortRecord[2] = {kRenderCommandSetGlobalMatrix, 7};
    cut->AppendRaw(shortRecord, sizeof(shortRecord));

    CommandBufferLists lists(kCameraCommandBufferEventCount);
    lists.Add(18, bad);
    lists.Add(18, cut);
    // Added last, behind both broken buffers, so the value of _Later proves that neither of them
    // ended the whole list.
    lists.Add(18, good);
    // The lists hold their own references, so the buffers stay alive for the replays below.
    for (RenderingCommandBuffer* buffer : {bad, good, cut})
        buffer->Release();
    ConsoleCapture console;
    ExecuteCommandBufferList(&lists, 18, Context());
    // Event 99 lies outside the list's range and must do nothing. Had it run the buffers again,
    // the warning below would be counted twice.
    ExecuteCommandBufferList(&lists, 99, Context());
    // The previous command is the SetGlobalFloat recorded just before the raw words, hence the 10
    // in the message.
    EXPECT_EQ(console.CountOf("Unknown RenderingCommandBuffer command: 99 (previous command: 10) in bad"), 1u);
    EXPECT_EQ(GlobalFloat("_First"), 1.0f);
    EXPECT_EQ(GlobalFloat("_Skipped"), 0.0f);
    EXPECT_EQ(GlobalFloat("_Later"), 3.0f);
}

// Positions as they stand, in the colour of "_Color".
constexpr char kProceduralColorShader[] = R"(Shader "Test/ProceduralColor" {
Properties {
 _Color ("Color", Color) = (1,0,0,1)
}
SubShader {
 Pass {
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
void main() { gl_Position = in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _Color;
out highp vec4 color;
void main() { color = _Color; }
#endif
"
  }
  }
  Program "fp" {
  SubProgram "gles3 " {
"!!GLES3"
  }
  }
 }
}
Fallback Off
})";

// No vertices: a triangle over the whole target from the vertex IDs, in the
// colour of "_Color".
constexpr char kVertexIdColorShader[] = R"(Shader "Test/VertexIdColor" {
Properties {
 _Color ("Color", Color) = (1,0,0,1)
}
SubShader {
 Pass {
  ZTest Always
  ZWrite Off
  Cull Off
  Program "vp" {
  SubProgram "gles3 " {
"!!GLES3
#ifdef VERTEX
#version 300 es
void main() { gl_Position = vec4(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0, 0.0, 1.0); }
#endif
#ifdef FRAGMENT
#version 300 es
precision highp float;
uniform highp vec4 _Color;
out highp vec4 color;
void main() { color = _Color; }
#endif
"
  }
  }
  Program "fp" {
  SubProgram "gles3 " {
"!!GLES3"
  }
  }
 }
}
Fallback Off
})";

// Draws into a small black target with two red materials: one takes vertex positions, the other
// builds its triangle from vertex IDs. A property block turns the colour green, so a pixel tells
// which value reached the shader.
class CommandBufferBlockTest : public CommandBufferTest
{
protected:
    void SetUp() override
    {
        CommandBufferTest::SetUp();
        auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        shader->Reset();
        // The size leaves out the terminating zero of the literal.
        shader->SetScriptText(kProceduralColorShader, sizeof(kProceduralColorShader) - 1);
        material = Material::CreateMaterial(shader, 61);
        material->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
        auto* vertexIds = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        vertexIds->Reset();
        vertexIds->SetScriptText(kVertexIdColorShader, sizeof(kVertexIdColorShader) - 1);
        procedural = Material::CreateMaterial(vertexIds, 61);
        procedural->SetColor(FastPropertyName("_Color"), ColorRGBAf(1, 0, 0, 1));
        target = MakeTarget(kSide);
        target->SetDepthFormat(0);
        RenderTexture::SetActive(target);
        ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // The mesh's own geometry does not matter here: the draw is a quad
        // over the target, after the overrides went to the device.
        CommandBufferHooks hooks;
        // Replaces only the final draw call. The material's pass and the block's values are still
        // applied by the replay, which is the part under test.
        hooks.drawMesh = [](const VertexChannelBindings&, Mesh&, int) { WholeTargetQuad(); };
        SetCommandBufferHooks(hooks);
    }
    // With the program the last pass left bound.
    static void WholeTargetQuad()
    {
        // Corners at -1 and 1 cover the whole target because the vertex shader passes positions
        // through without a matrix.
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateVertex(-1.0f, -1.0f, 0.0f);
        device.ImmediateVertex(1.0f, -1.0f, 0.0f);
        device.ImmediateVertex(1.0f, 1.0f, 0.0f);
        device.ImmediateVertex(-1.0f, 1.0f, 0.0f);
        device.ImmediateEnd();
    }
    static ShaderPropertyBlock GreenBlock()
    {
        ShaderPropertyBlock block;
        const float green[4] = {0, 1, 0, 1};
        block.AddPropertyVector(FastPropertyName("_Color").index, green);
        // A name the shader lacks is left alone.
        block.AppendPropertyFloat(FastPropertyName("_NotInTheShader").index, 0.5f);
        return block;
    }
    // Replays the buffer where a camera runs its "after everything" buffers.
    void ReplayAfterEverything(RenderingCommandBuffer* buffer)
    {
        // The lists take a reference of their own and Clear gives it back, so the caller still has
        // to release the buffer afterwards.
        CommandBufferLists lists(kCameraCommandBufferEventCount);
        ASSERT_TRUE(lists.Add(20, buffer));
        ExecuteCommandBufferList(&lists, 20, Context());
        lists.Clear();
    }
    // Reads back the 4 x 4 target, which stays the active one because each replay restores it.
    std::vector<uint8_t> Pixels() { return Read(kSide, kSide); }

    static constexpr int kSide = 4;
    Material* material = nullptr;
    // Drawn without vertices, as DrawProcedural does.
    Material* procedural = nullptr;
    RenderTexture* target = nullptr;
};

TEST_F(CommandBufferBlockTest, ADrawWithAPropertyBlockDrawsItsValuesAndLeavesTheMaterialAlone)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    const ShaderPropertyBlock block = GreenBlock();
    // Its words are no allocation: written and read without a copy.
    const ShaderPropertyBlock empty;
    Mesh* mesh = Mesh::CreateMeshFromCode();
    // Each draw command is tried with a green block, with no block and with an empty block; the
    // last two must leave the material's red.
    struct Case
    {
        const char* what;
        bool procedural;
        const ShaderPropertyBlock* properties;
        uint8_t red, green;
    };
    for (const Case& c : {Case{"DrawMesh", false, &block, 0, 255}, Case{"DrawProcedural", true, &block, 0, 255},
                          Case{"DrawMesh without a block", false, nullptr, 255, 0},
                          Case{"DrawProcedural without a block", true, nullptr, 255, 0},
                          Case{"DrawMesh with an empty block", false, &empty, 255, 0},
                          Case{"DrawProcedural with an empty block", true, &empty, 255, 0}})
    {
        // Without this clear, the pixels of the previous case could make a draw that did nothing
        // look right.
        ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        auto* buffer = new RenderingCommandBuffer(c.what);
        const ShaderPropertyBlock* properties = c.properties;
        // The two draws need different shaders: one reads positions from the hook's quad, the
        // other has no vertex input at all.
        Material* drawn = c.procedural ? procedural : material;
        if (c.procedural)
            buffer->AddDrawProcedural(identity, drawn->GetInstanceID(), 0, kPrimitiveTriangles, 3, 1, properties);
        else
            buffer->AddDrawMesh(identity, mesh->GetInstanceID(), drawn->GetInstanceID(), 0, 0, properties);
        ConsoleCapture console;
        ReplayAfterEverything(buffer);
        buffer->Release();
        EXPECT_EQ(console.Entries().size(), 0u) << c.what;
        EXPECT_TRUE(AllPixels(Pixels(), c.red, c.green, 0, 255)) << c.what;
        // Reading the colour back shows that the block's green was not written into the material
        // itself.
        const ColorRGBAf kept = drawn->GetColor(FastPropertyName("_Color"));
        EXPECT_TRUE(kept.r == 1.0f && kept.g == 0.0f && kept.b == 0.0f && kept.a == 1.0f) << c.what;
        // Draws once more straight from the material. Red here proves that the override did not
        // linger in the device or the shader context after the replay.
        ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        ASSERT_NE(drawn->SetPass(0, Context()), nullptr);
        if (c.procedural)
            GetGfxDevice().DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        else
            WholeTargetQuad();
        EXPECT_TRUE(AllPixels(Pixels(), 255, 0, 0, 255)) << c.what << ": the material draws red again";
    }
}

TEST_F(CommandBufferBlockTest, ARecordCutOrDamagedInsideItsBlockEndsTheReplay)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    const ShaderPropertyBlock block = GreenBlock();
    auto* whole = new RenderingCommandBuffer("whole");
    whole->AddDrawProcedural(identity, procedural->GetInstanceID(), 0, kPrimitiveTriangles, 3, 1, &block);
    // This refers to the buffer's own stream, so the whole buffer is released only after the last
    // case has copied from it.
    const dynamic_array<uint8_t>& record = whole->GetStream();
    // The block starts after the command word, 16 matrix floats and 5 words.
    const size_t blockStart = 4 + 64 + 20;
    // The block opens with two count words, 8 bytes, and must hold entries behind them for the
    // cuts below to mean anything.
    ASSERT_GT(record.size(), blockStart + 8);

    struct Case
    {
        const char* what;
        size_t keep;
        // A value of -2 leaves the field as recorded; -1 cannot serve for that because it is one
        // of the damaged values tried.
        int32_t entries = -2, words = -2, valueOffset = -2;
    };
    // Cuts keep fewer bytes than the record has, while damaged records keep them all. In the sixth
    // case, four words of colour from offset 4 would end at word 8, but the block holds only 4 + 1
    // = 5. The fifth claims 2^28 words, or 2^30 bytes.
    const Case cases[] = {
        {"cut inside the counts", blockStart + 4},
        {"cut inside the entries", blockStart + 8 + 10},
        {"cut inside the value words", record.size() - 4},
        {"a negative entry count", record.size(), -1},
        {"more words than the record holds", record.size(), -2, 1 << 28},
        {"a value past the words", record.size(), -2, -2, 4},
        {"a negative value offset", record.size(), -2, -2, -1},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a fresh copy, so damage never adds up and the recorded stream
        // stays intact for the last check.
        std::vector<uint8_t> bytes(record.begin(), record.begin() + ptrdiff_t(c.keep));
        if (c.entries != -2)
            std::memcpy(bytes.data() + blockStart, &c.entries, 4);
        if (c.words != -2)
            std::memcpy(bytes.data() + blockStart + 4, &c.words, 4);
        // Only the first entry's offset is changed; it lies right behind the two count words.
        if (c.valueOffset != -2)
            std::memcpy(bytes.data() + blockStart + 8 + offsetof(ShaderPropertyEntry, valueOffset), &c.valueOffset, 4);
        auto* damaged = new RenderingCommandBuffer(c.what);
        damaged->AppendRaw(bytes.data(), bytes.size());
        // A record cut short is the stream's end; a damaged whole one is
        // followed by a command it must not reach.
        const bool cut = c.keep < record.size();
        // After a cut, these bytes would be read as the missing part of the record, so a command
        // is added only behind a whole one.
        if (!cut)
            damaged->AddSetGlobalFloat(FastPropertyName("_AfterDamage").index, 1.0f);
        ConsoleCapture console;
        ReplayAfterEverything(damaged);
        damaged->Release();
        EXPECT_EQ(console.Entries().size(), 0u) << c.what;
        EXPECT_EQ(GlobalFloat("_AfterDamage"), 0.0f) << c.what;
    }
    ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // The untouched record must still draw green. Without this, the cases above would also pass if
    // the record could never be replayed.
    ReplayAfterEverything(whole);
    whole->Release();
    EXPECT_TRUE(AllPixels(Pixels(), 0, 255, 0, 255)) << "the whole record draws with its block";
}
} // namespace
