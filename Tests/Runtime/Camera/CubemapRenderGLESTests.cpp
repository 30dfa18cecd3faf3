// A camera rendered into the faces of a cube on the OpenGL ES device: each
// face drawn is read back into a cubemap's pixels and uploaded, or copied
// into the face of a cube render texture, and faces left out of the mask
// keep what they held.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/ObjectModel/Objects/TextAsset.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/TempRenderTextures.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Shaders/Assets/ScriptMapper.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include <algorithm>
#include <vector>

namespace
{
// Side of the screen, of each cube and of the read-back buffers alike, so a face is always 16
// pixels and is compared without scaling.
constexpr int kSide = 4;

// Each face's own colour; the bottom-left pixel of every face is white, so a
// face stored upside down shows.
ColorRGBA32 FaceColor(int face)
{
    // Face 0 gives (0, 255, 100) and face 5 gives (200, 55, 100). Red and green stay within a byte
    // for all six faces, and the blue of 100 keeps each of them apart from the white marker.
    return ColorRGBA32(uint8_t(40 * face), uint8_t(255 - 40 * face), 100, 255);
}
const ColorRGBA32 kMarker(255, 255, 255, 255);

// The faces the dispatch drew, in order.
std::vector<int> g_Drawn;
// Its address serves as the render loop of every camera: a pointer that is not null and that
// nothing here reads through.
int g_Loop = 0;
CameraRenderLoop* CreateLoop(Camera&)
{
    return reinterpret_cast<CameraRenderLoop*>(&g_Loop);
}
// Nothing to free, since CreateLoop hands out the address of a global.
void DeleteLoop(CameraRenderLoop*) {}

// Which face the camera looks along: its forward axis (the third row,
// negated) names it.
int FaceLookedAt(Camera& camera)
{
    // View space looks down -z, so the third row holds the backward axis in world space. A row of
    // (0, 1, 0) gives forward (0, -1, 0): axis 1 is below -0.5, and the result is 1 * 2 + 1 = 3,
    // the -Y face. The limit of 0.5 leaves room for rounding in the face rotations.
    const Matrix4x4f& view = camera.GetWorldToCameraMatrix();
    const float forward[3] = {-view.Get(2, 0), -view.Get(2, 1), -view.Get(2, 2)};
    for (int axis = 0; axis < 3; ++axis)
    {
        if (forward[axis] > 0.5f)
            return axis * 2;
        if (forward[axis] < -0.5f)
            return axis * 2 + 1;
    }
    // A vector of unit length has at least one component of 0.577 or more in size, so this is
    // reached only when the row is not a unit axis.
    return -1;
}

// Clears the face to its colour, then its bottom-left pixel to white.
void Dispatch(CameraRenderLoop&, int, CameraCullOutput&, CameraShadowMapCache&, bool)
{
    // The hook is not handed the camera, so the one being rendered is asked of the render manager.
    const int face = FaceLookedAt(*GetRenderManager().GetCurrentCamera());
    g_Drawn.push_back(face);
    GfxDevice& device = GetGfxDevice();
    const ColorRGBA32 color = FaceColor(face);
    const float clear[4] = {color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f};
    device.Clear(kGfxClearAll, clear, 1.0f, 0);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The full clear has to come first, as the scissor confines the second one to a single pixel.
    device.SetScissorRect(RectInt{0, 0, 1, 1});
    device.Clear(kGfxClearColor, white, 1.0f, 0);
    // Left on, the scissor would also cut the clear of the next face down to that pixel.
    device.DisableScissor();
}

// Drives the real camera code on a real device and replaces only the render loop, through the
// hooks. What reaches a face is then known exactly, and the tests can judge face order,
// orientation and copying without a scene.
class CubemapRenderGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // Has to run first, as the next line makes the fixture's device the current one.
        GLESDeviceTest::SetUp();
        SetGfxDevice(device);
        SetScreenViewSize(kSide, kSide);
        std::vector<ExtraClass> classes = cameratest::CameraTestClasses();
        for (const ExtraClass& extra :
             {ClassOf<Texture2D>(), ClassOf<Cubemap>(), ClassOf<TextAsset>(), ClassOf<Shader>(), ClassOf<Material>(),
              ClassOf<ScriptMapper>(), ClassOf<QualitySettings>()})
            classes.push_back(extra);
        BringUpObjectModel(classes);
        if (!FastPropertyNamesExist())
            InitializeFastPropertyNames(nullptr);
        CreateShaderPassContext();
        InitializeRenderManager();
        ScriptMapper* mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
        SetGameManager(kScriptMapper, mapper);
        Shader* copy = static_cast<Shader*>(Produce(kClassIDShader, 0, kMemBaseObject, kCreateObjectInsertLocked));
        copy->Reset();
        const std::string_view text = FindBuiltinShaderText(kBlitCopyShaderFileName);
        copy->SetScriptText(text.data(), text.size());
        mapper->AddShader(copy, "Hidden/BlitCopy");
        // A material kept from an earlier test would refer to a shader of an object model that is
        // gone.
        ImageFilters::ForgetBlitCopyMaterial();
        CreateTempRenderTexturePool();
        CameraRenderLoopHooks hooks;
        hooks.createRenderLoop = &CreateLoop;
        hooks.deleteRenderLoop = &DeleteLoop;
        hooks.renderPathDispatch = &Dispatch;
        SetCameraRenderLoopHooks(hooks);
        // The list is a global and still holds the faces of the test before.
        g_Drawn.clear();

