/*
 * Wraps the OpenGL entry points in an object that remembers the state it last set, so that
 * repeated binds and switches can skip the driver call. Initialize loads the entry points for the
 * current context, then ResetGLState puts GL into a known state and sets m_CacheValid, after which
 * the setters trust their records. While m_CacheValid is false the cached setters, framebuffer
 * binding apart, issue the call and still update the record. Delete methods take a name out of the
 * binding records before freeing it, since GL can hand the same name out again. GL state changed
 * outside this object makes the records stale until ResetGLState runs again.
 */
#include "Runtime/GraphicsDevices/OpenGLES/ApiGLES.h"

#include "Runtime/FilesThreadsJobs/Utilities/Assert.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/Platform/iOS/GLContext.h"

#include <algorithm>
#include <bit>

namespace
{
// Non-owning: SetGLApi replaces the pointer without deleting the former object, so whoever created
// it must keep it alive while it is set. Null until the first SetGLApi call.
GLApiGLES* s_GLApi = nullptr;
}

GLApiGLES* GetGLApi()
{
    return s_GLApi;
}

void SetGLApi(GLApiGLES* api)
{
    s_GLApi = api;
}

GLApiGLES::GLApiGLES()
{
    // One translation table is shared by every instance. A change made through one object's
    // translation pointer is seen by the others.
    static GLTranslation s_Translation;
    translation = &s_Translation;
}

// Needs a current GL context, which is recorded here and supplies the entry points. This touches
// no GL state and no binding records; ResetGLState does that.
void GLApiGLES::Initialize(int level)
{
    m_Context = GetCurrentGLContext();
    m_Level = level;
    LoadGLEntryPoints(*this, level);
}

// For queries that return one value only: a name such as GL_VIEWPORT writes four integers and
// would overrun the local variable.
GLint GLApiGLES::GetGLInteger(GLenum name) const
{
    // The zero start is also the failure result: it is returned when the entry point is missing,
    // and when GL rejects the name, because a failed query leaves the output untouched.
    GLint value = 0;
    if (gl.glGetIntegerv != nullptr)
        gl.glGetIntegerv(name, &value);
    return value;
}

void GLApiGLES::EnableGLCapability(int capability)
{
    ORVEX_ASSERT(capability >= 0 && capability < kGLCapCount);
    // One bit per capability index, for example index 3 gives mask 8. The 64-bit record means
    // kGLCapCount can't grow past 64 without widening m_EnabledCaps.
    const uint64_t bit = uint64_t(1) << capability;
    if (m_CacheValid && (m_EnabledCaps & bit))
        return;
    m_EnabledCaps |= bit;
    gl.glEnable(GLTables::Capability(capability));
}

void GLApiGLES::DisableGLCapability(int capability)
{
    ORVEX_ASSERT(capability >= 0 && capability < kGLCapCount);
    const uint64_t bit = uint64_t(1) << capability;
    // An invalid cache forces the call even if the bit is already clear. ResetGLState depends on
    // this: it zeroes m_EnabledCaps first and still needs glDisable to reach the driver.
    if (m_CacheValid && !(m_EnabledCaps & bit))
        return;
    m_EnabledCaps &= ~bit;
    gl.glDisable(GLTables::Capability(capability));
}

// Not cached: glUseProgram is issued on each call. The tessellation value is kept because the draw
// methods read it to choose the primitive mode, so the program must be switched here before
// drawing.
void GLApiGLES::SwitchGLProgram(GLuint program, int tessellation)
{
    m_Program = program;
    m_ProgramTessellation = tessellation;
    gl.glUseProgram(program);
    // m_MatrixDirty points at flags owned elsewhere and may be null. The OR raises the low three
    // bits and leaves the others as they were.
    if (m_MatrixDirty != nullptr)
        *m_MatrixDirty |= 7;
}

// Slot 0 is the draw binding and slot 1 the read binding. Returns true only when a bind was
// issued, so a caller can tell whether the framebuffer really changed.
bool GLApiGLES::BindGLFramebuffer(int slot, GLuint name)
{
    // Skipped on an equal name even while invalid: ResetGLState reads the
    // real bindings first.
    if (m_Framebuffer[slot] == name)
        return false;
    const GLenum target = GLenum(translation->framebufferTarget[slot]);
    // GL_FRAMEBUFFER sets the draw and read bindings together, so both records must follow.
    // Updating one alone would let a later bind of the other slot be skipped wrongly.
    if (target == GL_FRAMEBUFFER)
        m_Framebuffer[0] = m_Framebuffer[1] = name;
    else
        m_Framebuffer[slot] = name;
    gl.glBindFramebuffer(target, name);
    return true;
}

void GLApiGLES::DeleteGLFramebuffer(GLuint& name)
{
    if (name == 0 || name == GLuint(-1))
        return;
    // Falls back to the framebuffer found by ResetGLState, which need not be 0, or to 0 when that
    // very framebuffer is being deleted. With a combined target this first bind also updates slot
    // 1, and the second test then finds nothing to do.
    if (m_Framebuffer[0] == name)
        BindGLFramebuffer(0, m_DefaultFramebuffer == name ? 0 : m_DefaultFramebuffer);
    if (m_Framebuffer[1] == name)
        BindGLFramebuffer(1, m_DefaultFramebuffer == name ? 0 : m_DefaultFramebuffer);
    gl.glDeleteFramebuffers(1, &name);
    // GLuint(-1) marks a deleted name. The test at the top treats it like 0, so deleting through
    // the same variable twice is harmless.
    name = GLuint(-1);
}

