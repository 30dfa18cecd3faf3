// Shadow maps drawn on the real device from headers filled by hand: a
// single-cascade map keeps its one-texel border at the clear value, and a
// point light clears and draws all six cube faces, each with the casters in
// its own view. Maps are made in 8-bit colour here so that they can be read
// back: the caster pass writes 0 for depth maps and the distance over the
// range for cube maps.
#include "Runtime/RenderLoops/Shadows/ScreenSpaceShadows.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/RenderLoops/Shadows/ShadowMapRendering.h"
#include "Runtime/Textures/Image/Image.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kDisplay = 64;

// One caster per renderer, each with its material's shadow-caster pass.
void FillCasters(ShadowMapJobHeader& header, const std::vector<MeshRenderer*>& renderers, Material& material,
                 std::vector<AABB>& bounds)
{
    bounds.clear();
    for (MeshRenderer* renderer : renderers)
    {
        AABB box;
        renderer->GetWorldAABB(box);
        bounds.push_back(box);
    }
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        ShadowCasterEntry entry;
        entry.renderer = renderers[i];
        entry.materialCount = 1;
        header.casterEntries.push_back(entry);
        ShadowCasterDraw draw;
        draw.material = &material;
        draw.shader = material.GetShader();
        header.casterDraws.push_back(draw);
        ShadowCaster caster;
        caster.worldBounds = &bounds[i];
        caster.entryIndex = int(i);
        caster.firstDraw = int(i);
        caster.endDraw = int(i) + 1;
        header.casters.push_back(caster);
    }
}

uint8_t RedAt(GfxDeviceGLES& device, int x, int y)
{
    uint8_t rgba[4] = {};
    ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
    EXPECT_TRUE(device.ReadbackImage(one, x, y, 1, 1, 0, 0));
    return rgba[0];
}

void SingleCascadeBorder()
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kDisplay, kDisplay);
    ASSERT_TRUE(scene.Ready());
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(1, 1, 1, 1));
    ASSERT_NE(material, nullptr);
    // A caster wider than the light's view: every texel it may draw is drawn.
    MeshRenderer& wall = scene.NewMeshObject("Wall", *SampleDemo::MakeCubeMesh("Cube"), material, Vector3f(0, 0, 0),
                                             Quaternionf::identity);
    wall.GetGameObject().GetTransform()->SetLocalScale(Vector3f(10, 10, 1));

    ShadowMapJobHeader* header = new ShadowMapJobHeader();
    std::vector<AABB> bounds;
    FillCasters(*header, {&wall}, *material, bounds);
    header->lightType = 1;
    header->width = header->height = 32;
    header->format = kShadowFormatARGB32;
    header->cellWidth = header->cellHeight = 32;
    header->cascadeCount = 1;
    header->bias = 0.05f;
    ShadowCascadeInfo& cascade = header->cascades[0];
    cascade.enabled = true;
    cascade.projection.SetOrthographic(-1, 1, -1, 1, 0.1f, 10.0f);
    cascade.worldToLightCamera.SetTranslate(Vector3f(0, 0, -5));
    cascade.texelSizeX = cascade.texelSizeY = 2.0f / 32.0f;

    ShaderPassContext& context = *GetShaderPassContext();
    context.keywords.Enable(GetShaderKeywordIndex("SHADOWS_DEPTH"));
    RenderTexture* map = DrawLightShadowMap(*header, context);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(header->shadowMap, map);
    EXPECT_STREQ(map->GetName(), "Shadowmap");
    ASSERT_TRUE(RenderTexture::SetActive(map));
    GfxDeviceGLES& device = scene.Device();
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(RedAt(device, i, 0), 255) << "bottom border at " << i;
        EXPECT_EQ(RedAt(device, i, 31), 255) << "top border at " << i;
        EXPECT_EQ(RedAt(device, 0, i), 255) << "left border at " << i;
        EXPECT_EQ(RedAt(device, 31, i), 255) << "right border at " << i;
    }
    for (int i = 1; i < 31; ++i)
    {
        EXPECT_EQ(RedAt(device, i, 1), 0) << "drawn just inside the border at " << i;
        EXPECT_EQ(RedAt(device, 30, i), 0) << "drawn just inside the border at " << i;
    }
    RenderTexture::SetActive(nullptr);
    GetTempRenderTexturePool()->Release(map);
    header->Release();
}

// A single-cascade map of edge 64 over 8 x 8 units, the casters as given.
RenderTexture* DrawDirectionalMap(const std::vector<MeshRenderer*>& renderers, Material& material)
{
    ShadowMapJobHeader* header = new ShadowMapJobHeader();
    std::vector<AABB> bounds;
    FillCasters(*header, renderers, material, bounds);
    header->lightType = 1;
    header->width = header->height = header->cellWidth = header->cellHeight = 64;
    header->format = kShadowFormatARGB32;
    header->cascadeCount = 1;
    header->bias = 0.05f;
    ShadowCascadeInfo& cascade = header->cascades[0];
    cascade.enabled = true;
    cascade.projection.SetOrthographic(-4, 4, -4, 4, 0.1f, 10.0f);
    cascade.worldToLightCamera.SetTranslate(Vector3f(0, 0, -5));
    cascade.texelSizeX = cascade.texelSizeY = 8.0f / 64.0f;
    ShaderPassContext& context = *GetShaderPassContext();
    context.keywords.Enable(GetShaderKeywordIndex("SHADOWS_DEPTH"));
    RenderTexture* map = DrawLightShadowMap(*header, context);
    header->Release();
    return map;
}

