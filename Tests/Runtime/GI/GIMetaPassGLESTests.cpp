// The meta pass on the real device: a plane drawn with a red material's
// Meta pass in a quarter of the lightmap reads back red there and empty
// texels elsewhere; an entry without a mesh leaves the built-in vectors.
#include "Runtime/GI/GIAtlas.h"
#include "Runtime/GI/GIDebugViews.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/GI/GIMetaColorMaterial.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Both phases share one device scene and one material. The meshless entry goes first, while the
// marker is still in place, and the plane follows with the same scale and offset, so the two
// results differ only because of the mesh.
void DrawRedPlane(int api)
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(api, 64, 64);
    ASSERT_TRUE(scene.Ready());
    Material* material = gitest::MakeMetaColorMaterial(ColorRGBAf(1, 0, 0, 1));
    // The draws below need this lookup to succeed, so the test ends here if the material has no
    // Meta pass.
    ASSERT_EQ(FindMetaPass(*material), 0);

    MeshRenderer& plane = scene.NewMeshObject("Plane", *SampleDemo::MakePlaneMesh("Plane", 2, 1.0f), material,
                                              Vector3f(0, 0, 0), Quaternionf::identity);
    // A renderer without a mesh: nothing is drawn for it.
    GameObject* bare = CreateGameObjectWithComponents("Bare", "Transform", "MeshRenderer", nullptr);
    auto* bareRenderer = static_cast<MeshRenderer*>(bare->FindComponent(kClassIDMeshRenderer));
    bareRenderer->SetMaterialSlot(0, material->GetInstanceID());

    int lightmapST = -1;
    ASSERT_TRUE(FindBuiltinVector("orvex_LightmapST", lightmapST));
    const Vector4f marker(7, 7, 7, 7);
    // The marker is far from the entry's own 0.5 scale. If the meshless entry were set up for
    // drawing, x would change from 7 to 0.5.
    scene.Device().GetBuiltinParamValues().vectors[lightmapST] = marker;
    GIMetaPassEntry onlyBare;
    onlyBare.object = bareRenderer;
    onlyBare.lightmapST = Vector4f(0.5f, 0.5f, 0.0f, 0.0f);
    std::vector<std::uint8_t> untouched(16 * 16 * 4, 0);
    ASSERT_TRUE(RenderGIAlbedo(16, 16, &onlyBare, 1, untouched.data(), 0, 0, kGIMetaAlbedo, false, nullptr));
    EXPECT_EQ(scene.Device().GetBuiltinParamValues().vectors[lightmapST].x, marker.x);
    EXPECT_EQ(untouched, std::vector<std::uint8_t>(16 * 16 * 4, 0));

    // The plane in the lower-left quarter of the lightmap.
    GIMetaPassEntry entry;
    entry.object = &plane;
    entry.lightmapST = Vector4f(0.5f, 0.5f, 0.0f, 0.0f);
    // The 0x33 fill is neither red nor empty, so a texel the call failed to write is counted as
    // wrong instead of passing as background.
    std::vector<std::uint8_t> albedo(16 * 16 * 4, 0x33);
    ASSERT_TRUE(RenderGIAlbedo(16, 16, &entry, 1, albedo.data(), 0, 0, kGIMetaAlbedo, false, nullptr));
    int red = 0, empty = 0, wrong = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // Texels are stored row by row with four bytes each: (7, 7), the last one inside the
            // rectangle, starts at byte (7 * 16 + 7) * 4 = 476.
            const std::uint8_t* t = &albedo[(std::size_t(y) * 16 + std::size_t(x)) * 4];
            // A scale of 0.5 on 16 texels with offset 0 covers columns and rows 0 to 7, which
            // makes 8 * 8 = 64 red texels. The comparison is exact, so colour that spills over the
            // edge or blends there fails the test.
            const bool inside = x < 8 && y < 8;
            if (inside && t[0] == 255 && t[1] == 0 && t[2] == 0 && t[3] == 255)
                ++red;
            else if (!inside && t[0] == 0 && t[1] == 0 && t[2] == 0 && t[3] == 0)
                ++empty;
            else
                ++wrong;
        }
    EXPECT_EQ(red, 64);
    EXPECT_EQ(empty, 256 - 64);
    EXPECT_EQ(wrong, 0);
}

