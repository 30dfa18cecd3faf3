/*
 * Files a program's parameters under integer name IDs while the program is built, then finds them
 * by ID. The Add methods run first, and a constant buffer has to be in the table before parameters
 * naming its index arrive. Finalize then sorts, which switches FindValue from a linear scan to a
 * binary search. Vertex channel bindings and the outputs of a build, created on first request, are
 * kept alongside.
 */
#include "Runtime/GraphicsDevices/GfxDevice/ProgramParameterTable.h"

#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramSources.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"

#include <algorithm>
#include <cstring>

namespace
{
// The order has to match BuiltinMatrixParam, because the position found here indexes
// builtinMatrices and picks the usage bit.
const char* const kBuiltinMatrixNames[kBuiltinMatrixParamCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0",           "_Object2World",
    "_World2Object",      "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
};

int BuiltinMatrixIndex(const char* name)
{
    for (int i = 0; i < kBuiltinMatrixParamCount; ++i)
        if (std::strcmp(name, kBuiltinMatrixNames[i]) == 0)
            return i;
    return -1;
}

// The lengths 8 and 6 are those of the two prefixes and have to change with them.
bool IsBuiltinName(const char* name)
{
    return std::strncmp(name, "glstate_", 8) == 0 || std::strncmp(name, "orvex_", 6) == 0;
}

void RecordUsage(ShaderBindingUsage* usage, const char* name, int id)
{
    if (usage != nullptr && IsBuiltinName(name))
        usage->builtinNames.push_back(id);
}
} // namespace

ProgramParameterTable::ProgramParameterTable()
{
    std::fill(std::begin(builtinMatrices), std::end(builtinMatrices), -1);
}

void ProgramParameterTable::AddVectorParam(int location, int type, int columns, const char* name, int constantBuffer,
                                           ShaderBindingUsage* usage)
{
    const int id = GetFastPropertyNameID(name);
    const ShaderValueParameter param{id, location, 1, type, 1, columns, false};
    // An index that is negative or past the end puts the parameter among the loose values.
    if (constantBuffer >= 0 && size_t(constantBuffer) < constantBuffers.size())
        constantBuffers[size_t(constantBuffer)].parameters.push_back(param);
    else
        values.push_back(param);
    // Each vector counts as a full 16 bytes, whatever its type or number of columns.
    byteCount += 16;
    RecordUsage(usage, name, id);
}

void ProgramParameterTable::AddMatrixParam(int location, int rows, int columns, const char* name, int constantBuffer,
                                           ShaderBindingUsage* usage)
{
    const int id = GetFastPropertyNameID(name);
    const int builtin = BuiltinMatrixIndex(name);
    // A built-in matrix outside constant buffers leaves only its location and a usage bit:
    // _Object2World, index 2, sets bit value 4. It adds no bytes, and FindValue does not see it.
    // Inside a constant buffer it is stored like other matrices.
    if (builtin >= 0 && constantBuffer < 0)
    {
        builtinMatrices[builtin] = location;
        if (usage != nullptr)
            usage->builtinMatrices |= 1u << builtin;
        return;
    }
    const ShaderValueParameter param{id, location, 1, kShaderParamFloat, rows, columns, true};
    if (constantBuffer >= 0 && size_t(constantBuffer) < constantBuffers.size())
        constantBuffers[size_t(constantBuffer)].parameters.push_back(param);
    else
        values.push_back(param);
    // A 4 by 4 matrix adds 4 + 64 = 68 bytes.
    byteCount += 4 + rows * columns * 4;
    RecordUsage(usage, name, id);
}

void ProgramParameterTable::AddTextureParam(int unit, int sampler, const char* name, int dimension,
                                            ShaderBindingUsage* usage)
{
    const int id = GetFastPropertyNameID(name);
    textures.push_back(ShaderTextureParameter{id, unit, sampler, dimension});
    RecordUsage(usage, name, id);
}

