// A deferred-shading frame (rendering path 3) of 1,000 cubes on a plane
// under four shadowed point lights and four shadowed spot lights, hard
// shadows, on the OpenGL ES 3 device:
//   DeferredShadowedCameraFrame  through RenderManager::RenderScreenCameras:
//                culling, every light's caster culling and shadow-map job,
//                the spot maps and the point lights' six cube faces, the
//                four-target G-buffer pass with its stencil bits, the
//                default reflection, each light's stencil-marked volume
//                with its shadow, the final pass;
//   beside the same work issued directly: the caster pass of the cubes
//   each map reaches (the spot cone, each cube face's pyramid, both as
//   sphere tests of the cubes' bounds) and the plane into maps of the
//   camera's sizes, the deferred pass of every object into four targets,
//   one draw of each light's volume with the lighting material (no stencil
//   marking, so half the camera's light draws) and the final pass, one
//   draw per object. Both end each frame in glFinish. camera_vs_direct is
//   the ratio of the two times; camera_draws and direct_draws count the GL
//   draws of one frame of each (the camera's draw batcher merges runs of
//   cubes of one material, so it issues fewer).
//
// Measured pinned to one core (taskset -c 9), Release, median of 3, load
// average 10-12: camera 52.8 ms, direct 58.8 ms per frame: 0.95x (595 GL
// draws beside 1,638).
#include "Benchmarks/Common/FramesBesideDirect.h"
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Memory/TempRenderTexturePool.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Paths/DeferredRenderLoop.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Runtime/RenderLoops/Shadows/ShadowKeywords.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Drops each log message so that console output does not disturb the timing.
// DeferredShadowedCameraFrame installs it first and sets the handler back to null on every way
// out.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kCubes = 1000;
constexpr int kMaterials = 4;
constexpr int kTimedFrames = 2;
constexpr int kLightsOfEachKind = 4;
// Half the diagonal of a unit cube, sqrt(3) / 2: the bounding sphere used by both caster tests.
constexpr float kCubeRadius = 0.8660254f;
constexpr float kPointRange = 6.0f;
constexpr float kSpotRange = 14.0f;
constexpr float kSpotAngle = 60.0f;
// The index of the pass that draws casters into the direct side's maps, handed to SetPass on the
// cubes' own materials.
constexpr int kCasterPass = 2;

// GL draw calls counted through the device's entry-point table.
struct DrawCounter
{
    // The GL table holds plain function pointers, which carry no object, so the count and the
    // saved entry points must be static. Two counters alive at once would overwrite each other's
    // saved pointers and end up calling themselves.
    static inline int s_Draws = 0;
    static inline PFNGLDRAWARRAYSPROC s_Arrays = nullptr;
    static inline PFNGLDRAWELEMENTSPROC s_Elements = nullptr;
    static inline PFNGLDRAWELEMENTSBASEVERTEXPROC s_ElementsBase = nullptr;
    static void GL_APIENTRY ElementsBase(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base)
    {
        ++s_Draws;
        s_ElementsBase(mode, count, type, indices, base);
    }
    static void GL_APIENTRY Arrays(GLenum mode, GLint first, GLsizei count)
    {
        ++s_Draws;
        s_Arrays(mode, first, count);
    }
    static void GL_APIENTRY Elements(GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        ++s_Draws;
        s_Elements(mode, count, type, indices);
    }
    // Saves the three entry points before replacing them, since the wrappers forward through the
    // saved ones. The table is held by reference and has to outlive the counter.
    explicit DrawCounter(GLEntryPoints& table) : m_Table(table)
    {
        s_Arrays = table.glDrawArrays;
        s_Elements = table.glDrawElements;
        s_ElementsBase = table.glDrawElementsBaseVertex;
        table.glDrawArrays = &Arrays;
        table.glDrawElements = &Elements;
        // This entry point can be absent. Leaving it null keeps a null test on the table truthful
        // and keeps the wrapper from calling through a null pointer.
        if (s_ElementsBase != nullptr)
            table.glDrawElementsBaseVertex = &ElementsBase;
    }
    ~DrawCounter()
    {
        m_Table.glDrawArrays = s_Arrays;
        m_Table.glDrawElements = s_Elements;
        m_Table.glDrawElementsBaseVertex = s_ElementsBase;
    }
    GLEntryPoints& m_Table;
};