void GLApiGLES::SetGLDrawBuffers(int count, const GLenum* buffers)
{
    if (count == 1 && IsDesktop() && gl.glDrawBuffer != nullptr)
        gl.glDrawBuffer(buffers[0]);
    else if (gl.glDrawBuffers != nullptr)
        gl.glDrawBuffers(count, buffers);
}

// Returns the GL target actually used, which callers must pass to the following buffer call
// instead of translating targetIndex themselves: the index can be redirected here.
GLenum GLApiGLES::BindGLBuffer(GLuint name, int targetIndex)
{
    ORVEX_ASSERT(targetIndex >= 0 && targetIndex < kGLBufferTargetCount);
    // On a non-desktop level 1 context, indices above kGLBufferArray are redirected to the upload
    // target from caps. This comes before the cache test so that the record belongs to the binding
    // point GL really changes.
    if (caps != nullptr && !IsDesktop() && m_Level == 1 && targetIndex > kGLBufferArray)
        targetIndex = caps->bufferUploadTarget;
    const GLenum target = GLenum(translation->bufferTargets[targetIndex]);
    if (m_CacheValid && m_Buffers[targetIndex] == name)
        return target;
    m_Buffers[targetIndex] = name;
    gl.glBindBuffer(target, name);
    if (targetIndex == kGLBufferElementArray && m_MatrixDirty != nullptr)
        *m_MatrixDirty |= 7;
    return target;
}

int GLApiGLES::DirectStateAccess() const
{
    return caps != nullptr ? caps->directStateAccess : 0;
}

// Goes through BindGLBuffer so that the same redirect applies and the record becomes 0 along with
// the GL binding.
void GLApiGLES::UnbindAfterUse(int targetIndex)
{
    if (caps != nullptr && caps->unbindBuffersAfterUse)
        BindGLBuffer(0, targetIndex);
}

GLuint GLApiGLES::CreateGLBuffer(int targetIndex, GLsizeiptr size, const void* data, GLenum usage)
{
    GLuint name = 0;
    // glGenBuffers only reserves a name; the object comes into being at its first bind.
    // glCreateBuffers makes the object at once, which the core named calls need because they never
    // bind it.
    if (DirectStateAccess() == 2)
        gl.glCreateBuffers(1, &name);
    else
        gl.glGenBuffers(1, &name);
    SetGLBufferData(name, targetIndex, size, data, usage);
    return name;
}

void GLApiGLES::SetGLBufferData(GLuint name, int targetIndex, GLsizeiptr size, const void* data, GLenum usage)
{
    // With direct state access the buffer is addressed by name, so targetIndex is unused and
    // neither the GL bindings nor m_Buffers change.
    if (DirectStateAccess() != 0)
    {
        gl.glNamedBufferData(name, size, data, usage);
        return;
    }
    gl.glBufferData(BindGLBuffer(name, targetIndex), size, data, usage);
    UnbindAfterUse(targetIndex);
}

void GLApiGLES::SetGLBufferSubData(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr size, const void* data)
{
    if (DirectStateAccess() != 0)
    {
        gl.glNamedBufferSubData(name, offset, size, data);
        return;
    }
    gl.glBufferSubData(BindGLBuffer(name, targetIndex), offset, size, data);
    UnbindAfterUse(targetIndex);
}

void* GLApiGLES::MapGLBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr size, GLbitfield access)
{
    if (DirectStateAccess() != 0)
        return gl.glMapNamedBufferRange(name, offset, size, access);
    // Mapped buffers stay bound until they are unmapped.
    return gl.glMapBufferRange(BindGLBuffer(name, targetIndex), offset, size, access);
}

void GLApiGLES::UnmapGLBuffer(GLuint name, int targetIndex)
{
    if (DirectStateAccess() != 0)
    {
        gl.glUnmapNamedBuffer(name);
        return;
    }
    // Binds again because other work may have replaced the binding since the map call; if the
    // buffer is still bound, the cache makes this free. The unbind that MapGLBufferRange left out
    // happens after the unmap.
    gl.glUnmapBuffer(BindGLBuffer(name, targetIndex));
    UnbindAfterUse(targetIndex);
}

void GLApiGLES::FlushGLMappedBufferRange(GLuint name, int targetIndex, GLintptr offset, GLsizeiptr size)
{
    if (DirectStateAccess() != 0)
    {
        gl.glFlushMappedNamedBufferRange(name, offset, size);
        return;
    }
    // No UnbindAfterUse here: the buffer is still mapped, and its binding is released in
    // UnmapGLBuffer.
    gl.glFlushMappedBufferRange(BindGLBuffer(name, targetIndex), offset, size);
}

