// Lights, each beside a plain loop over the same data:
//   LightCulling      CullLights over 1,000 point lights (about half in view,
//                     a few near misses) beside a loop classifying the same
//                     spheres against the same six planes.
//   LightSelection    the per-object light lists and the forward split of
//                     1,000 objects with 8 candidate point lights each beside
//                     a loop testing the same spheres, scoring, sorting the
//                     eight and splitting them into pixel and vertex groups.
//   LitFrame          a frame of 1,000 Diffuse cubes lit by one directional
//                     and four point lights on the OpenGL ES device through
//                     the render manager, beside the same draws issued
//                     directly (per cube the base pass, then the add pass
//                     once per point light with its values set).
// engine_vs_reference (camera_vs_direct) is the ratio of the two times.
#include "Benchmarks/Common/FramesBesideDirect.h"
#include "Benchmarks/Common/WallSeconds.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderingUtilities.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/Intersection.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/AddComponent.h"
#include "Runtime/RenderLoops/Paths/ForwardLightSetup.h"
#include "Runtime/RenderLoops/Paths/ObjectLightLists.h"
#include "Runtime/RenderLoops/Paths/RenderPathDispatch.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tests/Runtime/RenderLoops/Paths/DeviceSceneSupport.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Drops each message, so that console output does not mix with the results or take up time in the
// loops.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

constexpr int kLights = 1000;
constexpr int kObjects = 1000;
// Also the stride of the reference list in LightSelection: object i owns the eight slots from i *
// 8 on.
constexpr int kCandidates = 8;

// Lights on game objects with transforms, and a view at the origin down +z.
struct LightWorld
{
    // Brings up just the texture and light classes and prepares the cull parameters by hand, with
    // no camera. The handler is set first, so the bring-up is quiet as well.
    LightWorld()
    {
        SetConsoleHandler(&QuietConsole);
        BringUpObjectModel({ClassOf<Texture>(&Texture::InitializeClass, &Texture::CleanupClass),
                            ClassOf<Light>(&Light::InitializeClass, &Light::CleanupClass)});
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
        Matrix4x4f view;
        // The projection looks down -z, so flipping z in the view matrix puts positive z in front
        // of the viewer.
        view.SetScale(Vector3f(1, 1, -1));
        MultiplyMatrices4x4(projection, view, parameters.worldToClip);
        // Taken from the combined world-to-clip matrix, the planes are in world space, and light
        // positions can be tested against them without a transform.
        ExtractProjectionPlanes(parameters.worldToClip, parameters.planes);
    }
    ~LightWorld()
    {
        // Torn down before the console handler is reset, so messages from the teardown are dropped
        // too.
        TearDownObjectModel();
        SetConsoleHandler(nullptr);
    }
    // Creates the light on its own game object and notes it in lights, in creation order. The
    // vector holds plain pointers and does not own the lights.
    Light* AddLight(const Vector3f& position, float range, float intensity)
    {
        GameObject* gameObject = CreateGameObjectWithComponents("light", "Transform", "Light", nullptr);
        gameObject->GetTransform()->SetPosition(position);
        auto* light = static_cast<Light*>(gameObject->FindComponent(kClassIDLight));
        light->SetRange(range);
        light->SetIntensity(intensity);
        lights.push_back(light);
        return light;
    }
    LightCullParameters parameters;
    std::vector<Light*> lights;
};

