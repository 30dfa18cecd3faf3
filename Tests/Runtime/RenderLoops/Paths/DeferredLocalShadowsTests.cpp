// Shadowed spot and point lights on the light pre-pass (2) and deferred
// shading (3) paths, against the forward path (1) on the real device: a
// plane, a cube under a downward spot light and a cube beside a point
// light, both lights casting shadows of strength 1. In each light's shadow
// the plane reads as with that light off; elsewhere the paths read as the
// forward frame. Each case runs in a fresh process: the display
// framebuffer takes its size from the first context. The frame of each
// path is pinned as Tests/Golden/RenderLoops/local_shadows_path<N>.png
// (ORVEX_UPDATE_GOLDEN=1 rewrites them).
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/RenderLoops/Paths/DeferredRenderLoop.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Runtime/Textures/Image/ImageDecoder.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tests/Runtime/RenderLoops/Paths/GoldenFrame.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 320;
constexpr int kHeight = 180;
// Largest difference allowed per 8-bit channel, for single pixels and golden frames alike. The
// checks that a light adds brightness ask for more than 10, well clear of it.
constexpr int kTolerance = 3;
constexpr float kPi = 3.14159265358979f;

using Rgb = std::vector<int>;

// The axis must have unit length, or the quaternion is not a pure rotation. Dividing by 360 halves
// the angle as it converts to radians: 90 degrees gives pi / 4, so the sine and cosine are both
// about 0.7071.
Quaternionf AboutAxis(const Vector3f& axis, float degrees)
{
    const float half = degrees * kPi / 360.0f;
    return Quaternionf(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
}

// One scene that the tests vary by switching lights, shadows, ranges and layers between renders.
// The accessors dereference pointers that stay null when construction stops early, so check
// Ready() before using them.
class LocalShadowScene
{
public:
    // renderPathCaps: the device draws paths 2 and 3 (else as path 1).
    explicit LocalShadowScene(bool renderPathCaps) : m_Scene(3, kWidth, kHeight, renderPathCaps)
    {
        if (!m_Scene.Ready())
            return;
        RegisterShadowsModule();
        m_Quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        SetGameManager(kQualitySettings, m_Quality);
        QualitySetting& level = m_Quality->GetCurrentLevel();
        level.shadows = 1;
        level.shadowDistance = 40.0f;
        level.shadowCascades = 1;
        level.shadowResolution = 3;
        // One for each of the two lights, so neither is left out of the per-pixel lighting that
        // carries the shadows.
        level.pixelLightCount = 2;

        m_Scene.SetFlatAmbient(ColorRGBAf(0.25f, 0.25f, 0.25f, 1.0f));
        m_Camera = &m_Scene.NewCamera(Vector3f(-2, 10, -10), 60.0f, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
        // Looks down along (0, -0.707, 0.707), so from (-2, 10, -10) the view centre meets the
        // plane at (-2, 0, 0), between the two cubes.
        m_Camera->GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(1, 0, 0), 45.0f));
        // +z turned about x by 90 degrees points down.
        m_Spot = &m_Scene.NewLight(kLightSpot, Vector3f(0, 10, 0), AboutAxis(Vector3f(1, 0, 0), 90.0f),
                                   ColorRGBAf(1, 1, 1, 1), 4.0f, 20.0f);
        // The full angle of the cone. From height 10 it lights a circle on the plane of radius 10
        // * tan(15 degrees), about 2.68, and the sample points are placed by that figure.
        m_Spot->SetSpotAngle(30.0f);
        m_Point = &m_Scene.NewLight(kLightPoint, Vector3f(-5, 4, 0), Quaternionf::identity,
                                    ColorRGBAf(1.0f, 0.9f, 0.8f, 1), 3.0f, 8.0f);
        for (Light* light : {m_Spot, m_Point})
        {
            light->SetRenderMode(kLightRenderModeImportant);
            light->SetShadows(1);
        }
        m_Material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(0.8f, 0.8f, 0.8f, 1));
        if (m_Material == nullptr)
            return;
        m_Plane = &m_Scene.NewMeshObject("Plane", *SampleDemo::MakePlaneMesh("Plane", 10, 10.0f), m_Material,
                                         Vector3f(0, 0, 0), Quaternionf::identity);
        m_Plane->GetGameObject().GetTransform()->SetLocalScale(Vector3f(1.6f, 1.6f, 1.6f));
        m_Scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), m_Material, Vector3f(0, 3, 0),
                              Quaternionf::identity);
        m_Scene.NewMeshObject("Cube", *SampleDemo::MakeCubeMesh("Cube"), m_Material, Vector3f(-5, 2, 0),
                              Quaternionf::identity);
        // Set last, so either early return above leaves the scene marked as not ready.
        m_Ready = true;
    }
    // The body runs before m_Scene is destroyed, so the global slot is already empty when the
    // device scene goes down.
    ~LocalShadowScene() { SetGameManager(kQualitySettings, nullptr); }

    bool Ready() const { return m_Ready; }
    Light& Spot() { return *m_Spot; }
    Light& Point() { return *m_Point; }
    Camera& GetCamera() { return *m_Camera; }
    MeshRenderer& Plane() { return *m_Plane; }
    devicescene::DeviceScene& Scene() { return m_Scene; }
    QualitySetting& Level() { return m_Quality->GetCurrentLevel(); }

    // Sets the path on the main camera alone; another camera in the scene keeps its own. With
    // DEFERRED_DUMP set, each call also writes the frame to a PNG. The running number keeps
    // repeated renders of one path apart: the prefix "out" gives out-0-path3.png, then
    // out-1-path3.png.
    void Render(int path)
    {
        m_Camera->SetRenderingPath(path);
        m_Scene.RenderFrame();
        if (const char* dump = std::getenv("DEFERRED_DUMP"))
        {
            std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
            ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
            EXPECT_TRUE(m_Scene.Device().ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));
            SaveImageToPNGFile(readback, std::string(dump) + "-" + std::to_string(m_Dumps++) + "-path" +
                                             std::to_string(path) + ".png");
        }
    }

    // Reads back what the last Render left, as tightly packed RGBA rows: 320 * 180 * 4 = 230400
    // bytes. Call it before another render replaces the frame.
    std::vector<uint8_t> Frame()
    {
        std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4, 0);
        ImageReference readback(kWidth, kHeight, kWidth * 4, kTexFormatRGBA32, image.data());
        EXPECT_TRUE(m_Scene.Device().ReadbackImage(readback, 0, 0, kWidth, kHeight, 0, 0));
        return image;
    }

    // Projects the world point with the camera's current matrix and reads that one pixel. The
    // point must be in front of the camera and on screen, and the camera must not have moved since
    // the render.
    Rgb PixelAt(const Vector3f& world)
    {
        // The matrix is column-major, so each row takes elements four apart. The z row is left out
        // because only the screen position is needed. After the divide by w, -1..1 maps to pixels:
        // the view centre has x / w = y / w = 0 and lands at about (160, 90).
        const Matrix4x4f worldToClip = m_Camera->GetWorldToClipMatrix();
        const float* m = worldToClip.GetPtr();
        const float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
        const float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
        const float w = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
        uint8_t rgba[4] = {};
        ImageReference one(1, 1, 4, kTexFormatRGBA32, rgba);
        EXPECT_TRUE(m_Scene.Device().ReadbackImage(one, int((x / w + 1.0f) * 0.5f * kWidth),
                                                   int((y / w + 1.0f) * 0.5f * kHeight), 1, 1, 0, 0));
        return Rgb{rgba[0], rgba[1], rgba[2]};
    }