void GLApiGLES::DeleteGLBuffer(GLuint& name)
{
    if (name == 0 || name == GLuint(-1))
        return;
    // Must run before the delete. A record that kept the old name would make BindGLBuffer skip the
    // bind of a new buffer that received the same name.
    for (int i = 0; i < kGLBufferTargetCount; ++i)
        if (m_Buffers[i] == name)
            BindGLBuffer(0, i);
    GLuint* bindings[4] = {m_UniformBindings, m_FeedbackBindings, m_StorageBindings, m_AtomicBindings};
    // Array lengths in the order of the kinds that BindGLBufferBase takes: uniform, transform
    // feedback, storage, atomic counter. They repeat the table in that method and must change with
    // it and with the arrays.
    static const int kCounts[4] = {64, 4, 24, 8};
    for (int kind = 0; kind < 4; ++kind)
        for (int i = 0; i < kCounts[kind]; ++i)
            if (bindings[kind][i] == name)
                BindGLBufferBase(kind, i, 0);
    // GL detaches the buffer from the bound vertex array's attributes, which
    // keep their offsets as client pointers. The records must say so too:
    // GL hands the name out again, and an attribute set later to the new
    // buffer at the same offset would otherwise be taken as already set and
    // read client memory at that offset.
    for (AttributeRecord& record : m_Attributes)
        if (record.buffer == name)
            record.buffer = 0;
    gl.glDeleteBuffers(1, &name);
    name = GLuint(-1);
}

void GLApiGLES::BindGLVertexArray(GLuint name)
{
    if (gl.glBindVertexArray == nullptr || (m_CacheValid && m_VertexArray == name))
        return;
    m_VertexArray = name;
    gl.glBindVertexArray(name);
}

GLuint GLApiGLES::CreateGLVertexArray()
{
    GLuint name = 0;
    if (gl.glGenVertexArrays != nullptr)
        gl.glGenVertexArrays(1, &name);
    return name;
}

// Deleting the bound vertex array makes GL fall back to 0, so only the record is adjusted and no
// bind is needed. The name is reset to 0 here, not to GLuint(-1) as for the other objects.
void GLApiGLES::DeleteGLVertexArray(GLuint& name)
{
    if (name == 0 || gl.glDeleteVertexArrays == nullptr)
        return;
    if (m_VertexArray == name)
        m_VertexArray = 0;
    gl.glDeleteVertexArrays(1, &name);
    name = 0;
}

// Keeps two separate caches per attribute: the enable bit, and the pointer setup of buffer,
// offset, stride and format. Either can change alone, so an attribute that was disabled and comes
// back with the same layout costs one enable call. An index outside the range is ignored.
void GLApiGLES::ApplyGLVertexAttribute(int index, GLuint buffer, int kind, int components, int componentType,
                                       int stride, uint32_t offset)
{
    if (index < 0 || index >= kGLMaxVertexAttributes)
        return;
    const uint32_t bit = 1u << index;
    if (!m_CacheValid || !(m_EnabledAttributes & bit))
    {
        m_EnabledAttributes |= bit;
        gl.glEnableVertexAttribArray(GLuint(index));
    }
    // Folds kind, component count and component type into one value, so the comparison below needs
    // a single test for the three.
    const uint32_t format = AttributeFormat(kind, components, componentType);
    const AttributeRecord record{offset, uint32_t(stride), buffer, format};
    AttributeRecord& cached = m_Attributes[index];
    if (m_CacheValid && cached.offset == record.offset && cached.stride == record.stride &&
        cached.buffer == record.buffer && cached.format == record.format)
        return;
    cached = record;
    // glVertexAttribPointer captures whichever buffer is bound to the array target at the time of
    // the call, so this bind must come first. The pointer argument is then a byte offset into that
    // buffer.
    BindGLBuffer(buffer, kGLBufferArray);
    const GLenum type = GLenum(translation->vertexTypes[componentType >= 0 && componentType < 5 ? componentType : 0]);
    const void* pointer = reinterpret_cast<const void*>(uintptr_t(offset));
    // Kind 0 passes values through unnormalized and kind 1 normalizes integers. Kind 2 uses the
    // integer entry point, so the shader receives them without conversion to float.
    if (kind == 0 || kind == 1)
        gl.glVertexAttribPointer(GLuint(index), components, type, kind == 1, stride, pointer);
    else if (kind == 2 && gl.glVertexAttribIPointer != nullptr)
        gl.glVertexAttribIPointer(GLuint(index), components, type, stride, pointer);
}

void GLApiGLES::DisableGLVertexAttribute(int index)
{
    const uint32_t bit = 1u << index;
    if (m_CacheValid && !(m_EnabledAttributes & bit))
        return;
    m_EnabledAttributes &= ~bit;
    gl.glDisableVertexAttribArray(GLuint(index));
}

// Disables attributes 1 to count - 1 whose bit is not set in keep. Attribute 0 is left alone
// whatever keep says, which is why a count of 1 or less returns at once.
void GLApiGLES::DisableGLVertexAttributesExcept(uint32_t keep, int count)
{
    if (count <= 1)
        return;
    // A count of 4 gives 15, and clearing bit 0 leaves 14. With keep equal to 5 the pending mask
    // becomes 10, so attributes 1 and 3 are disabled. Counts of 32 and more take the full mask,
    // since shifting a 32-bit value by 32 is undefined.
    const uint32_t range = (count >= 32 ? ~0u : (1u << count) - 1u) & ~1u;
    // With a valid cache only the enabled ones need a call; the order stays
    // ascending either way.
    uint32_t pending = range & ~keep;
    if (m_CacheValid)
        pending &= m_EnabledAttributes;
    // pending & (pending - 1) clears the lowest set bit, so each pass handles one attribute: 10
    // becomes 8, then 0.
    for (; pending != 0; pending &= pending - 1u)
    {
        const int index = std::countr_zero(pending);
        m_EnabledAttributes &= ~(1u << index);
        gl.glDisableVertexAttribArray(GLuint(index));
    }
}

