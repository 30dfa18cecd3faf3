// Programs from Metal texts, the constant ring, parameter writing and the
// device's matrices.
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GraphicsDevices/Metal/GfxDeviceMetal.h"
#include "Runtime/GraphicsDevices/Metal/MetalDisplay.h"
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace
{
// Truncating float to half, the conversion the engine's tables make.
uint16_t FloatToHalfTruncated(float value)
{
    // Copying the bits through memcpy reads the float's representation without breaking aliasing
    // rules. As a traced case, 1.0 has raw exponent 127 and a zero mantissa, so the rebased
    // exponent is 15 and the result is 0x3C00.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t rawExponent = (bits >> 23) & 0xFF;
    const int exponent = int(rawExponent) - 127 + 15;
    const uint32_t mantissa = bits & 0x7FFFFFu;
    // Infinity and NaN must be caught before the range test below, which would turn a NaN into
    // infinity. The 0x200 bit keeps a NaN a NaN even when its payload sits in the dropped low
    // bits.
    if (rawExponent == 0xFF)
        return uint16_t(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
    // Values of 65536 and above become infinity. 65535 has a rebased exponent of 30, so it passes
    // this test and truncates to 0x7BFF, which is 65504.
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00u);
    // Small values become subnormal halves: the implicit leading one is put back and shifted into
    // place, so 2^-15 gives 0x200. The -10 bound also keeps the shift at 24 or less, inside the
    // width of the integer.
    if (exponent <= 0)
        return exponent < -10 ? uint16_t(sign) : uint16_t(sign | ((mantissa | 0x800000u) >> (14 - exponent)));
    return uint16_t(sign | (uint32_t(exponent) << 10) | (mantissa >> 13));
}

// These sizes have to agree with the strides in WriteConstantMetal, because ParameterExtent uses
// them to decide whether a write fits.
int ElementBytes(int type)
{
    switch (type)
    {
    case kShaderParamBool:
        return 1;
    case kShaderParamHalf:
    case kShaderParamShort:
        return 2;
    default:
        return 4;
    }
}

// Writes count elements converted from floats by the parameter's type.
void WriteConstantMetal(uint8_t* destination, const float* values, int count, int type)
{
    if (type == kShaderParamFloat)
    {
        std::memcpy(destination, values, size_t(count) * 4);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const float v = values[i];
        switch (type)
        {
        case kShaderParamFloat:
            std::memcpy(destination + 4 * i, &v, 4);
            break;
        case kShaderParamBool:
            // Any value other than zero, negative or fractional ones included, is stored as the
            // single byte 1.
            destination[i] = v != 0.0f ? 1 : 0;
            break;
        case kShaderParamHalf:
        {
            const uint16_t h = FloatToHalfTruncated(v);
            std::memcpy(destination + 2 * i, &h, 2);
            break;
        }
        case kShaderParamShort:
        {
            // The fraction is dropped toward zero, then the low 16 bits are kept: -1.7 becomes -1,
            // and 40000 wraps to -25536.
            const int16_t s = int16_t(int32_t(v));
            std::memcpy(destination + 2 * i, &s, 2);
            break;
        }
        default:
        {
            const int32_t n = int32_t(v);
            std::memcpy(destination + 4 * i, &n, 4);
            break;
        }
        }
    }
}

// The clamp makes a column count of zero still write one element, and keeps the count within the
// fixed cases of CopyFloats and the float arrays of the callers.
int VectorElements(const ValueParameter& param)
{
    return std::clamp<int>(param.columns, 1, 4);
}

// Fixed-size copies: a small copy of a size known only at run time costs
// more than the bytes it moves.
inline void CopyFloats(uint8_t* destination, const uint8_t* source, int count)
{
    // Callers pass 1 to 4 for vectors or 16 for a matrix. Any other count would fall to the
    // default and copy 64 bytes.
    switch (count)
    {
    case 1:
        std::memcpy(destination, source, 4);
        break;
    case 2:
        std::memcpy(destination, source, 8);
        break;
    case 3:
        std::memcpy(destination, source, 12);
        break;
    case 4:
        std::memcpy(destination, source, 16);
        break;
    default:
        std::memcpy(destination, source, 64);
        break;
    }
}

// The bytes a parameter takes in its stage area.
inline int64_t ParameterExtent(const ValueParameter& param)
{
    // An array counts as one 16-element matrix whatever its arraySize. The result is the end
    // offset, not a length: a three-column float at index 32 gives 44, and a half matrix at 64
    // gives 96. The 64-bit sum cannot overflow on a large index.
    const bool matrix = param.isMatrix || param.arraySize > 1;
    return int64_t(param.index) + int64_t(matrix ? 16 : VectorElements(param)) * ElementBytes(param.type);
}

void PrintLinesToConsole(const std::string& text)
{
    size_t start = 0;
    // The test includes equality, so an empty text, or one ending in a newline, prints a last
    // empty line. At the end of the text start becomes size + 1, which ends the loop.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        // A line longer than 1023 characters is cut there, and its remainder is not printed.
        const std::string line = text.substr(start, std::min<size_t>(end - start, 1023));
        PrintConsole("%s\n", line.c_str());
        start = end + 1;
    }
}

