// Compute programs and buffers, random-write targets and the memory-barrier
// bookkeeping the device's draws, dispatches and uploads consult.
#include "Runtime/GraphicsDevices/OpenGLES/ComputeGLES.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevices/OpenGLES/BuffersGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/GfxDeviceGLES.h"
#include "Runtime/GraphicsDevices/OpenGLES/TexturesGLES.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstdio>
#include <cstring>

namespace
{
// Indexed by barrier kind, in the same order as m_LastBarrier. A kind is a table index and not a
// bit position: the GL bits skip 0x10, so kind 5 is GL_COMMAND_BARRIER_BIT, 0x40, and not 1 << 5.
constexpr uint32_t kBarrierBits[GfxDeviceGLES::kBarrierKindCount] = {
    GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT,       GL_UNIFORM_BARRIER_BIT,
    GL_TEXTURE_FETCH_BARRIER_BIT,       GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
    GL_PIXEL_BUFFER_BARRIER_BIT,        GL_TEXTURE_UPDATE_BARRIER_BIT,      GL_BUFFER_UPDATE_BARRIER_BIT,
    GL_FRAMEBUFFER_BARRIER_BIT,         GL_TRANSFORM_FEEDBACK_BARRIER_BIT,  GL_ATOMIC_COUNTER_BARRIER_BIT,
    GL_SHADER_STORAGE_BARRIER_BIT};
static_assert(GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT == 0x1 && GL_SHADER_STORAGE_BARRIER_BIT == 0x2000);

// These are positions in kBarrierBits, so reordering or inserting a table entry means renumbering
// them as well.
constexpr int kKindTextureFetch = 3, kKindImageAccess = 4, kKindCommand = 5, kKindBufferUpdate = 8,
              kKindAtomicCounter = 11, kKindShaderStorage = 12;
// Room for 256 four-byte counters in each counter buffer; the last offset that BindStorageBuffer
// accepts is 1020.
constexpr int kCounterBufferSize = 1024;
constexpr int kUsageConstant = 6, kUsageCompute = 7, kUsageCounter = 8;

bool HasCompute()
{
    return GetGraphicsCaps().hasComputeShaders != 0;
}

// Takes a buffer from the pool and clears its first size bytes through a write mapping, since
// storage coming from the pool can't be assumed to be zero. The caller owns the result and hands
// it back with Release.
DataBufferGLES* AcquireZeroed(int size, int usage)
{
    DataBufferGLES* buffer = BufferManagerGLES::Get().Acquire(size, usage);
    buffer->EnsureStorage(size);
    if (void* bytes = buffer->Map(0, size, GL_MAP_WRITE_BIT))
    {
        std::memset(bytes, 0, size_t(size));
        buffer->Unmap();
    }
    return buffer;
}
} // namespace

// Translates a kind into its GL bit. A kind out of range gives 0, which adds nothing when combined
// into a mask.
uint32_t GfxDeviceGLES::BarrierBit(int kind)
{
    return kind >= 0 && kind < kBarrierKindCount ? kBarrierBits[kind] : 0;
}

// Issues one barrier at once, for CPU-side access that can't wait for the next draw or dispatch.
// It does nothing when a barrier of this kind already covers the write. The kind is used as an
// index unchecked, so it must be a valid one.
void GfxDeviceGLES::CheckBarrierNow(uint64_t writeGeneration, int kind)
{
    if (writeGeneration <= m_LastBarrier[kind])
        return;
    m_Api.gl.glMemoryBarrier(kBarrierBits[kind]);
    // The barrier is recorded under the current generation before that moves on, so later writes
    // compare as newer. Example: at generation 5 a binding marks its write 6 and the draw advances
    // to 6. A check then finds 6 above the last barrier, issues, records 6 and moves to 7; a
    // second check sees 6 <= 6 and returns.
    m_LastBarrier[kind] = m_BarrierGeneration;
    m_BarrierGeneration += 1;
    m_PendingBarriers &= ~kBarrierBits[kind];
}

