// Projectors over the null device: the queue they draw at, the settings'
// clamps, the matrices handed to their shader and which renderers and
// material slots they draw again.
#include "Runtime/Camera/Projector.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/BuiltinShaderParamNames.h"
#include "Runtime/ObjectModel/Maths/BaseRenderer.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Shaders/Assets/BuiltinShaders.h"
#include "Runtime/Shaders/Assets/Material.h"
#include "Runtime/Textures/DisplayScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Shaders/Assets/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
// A renderer with fixed bounds and materials that notes the subsets drawn.
class NotingRenderer : public BaseRenderer
{
public:
    // Only the local bounds are set here. The world bounds and matrix are filled by
    // UpdateTransformInfo, so code that culls by world bounds has to bring the renderer up to date
    // first.
    NotingRenderer(const AABB& bounds, int layer, std::vector<int> materials)
        : m_Layer(layer), m_Materials(std::move(materials))
    {
        m_LocalAABB = bounds;
    }
    void Render(int subsetIndex, const VertexChannelBindings&) override { drawn.push_back(subsetIndex); }
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    // Gives a material's instance ID, with 0 for an empty slot. The index isn't checked and must
    // be below GetMaterialCount.
    int GetMaterial(int index) const override { return m_Materials[size_t(index)]; }
    // With an identity matrix the world bounds equal the local ones. m_TransformDirty is left
    // alone, so clearing it is up to the caller; the count shows how often that caller asked.
    void UpdateTransformInfo() override
    {
        m_WorldMatrix.SetIdentity();
        m_WorldAABB = m_LocalAABB;
        ++updates;
    }
    std::vector<int> drawn;
    int updates = 0;

private:
    int m_Layer;
    std::vector<int> m_Materials;
};

// Treats the point as a column vector with w = 1 and divides by the resulting w, as perspective
// matrices need. A w of zero isn't handled, so for a perspective projector the point has to lie
// ahead of it.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    float out[4];
    for (int row = 0; row < 4; ++row)
        out[row] = m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
    return Vector3f(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
}

class ProjectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetScreenViewSize(800, 600);
        // The component classes are registered here so that they can be produced by class ID
        // below. The render manager follows before any component exists, because enabled
        // projectors and cameras enter themselves in its lists.
        env = std::make_unique<ShaderAssetEnvironment>(
            nullptr, std::vector<ExtraClass>{ClassOf<RenderTexture>(), ClassOf<Camera>(&Camera::InitializeClass),
                                             ClassOf<Projector>(&Projector::InitializeClass)});
        InitializeRenderManager();
        // The object starts inactive, so the projector stays out of the render manager's list
        // until a test activates it and can be given its material first.
        GameObject* gameObject = objecttest::NewGameObject("projector", false);
        projector = static_cast<Projector*>(AddComponentToGameObject(*gameObject, kClassIDProjector));
        camera =
            static_cast<Camera*>(AddComponentToGameObject(*objecttest::NewGameObject("camera", true), kClassIDCamera));
    }
    void TearDown() override
    {
        // Undoes SetUp, with the manager going while the environment still exists. The view size
        // is put back last, so that no later test inherits 800 by 600.
        CleanupRenderManager();
        env.reset();
        SetScreenViewSize(0, 0);
    }

    // The body text goes into the shader's subshader, which is where a test can place tags. A
    // negative queue leaves the material with its shader's own queue, while 0 would already count
    // as a custom one.
    Material* NewMaterial(const std::string& subShaderBody = "", int queue = -1)
    {
        Shader* shader = ShaderAssetEnvironment::MakeShader(SimpleShader("Test/Projected", "", "", subShaderBody));
        Material* material = Material::CreateMaterial(shader, 0);
        if (queue >= 0)
            material->SetCustomRenderQueue(queue);
        return material;
    }

    // Stops at the first entry found and gives -1 when the projector isn't registered. A duplicate
    // would go unnoticed here, which is why the queue test counts the entries itself.
    int QueueOfProjector() const
    {
        for (const auto& [queue, renderable] : GetRenderManager().GetRenderables())
            if (renderable == projector)
                return queue;
        return -1;
    }

    std::unique_ptr<ShaderAssetEnvironment> env;
    Projector* projector = nullptr;
    Camera* camera = nullptr;
};
} // namespace

