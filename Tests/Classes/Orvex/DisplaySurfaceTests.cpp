// The display surface record's buffer sets on a real OpenGL ES device: what
// each rendering configuration builds, what a change of parameters
// rebuilds, the scaled blit, the resolve and the present.
#include "Tests/Classes/Orvex/DisplayTestSupport.h"

namespace
{
// What a first build reports, and also a change of the layer's size, since everything else is
// built on the system surface.
constexpr uint32_t kRebuiltAll = kRebuiltSystem | kRebuiltRendering | kRebuiltDepth | kRebuiltRecords;
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};

// A width and height of -1 mean the layer's own size. Fields not set here, such as
// useCVTextureCache, stay zero.
RenderingSurfaceParams Params(int samples, int width, int height, int noDepth = 0)
{
    RenderingSurfaceParams params{};
    params.msaaSampleCount = samples;
    params.renderW = width;
    params.renderH = height;
    params.disableDepthAndStencil = noDepth;
    return params;
}
} // namespace

TEST(DisplaySurfaceTest, EachConfigurationBuildsItsBufferSets)
{
    const struct
    {
        const char* name;
        int api;
        RenderingSurfaceParams params;
        // The expected sets follow from two questions. A target is needed when the render size
        // differs from the layer, and a multisample buffer when samples are asked for. The
        // separate system records exist when either holds, because the engine then no longer draws
        // straight into the presented buffer.
        bool target, msaa, system, depth;
    } cases[] = {
        {"full size", 3, Params(0, -1, -1), false, false, false, true},
        {"full size on ES 2", 2, Params(0, -1, -1), false, false, false, true},
        {"half size", 3, Params(0, 64, 32), true, false, true, true},
        {"multisampled at full size", 3, Params(4, -1, -1), false, true, true, true},
        {"multisampled at half size", 3, Params(4, 64, 32), true, true, true, true},
        {"no depth", 3, Params(0, -1, -1, 1), false, false, false, false},
    };
    for (const auto& c : cases)
    {
        // A fresh process for each configuration, so that no buffers or device state are left over
        // from the one before.
        RunInChildProcess(
            [&c]
            {
                DisplayFixture fixture(c.api, 128, 64);
                RecreateMainDisplaySurface(c.params);
                OrvexDisplaySurfaceGLES* s = fixture.Surface();
                EXPECT_NE(s->systemFB, 0u) << c.name;
                EXPECT_EQ(s->targetFB != 0, c.target) << c.name;
                EXPECT_EQ(s->msaaFB != 0, c.msaa) << c.name;
                EXPECT_EQ(s->systemColorBuffer != nullptr, c.system) << c.name;
                EXPECT_EQ(s->systemDepthBuffer != nullptr, c.system) << c.name;
                // A resolved record is needed only with both: samples are resolved into the
                // off-screen target before it is scaled. At full size they can be resolved
                // straight into the system framebuffer.
                EXPECT_EQ(s->resolvedColorBuffer != nullptr, c.target && c.msaa) << c.name;
                EXPECT_EQ(s->depthRB != 0, c.depth) << c.name;
                EXPECT_EQ(s->incompleteFramebuffer, 0) << c.name;
                // The engine renders at the target size; a depth record
                // without storage when depth is off.
                EXPECT_EQ(s->renderColorBuffer->width, int(s->targetW)) << c.name;
                // With depth off the engine still gets a depth record, flagged as having no
                // storage, so renderDepthBuffer is never null here.
                EXPECT_EQ((s->renderDepthBuffer->flags & kSurfaceCreateNoStorage) != 0, !c.depth) << c.name;
                EXPECT_EQ(s->targetW, c.params.renderW > 0 ? uint32_t(c.params.renderW) : 128u) << c.name;
                EXPECT_EQ(s->systemW, 128u) << c.name;
            });
    }
}

TEST(DisplaySurfaceTest, TheFrameReachesThePresentedSurface)
{
    // Straight, scaled up by the blit and resolved: the presented surface
    // shows what the engine cleared its target to, and the layer presents.
    const RenderingSurfaceParams cases[] = {Params(0, -1, -1), Params(0, 32, 16), Params(4, -1, -1),
                                            Params(4, 32, 16)};
    for (const RenderingSurfaceParams& params : cases)
    {
        RunInChildProcess(
            [params]
            {
                DisplayFixture fixture(3, 64, 32);
                RecreateMainDisplaySurface(params);
                // The clear goes to whatever target the engine was given, so red in the presented
                // pixels proves that the blit or the resolve took place where one was needed.
                fixture.ClearEngineTarget(kRed);
                DisplayManager::Instance().present();
                EXPECT_EQ(fixture.view->GetLayer().GetPresentCount(), 1);
                std::vector<uint8_t> rgba;
                int width = 0, height = 0;
                ASSERT_TRUE(ReadMainDisplayPixels(rgba, width, height));
                EXPECT_EQ(width, 64);
                EXPECT_EQ(height, 32);
                // The 64 x 32 image is 8192 bytes, so the offsets are 0, 4096 and 8188. Each is a
                // multiple of 4 and lands on a red byte: the first pixel, one halfway and the
                // last.
                for (size_t at : {size_t(0), rgba.size() / 2, rgba.size() - 4})
                {
                    EXPECT_EQ(rgba[at], 255) << params.renderW << " " << params.msaaSampleCount;
                    EXPECT_EQ(rgba[at + 1], 0);
                }
            });
    }
}