private:
    devicescene::DeviceScene m_Scene;
    QualitySettings* m_Quality = nullptr;
    Camera* m_Camera = nullptr;
    Light* m_Spot = nullptr;
    Light* m_Point = nullptr;
    Material* m_Material = nullptr;
    MeshRenderer* m_Plane = nullptr;
    bool m_Ready = false;
    int m_Dumps = 0;
};

// Compares red, green and blue only, and a miss does not stop the test, so one run reports all the
// channels and points that differ.
void ExpectNear(const Rgb& a, const Rgb& b, const std::string& what)
{
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a[size_t(c)], b[size_t(c)], kTolerance) << what << ", channel " << c;
}

// Under the spot light's cube, beside it in the cone, outside the cone;
// under the point light's cube and beside it.
const Vector3f kSpotShadowed(0.2f, 0, 0.2f), kSpotBeside(1.8f, 0, 0), kOutsideCone(4.0f, 0, -3.0f);
// The shadowed point lies behind the cube: halfway down, the ray from (-5, 4, 0) passes (-4.9, 2,
// 0.1), close to the cube's centre. The other point is about 4.95 from the light, inside its range
// of 8, and about 2.92 from the spot light's axis, just outside that cone, so the point light
// alone lights it.
const Vector3f kPointShadowed(-4.8f, 0, 0.2f), kPointBeside(-2.5f, 0, -1.5f);

