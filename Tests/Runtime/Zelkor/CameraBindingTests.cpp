/*
 * Drives script-side cameras through the bridge and checks what reaches the engine camera behind
 * them, and what comes back. The fixture brings up the object model, the render manager and the
 * bridge for each test and takes them down afterwards. A test makes an engine camera with
 * NewCamera, gets its script object with Script, and then calls the script methods while reading
 * the engine object directly. Script exceptions surface as C++ throws of zelkor::Thrown, which the
 * tests catch by exception class. The screen size and the three camera event handlers are global
 * state, so TearDown resets them.
 */
#include "BridgeTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraModuleHooks.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Zelkor/CameraBindings.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Graphics/Camera.h"
#include "ScriptingAPI/Graphics/Texture.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "Platform/ScriptRuntime/System/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using objecttest::NewGameObject;
using OrvexEngine::Color;
using OrvexEngine::Rect;
using OrvexEngine::Vector3;
using ScriptCamera = OrvexEngine::Camera;

// The tag that makes get_main pick a camera's game object; a camera left with its default tag is
// passed over.
constexpr uint16_t kMainCameraTag = 5;

// The bridge with the camera, texture and 3D physics classes, the render
// manager and a fixed 800 x 600 screen.
class CameraBindingTest : public ::testing::Test
{
protected:
    // The order matters: classes are registered before any manager or object is made, and the
    // bridge starts last, when the class list it builds its table from is complete.
    void SetUp() override
    {
        // The expected numbers below rest on this size: half the width is 400 pixels, half the
        // height is 300, and the screen centre is (400, 300).
        SetScreenViewSize(800, 600);
        // The real colliders in place of the object tests' stand-ins.
        std::vector<ExtraClass> classes;
        for (const ExtraClass& standard : objecttest::StandardTestClasses())
            if (standard.classID != 56 && standard.classID != 64 && standard.classID != 65 && standard.classID != 135)
                classes.push_back(standard);
        // Classes with static setup pass their own initialize function, and a cleanup function
        // where one is needed; RenderTexture and BoxCollider are registered with neither.
        for (const ExtraClass& extra :
             {ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass), ClassOf<RenderTexture>(),
              ClassOf<Camera>(&Camera::InitializeClass),
              ClassOf<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass),
              ClassOf<Collider>(&Collider::InitializeClass), ClassOf<BoxCollider>(),
              ClassOf<Rigidbody>(&Rigidbody::InitializeClass)})
            classes.push_back(extra);
        objecttest::StartObjectEngine(classes);
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        InitializeRenderManager();
        manager = std::make_unique<ScriptingManager>();
        {
            ConsoleCapture quiet;
            StartScriptBridge(*manager);
        }
    }
    // Cameras a test leaves behind are destroyed by StopObjectEngine, so the render manager and
    // the bridge are stopped only after it.
    void TearDown() override
    {
        // These handlers are static and would otherwise carry over into the next test, pointing at
        // delegates from a bridge that has been stopped.
        ScriptCamera::onPreCull = ScriptCamera::onPreRender = ScriptCamera::onPostRender = nullptr;
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        objecttest::StopObjectEngine();
        CleanupRenderManager();
        StopScriptBridge();
        manager.reset();
        SetScreenViewSize(0, 0);
    }

    // The game object starts inactive and is activated only once the depth is set, so the camera
    // already has its final depth when it becomes active.
    static Camera* NewCamera(const char* name, float depth = 0.0f)
    {
        GameObject* gameObject = NewGameObject(name, false);
        auto* camera = static_cast<Camera*>(AddComponentToGameObject(*gameObject, kClassIDCamera));
        camera->SetDepth(depth);
        gameObject->Activate();
        return camera;
    }
    // Asking again for the same camera gives the same script object, which is why the tests can
    // compare script cameras by pointer.
    static ScriptCamera* Script(Camera* camera)
    {
        return static_cast<ScriptCamera*>(ToZelkor(GetOrCreateScriptObjectOf(camera)));
    }
    // Sets the size and nothing more, since the tests need only a texture object to point at. The
    // caller does not free it; what is left over goes with the object engine.
    static RenderTexture* NewRenderTexture(int width, int height)
    {
        auto* texture =
            static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }

    // Passed to StartScriptBridge by reference, so it has to live until StopScriptBridge has
    // returned.
    std::unique_ptr<ScriptingManager> manager;
};

