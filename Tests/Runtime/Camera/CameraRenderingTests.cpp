/*
 * Renders one camera against a null graphics device that records clears and frame starts, then
 * checks what reached the device, the script message handlers, the engine callbacks and the
 * built-in shader vectors. The fixture swaps the real render loop for hooks that count dispatches,
 * and a test can set g_OnDispatch to run its own code at the moment a loop would draw. Counters
 * and that callback are globals, because plain function pointers carry no context, so SetUp resets
 * them for each test. Tests go through RenderOnce or call the camera's entry points directly when
 * they need one step alone.
 */
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDeviceNull.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/Meshes/CommandBuffer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Objects/EngineCallbackLists.h"
#include "Runtime/ObjectModel/Objects/GUILayer.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Cubemap.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Textures/TextureTestSupport.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace cameratest;

namespace
{
struct ClearCall
{
    uint32_t flags;
    float color[4];
};

// Keeps every clear and frame start; its back buffer is the 800 x 600
// screen.
class ClearRecordingDevice : public GfxDeviceNull
{
public:
    ClearRecordingDevice()
    {
        RenderSurfaceBase back{};
        back.width = 800;
        back.height = 600;
        back.samples = 1;
        back.isColor = 1;
        back.isBackBuffer = 1;
        SetBackBufferColorSurface(&back);
    }
    void Clear(uint32_t flags, const float* color, float, int) override
    {
        // The four floats are copied because the pointer belongs to the caller. The depth and
        // stencil values are dropped, so tests can check only the mask and the color.
        clears.push_back({flags, {color[0], color[1], color[2], color[3]}});
    }
    void BeginFrame() override
    {
        ++frames;
        GfxDeviceNull::BeginFrame();
    }
    std::vector<ClearCall> clears;
    int frames = 0;
};

struct Counts
{
    int preRender = 0, postRender = 0, dispatches = 0, beginRender = 0, outsideRender = 0;
};
Counts g_Counts;
// What the dispatch does for the camera being rendered, like the forward
// loop's clear.
void (*g_OnDispatch)(Camera& camera) = nullptr;

void OnPreRender(Object*, int, MessageData&)
{
    ++g_Counts.preRender;
}
void OnPostRender(Object*, int, MessageData&)
{
    ++g_Counts.postRender;
}
// Given to ClassOf as the Probe class's initializer. A Probe on the camera's game object then
// turns the two render messages into counts.
void InitializeProbe()
{
    GameObject::RegisterMessageHandler(objecttest::Probe::kClassID, kOnPreRender, &OnPreRender, kMessageParamNone);
    GameObject::RegisterMessageHandler(objecttest::Probe::kClassID, kOnPostRender, &OnPostRender, kMessageParamNone);
}
void CountBeginRender(Camera*)
{
    ++g_Counts.beginRender;
}
void CountOutsideRender(Camera*)
{
    ++g_Counts.outsideRender;
}

// The hooks use only the address of this integer, as a distinct non-null loop pointer. It has
// static storage, so DeleteLoop has nothing to free, and nothing may call a member through the
// pointer.
int g_Loop = 0;
CameraRenderLoop* CreateLoop(Camera&)
{
    return reinterpret_cast<CameraRenderLoop*>(&g_Loop);
}
void DeleteLoop(CameraRenderLoop*) {}
// The signature carries no camera, so it comes from the render manager, which must have a current
// camera whenever g_OnDispatch is set. The count rises before the callback runs, so a render
// nested in the callback would show up as a second dispatch.
void Dispatch(CameraRenderLoop&, int, CameraCullOutput&, CameraShadowMapCache&, bool)
{
    ++g_Counts.dispatches;
    if (g_OnDispatch != nullptr)
        g_OnDispatch(*GetRenderManager().GetCurrentCamera());
}

class CameraRenderingTest : public CameraTest
{
protected:
    // Stands in for CameraTest::SetUp instead of calling it, because the whole class list goes to
    // BringUpObjectModel in one call. A step added to the base version has to be repeated here.
    void SetUp() override
    {
        device = new ClearRecordingDevice();
        SetGfxDevice(device);
        SetScreenViewSize(800, 600);
        std::vector<ExtraClass> classes = CameraTestClasses();
        classes.push_back(ClassOf<objecttest::Probe>(&InitializeProbe));
        classes.push_back(ClassOf<TextAsset>());
        classes.push_back(ClassOf<Shader>());
        classes.push_back(ClassOf<Light>());
        classes.push_back(ClassOf<Texture2D>());
        classes.push_back(ClassOf<Cubemap>());
        BringUpObjectModel(classes);
        // TearDown leaves these names in place, so a later test in the same process finds them
        // already made.
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        CreateShaderPassContext();
        InitializeRenderManager();

        g_Counts = Counts();
        g_OnDispatch = nullptr;
        CameraRenderLoopHooks hooks;
        hooks.createRenderLoop = &CreateLoop;
        hooks.deleteRenderLoop = &DeleteLoop;
        hooks.renderPathDispatch = &Dispatch;
        SetCameraRenderLoopHooks(hooks);
        EngineCallbackLists::Get().beginCameraRender.Register(&CountBeginRender);
        EngineCallbackLists::Get().renderOutsideManager.Register(&CountOutsideRender);

        camera = NewCamera("camera");
        // The Probe has to sit on the camera's own game object to receive the messages sent there.
        AddComponentToGameObject(camera->GetGameObject(), objecttest::Probe::kClassID);
    }
    // The base teardown runs while the hooks, the pass context and the device are still installed,
    // so a camera destroyed there can still hand its loop to DeleteLoop. The device is deleted
    // last, after the global pointer to it has been cleared.
    void TearDown() override
    {
        EngineCallbackLists::Get().beginCameraRender.Unregister(&CountBeginRender);
        EngineCallbackLists::Get().renderOutsideManager.Unregister(&CountOutsideRender);
        CameraTest::TearDown();
        SetCameraRenderLoopHooks(CameraRenderLoopHooks());
        DestroyShaderPassContext();
        SetGfxDevice(nullptr);
        delete device;
    }