// The frame against its golden, within the tolerance per channel.
void ExpectGolden(const std::vector<uint8_t>& frame, int path)
{
    goldenframe::ExpectMatches(
        frame, kWidth, kHeight,
        std::string(ORVEX_RENDERLOOPS_GOLDEN) + "/local_shadows_path" + std::to_string(path) + ".png", kTolerance);
}

// The order is a contract. The comparisons use the indices directly: 0 and 3 are the shadowed
// points, 1 and 4 the lit ones, 2 the one outside the cone. The forward file holds its lines in
// the same order.
const std::vector<Vector3f> kPoints = {kSpotShadowed, kSpotBeside, kOutsideCone, kPointShadowed, kPointBeside};

// Renders once and takes all the samples from that frame, which stays on the device for a later
// Frame() call.
std::vector<Rgb> ReadPoints(LocalShadowScene& scene, int path)
{
    scene.Render(path);
    std::vector<Rgb> pixels;
    for (const Vector3f& point : kPoints)
        pixels.push_back(scene.PixelAt(point));
    return pixels;
}

// The forward reference comes from a device without the render-path
// switch, as the shipped player draws.
void WriteForwardPixels(const std::string& file)
{
    // Declared before the scene, so it is destroyed after it and covers the scene's teardown as
    // well.
    ConsoleCapture quiet;
    LocalShadowScene scene(false);
    ASSERT_TRUE(scene.Ready());
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_NE(out, nullptr);
    // One line of three decimal numbers per point; the reading side scans exactly this format.
    for (const Rgb& pixel : ReadPoints(scene, 1))
        std::fprintf(out, "%d %d %d\n", pixel[0], pixel[1], pixel[2]);
    std::fclose(out);
    ExpectGolden(scene.Frame(), 1);
}

// Holds a path's frame against the forward readings, then renders with each light off in turn. The
// first part shows that the paths agree; the second shows that the agreement comes from real
// shadows and real light, not from a light missing on both.
void ShadowedLocalLightsMatchForward(int path, const std::string& file)
{
    ConsoleCapture quiet;
    std::vector<Rgb> forward;
    std::FILE* in = std::fopen(file.c_str(), "r");
    ASSERT_NE(in, nullptr);
    Rgb pixel(3);
    // Stops at the end of the file or at a line that does not parse. The size check after it
    // catches a short file before forward[i] is indexed.
    while (std::fscanf(in, "%d %d %d", &pixel[0], &pixel[1], &pixel[2]) == 3)
        forward.push_back(pixel);
    std::fclose(in);
    ASSERT_EQ(forward.size(), kPoints.size());

    LocalShadowScene scene(true);
    ASSERT_TRUE(scene.Ready());
    // The counter keeps growing, so it is read before the render. One more run proves that the
    // path's own loop drew the frame; a silent fall back to forward would match the forward pixels
    // and prove nothing.
    const int runs = GetRenderPathLoopRuns(path);
    const std::vector<Rgb> frame = ReadPoints(scene, path);
    EXPECT_EQ(GetRenderPathLoopRuns(path), runs + 1) << "the dispatch ran the path's loop";
    // Has to come before the lights are switched off, because Frame() reads whatever was rendered
    // last.
    ExpectGolden(scene.Frame(), path);
    const std::string where = "path " + std::to_string(path);
    for (size_t i = 0; i < kPoints.size(); ++i)
        ExpectNear(frame[i], forward[i], where + " as forward at point " + std::to_string(i));

    scene.Spot().SetEnabled(false);
    const std::vector<Rgb> spotOff = ReadPoints(scene, path);
    // The spot light comes back on before the point light goes off, so each of the two frames
    // lacks exactly one light.
    scene.Spot().SetEnabled(true);
    scene.Point().SetEnabled(false);
    const std::vector<Rgb> pointOff = ReadPoints(scene, path);
    ExpectNear(frame[0], spotOff[0], where + ": in the spot light's shadow as without it");
    ExpectNear(frame[2], spotOff[2], where + ": outside the spot light's cone as without it");
    EXPECT_GT(frame[1][1], spotOff[1][1] + 10) << where << ": the spot light lights its cone";
    ExpectNear(frame[3], pointOff[3], where + ": in the point light's shadow as without it");
    EXPECT_GT(frame[4][1], pointOff[4][1] + 10) << where << ": the point light lights beside its cube";
}