void LightCulling(benchmark::State& state)
{
    LightWorld world;
    for (int i = 0; i < kLights; ++i)
    {
        // A spread of lights ahead and beside the view, a quarter behind.
        const float x = float((i * 37) % 200) - 100.0f;
        // 53 shares no factor with 200, so every 200 lights take each z from -50 to 149 once, and
        // 50 of those are negative. Light 1, for example, lands at x = -63, z = 3.
        const float z = float((i * 53) % 200) - 50.0f;
        world.AddLight(Vector3f(x, float(i % 7) - 3.0f, z), 2.0f + float(i % 5), 1.0f);
    }
    // Four floats per light (centre, then range), gathered before the timing starts, so the
    // reference loop reads flat memory and never touches a Light.
    std::vector<float> spheres;
    for (Light* light : world.lights)
    {
        const Vector3f& p = light->GetWorldPosition();
        spheres.insert(spheres.end(), {p.x, p.y, p.z, light->GetRange()});
    }
    // Sized for the case that all lights fall into one group, so the indexed writes below stay in
    // range without a check.
    std::vector<int> visible(kLights), nearMiss(kLights);
    std::vector<float> fades(kLights);
    double engine = 0.0, reference = 0.0;
    std::size_t active = 0, referenceActive = 0;
    // Declared outside the loop, so the same set is passed to CullLights in each iteration.
    CameraLightSet set;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        CullLights(world.parameters, set);
        benchmark::DoNotOptimize(set.lights.data());
        active = set.lights.size();
        const Clock::time_point b = Clock::now();
        int seen = 0, missed = 0;
        for (int i = 0; i < kLights; ++i)
        {
            const float* s = &spheres[std::size_t(4 * i)];
            // Becomes the largest distance by which the centre lies behind any one plane. Starting
            // from 0 means that a centre inside all six planes stays at 0.
            float outside = 0.0f;
            for (const Plane& plane : world.parameters.planes)
                outside = std::max(
                    outside, -(plane.normal.x * s[0] + plane.normal.y * s[1] + plane.normal.z * s[2] + plane.distance));
            // The sphere counts as visible while its centre is less than its range outside. With a
            // range of 4, a centre 3 units out is visible, one 6 units out is a near miss, and one
            // 8 units out is dropped.
            if (outside < s[3])
                visible[std::size_t(seen++)] = i;
            else if (outside < 2.0f * s[3])
            {
                // Falls from 1 where the sphere just touches the plane to 0 at twice the range:
                // for a range of 4 and a centre 6 units out, 1 - (6 - 4) / 4 = 0.5.
                fades[std::size_t(missed)] = 1.0f - (outside - s[3]) / s[3];
                nearMiss[std::size_t(missed++)] = i;
            }
        }
        benchmark::DoNotOptimize(visible.data());
        benchmark::DoNotOptimize(fades.data());
        // Near misses are counted with the visible lights, to set beside the size of the engine's
        // set.
        referenceActive = std::size_t(seen + missed);
        const Clock::time_point c = Clock::now();
        engine += Seconds(a, b);
        reference += Seconds(b, c);
    }
    // The two counts are reported next to each other and not compared in code, so a difference
    // shows only in the output.
    state.counters["active"] = double(active);
    state.counters["reference_active"] = double(referenceActive);
    state.counters["engine_us"] = engine * 1e6 / double(state.iterations());
    state.counters["loop_us"] = reference * 1e6 / double(state.iterations());
    state.counters["engine_vs_reference"] = engine / reference;
}
BENCHMARK(LightCulling)->Unit(benchmark::kMicrosecond);

// A renderer of layer 0 for the node records.
class PlainRenderer : public BaseRenderer
{
public:
    PlainRenderer() : BaseRenderer(kRendererMesh) {}
    // Empty because this benchmark only selects lights; nothing is drawn through the renderer.
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    int GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override {}
};