    // Passes an empty culling output marked valid by hand, so a test needs no culling step and no
    // visible objects.
    void RenderOnce(int flags = kRenderFlagSetupTargetAndViewport)
    {
        CameraCullOutput results;
        results.isValid = true;
        camera->Render(results, *GetShaderPassContext(), nullptr, flags);
    }

    // Reads the device's current values, so it shows what the latest render left behind.
    static Vector4f Vector(const char* name)
    {
        int index = -1;
        EXPECT_TRUE(FindBuiltinVector(name, index));
        return GetGfxDevice().GetBuiltinParamValues().vectors[index];
    }

    ClearRecordingDevice* device = nullptr;
    Camera* camera = nullptr;
};

void ExpectVector(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}
} // namespace

TEST_F(CameraRenderingTest, ClearFlagsPickTheClearAndNothingDrawsIntoTheBackBufferUncleared)
{
    // The dispatch hook performs the full clear, so the loop below sees it as part of the render.
    // The color-only variant is called separately afterwards.
    g_OnDispatch = [](Camera& rendered) { rendered.ClearWithoutSky(false); };
    struct Case
    {
        unsigned clearFlags;
        int clears;
        uint32_t mask;
        uint32_t colorOnlyMask;
    };
    // Each row holds the clear flags, the number of clears, the mask of the full clear and the
    // mask of the color-only clear. The last is the full mask reduced to bit 1: 7 gives 1, while 6
    // has no such bit and gives 0. Flags 4 clear nothing, and 0 behaves like 1 and 2.
    const Case cases[] = {{1, 1, 7, 1}, {2, 1, 7, 1}, {3, 1, 6, 0}, {4, 0, 0, 0}, {0, 1, 7, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.clearFlags);
        camera->SetClearFlags(c.clearFlags);
        device->clears.clear();
        RenderOnce();
        ASSERT_EQ(int(device->clears.size()), c.clears);
        if (c.clears > 0)
        {
            // Flags 4 record no clear, so there is no first entry to read in that case.
            EXPECT_EQ(device->clears[0].flags, c.mask);
        }
        device->clears.clear();
        camera->ClearWithoutSky(true);
        // No recorded clear counts as mask 0, which is what flags 3 and 4 expect here.
        EXPECT_EQ(device->clears.empty() ? 0u : device->clears[0].flags, c.colorOnlyMask);
    }

    // Clear flags 4, no filters: the back buffer itself, the full viewport.
    EXPECT_EQ(camera->GetCurrentTargetTexture(), nullptr);
    EXPECT_TRUE(device->GetActiveRenderColorSurface(0)->isBackBuffer);
    EXPECT_EQ(device->GetViewport(), (RectInt{0, 0, 800, 600}));
    EXPECT_EQ(g_Counts.dispatches, 5);
    // Five renders share one frame start, since nothing in this test ends the frame between them.
    EXPECT_EQ(device->frames, 1);
}

