#pragma once
// Engine enumerations -> GL values: a constant table shared by every
// device, and a per-device table built once the capabilities are known.
// 0xBEEFBEEF marks a value without a GL equivalent.
#include "Runtime/GraphicsDevices/OpenGLES/GLHeaders.h"

#include <cstddef>
#include <cstdint>

constexpr GLenum kGLNoEquivalent = 0xBEEFBEEF;

// Capability indices of the capability cache.
enum GLCapability
{
    kGLCapBlend = 0,
    kGLCapColorLogicOp,
    kGLCapCullFace,
    kGLCapDebugOutput,
    kGLCapDebugOutputSynchronous,
    kGLCapDepthClamp,
    kGLCapDepthTest,
    kGLCapDither,
    kGLCapFramebufferSRGB,
    kGLCapLineSmooth,
    kGLCapMultisample,
    kGLCapPolygonOffsetFill,
    kGLCapPolygonOffsetLine,
    kGLCapPolygonOffsetPoint,
    kGLCapPolygonSmooth,
    kGLCapPrimitiveRestart,
    kGLCapPrimitiveRestartFixedIndex,
    kGLCapRasterizerDiscard,
    kGLCapSampleAlphaToCoverage,
    kGLCapSampleAlphaToOne,
    kGLCapSampleCoverage,
    kGLCapSampleShading,
    kGLCapSampleMask,
    kGLCapScissorTest,
    kGLCapStencilTest,
    kGLCapTextureCubeMapSeamless,
    kGLCapProgramPointSize,
    kGLCapCount
};

enum GLBufferTarget
{
    kGLBufferElementArray = 0,
    kGLBufferArray,
    kGLBufferCopyWrite,
    kGLBufferCopyRead,
    kGLBufferPixelPack,
    kGLBufferPixelUnpack,
    kGLBufferDispatchIndirect,
    kGLBufferDrawIndirect,
    kGLBufferParameter,
    kGLBufferQuery,
    kGLBufferUniform,
    kGLBufferTransformFeedback,
    kGLBufferShaderStorage,
    kGLBufferAtomicCounter,
    kGLBufferTargetCount
};

namespace GLTables
{
GLenum CompareFunction(int engine);
GLenum StencilOperation(int engine);
GLenum BlendFactor(int engine);
GLenum BlendOperation(int engine);
GLenum ShaderStage(int stage);
// Inline: every draw translates its topology.
inline constexpr GLenum kTopologies[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, kGLNoEquivalent,
                                         GL_LINES,     GL_LINE_STRIP,     GL_POINTS};
inline GLenum Topology(int topology)
{
    return topology >= 0 && size_t(topology) < sizeof(kTopologies) / sizeof(kTopologies[0]) ? kTopologies[topology]
                                                                                            : kGLNoEquivalent;
}
GLenum ReadDrawBuffer(int index);
GLenum MinFilter(int filter, bool mipmaps);
GLenum MagFilter(int filter);
GLenum WrapMode(int wrap);
GLenum BufferKindMask(int kind);
GLenum Capability(int capability);
GLenum MemoryBarrier(int index);
} // namespace GLTables

struct GLTextureFormatRow
{
    GLenum storageFormat;
    GLenum internalFormat;
    GLenum internalFormatSRGB;
    GLenum format;
    GLenum type;
    uint32_t flags; // bit 0 compressed, bit 1 ETC1 condition, bit 2 immutable storage
    uint32_t swizzle;
};
static_assert(sizeof(GLTextureFormatRow) == 28);

struct GlesCaps;

// The per-device table, 494 values in order.
struct GLTranslation
{
    int32_t framebufferTarget[2];
    int32_t textureTarget[3]; // by target index 2, 3, 4
    GLTextureFormatRow textureFormats[62];
    int32_t renderTextureFormats[22];
    int32_t depthFormats[3];
    int32_t vertexTypes[5];
    int32_t bufferTargets[14];
    int32_t labelTypes[11];

    void Initialize(const GlesCaps& caps, int level);
    GLenum GetTextureTarget(int targetIndex) const
    {
        return targetIndex >= 2 && targetIndex <= 4 ? GLenum(textureTarget[targetIndex - 2]) : kGLNoEquivalent;
    }
    GLenum GetRenderTextureFormat(int format) const
    {
        return format >= 0 && format < 22 ? GLenum(renderTextureFormats[format]) : GLenum(0);
    }
    // The render-texture format number of a GL format, or 0xBEEFBEEF.
    uint32_t FindRenderTextureFormat(GLenum glFormat) const;
};
static_assert(sizeof(GLTranslation) == 494 * 4);

// The swizzle table: red, green, blue, alpha sources.
extern const GLenum kGLSwizzleTable[9][4];