// The two halves run in separate processes, with different device capabilities, and share no
// memory, so the readings travel through a temporary file. The path number in its name keeps the
// two tests from overwriting each other's file.
void RunAgainstForward(int path)
{
    const std::string file = ::testing::TempDir() + "deferred-local-shadows-" + std::to_string(path) + ".txt";
    RunInChildProcess([&] { WriteForwardPixels(file); });
    RunInChildProcess([&] { ShadowedLocalLightsMatchForward(path, file); });
    std::remove(file.c_str());
}

// Returns a reference into the device's live values, which a later render may overwrite. Copy the
// result to keep it across renders.
const Matrix4x4f& BuiltinMatrix(int index)
{
    return GetGfxDevice().GetBuiltinParamValues().matrices[index];
}

const Vector4f& BuiltinVector(int index)
{
    return GetGfxDevice().GetBuiltinParamValues().vectors[index];
}

// What the lights publish for their receivers: the point light its
// position and 1 / range, the spot light the forward path's matrix.
void PublishedShadowValues()
{
    ConsoleCapture quiet;
    LocalShadowScene scene(true);
    ASSERT_TRUE(scene.Ready());
    const ShadowParamIndices& p = GetShadowParamIndices();
    scene.Render(3);
    const Vector4f range = BuiltinVector(p.lightPositionRange);
    EXPECT_EQ(range.x, -5.0f);
    EXPECT_EQ(range.y, 4.0f);
    EXPECT_EQ(range.z, 0.0f);
    // Exact comparison works here because 1 / 8 = 0.125 has an exact float representation.
    EXPECT_EQ(range.w, 1.0f / 8.0f);

    // The spot light alone sets the matrix on either path.
    scene.Point().SetShadows(0);
    scene.Render(1);
    // Copied by value on purpose: a reference would follow the renders below, and the matrix would
    // be compared with itself.
    const Matrix4x4f forward = BuiltinMatrix(p.worldToShadow[0]);
    for (int path : {3, 2})
    {
        scene.Render(path);
        const Matrix4x4f& matrix = BuiltinMatrix(p.worldToShadow[0]);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(matrix.GetPtr()[i], forward.GetPtr()[i], 1e-5f) << "path " << path << ", element " << i;
    }
}