TEST_F(CameraRenderingTest, LinearSpaceClearsTheBackgroundInLinearValuesAlphaAsStored)
{
    camera->SetClearFlags(Camera::kClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(2.0f, 0.02f, 0.5f, 0.25f));
    // ClearWithoutSky is called outside Render here, so the target and viewport have to be set up
    // first.
    camera->PrepareTargetAndViewport(*GetShaderPassContext(), kRenderFlagSetupTargetAndViewport);
    camera->ClearWithoutSky(false);
    {
        // Lasts until the closing brace. The same color is cleared once before it and once within
        // it, so clears[0] holds the gamma values and clears[1] the linear ones.
        LinearColorSpace linear;
        ASSERT_EQ(PlayerSettings::ColorSpaceInUse(), 1);
        camera->ClearWithoutSky(false);
    }
    ASSERT_EQ(device->clears.size(), 2u);
    const float* gamma = device->clears[0].color;
    EXPECT_FLOAT_EQ(gamma[0], 2.0f);
    EXPECT_FLOAT_EQ(gamma[1], 0.02f);
    const float* linear = device->clears[1].color;
    // Each channel exercises a different piece of the conversion: 2.0 lies above 1 and uses the
    // plain 2.2 power (about 4.59), 0.02 lies on the linear toe (about 0.00155), and 0.5 uses the
    // 2.4 curve (about 0.214). Alpha stays 0.25.
    EXPECT_FLOAT_EQ(linear[0], std::pow(2.0f, 2.2f));
    EXPECT_FLOAT_EQ(linear[1], 0.02f / 12.92f);
    EXPECT_FLOAT_EQ(linear[2], std::pow((0.5f + 0.055f) / 1.055f, 2.4f));
    EXPECT_FLOAT_EQ(linear[3], 0.25f);
}

TEST_F(CameraRenderingTest, ARenderFromInsideTheSameCamerasRenderIsRefusedWithAWarning)
{
    // Had the nested call gone through, it would dispatch again and recurse without end. One
    // dispatch and one pre-render message show that it stopped before either step.
    g_OnDispatch = [](Camera& rendered)
    {
        CameraCullOutput nested;
        nested.isValid = true;
        rendered.Render(nested, *GetShaderPassContext(), nullptr, 0);
    };
    ConsoleCapture console;
    RenderOnce();
    EXPECT_EQ(console.CountOf("Attempting to render from a camera that is currently rendering. Create a copy of the "
                              "camera (Camera.CopyFrom) if you wish to do this."),
              1u);
    EXPECT_EQ(g_Counts.dispatches, 1);
    EXPECT_EQ(g_Counts.preRender, 1);
    // The refused call must not leave the camera marked as rendering, or later renders would be
    // refused too.
    EXPECT_FALSE(camera->IsCurrentlyRendering());
}

TEST_F(CameraRenderingTest, TheCullingOutputBeingRenderedIsKnownOnlyDuringTheRender)
{
    // Camera renderables (projectors) draw over the render's visible renderers.
    static bool seen;
    // The callback is a plain function pointer, so its lambda cannot capture a local and writes to
    // a static instead. A static keeps its value between runs, hence the reset.
    seen = false;
    g_OnDispatch = [](Camera& rendered) { seen = rendered.GetRenderingCullResults() != nullptr; };
    EXPECT_EQ(camera->GetRenderingCullResults(), nullptr);
    RenderOnce();
    EXPECT_TRUE(seen);
    EXPECT_EQ(camera->GetRenderingCullResults(), nullptr);
}

TEST_F(CameraRenderingTest, AReplacementShaderRenderSendsNoScriptMessagesAndDrawsNoGUILayer)
{
    auto* layer = static_cast<GUILayer*>(AddComponentToGameObject(camera->GetGameObject(), kClassIDGUILayer));
    ASSERT_NE(layer, nullptr);
    GUILayer::ElementRegistry& registry = *GUILayer::GetElementRegistry();
    // This queued entry is the marker for GUI drawing: it stays in pending until a layer render
    // moves it into elements.
    registry.pending.push_back({true, 7});
    auto* shader = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));

    camera->RenderOutsideManager(0, shader, "RenderType");
    EXPECT_EQ(g_Counts.dispatches, 1);
    EXPECT_EQ(g_Counts.preRender, 0);
    EXPECT_EQ(g_Counts.postRender, 0);
    EXPECT_EQ(registry.pending.size(), 1u);

    // The same call without a shader sends both messages and empties the queue, which shows that
    // the shader alone suppressed them above.
    camera->RenderOutsideManager(0, nullptr, "");
    EXPECT_EQ(g_Counts.dispatches, 2);
    EXPECT_EQ(g_Counts.preRender, 1);
    EXPECT_EQ(g_Counts.postRender, 1);
    EXPECT_TRUE(registry.pending.empty());
    EXPECT_EQ(registry.elements.count(7), 1u);
    // Unlike the script messages, these engine callbacks fire for both renders, with and without
    // the replacement shader.
    EXPECT_EQ(g_Counts.beginRender, 2);
    EXPECT_EQ(g_Counts.outsideRender, 2);
}

