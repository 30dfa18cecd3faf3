/*
 * Builds the world that the shadow tests run in and drives the shadow-map set-up one step at a
 * time. AddCaster fills the node and bounds lists, PrepareCull points a new cull output at them
 * and fills the shared context, and a light then goes through NewLight, ActiveLight, CullCasters
 * and Begin. The cull output keeps plain pointers into the lists, so PrepareCull has to run again
 * after a change to them. Begin hands the header to its caller, and HeaderRef releases it.
 */
#pragma once
// A camera at the origin looking down +z (800 x 600, 60 degrees), quality
// shadows on, device caps that allow every shadow map, and scene nodes made
// by hand that the caster culling reads.
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Maths/Rotation.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/LightmapSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/RenderLoops/Shadows/ShadowData.h"
#include "Tests/Runtime/RenderLoops/Paths/RenderPathTestSupport.h"

#include <memory>
#include <vector>

namespace shadowtest
{
class ShadowTest : public pathtest::RenderPathTest
{
protected:
    void SetUp() override
    {
        RenderPathTest::SetUp();
        // Copied before the changes below, so that TearDown can put the caps back whatever a test
        // has done to them.
        savedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.videoMemoryMB = 1024.0f;
        caps.maxRenderTextureSize = 4096;
        caps.maxCubeMapSize = 2048;
        caps.hasNativeShadowMap = 1;
        caps.supportsShadowRenderTextures = 1;
        caps.supportsScreenSpaceShadows = 1;
        caps.cubeShadowsUseARGB32 = 0;
        caps.supportsRenderTextureFormat[0] = caps.supportsRenderTextureFormat[14] = 1;
        quality = static_cast<QualitySettings*>(CreateGameManager(kClassIDQualitySettings));
        SetGameManager(kQualitySettings, quality);
        Level().shadows = 1;
        Level().shadowResolution = 3;
        Level().shadowDistance = 50.0f;
        Level().shadowProjection = 1;
        Level().shadowCascades = 1;
        Level().shadowNearPlaneOffset = 0.0f;
        casterMaterial = NewMaterial(pathtest::ShaderWithPasses("Test/Caster", {"ShadowCaster", "ForwardBase"}));
    }
    void TearDown() override
    {
        // Goes first, before the base takes down the world that its lists point into.
        cull.reset();
        SetGameManager(kQualitySettings, nullptr);
        GetGraphicsCaps() = savedCaps;
        RenderPathTest::TearDown();
    }
    QualitySetting& Level() { return quality->GetCurrentLevel(); }

    Light* NewLight(int type, const Vector3f& position, const Vector3f& eulerDegrees = Vector3f(0, 0, 0))
    {
        GameObject* gameObject = objecttest::NewGameObject("light", false);
        Transform& transform = objecttest::TransformOf(*gameObject);
        transform.SetPosition(position);
        // Angles are given in degrees and turned into radians here, so 90 becomes 1.5708.
        transform.SetRotation(EulerToQuaternion(eulerDegrees * (3.14159265f / 180.0f)));
        auto* light = objecttest::AddComponent<Light>(*gameObject);
        // Reset fills in defaults, so it has to come before the setters. The object is activated
        // last, with its place, type and shadows already set.
        light->Reset();
        light->SetType(type);
        light->SetShadows(1);
        gameObject->Activate();
        return light;
    }

    // Adds a caster node to the dynamic list; the renderer draws with the
    // shadow-caster material.
    int AddCaster(const Vector3f& center, float extent = 0.5f, int layer = 0)
    {
        pathtest::JournalRenderer& renderer = NewRenderer("caster", {casterMaterial});
        SceneEntry node;
        node.renderer = &renderer;
        node.layer = layer;
        // The two lists must stay in step, as PrepareCull passes a single count for both.
        nodes.push_back(node);
        bounds.push_back(AABB(center, Vector3f(extent, extent, extent)));
        return int(nodes.size()) - 1;
    }

    // A cull output of the camera over the nodes, with its shadow context.
    void PrepareCull()
    {
        cull = std::make_unique<CameraCullOutput>();
        camera->ComputeCullSetup(cull->parameters);
        cull->lists.nodes[kCullListDynamic] = nodes.data();
        cull->lists.bounds[kCullListDynamic] = bounds.data();
        cull->lists.counts[kCullListDynamic] = int(nodes.size());
        PrepareShadowCullData(*camera, camera->GetPosition(), nullptr, -1, *cull, context);
    }

    static CameraLight ActiveLight(Light& light, float rectWidth = 1.0f, float rectHeight = 1.0f)
    {
        CameraLight active;
        active.light = &light;
        active.type = light.GetType();
        // These flags are set outright and not worked out from where the light is in the view.
        active.onScreen = true;
        active.shadowsPossible = true;
        active.screenRect = Rectf(0, 0, rectWidth, rectHeight);
        return active;
    }

    // Culls the light's casters (records stay put for the set-up).
    ShadowCullRecord& CullCasters(CameraLight& active)
    {
        // The light keeps a plain pointer to its record. Holding the records by unique_ptr keeps
        // that address valid when the vector grows with the next light.
        ShadowCullRecord& record = *records.emplace_back(std::make_unique<ShadowCullRecord>());
        active.shadowData = &record;
        ScheduleShadowCasterCulling(record, active, context);
        // Waits for the culling to finish, so the record can be read as soon as this returns.
        SyncFence(record.fence);
        return record;
    }

    std::vector<int> Casters(const ShadowCullRecord& record) const
    {
        const IndexList& list = record.casters[kCullListDynamic];
        return std::vector<int>(list.indices, list.indices + list.size);
    }

    // The shadow-map header for the light over receivers around the origin.
    ShadowMapJobHeader* Begin(CameraLight& active,
                              const MinMaxAABB& receivers = MinMaxAABB(Vector3f(-20, -20, 0), Vector3f(20, 20, 40)))
    {
        // The result is null when the light gets no map, and only a real header has a fence to
        // wait for. After the wait its matrices and casters can be read.
        ShadowMapJobHeader* header = BeginLightShadowMap(nullptr, context, active, receivers);
        if (header != nullptr)
            SyncFence(header->fence);
        return header;
    }

    GraphicsCaps savedCaps;
    QualitySettings* quality = nullptr;
    Material* casterMaterial = nullptr;
    std::vector<SceneEntry> nodes;
    std::vector<AABB> bounds;
    std::unique_ptr<CameraCullOutput> cull;
    ShadowCullContext context;
    std::vector<std::unique_ptr<ShadowCullRecord>> records;
};

// Releases a header at the end of a scope.
struct HeaderRef
{
    explicit HeaderRef(ShadowMapJobHeader* inHeader) : header(inHeader) {}
    ~HeaderRef()
    {
        if (header != nullptr)
            header->Release();
    }
    // A copy would release the same header twice.
    HeaderRef(const HeaderRef&) = delete;
    HeaderRef& operator=(const HeaderRef&) = delete;
    ShadowMapJobHeader* operator->() const { return header; }
    explicit operator bool() const { return header != nullptr; }
    ShadowMapJobHeader* header;
};
} // namespace shadowtest
