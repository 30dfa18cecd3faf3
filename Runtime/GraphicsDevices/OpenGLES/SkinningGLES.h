#pragma once
// GPU skinning by transform feedback: bone matrices reach a generated vertex
// program as uniforms, a uniform block or a float texture, and the skinned
// vertices are captured into the destination buffer.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include <cstdint>
#include <vector>

class GfxDeviceGLES;
class DataBufferGLES;

class SkinningMethodGLES
{
public:
    explicit SkinningMethodGLES(int kind) : m_Kind(kind) {}
    virtual ~SkinningMethodGLES() = default;
    virtual float* Map(int floatCount) = 0;
    virtual void Commit() = 0;
    virtual void Bind(GLint location) = 0;
    virtual void Unbind() = 0;
    virtual bool CanHandle(int bones) const = 0;
    int GetKind() const { return m_Kind; }

private:
    int32_t m_Kind;
};

class TransformFeedbackSkinPoseBuffer
{
public:
    virtual ~TransformFeedbackSkinPoseBuffer() { delete m_Method; }
    int GetBoneCount() const { return m_BoneCount; }
    SkinningMethodGLES* GetMethod() const { return m_Method; }

    int32_t m_BoneCount = 0;
    SkinningMethodGLES* m_Method = nullptr;
};

// Bone counts go up in steps of 8.
inline int RoundSkinBoneCount(int bones)
{
    return (bones + 7) / 8 * 8;
}
// The most bones the uniform method holds with the given vertex uniform
// component count (exclusive bound).
inline int UniformSkinningBoneLimit(int vertexUniformComponents)
{
    return (vertexUniformComponents / 4 - 10) / 3;
}

void UpdateSkinPoseBufferGLES(TransformFeedbackSkinPoseBuffer& pose, const Matrix4x4f* bones, int count);
void SkinOnGPUGLES(GfxDeviceGLES& device, const GPUSkinRequest& request);
void ReleaseTransformFeedbackPrograms();