TEST(DisplaySurfaceTest, ARenderSizeEqualToTheLayerDrawsStraightIntoTheSystemFramebuffer)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            // The size is given in full instead of as -1. Being equal to the 64 x 32 layer, it
            // must lead to the same direct path without a target.
            RecreateMainDisplaySurface(Params(0, 64, 32));
            OrvexDisplaySurfaceGLES* s = fixture.Surface();
            EXPECT_EQ(s->targetFB, 0u);
            EXPECT_EQ(s->targetColorRT, 0u);
            EXPECT_EQ(s->systemColorBuffer, nullptr);
            // The engine's colour record wraps the layer's renderbuffer.
            EXPECT_EQ(static_cast<RenderSurfaceGLES*>(s->renderColorBuffer)->renderBuffer, s->systemColorRB);
        });
}

TEST(DisplaySurfaceTest, DestroyingTheSystemSurfaceAloneDeletesTheDepthBufferAttachedToIt)
{
    for (const bool offscreen : {false, true})
    {
        RunInChildProcess(
            [offscreen]
            {
                DisplayFixture fixture(3, 64, 32);
                RecreateMainDisplaySurface(offscreen ? Params(0, 32, 16) : Params(0, -1, -1));
                OrvexDisplaySurfaceGLES* s = fixture.Surface();
                ASSERT_NE(s->depthRB, 0u);
                DestroySystemRenderingSurfaceGLES(s);
                EXPECT_EQ(s->systemFB, 0u);
                // Drawn straight, the depth buffer hangs on the system framebuffer and goes with
                // it. With a 32 x 16 target it is attached to that target's framebuffer and has to
                // survive.
                EXPECT_EQ(s->depthRB != 0, offscreen);
            });
    }
}

TEST(DisplaySurfaceTest, WithoutTheMultisampleExtensionES2StoresNoSamplesAndNeverRebuildsForThem)
{
    RunInChildProcess(
        []
        {
            // Set before the fixture, because multisample support is found out while the device is
            // being created.
            SetGLESExtensionOverride([](const char* name)
                                     { return std::strcmp(name, "GL_APPLE_framebuffer_multisample") == 0 ? 0 : -1; });
            DisplayFixture fixture(2, 64, 32);
            EXPECT_EQ(supportsMSAA, 0);
            DisplayConnection* main = DisplayManager::Instance().mainDisplay();
            RecreateMainDisplaySurface(Params(4, -1, -1));
            OrvexDisplaySurfaceGLES* s = fixture.Surface();
            // The count that is stored is what the device can do, 0, and not the 4 that was
            // requested.
            EXPECT_EQ(s->msaaSamples, 0);
            EXPECT_EQ(s->msaaFB, 0u);
            // The same request again. If the raw 4 were compared with the stored 0, each call
            // would see a change and rebuild the buffers for nothing.
            main->recreateSurface(Params(4, -1, -1));
            EXPECT_EQ(main->lastRebuilds(), 0u);
            SetGLESExtensionOverride(nullptr);
        });
}