// Once per parameter set: its table names a constant the layout cannot hold.
void ReportConstantOutsideLayout(const GpuProgramParameters& parameters, const ValueParameter& param, int layout)
{
    // The set is keyed by the address of the parameter set and lasts as long as the process, so a
    // table with several bad constants logs just the first one met.
    static std::set<const GpuProgramParameters*> reported;
    if (!reported.insert(&parameters).second)
        return;
    char message[160];
    std::snprintf(message, sizeof(message), "Metal: constant at offset %d passes its buffer's %d bytes; not written",
                  int(param.index), layout);
    LogMessage(message, 0, __FILE__, __LINE__, kLogModeError);
}
} // namespace

// --- Programs

GpuProgramMetal::GpuProgramMetal(int kind, gpu::Ref<gpu::Function> function)
    : m_Function(std::move(function)), m_Stage(kind)
{
    // The kind, 1 for vertex and 2 for fragment, doubles as the implementation type.
    // SetShadersThreadable and SetResourceName test for these two values before they cast to
    // GpuProgramMetal.
    m_ImplType = kind;
    m_Reserved = 2;
    // A missing entry point does not stop construction: the object exists with a null function and
    // is marked as not supported.
    if (m_Function == nullptr)
        m_NotSupported = 1;
}

// Returns null when compilation fails, after printing the error and then the whole source line by
// line.
gpu::Ref<gpu::Library> CreateLibraryFromSourceMetal(gpu::Device& device, const std::string& source)
{
    gpu::Error error;
    gpu::Ref<gpu::Library> library = device.NewLibraryWithSource(source, &error);
    if (library == nullptr)
    {
        PrintConsole("%s\n%s\n\n", error.description.empty() ? "<unknown>" : error.description.c_str(),
                     error.reason.c_str());
        PrintLinesToConsole(source);
    }
    return library;
}

// Accepts a null library, so a failed compile passes straight through here and ends as a null
// function with its own console message.
gpu::Ref<gpu::Function> GetEntryPointMetal(gpu::Library* library, const char* name)
{
    gpu::Ref<gpu::Function> function = library != nullptr ? library->NewFunction(name) : nullptr;
    if (function == nullptr)
        PrintConsole("Metal: Failed to get shader entry point '%s'\n", name);
    return function;
}