// Mode 0 turns culling off, 1 culls front faces and 2 back faces. The capability has its own
// cache, so switching between 1 and 2 sends glCullFace but no second glEnable.
void GLApiGLES::SetGLCullMode(int mode)
{
    if (m_CacheValid && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == 0)
        DisableGLCapability(kGLCapCullFace);
    else if (mode == 1 || mode == 2)
    {
        gl.glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
        EnableGLCapability(kGLCapCullFace);
    }
}

void GLApiGLES::SetGLActiveTextureUnit(int unit)
{
    if (m_CacheValid && m_ActiveUnit == unit)
        return;
    m_ActiveUnit = unit;
    // The GL texture unit tokens are consecutive, so unit 3 is GL_TEXTURE0 + 3.
    gl.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
}

// Acts on the active unit, so SetGLActiveTextureUnit has to come first; BindGLTextureToUnit does
// both in that order. A negative m_ActiveUnit, meaning not yet known, is taken as unit 0.
void GLApiGLES::BindGLTexture(GLuint name, int targetIndex)
{
    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    // The target is compared as well as the name, because name 0 can be bound to different targets
    // and each of those is a separate GL binding.
    if (m_CacheValid && m_UnitTexture[unit] == name && m_UnitTarget[unit] == targetIndex)
        return;
    m_UnitTexture[unit] = name;
    m_UnitTarget[unit] = targetIndex;
    gl.glBindTexture(translation->GetTextureTarget(targetIndex), name);
}

void GLApiGLES::BindGLTextureToUnit(int unit, GLuint name, int targetIndex)
{
    SetGLActiveTextureUnit(unit);
    BindGLTexture(name, targetIndex);
}

void GLApiGLES::BindGLSampler(int unit, GLuint sampler)
{
    if (gl.glBindSampler == nullptr || (m_CacheValid && m_UnitSampler[unit] == sampler))
        return;
    m_UnitSampler[unit] = sampler;
    gl.glBindSampler(GLuint(unit), sampler);
}

GLuint GLApiGLES::CreateGLTexture(int targetIndex)
{
    GLuint name = 0;
    // As with buffers, glCreateTextures builds the object immediately and fixes its target, while
    // a generated name gets its target at the first bind.
    if (DirectStateAccess() == 2)
        gl.glCreateTextures(translation->GetTextureTarget(targetIndex), 1, &name);
    else
        gl.glGenTextures(1, &name);
    return name;
}

void GLApiGLES::DeleteGLTexture(GLuint& name)
{
    if (name == 0 || name == GLuint(-1))
        return;
    // The loop moves the active unit to each unit that holds the texture. The earlier unit is put
    // back afterwards, so that callers who bind to the current unit are not affected.
    const int active = m_ActiveUnit;
    for (int unit = 0; unit < kGLMaxTextureUnits; ++unit)
    {
        if (m_UnitTexture[unit] == name)
        {
            SetGLActiveTextureUnit(unit);
            // A unit without a recorded target uses index 2, the one ResetGLState records when it
            // binds GL_TEXTURE_2D.
            BindGLTexture(0, m_UnitTarget[unit] == 0 ? 2 : m_UnitTarget[unit]);
        }
    }
    if (active >= 0)
        SetGLActiveTextureUnit(active);
    gl.glDeleteTextures(1, &name);
    name = GLuint(-1);
}

// Changes the texture bound to this target on the active unit, as no name is passed; the caller
// must bind it first. Nothing is cached, so each call sends the parameters again.
void GLApiGLES::ApplyGLTextureSettings(int targetIndex, int filter, int wrap, int anisotropy, float mipBias,
                                       bool hasMipMaps)
{
    const GLenum target = translation->GetTextureTarget(targetIndex);
    const GLint wrapMode = GLint(GLTables::WrapMode(wrap));
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    gl.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (GetGraphicsCaps().has3DTextures)
        gl.glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapMode);
    gl.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(GLTables::MagFilter(filter)));
    // Trilinear without mipmaps is bilinear.
    const int minFilter = (!hasMipMaps && filter == 2) ? 1 : filter;
    gl.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(GLTables::MinFilter(minFilter, hasMipMaps)));
    const GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    // A value of 0 or less leaves the texture's current anisotropy as it is. Larger requests are
    // capped: 16 on a device whose maximum is 8 sets 8.
    if (anisotropy > 0 && graphicsCaps.hasAnisoFilter)
        gl.glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                           float(std::min(anisotropy, graphicsCaps.maxAnisoLevel)));
    if (caps != nullptr && caps->hasTextureLODBias)
        gl.glTexParameterf(target, GL_TEXTURE_LOD_BIAS, mipBias);
}

// Sampler parameters are set by name, so no unit binding or m_UnitSampler record changes. While
// bound to a unit, a sampler overrides the filter and wrap settings of the texture there. The
// sampler entry points must be loaded, as they are called without a null test.
GLuint GLApiGLES::CreateGLSampler(int filter, int wrap, int anisotropy)
{
    GLuint sampler = 0;
    gl.glGenSamplers(1, &sampler);
    const GLint wrapMode = GLint(GLTables::WrapMode(wrap));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrapMode);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrapMode);
    if (GetGraphicsCaps().has3DTextures)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrapMode);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GLint(GLTables::MinFilter(filter, false)));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GLint(GLTables::MagFilter(filter)));
    const GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    if (anisotropy > 0 && graphicsCaps.hasAnisoFilter)
        gl.glSamplerParameteri(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                               std::min(anisotropy, graphicsCaps.maxAnisoLevel));
    return sampler;
}