TEST_F(CameraBindingTest, PropertiesReachTheEngineCamera)
{
    Camera* camera = NewCamera("viewer");
    ScriptCamera* script = Script(camera);
    // Script casts without a check, so the exact class is confirmed before the pointer is used.
    ASSERT_EQ(script->GetClass(), zelkor::ClassOf<ScriptCamera>());

    script->set_fieldOfView(45.0f);
    script->set_nearClipPlane(0.5f);
    script->set_farClipPlane(250.0f);
    script->set_orthographicSize(7.0f);
    script->set_orthographic(true);
    // The two masks differ on purpose: a setter that wrote into the other mask would show in the
    // checks below.
    script->set_cullingMask(0x0F);
    script->set_eventMask(0x3C);
    script->set_clearFlags(OrvexEngine::CameraClearFlags::SolidColor);
    script->set_depthTextureMode(OrvexEngine::DepthTextureMode::DepthNormals);
    script->set_transparencySortMode(OrvexEngine::TransparencySortMode::Orthographic);
    script->set_depth(3.0f);
    script->set_backgroundColor(Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(camera->GetFov(), 45.0f);
    EXPECT_EQ(camera->GetNear(), 0.5f);
    EXPECT_EQ(camera->GetFar(), 250.0f);
    EXPECT_EQ(camera->GetOrthographicSize(), 7.0f);
    EXPECT_TRUE(camera->GetOrthographic());
    EXPECT_EQ(camera->GetCullingMask(), 0x0Fu);
    EXPECT_EQ(script->get_eventMask(), 0x3C);
    // Comparing with plain numbers pins the script enum values to the engine's: SolidColor must
    // arrive as 2, and so must DepthNormals below.
    EXPECT_EQ(camera->GetClearFlags(), 2u);
    EXPECT_EQ(camera->GetDepthTextureMode(), 2);
    EXPECT_EQ(script->get_transparencySortMode(), OrvexEngine::TransparencySortMode::Orthographic);
    EXPECT_EQ(script->get_depth(), 3.0f);
    EXPECT_EQ(script->get_backgroundColor().b, 0.3f);

    // The viewport: an automatic aspect follows it; the pixel size rounds
    // each edge half up (left 0.5 -> 1 and right 400.5 -> 401).
    script->set_rect(Rect(0.5f / 800.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(script->get_rect().width, 0.5f);
    EXPECT_FLOAT_EQ(script->get_aspect(), 400.0f / 300.0f);
    EXPECT_FLOAT_EQ(script->get_pixelRect().x, 0.5f);
    EXPECT_EQ(script->get_pixelWidth(), 400);
    EXPECT_EQ(script->get_pixelHeight(), 300);
    // Left 0.4 rounds to 0 and right 10.6 rounds to 11, giving 11; rounding the width 10.2 by
    // itself would give 10.
    EXPECT_EQ(CameraPixelWidth(Rectf(0.4f, 0, 10.2f, 0)), 11);
    EXPECT_EQ(CameraPixelWidth(Rectf(std::nanf(""), 0, 1, 0)), 0);

    // A destroyed texture is none.
    RenderTexture* target = NewRenderTexture(64, 32);
    auto* scriptTarget = static_cast<OrvexEngine::RenderTexture*>(ToZelkor(GetOrCreateScriptObjectOf(target)));
    script->set_targetTexture(scriptTarget);
    EXPECT_EQ(camera->GetTargetTexture(), target);
    EXPECT_EQ(script->get_targetTexture(), scriptTarget);
    DestroyObjectHighLevel(target);
    // The script object outlives its engine texture, so the setter has to notice the destroyed
    // object and store null instead of a stale pointer.
    script->set_targetTexture(scriptTarget);
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
    EXPECT_EQ(script->get_targetTexture(), nullptr);
}

TEST_F(CameraBindingTest, ConversionsMatchTheCamerasOwn)
{
    Camera* camera = NewCamera("viewer");
    ScriptCamera* script = Script(camera);
    const Vector3f point(1.0f, 2.0f, 10.0f);
    const Vector3 viaScript = script->WorldToScreenPoint(Vector3(point.x, point.y, point.z));
    const Vector3f direct = camera->WorldToScreenPoint(point);
    // Exact equality is intended, because the script call should return the engine's own result
    // unchanged; only the round trip below needs a tolerance.
    EXPECT_EQ(viaScript.x, direct.x);
    EXPECT_EQ(viaScript.y, direct.y);
    EXPECT_EQ(viaScript.z, direct.z);
    const Vector3 back = script->ScreenToWorldPoint(viaScript);
    EXPECT_NEAR(back.x, 1.0f, 1e-3f);
    EXPECT_NEAR(back.z, 10.0f, 1e-3f);
    // From here on the numbers rely on a new camera standing at the origin and looking along +z,
    // so a point on that axis lands in the middle of the viewport.
    const Vector3 viewport = script->WorldToViewportPoint(Vector3(0, 0, 5));
    EXPECT_FLOAT_EQ(viewport.x, 0.5f);
    EXPECT_FLOAT_EQ(script->ScreenToViewportPoint(Vector3(400, 300, 0)).y, 0.5f);
    EXPECT_NEAR(script->ViewportToWorldPoint(Vector3(0.5f, 0.5f, 5)).z, 5.0f, 1e-4f);
    const OrvexEngine::Ray ray = script->ScreenPointToRay(Vector3(400, 300, 0));
    EXPECT_NEAR(ray.direction.z, 1.0f, 1e-5f);
}

TEST_F(CameraBindingTest, GetAllCamerasFillsExactLongerAndRefusesShortArrays)
{
    EXPECT_EQ(ScriptCamera::get_allCamerasCount(), 0);
    auto* none = System::Array<ScriptCamera*>::New(2);
    Camera* scratch = NewCamera("scratch");
    (*none)[0] = Script(scratch);
    // Destroying the game object takes its camera along, leaving a script object in slot 0 that
    // the next call must clear although it has no cameras to write.
    DestroyObjectHighLevel(scratch->GetGameObjectPtr());
    EXPECT_EQ(ScriptCamera::GetAllCameras(none), 0);
    EXPECT_EQ((*none)[0], nullptr);

    Camera* screen = NewCamera("screen", 1.0f);
    Camera* first = NewCamera("first", -1.0f);
    // Its depth of 0 lies between -1 and 1, so sorting by depth alone would put it in the middle;
    // it must come last because it draws into a texture.
    Camera* offscreen = NewCamera("offscreen");
    offscreen->SetTargetTexture(NewRenderTexture(16, 16));
    ASSERT_EQ(ScriptCamera::get_allCamerasCount(), 3);

    auto* exact = System::Array<ScriptCamera*>::New(3);
    EXPECT_EQ(ScriptCamera::GetAllCameras(exact), 3);
    // Screen cameras first, by depth, then those drawing into textures.
    EXPECT_EQ((*exact)[0], Script(first));
    EXPECT_EQ((*exact)[1], Script(screen));
    EXPECT_EQ((*exact)[2], Script(offscreen));

    auto* longer = System::Array<ScriptCamera*>::New(5);
    // Every slot is filled beforehand, so the nulls found in slots 3 and 4 prove that the call
    // cleared them.
    for (int i = 0; i < 5; ++i)
        (*longer)[i] = Script(screen);
    EXPECT_EQ(ScriptCamera::GetAllCameras(longer), 3);
    EXPECT_EQ((*longer)[2], Script(offscreen));
    EXPECT_EQ((*longer)[3], nullptr);
    EXPECT_EQ((*longer)[4], nullptr);

    try
    {
        ScriptCamera::GetAllCameras(System::Array<ScriptCamera*>::New(2));
        ADD_FAILURE() << "a short array must raise";
    }
    catch (const zelkor::Thrown<System::ArgumentException>& thrown)
    {
        // The text is compared in full, so any change to the binding's wording fails here.
        EXPECT_EQ(thrown.Exception()->get_Message()->ToUtf8(),
                  "Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                  "Camera.allCamerasCount to get the needed size.");
    }
    // A null array raises a different exception class from a short one.
    EXPECT_THROW(ScriptCamera::GetAllCameras(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(CameraBindingTest, LayerCullDistancesNeedExactly32Floats)
{
    Camera* camera = NewCamera("viewer");
    ScriptCamera* script = Script(camera);
    auto* distances = System::Array<float>::New(32);
    for (int i = 0; i < 32; ++i)
        (*distances)[i] = float(i);
    script->set_layerCullDistances(distances);
    EXPECT_EQ(camera->GetLayerCullDistances()[31], 31.0f);

    // One below and one above the required length, so neither a minimum nor a maximum check alone
    // would pass.
    for (int length : {31, 33})
    {
        auto* wrong = System::Array<float>::New(length);
        try
        {
            script->set_layerCullDistances(wrong);
            ADD_FAILURE() << length;
        }
        catch (const zelkor::Thrown<System::Exception>& thrown)
        {
            EXPECT_EQ(thrown.Exception()->get_Message()->ToUtf8(),
                      " Array needs to contain exactly 32 floats for layerCullDistances.");
        }
        EXPECT_EQ(camera->GetLayerCullDistances()[31], 31.0f) << "nothing copied";
    }
    EXPECT_THROW(script->set_layerCullDistances(nullptr), zelkor::Thrown<System::NullReferenceException>);
}

// The conditions are tried one at a time: no camera, an untagged one, a tagged but disabled one,
// and then the same camera enabled. Each null therefore has a single cause.
TEST_F(CameraBindingTest, MainIsTheFirstEnabledCameraTaggedMainCamera)
{
    EXPECT_EQ(ScriptCamera::get_main(), nullptr);
    Camera* untagged = NewCamera("untagged");
    EXPECT_EQ(ScriptCamera::get_main(), nullptr);
    Camera* tagged = NewCamera("tagged");
    tagged->GetGameObject().SetTag(kMainCameraTag);
    tagged->SetEnabled(false);
    EXPECT_EQ(ScriptCamera::get_main(), nullptr) << "disabled";
    tagged->SetEnabled(true);
    EXPECT_EQ(ScriptCamera::get_main(), Script(tagged));
    (void)untagged;
}

TEST_F(CameraBindingTest, NullOrDestroyedCamerasRaise)
{
    // Created directly by the runtime, so no engine camera was ever bound to it; the second half
    // of the test covers one that was bound and then destroyed.
    auto* unbound = static_cast<ScriptCamera*>(zelkor_object_new(zelkor::ClassOf<ScriptCamera>()));
    EXPECT_THROW(unbound->get_fieldOfView(), zelkor::Thrown<System::NullReferenceException>);
    EXPECT_THROW(unbound->WorldToScreenPoint(Vector3(0, 0, 0)), zelkor::Thrown<System::NullReferenceException>);
    // On a live camera a default ray merely returns null, so the missing camera must be detected
    // before the ray is judged.
    EXPECT_THROW(unbound->RaycastTry(OrvexEngine::Ray(), 1.0f, -1), zelkor::Thrown<System::NullReferenceException>);
    Camera* camera = NewCamera("viewer");
    ScriptCamera* script = Script(camera);
    DestroyObjectHighLevel(camera->GetGameObjectPtr());
    EXPECT_THROW(script->set_depth(1.0f), zelkor::Thrown<System::NullReferenceException>);
}

TEST_F(CameraBindingTest, PicksHitWithFiniteRaysOnlyAndIgnoreLayerTwo)
{
    // The fixture registers the physics classes but makes no physics manager, so this test creates
    // and wakes its own before picking.
    auto* physics = static_cast<PhysicsManager*>(CreateGameManager(kClassIDPhysicsManager));
    SetGameManager(kPhysicsManager, physics);
    physics->WakeAfterLoad(kAwakeFromLoader);
    ASSERT_NE(GetPhysicsRaycast(), nullptr);

    Camera* camera = NewCamera("viewer");
    ScriptCamera* script = Script(camera);
    GameObject* wall = NewGameObject("wall");
    wall->GetTransform()->SetPosition(Vector3f(0, 0, 5));
    AddComponentToGameObject(*wall, kClassIDBoxCollider)->WakeAfterLoad(kAwakeMadeInCode);
    const OrvexEngine::Ray forward(Vector3(0, 0, 0), Vector3(0, 0, 1));
    RaycastHit engineHit{};
    // A direct engine raycast first proves that the wall can be hit, so a null from RaycastTry
    // later on comes from the binding's own rules and not from the scene.
    ASSERT_TRUE(PhysicsRaycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100.0f, engineHit, 0xFFFFFFFFu, 0));
    OrvexEngine::GameObject* hit = script->RaycastTry(forward, 100.0f, -1);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_CachedPtr, static_cast<void*>(wall));
    // Infinite distance counts as valid, unlike the NaN distance rejected below.
    EXPECT_NE(script->RaycastTry(forward, INFINITY, 0), nullptr) << "the mask argument is not consulted";

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        OrvexEngine::Ray ray;
        float distance;
        const char* what;
    };
    OrvexEngine::Ray nanDirection, nanOrigin, zero;
    nanDirection.direction = Vector3(nan, 0, 1);
    nanOrigin.origin = Vector3(0, nan, 0);
    nanOrigin.direction = Vector3(0, 0, 1);
    // Each case spoils one input of a pick that otherwise hits the wall, so a null result can be
    // traced to that input.
    for (const Case& c : {Case{nanDirection, 100.0f, "NaN direction"}, Case{nanOrigin, 100.0f, "NaN origin"},
                          Case{zero, 100.0f, "zero direction"}, Case{forward, 0.0f, "distance 0"},
                          Case{forward, 1e-7f, "below epsilon"}, Case{forward, nan, "NaN distance"}})
        EXPECT_EQ(script->RaycastTry(c.ray, c.distance, -1), nullptr) << c.what;

    // Layer 2 never answers; nor a layer outside the culling or event mask.
    wall->SetLayer(2);
    EXPECT_EQ(script->RaycastTry(forward, 100.0f, -1), nullptr);
    wall->SetLayer(4);
    // Clears only bit 4 of the event mask; the culling mask is left alone, so the event mask by
    // itself must be enough to hide the wall.
    camera->SetEventMask(~(1u << 4));
    EXPECT_EQ(script->RaycastTry(forward, 100.0f, -1), nullptr);
    EXPECT_EQ(script->RaycastTry2D(nanDirection, 100.0f, -1), nullptr);
}

TEST_F(CameraBindingTest, TheCameraRaisesTheScriptEventsThroughTheCommonTable)
{
    Camera* camera = NewCamera("viewer");
    ScriptCamera* script = Script(camera);
    // The test calls the hook itself instead of rendering a frame, so only the path from engine
    // event to script handler is exercised.
    CameraScriptEventHook hook = GetCameraScriptEventHook();
    ASSERT_NE(hook, nullptr);
    // Static because the handlers are captureless lambdas turned into plain function pointers,
    // which cannot reach a local variable. It is emptied first so that a repeated run starts
    // clean.
    static std::vector<std::pair<int, ScriptCamera*>> s_Calls;
    s_Calls.clear();
    using Callback = ScriptCamera::CameraEventCallback;
    ScriptCamera::onPreCull = Callback::Bind(+[](ScriptCamera* c) { s_Calls.push_back({0, c}); });
    Callback* render = Callback::Bind(+[](ScriptCamera* c) { s_Calls.push_back({1, c}); });
    ScriptCamera::onPreRender = Callback::Combine(render, render);
    hook(*camera, kCameraEventPreCull);
    hook(*camera, kCameraEventPreRender);
    hook(*camera, kCameraEventPostRender);
    // One pre-cull call plus two pre-render calls make three; the post-render event has no handler
    // and must pass without effect.
    ASSERT_EQ(s_Calls.size(), 3u) << "a handler added twice runs twice; no post-render handler";
    EXPECT_EQ(s_Calls[0], std::make_pair(0, script));
    EXPECT_EQ(s_Calls[1], std::make_pair(1, script));
    EXPECT_EQ(s_Calls[2], std::make_pair(1, script));
    // The recorded pointers refer to script objects that do not outlast the test, so they are
    // dropped here.
    s_Calls.clear();
}
} // namespace