// The returned object is never null, even when the compile fails, so callers learn of failure from
// its not-supported mark. It is allocated with new, and DestroyGpuProgram deletes it.
GpuProgram* CreateGpuProgramMetal(std::string_view text, CreateGpuProgramOutput* /*output*/)
{
    // The first eight characters choose the stage. Every text that does not start with the vertex
    // tag is built as a fragment program.
    const bool vertex = text.substr(0, 8) == "metal_vs";
    const int kind = vertex ? 1 : 2;
    // The source starts after the eight-character tag and one separator. The length test matters
    // because substr throws when its start lies past the end of the text.
    const std::string source(text.size() > 9 ? text.substr(9) : std::string_view());
    GfxDeviceMetal* device = GetCurrentMetalDevice();
    gpu::Device& layerDevice = device != nullptr ? device->GetLayerDevice() : gpu::GetDefaultDevice();
    gpu::Ref<gpu::Library> library = CreateLibraryFromSourceMetal(layerDevice, source);
    gpu::Ref<gpu::Function> function = GetEntryPointMetal(library.get(), "xlatMtlMain");
    return new GpuProgramMetal(kind, std::move(function));
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParameters* parameters, const uint8_t* buffer)
{
    GfxDeviceMetal* device = GetCurrentMetalDevice();
    if (device == nullptr || parameters == nullptr)
        return;
    device->ApplyProgramConstants(*this, *parameters, buffer);
}

void GfxDeviceMetal::ApplyProgramConstants(const GpuProgramMetal& program, const GpuProgramParameters& parameters,
                                           const uint8_t* values)
{
    // This cursor has to move past every value in the stream, used or not, because
    // ApplyTextureParams starts reading wherever it ends up.
    const uint8_t* at = values;
    if (at == nullptr)
        return;
    // The stream holds the global values first; this device reads only the
    // first constant buffer.
    auto skipValue = [&at](const ValueParameter& param)
    { at += (param.isMatrix || param.arraySize > 1) ? GpuProgramParameters::kMatrixBytes : GpuProgramParameters::kVectorBytes; };
    for (const ValueParameter& param : parameters.values)
        skipValue(param);
    const int stage = program.GetStage();
    for (size_t b = 0; b < parameters.constantBuffers.size(); ++b)
    {
        const ConstantBufferParameters& constantBuffer = parameters.constantBuffers[b];
        if (b != 0 || constantBuffer.values.empty())
        {
            for (const ValueParameter& param : constantBuffer.values)
                skipValue(param);
            continue;
        }
        // Offsets and sizes come from the program's table: a parameter that
        // passes its layout is refused, never written past the block.
        uint8_t* destination = m_Ring.contents + m_Ring.blockBase + m_Ring.stageOffsets[stage];
        for (const ValueParameter& param : constantBuffer.values)
        {
            const bool matrix = param.isMatrix || param.arraySize > 1;
            // The value's address is saved and the cursor moved on before the range test, so a
            // refused parameter does not shift the ones after it.
            const uint8_t* value = at;
            skipValue(param);
            if (param.index < 0 || ParameterExtent(param) > constantBuffer.size) [[unlikely]]
            {
                ReportConstantOutsideLayout(parameters, param, constantBuffer.size);
                continue;
            }
            if (param.type == kShaderParamFloat)
            {
                // The stream's floats are the constant's bytes.
                CopyFloats(destination + param.index, matrix ? value + 4 : value, matrix ? 16 : VectorElements(param));
                continue;
            }
            float floats[16];
            // A matrix or array record has four bytes ahead of its 16 floats, hence the offset.
            // For a vector four floats are read, but only as many as it has columns are written.
            std::memcpy(floats, matrix ? value + 4 : value, matrix ? 64 : 16);
            WriteConstantMetal(destination + param.index, floats, matrix ? 16 : VectorElements(param), param.type);
        }
    }
    ApplyTextureParams(at, *this, stage, parameters);
}

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                          const GpuProgramParameters* const parameters[kShaderStageCount],
                                          const uint8_t* const values[kShaderStageCount])
{
    // Two passes are needed. FinishConstantBlockLayout can rotate to another buffer and change
    // both contents and blockBase, so no value may be written until each stage has reserved its
    // area.
    EnsureRenderPassMetal();
    BeginConstantBlockLayout();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        // Programs of another back end are never bound here.
        GpuProgram* program = programs != nullptr ? programs[stage] : nullptr;
        m_Programs[stage] = program != nullptr && (program->GetImplType() == 1 || program->GetImplType() == 2)
                                ? static_cast<GpuProgramMetal*>(program)
                                : nullptr;
        m_Parameters[stage] = parameters != nullptr ? parameters[stage] : nullptr;
        if (m_Programs[stage] != nullptr && m_Parameters[stage] != nullptr &&
            !m_Parameters[stage]->constantBuffers.empty())
            ReserveStageConstants(stage, m_Parameters[stage]->constantBuffers[0].size);
    }
    FinishConstantBlockLayout();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] != nullptr && m_Parameters[stage] != nullptr)
            m_Programs[stage]->ApplyGpuProgram(m_Parameters[stage], values != nullptr ? values[stage] : nullptr);
}