void GLApiGLES::DeleteGLSampler(GLuint& name)
{
    if (name == 0 || name == GLuint(-1))
        return;
    gl.glDeleteSamplers(1, &name);
    name = GLuint(-1);
}

GLuint GLApiGLES::CreateGLRenderbuffer(int samples, GLenum internalFormat, int width, int height)
{
    GLuint name = 0;
    // One sample or fewer counts as ordinary storage, as does any request on a device without
    // multisampling.
    const bool multisample = samples > 1 && GetGraphicsCaps().hasMultiSample;
    const int mode = DirectStateAccess();
    if (mode == 2)
    {
        gl.glCreateRenderbuffers(1, &name);
        if (multisample)
            gl.glNamedRenderbufferStorageMultisample(name, samples, internalFormat, width, height);
        else
            gl.glNamedRenderbufferStorage(name, internalFormat, width, height);
        return name;
    }
    gl.glGenRenderbuffers(1, &name);
    // Binding turns the generated name into a real object before storage is given to it, in mode 1
    // too. The renderbuffer binding has no record in this class, so it is simply left at 0
    // afterwards.
    gl.glBindRenderbuffer(GL_RENDERBUFFER, name);
    if (mode == 1 && multisample)
        gl.glNamedRenderbufferStorageMultisample(name, samples, internalFormat, width, height);
    else if (mode == 1)
        gl.glNamedRenderbufferStorage(name, internalFormat, width, height);
    else if (multisample && gl.glRenderbufferStorageMultisample != nullptr)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return name;
}

void GLApiGLES::DeleteGLRenderbuffer(GLuint& name)
{
    if (name == 0 || name == GLuint(-1))
        return;
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glDeleteRenderbuffers(1, &name);
    name = GLuint(-1);
}

// Rectangles are given as x, y, width, height. Without named calls the work goes through the
// cached bindings, which are put back at the end. Does nothing when framebuffer blits are not
// supported.
void GLApiGLES::BlitGLFramebuffer(GLuint source, GLuint destination, int bufferKind, int readBuffer, const int s[4],
                                  const int d[4], GLuint intermediate)
{
    if (caps == nullptr || !caps->hasFramebufferBlit || gl.glBlitFramebuffer == nullptr)
        return;
    const GLuint previousDraw = m_Framebuffer[0];
    const GLuint previousRead = m_Framebuffer[1];
    // Named: no binding changes, so nothing to restore.
    const bool named = DirectStateAccess() == 2;
    GLint sourceSamples = 0;
    if (named)
        gl.glGetNamedFramebufferParameteriv(source, GL_SAMPLES, &sourceSamples);
    else
    {
        // GL_SAMPLES describes the draw framebuffer, so the source is bound to slot 0 just for
        // this query; the blit rebinds that slot to the destination.
        BindGLFramebuffer(0, source);
        sourceSamples = GetGLInteger(GL_SAMPLES);
    }
    const bool sameSize = s[2] == d[2] && s[3] == d[3];
    const GLbitfield mask = GLTables::BufferKindMask(bufferKind);
    GLint previousReadBuffer = GL_BACK;
    const bool selectRead = readBuffer != 1 && gl.glReadBuffer != nullptr;
    auto blit = [&](GLuint from, GLuint to, const int* a, const int* b, GLenum filter)
    {
        if (named)
        {
            if (readBuffer != 1)
                gl.glNamedFramebufferReadBuffer(from, from == 0 ? GL_BACK : GLTables::ReadDrawBuffer(readBuffer));
            // GL wants two corners, so {10, 20, 100, 50} is passed as 10, 20, 110, 70.
            gl.glBlitNamedFramebuffer(from, to, a[0], a[1], a[0] + a[2], a[1] + a[3], b[0], b[1], b[0] + b[2],
                                      b[1] + b[3], mask, filter);
            return;
        }
        BindGLFramebuffer(1, from);
        BindGLFramebuffer(0, to);
        if (selectRead)
        {
            // The read buffer selection is stored in the framebuffer object, so it has to be
            // queried after the source is bound and restored before another one replaces it.
            // Framebuffer 0 has no colour attachments, hence GL_BACK.
            previousReadBuffer = GetGLInteger(GL_READ_BUFFER);
            gl.glReadBuffer(from == 0 ? GL_BACK : GLTables::ReadDrawBuffer(readBuffer));
        }
        gl.glBlitFramebuffer(a[0], a[1], a[0] + a[2], a[1] + a[3], b[0], b[1], b[0] + b[2], b[1] + b[3], mask, filter);
        if (selectRead)
            gl.glReadBuffer(GLenum(previousReadBuffer));
    };
    const bool srgbToggle = caps->srgbBlitDisable && (bufferKind & 1) && IsGLCapabilityEnabled(kGLCapFramebufferSRGB);
    if (srgbToggle)
        DisableGLCapability(kGLCapFramebufferSRGB);
    const bool depthOnly = bufferKind == 1 || bufferKind == 2;
    // A single blit is enough when nothing is scaled, the source is not multisampled, or the
    // driver can scale while resolving. It is also the only choice when no intermediate
    // framebuffer was given.
    if (sameSize || sourceSamples <= 0 || caps->hasScaledMultisampleBlit || intermediate == 0)
    {
        const GLenum filter = sameSize || depthOnly ? GL_NEAREST
                              : sourceSamples > 0   ? GLenum(GL_SCALED_RESOLVE_NICEST_EXT)
                                                    : GLenum(GL_LINEAR);
        blit(source, destination, s, d, filter);
    }
    else
    {
        // GL can't normally resolve and scale in one blit. An 800 by 600 multisampled source going
        // to 400 by 300 is first resolved into the intermediate at 800 by 600, then scaled down
        // with linear filtering. The first step keeps the source position too, so the intermediate
        // must cover the source rectangle including its offset.
        const int same[4] = {s[0], s[1], s[2], s[3]};
        blit(source, intermediate, s, same, GL_NEAREST);
        blit(intermediate, destination, same, d, GL_LINEAR);
    }
    if (srgbToggle)
        EnableGLCapability(kGLCapFramebufferSRGB);
    if (named)
        return;
    // Read first, draw last: where both slots share one GL target the last bind decides both, and
    // the draw framebuffer is the one left bound.
    BindGLFramebuffer(1, previousRead);
    BindGLFramebuffer(0, previousDraw);
}

