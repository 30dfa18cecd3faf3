// Lens flares through the built-in flare shader on a real OpenGL ES device.
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/LensFlares.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <memory>

namespace
{
// Small enough to read back whole; an element over the middle half of clip space covers pixels 2
// to 5 of the 8 in each direction.
constexpr int kSize = 8;

// Runs each test once per API level given at the end. SetUp makes the device for that level itself
// instead of calling the base SetUp, while TearDown still goes through the base.
class LensFlareDrawTest : public GLESDeviceTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        device = MakeGLESDevice(GetParam(), 4);
        ASSERT_NE(device, nullptr);
        SetScreenViewSize(800, 600);
        env = std::make_unique<ShaderAssetEnvironment>(
            device, std::vector<ExtraClass>{ClassOf<RenderTexture>(), ClassOf<Camera>(&Camera::InitializeClass),
                                            ClassOf<Flare>(),
                                            ClassOf<FlareLayer>(&InitializeLensFlares, &CleanupLensFlareRegistry)});
        ASSERT_TRUE(env->LoadBuiltins());
        InitializeBuiltinTextures();
        InitializeRenderManager();
        SetTarget(MakeColor(kSize, kSize));
        device->SetViewport(RectInt{0, 0, kSize, kSize});
        ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        // View space straight to clip space, shrunk so a flare element 10
        // units ahead covers the middle of the target.
        Matrix4x4f projection;
        projection.SetIdentity();
        // The scale turns 5 view units into 0.5 of clip space. The depth factor turns a distance
        // of 10 into 0.5, which stays inside the clip range.
        projection.Get(0, 0) = 0.1f;
        projection.Get(1, 1) = 0.1f;
        projection.Get(2, 2) = 0.05f;
        device->SetProjectionMatrix(projection);

        // The object starts inactive so that the camera and the flare layer are both in place when
        // Activate runs.
        GameObject* gameObject = objecttest::NewGameObject("camera", false);
        camera = static_cast<Camera*>(AddComponentToGameObject(*gameObject, kClassIDCamera));
        AddComponentToGameObject(*gameObject, kClassIDFlareLayer);
        gameObject->Activate();
        GetRenderManager().SetCurrentCamera(camera);
    }
    void TearDown() override
    {
        // The registry and the render manager go before the environment that holds the flares and
        // the camera they refer to. The device is released last.
        CleanupLensFlareRegistry();
        CleanupRenderManager();
        env.reset();
        SetScreenViewSize(0, 0);
        GLESDeviceTest::TearDown();
    }

    // One element of the given size (view units at depth 10 are size / 10)
    // in front of the camera, lit by an orange light.
    int AddFlare(float size)
    {
        auto* flare = static_cast<Flare*>(Produce(kClassIDFlare, 0, kMemBaseObject, kCreateObjectInsertLocked));
        flare->SetTexture(GetWhiteTexture());
        flare->m_TextureLayout = 2;
        flare->m_UseFog = false;
        FlareElement element;
        element.m_Size = size;
        flare->m_Elements.push_back(element);
        LensFlareRegistry& registry = GetLensFlareRegistry();
        // The registry first hands out a slot and the flare's data is filled in afterwards through
        // that index.
        const int index = registry.AddFlare();
        registry.UpdateFlare(index, flare, Vector3f(0, 0, 10), false, 1.0f, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 3.0f,
                             1u, 6u);
        return index;
    }
    // The pointer leads into the caller's vector, four bytes per pixel, so the vector must stay
    // alive while it is used.
    const uint8_t* Pixel(const std::vector<uint8_t>& bytes, int x, int y) { return &bytes[size_t(y * kSize + x) * 4]; }

    std::unique_ptr<ShaderAssetEnvironment> env;
    Camera* camera = nullptr;
};
} // namespace

TEST_P(LensFlareDrawTest, AVisibleFlareAddsItsElementInTheLightsColour)
{
    AddFlare(50.0f);
    // The brightness has to be updated before rendering, because a new flare starts dark. The next
    // test shows that leaving this out draws nothing.
    GetLensFlareRegistry().UpdateBrightness(*camera, 1.0f);
    device->SetViewMatrix(camera->GetWorldToCameraMatrix());
    GetLensFlareRegistry().RenderFlares(*GetShaderPassContext());
    const std::vector<uint8_t> bytes = Read(kSize, kSize);
    // The element spans ±0.5 of clip space: the middle is lit, the corner not.
    const uint8_t* centre = Pixel(bytes, kSize / 2, kSize / 2);
    EXPECT_EQ(centre[0], 255);
    // Half of 255 is 127.5, which may round either way, so a difference of 1 is allowed.
    EXPECT_NEAR(centre[1], 128, 1);
    EXPECT_EQ(centre[2], 0);
    const uint8_t* corner = Pixel(bytes, 0, 0);
    EXPECT_EQ(corner[0], 0);
    // The camera's view matrix has -1 here because view space looks down negative z. An identity
    // left behind by the flare drawing would read 1.
    EXPECT_EQ(device->GetViewMatrix().Get(2, 2), -1.0f) << "the camera's view is back";
}

TEST_P(LensFlareDrawTest, ADarkFlareOrACameraWithoutAFlareLayerDrawsNothing)
{
    AddFlare(50.0f);
    GetLensFlareRegistry().RenderFlares(*GetShaderPassContext());
    EXPECT_TRUE(AllPixels(Read(kSize, kSize), 0, 0, 0, 0)) << "no time passed: the flare has not faded in";

    // The flare now has its brightness, just as in the test that draws it, so only the disabled
    // layer can keep the target black.
    GetLensFlareRegistry().UpdateBrightness(*camera, 1.0f);
    static_cast<Behaviour*>(camera->GetGameObject().FindComponent(kClassIDFlareLayer))->SetEnabled(false);
    GetLensFlareRegistry().RenderFlares(*GetShaderPassContext());
    EXPECT_TRUE(AllPixels(Read(kSize, kSize), 0, 0, 0, 0));
}

// The generator names the runs Api2 and Api3; GoogleTest requires such names to be unique and free
// of punctuation.
INSTANTIATE_TEST_SUITE_P(BothLevels, LensFlareDrawTest, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Api" + std::to_string(info.param); });
