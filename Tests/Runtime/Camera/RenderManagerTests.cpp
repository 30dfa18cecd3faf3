/*
 * Checks the order in which cameras, renderables and render-object receivers are served, and what
 * happens when they change in the middle of a pass. RecordPass takes the place of the real camera
 * pass, so nothing is drawn: each camera rendered adds its name to a shared list. Frame runs the
 * cameras with a target, then those of the screen, and returns that list. A hook called from
 * RecordPass lets a test alter cameras during the pass. The list and the hook outlive a test, so
 * SetUp clears both.
 */
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Textures/RenderTextureTestSupport.h"

#include <string>
#include <vector>

using namespace cameratest;

namespace
{
// The pass function is a plain function pointer and can carry no state, so the names go into this
// shared list.
std::vector<std::string>& Rendered()
{
    static std::vector<std::string> rendered;
    return rendered;
}

// What a camera does to the manager while it is rendered.
void (*g_DuringPass)(Camera& camera) = nullptr;

void RecordPass(Camera& camera, int renderFlags)
{
    EXPECT_EQ(renderFlags, 2);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &camera);
    // The name is noted before the hook runs, because the hook may destroy the camera.
    Rendered().push_back(camera.GetName());
    if (g_DuringPass != nullptr)
        g_DuringPass(camera);
}

class RenderManagerTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        Rendered().clear();
        g_DuringPass = nullptr;
        RenderManager::SetCameraPassFunction(&RecordPass);
    }

    // Clears the list first and returns a copy, so each comparison sees one frame only.
    static std::vector<std::string> Frame()
    {
        Rendered().clear();
        GetRenderManager().RenderTargetCameras();
        GetRenderManager().RenderScreenCameras();
        return Rendered();
    }

    // Target textures are created on the null device.
    ScopedRenderTextureSupport m_RenderTextures;
};

using Names = std::vector<std::string>;
} // namespace

TEST_F(RenderManagerTest, CamerasRenderByDepthThenInEnablingOrder)
{
    Camera* first = NewCamera("first", 0.0f);
    NewCamera("second", 0.0f);
    NewCamera("back", -1.0f);
    NewCamera("front", 2.0f);
    EXPECT_EQ(Frame(), (Names{"back", "first", "second", "front"}));

    // Switching a camera off and on puts it behind the others of its depth, so first now follows
    // second.
    first->SetEnabled(false);
    first->SetEnabled(true);
    EXPECT_EQ(Frame(), (Names{"back", "second", "first", "front"}));

    // A depth change re-sorts at once.
    first->SetDepth(5.0f);
    EXPECT_EQ(Frame(), (Names{"back", "second", "front", "first"}));
    EXPECT_EQ(GetRenderManager().GetCameraCount(), 4);
}

TEST_F(RenderManagerTest, TargetCamerasRenderFirstAndATargetSetInAPassMovesAtItsEnd)
{
    // With a depth of -5 this camera leads on the screen, yet late at depth 1 comes before it once
    // it has a target: depth orders cameras only within each of the two lists.
    Camera* screen = NewCamera("screen", -5.0f);
    Camera* late = NewCamera("late", 1.0f);
    RenderTexture* texture = NewRenderTexture(64, 32);

    // Outside a pass the move is immediate.
    late->SetTargetTexture(texture);
    EXPECT_EQ(GetRenderManager().GetOffscreenCameras().size(), 1u);
    EXPECT_EQ(Frame(), (Names{"late", "screen"}));
    late->SetTargetTexture(nullptr);
    EXPECT_EQ(Frame(), (Names{"screen", "late"}));

    // Static, because a lambda that captures nothing is needed to fit the hook's function pointer.
    static RenderTexture* s_Texture;
    s_Texture = texture;
    g_DuringPass = [](Camera& camera)
    {
        if (std::string(camera.GetName()) == "screen")
        {
            camera.SetTargetTexture(s_Texture);
            // The target is set, but the camera changes lists only when the pass is over, so the
            // list being walked doesn't change under the loop.
            EXPECT_TRUE(GetRenderManager().GetOffscreenCameras().empty());
        }
    };
    EXPECT_EQ(Frame(), (Names{"screen", "late"}));
    g_DuringPass = nullptr;
    EXPECT_EQ(GetRenderManager().GetOffscreenCameras().size(), 1u);
    // The names read as before for another reason: screen now leads because it has a target, not
    // because of its depth.
    EXPECT_EQ(Frame(), (Names{"screen", "late"}));
    EXPECT_EQ(GetRenderManager().GetOffscreenCameras().front().GetInstanceID(), screen->GetInstanceID());

    // A camera enabled in the screen pass renders from the next frame on.
    screen->SetTargetTexture(nullptr);
    static Camera* s_Late;
    s_Late = late;
    // Leaves one camera for the next frame, whose pass then enables late. That frame's list still
    // holds only screen.
    late->SetEnabled(false);
    g_DuringPass = [](Camera&) { s_Late->SetEnabled(true); };
    EXPECT_EQ(Frame(), (Names{"screen"}));
    g_DuringPass = nullptr;
    EXPECT_EQ(Frame(), (Names{"screen", "late"}));
}