// Kind selects the target: 0 uniform, 1 transform feedback, 2 shader storage, 3 atomic counter. An
// index beyond the tracked slots is ignored without an error; kind 1, for instance, accepts 0 to
// 3.
void GLApiGLES::BindGLBufferBase(int kind, int index, GLuint name)
{
    static const GLenum kTargets[4] = {GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER, GL_SHADER_STORAGE_BUFFER,
                                       GL_ATOMIC_COUNTER_BUFFER};
    GLuint* bindings[4] = {m_UniformBindings, m_FeedbackBindings, m_StorageBindings, m_AtomicBindings};
    static const int kCounts[4] = {64, 4, 24, 8};
    if (kind < 0 || kind > 3 || index < 0 || index >= kCounts[kind] || gl.glBindBufferBase == nullptr)
        return;
    if (m_CacheValid && bindings[kind][index] == name)
        return;
    bindings[kind][index] = name;
    gl.glBindBufferBase(kTargets[kind], GLuint(index), name);
}

void GLApiGLES::CopyGLBufferSubData(GLuint source, GLuint destination, GLintptr readOffset, GLintptr writeOffset,
                                    GLsizeiptr size)
{
    if (gl.glCopyBufferSubData == nullptr)
        return;
    BindGLBuffer(destination, kGLBufferCopyWrite);
    // Binds the read side directly, without the target redirect in BindGLBuffer, but keeps the
    // same record so that later binds see it. Both copy bindings stay in place after the copy.
    if (!m_CacheValid || m_Buffers[kGLBufferCopyRead] != source)
    {
        m_Buffers[kGLBufferCopyRead] = source;
        gl.glBindBuffer(GL_COPY_READ_BUFFER, source);
    }
    gl.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, readOffset, writeOffset, size);
}

void GLApiGLES::SetGLPatchVertices(int count)
{
    if (gl.glPatchParameteri == nullptr || (m_CacheValid && m_PatchVertices == count))
        return;
    m_PatchVertices = count;
    gl.glPatchParameteri(GL_PATCH_VERTICES, count);
}

