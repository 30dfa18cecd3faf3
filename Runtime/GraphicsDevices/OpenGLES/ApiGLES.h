#pragma once
// The GL call layer: the entry points, the translation tables and a cache of
// the GL state last set on this context, so that a call is made only when
// a value changes. While the cache is marked invalid every wrapper calls GL.
#include "Runtime/GraphicsDevices/OpenGLES/GLEntryPoints.h"
#include "Runtime/GraphicsDevices/OpenGLES/GLTranslation.h"

#include <cstdint>

struct GlesCaps;
struct DeviceStencilState;

constexpr int kGLMaxTextureUnits = 32;
constexpr int kGLMaxVertexAttributes = 11;

class GLApiGLES
{
public:
    GLApiGLES();

    // Loads the entry points for the level and remembers the context.
    void Initialize(int level);
    void ResetGLState(GLuint defaultVertexArray);

    int GetLevel() const { return m_Level; }
    bool IsDesktop() const { return m_Level >= 6; }

    GLint GetGLInteger(GLenum name) const;
    void EnableGLCapability(int capability);
    void DisableGLCapability(int capability);
    bool IsGLCapabilityEnabled(int capability) const { return (m_EnabledCaps >> capability) & 1u; }
    // The cache checks of the per-draw calls are inline; the rest is not.
    void UseGLProgram(GLuint program, int tessellation = 0)
    {
        if (m_CacheValid && m_Program == program)
            return;
        SwitchGLProgram(program, tessellation);
    }
    GLuint GetCurrentProgram() const { return m_Program; }
    void ForgetProgram()
    {
        m_Program = 0;
        m_ProgramTessellation = 0;
    }
    // Slot 0 draw, 1 read; true when GL was called.
    bool BindGLFramebuffer(int slot, GLuint name);
    GLuint GetBoundFramebuffer(int slot) const { return m_Framebuffer[slot]; }
    GLuint GetDefaultFramebuffer() const { return m_DefaultFramebuffer; }
    void DeleteGLFramebuffer(GLuint& name);
    void SetGLDrawBuffers(int count, const GLenum* buffers);
    GLenum BindGLBuffer(GLuint name, int targetIndex);
    void BindGLElementArrayBuffer(GLuint name)
    {
        if (m_CacheValid && m_Buffers[kGLBufferElementArray] == name)
            return;
        BindGLBuffer(name, kGLBufferElementArray);
    }
    GLuint CreateGLBuffer(int targetIndex, GLsizeiptr size, const void* data, GLenum usage);
    // Named forms in a direct-state-access mode; otherwise the buffer is
    // bound to the target first.
    void SetGLBufferData(GLuint name, int targetIndex, GLsizeiptr size, const void* data, GLenum usage);
    void SetGLBufferSubData(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr size, const void* data);
    void* MapGLBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr size, GLbitfield access);
    void UnmapGLBuffer(GLuint name, int targetIndex);
    void FlushGLMappedBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr size);
    void DeleteGLBuffer(GLuint& name);
    void BindGLVertexArray(GLuint name);
    GLuint CreateGLVertexArray();
    void DeleteGLVertexArray(GLuint& name);
    // Inline when GL already holds the attribute as asked.
    void SetGLVertexAttribute(int index, GLuint buffer, int kind, int components, int componentType, int stride,
                              uint32_t offset)
    {
        if (m_CacheValid && index >= 0 && index < kGLMaxVertexAttributes && (m_EnabledAttributes & (1u << index)))
        {
            const AttributeRecord& cached = m_Attributes[index];
            if (cached.offset == offset && cached.stride == uint32_t(stride) && cached.buffer == buffer &&
                cached.format == AttributeFormat(kind, components, componentType))
                return;
        }
        ApplyGLVertexAttribute(index, buffer, kind, components, componentType, stride, offset);
    }
    // An enabled attribute array as last set through the layer.
    struct AttributeState
    {
        uint32_t buffer, offset, stride, format;
    };
    bool GetAttributeState(int index, AttributeState& state) const
    {
        if (index < 0 || index >= kGLMaxVertexAttributes || !(m_EnabledAttributes & (1u << index)))
            return false;
        const AttributeRecord& record = m_Attributes[index];
        state = AttributeState{record.buffer, record.offset, record.stride, record.format};
        return true;
    }
    GLuint GetBoundGLBuffer(int targetIndex) const { return m_Buffers[targetIndex]; }
    void DisableGLVertexAttribute(int index);
    // DisableGLVertexAttribute for each of 1 .. count - 1 not in keep.
    void DisableGLVertexAttributesExcept(uint32_t keep, int count);
    void SetGLCullMode(int mode);
    int GetGLCullMode() const { return m_CullMode; }
    void SetGLActiveTextureUnit(int unit);
    void BindGLTexture(GLuint name, int targetIndex);
    void BindGLTextureToUnit(int unit, GLuint name, int targetIndex);
    void BindGLSampler(int unit, GLuint sampler);
    GLuint CreateGLTexture(int targetIndex);
    void DeleteGLTexture(GLuint& name);
    void ApplyGLTextureSettings(int targetIndex, int filter, int wrap, int anisotropy, float mipBias, bool hasMipMaps);
    GLuint CreateGLSampler(int filter, int wrap, int anisotropy);
    void DeleteGLSampler(GLuint& name);
    GLuint CreateGLRenderbuffer(int samples, GLenum internalFormat, int width, int height);
    void DeleteGLRenderbuffer(GLuint& name);
    // Source and destination framebuffers, buffer kind (0 colour, 1 depth,
    // 2 stencil, 3 both), read-buffer index, rectangles.
    void BlitGLFramebuffer(GLuint source, GLuint destination, int bufferKind, int readBuffer, const int sourceRect[4],
                           const int destinationRect[4], GLuint intermediate = 0);
    // 0 uniform, 1 transform feedback, 2 shader storage, 3 atomic counter.
    void BindGLBufferBase(int kind, int index, GLuint name);
    void CopyGLBufferSubData(GLuint source, GLuint destination, GLintptr readOffset, GLintptr writeOffset,
                             GLsizeiptr size);
    void SetGLPatchVertices(int count);
    void SetGLPolygonMode(bool line);
    void GenerateGLMipmaps(GLuint texture, int targetIndex);
    void SetGLTextureSwizzle(int targetIndex, int swizzle);
    // 0 buffer, 1 shader, 2 program, ... 8 texture, 9 renderbuffer, 10 framebuffer.
    void SetGLObjectLabel(int kind, GLuint name, const char* label);
    // Red, green, blue, alpha, depth, stencil, samples, sample buffers and
    // the two coverage counts.
    void QueryGLFramebufferBits(int result[10]) const;
    void ClearGL(GLbitfield flags, const float color[4], float depth, int stencil);
    void DrawGLArrays(int topology, int first, int count, int instances);
    void DrawGLElements(int topology, uintptr_t indexOffset, int count, int baseVertex, int instances);

    // Stencil state last applied through the layer.
    const DeviceStencilState* m_AppliedStencil = nullptr;
    int m_AppliedStencilRef = 0;

    // Printed with every debug message; nothing fills it yet.
    struct DebugCallSite
    {
        const char* file;
        long line;
        const char* function;
    } m_DebugCallSite = {nullptr, 0, nullptr};
    bool m_DebugOutputEnabled = false;

    GLEntryPoints gl;
    GLTranslation* translation;
    const GlesCaps* caps = nullptr;
    bool m_CacheValid = false;
    // Marked by element-array rebinds and program switches so the device
    // uploads its built-in matrices again.
    uint32_t* m_MatrixDirty = nullptr;