TEST_F(CameraRenderingTest, BuiltinCameraValuesOfOneCamera)
{
    camera->GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    camera->SetNear(0.5f);
    camera->SetFar(100.0f);
    RenderOnce();
    ExpectVector(Vector("_WorldSpaceCameraPos"), Vector4f(1.0f, 2.0f, 3.0f, 0.0f));
    // The last component is 1 / far, here 1 / 100.
    ExpectVector(Vector("_ProjectionParams"), Vector4f(1.0f, 0.5f, 100.0f, 0.01f));
    ExpectVector(Vector("_ScreenParams"), Vector4f(800.0f, 600.0f, 1.0f + 1.0f / 800.0f, 1.0f + 1.0f / 600.0f));
    // With near 0.5 and far 100, far / near is 200. The vector is 1 - 200 = -199, then 200, then
    // both divided by far: -1.99 and 2.
    ExpectVector(Vector("_ZBufferParams"), Vector4f(-199.0f, 200.0f, -1.99f, 2.0f));
    const float aspect = 800.0f / 600.0f;
    // Half width and half height come from the orthographic size even in perspective: 5 x 4/3 is
    // about 6.67, and 5. Only the last component tells the modes apart, 0 here and 1 below.
    ExpectVector(Vector("orvex_OrthoParams"), Vector4f(5.0f * aspect, 5.0f, 0.0f, 0.0f));

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(2.0f);
    RenderOnce();
    ExpectVector(Vector("orvex_OrthoParams"), Vector4f(2.0f * aspect, 2.0f, 0.0f, 1.0f));
}

TEST_F(CameraRenderingTest, NonFiniteOrOverflowingViewportsAreNotRenderedAndRoundSafely)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The fourth rect is finite as given, but 3.1e38 x 600 pixels overflows a float. The fifth is
    // 0.0008 pixels wide, and the last starts at the right edge, so clipping leaves it no width.
    const Rectf refused[] = {{nan, 0.0f, 1.0f, 1.0f},       {0.0f, 0.0f, inf, 1.0f},   {0.0f, -inf, 1.0f, inf},
                             {0.0f, -3e38f, 1.0f, 3.1e38f}, {0.0f, 0.0f, 1e-6f, 1.0f}, {1.0f, 0.0f, 1.0f, 1.0f}};
    for (const Rectf& rect : refused)
    {
        SCOPED_TRACE(rect.y);
        camera->SetNormalizedViewportRect(rect);
        EXPECT_FALSE(camera->IsValidToRender());
        RenderOnce();
    }
    EXPECT_EQ(g_Counts.dispatches, 0);
    // Refusal comes before the device is told to begin a frame, not merely before the dispatch.
    EXPECT_EQ(device->frames, 0);

    // A good viewport is restored first, so that the NaN near plane is the only reason for the
    // refusal that follows.
    camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_TRUE(camera->IsValidToRender());
    camera->SetNear(nan);
    EXPECT_FALSE(camera->IsValidToRender());

    struct Rounding
    {
        Rectf rect;
        RectInt pixels;
    };
    // Edges are rounded and the size is their difference: 0.4 + 10.2 = 10.6 gives right edge 11,
    // and 0.6 + 10.3 = 10.9 gives bottom 11, minus top 1, so 10. NaN and infinite edges become 0.
    // Huge finite ones saturate: in the last row the right edge is 0, and 0 - INT_MIN is held at
    // INT_MAX.
    const Rounding roundings[] = {
        {{0.4f, 0.6f, 10.2f, 10.3f}, {0, 1, 11, 10}},
        {{nan, inf, 10.0f, -inf}, {0, 0, 0, 0}},
        {{-3e38f, 1e30f, 3e38f, 3e38f}, {INT_MIN, INT_MAX, INT_MAX, 0}},
    };
    for (const Rounding& r : roundings)
        EXPECT_EQ(RoundRectToPixels(r.rect), r.pixels);
}