TEST_F(ProjectorTest, TheDefaultGeometryQueueDrawsAfterTheOpaqueRange)
{
    EXPECT_EQ(Projector::RenderQueueFor(nullptr), 2501);
    projector->GetGameObject().Activate();
    EXPECT_EQ(QueueOfProjector(), 2501) << "no material";
    struct Case
    {
        int customQueue;
        int drawnAt;
    };
    // Only the exact value 2000 is moved, to 2501. 1999 stays where it is, so the rule matches one
    // value and is no lower limit; 2501 and 3000 pass through unchanged.
    for (const Case& c : {Case{2000, 2501}, Case{3000, 3000}, Case{1999, 1999}, Case{2501, 2501}})
    {
        projector->m_Material = PPtr<Material>(NewMaterial("", c.customQueue));
        EXPECT_EQ(Projector::RenderQueueFor(projector->m_Material), c.drawnAt) << c.customQueue;
        // The new queue takes effect when it is enabled again.
        projector->SetEnabled(false);
        // Disabling takes the entry out of the list altogether, so enabling has to insert it
        // afresh, at the queue of the material set by then.
        EXPECT_EQ(QueueOfProjector(), -1);
        projector->SetEnabled(true);
        EXPECT_EQ(QueueOfProjector(), c.drawnAt) << c.customQueue;
    }
    // By now the projector has been activated once and switched off and on four times. The whole
    // list is walked so that an entry left behind at an earlier queue would be counted too.
    size_t entries = 0;
    for (const auto& entry : GetRenderManager().GetRenderables())
        entries += entry.second == projector ? 1u : 0u;
    EXPECT_EQ(entries, 1u) << "one entry, never a second";
}

TEST_F(ProjectorTest, SettingsAreClampedAwayFromDegenerateFrusta)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane, fov, aspect, size;
        // Field of view, aspect and size are kept at least 1e-8 away from zero without losing
        // their sign: -1e-9 becomes -1e-8 and 0 becomes 1e-8, while an ordinary negative size such
        // as -3 stays.
        float wantNear, wantFar, wantFov, wantAspect, wantSize;
    };
    // In the orthographic rows the planes must be 0.01 apart, on whichever side the far plane
    // lies: 1.005 against a near plane of 1 moves out to 1.01, and 0.995 moves to 0.99. A near
    // plane of -5 is allowed, since nothing is divided by depth.
    const Case cases[] = {
        {true, 1.0f, 1.005f, 60, 1, 10, 1.0f, 1.01f, 60, 1, 10},
        {true, 1.0f, 0.995f, 60, 1, 10, 1.0f, 0.99f, 60, 1, 10},
        {true, -5.0f, 5.0f, 60, 1, 10, -5.0f, 5.0f, 60, 1, 10},
        {false, 0.0f, 0.0f, 0.0f, -1e-9f, 0.0f, 0.01f, 0.02f, 1e-8f, -1e-8f, 1e-8f},
        {false, 0.5f, 0.2f, -1e-9f, 2, -3, 0.5f, 0.51f, -1e-8f, 2, -3},
    };
    for (const Case& c : cases)
    {
        projector->m_Orthographic = c.orthographic;
        // The perspective rows are stricter. A near plane of 0 first becomes 0.01, and the far
        // plane then goes 0.01 beyond that, to 0.02. A far plane of 0.2 with a near plane of 0.5
        // becomes 0.51, so a reversed range isn't kept as it is in the orthographic case.
        projector->m_NearClipPlane = c.nearPlane;
        projector->m_FarClipPlane = c.farPlane;
        projector->m_FieldOfView = c.fov;
        projector->m_AspectRatio = c.aspect;
        projector->m_OrthographicSize = c.size;
        projector->ValidateSettings();
        EXPECT_FLOAT_EQ(projector->m_NearClipPlane, c.wantNear);
        EXPECT_FLOAT_EQ(projector->m_FarClipPlane, c.wantFar) << c.nearPlane << " " << c.farPlane;
        // These three are compared exactly, because each result is either the input itself or a
        // fixed limit. The planes above may come from an addition and are allowed rounding.
        EXPECT_EQ(projector->m_FieldOfView, c.wantFov);
        EXPECT_EQ(projector->m_AspectRatio, c.wantAspect);
        EXPECT_EQ(projector->m_OrthographicSize, c.wantSize);
    }
}