// Each case starts from a 32 x 16 target on a 64 x 32 layer, without samples and with depth, and
// changes one thing. The work runs from the system surface through rendering and depth to the
// records, and a change at one stage brings the later ones with it. So a width of 48 leaves the
// system surface alone, while turning depth off touches just depth and records.
TEST(DisplaySurfaceTest, EachChangeRebuildsOnlyWhatItNeedsInOrder)
{
    const struct
    {
        const char* name;
        float layerWidth;
        RenderingSurfaceParams params;
        uint32_t rebuilt;
    } cases[] = {
        {"nothing", 64, Params(0, 32, 16), 0},
        {"layer size", 80, Params(0, 32, 16), kRebuiltAll},
        {"anti-aliasing", 64, Params(4, 32, 16), kRebuiltRendering | kRebuiltDepth | kRebuiltRecords},
        {"rendering size", 64, Params(0, 48, 16), kRebuiltRendering | kRebuiltDepth | kRebuiltRecords},
        // The records describe the depth buffer: rebuilt with it.
        {"depth", 64, Params(0, 32, 16, 1), kRebuiltDepth | kRebuiltRecords},
        {"texture cache", 64, [] { RenderingSurfaceParams p = Params(0, 32, 16); p.useCVTextureCache = 1; return p; }(),
         kRebuiltRendering | kRebuiltDepth | kRebuiltRecords},
    };
    for (const auto& c : cases)
    {
        RunInChildProcess(
            [&c]
            {
                DisplayFixture fixture(3, 64, 32);
                DisplayConnection* main = DisplayManager::Instance().mainDisplay();
                main->recreateSurface(Params(0, 32, 16));
                // The first build makes everything, which gives the second call a full state to
                // compare with.
                EXPECT_EQ(main->lastRebuilds(), kRebuiltAll);
                RenderSurfaceBase* oldDepth = main->surface()->renderDepthBuffer;
                const uint32_t oldDepthRB = fixture.Surface()->depthRB;
                // The layer is resized before the call, since recreateSurface reads the layer's
                // current size to find out whether it changed.
                fixture.view->GetLayer().SetBounds(c.layerWidth, 32);
                main->recreateSurface(c.params);
                EXPECT_EQ(main->lastRebuilds(), c.rebuilt) << c.name;
                OrvexDisplaySurfaceGLES* s = fixture.Surface();
                // The depth record always names the depth buffer there is.
                const RenderSurfaceGLES* depth = static_cast<RenderSurfaceGLES*>(s->renderDepthBuffer);
                // A record left over from an earlier build would name a deleted renderbuffer. With
                // depth off both sides are 0.
                EXPECT_EQ(depth->renderBuffer, s->depthRB) << c.name;
                if (c.rebuilt == 0)
                {
                    // The same pointer and the same GL name: nothing was destroyed and made again
                    // behind a rebuild mask of 0.
                    EXPECT_EQ(s->renderDepthBuffer, oldDepth);
                    EXPECT_EQ(s->depthRB, oldDepthRB);
                }
                EXPECT_EQ(s->incompleteFramebuffer, 0) << c.name;
            });
    }
}

TEST(DisplaySurfaceTest, AnIncompleteFramebufferIsReportedOnceAndNotPresentedUntilARebuildSucceeds)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            DisplayConnection* main = DisplayManager::Instance().mainDisplay();
            // A layer without pixels: the presented renderbuffer has no
            // storage.
            fixture.view->GetLayer().SetBounds(0, 0);
            // Opened before the rebuild so that it catches the message, which is written while the
            // buffers are being built.
            LogCapture log;
            main->recreateSurface(Params(0, 16, 8));
            EXPECT_EQ(log.Count("Display framebuffer incomplete"), 1);
            EXPECT_NE(log.Text().find("the system buffer set"), std::string::npos) << log.Text();
            EXPECT_EQ(fixture.Surface()->incompleteFramebuffer, 1);
            // The present must pass over a surface marked incomplete, so the layer's count stays
            // at 0.
            DisplayManager::Instance().present();
            EXPECT_EQ(fixture.view->GetLayer().GetPresentCount(), 0);
            fixture.view->GetLayer().SetBounds(64, 32);
            // The parameters are the same as before. The layer's new size alone causes the
            // rebuild, which clears the mark and lets the next present through.
            main->recreateSurface(Params(0, 16, 8));
            EXPECT_EQ(fixture.Surface()->incompleteFramebuffer, 0);
            DisplayManager::Instance().present();
            EXPECT_EQ(fixture.view->GetLayer().GetPresentCount(), 1);
        });
}

TEST(DisplaySurfaceTest, TheContextGuardRestoresTheCallersContext)
{
    RunInChildProcess(
        []
        {
            DisplayFixture fixture(3, 64, 32);
            void* main = GetMainGLESContext();
            // The caller now has no current context, so the guard has to restore null and not
            // simply leave the main context in place.
            ReleaseGLESContext();
            {
                EAGLContextSetCurrentAutoRestore guard(main);
                EXPECT_EQ(GetCurrentGLESContext(), main);
            }
            EXPECT_EQ(GetCurrentGLESContext(), nullptr);
            OrvexDisplaySurfaceBase metal{};
            // A surface of another API has no GL context to offer, so the guard must leave the
            // current one, here null, as it is.
            metal.api = apiMetal;
            {
                EAGLContextSetCurrentAutoRestore guard(&metal);
                EXPECT_EQ(GetCurrentGLESContext(), nullptr);
            }
            // Makes the context current again before the fixture is torn down.
            AcquireGLESContext();
        });
}
