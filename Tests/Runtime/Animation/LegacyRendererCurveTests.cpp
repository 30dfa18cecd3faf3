// Legacy animation writes renderers directly: a clip's blend-shape curve
// reaches the skinned mesh renderer's channel by name through its binding,
// a channel the mesh lacks binds nothing, and a material curve lands in the
// renderer's own property overrides.
#include "AnimationTestSupport.h"
#include "Runtime/Meshes/BlendShapeBinding.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

using namespace animtest;

namespace
{
// Samples a legacy animation at a chosen time and reads the result from the renderer on a child
// object. A test first adds its renderer to the face object; Play then wraps the curves in a clip,
// starts it by name, moves its state to the given time and samples once. The curves run from 0 to
// 80 over one second, so an expected value is 80 times the sample time.
class LegacyRendererCurveTest : public AnimationTest
{
protected:
    void SetUp() override
    {
        BringUpObjectModel(
            {ClassOf<AnimationClip>(&AnimationClip::InitializeClass),
             ClassOf<Animation>(&Animation::InitializeClass, &Animation::CleanupClass), ClassOf<Mesh>(),
             ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass), ClassOf<MeshRenderer>(),
             ClassOf<SkinnedMeshRenderer>(&SkinnedMeshRenderer::InitializeClass, &SkinnedMeshRenderer::CleanupClass)});
        Animation::PostInitializeClass();
        root = NewObject("root");
        face = NewObject("face", root);
        animation = Add<Animation>(*root);
    }
    void Play(std::vector<FloatCurve> curves, float time)
    {
        AnimationClip* clip = NewClip("curves");
        clip->GetFloatCurves() = std::move(curves);
        // The curves were replaced through a reference, so the clip has to be told before it is
        // played.
        clip->ClipWasModified();
        animation->m_Animations.push_back(PPtr<AnimationClip>(clip));
        animation->Play("curves", Animation::kStopSameLayer);
        animation->GetState("curves")->SetTime(time);
        animation->Sample();
    }
    static FloatCurve Curve(const char* attribute, int classID)
    {
        FloatCurve curve;
        curve.path = "face";
        curve.attribute = attribute;
        curve.classID = classID;
        curve.curve = LinearCurve(0.0f, 0.0f, 1.0f, 80.0f);
        return curve;
    }
    GameObject* root = nullptr;
    GameObject* face = nullptr;
    Animation* animation = nullptr;
};
} // namespace

TEST_F(LegacyRendererCurveTest, BlendShapeCurvesBindByChannelNameAndMissingChannelsBindNothing)
{
    Mesh* mesh = Mesh::CreateMeshFromCode();
    for (const char* name : {"blink", "smile"})
    {
        MeshBlendShapeChannel channel;
        channel.name.assign(name, kMemDefault);
        // Must be made from the same text as the name, or the two would describe different
        // channels.
        channel.nameHash = BlendShapeNameHash(name);
        mesh->GetBlendShapeDataForWrite().channels.push_back(channel);
    }
    auto* renderer = Add<SkinnedMeshRenderer>(*face);
    renderer->SetMesh(mesh);
    Play({Curve("blendShape.smile", 137), Curve("blendShape.frown", 137)}, 0.5f);
    // Channel 1 is "smile", the second one added: 80 * 0.5 = 40. Channel 0 has no curve and stays
    // at 0.
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(1), 40.0f);
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(0), 0.0f);
    ASSERT_EQ(animation->GetBoundCurves().size(), 2u);
    // A curve that finds no channel still keeps its place in the list, so "frown" is entry 1.
    EXPECT_EQ(animation->GetBoundCurves()[1].GetKind(), kBindNone);
}

TEST_F(LegacyRendererCurveTest, MaterialCurvesWriteTheRenderersOwnOverrides)
{
    auto* renderer = Add<MeshRenderer>(*face);
    renderer->SetMaterialCount(1);
    // The curves name class 21 instead of the renderer's own class, which leads them to material
    // properties. The suffix ".g" selects the second component, color[1]. At 0.25 both give 80 *
    // 0.25 = 20.
    Play({Curve("_Glossiness", 21), Curve("_Color.g", 21)}, 0.25f);
    const ShaderPropertyBlock& block = renderer->GetCustomProperties();
    const float* gloss = block.FindFloat(GetFastPropertyNameID("_Glossiness"));
    const float* color = block.FindVector(GetFastPropertyNameID("_Color"));
    ASSERT_NE(gloss, nullptr);
    ASSERT_NE(color, nullptr);
    EXPECT_FLOAT_EQ(*gloss, 20.0f);
    EXPECT_FLOAT_EQ(color[1], 20.0f);
}