TEST_F(ProjectorTest, TheMatricesMapTheFrustumOntoTextureSpaceAndDistance)
{
    // From z = -10 a point at world z = 10 lies 20 units ahead. The planes at 2 and 42 leave a
    // range of 40 between them.
    projector->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, -10));
    projector->m_NearClipPlane = 2.0f;
    projector->m_FarClipPlane = 42.0f;
    ProjectorMatrices block;
    // A null material is accepted: there are no passes to draw.
    projector->SetupProjectorMatrices(nullptr, block);
    EXPECT_EQ(block.passCount, 0);
    for (bool orthographic : {false, true})
    {
        projector->m_Orthographic = orthographic;
        projector->SetupProjectorMatrices(nullptr, block);
        // On the forward axis: the middle of the texture.
        const Vector3f centre = Project(block.projector, Vector3f(0, 0, 10));
        EXPECT_NEAR(centre.x, 0.5f, 1e-6f);
        EXPECT_NEAR(centre.y, 0.5f, 1e-6f);
        // 20 units ahead: a half of the far distance, 18 / 40 of the range.
        EXPECT_NEAR(Project(block.projectorDistance, Vector3f(3, 4, 10)).x, 20.0f / 42.0f, 1e-6f);
        // The point is 3 and 4 units off the axis, which shows that depth is measured along the
        // forward direction. The straight-line distance would be the root of 425, about 20.6, and
        // would miss both expected values.
        EXPECT_NEAR(Project(block.projectorClip, Vector3f(3, 4, 10)).x, 18.0f / 40.0f, 1e-6f);
    }
    // Perspective: the edge of a 60-degree, square frustum is the texture's edge.
    projector->m_Orthographic = false;
    projector->SetupProjectorMatrices(nullptr, block);
    // 20 * tan(30 degrees) is about 11.55. The angle and the square aspect aren't set in this
    // test, so the check also depends on the projector's defaults.
    const float halfHeight = 20.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_NEAR(Project(block.projector, Vector3f(halfHeight, 0, 10)).x, 1.0f, 1e-5f);
    EXPECT_NEAR(Project(block.projector, Vector3f(0, -halfHeight, 10)).y, 0.0f, 1e-5f);
    // Orthographic: the half size times the aspect.
    projector->m_Orthographic = true;
    projector->m_OrthographicSize = 4.0f;
    projector->m_AspectRatio = 2.0f;
    projector->SetupProjectorMatrices(nullptr, block);
    // The half height is 4 and the half width 4 * 2 = 8, so this point is the upper right corner,
    // (1, 1) in the texture. Its depth doesn't matter, since an orthographic width is the same at
    // each distance.
    EXPECT_NEAR(Project(block.projector, Vector3f(8, 4, 0)).x, 1.0f, 1e-6f);
    EXPECT_NEAR(Project(block.projector, Vector3f(8, 4, 0)).y, 1.0f, 1e-6f);
}