// A second camera of the frame takes the maps the first made; the next
// frame makes its own. Shadow type 0 or quality shadows 0 draw no map and
// leave the plane lit under the cubes.
void MapsAreReusedInTheFrameAndSkippedWithoutShadows()
{
    ConsoleCapture quiet;
    LocalShadowScene scene(true);
    ASSERT_TRUE(scene.Ready());
    // The scene has no time manager of its own. The frames of this test advance when
    // time->Update() is called, which is what separates reuse within a frame from new maps in the
    // next.
    auto* time = static_cast<TimeManager*>(CreateGameManager(kClassIDTimeManager));
    ASSERT_NE(time, nullptr);
    SetGameManager(kTimeManager, time);
    // The job count only grows, so each check below compares it with a reading taken just before
    // the render.
    int jobs = GetShadowMapJobRunCount();
    scene.Render(3);
    EXPECT_EQ(GetShadowMapJobRunCount() - jobs, 2) << "one map per light";
    const Rgb shadowed = scene.PixelAt(kSpotShadowed), pointShadowed = scene.PixelAt(kPointShadowed);

    Camera& second = scene.Scene().NewCamera(Vector3f(-2, 10, -10), 60.0f, ColorRGBAf(0.1f, 0.2f, 0.3f, 1.0f));
    second.GetGameObject().GetTransform()->SetRotation(AboutAxis(Vector3f(1, 0, 0), 45.0f));
    // The higher depth makes this camera draw after the first, so the pixels read back are its
    // own. It has the same pose as the main camera, so PixelAt, which projects with the main one,
    // still finds the right places.
    second.SetDepth(1.0f);
    second.SetRenderingPath(3);
    // Starts a new frame, so the maps of the first render no longer count. Two cameras and two
    // lights would then cost 4 maps without sharing, and 2 with it.
    time->Update();
    jobs = GetShadowMapJobRunCount();
    scene.Render(3);
    EXPECT_EQ(GetShadowMapJobRunCount() - jobs, 2) << "the second camera reuses both maps";
    ExpectNear(scene.PixelAt(kSpotShadowed), shadowed, "the second camera's spot shadow");
    ExpectNear(scene.PixelAt(kPointShadowed), pointShadowed, "the second camera's point shadow");
    // Both cameras draw again. A count of 0 would mean that stale maps were kept across frames,
    // and 4 that the cameras did not share.
    time->Update();
    jobs = GetShadowMapJobRunCount();
    scene.Render(3);
    EXPECT_EQ(GetShadowMapJobRunCount() - jobs, 2) << "the next frame makes its own maps";
    ReleaseCachedShadowData();
    SetGameManager(kTimeManager, nullptr);
    // With the second camera off, the main one is again what PixelAt reads, and the path given to
    // Render decides the whole frame.
    second.SetEnabled(false);

    scene.Spot().SetShadows(0);
    scene.Point().SetShadows(0);
    jobs = GetShadowMapJobRunCount();
    scene.Render(3);
    EXPECT_EQ(GetShadowMapJobRunCount(), jobs) << "shadow type 0 draws no map";
    const Rgb unshadowed = scene.PixelAt(kSpotShadowed), pointUnshadowed = scene.PixelAt(kPointShadowed);
    EXPECT_GT(unshadowed[1], shadowed[1] + 10);
    EXPECT_GT(pointUnshadowed[1], pointShadowed[1] + 10);

    scene.Spot().SetShadows(1);
    scene.Point().SetShadows(1);
    // Both lights ask for shadows again, so the quality level alone has to suppress them.
    scene.Level().shadows = 0;
    for (int path : {3, 2})
    {
        jobs = GetShadowMapJobRunCount();
        scene.Render(path);
        EXPECT_EQ(GetShadowMapJobRunCount(), jobs) << "quality shadows 0 draw no map, path " << path;
        // The reference was taken on path 3 with shadow type 0, so this also holds path 2 and the
        // quality switch to that same unshadowed pixel.
        ExpectNear(scene.PixelAt(kSpotShadowed), unshadowed, "quality shadows 0 leave the spot light unshadowed");
    }

    // A range of 0 or one not finite: no map and no light.
    scene.Level().shadows = 1;
    scene.Spot().SetEnabled(false);
    scene.Render(3);
    const Rgb spotOff = scene.PixelAt(kSpotBeside);
    scene.Spot().SetEnabled(true);
    // With the point light off, a change in the job count could come from the spot light alone.
    scene.Point().SetEnabled(false);
    for (float range : {0.0f, INFINITY})
    {
        scene.Spot().SetRange(range);
        jobs = GetShadowMapJobRunCount();
        scene.Render(3);
        EXPECT_EQ(GetShadowMapJobRunCount(), jobs) << "no map for range " << range;
        ExpectNear(scene.PixelAt(kSpotBeside), spotOff, "no light for range " + std::to_string(range));
    }
}