        GameObject* gameObject = objecttest::NewGameObject("Probe camera", false);
        camera = static_cast<Camera*>(AddComponentToGameObject(*gameObject, kClassIDCamera));
        // The object is activated only once the camera is on it. Its position away from the origin
        // does not disturb FaceLookedAt, which reads just the rotation part of the view.
        gameObject->Activate();
        gameObject->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    }
    void TearDown() override
    {
        ImageFilters::ForgetBlitCopyMaterial();
        RenderTexture::SetActive(nullptr);
        // The temporary textures are released while the object model and the device they belong to
        // are still there.
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseAll();
        DestroyTempRenderTexturePool();
        SetCameraRenderLoopHooks(CameraRenderLoopHooks());
        SetGameManager(kScriptMapper, nullptr);
        // Only the probe test fills this slot, but clearing it here covers a test that ends early
        // too.
        SetGameManager(kQualitySettings, nullptr);
        RenderManager::SetCameraPassFunction(nullptr);
        CleanupRenderManager();
        DestroyShaderPassContext();
        TearDownObjectModel();
        SetScreenViewSize(0, 0);
        SetGfxDevice(nullptr);
        // Comes last, after the global device pointer has been cleared.
        GLESDeviceTest::TearDown();
    }

    // The face's pixels as stored: row 0 first.
    static std::vector<ColorRGBA32> FaceOf(Cubemap& cubemap, int face)
    {
        std::vector<ColorRGBA32> pixels(kSide * kSide);
        EXPECT_TRUE(cubemap.GetPixels32(0, 0, kSide, kSide, 0, pixels.data(), face));
        return pixels;
    }
    static std::vector<ColorRGBA32> FaceOf(RenderTexture& cube, int face)
    {
        // ReadPixels takes its pixels from the active target, so the wanted face is made active
        // first, and let go again below so that the next render does not start with it bound.
        RenderTexture::SetActive(&cube, 0, face);
        Texture2D* readBack = Texture2D::CreateTexture2DFromCode(kAwakeMadeInCode, kMemTexture);
        readBack->InitTexture(kSide, kSide, kTexFormatARGB32);
        readBack->ReadPixels(0, 0, 0, kSide, kSide, 0, 0, false, false);
        std::vector<ColorRGBA32> pixels(kSide * kSide);
        EXPECT_TRUE(readBack->GetPixels32(0, 0, kSide, kSide, 0, pixels.data()));
        RenderTexture::SetActive(nullptr);
        return pixels;
    }
    // The face's colour with the white marker at the first stored pixel.
    static void ExpectFace(const std::vector<ColorRGBA32>& pixels, int face)
    {
        // The ASSERT ends this helper and not the test, so each bad face reports its first wrong
        // pixel and the remaining faces are still checked. A face stored upside down fails at
        // pixel 0, its marker having moved to index 12, the start of the fourth row.
        for (int i = 0; i < kSide * kSide; ++i)
        {
            const ColorRGBA32 want = i == 0 ? kMarker : FaceColor(face);
            const ColorRGBA32 got = pixels[size_t(i)];
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b && got.a == want.a)
                << "face " << face << " pixel " << i << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b)
                << " " << int(got.a);
        }
    }
    // A cube face needs a 90 degree view and a target of its own, so field of view, target and
    // culling are all changed on the way. The empty list shows that each temporary texture was
    // given back.
    void ExpectCameraRestored()
    {
        EXPECT_FLOAT_EQ(camera->GetFov(), 60.0f);
        EXPECT_EQ(camera->GetTargetTexture(), nullptr);
        EXPECT_FALSE(device->GetInvertCulling());
        EXPECT_TRUE(GetTempRenderTexturePool()->handedOut.empty());
    }

    Camera* camera = nullptr;
};
} // namespace