void GfxDeviceGLES::IssuePendingBarriers()
{
    // Every draw and dispatch closes a generation, also without barriers:
    // bindings before it mark their writes with the generation after the
    // current one, and a barrier issued later has to count as covering them.
    if (m_PendingBarriers == 0)
    {
        m_BarrierGeneration += 1;
        return;
    }
    // Only kinds in the issue mask go out now. With 0x2008 pending and a mask holding just 0x2000,
    // the call issues 0x2000 and leaves 0x8 pending for a later call.
    const uint32_t issue = m_PendingBarriers & m_BarrierIssueMask;
    if (issue != 0)
    {
        m_Api.gl.glMemoryBarrier(issue);
        // Each issued kind remembers the generation it covers. Writes bound for the coming draw
        // carry the current generation plus one, so they stay above this value and still call for
        // a barrier afterwards.
        for (int kind = 0; kind < kBarrierKindCount; ++kind)
            if (issue & kBarrierBits[kind])
                m_LastBarrier[kind] = m_BarrierGeneration;
        m_PendingBarriers &= ~issue;
    }
    m_BarrierGeneration += 1;
    m_BarrierIssueMask = kDrawBarrierMask;
}

// Returns null for an unknown ID, which the callers treat as nothing to do. The map keeps
// ownership of the record, so the pointer is good until DestroyComputeBuffer is called for that
// ID.
ComputeBufferGLES* GfxDeviceGLES::FindComputeBuffer(int bufferID)
{
    auto found = m_ComputeBuffers.find(bufferID);
    return found == m_ComputeBuffers.end() ? nullptr : found->second;
}