// The debug texture drawn over the back buffer with the built-in debug
// shaders: at its own size on the orange frame without UV layout, else
// scaled with the layout.
void DrawDebugTexture(int api)
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(api, 64, 64);
    ASSERT_TRUE(scene.Ready());
    auto* mapper = static_cast<ScriptMapper*>(CreateGameManager(kClassIDScriptMapper));
    SetGameManager(kScriptMapper, mapper);
    for (long long id : {10760LL, 10761LL, 10762LL})
    {
        Shader* shader = devicescene::DeviceScene::BuiltinShader(id);
        // A shader that is not found ends the test here with its id, before a null pointer reaches
        // the mapper.
        ASSERT_NE(shader, nullptr) << id;
        mapper->AddShader(shader);
    }
    Material* material = Material::CreateMaterial(devicescene::DeviceScene::BuiltinShader(10760), 0);
    MeshRenderer& plane = scene.NewMeshObject("Plane", *SampleDemo::MakePlaneMesh("Plane", 2, 1.0f), material,
                                              Vector3f(0, 0, 0), Quaternionf::identity);
    Texture2D* texture = CreateGITexture(8, 8, kTexFormatRGBA32, 0, "debug");
    ASSERT_NE(texture, nullptr);
    // Setting all 256 bytes to 255 gives 64 opaque white texels, the value the pixel checks
    // expect. The fill has to come before the update call, which passes the texels on.
    std::memset(texture->GetSharedTextureData()->GetData(), 255, 8 * 8 * 4);
    texture->UpdateImageDataDontTouchMipmap();

    GfxDevice& device = scene.Device();
    device.BeginFrame();
    RenderTexture::SetActive(nullptr, 0, -1);
    device.SetViewport(RectInt{0, 0, 64, 64});
    // Clearing to black gives pixels that no draw reaches a known value. The check at (20, 20)
    // after the unscaled draw relies on it.
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kGfxClearAll, black, 1.0f, 0);
    EXPECT_FALSE(DrawGIDebugTexture(*texture, 1, &plane, 1, 0.0f)) << "no UV layout at fraction 0";
    // Reads a single pixel into a 1 x 1 image over a local array and drops alpha. It reads what
    // has been drawn so far, so each call has to sit between the draw it checks and the next one.
    auto pixel = [&](int x, int y)
    {
        std::uint8_t rgba[4] = {};
        ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(device.ReadbackImage(one, x, y, 1, 1, 0, 0));
        return std::vector<int>{rgba[0], rgba[1], rgba[2]};
    };
    // The three points move outwards along the diagonal: frame, texture, then background. The
    // unscaled 8-texel texture and its frame end before pixel 20, so that pixel can later prove
    // the scaling.
    EXPECT_EQ(pixel(4, 4), (std::vector<int>{242, 184, 68})) << "the frame";
    EXPECT_EQ(pixel(8, 8), (std::vector<int>{255, 255, 255})) << "the texture at its size";
    EXPECT_EQ(pixel(20, 20), (std::vector<int>{0, 0, 0})) << "nothing past it";
    EXPECT_TRUE(DrawGIDebugTexture(*texture, 1, &plane, 1, 1.0f));
    // Scaled to the screen, under the layout's translucent blue where the
    // plane's triangles fall.
    const std::vector<int> scaled = pixel(20, 20);
    // The pixel that was black before is now white under a translucent blue. The layer takes away
    // some red and almost no blue, so the checks are lower bounds and not exact colours.
    EXPECT_GE(scaled[0], 200);
    EXPECT_GE(scaled[2], 250);
    device.EndFrame();
    // The texture is destroyed after the frame has ended because both draws inside the frame use
    // it.
    DestroyObjectHighLevel(texture);
}
} // namespace

TEST(GIMetaPassGLES, ARedPlaneReadsBackRedInItsRectangleAtLevel2)
{
    // The argument is the api value, not the level in the test's name: 3 goes with level 2, and 2
    // with level 1. Running in a child process keeps the device and the objects made here away
    // from the other tests.
    RunInChildProcess([] { DrawRedPlane(3); });
}

TEST(GIMetaPassGLES, TheDebugTextureIsDrawnWithTheBuiltinDebugShaders)
{
    RunInChildProcess([] { DrawDebugTexture(3); });
}

TEST(GIMetaPassGLES, ARedPlaneReadsBackRedInItsRectangleAtLevel1)
{
    RunInChildProcess([] { DrawRedPlane(2); });
}