void LightSelection(benchmark::State& state)
{
    LightWorld world;
    // Eight point lights around the origin; the objects sit among them so
    // that every object has all eight as candidates.
    CameraLightSet set;
    // The records are filled in by hand instead of by CullLights, so the candidates are fixed and
    // the timing holds the selection alone. Intensities rise from 1.0 to 1.7, which gives the sort
    // distinct luminances to work with.
    for (int i = 0; i < kCandidates; ++i)
    {
        Light* light = world.AddLight(Vector3f(float(i % 4) - 1.5f, float(i / 4), 2.0f), 50.0f, 1.0f + 0.1f * float(i));
        CameraLight record;
        record.light = light;
        record.type = kLightPoint;
        // All layer bits are set, so the mask cannot reject the renderer's layer 0.
        record.cullingMask = 0xFFFFFFFFu;
        record.onScreen = true;
        const Vector3f& p = light->GetWorldPosition();
        record.sphere[0] = p.x;
        record.sphere[1] = p.y;
        record.sphere[2] = p.z;
        record.sphere[3] = light->GetRange();
        // The box reaches 50 units from the centre in each direction, which matches the range
        // given to AddLight; change the two together.
        record.bounds = AABB(p, Vector3f(50, 50, 50));
        record.luminance = light->GetIntensity();
        set.lights.push_back(record);
    }
    // Has to agree with the records pushed above, all of which are on-screen point lights.
    set.onScreenPointCount = kCandidates;
    PlainRenderer renderer;
    std::vector<VisibleNode> nodes(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        VisibleNode& node = nodes[std::size_t(i)];
        node.worldMatrix.SetIdentity();
        // Lays the objects out 10 by 10 by 10: object 437 sits at (2, -2, 4). No centre is more
        // than about 11.3 units from a light, far inside the range of 50, so each light reaches
        // each object.
        const Vector3f centre(float(i % 10) - 5.0f, float((i / 10) % 10) - 5.0f, float(i / 100));
        // Elements 12 to 14 hold the translation of the matrix and are kept equal to the centre of
        // the world box.
        node.worldMatrix[12] = centre.x;
        node.worldMatrix[13] = centre.y;
        node.worldMatrix[14] = centre.z;
        node.worldAABB = AABB(centre, Vector3f(0.5f, 0.5f, 0.5f));
        node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        // All nodes point at the one renderer on the stack, which is declared before them and so
        // outlives them.
        node.renderer = &renderer;
    }
    SphericalHarmonicsL2 ambient;
    ambient.Clear();
    ForwardLightParameters parameters;
    parameters.pixelLightLimit = 2;
    // The parameters keep a pointer, so ambient has to live as long as they are used. It is
    // cleared, so no ambient light is mixed into the result.
    parameters.ambientSH = &ambient;
    std::vector<ObjectLightEntry> entries;
    std::vector<uint32_t> offsets;
    ForwardLightsBuffer buffer;
    // Both reference arrays get their full size up front, so the loop being compared never
    // allocates.
    std::vector<ObjectLightEntry> referenceEntries(std::size_t(kObjects) * kCandidates);
    std::vector<const CameraLight*> referenceSplit(std::size_t(kObjects) * 6);
    double engine = 0.0, reference = 0.0;
    for (auto _ : state)
    {
        const Clock::time_point a = Clock::now();
        PrepareObjectLightLists(kRenderPathForward, nodes.data(), kObjects, set, entries, offsets);
        // AddObjectLights adds to the buffer, so it is emptied here; otherwise it would grow with
        // each iteration.
        buffer.resize_uninitialized(0);
        // The entries of object i run from offsets[i] up to offsets[i + 1], so offsets needs one
        // element more than there are objects.
        for (int i = 0; i < kObjects; ++i)
            AddObjectLights(buffer, entries.data() + offsets[std::size_t(i)],
                            int(offsets[std::size_t(i) + 1] - offsets[std::size_t(i)]), &set, nodes[std::size_t(i)],
                            parameters);
        benchmark::DoNotOptimize(buffer.data());
        const Clock::time_point b = Clock::now();
        for (int i = 0; i < kObjects; ++i)
        {
            const VisibleNode& node = nodes[std::size_t(i)];
            ObjectLightEntry* list = &referenceEntries[std::size_t(i) * kCandidates];
            int count = 0;
            for (int l = 0; l < kCandidates; ++l)
            {
                const CameraLight& light = set.lights[std::size_t(l)];
                if (!IntersectSphereAABB(node.worldAABB, light.sphere))
                    continue;
                const Vector3f d =
                    Vector3f(light.sphere[0], light.sphere[1], light.sphere[2]) - node.worldAABB.m_Center;
                const float r2 = light.sphere[3] * light.sphere[3];
                // The score falls with the squared distance relative to the range: at distance 5
                // with range 50 the divisor is 1 + 25 * 25 / 2500 = 1.25, so a luminance of 1
                // scores 0.8. At the full range the divisor is 26.
                list[count++] = {l, light.luminance / (1.0f + 25.0f * Dot(d, d) / r2)};
            }
            // Strongest first, and only within the slots of this object that were filled.
            std::sort(list, list + count,
                      [](const ObjectLightEntry& x, const ObjectLightEntry& y) { return x.score > y.score; });
            // With eight candidates the two weakest are left out. The stored pointers stay valid
            // because set.lights does not change during the loop.
            for (int k = 0; k < std::min(count, 6); ++k)
                referenceSplit[std::size_t(i) * 6 + std::size_t(k)] = &set.lights[std::size_t(list[k].lightIndex)];
        }
        benchmark::DoNotOptimize(referenceSplit.data());
        const Clock::time_point c = Clock::now();
        engine += Seconds(a, b);
        reference += Seconds(b, c);
    }
    // Looks at the lists left by the last iteration: 1,000 objects with 8 lights each must give
    // 8,000 entries, or the engine had a different amount of work than the reference.
    if (entries.size() != std::size_t(kObjects) * kCandidates)
        state.SkipWithError("not every object has its eight candidates");
    state.counters["engine_us"] = engine * 1e6 / double(state.iterations());
    state.counters["loop_us"] = reference * 1e6 / double(state.iterations());
    state.counters["engine_vs_reference"] = engine / reference;
}
BENCHMARK(LightSelection)->Unit(benchmark::kMicrosecond);