// The pass of the first subshader with the light mode, or -1.
int PassWithLightMode(Shader& shader, int lightMode)
{
    // A shader without a runtime form or without subshaders yields -1, the same answer as a
    // missing pass, so the caller needs one test.
    const Shading::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return -1;
    const Shading::SubShader& sub = runtime->GetSubShader(0);
    for (int p = 0; p < sub.GetPassCount(); ++p)
        if (sub.GetPass(p)->GetLightMode() == lightMode)
            return p;
    return -1;
}

// Returns a created render texture that the caller must destroy, or null after destroying the
// object itself when Create fails. Size, formats and dimension are set first because Create works
// from them.
RenderTexture* NewTarget(int width, int height, int colorFormat, int depthFormat, int dimension = 2)
{
    auto* texture =
        static_cast<RenderTexture*>(Produce(kClassIDRenderTexture, 0, kMemBaseObject, kCreateObjectInsertLocked));
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    if (!texture->Create())
    {
        DestroyOneObject(texture);
        return nullptr;
    }
    return texture;
}

// The scene both sides draw. The constructor fills the device scene for the camera and keeps the
// same placements, materials and meshes here for the direct draws, so a change to an object has to
// reach both.
struct DeferredField
{
    explicit DeferredField(devicescene::DeviceScene& scene)
    {
        RegisterShadowsModule();
        quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        SetGameManager(kQualitySettings, quality);
        QualitySetting& level = quality->GetCurrentLevel();
        level.shadows = 1;
        level.shadowDistance = 100.0f;
        level.shadowResolution = 1;
        // Room for all eight lights, four of each kind, as per-pixel lights.
        level.pixelLightCount = 8;

        scene.SetFlatAmbient(ColorRGBAf(0.3f, 0.3f, 0.3f, 1.0f));
        camera = &scene.NewCamera(Vector3f(0, 30, -60), 60.0f, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
        // The camera stands 30 up and 60 back and looks at the origin, which takes a downward
        // pitch of atan2(30, 60), about 26.6 degrees. A quaternion takes half the angle, hence the
        // division by two.
        const float pitch = std::atan2(30.0f, 60.0f) / 2.0f;
        camera->GetGameObject().GetTransform()->SetRotation(Quaternionf(std::sin(pitch), 0, 0, std::cos(pitch)));
        camera->SetRenderingPath(kRenderPathDeferred);
        for (int i = 0; i < kLightsOfEachKind; ++i)
        {
            // Points low over the four quarters of the field, spots higher
            // between them, straight down.
            const float x = float(i % 2) * 30.0f - 15.0f, z = float(i / 2) * 18.0f - 9.0f;
            // The two expressions above give x = -15 or 15 and z = -9 or 9, one point light for
            // each sign pair. The spots use half of these, so they stand at x = -7.5 or 7.5 and z
            // = -4.5 or 4.5.
            Light& point = scene.NewLight(kLightPoint, Vector3f(x, 2.0f, z), Quaternionf::identity,
                                          ColorRGBAf(1.0f, 0.8f, 0.6f, 1.0f), 1.0f, kPointRange);
            // Half of 90 degrees in radians: the quaternion turns the light's +z axis to point
            // straight down. SpotCasters relies on that direction and does not read the rotation.
            const float down = 90.0f * 3.14159265f / 360.0f;
            Light& spot = scene.NewLight(kLightSpot, Vector3f(x * 0.5f, 9.0f, z * 0.5f),
                                         Quaternionf(std::sin(down), 0, 0, std::cos(down)),
                                         ColorRGBAf(0.6f, 0.8f, 1.0f, 1.0f), 1.5f, kSpotRange);
            spot.SetSpotAngle(kSpotAngle);
            for (Light* light : {&point, &spot})
            {
                light->SetShadows(1);
                light->SetRenderMode(kLightRenderModeImportant);
                lights.push_back(light);
            }
        }
        for (int m = 0; m < kMaterials; ++m)
            materials.push_back(devicescene::DeviceScene::NewMaterial(
                kDiffuseShaderLocalID, ColorRGBAf(0.25f * float(m + 1), 0.5f, 1.0f - 0.2f * float(m), 1.0f)));
        cube = SampleDemo::MakeCubeMesh("Cube");
        planeMesh = SampleDemo::MakePlaneMesh("Plane", 10, 10.0f);
        for (int i = 0; i < kCubes; ++i)
        {
            // A grid of 40 columns by 25 rows at 1.5 spacing, centred on the origin: x from -29.25
            // to 29.25, z from -18 to 18. Cube 41 is in column 1 of row 1, at (-27.75, 0, -16.5).
            const Vector3f position(float(i % 40) * 1.5f - 29.25f, 0.0f, float(i / 40) * 1.5f - 18.0f);
            scene.NewMeshObject("Cube", *cube, materials[size_t(i % kMaterials)], position, Quaternionf::identity);
            // The index in this list is the cube's number. The caster lists store these numbers,
            // and number % kMaterials finds the material again.
            positions.push_back(position);
        }
        MeshRenderer& plane =
            scene.NewMeshObject("Plane", *planeMesh, materials[0], Vector3f(0, -0.5f, 0), Quaternionf::identity);
        plane.GetGameObject().GetTransform()->SetLocalScale(Vector3f(7, 1, 5));
        // Repeats the placement given to the plane's transform just above; the direct side draws
        // with this matrix, so the two must stay equal.
        planePlacement.SetTRS(Vector3f(0, -0.5f, 0), Quaternionf::identity, Vector3f(7, 1, 5));
    }
    // Empties the manager slot that the constructor filled, so the pointer does not stay
    // registered after the field is gone.
    ~DeferredField() { SetGameManager(kQualitySettings, nullptr); }

    QualitySettings* quality = nullptr;
    Camera* camera = nullptr;
    std::vector<Light*> lights;
    std::vector<Material*> materials;
    Mesh* cube = nullptr;
    Mesh* planeMesh = nullptr;
    std::vector<Vector3f> positions;
    Matrix4x4f planePlacement;
};

// The cubes a spot light's cone reaches: the sphere of each cube against
// the cone, within the range.
std::vector<int> SpotCasters(const DeferredField& field, const Light& spot)
{
    std::vector<int> reached;
    const Vector3f apex = spot.GetWorldPosition();
    // Half the cone's full angle in radians: 30 degrees for a 60 degree spot.
    const float half = kSpotAngle * 0.5f * 3.14159265f / 180.0f;
    for (int i = 0; i < kCubes; ++i)
    {
        const Vector3f d = field.positions[size_t(i)] - apex;
        // Depth along the axis is simply -d.y, and the distance from the axis lies in the xz
        // plane. This holds because the spots point straight down.
        const float along = -d.y;
        const float across = std::sqrt(d.x * d.x + d.z * d.z);
        // Drops spheres wholly above the apex or wholly beyond the range; the radius is added so
        // that a cube partly inside stays.
        if (along + kCubeRadius < 0.0f || Magnitude(d) > kSpotRange + kCubeRadius)
            continue;
        // The left side is the signed distance from the sphere's centre to the cone's surface,
        // negative inside. For a cube 9 below the apex it is 0.866 * across - 4.5, so cubes up to
        // about 6.2 from the axis are kept.
        if (across * std::cos(half) - along * std::sin(half) <= kCubeRadius)
            reached.push_back(i);
    }
    return reached;
}

// The cubes inside one face's pyramid of a point light (axis 0-2, sign
// +1 or -1), within the range.
std::vector<int> CubeFaceCasters(const DeferredField& field, const Light& point, int axis, float sign)
{
    std::vector<int> reached;
    const Vector3f centre = point.GetWorldPosition();
    // The pyramid's sides are the planes a = other and a = -other, whose normals have length
    // sqrt(2). Scaling the radius by it lets the test below compare plain sums and differences
    // without normalising.
    const float slack = kCubeRadius * 1.41421356f;
    for (int i = 0; i < kCubes; ++i)
    {
        const Vector3f d = field.positions[size_t(i)] - centre;
        if (Magnitude(d) > kPointRange + kCubeRadius)
            continue;
        const float a = sign * d.GetPtr()[axis];
        bool inside = true;
        // Tests the two side planes for each of the other two axes. A cube near an edge can pass
        // for several faces: an offset of (3, -2, 3) is listed for +x, +z and, thanks to the
        // slack, -y.
        for (int other = 0; other < 3 && inside; ++other)
            if (other != axis)
                inside = a - d.GetPtr()[other] >= -slack && a + d.GetPtr()[other] >= -slack;
        if (inside)
            reached.push_back(i);
    }
    return reached;
}

// A view looking along forward from the position (x right, y up, -z
// forward).
Matrix4x4f FaceView(const Vector3f& position, const Vector3f& forward, const Vector3f& up)
{
    // forward and up must be unit length and at right angles, since the three rows are used as a
    // rotation without normalising.
    const Vector3f right = Cross(forward, up);
    const Vector3f rows[3] = {right, up, -forward};
    Matrix4x4f view;
    view.SetIdentity();
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            view.Get(r, c) = rows[r].GetPtr()[c];
        // The translation moves the position to the origin. As the third row is -forward, a point
        // 5 ahead lands at z = -5.
        view.Get(r, 3) = -Dot(rows[r], position);
    }
    return view;
}

