// The device's GPU skinning (transform feedback on Mesa's software
// renderer) against the CPU kernels: the same vertices, influences and
// bones give the same positions within rounding.
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/SkinningGLES.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SkinningKernels.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
class SkinningGPUTest : public GLESDeviceTest
{
};
} // namespace

TEST_F(SkinningGPUTest, CPUSkinningMatchesTheDeviceWithinRounding)
{
    // Without GPU skinning there is nothing to compare, so the test stops here.
    ASSERT_TRUE(GetGraphicsCaps().hasGPUSkinning);
    constexpr int kCount = 64;
    std::vector<float> positions(kCount * 3);
    std::vector<BoneInfluence2> influences(kCount);
    for (int v = 0; v < kCount; ++v)
    {
        // Spreads the vertices over an 8 by 8 grid, with x from -2 to 1.5 and y from 0 to 1.75,
        // while z cycles through -1, 0 and 1.
        positions[size_t(v) * 3 + 0] = float(v % 8) * 0.5f - 2.0f;
        positions[size_t(v) * 3 + 1] = float(v / 8) * 0.25f;
        positions[size_t(v) * 3 + 2] = float(v % 3) - 1.0f;
        // The weights run through 0, 0.25, 0.5, 0.75 and 1, and the pair sums to 1. Vertex 7 gets
        // 0.5 each from bones 1 and 2.
        const float w = float(v % 5) / 4.0f;
        influences[size_t(v)] = BoneInfluence2{{w, 1.0f - w}, {v % 3, (v + 1) % 3}};
    }
    Matrix4x4f bones[3];
    bones[0].SetTranslate(Vector3f(1.0f, -2.0f, 0.5f));
    bones[1].SetIdentity();
    // A quarter turn about z with an offset of 3 along z, so (1, 0, 0) becomes (0, 1, 3). Unlike a
    // pure move, it would expose swapped rows and columns.
    bones[1][0] = 0.0f;
    bones[1][1] = 1.0f;
    bones[1][4] = -1.0f;
    bones[1][5] = 0.0f;
    bones[1][14] = 3.0f;
    bones[2].SetIdentity();
    bones[2][0] = bones[2][5] = bones[2][10] = 1.5f;

    std::vector<float> cpu(positions.size());
    SkinMeshInfo info;
    info.bonesPerVertex = 2;
    info.boneWeights = influences.data();
    info.boneCount = 3;
    info.cachedPose = bones;
    info.inVertices = positions.data();
    info.outVertices = cpu.data();
    // Three packed floats per vertex on both sides, the same layout that the device is given
    // below.
    info.inStride = info.outStride = 12;
    info.vertexCount = kCount;
    SkinGeneric(info);

    VertexBuffer* source = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(source, 0, 0, int(positions.size() * 4), positions.data(), 0);
    VertexBuffer* weights = device->CreateVertexBuffer();
    device->UpdateVertexBuffer(weights, 0, 0, int(influences.size() * sizeof(BoneInfluence2)), influences.data(), 0);
    VertexBuffer* destination = device->CreateVertexBuffer();
    void* pose = device->CreateGPUSkinPoseBuffer();
    device->UpdateSkinPoseBuffer(pose, bones, 3);
    device->SkinOnGPU(GPUSkinRequest{{source, 12}, weights, pose, destination, kCount, 2, 1, true});
    DataBufferGLES* output = static_cast<VertexBufferGLES*>(destination)->GetDataBuffer();
    ASSERT_NE(output, nullptr);
    std::vector<float> gpu(positions.size());
    // Mapping for reading makes the driver finish the skinning writes first.
    const void* mapped = output->Map(0, gpu.size() * 4, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    // The floats are copied out because the mapped pointer is no longer valid after Unmap.
    std::memcpy(gpu.data(), mapped, gpu.size() * 4);
    output->Unmap();
    // The tolerance is 1e-5 for values up to 1 and grows with larger ones, so 4 may differ by
    // 4e-5.
    for (size_t i = 0; i < gpu.size(); ++i)
        EXPECT_NEAR(gpu[i], cpu[i], 1e-5f * std::max(1.0f, std::fabs(cpu[i]))) << "float " << i;
    device->DeleteGPUSkinPoseBuffer(pose);
    device->DeleteVertexBuffer(source);
    device->DeleteVertexBuffer(weights);
    device->DeleteVertexBuffer(destination);
}