TEST_F(CubemapRenderGLESTest, EveryFaceOfTheMaskIsReadBackIntoTheCubemapAndUploaded)
{
    Cubemap* cubemap = Cubemap::CreateCubemapFromCode(kAwakeMadeInCode, kMemTexture);
    ASSERT_TRUE(cubemap->InitTexture(kSide, kSide, kTexFormatARGB32));
    ASSERT_TRUE(camera->RenderToCubemap(cubemap, 63));
    EXPECT_EQ(g_Drawn, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int face = 0; face < 6; ++face)
        ExpectFace(FaceOf(*cubemap, face), face);
    EXPECT_TRUE(cubemap->IsUploaded()) << "applied and uploaded";
    ExpectCameraRestored();

    // Faces 1 and 4 again over face 0 painted black: face 0 keeps black.
    std::vector<ColorRGBA32> black(size_t(kSide * kSide), ColorRGBA32(0, 0, 0, 255));
    cubemap->SetPixels32(0, black.data(), int(black.size()));
    // Emptied so that the next comparison sees the second render alone.
    g_Drawn.clear();
    ASSERT_TRUE(camera->RenderToCubemap(cubemap, (1 << 1) | (1 << 4)));
    EXPECT_EQ(g_Drawn, (std::vector<int>{1, 4}));
    ExpectFace(FaceOf(*cubemap, 1), 1);
    ExpectFace(FaceOf(*cubemap, 4), 4);
    const std::vector<ColorRGBA32> untouched = FaceOf(*cubemap, 0);
    // Pixel 5 lies in the second row and column, clear of the marker. Had face 0 been drawn again,
    // the sum would be 0 + 255 + 100 = 355.
    EXPECT_EQ(untouched[5].r + untouched[5].g + untouched[5].b, 0);
}

TEST_F(CubemapRenderGLESTest, EveryFaceOfTheMaskIsCopiedIntoTheCubeRenderTexture)
{
    auto* cube = static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemTexture, kCreateObjectInsertLocked));
    cube->Reset();
    cube->WakeAfterLoad(kAwakeMadeInCode);
    cube->SetWidth(kSide);
    cube->SetHeight(kSide);
    cube->SetDimension(4);
    ASSERT_TRUE(cube->Create());
    ASSERT_TRUE(camera->RenderToCubemap(cube, 63));
    EXPECT_EQ(g_Drawn, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int face = 0; face < 6; ++face)
        ExpectFace(FaceOf(*cube, face), face);
    ExpectCameraRestored();

    g_Drawn.clear();
    // Drawing no face still counts as success.
    ASSERT_TRUE(camera->RenderToCubemap(cube, 0));
    EXPECT_TRUE(g_Drawn.empty()) << "a mask of 0 draws no face";
    ExpectCameraRestored();
}

TEST_F(CubemapRenderGLESTest, ARealTimeCubeProbeRendersItsFacesIntoItsWorkingCube)
{
    auto* quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
    ASSERT_NE(quality, nullptr);
    // Makes sure that GetCurrentLevel() has an entry to return: an index of -1 is raised to 0 and
    // gives one level, an index of 2 gives three.
    quality->GetLevels().resize(size_t(std::max(quality->GetCurrentIndex(), 0)) + 1);
    quality->GetCurrentLevel().realtimeReflectionProbes = true;
    SetGameManager(kQualitySettings, quality);
    ReflectionProbes manager;
    ReflectionProbe probe;
    probe.gameObject = objecttest::NewGameObject("probe");
    probe.gameObject->GetTransform()->SetPosition(Vector3f(-2.0f, 1.0f, 4.0f));
    probe.mode = ReflectionProbe::kRealtime;
    probe.resolution = kSide;
    probe.hdr = false;
    manager.AddProbe(&probe);
    // With all faces asked for at once, the single Update below has to draw the six of them and
    // leave no render in progress.
    manager.RequestRender(probe, ReflectionProbe::kAllFacesAtOnce, nullptr, false);

    manager.Update();
    EXPECT_EQ(g_Drawn, (std::vector<int>{0, 1, 2, 3, 4, 5})) << "all faces in one frame";
    ASSERT_NE(probe.workingTextures, nullptr);
    RenderTexture* faces = probe.workingTextures->textures[0];
    ASSERT_NE(faces, nullptr);
    for (int face = 0; face < 6; ++face)
        ExpectFace(FaceOf(*faces, face), face);
    EXPECT_EQ(GetReflectionProbeRendersInProgress(), 0);
    // The manager was given the address of a local that is destroyed before it, so the probe is
    // taken out first.
    manager.RemoveProbe(&probe);
}