TEST_F(CameraRenderingTest, RenderingToACubeNeedsAReadableCubemapOrACubeRenderTextureAndATemporaryToDrawInto)
{
    auto* flat =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
    auto* cube =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
    // The dimension is the only thing that sets this texture apart from flat.
    cube->SetDimension(4);
    auto makeCubemap = [](TextureFormat format, bool readable)
    {
        Cubemap* cubemap = Cubemap::CreateCubemapFromCode(kAwakeMadeInCode, kMemTexture);
        cubemap->InitTexture(4, 4, format);
        cubemap->SetIsReadable(readable);
        return cubemap;
    };
    Texture2D* plain = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
    plain->InitTexture(4, 4, kTexFormatARGB32);
    // The last two cases get as far as asking the pool for a temporary, so it must exist before
    // the loop. The fixture does not destroy it, so the test does.
    CreateTempRenderTexturePool();
    struct Case
    {
        Texture* texture;
        const char* message;
    };
    // Each texture fails one check and passes those before it, in the order type, dimension,
    // readability, format, temporary. The unreadable cubemap therefore has an accepted format, and
    // the RGBA32 one is readable.
    const Case cases[] = {
        {nullptr, "A valid Cubemap texture or render texture must be provided"},
        {plain, "A valid Cubemap texture or render texture must be provided"},
        {flat, "Render texture must be a cubemap"},
        {makeCubemap(kTexFormatARGB32, false), "Unable to render to cubemap, make sure it's marked as'Readable'"},
        {makeCubemap(kTexFormatRGBA32, true), "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
        // The stand-in temporary has no surfaces to draw the faces into.
        {cube, "Error while rendering to cubemap - failed to get temporary render texture"},
        {makeCubemap(kTexFormatRGB24, true),
         "Error while rendering to cubemap - failed to get temporary render texture"},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        EXPECT_FALSE(camera->RenderToCubemap(c.texture, 63));
        EXPECT_EQ(console.CountOf(c.message), 1u);
    }
    EXPECT_EQ(g_Counts.dispatches, 0);
    // A failed attempt must leave the camera as it was: its own field of view, no target texture
    // and no temporary still handed out.
    EXPECT_FLOAT_EQ(camera->GetFov(), 60.0f);
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_TRUE(GetTempRenderTexturePool()->handedOut.empty());
    GetTempRenderTexturePool()->ReleaseAll();
    DestroyTempRenderTexturePool();
}

TEST_F(CameraRenderingTest, TheTemporariesOfEveryActiveLightsBuffersGoBackWithTheCamerasEachFrame)
{
    CreateTempRenderTexturePool();
    GameObject* holder = objecttest::NewGameObject("Light", false);
    static Light* s_Light = nullptr;
    s_Light = static_cast<Light*>(AddComponentToGameObject(*holder, kClassIDLight));
    holder->Activate();
    // Run around the light's shadow map, as the shadow pass does.
    auto* buffer = new RenderingCommandBuffer("shadow");
    // No release command follows this one, so the temporary can go back only through the cleanup
    // at the end of the camera's render.
    buffer->AddGetTemporaryRT(FastPropertyName("_ShadowScratch").index, 8, 8, 0, 0, 0, 0, 1);
    ASSERT_TRUE(s_Light->GetCommandBuffers().Add(0, buffer));
    g_OnDispatch = [](Camera&) { ExecuteCommandBufferList(&s_Light->GetCommandBuffers(), 0, *GetShaderPassContext()); };
    for (int frame = 0; frame < 3; ++frame)
    {
        CameraCullOutput results;
        results.isValid = true;
        CameraLight active;
        active.light = s_Light;
        // The render is expected to find the light's buffers through this list.
        results.activeLights.lights.push_back(active);
        camera->Render(results, *GetShaderPassContext(), nullptr, kRenderFlagSetupTargetAndViewport);
        // Checked inside the loop because a leak would build up, one more temporary with each
        // frame.
        EXPECT_EQ(buffer->GetTemporaryCount(), 0u) << "frame " << frame;
        EXPECT_TRUE(GetTempRenderTexturePool()->handedOut.empty()) << "frame " << frame;
    }
    EXPECT_EQ(g_Counts.dispatches, 3);
    buffer->Release();
    s_Light->GetCommandBuffers().Clear();
    GetTempRenderTexturePool()->ReleaseAll();
    DestroyTempRenderTexturePool();
}