// The device's states at each GL draw, read through its entry-point table.
struct DrawState
{
    // These defaults stand when the device reports no applied state object for a draw. A draw
    // without a blend state thus records a colour mask of 0, which is why the search for the
    // marking draw also asks for an enabled stencil.
    StencilStateDesc stencil{};
    int reference = 0;
    DepthStateDesc depth{};
    uint32_t colorMask = 0;
    int cull = 0;
};

// Replaces three draw entries in the device's function table with wrappers that note the state and
// then forward the call. GL entry points carry no user pointer, so the data is static and just one
// journal may exist at a time. Draws made through other entry points are not recorded, and s_Draws
// grows until a test clears it.
struct DrawJournal
{
    static inline GfxDeviceGLES* s_Device = nullptr;
    static inline std::vector<DrawState> s_Draws;
    static inline PFNGLDRAWARRAYSPROC s_Arrays = nullptr;
    static inline PFNGLDRAWELEMENTSPROC s_Elements = nullptr;
    static inline PFNGLDRAWELEMENTSBASEVERTEXPROC s_ElementsBase = nullptr;
    // Called before the draw is forwarded, while the state it will use is applied. The
    // descriptions are copied, so later state changes leave the earlier records alone.
    static void Note()
    {
        DrawState state;
        if (const DeviceStencilState* stencil = s_Device->GetAppliedStencilState())
            state.stencil = stencil->desc;
        state.reference = s_Device->GetCurrentStencilRef();
        if (const DeviceDepthState* depth = s_Device->GetAppliedDepthState())
            state.depth = depth->desc;
        if (const DeviceBlendState* blend = s_Device->GetAppliedBlendState())
            state.colorMask = blend->desc.writeMask;
        if (const DeviceRasterState* raster = s_Device->GetAppliedRasterState())
            state.cull = raster->desc.cullMode;
        s_Draws.push_back(state);
    }
    static void GL_APIENTRY Arrays(GLenum mode, GLint first, GLsizei count)
    {
        Note();
        s_Arrays(mode, first, count);
    }
    static void GL_APIENTRY Elements(GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        Note();
        s_Elements(mode, count, type, indices);
    }
    static void GL_APIENTRY ElementsBase(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base)
    {
        Note();
        s_ElementsBase(mode, count, type, indices, base);
    }
    // The originals are saved before the entries are replaced; in the other order the wrappers
    // would call themselves without end. The device must outlive the journal, which keeps a
    // reference to its table.
    explicit DrawJournal(GfxDeviceGLES& device) : m_Table(device.GetApi().gl)
    {
        s_Device = &device;
        s_Arrays = m_Table.glDrawArrays;
        s_Elements = m_Table.glDrawElements;
        s_ElementsBase = m_Table.glDrawElementsBaseVertex;
        m_Table.glDrawArrays = &Arrays;
        m_Table.glDrawElements = &Elements;
        // Some GLES versions lack this entry. Leaving it null lets code that tests for it still
        // see it as missing, and keeps the wrapper from calling a null pointer.
        if (s_ElementsBase != nullptr)
            m_Table.glDrawElementsBaseVertex = &ElementsBase;
    }
    // Puts the saved pointers back, including a null one, so the device draws directly again.
    ~DrawJournal()
    {
        m_Table.glDrawArrays = s_Arrays;
        m_Table.glDrawElements = s_Elements;
        m_Table.glDrawElementsBaseVertex = s_ElementsBase;
    }
    GLEntryPoints& m_Table;
};

// The index of the first draw that writes only the volume bit with no
// colour, or -1.
int FindMarkingDraw(const std::vector<DrawState>& draws)
{
    // All three conditions are needed: a draw without colour may be a depth pass, and other
    // stencil users write other bits. Callers must rule out -1 before using the result as an
    // index.
    for (size_t i = 0; i < draws.size(); ++i)
        if (draws[i].colorMask == 0 && draws[i].stencil.stencilEnable && draws[i].stencil.writeMask == 0x10)
            return int(i);
    return -1;
}