// Writes over the current block, so it belongs after SetShadersThreadable, which lays that block
// out, and before UpdateBuiltinMatrices, which binds it.
void GfxDeviceMetal::SetShaderProperties(const ShaderPropertyBlock* properties)
{
    if (properties == nullptr)
        return;
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] != nullptr && m_Parameters[stage] != nullptr)
            ApplyNamedValuesMetal(*properties, stage);
}

void GfxDeviceMetal::ApplyNamedValuesMetal(const ShaderPropertyBlock& block, int stage)
{
    const GpuProgramParameters& parameters = *m_Parameters[stage];
    const uint32_t* words = block.GetWords();
    const int wordCount = block.GetWordCount();
    // Without a constant buffer the layout is 0, and the extent test below then refuses every
    // value parameter, since an extent is at least 1.
    const int layout = parameters.constantBuffers.empty() ? 0 : parameters.constantBuffers[0].size;
    uint8_t* area = m_Ring.contents + m_Ring.blockBase + m_Ring.stageOffsets[stage];
    for (int i = 0; i < block.GetEntryCount(); ++i)
    {
        const ShaderPropertyEntry& entry = block.GetEntry(i);
        const int count = int(entry.rows) * int(entry.columns);
        // The minimum of one covers entries with no rows or columns: a texture entry still needs
        // one word, its id, to be inside the block.
        if (entry.valueOffset < 0 || entry.valueOffset + std::max(count, 1) > wordCount)
            continue;
        const uint32_t* value = words + entry.valueOffset;
        if (entry.textureDimension != 0)
        {
            const TextureParameter* texture = parameters.FindTextureParam(entry.name, entry.textureDimension);
            if (texture == nullptr)
                continue;
            const GfxTextureBinding binding{texture->unit, texture->sampler, int32_t(value[0])};
            SetTextures(stage, 1, &binding);
            continue;
        }
        int constantBuffer = -1;
        const ValueParameter* param = parameters.FindValueParam(entry.name, &constantBuffer);
        if (param == nullptr || constantBuffer != 0 || param->index < 0 || ParameterExtent(*param) > layout)
            continue;
        // Zero filling matters for a scalar entry that meets a wider parameter: 0.5 written to a
        // four-column float gives 0.5, 0, 0, 0.
        float floats[16] = {};
        if (entry.rows == 4 && entry.columns == 4)
        {
            std::memcpy(floats, value, 64);
            WriteConstantMetal(area + param->index, floats, 16,
                               param->type == kShaderParamFloat ? kShaderParamFloat : kShaderParamHalf);
            continue;
        }
        floats[0] = 0.0f;
        std::memcpy(floats, value, size_t(entry.columns == 4 ? 4 : 1) * 4);
        const int type = param->type == kShaderParamBool ? kShaderParamInt : param->type;
        WriteConstantMetal(area + param->index, floats, VectorElements(*param), type);
    }
}

