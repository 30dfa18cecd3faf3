// The sample meshes' triangles are wound so that their outside is the front
// face: the device draws a face whose corners a, b, c give a cross product
// (b - a) x (c - a) along the outward normal, and culls the rest. An inside
// out cube looks right under flat light but shows its inner bottom face
// through the ground it stands on.
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Tests/Common/ObjectModelHarness.h"
#include "Tools/SampleData/Demo/SampleMeshes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
class SampleMeshesTest : public ::testing::Test
{
protected:
    void SetUp() override { BringUpObjectModel({ClassOf<Mesh>()}); }
    void TearDown() override { TearDownObjectModel(); }
};
} // namespace

TEST_F(SampleMeshesTest, EveryTriangleFacesOutward)
{
    const struct
    {
        const char* name;
        std::function<Mesh*()> make;
    } shapes[] = {
        {"cube", [] { return SampleDemo::MakeCubeMesh("Cube"); }},
        {"sphere", [] { return SampleDemo::MakeSphereMesh("Sphere", 8, 12); }},
        {"plane", [] { return SampleDemo::MakePlaneMesh("Plane", 10, 10.0f); }},
        {"quad", [] { return SampleDemo::MakePlaneMesh("Quad", 1, 1.0f); }},
        {"cylinder", [] { return SampleDemo::MakeCylinderMesh("Cylinder", 12); }},
    };
    for (const auto& shape : shapes)
    {
        SCOPED_TRACE(shape.name);
        Mesh* mesh = shape.make();
        ASSERT_NE(mesh, nullptr);
        std::vector<Vector3f> positions(mesh->GetVertexCount()), normals(mesh->GetVertexCount());
        mesh->GetVertices(positions.data());
        mesh->GetNormals(normals.data());
        std::vector<int32_t> indices;
        mesh->GetIndices(indices, 0);
        ASSERT_FALSE(indices.empty());
        int checked = 0, inward = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            const Vector3f& a = positions[size_t(indices[i])];
            const Vector3f& b = positions[size_t(indices[i + 1])];
            const Vector3f& c = positions[size_t(indices[i + 2])];
            const Vector3f face = Cross(b - a, c - a);
            if (Dot(face, face) < 1e-12f)
                continue; // the sphere's triangles collapsed at its poles
            const Vector3f outward =
                normals[size_t(indices[i])] + normals[size_t(indices[i + 1])] + normals[size_t(indices[i + 2])];
            ++checked;
            if (Dot(face, outward) <= 0.0f)
                ++inward;
        }
        EXPECT_GT(checked, 0);
        EXPECT_EQ(inward, 0) << inward << " of " << checked << " triangles face inward";
        DestroyObjectHighLevel(mesh);
    }
}