constexpr int kCubes = 1000;
constexpr int kPointLights = 4;
constexpr int kTimedFrames = 4;

// Resolves a name to its slot once, so directFrame can index the value array inside its draw loop
// without a search.
int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVector(name, index);
    return index;
}

void LitFrame(benchmark::State& state)
{
    SetConsoleHandler(&QuietConsole);
    {
        // The scene lives in this inner block, so on the normal path it is gone before the console
        // handler is reset at the end.
        devicescene::DeviceScene scene(3, 320, 240);
        if (!scene.Ready())
        {
            state.SkipWithError("no OpenGL ES device");
            SetConsoleHandler(nullptr);
            return;
        }
        GfxDeviceGLES& device = scene.Device();
        scene.SetFlatAmbient(ColorRGBAf(0.3f, 0.3f, 0.3f, 1.0f));
        Camera& camera = scene.NewCamera(Vector3f(0, 0, -40), 60.0f, ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
        Material* material = devicescene::DeviceScene::NewMaterial(kDiffuseShaderLocalID, ColorRGBAf(1, 0.8f, 0.6f, 1));
        // The quaternion is a turn of 45 degrees about x: 0.3826834 and 0.9238795 are the sine and
        // cosine of 22.5 degrees.
        Light& sun = scene.NewLight(kLightDirectional, Vector3f(0, 10, 0), Quaternionf(0.3826834f, 0, 0, 0.9238795f),
                                    ColorRGBAf(1, 1, 1, 1), 0.5f);
        (void)sun;
        std::vector<Light*> points;
        for (int i = 0; i < kPointLights; ++i)
        {
            // The four lights stand at x = -15, -5, 5 and 15, and their range of 60 reaches across
            // the whole field of cubes, so none of them drops out for a cube.
            Light& light = scene.NewLight(kLightPoint, Vector3f(float(i) * 10.0f - 15.0f, 0, -3), Quaternionf::identity,
                                          ColorRGBAf(1, 0.5f, 0.25f, 1), 1.0f, 60.0f);
            // Per pixel on every cube, as the direct side draws them.
            light.SetRenderMode(kLightRenderModeImportant);
            points.push_back(&light);
        }
        Mesh* cube = SampleDemo::MakeCubeMesh("Cube");
        std::vector<Matrix4x4f> placements;
        for (int i = 0; i < kCubes; ++i)
        {
            // A field of 40 by 25 cubes with depths from 0 to 6; cube 41 sits at (-18.5, -11, 6).
            // The same position goes into the scene object and into the matrix for the direct
            // draws, so both sides draw the same field.
            const Vector3f position(float(i % 40) - 19.5f, float(i / 40) - 12.0f, float(i % 7));
            scene.NewMeshObject("Cube", *cube, material, position, Quaternionf::identity);
            Matrix4x4f matrix;
            matrix.SetTRS(position, Quaternionf::identity, Vector3f(1, 1, 1));
            placements.push_back(matrix);
        }
        ShaderPassContext& context = *GetShaderPassContext();
        const GLEntryPoints& gl = device.GetApi().gl;

        double cameraSeconds = 0.0, directSeconds = 0.0;
        auto cameraFrame = [&](bool timed)
        {
            const Clock::time_point a = Clock::now();
            scene.RenderFrame();
            // Waits until the GL commands have completed, so the time includes the rendering and
            // not just handing the commands over. directFrame ends the same way.
            gl.glFinish();
            if (timed)
                cameraSeconds += Seconds(a, Clock::now());
        };

        // Read once, as the camera does not move; the direct frames then use the same projection
        // and view as the camera's.
        CameraRenderState params;
        camera.ExtractCameraRenderingParams(params);
        MeshBuffers buffers;
        const int colorIndex = BuiltinVector("_LightColor0");
        const int positionIndex = BuiltinVector("_WorldSpaceLightPos0");
        auto directFrame = [&](bool timed)
        {
            const Clock::time_point a = Clock::now();
            device.BeginFrame();
            // The same clear colour as the camera was given above; the viewport below likewise
            // matches the size of the scene.
            const float clear[4] = {0.2f, 0.4f, 0.6f, 1.0f};
            device.SetViewport(RectInt{0, 0, 320, 240});
            device.Clear(7, clear, 1.0f, 0);
            device.SetProjectionMatrix(params.projection);
            device.SetViewMatrix(params.worldToCamera);
            BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
            const DrawBuffersRange range = cube->GetSubMeshDrawRange(0, false);
            for (int i = 0; i < kCubes; ++i)
            {
                device.SetWorldMatrix(placements[size_t(i)]);
                // Both vectors are set again for each cube because the point light loop below
                // overwrites them. Set outside the loop, they would leave the second cube's base
                // pass with the values of the last point light.
                values.vectors[colorIndex] = Vector4f(0.5f, 0.5f, 0.5f, 1.0f);
                values.vectors[positionIndex] = Vector4f(0, 0.7071f, 0.7071f, 0);
                const VertexChannelBindings* base = material->SetPass(0, context);
                // The buffers are fetched for the channels of the base pass and used again by the
                // add passes below. If either step fails, the cube is skipped together with its
                // point lights.
                if (base == nullptr || !cube->GetMeshBuffers(buffers, base->ChannelMask()))
                    continue;
                device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                                   buffers.vertexDecl, base->ToInputMap());
                // One add pass per point light, so a cube takes 5 draws and a frame of 1,000 cubes
                // takes 5,000.
                for (Light* light : points)
                {
                    const Vector3f& p = light->GetWorldPosition();
                    // The fourth component is 1 for a position, where the base pass has 0 for the
                    // directional light.
                    values.vectors[positionIndex] = Vector4f(p.x, p.y, p.z, 1.0f);
                    const ColorRGBAf& color = light->GetFinalColor();
                    values.vectors[colorIndex] = Vector4f(color.r, color.g, color.b, color.a);
                    const VertexChannelBindings* add = material->SetPass(1, context);
                    if (add == nullptr)
                        continue;
                    device.DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                                       buffers.vertexDecl, add->ToInputMap());
                }
            }
            device.EndFrame();
            gl.glFinish();
            if (timed)
                directSeconds += Seconds(a, Clock::now());
        };

        // One untimed frame through the camera first: it fills the render loop whose object count
        // is checked next, and keeps first-use work out of the totals.
        cameraFrame(false);
        const CameraRenderLoop* loop = camera.GetRenderLoop();
        // A frame that lost cubes to culling would compare less work with the full 1,000 direct
        // cubes, so the benchmark stops here.
        if (loop == nullptr || loop->m_OpaqueObjects.size() != size_t(kCubes))
        {
            state.SkipWithError("the camera does not draw every cube");
            SetConsoleHandler(nullptr);
            return;
        }
        // Both lambdas add to the two totals by reference, and only when called with timed set.
        TimeFramesBesideDirect(state, device, kTimedFrames, cameraFrame, directFrame, cameraSeconds, directSeconds);
    }
    SetConsoleHandler(nullptr);
}
// Reported in wall time, because waiting in glFinish need not show up as processor time of this
// thread.
BENCHMARK(LitFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
