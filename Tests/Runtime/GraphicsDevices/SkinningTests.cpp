// GPU skinning by transform feedback: bone counts, the method chosen from the
// limits, and skinned positions read back from the destination buffer.
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/SkinningGLES.h"
#include "Tests/Runtime/GraphicsDevices/GLESTestSupport.h"

#include <cstring>

namespace
{
// Checks GPU skinning twice over: which method a pose buffer picks from the caps, and what
// positions the skinning writes. Bones go into the pose buffer through UpdateSkinPoseBuffer,
// SkinOnGPU combines them with source positions and weights, and the destination buffer is then
// mapped and compared. The tests force a method by overwriting limits in the global GLES caps. The
// fixture therefore copies those caps once the base set-up has run and puts them back before the
// base tear-down, so changed limits do not reach later tests.
class SkinningTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        saved = GetGraphicsCaps().gles;
    }
    void TearDown() override
    {
        GetGraphicsCaps().gles = saved;
        GLESDeviceTest::TearDown();
    }
    GlesCaps saved;
};

// One vertex's influences, uploaded as raw bytes: two weights, then the two bone indices they
// belong to. Padding would shift the data the GPU reads, hence the size check of 2 * 4 + 2 * 4 =
// 16.
struct Influence
{
    float weights[2];
    int32_t indices[2];
};
static_assert(sizeof(Influence) == 16);
} // namespace

TEST_F(SkinningTest, BoneCountsRoundToEightAndPickTheMethod)
{
    ASSERT_TRUE(GetGraphicsCaps().hasGPUSkinning);
    GlesCaps& caps = GetGraphicsCaps().gles;
    caps.maxVertexUniforms = 1024;
    caps.useUniformBufferSkinning = 1;
    // 4224 is 88 * 48, so a block of this size just holds 88 bones at 48 bytes each.
    caps.maxUniformBlockSize = 4224;
    std::vector<Matrix4x4f> bones(100);
    for (Matrix4x4f& bone : bones)
        bone.SetIdentity();
    void* pose = device->CreateGPUSkinPoseBuffer();
    ASSERT_NE(pose, nullptr);
    auto* buffer = static_cast<TransformFeedbackSkinPoseBuffer*>(pose);
    // Counts round up to a multiple of eight before the method is chosen. 81 becomes 88, which
    // exceeds the 82 bones that 1024 vertex uniforms allow, so the kind moves from 0 to 1, while
    // 80 still fits.
    const struct
    {
        int bones, rounded, kind;
    } cases[] = {{1, 8, 0}, {8, 8, 0}, {9, 16, 0}, {80, 80, 0}, {81, 88, 1}};
    for (const auto& c : cases)
    {
        device->UpdateSkinPoseBuffer(pose, bones.data(), c.bones);
        EXPECT_EQ(buffer->GetBoneCount(), c.rounded) << c.bones;
        EXPECT_EQ(buffer->GetMethod()->GetKind(), c.kind) << c.bones;
    }
    EXPECT_EQ(UniformSkinningBoneLimit(1024), 82);
    device->DeleteGPUSkinPoseBuffer(pose);
    // One byte less than 88 bones need, so the uniform block is ruled out as well and kind 2
    // remains.
    caps.maxUniformBlockSize = 4223;
    pose = device->CreateGPUSkinPoseBuffer();
    device->UpdateSkinPoseBuffer(pose, bones.data(), 88);
    EXPECT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->GetMethod()->GetKind(), 2);
    device->DeleteGPUSkinPoseBuffer(pose);
}

TEST_F(SkinningTest, TwoBonesSkinFourVerticesExactlyWithEveryMethod)
{
    GlesCaps& caps = GetGraphicsCaps().gles;
    const float positions[] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 2, 0, 0};
    // The last vertex names bone 99: clamped to the last bone, which was
    // never given and so is zero.
    const Influence influences[] = {
        {{1.0f, 0.0f}, {0, 0}}, {{1.0f, 0.0f}, {1, 0}}, {{0.5f, 0.5f}, {0, 1}}, {{1.0f, 0.0f}, {99, 0}}};
    // Bone 0 adds 1 to x and bone 1 adds 2 to y. The third vertex takes half of each, giving (0.5,
    // 1, 0). These values are exact in binary floating point, so the comparison needs no
    // tolerance.
    const float expected[] = {1, 0, 0, 1, 3, 1, 0.5f, 1, 0, 0, 0, 0};
    Matrix4x4f bones[2];
    bones[0].SetTranslate(Vector3f(1.0f, 0.0f, 0.0f));
    bones[1].SetTranslate(Vector3f(0.0f, 2.0f, 0.0f));
    for (int kind = 0; kind < 3; ++kind)
    {
        // Sixteen vertex uniforms are too few for kind 0, which leaves the uniform buffer setting
        // to decide between kinds 1 and 2. Kind 1 is skipped where the device's own caps do not
        // offer it.
        caps.maxVertexUniforms = kind == 0 ? 1024 : 16;
        caps.useUniformBufferSkinning = kind == 1 ? saved.useUniformBufferSkinning : 0;
        if (kind == 1 && !caps.useUniformBufferSkinning)
            continue;
        VertexBuffer* source = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(source, 0, 0, sizeof(positions), positions, 0);
        VertexBuffer* weights = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(weights, 0, 0, sizeof(influences), influences, 0);
        VertexBuffer* destination = device->CreateVertexBuffer();
        void* pose = device->CreateGPUSkinPoseBuffer();
        device->UpdateSkinPoseBuffer(pose, bones, 2);
        ASSERT_EQ(static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->GetMethod()->GetKind(), kind);
        GPUSkinRequest request{{source, 12}, weights, pose, destination, 4, 2, 1, false};
        ConsoleCapture capture;
        device->SkinOnGPU(request);
        request.flush = true;
        device->SkinOnGPU(request); // the queued job and this one
        EXPECT_EQ(capture.Text().find("ERROR"), std::string::npos) << capture.Text();
        DataBufferGLES* output = static_cast<VertexBufferGLES*>(destination)->GetDataBuffer();
        ASSERT_NE(output, nullptr);
        float skinned[12] = {};
        const void* mapped = output->Map(0, sizeof(skinned), GL_MAP_READ_BIT);
        ASSERT_NE(mapped, nullptr);
        // The mapped pointer is valid only until Unmap, so the floats are copied out first.
        std::memcpy(skinned, mapped, sizeof(skinned));
        output->Unmap();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(skinned[i], expected[i]) << "kind " << kind << " float " << i;
        device->DeleteGPUSkinPoseBuffer(pose);
        device->DeleteVertexBuffer(source);
        device->DeleteVertexBuffer(weights);
        device->DeleteVertexBuffer(destination);
    }
}