// A point light of range 2 alone: its sphere inside the view is marked in
// the stencil and lit through the mark, which the light clears; cut by the
// near plane it draws its back faces behind the scene; cut by both planes
// it draws as a quad.
void LightVolumesAreStencilMarked()
{
    ConsoleCapture quiet;
    LocalShadowScene scene(true);
    ASSERT_TRUE(scene.Ready());
    scene.Spot().SetEnabled(false);
    // Keeps shadow map draws out of the journal, so the marking draw and the light that follows it
    // are easy to find.
    scene.Point().SetShadows(0);
    scene.Point().SetRange(2.0f);
    // The centre is about 12 units deep in the view, so the sphere of radius 2 spans depths of
    // roughly 10 to 14, well clear of the near plane.
    scene.Point().GetGameObject().GetTransform()->SetPosition(Vector3f(-4, 1, -2));
    // Declared after the scene, so it is destroyed first and restores the table while the device
    // still exists.
    DrawJournal journal(scene.Scene().Device());
    for (int path : {3, 2})
    {
        DrawJournal::s_Draws.clear();
        scene.Render(path);
        const std::vector<DrawState>& draws = DrawJournal::s_Draws;
        const int mark = FindMarkingDraw(draws);
        ASSERT_GE(mark, 0) << "path " << path << ": a marking draw";
        // The light is expected to draw right after its mark, so the record at mark + 1 must exist
        // before it is read.
        ASSERT_LT(size_t(mark) + 1, draws.size());
        const DrawState& m = draws[size_t(mark)];
        EXPECT_EQ(m.depth.depthWrite, 0);
        EXPECT_EQ(m.depth.depthFunc, kFuncLEqual);
        EXPECT_EQ(m.cull, kCullOff);
        EXPECT_EQ(m.stencil.readMask, 0xFF);
        EXPECT_EQ(m.stencil.stencilFuncFront, kFuncAlways);
        EXPECT_EQ(m.stencil.stencilFuncBack, kFuncAlways);
        // Both faces are drawn, and each one that lies behind the scene flips the bit. A surface
        // inside the sphere hides only the back face: one flip, marked. A surface in front hides
        // both: two flips, unmarked again. A surface behind the sphere hides neither, so nothing
        // changes. The write mask 0x10 confines the flip to the one bit.
        EXPECT_EQ(m.stencil.stencilZFailOpFront, 5) << "depth fail inverts";
        EXPECT_EQ(m.stencil.stencilZFailOpBack, 5);
        EXPECT_EQ(m.stencil.stencilPassOpFront, 0);
        EXPECT_EQ(m.stencil.stencilFailOpFront, 0);
        EXPECT_EQ(m.reference, 0xC0);

        const DrawState& l = draws[size_t(mark) + 1];
        EXPECT_EQ(l.stencil.stencilFuncFront, kFuncEqual) << "path " << path;
        // The comparison needs both 0x80 and 0x10 set and ignores the rest: a stencil value of
        // 0xD0 passes, since 0xD0 & 0x90 = 0x90, while 0x80 without the mark fails.
        EXPECT_EQ(l.stencil.readMask, 0x90);
        EXPECT_EQ(l.stencil.writeMask, 0x10);
        EXPECT_EQ(l.reference, 0x90);
        // Each outcome has to zero the bit, failed tests included, or a leftover mark would
        // disturb the next light's flips. The write mask keeps the other bits: 0xD0 becomes 0xC0.
        for (int op : {l.stencil.stencilPassOpFront, l.stencil.stencilFailOpFront, l.stencil.stencilZFailOpFront,
                       l.stencil.stencilPassOpBack, l.stencil.stencilFailOpBack, l.stencil.stencilZFailOpBack})
            EXPECT_EQ(op, 1) << "the light clears the mark";
        EXPECT_EQ(l.colorMask, 15u) << "the light writes all four channels";
        EXPECT_EQ(l.depth.depthFunc, kFuncLEqual);
        EXPECT_EQ(l.cull, kCullBack);
    }

    // Around the camera: the near plane cuts the sphere, the far one not.
    scene.Point().GetGameObject().GetTransform()->SetPosition(Vector3f(-2, 10, -10));
    DrawJournal::s_Draws.clear();
    scene.Render(3);
    EXPECT_EQ(FindMarkingDraw(DrawJournal::s_Draws), -1) << "no marking for a volume the near plane cuts";
    // Front faces cut away by the near plane can't be relied on, so the back faces are drawn
    // instead, and the reversed depth test passes where the scene lies in front of them.
    bool greater = false;
    for (const DrawState& draw : DrawJournal::s_Draws)
        greater = greater || (draw.depth.depthFunc == kFuncGreater && draw.cull == kCullFront);
    EXPECT_TRUE(greater) << "back faces behind the scene";

    // A far plane inside the sphere too: a quad over the screen.
    scene.GetCamera().SetFar(1.5f);
    DrawJournal::s_Draws.clear();
    scene.Render(3);
    EXPECT_EQ(FindMarkingDraw(DrawJournal::s_Draws), -1);
    bool quad = false;
    // With the depth test passing everywhere and no culling, the stencil comparison is what still
    // limits the quad to pixels of the scene.
    for (const DrawState& draw : DrawJournal::s_Draws)
        quad = quad || (draw.stencil.stencilFuncFront == kFuncEqual && draw.depth.depthFunc == kFuncAlways &&
                        draw.cull == kCullOff);
    EXPECT_TRUE(quad) << "drawn as a quad";
}