bool GfxDeviceMetal::IsShaderActive(int stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_Programs[stage] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(void* /*subProgram*/)
{
    // Sub-programs are owned and freed by the shader that holds them.
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    // The program is unbound from every stage first, so later constant writes and matrix updates
    // cannot reach it through a dangling pointer.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_Parameters[stage] = nullptr;
        }
    // Cached pipelines of the program go with it: a later program may take
    // its address.
    for (auto it = m_Pipelines.begin(); it != m_Pipelines.end();)
        if (it->first.vertexProgram == program || it->first.fragmentProgram == program)
            it = m_Pipelines.erase(it);
        else
            ++it;
    // The remembered last pipeline is dropped without checking whose it was. The next lookup then
    // cannot match a key holding the freed address.
    m_HasLastPipeline = false;
    std::memset(&m_LastPipelineKey, 0, sizeof(m_LastPipelineKey));
    m_LastPipelineState = nullptr;
    delete program;
}

void GfxDeviceMetal::SetResourceName(void* program, const char* name)
{
    auto* gpuProgram = static_cast<GpuProgram*>(program);
    if (gpuProgram != nullptr && (gpuProgram->GetImplType() == 1 || gpuProgram->GetImplType() == 2))
        static_cast<GpuProgramMetal*>(gpuProgram)->SetLabel(name);
}

// --- Constant ring

void GfxDeviceMetal::RotateConstantBufferRing()
{
    MetalContext& context = GetMetalContext();
    const int32_t frame = context.frameCounter.load(std::memory_order_acquire);
    const int32_t completed = context.completedFrame.load(std::memory_order_acquire);
    // The stamp is the frame counter read when a buffer became current. With stamp 7 and completed
    // frame 6 the slot gets a new buffer; once frame 7 has completed, the old one is reused.
    m_Ring.current = (m_Ring.current + 1) % ConstantBufferRingMetal::kBufferCount;
    gpu::Ref<gpu::Buffer>& buffer = m_Ring.buffers[m_Ring.current];
    // A buffer the GPU may still read is replaced, never waited for.
    if (buffer == nullptr || m_Ring.stamps[m_Ring.current] > completed)
    {
        buffer = m_Device.NewBuffer(size_t(ConstantBufferRingMetal::kBufferBytes));
        char label[32];
        std::snprintf(label, sizeof(label), "ConstBuffer_%i", int(frame));
        buffer->SetLabel(label);
    }
    m_Ring.stamps[m_Ring.current] = frame;
    // The cached pointer and blockBase change together, so addresses computed from them before a
    // rotation still point into the previous buffer.
    m_Ring.contents = static_cast<uint8_t*>(buffer->Contents());
    m_Ring.blockBase = 0;
}

void GfxDeviceMetal::ResetConstantBlockLayout()
{
    std::fill(std::begin(m_Ring.stageOffsets), std::end(m_Ring.stageOffsets), 0);
    m_Ring.layoutSize = 0;
}

void GfxDeviceMetal::BeginConstantBlockLayout()
{
    // The base moves past the previous block before the reset clears layoutSize; in the reverse
    // order the new block would land on the old one.
    m_Ring.blockBase += m_Ring.layoutSize;
    ResetConstantBlockLayout();
}

void GfxDeviceMetal::ReserveStageConstants(int stage, int size)
{
    if (stage < 0 || stage >= kShaderStageCount)
        return;
    // A layout never outgrows one ring buffer.
    size = std::clamp(size, 0, ConstantBufferRingMetal::kBufferBytes - m_Ring.layoutSize);
    // Stages are packed in call order. Reserving 80 and then 100 bytes gives offsets 0 and 80 and
    // a running size of 180.
    m_Ring.stageOffsets[stage] = m_Ring.layoutSize;
    m_Ring.layoutSize += size;
}

void GfxDeviceMetal::FinishConstantBlockLayout()
{
    // Rounds the block up to a multiple of 64, so 180 becomes 192 and successive blocks start on
    // multiples of 64 from the buffer's start.
    m_Ring.layoutSize = (m_Ring.layoutSize + 63) / 64 * 64;
    m_Ring.layoutSize = std::min(m_Ring.layoutSize, ConstantBufferRingMetal::kBufferBytes);
    if (m_Ring.blockBase + m_Ring.layoutSize > ConstantBufferRingMetal::kBufferBytes)
        RotateConstantBufferRing();
}

