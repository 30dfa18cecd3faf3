// Command buffers replayed on a real context: skipped draws, targets that
// cannot be found, bad commands and the targets put back afterwards.
#include "Runtime/Meshes/CommandBuffer.h"

#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstdint>

namespace
{
class CommandBufferTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        SetGfxDevice(device);
        BringUpObjectModel(
            {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>()});
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        CreateShaderPassContext();
        CreateTempRenderTexturePool();
        ClearLogMessagesOnce();
    }
    void TearDown() override
    {
        RenderTexture::SetActive(nullptr);
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseAll();
        DestroyTempRenderTexturePool();
        DestroyShaderPassContext();
        TearDownObjectModel();
        SetGfxDevice(nullptr);
        GLESDeviceTest::TearDown();
    }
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
    static RenderTargetIdentifier TextureID(const RenderTexture* texture)
    {
        RenderTargetIdentifier id;
        id.instanceID = texture->GetInstanceID();
        return id;
    }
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
    const int goneID = gone->GetInstanceID();
    DestroyObjectHighLevel(gone);
    buffer->AddDrawRenderer(goneID, goneID, 0, -1);
    buffer->AddDrawRenderer(0, 0, 0, 0);
    const float value = 0.25f;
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
    buffer->AddSetRenderTarget(Temporary("_NotHeld"));
    ConsoleCapture console;
    buffer->Execute(Context());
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
    buffer->AddGetTemporaryRT(FastPropertyName("_Temp").index, 8, 8, 0, 0, 1, 0, 1);
    buffer->AddSetRenderTarget(Temporary("_Temp"));
    buffer->AddSetRenderTarget(TextureID(other));
    buffer->Execute(Context());
    EXPECT_EQ(RenderTexture::GetActive(), loopTarget) << "the loop's own target again";
    EXPECT_EQ(buffer->GetTemporaryCount(), 1u);
    EXPECT_EQ(GetTempRenderTexturePool()->handedOut.size(), 1u);

    CommandBufferLists lists(kCameraCommandBufferEventCount);
    ASSERT_TRUE(lists.Add(12, buffer));
    EXPECT_FALSE(lists.Add(kCameraCommandBufferEventCount, buffer));
    EXPECT_EQ(buffer->GetRefCount(), 2);
    lists.ReleaseTemporaries();
    EXPECT_EQ(buffer->GetTemporaryCount(), 0u);
    EXPECT_EQ(GetTempRenderTexturePool()->handedOut.size(), 0u);

    // A release of a name not held does nothing; a held one goes back.
    auto* second = new RenderingCommandBuffer("second");
    second->AddGetTemporaryRT(FastPropertyName("_A").index, 4, 4, 0, 0, 0, 0, 1);
    second->AddReleaseTemporaryRT(FastPropertyName("_B").index);
    second->Execute(Context());
    EXPECT_EQ(second->GetTemporaryCount(), 1u);
    second->AddReleaseTemporaryRT(FastPropertyName("_A").index);
    second->Execute(Context());
    EXPECT_EQ(second->GetTemporaryCount(), 1u) << "acquired again, released again";
    second->Release();
    buffer->Release();
    lists.Clear();
}

TEST_F(CommandBufferTest, AnUnknownCommandStopsItsBufferAndLaterBuffersStillRun)
{
    auto* bad = new RenderingCommandBuffer("bad");
    bad->AddSetGlobalFloat(FastPropertyName("_First").index, 1.0f);
    const int32_t unknown[2] = {99, 0};
    bad->AppendRaw(unknown, sizeof(unknown));
    bad->AddSetGlobalFloat(FastPropertyName("_Skipped").index, 2.0f);
    auto* good = new RenderingCommandBuffer("good");
    good->AddSetGlobalFloat(FastPropertyName("_Later").index, 3.0f);
    // A record cut short ends the replay without reading past the stream.
    auto* cut = new RenderingCommandBuffer("cut");
    const int32_t shortRecord[2] = {kRenderCommandSetGlobalMatrix, 7};
    cut->AppendRaw(shortRecord, sizeof(shortRecord));

    CommandBufferLists lists(kCameraCommandBufferEventCount);
    lists.Add(18, bad);
    lists.Add(18, cut);
    lists.Add(18, good);
    for (RenderingCommandBuffer* buffer : {bad, good, cut})
        buffer->Release();
    ConsoleCapture console;
    ExecuteCommandBufferList(&lists, 18, Context());
    ExecuteCommandBufferList(&lists, 99, Context());
    EXPECT_EQ(console.CountOf("Unknown RenderingCommandBuffer command: 99 (previous command: 10) in bad"), 1u);
    EXPECT_EQ(GlobalFloat("_First"), 1.0f);
    EXPECT_EQ(GlobalFloat("_Skipped"), 0.0f);
    EXPECT_EQ(GlobalFloat("_Later"), 3.0f);
}
} // namespace