// The size of a pooled map of the dimension, after a camera frame; 0
// without one.
int PooledMapSize(int dimension)
{
    // Looks at idle entries, so the maps must already be back in the pool. Names starting with
    // "Deferred" and textures as wide as the screen are passed over, as these are not taken for
    // shadow maps. The first match decides.
    for (const TempRenderTexturePool::IdleEntry& entry : GetTempRenderTexturePool()->idle)
        if (RenderTexture* texture = PPtr<RenderTexture>::FromInstanceID(entry.textureInstanceID).Dereference())
            if (texture->GetDimension() == dimension && std::string(texture->GetName()).find("Deferred") != 0 &&
                texture->GetWidth() != kWidth)
                return texture->GetWidth();
    return 0;
}

// Sets up the field, checks that the camera really takes the deferred path, prepares the direct
// side's targets and caster lists, counts one frame's draws on each side and then times both.
// Every failed check reports through SkipWithError and leaves before any timing.
void DeferredShadowedCameraFrame(benchmark::State& state)
{
    SetConsoleHandler(&QuietConsole);
    {
        // The inner block makes the field and the scene go away before the console handler is
        // reset at the end, so their teardown is silent too.
        devicescene::DeviceScene scene(3, kWidth, kHeight, true);
        if (!scene.Ready() || GetGraphicsCaps().hasDeferredRenderPath == 0)
        {
            state.SkipWithError("no OpenGL ES device with deferred shading");
            SetConsoleHandler(nullptr);
            return;
        }
        DeferredField field(scene);
        Camera& camera = *field.camera;
        GfxDeviceGLES& device = scene.Device();
        const GLEntryPoints& gl = device.GetApi().gl;
        ShaderPassContext& context = *GetShaderPassContext();

        double cameraSeconds = 0.0, directSeconds = 0.0;
        auto cameraFrame = [&](bool timed)
        {
            const Clock::time_point a = Clock::now();
            scene.RenderFrame();
            // Waits for the GPU, so the time covers the drawing itself and not just the issuing of
            // commands. The direct frame ends the same way.
            gl.glFinish();
            if (timed)
                cameraSeconds += Seconds(a, Clock::now());
        };
        cameraFrame(false);
        // The count is read after one full frame, and the next frame must raise it by exactly one.
        // Otherwise the camera went through another loop and the comparison would mean nothing.
        // These frames also leave the shadow maps in the pool for PooledMapSize.
        const int runs = GetRenderPathLoopRuns(kRenderPathDeferred);
        cameraFrame(false);
        if (GetRenderPathLoopRuns(kRenderPathDeferred) != runs + 1)
        {
            state.SkipWithError("the camera does not draw through the deferred loop");
            SetConsoleHandler(nullptr);
            return;
        }
        // Takes the size the camera's own maps had, so both sides fill equally large ones; 512 and
        // 256 stand in when the pool shows none.
        const int spotSize = PooledMapSize(2) > 0 ? PooledMapSize(2) : 512;
        const int cubeSize = PooledMapSize(3) > 0 ? PooledMapSize(3) : 256;

        // The direct side's own targets: maps, a 2D atlas of each point
        // light's six faces, the G-buffer and a target with depth.
        std::vector<RenderTexture*> owned;
        RenderTexture* spotMap = NewTarget(spotSize, spotSize, kRTFormatShadowMap, 2);
        // Three tiles across and two down, one for each cube face.
        RenderTexture* faceAtlas = NewTarget(cubeSize * 3, cubeSize * 2, kRTFormatARGB32, 2);
        RenderTexture* target = NewTarget(kWidth, kHeight, kRTFormatARGB32, 2);
        RenderTexture* gbuffer[4] = {};
        // No depth buffers of their own: the G-buffer and light passes use the depth surface of
        // target.
        for (int i = 0; i < 4; ++i)
            gbuffer[i] = NewTarget(kWidth, kHeight, kRTFormatARGB32, 0);
        for (RenderTexture* t : {spotMap, faceAtlas, target, gbuffer[0], gbuffer[1], gbuffer[2], gbuffer[3]})
        {
            if (t == nullptr)
            {
                state.SkipWithError("no direct targets");
                SetConsoleHandler(nullptr);
                return;
            }
            owned.push_back(t);
        }
        Shader* diffuse = field.materials[0]->GetShader();
        // All four materials come from the same shader, so the pass index found on the first one
        // serves for the others.
        const int deferredPass = PassWithLightMode(*diffuse, Shading::kLightModeDeferred);
        ScriptMapper* mapper = GetScriptMapper();
        Shader* lighting = mapper != nullptr ? mapper->FindShader("Hidden/Internal-DeferredShading") : nullptr;
        Material* lightMaterial = lighting != nullptr ? Material::CreateMaterial(lighting, 61) : nullptr;
        if (deferredPass < 0 || lightMaterial == nullptr)
        {
            state.SkipWithError("no deferred passes");
            SetConsoleHandler(nullptr);
            return;
        }

        // Which cubes each map reaches, found before timing.
        struct MapDraws
        {
            const Light* light;
            Matrix4x4f view[6], projection;
            std::vector<int> casters[6];
            int faces;
        };
        std::vector<MapDraws> maps;
        // The light's matrix has +z ahead, while the projection expects -z ahead as in FaceView.
        // Mirroring z after the light's matrix joins the two.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        for (const Light* light : field.lights)
        {
            MapDraws& draws = maps.emplace_back();
            draws.light = light;
            if (light->GetType() == kLightSpot)
            {
                draws.faces = 1;
                MultiplyMatrices4x4(flip, light->GetWorldToLightMatrix(), draws.view[0]);
                // The near plane is 0.04 * 14 = 0.56 and the far plane is the light's range.
                draws.projection.SetPerspectiveCotan(light->GetCotanHalfSpotAngle(), 0.04f * kSpotRange, kSpotRange);
                draws.casters[0] = SpotCasters(field, *light);
                continue;
            }
            draws.faces = 6;
            // A cotangent of 1 means a half angle of 45 degrees, so each face sees 90 degrees and
            // the six together cover every direction. Near is 0.06, far is 6.
            draws.projection.SetPerspectiveCotan(1.0f, 0.01f * kPointRange, kPointRange);
            // The order is +x, -x, +y, -y, +z, -z, and the caster call below depends on it: face /
            // 2 is the axis and an even face is positive. Face 3 gives axis 1 with sign -1, which
            // is -y.
            static const Vector3f kForward[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
            static const Vector3f kUp[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
            for (int face = 0; face < 6; ++face)
            {
                draws.view[face] = FaceView(light->GetWorldPosition(), kForward[face], kUp[face]);
                draws.casters[face] = CubeFaceCasters(field, *light, face / 2, face % 2 == 0 ? 1.0f : -1.0f);
            }
        }

        MeshBuffers buffers, planeBuffers;
        // Draws the cubes in material order, setting each material's pass once. A null list means
        // every cube, otherwise only the listed ones. The plane is drawn in both cases.
        auto drawObjects = [&](int pass, const std::vector<int>* only)
        {
            for (int m = 0; m < kMaterials; ++m)
            {
                const VertexChannelBindings* channels = field.materials[size_t(m)]->SetPass(pass, context);
                // The buffers are fetched for the channels this pass reads, so the pass must be
                // set first. A material without the pass or the buffers is skipped.
                if (channels == nullptr || !field.cube->GetMeshBuffers(buffers, channels->ChannelMask()))
                    continue;
                const ShaderInputMap inputs = channels->ToInputMap();
                const DrawBuffersRange range = field.cube->GetSubMeshDrawRange(0, false);
                auto drawCube = [&](int i)
                {
                    Matrix4x4f matrix;
                    // A translation is enough because the cubes are neither rotated nor scaled.
                    matrix.SetTranslate(field.positions[size_t(i)]);
                    device.SetWorldMatrix(matrix);
                    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                                       buffers.vertexDecl, inputs);
                };
                if (only != nullptr)
                {
                    // The list is in cube order, so it is walked once per material and filtered;
                    // cube 6 is drawn when m is 2.
                    for (int i : *only)
                        if (i % kMaterials == m)
                            drawCube(i);
                }
                else
                    for (int i = m; i < kCubes; i += kMaterials)
                        drawCube(i);
                // The plane wears the first material, so it is drawn while that pass is still set,
                // sparing another SetPass.
                if (m == 0 && field.planeMesh->GetMeshBuffers(planeBuffers, channels->ChannelMask()))
                {
                    const DrawBuffersRange planeRange = field.planeMesh->GetSubMeshDrawRange(0, false);
                    device.SetWorldMatrix(field.planePlacement);
                    device.DrawBuffers(planeBuffers.indexBuffer, planeBuffers.streams, planeBuffers.streamCount,
                                       &planeRange, 1, planeBuffers.vertexDecl, inputs);
                }
            }
        };

        CameraRenderState params;
        // Read once before the direct frames, which is enough because the camera does not move.
        camera.ExtractCameraRenderingParams(params);
        CameraRenderLoop* loop = camera.GetRenderLoop();
        std::vector<CameraLight> cameraLights(field.lights.size());
        for (size_t i = 0; i < field.lights.size(); ++i)
        {
            CameraLight& light = cameraLights[i];
            light.light = field.lights[i];
            light.type = field.lights[i]->GetType();
            // Covers the whole viewport, so the direct side spends no time on finding each light's
            // screen bounds.
            light.screenRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
        }
        const float black[4] = {0, 0, 0, 0};
        auto directFrame = [&](bool timed)
        {
            const Clock::time_point a = Clock::now();
            device.BeginFrame();
            // The maps.
            const float white[4] = {1, 1, 1, 1};
            for (const MapDraws& draws : maps)
            {
                const bool spot = draws.faces == 1;
                // The spots share one map and the point lights one atlas, so a map's contents last
                // only until the next light of its kind clears it.
                RenderTexture::SetActive(spot ? spotMap : faceAtlas);
                device.Clear(kGfxClearAll, white, 1.0f, 0);
                device.SetGlobalDepthBias(1.0f, 1.0f);
                // The keywords must be in the context before drawObjects, since SetPass is given
                // that context.
                SetLightShadowKeywords(context.keywords, draws.light->GetType(), 1, false, false);
                for (int face = 0; face < draws.faces; ++face)
                {
                    // Each face draws into its own tile of an atlas cleared once above. With 256
                    // texel faces, face 4 starts at (256, 256).
                    device.SetViewport(spot ? RectInt{0, 0, spotSize, spotSize}
                                            : RectInt{face % 3 * cubeSize, face / 3 * cubeSize, cubeSize, cubeSize});
                    device.SetProjectionMatrix(draws.projection);
                    device.SetViewMatrix(draws.view[face]);
                    drawObjects(kCasterPass, &draws.casters[face]);
                }
                // Takes the bias off again, or it would also shift the depth of the G-buffer pass.
                device.SetGlobalDepthBias(0.0f, 0.0f);
            }
            SetShadowsOffKeyword(context.keywords);
            // The G-buffer.
            RenderSurfaceBase* colors[4];
            for (int i = 0; i < 4; ++i)
                colors[i] = gbuffer[i]->GetColorSurface();
            RenderTexture::SetActiveMRT(4, colors, target->GetDepthSurface(), gbuffer);
            device.SetViewport(RectInt{0, 0, kWidth, kHeight});
            device.Clear(kGfxClearAll, black, 1.0f, 0);
            device.SetProjectionMatrix(params.projection);
            device.SetViewMatrix(params.worldToCamera);
            drawObjects(deferredPass, nullptr);
            // The lights' volumes into RT3, then the final pass.
            RenderSurfaceBase* rt3 = gbuffer[3]->GetColorSurface();
            // Only the fourth target stays bound, with the same depth surface. It is not cleared,
            // so what the object pass wrote there remains beneath the lights.
            RenderTexture::SetActiveMRT(1, &rt3, target->GetDepthSurface(), &gbuffer[3]);
            Matrix4x4f identity;
            identity.SetIdentity();
            // The last cube's placement is still set as the world matrix and is replaced before
            // the volumes are drawn.
            device.SetWorldMatrix(identity);
            for (const CameraLight& light : cameraLights)
            {
                // One material serves all lights, so its values are set right before each light's
                // draw.
                SetupDeferredLightMaterial(*lightMaterial, light, false, false);
                DrawLightShape(*loop, *lightMaterial, 0, light, false, nullptr, 0);
            }
            RenderTexture::SetActive(target);
            // Clears colour alone; the depth surface belongs to this target and keeps the scene's
            // depth.
            device.Clear(kGfxClearColor, black, 1.0f, 0);
            RenderTexture::SetGlobalShaderProperty(gbuffer[3], FastPropertyName("_LightBuffer"));
            // The quad lies slightly beyond the near plane, because at exactly that distance
            // rounding could clip it.
            DrawViewportQuad(camera, Rectf(0.0f, 0.0f, 1.0f, 1.0f), camera.GetNear() * 1.001f,
                             lightMaterial->SetPass(1, context));
            RenderTexture::SetActive(nullptr);
            device.EndFrame();
            gl.glFinish();
            if (timed)
                directSeconds += Seconds(a, Clock::now());
        };

        // One frame of each side counted, to show what each draws.
        int cameraDraws = 0, directDraws = 0;
        {
            // Swaps the entry points in the device's own table. The block ends before the timing
            // starts, so the timed frames call GL without the counting wrappers.
            DrawCounter counter(device.GetApi().gl);
            DrawCounter::s_Draws = 0;
            cameraFrame(false);
            cameraDraws = DrawCounter::s_Draws;
            DrawCounter::s_Draws = 0;
            directFrame(false);
            directDraws = DrawCounter::s_Draws;
        }
        // Both lambdas add to their sums only when called with true, so the warm-up and counting
        // frames above are not part of the result.
        TimeFramesBesideDirect(state, device, kTimedFrames, cameraFrame, directFrame, cameraSeconds, directSeconds);
        state.counters["camera_draws"] = cameraDraws;
        state.counters["camera_objects"] = double(loop->m_OpaqueObjects.size());
        state.counters["direct_draws"] = directDraws;
        // Done inside the block, while the device that made these textures still exists.
        for (RenderTexture* t : owned)
            DestroyOneObject(t);
    }
    SetConsoleHandler(nullptr);
}
// Wall time is used because waiting in glFinish for the GPU need not show up as CPU time.
BENCHMARK(DeferredShadowedCameraFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