TEST_F(RenderManagerTest, ReleasingTheTargetLogsAndDetachesIt)
{
    Camera* camera = NewCamera("viewer");
    RenderTexture* texture = NewRenderTexture(128, 128);
    camera->SetTargetTexture(texture);
    ASSERT_EQ(camera->GetTargetTexture(), texture);
    EXPECT_FLOAT_EQ(camera->GetAspect(), 1.0f);
    {
        ConsoleCapture console;
        texture->Release();
        EXPECT_EQ(console.CountOf("Releasing render texture that is set as Camera.targetTexture!"), 1u);
    }
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_TRUE(GetRenderManager().GetOffscreenCameras().empty());
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);
    // Without a target the aspect follows the 800 by 600 screen again, about 1.33 and no longer
    // the 1 of the square texture.
    EXPECT_FLOAT_EQ(camera->GetAspect(), 800.0f / 600.0f);

    // A target set before it was created is matched by its texture's
    // surfaces once it has them.
    RenderTexture* late = NewRenderTexture(64, 64);
    // Released while no camera uses it, so it has no surfaces when it becomes the target.
    late->Release();
    camera->SetTargetTexture(late);
    late->Create();
    {
        ConsoleCapture console;
        late->Release();
        EXPECT_EQ(console.CountOf("Releasing render texture that is set as Camera.targetTexture!"), 1u);
    }
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);

    // A destroyed camera releases its target quietly.
    texture->Create();
    camera->SetTargetTexture(texture);
    ConsoleCapture console;
    DestroyObjectHighLevel(&camera->GetGameObject());
    // The texture object lives on and can still be asked; only its surfaces are gone.
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(console.Text(), "");
    EXPECT_EQ(GetRenderManager().GetCameraCount(), 0);
}

TEST_F(RenderManagerTest, RemovalsMoveTheCurrentCameraAndDestroyedCamerasAreSkipped)
{
    Camera* a = NewCamera("a", 0.0f);
    Camera* b = NewCamera("b", 1.0f);
    Frame();
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), b);
    // b was rendered last and is therefore current. Once it leaves, the remaining camera takes its
    // place, so the manager doesn't point at a camera outside its lists.
    b->SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), a);

    // Destroyed inside the pass: its pending removal resolves to nothing.
    static Camera* s_Victim;
    s_Victim = a;
    b->SetEnabled(true);
    g_DuringPass = [](Camera& camera)
    {
        if (&camera == s_Victim)
            DestroyObjectHighLevel(&camera.GetGameObject());
    };
    // a was noted before it was destroyed, and b still gets its turn in the same frame.
    EXPECT_EQ(Frame(), (Names{"a", "b"}));
    g_DuringPass = nullptr;
    EXPECT_EQ(Frame(), (Names{"b"}));
    EXPECT_EQ(GetRenderManager().GetCameraCount(), 1);
}

TEST_F(RenderManagerTest, ACameraOnAMissingDisplaySwitchesItselfOff)
{
    // Created inactive, so that the display is already chosen when the camera is first enabled.
    Camera* camera = NewCamera("second display", 0.0f, false);
    camera->SetTargetDisplay(1);
    camera->GetGameObject().Activate();
    EXPECT_FALSE(camera->GetEnabled());
    EXPECT_EQ(GetRenderManager().GetCameraCount(), 0);
    EXPECT_TRUE(Frame().empty());
}

TEST_F(RenderManagerTest, RenderablesKeepQueueOrderAndRenderObjectReceiversMayUnlinkThemselves)
{
    struct Renderable : CameraRenderable
    {
        void RenderRenderable(Camera&) override {}
    } halo, projector, other;
    RenderManager& manager = GetRenderManager();
    manager.AddCameraRenderable(&halo, 3000);
    manager.AddCameraRenderable(&projector, 2501);
    manager.AddCameraRenderable(&other, 3000);
    manager.AddCameraRenderable(&halo, 1000);
    // halo was added at two queues, 3000 and 1000. One removal takes out both entries, or it would
    // still show up in the order below.
    manager.RemoveCameraRenderable(&halo);
    std::vector<CameraRenderable*> order;
    // The render manager's own halo manager aside.
    for (const auto& [queue, renderable] : manager.GetRenderables())
        if (renderable != GetHaloManagerPtr())
            order.push_back(renderable);
    EXPECT_EQ(order, (std::vector<CameraRenderable*>{&projector, &other}));

    Camera* a = NewCamera("a");
    Camera* b = NewCamera("b");
    manager.AddRenderObjectBehaviour(a);
    manager.AddRenderObjectBehaviour(b);
    static std::vector<std::string> calls;
    calls.clear();
    RenderManager::SetRenderObjectInvoker(
        [](Behaviour& behaviour)
        {
            calls.push_back(behaviour.GetName());
            // Each receiver leaves the list during its own call. b must still be reached after a
            // has gone, and the second round must find nobody, so two calls in all are expected.
            GetRenderManager().RemoveRenderObjectBehaviour(&behaviour);
        });
    manager.InvokeOnRenderObjectCallbacks();
    manager.InvokeOnRenderObjectCallbacks();
    // The invoker is set for the whole class, not for this test alone, and would otherwise stay in
    // place for the tests that follow.
    RenderManager::SetRenderObjectInvoker(nullptr);
    EXPECT_EQ(calls, (Names{"a", "b"}));
}