std::vector<uint8_t> ReadMap(GfxDeviceGLES& device, RenderTexture& map)
{
    std::vector<uint8_t> rgba(64 * 64 * 4);
    EXPECT_TRUE(RenderTexture::SetActive(&map));
    ImageReference image(64, 64, 64 * 4, kTexFormatRGBA32, rgba.data());
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, 64, 64, 0, 0));
    RenderTexture::SetActive(nullptr);
    return rgba;
}

// A map drawn again into the texture the pool gives back clears only where
// the last casters reached, and holds what a map cleared whole holds: the
// old caster's texels at 1, the new caster's drawn, off-centre both ways so
// that a rectangle flipped or shifted on either axis leaves texels behind.
void RedrawnMapClearsWhatItsCastersReached()
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kDisplay, kDisplay);
    ASSERT_TRUE(scene.Ready());
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(1, 1, 1, 1));
    ASSERT_NE(material, nullptr);
    MeshRenderer& box = scene.NewMeshObject("Box", *SampleDemo::MakeCubeMesh("Cube"), material,
                                            Vector3f(-2.0f, -2.5f, 0.0f), Quaternionf::identity);
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    GfxDeviceGLES& device = scene.Device();

    RenderTexture* first = DrawDirectionalMap({&box}, *material);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastShadowMapClearedTexels(), 64 * 64) << "a new texture is cleared whole";
    const int firstID = first->GetInstanceID();
    pool.Release(first);

    box.GetGameObject().GetTransform()->SetPosition(Vector3f(1.5f, 2.0f, 0.0f));
    RenderTexture* again = DrawDirectionalMap({&box}, *material);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetInstanceID(), firstID) << "the pool gives the same texture back";
    const int64_t cleared = GetLastShadowMapClearedTexels();
    EXPECT_GT(cleared, 0);
    EXPECT_LT(cleared, 64 * 64 / 8) << "only the first box's reach";
    const std::vector<uint8_t> redrawn = ReadMap(device, *again);

    // The same casters into a second texture, which is cleared whole.
    RenderTexture* whole = DrawDirectionalMap({&box}, *material);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(whole->GetInstanceID(), firstID);
    EXPECT_EQ(GetLastShadowMapClearedTexels(), 64 * 64);
    const std::vector<uint8_t> reference = ReadMap(device, *whole);
    int drawn = 0;
    int differing = 0;
    for (size_t i = 0; i < reference.size(); i += 4)
    {
        drawn += reference[i] == 0 ? 1 : 0;
        differing += reference[i] != redrawn[i] ? 1 : 0;
    }
    EXPECT_GT(drawn, 16) << "the box is in the map";
    EXPECT_EQ(differing, 0) << "the redrawn map holds what the wholly cleared one holds";
    pool.Release(again);
    pool.Release(whole);

    // Nothing cast: the last box's reach is cleared, and the map is all 1.
    RenderTexture* empty = DrawDirectionalMap({}, *material);
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->GetInstanceID(), firstID);
    EXPECT_GT(GetLastShadowMapClearedTexels(), 0);
    const std::vector<uint8_t> blank = ReadMap(device, *empty);
    int left = 0;
    for (size_t i = 0; i < blank.size(); i += 4)
        left += blank[i] != 255 ? 1 : 0;
    EXPECT_EQ(left, 0) << "no caster's texel is left behind";
    pool.Release(empty);
}