// The plane on a layer the spot light leaves out keeps its unlit pixel in
// the cone on both paths; the point light still lights it.
void ExcludedLayersStayUnlit()
{
    ConsoleCapture quiet;
    LocalShadowScene scene(true);
    ASSERT_TRUE(scene.Ready());
    scene.Plane().GetGameObject().SetLayer(5);
    for (int path : {3, 2})
    {
        // The reference is taken anew for each path with the spot light off, so the paths are not
        // compared with each other here.
        scene.Spot().SetEnabled(false);
        scene.Render(path);
        const Rgb off = scene.PixelAt(kSpotBeside), pointLit = scene.PixelAt(kPointBeside);
        scene.Spot().SetEnabled(true);
        // Clears bit 5 alone, giving 0xFFFFFFDF, so the plane is left out while objects on other
        // layers stay lit.
        scene.Spot().SetCullingMask(~(1u << 5));
        scene.Render(path);
        ExpectNear(scene.PixelAt(kSpotBeside), off, "path " + std::to_string(path) + ": an excluded layer unlit");
        ExpectNear(scene.PixelAt(kPointBeside), pointLit, "path " + std::to_string(path) + ": the point light lit");
        // Lighting the same pixel with the full mask shows that the mask had kept it dark, and
        // leaves the light as the next path expects to find it.
        scene.Spot().SetCullingMask(~0u);
        scene.Render(path);
        EXPECT_GT(scene.PixelAt(kSpotBeside)[1], off[1] + 10) << "path " << path << ": lit with the layer included";
    }
}
} // namespace

// This test and the next each make their own forward reference, so either can run alone and in any
// order.
TEST(DeferredLocalShadows, ShadowedSpotAndPointLightsOnPath3ReadAsOnTheForwardPath)
{
    RunAgainstForward(3);
}

TEST(DeferredLocalShadows, ShadowedSpotAndPointLightsOnPath2ReadAsOnTheForwardPath)
{
    RunAgainstForward(2);
}

TEST(DeferredLocalShadows, ThePointLightPublishesItsPositionRangeAndTheSpotLightTheForwardMatrix)
{
    RunInChildProcess([] { PublishedShadowValues(); });
}

TEST(DeferredLocalShadows, MapsAreReusedWithinTheFrameAndNotDrawnWithoutShadows)
{
    RunInChildProcess([] { MapsAreReusedInTheFrameAndSkippedWithoutShadows(); });
}

TEST(DeferredLocalShadows, LightVolumesAreStencilMarkedUnlessAPlaneCutsThem)
{
    RunInChildProcess([] { LightVolumesAreStencilMarked(); });
}

TEST(DeferredLocalShadows, ObjectsOnLayersALightLeavesOutKeepTheirUnlitPixels)
{
    RunInChildProcess([] { ExcludedLayersStayUnlit(); });
}