private:
    // 0 none, 1 the EXT forms, 2 the full named forms with named creation.
    int DirectStateAccess() const;
    void UnbindAfterUse(int targetIndex);
    void SwitchGLProgram(GLuint program, int tessellation);
    void ApplyGLVertexAttribute(int index, GLuint buffer, int kind, int components, int componentType, int stride,
                                uint32_t offset);
    // Kind, component count and component type in one word.
    static uint32_t AttributeFormat(int kind, int components, int componentType)
    {
        constexpr uint32_t kTypeBits[] = {0, 16, 48, 32, 64};
        return uint32_t(kind & 3) | (uint32_t((components - 1) & 3) << 2) |
               (componentType >= 0 && componentType < 5 ? kTypeBits[componentType] : 0);
    }

    int m_Level = 0;
    GLuint m_Program = 0;
    int m_ProgramTessellation = 0;
    GLuint m_Framebuffer[2] = {0, 0};
    GLuint m_DefaultFramebuffer = 0;
    GLuint m_Buffers[kGLBufferTargetCount] = {};
    GLuint m_UniformBindings[64] = {};
    GLuint m_FeedbackBindings[4] = {};
    GLuint m_StorageBindings[24] = {};
    GLuint m_AtomicBindings[8] = {};
    int m_PatchVertices = -1;
    int m_PolygonMode = 0;
    GLuint m_VertexArray = 0;
    GLuint m_DefaultVertexArray = 0;
    struct AttributeRecord
    {
        uint32_t offset, stride, buffer, format;
    } m_Attributes[kGLMaxVertexAttributes] = {};
    uint32_t m_EnabledAttributes = 0;
    int m_CullMode = 0;
    uint64_t m_EnabledCaps = 0;
    int m_ActiveUnit = -1;
    GLuint m_UnitTexture[kGLMaxTextureUnits] = {};
    int m_UnitTarget[kGLMaxTextureUnits] = {};
    GLuint m_UnitSampler[kGLMaxTextureUnits] = {};
    void* m_Context = nullptr;
};

// The most recently initialised call layer (one GLES device at a time).
GLApiGLES* GetGLApi();
void SetGLApi(GLApiGLES* api);