void GLApiGLES::SetGLPolygonMode(bool line)
{
    if (caps == nullptr || !caps->hasPolygonMode || gl.glPolygonMode == nullptr)
        return;
    if (m_CacheValid && m_PolygonMode == (line ? 1 : 0))
        return;
    m_PolygonMode = line ? 1 : 0;
    // The line offset capability follows the mode, because GL applies polygon offset to lines and
    // to filled polygons through separate switches.
    if (line)
    {
        EnableGLCapability(kGLCapPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        DisableGLCapability(kGLCapPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

// Borrows the active unit and then restores its earlier texture. If the texture was already bound
// there with the same target, a valid cache drops both binds.
void GLApiGLES::GenerateGLMipmaps(GLuint texture, int targetIndex)
{
    const int unit = m_ActiveUnit < 0 ? 0 : m_ActiveUnit;
    const GLuint previous = m_UnitTexture[unit];
    const int previousTarget = m_UnitTarget[unit];
    BindGLTexture(texture, targetIndex);
    gl.glGenerateMipmap(translation->GetTextureTarget(targetIndex));
    BindGLTexture(previous, previousTarget == 0 ? 2 : previousTarget);
}

// Applies to the texture bound on the active unit. The channels are set one at a time because
// OpenGL ES has no combined swizzle parameter. Values outside the table's rows 0 to 8 are ignored.
void GLApiGLES::SetGLTextureSwizzle(int targetIndex, int swizzle)
{
    if (swizzle < 0 || swizzle > 8)
        return;
    const GLenum target = translation->GetTextureTarget(targetIndex);
    const GLenum names[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B, GL_TEXTURE_SWIZZLE_A};
    for (int i = 0; i < 4; ++i)
        gl.glTexParameteri(target, names[i], GLint(kGLSwizzleTable[swizzle][i]));
}

void GLApiGLES::SetGLObjectLabel(int kind, GLuint name, const char* label)
{
    if (caps == nullptr || kind < 0 || kind > 10 || label == nullptr)
        return;
    const GLenum type = GLenum(translation->labelTypes[kind]);
    // The two extensions mark a null-terminated label differently: glObjectLabel takes a negative
    // length, glLabelObjectEXT takes 0.
    if (caps->hasKHRDebug && gl.glObjectLabel != nullptr)
        gl.glObjectLabel(type, name, -1, label);
    else if (caps->hasDebugLabel && gl.glLabelObjectEXT != nullptr)
        gl.glLabelObjectEXT(type, name, 0, label);
}

// Fills red, green, blue, alpha, depth, stencil, samples, sample buffers, then the two coverage
// values. Entries the device can't report stay 0, and on desktop that means the whole array.
void GLApiGLES::QueryGLFramebufferBits(int result[10]) const
{
    for (int i = 0; i < 10; ++i)
        result[i] = 0;
    const GraphicsCaps& graphicsCaps = GetGraphicsCaps();
    // Core contexts ask the bound framebuffer's attachments instead.
    if (IsDesktop())
        return;
    result[0] = GetGLInteger(GL_RED_BITS);
    result[1] = GetGLInteger(GL_GREEN_BITS);
    result[2] = GetGLInteger(GL_BLUE_BITS);
    result[3] = GetGLInteger(GL_ALPHA_BITS);
    result[4] = GetGLInteger(GL_DEPTH_BITS);
    if (graphicsCaps.hasPackedDepthStencil)
        result[5] = GetGLInteger(GL_STENCIL_BITS);
    if (graphicsCaps.hasMultiSample)
    {
        result[6] = GetGLInteger(GL_SAMPLES);
        result[7] = GetGLInteger(GL_SAMPLE_BUFFERS);
    }
    if (caps != nullptr && caps->hasNVCoverageSample)
    {
        result[8] = GetGLInteger(GL_COVERAGE_BUFFERS_NV);
        result[9] = GetGLInteger(GL_COVERAGE_SAMPLES_NV);
    }
}

// glClear obeys the write masks and the scissor test, which are not touched here. ResetGLState
// leaves depth writes off, so a depth clear straight after it has no effect until they are turned
// on.
void GLApiGLES::ClearGL(GLbitfield flags, const float color[4], float depth, int stencil)
{
    if (flags & GL_COLOR_BUFFER_BIT)
        gl.glClearColor(color[0], color[1], color[2], color[3]);
    if (flags & GL_DEPTH_BUFFER_BIT)
    {
        if (gl.glClearDepthf != nullptr)
            gl.glClearDepthf(depth);
        else if (gl.glClearDepth != nullptr)
            gl.glClearDepth(depth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT)
        gl.glClearStencil(stencil);
    gl.glClear(flags);
}

void GLApiGLES::DrawGLArrays(int topology, int first, int count, int instances)
{
    // A program with tessellation stages accepts only GL_PATCHES, so the requested topology is
    // ignored for it. The vertices per patch come from SetGLPatchVertices.
    const GLenum mode = m_ProgramTessellation ? GLenum(GL_PATCHES) : GLTables::Topology(topology);
    if (instances >= 2 && GetGraphicsCaps().hasInstancing && gl.glDrawArraysInstanced != nullptr)
        gl.glDrawArraysInstanced(mode, first, count, instances);
    else
        gl.glDrawArrays(mode, first, count);
}

// Indices are 16-bit and indexOffset counts bytes into the bound element buffer, so starting at
// index 300 means an offset of 600. The element buffer must be bound beforehand.
void GLApiGLES::DrawGLElements(int topology, uintptr_t indexOffset, int count, int baseVertex, int instances)
{
    const GLenum mode = m_ProgramTessellation ? GLenum(GL_PATCHES) : GLTables::Topology(topology);
    const void* offset = reinterpret_cast<const void*>(indexOffset);
    const bool instanced = instances >= 2 && GetGraphicsCaps().hasInstancing;
    if (baseVertex != 0 && caps != nullptr && caps->hasDrawBaseVertex)
    {
        if (instanced && gl.glDrawElementsInstancedBaseVertex != nullptr)
            gl.glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_SHORT, offset, instances, baseVertex);
        else if (gl.glDrawElementsBaseVertex != nullptr)
            gl.glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_SHORT, offset, baseVertex);
        return;
    }
    if (instanced && gl.glDrawElementsInstanced != nullptr)
        gl.glDrawElementsInstanced(mode, count, GL_UNSIGNED_SHORT, offset, instances);
    else
        gl.glDrawElements(mode, count, GL_UNSIGNED_SHORT, offset);
}

// Call with the target context current and its default framebuffer bound, because the binding
// found here becomes m_DefaultFramebuffer. Besides GL itself this rewrites the records, so it is
// also the way to recover after other code has changed GL state.
void GLApiGLES::ResetGLState(GLuint defaultVertexArray)
{
    m_Context = GetCurrentGLContext();
    // Must come before the setters below. With a valid cache they would compare against old
    // records and skip the very calls that bring GL into the known state.
    m_CacheValid = false;
    m_EnabledCaps = 0;
    const bool desktop = IsDesktop();
    const GlesCaps* c = caps;

    DisableGLCapability(kGLCapDepthTest);
    DisableGLCapability(kGLCapBlend);
    DisableGLCapability(kGLCapStencilTest);
    DisableGLCapability(kGLCapPolygonOffsetFill);
    DisableGLCapability(kGLCapScissorTest);
    if (c != nullptr && c->hasSRGBWriteControl)
        DisableGLCapability(kGLCapFramebufferSRGB);
    EnableGLCapability(kGLCapDither);
    if (desktop && GetGraphicsCaps().hasMultiSample)
        EnableGLCapability(kGLCapMultisample);
    if (c != nullptr && c->hasSeamlessCubemap)
        EnableGLCapability(kGLCapTextureCubeMapSeamless);

    gl.glDepthFunc(GL_NEVER);
    gl.glDepthMask(GL_FALSE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GLenum(GL_FRONT), GLenum(GL_BACK)})
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 255);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(255);
    // Forgets the last applied stencil state, which no longer matches the values just sent to GL.
    m_AppliedStencil = nullptr;
    m_AppliedStencilRef = 0;

    m_CullMode = -1;
    SetGLCullMode(2);
    gl.glFrontFace(GL_CW);
    m_PolygonMode = 0;
    if (c != nullptr && c->hasPolygonMode && gl.glPolygonMode != nullptr)
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    // At least one unit is reset even if the device reports none, and never more than the record
    // arrays can hold: a report of 0 gives 1.
    const int units = std::min(std::max(GetGraphicsCaps().maxTexImageUnits, 1), kGLMaxTextureUnits);
    for (int unit = 0; unit < kGLMaxTextureUnits; ++unit)
        m_UnitSampler[unit] = GLuint(-1);
    if (c != nullptr && c->hasSamplerObject && gl.glBindSampler != nullptr)
        for (int unit = 0; unit < units; ++unit)
            BindGLSampler(unit, 0);

    // GLuint(-1) matches no buffer in use, so for targets not bound below, the first later bind
    // reaches GL, even a bind of 0.
    for (GLuint& buffer : m_Buffers)
        buffer = GLuint(-1);
    BindGLBuffer(0, kGLBufferElementArray);
    BindGLBuffer(0, kGLBufferArray);
    if (m_Level != 1)
    {
        BindGLBuffer(0, kGLBufferCopyRead);
        BindGLBuffer(0, kGLBufferCopyWrite);
    }
    // The device may offer more binding points than the arrays track. The limit keeps both the
    // loop and the records within the 64 uniform slots; the loops below do likewise.
    if (c != nullptr && c->hasUniformBuffer)
        for (int i = 0; i < std::min(c->maxUniformBufferBindings, 64); ++i)
            BindGLBufferBase(0, i, 0);
    // No valid patch size is -1, so the next SetGLPatchVertices call is sent.
    m_PatchVertices = -1;
    if (c != nullptr && c->maxTransformFeedbackBuffers > 0)
        for (int i = 0; i < std::min(c->maxTransformFeedbackBuffers, 4); ++i)
            BindGLBufferBase(1, i, 0);
    if (GetGraphicsCaps().hasComputeShaders && c != nullptr)
    {
        for (int i = 0; i < std::min(c->maxShaderStorageBufferBindings, 24); ++i)
            BindGLBufferBase(2, i, 0);
        for (int i = 0; i < std::min(c->maxAtomicCounterBufferBindings, 8); ++i)
            BindGLBufferBase(3, i, 0);
        BindGLBuffer(0, kGLBufferDispatchIndirect);
        BindGLBuffer(0, kGLBufferDrawIndirect);
    }

    gl.glUseProgram(0);
    m_Program = 0;
    m_ProgramTessellation = 0;

    m_ActiveUnit = -1;
    // Runs downwards so that unit 0 is the active one when the loop ends.
    for (int unit = units - 1; unit >= 0; --unit)
    {
        m_UnitTexture[unit] = 0;
        m_UnitTarget[unit] = 2;
        SetGLActiveTextureUnit(unit);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
    }

    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);

    if (c != nullptr && c->hasSeparateReadFramebuffer)
    {
        m_Framebuffer[0] = GLuint(GetGLInteger(GL_DRAW_FRAMEBUFFER_BINDING));
        m_Framebuffer[1] = GLuint(GetGLInteger(GL_READ_FRAMEBUFFER_BINDING));
    }
    else
    {
        // One GL binding serves for drawing and reading here, so both slots start with the same
        // name.
        m_Framebuffer[0] = GLuint(GetGLInteger(GL_FRAMEBUFFER_BINDING));
        m_Framebuffer[1] = m_Framebuffer[0];
    }
    m_DefaultFramebuffer = m_Framebuffer[0];

    m_DefaultVertexArray = defaultVertexArray;
    if (gl.glBindVertexArray != nullptr && defaultVertexArray != 0)
    {
        // Attribute enable flags belong to the bound vertex array, so it has to be bound before
        // the loop below disables them.
        m_VertexArray = defaultVertexArray;
        gl.glBindVertexArray(defaultVertexArray);
    }
    const int attributes = c != nullptr && c->maxAttributes > 0 ? c->maxAttributes : kGLMaxVertexAttributes;
    for (int i = 0; i < attributes; ++i)
        gl.glDisableVertexAttribArray(GLuint(i));
    m_EnabledAttributes = 0;
    for (AttributeRecord& record : m_Attributes)
        record = AttributeRecord{};

    // Comes last: from here on the setters skip calls that match their records, which is right
    // only once those records agree with GL.
    m_CacheValid = true;
}