// Random-write targets.
void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, int textureID)
{
    if (index < 0 || index >= 8)
    {
        LogMessage("Random write target index out of bounds", 0, __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    // The highest slot set so far bounds the loops in BindRandomWriteTargets and
    // ClearRandomWriteTargets, so a slot written without raising it could be skipped by both.
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteTextures[index] = textureID;
    // A slot holds either a texture or a buffer. Zeroing the other ID matters because
    // BindRandomWriteTargets looks at the texture first, and a stale texture ID would hide a
    // buffer set later.
    m_RandomWriteBuffers[index] = 0;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, int bufferID)
{
    if (index < 0 || index >= 8)
    {
        LogMessage("Random write target index out of bounds", 0, __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteBuffers[index] = bufferID;
    m_RandomWriteTextures[index] = 0;
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_RandomWriteHighest; ++i)
    {
        m_RandomWriteTextures[i] = 0;
        m_RandomWriteBuffers[i] = 0;
    }
    // With -1 the loop in BindRandomWriteTargets runs zero times, so draws without targets cost
    // nothing here.
    m_RandomWriteHighest = -1;
}

// Before each draw: the targets as images and written storage buffers.
void GfxDeviceGLES::BindRandomWriteTargets()
{
    for (int i = 0; i <= m_RandomWriteHighest; ++i)
    {
        if (m_RandomWriteTextures[i] != 0)
            BindImage(i, m_RandomWriteTextures[i]);
        else if (m_RandomWriteBuffers[i] != 0)
            BindStorageBuffer(m_RandomWriteBuffers[i], i, -1, -1, false, false, true);
    }
}

// Binds level 0 of a render texture, with all its layers, for image reads and writes. The GL image
// format comes from the render-texture format recorded for the ID, so a texture without such a
// record is skipped silently, while a format that doesn't support random writes is logged.
void GfxDeviceGLES::BindImage(int unit, int textureID)
{
    auto format = m_RenderTextureFormats.find(textureID);
    GLESTexture* texture = FindGLESTexture(textureID);
    if (format == m_RenderTextureFormats.end() || texture == nullptr)
        return;
    const int rtFormat = format->second;
    if (rtFormat < 0 || rtFormat >= kRenderTextureFormatCount || !GetGraphicsCaps().supportsRandomWriteFormat[rtFormat])
    {
        LogMessage("Bad render texture format for random writes: Not supported as GL image unit format.", 0, __FILE__,
                   __LINE__, kLogModeWarning);
        return;
    }
    // The barrier request needs the generation of the previous write, so it has to come before the
    // next line replaces it. The new mark is one ahead because the write happens in the draw or
    // dispatch still to come, which closes the current generation.
    AddPendingBarrier(texture->writeGeneration, kKindImageAccess);
    texture->writeGeneration = m_BarrierGeneration + 1;
    m_Api.gl.glBindImageTexture(GLuint(unit), texture->name, 0, GL_TRUE, 0, GL_READ_WRITE,
                                m_Api.translation->GetRenderTextureFormat(rtFormat));
}

// Counter buffers are made on first use and shared by the compute buffers bound with the same
// counter index, each using its own offset. With create false the result may be null, as it is for
// an index outside 0 to 7.
DataBufferGLES* GfxDeviceGLES::GetCounterBuffer(int counterIndex, bool create)
{
    if (counterIndex < 0 || counterIndex >= 8)
        return nullptr;
    if (m_CounterBuffers[counterIndex] == nullptr && create)
        m_CounterBuffers[counterIndex] = AcquireZeroed(kCounterBufferSize, kUsageCounter);
    return m_CounterBuffers[counterIndex];
}

// Binds a compute buffer and, when a valid counter is given, the counter buffer that goes with it.
// Pass -1 for the counter index to bind the storage alone. An unknown or zero ID leaves the
// binding point as it was.
void GfxDeviceGLES::BindStorageBuffer(int bufferID, int binding, int counterIndex, int counterOffset, bool resetCounter,
                                      bool markRead, bool written)
{
    ComputeBufferGLES* buffer = bufferID != 0 ? FindComputeBuffer(bufferID) : nullptr;
    if (buffer == nullptr)
        return;
    m_Api.BindGLBufferBase(2, binding, buffer->dataBuffer->GetName());
    if (markRead)
        buffer->dataBuffer->MarkDrawUse();
    // As in BindImage, the requests read the old write generation and so must precede the update
    // for written buffers. A buffer with indirect arguments also asks for the command barrier,
    // because its contents may be read as draw or dispatch parameters and not just by shaders.
    AddPendingBarrier(buffer->writeGeneration, kKindShaderStorage);
    if (buffer->flags & kComputeBufferIndirectArgs)
        AddPendingBarrier(buffer->writeGeneration, kKindCommand);
    if (written)
    {
        buffer->writeGeneration = m_BarrierGeneration + 1;
        buffer->dataBuffer->MarkDrawUse();
    }
    // Returning here keeps the counter index and offset of an earlier binding, so
    // CopyComputeBufferCount can still find the count after the buffer has been bound without a
    // counter.
    if (counterIndex < 0 || counterOffset < 0 || counterIndex >= 8 ||
        counterOffset > kCounterBufferSize - int(sizeof(uint32_t)))
        return;
    buffer->counterIndex = counterIndex;
    buffer->counterOffset = counterOffset;
    DataBufferGLES* counters = GetCounterBuffer(counterIndex, true);
    // Clears just this buffer's four bytes, since other compute buffers may keep their counts in
    // the same counter buffer.
    if (resetCounter)
        if (void* word = counters->Map(counterOffset, 4, GL_MAP_WRITE_BIT))
        {
            std::memset(word, 0, 4);
            counters->Unmap();
        }
    m_Api.BindGLBufferBase(3, counterIndex, counters->GetName());
}

// Compute buffers.
void GfxDeviceGLES::CreateComputeBuffer(int bufferID, size_t count, size_t stride, uint32_t flags)
{
    if (!HasCompute() || count * stride == 0 || count * stride > size_t(INT32_MAX))
        return;
    if (FindComputeBuffer(bufferID) != nullptr)
        DestroyComputeBuffer(bufferID);
    ComputeBufferGLES* record = ORVEX_NEW(kMemGfxDevice, ComputeBufferGLES);
    record->dataBuffer = AcquireZeroed(int(count * stride), kUsageCompute);
    record->counterIndex = -1;
    record->counterOffset = 0;
    record->count = int32_t(count);
    record->stride = int32_t(stride);
    record->flags = flags;
    // Zero is not above any recorded barrier generation, so CheckBarrierNow issues nothing for
    // this buffer until something writes to it.
    record->writeGeneration = 0;
    m_ComputeBuffers[bufferID] = record;
}

void GfxDeviceGLES::DestroyComputeBuffer(int bufferID)
{
    auto found = m_ComputeBuffers.find(bufferID);
    if (found == m_ComputeBuffers.end())
        return;
    // The data buffer goes back to the pool first, as the record holds the pointer to it; the
    // record is deleted next and the map entry erased last, since the iterator is used until then.
    BufferManagerGLES::Get().Release(found->second->dataBuffer);
    ORVEX_DELETE(kMemGfxDevice, found->second);
    m_ComputeBuffers.erase(found);
}

void GfxDeviceGLES::SetComputeBufferData(int bufferID, const void* data, size_t size)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(bufferID);
    if (buffer == nullptr || data == nullptr || size > size_t(INT32_MAX))
        return;
    // Storage the GPU may still be using, or that is too small, is swapped for another buffer from
    // the pool instead of being overwritten. The GL name may change with it, so code must read it
    // from the record again and not keep it. Storage that stays in place needs earlier shader
    // writes ordered before the upload, hence the barrier in the other branch.
    if (buffer->dataBuffer->IsInFlight() || size_t(buffer->dataBuffer->GetSize()) < size)
    {
        BufferManagerGLES::Get().Release(buffer->dataBuffer);
        buffer->dataBuffer = BufferManagerGLES::Get().Acquire(int(size), kUsageCompute);
        buffer->dataBuffer->EnsureStorage(int(size));
    }
    else
        CheckBarrierNow(buffer->writeGeneration, kKindBufferUpdate);
    buffer->dataBuffer->Upload(0, int(size), data);
    // The upload happens now and not in a coming draw, so it is marked with the current
    // generation, without the plus one that bindings use. A barrier issued at the next draw
    // records this same generation and thereby covers it.
    buffer->writeGeneration = m_BarrierGeneration;
    if (m_LastBarrier[kKindBufferUpdate] != m_BarrierGeneration)
        m_PendingBarriers |= kBarrierBits[kKindBufferUpdate];
}

void GfxDeviceGLES::GetComputeBufferData(int bufferID, void* destination, size_t size)
{
    ComputeBufferGLES* buffer = FindComputeBuffer(bufferID);
    if (buffer == nullptr || destination == nullptr)
        return;
    // Never read past the storage.
    size = std::min(size, size_t(buffer->dataBuffer->GetSize()));
    // Shader writes must be made visible before the mapping reads them. If the map fails, or the
    // buffer is smaller than requested, the bytes not copied stay untouched in the destination.
    CheckBarrierNow(buffer->writeGeneration, kKindBufferUpdate);
    if (const void* bytes = buffer->dataBuffer->Map(0, int(size), GL_MAP_READ_BIT))
    {
        std::memcpy(destination, bytes, size);
        buffer->dataBuffer->Unmap();
    }
}

// Copies the four-byte hidden counter of the source into the destination on the GL side, without
// reading it back to the CPU. The source must have been bound with a counter at least once.
void GfxDeviceGLES::CopyComputeBufferCount(int sourceID, int destinationID, uint32_t destinationOffset)
{
    ComputeBufferGLES* source = FindComputeBuffer(sourceID);
    ComputeBufferGLES* destination = FindComputeBuffer(destinationID);
    if (source == nullptr || destination == nullptr || source->counterIndex < 0)
        return;
    CheckBarrierNow(source->writeGeneration, kKindBufferUpdate);
    CheckBarrierNow(source->writeGeneration, kKindAtomicCounter);
    // Barriers are tracked by kind and not by buffer, so this check often costs nothing. If both
    // buffers were last written in generation 6, the first check issues the buffer-update barrier
    // and records at least 6, and this one returns early.
    CheckBarrierNow(destination->writeGeneration, kKindBufferUpdate);
    DataBufferGLES* counters = GetCounterBuffer(source->counterIndex, false);
    // The sum is made in 64 bits so that an offset near the top of the 32-bit range can't wrap
    // round and pass the test.
    if (counters == nullptr || uint64_t(destinationOffset) + 4 > uint64_t(destination->dataBuffer->GetSize()))
        return;
    destination->dataBuffer->CopyFrom(*counters, source->counterOffset, int(destinationOffset), 4);
}

// Compute programs.
void* GfxDeviceGLES::CreateComputeProgram(const uint8_t* source, size_t size)
{
    if (!HasCompute() || source == nullptr)
        return nullptr;
    // The source may lack a terminating zero, so strnlen stops at size bytes or at the first zero,
    // whichever comes first, and the string adds the terminator that c_str needs.
    const std::string text(reinterpret_cast<const char*>(source), strnlen(reinterpret_cast<const char*>(source), size));
    GLuint shader = CompileGLShader(m_Api, 5, text.c_str());
    if (!CheckGLShader(m_Api, shader))
    {
        DeleteGLShader(m_Api, shader);
        return nullptr;
    }
    GLuint program = m_Api.gl.glCreateProgram();
    m_Api.gl.glAttachShader(program, shader);
    m_Api.gl.glLinkProgram(program);
    DeleteGLShader(m_Api, shader);
    if (!CheckGLProgram(m_Api, program))
    {
        LogMessage("ERROR: Unable to link compute shader!", 0, __FILE__, __LINE__, kLogModeError);
        DeleteGLProgram(m_Api, program);
        program = GLuint(-1);
    }
    ComputeProgramGLES* record = ORVEX_NEW(kMemGfxDevice, ComputeProgramGLES);
    record->program = program;
    record->loggedInvalid = false;
    return record;
}

void GfxDeviceGLES::DestroyComputeProgram(void*& program)
{
    if (program == nullptr)
        return;
    ComputeProgramGLES* record = static_cast<ComputeProgramGLES*>(program);
    DeleteGLProgram(m_Api, record->program);
    ORVEX_DELETE(kMemGfxDevice, record);
    program = nullptr;
}

// A record whose link failed is kept for its holders but never used.
static bool UsableProgram(ComputeProgramGLES* record)
{
    if (record == nullptr)
        return false;
    if (record->program != GLuint(-1) && record->program != 0)
        return true;
    // The flag limits the message to one per record, as a failed program may be dispatched or
    // given uniforms every frame.
    if (!record->loggedInvalid)
    {
        record->loggedInvalid = true;
        LogMessage("ComputeShader: the program failed to link; it is not used", 0, __FILE__, __LINE__, kLogModeError);
    }
    return false;
}

// Resources must be bound before this call, because their bindings queue the barriers that are
// issued here just ahead of the dispatch.
void GfxDeviceGLES::DispatchComputeProgram(void* program, unsigned x, unsigned y, unsigned z)
{
    ComputeProgramGLES* record = static_cast<ComputeProgramGLES*>(program);
    if (!UsableProgram(record))
        return;
    m_Api.UseGLProgram(record->program);
    // GL now has the compute program in use, so the device's note of its current program no longer
    // holds and is dropped.
    m_CurrentProgram = nullptr;
    m_BarrierIssueMask = kDispatchBarrierMask;
    // This also closes the generation, which makes the marks set by this dispatch's bindings equal
    // to the new current one. It has to run after the mask is chosen and before glDispatchCompute.
    IssuePendingBarriers();
    m_Api.gl.glDispatchCompute(x, y, z);
}

// Fills every entry of out, with null where the size is zero or compute is missing; the other
// functions that take these arrays skip null entries.
void GfxDeviceGLES::CreateComputeConstantBufferArray(unsigned count, const uint32_t* sizes, void** out)
{
    for (unsigned i = 0; i < count; ++i)
        out[i] =
            HasCompute() && sizes[i] > 0 ? BufferManagerGLES::Get().Acquire(int(sizes[i]), kUsageConstant) : nullptr;
    for (unsigned i = 0; i < count; ++i)
        if (out[i] != nullptr)
            static_cast<DataBufferGLES*>(out[i])->EnsureStorage(int(sizes[i]));
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(unsigned count, void** buffers)
{
    for (unsigned i = 0; i < count; ++i)
    {
        if (buffers[i] != nullptr)
            BufferManagerGLES::Get().Release(static_cast<DataBufferGLES*>(buffers[i]));
        // Clearing the entry keeps a second call on the same array from releasing a buffer twice.
        buffers[i] = nullptr;
    }
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(void* program, const ComputeUniformDesc& uniform, size_t size,
                                                 const void* data)
{
    ComputeProgramGLES* record = static_cast<ComputeProgramGLES*>(program);
    if (!UsableProgram(record) || data == nullptr)
        return;
    // Both counts are in four-byte elements. An array of two 4 by 4 matrices expects 4 * 4 * 2 =
    // 32, which is 128 bytes of data. Extra data is harmless because GL is told the array size and
    // reads no further, but too little would make it read past the end, so that case returns.
    const int expected = uniform.columns * uniform.rows * uniform.arraySize;
    const int given = int(size / 4);
    char message[256];
    if (given > expected)
    {
        std::snprintf(message, sizeof(message),
                      "ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess "
                      "data is being discarded.",
                      given, expected);
        LogMessage(message, 0, __FILE__, __LINE__, kLogModeWarning);
    }
    else if (given < expected)
    {
        std::snprintf(message, sizeof(message),
                      "ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set "
                      "uniform.",
                      given, expected);
        LogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    const GLEntryPoints& gl = m_Api.gl;
    const GLuint p = record->program;
    const GLint at = uniform.location;
    const GLsizei n = uniform.arraySize;
    // The same bytes are viewed as three types, and the base type picks the view: 0 float, 1
    // signed, 2 unsigned. The glProgramUniform calls name their program, so it needn't be the one
    // in use.
    const float* f = static_cast<const float*>(data);
    const GLint* i = static_cast<const GLint*>(data);
    const GLuint* u = static_cast<const GLuint*>(data);
    const int c = uniform.columns, r = uniform.rows;
    if (uniform.baseType == 0 && r == 1)
    {
        using Setter = PFNGLPROGRAMUNIFORM1FVPROC;
        const Setter setters[4] = {gl.glProgramUniform1fv, gl.glProgramUniform2fv, gl.glProgramUniform3fv,
                                   gl.glProgramUniform4fv};
        if (c >= 1 && c <= 4 && setters[c - 1] != nullptr)
            setters[c - 1](p, at, n, f);
    }
    else if (uniform.baseType == 0 && r >= 2 && r <= 4 && c >= 2 && c <= 4)
    {
        using Setter = PFNGLPROGRAMUNIFORMMATRIX2FVPROC;
        // The first index is the row count and the second the column count, while GL names
        // matrices by columns first. Three rows by four columns picks setters[1][2],
        // glProgramUniformMatrix3x4fv, so each row of the description is passed as one GL column
        // of four floats, without transposing.
        const Setter setters[3][3] = {
            {gl.glProgramUniformMatrix2fv, gl.glProgramUniformMatrix2x3fv, gl.glProgramUniformMatrix2x4fv},
            {gl.glProgramUniformMatrix3x2fv, gl.glProgramUniformMatrix3fv, gl.glProgramUniformMatrix3x4fv},
            {gl.glProgramUniformMatrix4x2fv, gl.glProgramUniformMatrix4x3fv, gl.glProgramUniformMatrix4fv}};
        if (setters[r - 2][c - 2] != nullptr)
            setters[r - 2][c - 2](p, at, n, GL_FALSE, f);
    }
    else if (uniform.baseType == 1 && c >= 1 && c <= 4)
    {
        using Setter = PFNGLPROGRAMUNIFORM1IVPROC;
        const Setter setters[4] = {gl.glProgramUniform1iv, gl.glProgramUniform2iv, gl.glProgramUniform3iv,
                                   gl.glProgramUniform4iv};
        if (setters[c - 1] != nullptr)
            setters[c - 1](p, at, n, i);
    }
    else if (uniform.baseType == 2 && c >= 1 && c <= 4)
    {
        using Setter = PFNGLPROGRAMUNIFORM1UIVPROC;
        const Setter setters[4] = {gl.glProgramUniform1uiv, gl.glProgramUniform2uiv, gl.glProgramUniform3uiv,
                                   gl.glProgramUniform4uiv};
        if (setters[c - 1] != nullptr)
            setters[c - 1](p, at, n, u);
    }
}

// Uploads the constant buffers marked dirty and binds every one that has a binding point, changed
// or not. Entries of buffers may be replaced, so the caller must keep using the same array
// afterwards.
void GfxDeviceGLES::UpdateComputeResources(unsigned count, void** buffers, uint32_t dirtyMask, const uint8_t* data,
                                           const uint32_t* sizes, const uint32_t* offsets, const int32_t* bindings)
{
    for (unsigned i = 0; i < count; ++i)
    {
        DataBufferGLES* buffer = static_cast<DataBufferGLES*>(buffers[i]);
        if (bindings[i] < 0 || buffer == nullptr)
            continue;
        // The mask has 32 bits, and shifting by 32 or more is undefined, so buffers from index 32
        // on are bound without an upload.
        if (i < 32 && (dirtyMask & (1u << i)) && data != nullptr)
        {
            if (buffer->IsInFlight())
            {
                // The caller's entry takes the fresh buffer; the pool keeps
                // the old storage until the GPU is done with it.
                DataBufferGLES* fresh = BufferManagerGLES::Get().Acquire(int(sizes[i]), kUsageConstant);
                BufferManagerGLES::Get().Release(buffer);
                buffers[i] = fresh;
                buffer = fresh;
            }
            buffer->EnsureStorage(int(sizes[i]));
            buffer->Upload(0, int(sizes[i]), data + offsets[i]);
        }
        m_Api.BindGLBufferBase(0, bindings[i], buffer->GetName());
    }
}

// Binds textures, then buffers that are read, then those that are written. Barriers are only
// queued here and go out with the dispatch that follows.
void GfxDeviceGLES::UpdateComputeResources2(const ComputeResourceBindings& resources)
{
    for (int i = 0; i < resources.textureCount; ++i)
    {
        const ComputeTextureBinding& binding = resources.textures[i];
        if (binding.textureID == 0)
            continue;
        GLESTexture* texture = FindGLESTexture(binding.textureID);
        if (texture == nullptr)
            continue;
        AddPendingBarrier(texture->writeGeneration, kKindTextureFetch);
        BindTextureToUnit(binding.unit, texture->name, texture->dimension, binding.samplerKind);
    }
    for (int i = 0; i < resources.bufferCount; ++i)
    {
        const ComputeBufferBinding& binding = resources.buffers[i];
        BindStorageBuffer(binding.id, binding.binding, binding.counterIndex, binding.counterOffset,
                          binding.resetCounter != 0, true, false);
    }
    for (int i = 0; i < resources.writableCount; ++i)
    {
        const ComputeBufferBinding& binding = resources.writables[i];
        // A negative binding marks an image and not a buffer: the sign bit is the flag and the low
        // 31 bits are the image unit. The bit pattern 0x80000002, for example, binds to unit 2.
        if (binding.binding < 0)
            BindImage(binding.binding & 0x7FFFFFFF, binding.id);
        else
            BindStorageBuffer(binding.id, binding.binding, binding.counterIndex, binding.counterOffset,
                              binding.resetCounter != 0, false, true);
    }
}
