// Legacy animation's blend-shape writes reach a skinned mesh renderer
// through the renderer seam and the renderer's blend-shape binding.
#include "Runtime/Animation/AnimationRendererSeam.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Meshes/BlendShapeBinding.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/Player/AddComponent.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gtest/gtest.h>

// Two channels are put on a mesh by hand, and every weight write and name lookup goes through the
// seam's function table. The results are then read back on the renderer itself, so the check
// covers the whole way from the seam to the stored weights.
TEST(AnimationRendererSeam, BlendShapesBindByChannelNameAndRefuseMissingChannels)
{
    BringUpObjectModel(
        {ClassOf<Mesh>(), ClassOf<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass),
         ClassOf<SkinnedMeshRenderer>(&SkinnedMeshRenderer::InitializeClass, &SkinnedMeshRenderer::CleanupClass)});
    Mesh* mesh = Mesh::CreateMeshFromCode();
    const Vector3f positions[1] = {{0, 0, 0}};
    mesh->SetVertices(positions, 1);
    for (const char* name : {"blink", "smile"})
    {
        MeshBlendShapeChannel channel;
        channel.name.assign(name, kMemDefault);
        // The channel goes straight into the mesh's data, so its hash must be filled in here with
        // the same function the lookups use. Push order gives the indices: "blink" is 0 and
        // "smile" is 1, the value expected for "smile" below.
        channel.nameHash = BlendShapeNameHash(name);
        mesh->GetBlendShapeDataForWrite().channels.push_back(channel);
    }
    GameObject* object = CreateGameObjectWithComponents("face", "Transform", "SkinnedMeshRenderer", nullptr);
    auto* renderer = static_cast<SkinnedMeshRenderer*>(object->FindComponent(kClassIDSkinnedMeshRenderer));
    renderer->SetMesh(mesh);

    AnimationRendererSeam& seam = GetAnimationRendererSeam();
    EXPECT_EQ(seam.findRenderer(*object), renderer);
    EXPECT_EQ(seam.blendShapeIndex(renderer, "smile"), 1);
    // A name that matches no channel gives -1, so callers must test the index before they write a
    // weight with it.
    EXPECT_EQ(seam.blendShapeIndex(renderer, "frown"), -1);
    seam.setBlendShapeWeight(renderer, 1, 40.0f);
    EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(1), 40.0f);
    {
        // An index at or past the channel count is refused with the message.
        ConsoleCapture capture;
        seam.setBlendShapeWeight(renderer, 2, 1.0f);
        EXPECT_NE(capture.Text().find("Array index (2) is out of bounds (size=2)"), std::string::npos)
            << capture.Text();
    }
    // The refused write to index 2 must not have grown the list: it still holds one weight for
    // each of the two channels.
    EXPECT_EQ(renderer->GetBlendShapeWeights().size(), 2u);
    // Objects that are no skinned mesh renderer have no channels.
    EXPECT_EQ(seam.blendShapeIndex(object, "smile"), -1);
    TearDownObjectModel();
}