void PointLightSixFaces()
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kDisplay, kDisplay);
    ASSERT_TRUE(scene.Ready());
    Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(1, 1, 1, 1));
    ASSERT_NE(material, nullptr);
    Mesh* cube = SampleDemo::MakeCubeMesh("Cube");
    // One caster 3 units out along each face's axis, +X, -X, +Y, -Y, +Z, -Z.
    const Vector3f directions[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<MeshRenderer*> renderers;
    for (const Vector3f& direction : directions)
        renderers.push_back(&scene.NewMeshObject("Caster", *cube, material, direction * 3.0f, Quaternionf::identity));

    ShadowMapJobHeader* header = new ShadowMapJobHeader();
    std::vector<AABB> bounds;
    FillCasters(*header, renderers, *material, bounds);
    header->lightType = 2;
    header->lightRange = 10.0f;
    header->cubeMap = true;
    header->width = header->height = 16;
    header->format = kShadowFormatARGB32;
    static const float kAxes[6][3][3] = {
        {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},  {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
    };
    for (int face = 0; face < 6; ++face)
    {
        Matrix4x4f& view = header->faceViews[face];
        view.SetIdentity();
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                view.Get(row, column) = kAxes[face][row][column];
        header->faceProjections[face].SetPerspective(90.0f, 1.0f, 0.01f, 10.1f);
    }

    ShaderPassContext& context = *GetShaderPassContext();
    context.keywords.Enable(GetShaderKeywordIndex("SHADOWS_CUBE"));
    RenderTexture* map = DrawLightShadowMap(*header, context);
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetDimension(), 4) << "a cube map";
    GfxDeviceGLES& device = scene.Device();
    // The caster's sides are 2.5 and 3.5 units away: 0.25 to 0.35 of the
    // range, whichever side the culling keeps.
    for (int face = 0; face < 6; ++face)
    {
        ASSERT_TRUE(RenderTexture::SetActive(map, 0, face));
        const int centre = RedAt(device, 8, 8);
        EXPECT_GE(centre, 60) << "face " << face;
        EXPECT_LE(centre, 93) << "face " << face;
        EXPECT_EQ(RedAt(device, 0, 0), 255) << "face " << face << " is cleared to 1";
    }
    RenderTexture::SetActive(nullptr);
    int drawnOnLastFace = 0;
    for (const ShadowCaster& caster : header->casters)
        drawnOnLastFace += caster.cascadeMask;
    EXPECT_EQ(drawnOnLastFace, 1) << "the -Z face sees only its own caster";
    GetTempRenderTexturePool()->Release(map);
    header->Release();
}
// With nothing in the camera's depth texture every pixel lies beyond the
// splits: the collector writes unshadowed (1) over the whole target, gives
// the cascaded map back to the pool and leaves the light's receivers on
// "SHADOWS_SCREEN".
void CollectionOverAnEmptyDepthTexture()
{
    ConsoleCapture quiet;
    devicescene::DeviceScene scene(3, kDisplay, kDisplay);
    ASSERT_TRUE(scene.Ready());
    GetGraphicsCaps().supportsScreenSpaceShadows = 1;
    Camera& camera = scene.NewCamera(Vector3f(0, 0, -5), 60.0f, ColorRGBAf(0, 0, 0, 1));
    Light& light =
        scene.NewLight(kLightDirectional, Vector3f(0, 0, 0), Quaternionf::identity, ColorRGBAf(1, 1, 1, 1), 1.0f);
    GetRenderManager().SetCurrentCamera(&camera);
    // The player's source of the camera size, as its registration installs it.
    SetTempRenderTextureCameraSizeSource(
        [](float& width, float& height)
        {
            width = height = float(kDisplay);
            return true;
        });
    TempRenderTexturePool& pool = *GetTempRenderTexturePool();
    RenderTexture* map = pool.Acquire(32, 32, 2, kShadowFormatShadowMap);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->Create());
    const int mapID = map->GetInstanceID();
    ShaderPassContext& context = *GetShaderPassContext();
    EXPECT_EQ(ChooseShadowCollectorPass(2), 0) << "no soft filter pass: pass 0";
    RenderTexture* collected = CollectScreenSpaceShadows(camera, light, map, 1, context);
    ASSERT_NE(collected, nullptr);
    EXPECT_STREQ(collected->GetName(), "Screenspace ShadowMap");
    EXPECT_EQ(collected->GetWidth(), kDisplay);
    EXPECT_EQ(pool.handedOut.count(mapID), 0u) << "the cascaded map is back in the pool";
    EXPECT_TRUE(context.keywords.IsEnabled(GetShaderKeywordIndex("SHADOWS_SCREEN")));
    ASSERT_TRUE(RenderTexture::SetActive(collected));
    uint8_t rgba[4] = {};
    ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
    for (const int at : {0, kDisplay / 2, kDisplay - 1})
    {
        ASSERT_TRUE(scene.Device().ReadbackImage(one, at, at, 1, 1, 0, 0));
        EXPECT_EQ(rgba[0], 255) << at;
        EXPECT_EQ(rgba[1], 255) << at << ": written over the (1, 0, 1, 0) clear";
    }
    RenderTexture::SetActive(nullptr);
    pool.Release(collected);
    SetTempRenderTextureCameraSizeSource(nullptr);
}
} // namespace

TEST(ShadowMapDraw, ScreenSpaceCollectionWritesOverTheWholeTarget)
{
    RunInChildProcess([] { CollectionOverAnEmptyDepthTexture(); });
}

TEST(ShadowMapDraw, ASingleCascadeMapKeepsAOneTexelBorderAtOne)
{
    RunInChildProcess([] { SingleCascadeBorder(); });
}

TEST(ShadowMapDraw, ARedrawnMapClearsOnlyWhatItsLastCastersReached)
{
    RunInChildProcess([] { RedrawnMapClearsWhatItsCastersReached(); });
}

TEST(ShadowMapDraw, APointLightClearsAndDrawsAllSixFaces)
{
    RunInChildProcess([] { PointLightSixFaces(); });
}
