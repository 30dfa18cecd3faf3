#pragma once
// The parameters a built GPU program exposes, filled by the device while it
// discovers the program's uniforms and read when values are uploaded.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3,
    kShaderParamShort = 4,
    kShaderParamUInt = 5,
};

// Built-in matrices a program may use, in the table's order.
enum BuiltinMatrixParam
{
    kBuiltinMatrixParamMVP,
    kBuiltinMatrixParamMV,
    kBuiltinMatrixParamObject2World,
    kBuiltinMatrixParamWorld2Object,
    kBuiltinMatrixParamTransposeMV,
    kBuiltinMatrixParamInvTransMV,
    kBuiltinMatrixParamCount
};

struct ShaderValueParameter
{
    int nameID;
    int location;
    int arraySize;
    int type;
    int rows;
    int columns;
    bool isMatrix;
};

struct ShaderTextureParameter
{
    int nameID;
    int unit;
    int sampler;
    int dimension;
};

struct ShaderBufferParameter
{
    int nameID;
    int binding;
    int counterBinding;
    int counterOffset;
};

struct ShaderConstantBuffer
{
    int nameID;
    int size;
    int binding;
    std::vector<ShaderValueParameter> parameters;
};

struct ShaderImageParameter
{
    int nameID;
    int binding;
};

// Which built-in names a program uses.
struct ShaderBindingUsage
{
    uint32_t builtinMatrices = 0;
    std::vector<int> builtinNames;
};

class ProgramParameterTable
{
public:
    ProgramParameterTable();

    void AddVectorParam(int location, int type, int columns, const char* name, int constantBuffer,
                        ShaderBindingUsage* usage);
    void AddMatrixParam(int location, int rows, int columns, const char* name, int constantBuffer,
                        ShaderBindingUsage* usage);
    void AddTextureParam(int unit, int sampler, const char* name, int dimension, ShaderBindingUsage* usage);
    void AddBufferParam(int binding, const char* name, ShaderBindingUsage* usage, int counterBinding,
                        int counterOffset);
    void Finalize();

    const ShaderValueParameter* FindValue(int nameID) const;
    const ShaderTextureParameter* FindTexture(int nameID, int dimension) const;

    std::vector<ShaderValueParameter> values;
    std::vector<ShaderTextureParameter> textures;
    std::vector<ShaderBufferParameter> buffers;
    std::vector<ShaderConstantBuffer> constantBuffers;
    std::vector<ShaderImageParameter> images;
    int byteCount = 0;
    bool finalized = false;
    // Locations of the built-in matrices, -1 when unused.
    int builtinMatrices[kBuiltinMatrixParamCount];

private:
    std::vector<int> m_SortedValues; // indices into values by name ID
};

// The shader system's per-pass parameter block; for now the table itself.
class GpuProgramParameters : public ProgramParameterTable
{
};

// Which mesh channel feeds each vertex input slot (-1 none).
struct VertexChannelBindings
{
    static constexpr int kSlotCount = 32;
    VertexChannelBindings() { Clear(); }
    void Clear();
    void Bind(int channel, int slot);
    int ChannelOfSlot(int slot) const { return slot >= 0 && slot < kSlotCount ? m_Channels[slot] : -1; }
    // Slot fed by a channel, -1 none.
    int SlotOfChannel(int channel) const;
    uint32_t ChannelMask() const;
    // The slots the device sets up for a draw.
    ShaderInputMap ToInputMap() const;

private:
    int8_t m_Channels[kSlotCount];
};

// What building a program fills for its pass.
struct GpuProgramBuildOutputs
{
    GpuProgramParameters& GetOrCreateParams();
    VertexChannelBindings& GetOrCreateChannels();

    std::unique_ptr<GpuProgramParameters> params;
    std::unique_ptr<VertexChannelBindings> channels;
    ShaderBindingUsage usage;
    std::string shaderName;
    bool hasShaderName = false;
};