TEST_F(ProjectorTest, DrawsTheVisibleRenderersInItsFrustumExceptIgnoredLayersAndSlots)
{
    ASSERT_TRUE(env->LoadBuiltins());
    // The projector's own shader from the built-in texts.
    const std::string_view text = FindBuiltinShaderText(kProjectorMultiplyShaderFileName);
    Material* material =
        Material::CreateMaterial(ShaderAssetEnvironment::MakeShader(std::string(text.data(), text.size())), 0);
    // The material has no custom queue, so the 3000 comes from the shader itself.
    EXPECT_EQ(Projector::RenderQueueFor(material), 3000);
    Material* plain = NewMaterial();
    // The tag belongs to the shader, so the projector has to go from a slot's material to that
    // shader before it can leave the slot out.
    Material* ignoring = NewMaterial("Tags { \"IgnoreProjector\" = \"True\" }");
    projector->m_Material = PPtr<Material>(material);
    // A set bit means a layer to skip: bit 4 leaves out ignoredLayer, which reports layer 4.
    projector->m_IgnoreLayers.m_Bits = 1u << 4;
    projector->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, -10));
    projector->GetGameObject().Activate();

    // The arguments are the centre and the half size, so this box runs from -1 to 1 on each axis,
    // straight ahead of the projector.
    const AABB inside(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    const AABB outside(Vector3f(500, 0, 0), Vector3f(1, 1, 1));
    // The last slot has no material. It is expected to be drawn all the same, because only a
    // shader with the tag keeps a slot out.
    NotingRenderer twoSlots(inside, 0, {plain->GetInstanceID(), ignoring->GetInstanceID(), 0});
    NotingRenderer ignoredLayer(inside, 4, {plain->GetInstanceID()});
    NotingRenderer away(outside, 0, {plain->GetInstanceID()});
    CameraCullOutput cull;
    Matrix4x4f identity;
    identity.SetIdentity();
    // The nodes all carry the inside bounds, even the one for away, whose own box is at x = 500.
    // That it stays undrawn shows that the projector goes by the renderer's bounds and not by the
    // node's.
    for (BaseRenderer* renderer : std::initializer_list<BaseRenderer*>{&twoSlots, &ignoredLayer, &away})
        cull.nodes.push_back(VisibleNode{identity, inside, inside, 0, 0.0f, renderer});

    Matrix4x4f view;
    // An offset of 7 in x marks this view, so that it can be told from the projector's own view
    // after the draw.
    view.SetTranslate(Vector3f(7, 0, 0));
    env->Device().SetViewMatrix(view);
    projector->Render(cull, *camera);
    EXPECT_EQ(twoSlots.drawn, (std::vector<int>{0, 2})) << "the slot whose shader ignores projectors is left out";
    EXPECT_TRUE(ignoredLayer.drawn.empty());
    EXPECT_TRUE(away.drawn.empty());
    EXPECT_EQ(twoSlots.updates, 1) << "a stale renderer is brought up to date once";
    EXPECT_EQ(twoSlots.m_TransformDirty, 0);
    EXPECT_EQ(env->Device().GetViewMatrix().Get(0, 3), 7.0f) << "the view comes back";
    EXPECT_TRUE(material->HasProperty(FastPropertyName("_ProjectorClip")));
    // The names are built-in parameters, read from the device's values: the
    // renderer at the world's origin takes the block's matrices as they are.
    ProjectorMatrices block;
    // The settings haven't changed since the draw, so the block computed here has to equal the one
    // the draw used.
    projector->SetupProjectorMatrices(material, block);
    for (const auto& [name, expected] :
         {std::pair{"_Projector", &block.projector}, std::pair{"_ProjectorDistance", &block.projectorDistance},
          std::pair{"_ProjectorClip", &block.projectorClip}})
    {
        int index = -1;
        // An assertion, because the index would stay at -1 on failure and is used to read an array
        // just below.
        ASSERT_TRUE(FindBuiltinGlobalMatrix(name, index)) << name;
        const Matrix4x4f& handed = env->Device().GetBuiltinParamValues().matrices[index];
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(handed.GetPtr()[i], expected->GetPtr()[i]) << name << " element " << i;
    }

    // Not for a camera that does not see the projector's layer, nor under a
    // replacement shader.
    twoSlots.drawn.clear();
    // Clears bit 0, the layer of the projector's object.
    camera->SetCullingMask(~1u);
    projector->Render(cull, *camera);
    // All layers are visible again, so the replacement shader alone can stop the second call. The
    // single check at the end covers both calls.
    camera->SetCullingMask(~0u);
    cull.replacementShaderID = 1;
    projector->Render(cull, *camera);
    EXPECT_TRUE(twoSlots.drawn.empty());
}

TEST_F(ProjectorTest, StoredFieldsRoundTripAndTheOldNamesRead)
{
    projector->m_NearClipPlane = 0.5f;
    projector->m_FarClipPlane = 33.0f;
    projector->m_Orthographic = true;
    projector->m_OrthographicSize = 3.0f;
    projector->m_IgnoreLayers.m_Bits = 0x30u;
    Bytes bytes = WriteStored(*projector);
    // Reset has to come before the read: it sets the defaults, and run afterwards it would wipe
    // out what was read.
    auto* copy = static_cast<Projector*>(Produce(kClassIDProjector, 0, kMemBaseObject, kCreateObjectInsertLocked));
    copy->Reset();
    ReadStored(*copy, bytes);
    EXPECT_EQ(copy->m_NearClipPlane, 0.5f);
    EXPECT_EQ(copy->m_FarClipPlane, 33.0f);
    EXPECT_TRUE(copy->m_Orthographic);
    EXPECT_EQ(copy->m_OrthographicSize, 3.0f);
    EXPECT_EQ(copy->m_IgnoreLayers.m_Bits, 0x30u);
    // The old name comes first and the current one second. Without these entries data stored under
    // the old spelling would not find its field.
    EXPECT_TRUE(IsAllowedFieldRename("Projector", "m_IsOrthoGraphic", "m_Orthographic"));
    EXPECT_TRUE(IsAllowedFieldRename("Projector", "m_OrthoGraphicSize", "m_OrthographicSize"));
    const std::string tree = DescribeObjectTree(*projector);
    EXPECT_NE(tree.find("m_IgnoreLayers BitField"), std::string::npos) << tree;
}