void ProgramParameterTable::AddBufferParam(int binding, const char* name, ShaderBindingUsage* usage, int counterBinding,
                                           int counterOffset)
{
    const int id = GetFastPropertyNameID(name);
    buffers.push_back(ShaderBufferParameter{id, binding, counterBinding, counterOffset});
    RecordUsage(usage, name, id);
}

// Sorts indices, so values itself keeps the order of adding: name IDs 30, 10, 20 give 1, 2, 0.
// Constant buffer parameters are sorted in place. A value added afterwards stays invisible to
// FindValue until this runs again.
void ProgramParameterTable::Finalize()
{
    m_SortedValues.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        m_SortedValues[i] = int(i);
    std::stable_sort(m_SortedValues.begin(), m_SortedValues.end(),
                     [this](int a, int b) { return values[size_t(a)].nameID < values[size_t(b)].nameID; });
    for (ShaderConstantBuffer& buffer : constantBuffers)
        std::stable_sort(buffer.parameters.begin(), buffer.parameters.end(),
                         [](const ShaderValueParameter& a, const ShaderValueParameter& b)
                         { return a.nameID < b.nameID; });
    finalized = true;
}

// The stable sort makes the first added of equal IDs win, as in the linear scan. The pointer leads
// into values, so adding another value can invalidate it.
const ShaderValueParameter* ProgramParameterTable::FindValue(int nameID) const
{
    if (finalized)
    {
        auto found = std::lower_bound(m_SortedValues.begin(), m_SortedValues.end(), nameID,
                                      [this](int index, int id) { return values[size_t(index)].nameID < id; });
        if (found != m_SortedValues.end() && values[size_t(*found)].nameID == nameID)
            return &values[size_t(*found)];
        return nullptr;
    }
    for (const ShaderValueParameter& value : values)
        if (value.nameID == nameID)
            return &value;
    return nullptr;
}

// Name and dimension both have to match, so one name can stand for textures of different
// dimensions.
const ShaderTextureParameter* ProgramParameterTable::FindTexture(int nameID, int dimension) const
{
    for (const ShaderTextureParameter& texture : textures)
        if (texture.nameID == nameID && texture.dimension == dimension)
            return &texture;
    return nullptr;
}

void VertexChannelBindings::Clear()
{
    // Filling with bytes of -1 works because each entry is a single signed byte.
    std::memset(m_Channels, -1, sizeof(m_Channels));
}

// A slot outside 0 to 31 is ignored, and a later bind to the same slot replaces the earlier one.
void VertexChannelBindings::Bind(int channel, int slot)
{
    if (slot >= 0 && slot < kSlotCount)
        m_Channels[slot] = int8_t(channel);
}

// When a channel feeds several slots, the lowest one is returned.
int VertexChannelBindings::SlotOfChannel(int channel) const
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (m_Channels[slot] == channel)
            return slot;
    return -1;
}

uint32_t VertexChannelBindings::ChannelMask() const
{
    uint32_t mask = 0;
    for (int8_t channel : m_Channels)
        if (channel >= 0)
            mask |= 1u << channel;
    return mask;
}

// Mask bits here stand for slots, while in ChannelMask they stand for channels: channel 2 on slot
// 1 gives 2 here and 4 there.
ShaderInputMap VertexChannelBindings::ToInputMap() const
{
    ShaderInputMap map;
    for (int slot = 0; slot < ShaderInputMap::kSlotCount; ++slot)
    {
        map.channels[slot] = m_Channels[slot];
        if (m_Channels[slot] >= 0)
            map.mask |= 1u << slot;
    }
    return map;
}

// Created on first use, so params stays null for a build that never asks for it.
GpuProgramParameters& GpuProgramBuildOutputs::GetOrCreateParams()
{
    if (params == nullptr)
        params = std::make_unique<GpuProgramParameters>();
    return *params;
}

VertexChannelBindings& GpuProgramBuildOutputs::GetOrCreateChannels()
{
    if (channels == nullptr)
        channels = std::make_unique<VertexChannelBindings>();
    return *channels;
}