// Moves on to a fresh copy of the block, so later writes leave the bytes already bound to the
// encoder alone, while constants that nobody rewrites keep their values.
void GfxDeviceMetal::CommitConstantBlock()
{
    if (m_Ring.layoutSize == 0)
        return;
    const uint8_t* oldBlock = m_Ring.contents + m_Ring.blockBase;
    const int newBase = m_Ring.blockBase + m_Ring.layoutSize;
    // The copy must fit whole: with base 1024 and size 192 the new block starts at 1216 and needs
    // the buffer to reach 1408.
    if (newBase + m_Ring.layoutSize > ConstantBufferRingMetal::kBufferBytes)
    {
        // The old buffer stays alive until its block is copied.
        gpu::Ref<gpu::Buffer> old = m_Ring.buffers[m_Ring.current];
        RotateConstantBufferRing();
        // The rotation has set blockBase to 0, so the start of the new contents is the new block.
        // Stage offsets are relative to the base and stay valid.
        std::memcpy(m_Ring.contents, oldBlock, size_t(m_Ring.layoutSize));
        return;
    }
    m_Ring.blockBase = newBase;
    std::memcpy(m_Ring.contents + newBase, oldBlock, size_t(m_Ring.layoutSize));
}

void GfxDeviceMetal::BindStageConstants(int stage, gpu::RenderEncoder* encoder)
{
    if (encoder == nullptr)
        return;
    // The offset names the current block, so binding has to come before CommitConstantBlock moves
    // the base.
    const gpu::Buffer* buffer = m_Ring.buffers[m_Ring.current].get();
    if (stage == 1)
        encoder->SetVertexBuffer(buffer, m_Ring.blockBase + m_Ring.stageOffsets[1], 0);
    else
        encoder->SetFragmentBuffer(buffer, m_Ring.blockBase + m_Ring.stageOffsets[2], 0);
}

void GfxDeviceMetal::UpdateBuiltinMatrices()
{
    // The result is discarded; the call is there so that m_Transforms.worldView is up to date when
    // the loop below reads it directly.
    m_Transforms.WorldView();
    EnsureRenderPassMetal();
    gpu::RenderEncoder* encoder = GetMetalContext().encoder.get();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        if (m_Programs[stage] == nullptr)
            continue;
        const GpuProgramParameters* parameters = m_Parameters[stage];
        if (parameters != nullptr)
        {
            const int layout = parameters->constantBuffers.empty() ? 0 : parameters->constantBuffers[0].size;
            uint8_t* area = m_Ring.contents + m_Ring.blockBase + m_Ring.stageOffsets[stage];
            for (int binding = 0; binding < kBuiltinMatrixParamCount; ++binding)
            {
                const int offset = parameters->builtinMatrices[binding].index;
                // A negative offset means the program does not use that matrix. The other test
                // keeps all 64 bytes inside the stage's first constant buffer.
                if (offset < 0 || offset + 64 > layout)
                    continue;
                Matrix4x4f matrix;
                ComputeBuiltinMatrix(binding, m_DeviceProjection, m_Transforms.world, m_Transforms.worldView, matrix);
                std::memcpy(area + offset, matrix.GetPtr(), 64);
            }
        }
        BindStageConstants(stage, encoder);
    }
    // Runs once, after all stages are bound, because they share one block and a commit between
    // them would bind them to different copies.
    CommitConstantBlock();
}

// --- Matrices

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_Transforms.SetWorld(matrix);
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_Transforms.SetView(matrix, m_DeviceProjection);
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // m_Transforms keeps the matrix as given, while m_DeviceProjection holds the converted copy
    // that the built-in matrices and SetViewMatrix use.
    m_Transforms.SetProjection(matrix);
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, m_InvertProjectionMatrix);
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable)
{
    // Setting the same value again returns early, so it does not mark the projection, raster or
    // depth-stencil state dirty.
    if (enable == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    m_Transforms.dirty |= kTransformDirtyProjection;
    m_RasterDirty = m_DepthStencilDirty = true;
}
