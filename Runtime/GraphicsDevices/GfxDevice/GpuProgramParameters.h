#pragma once
// The uniform values, textures, buffers and constant buffers a GPU program
// reads, each bound to a property name, and the packed value buffer made
// from them for a draw. Filled while the program is created, prepared once
// (sorted and indexed by name), then read for every draw.
#include "Runtime/GraphicsDevices/GfxDevice/GfxDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ShaderPassContext;
namespace Shading
{
class PropertySheet;
struct TexEnv;
} // namespace Shading

enum ShaderParamType
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
    kShaderParamHalf = 3,
    kShaderParamShort = 4,
    kShaderParamUInt = 5,
};

// The per-draw built-in matrices, in binding order.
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
// The binding of a per-draw built-in matrix name, -1 for any other name.
int FindBuiltinMatrixBinding(const char* name);
// The name of a per-draw matrix binding, 0 to kBuiltinMatrixParamCount - 1.
const char* GetBuiltinMatrixBindingName(int index);

// The property IDs whose values draws with a pass need, sorted and without
// duplicates, and the bytes they take in a value buffer. Shared by every
// program of a pass.
struct ShaderUsedProperties
{
    std::vector<int32_t> names;
    int32_t byteSize = 0;

    // Built-in names and -1 are not recorded; a new name adds its bytes.
    void Add(int nameID, int bytes);
    bool Contains(int nameID) const;
    void Clear()
    {
        names.clear();
        byteSize = 0;
    }
};

struct ValueParameter
{
    int32_t nameID;
    int32_t index;
    int32_t arraySize;
    int32_t type;
    uint8_t rows;
    uint8_t columns;
    uint8_t isMatrix;
};

struct TextureParameter
{
    int32_t nameID;
    int32_t unit;
    int32_t sampler;
    int32_t dimension;
};

struct BufferParameter
{
    int32_t nameID;
    int32_t index;
    int32_t a;
    int32_t b;
};

struct ConstantBufferParameters
{
    int32_t nameID;
    std::vector<ValueParameter> values;
    int32_t size;
    int32_t bindIndex;
};

struct NamedParameter
{
    int32_t nameID;
    int16_t constantBuffer; // -1 the global set
    uint16_t index;
};

struct BuiltinMatrixBinding
{
    int32_t index = -1;
    int16_t rows = 0;
    int16_t columns = 0;
    int32_t constantBufferWord = 0; // buffer name ID, its size in the upper 16 bits
};

struct ImageParameter
{
    int32_t nameID;
    int32_t binding;
};

// Values that do not come from the material itself, so a caller can refresh
// only those for the next draw.
struct DynamicValueEntry
{
    int32_t sourcePosition;
    int32_t nameID;
    int32_t offset;
    int32_t unit;
    int32_t sampler;
};
struct GpuProgramDynamicValues
{
    std::vector<DynamicValueEntry> floats, vectors, matrices, textures, buffers;
    void Clear();
};

// Where the values of a parameter block came from, noted while a display
// list is recorded so that each replay can write fresh ones over them.
// Kinds in the order of the patch lists and of the values a replay sends.
enum DisplayListPatchKind
{
    kPatchFloat = 0,
    kPatchVector = 1,
    kPatchMatrix = 2,
    kPatchTexture = 3,
    kPatchBuffer = 4,
    kPatchKindCount = 5,
};
constexpr size_t kPatchValueSize[kPatchKindCount] = {4, 16, 64, 12, 4};

// sheetOffset: the value's offset in the sheet's value buffer when
// recorded, negative when unknown; destination: its offset in the
// recorded bytes; wordA, wordB: a texture binding's first two words.
struct DisplayListPatch
{
    int32_t sheetOffset;
    int32_t property;
    int32_t destination;
    int32_t wordA;
    int32_t wordB;
};
static_assert(sizeof(DisplayListPatch) == 20);

// The patches of one stage's parameter block (destinations from the
// block's start). invalid: a value came from where a replay cannot look
// (the global properties), so the recording must not be replayed.
struct DisplayListPatchNotes
{
    std::vector<DisplayListPatch> patches[kPatchKindCount];
    bool invalid = false;
    void Clear();
};

class GpuProgramParameters
{
public:
    enum Status
    {
        kStatusEmpty = 0,
        kStatusChanged = 1,
        kStatusPrepared = 2,
    };
    static constexpr int kVectorBytes = 16;
    static constexpr int kMatrixBytes = 68;
    static constexpr int kTextureBytes = 12;
    static constexpr int kBufferBytes = 4;

    GpuProgramParameters() = default;

    void AddVectorParam(int index, int type, int columns, const char* name, int constantBuffer,
                        ShaderUsedProperties* usedProperties);
    void AddMatrixParam(int index, int type, const char* name, int rows, int columns, int constantBuffer,
                        ShaderUsedProperties* usedProperties);
    void AddTextureParam(int unit, int sampler, const char* name, int dimension, ShaderUsedProperties* usedProperties);
    // False (with an error) for a binding index the device cannot have.
    bool AddBufferParam(int index, const char* name, ShaderUsedProperties* usedProperties, int a, int b);
    // Appends a constant buffer; its parameters are added with its index.
    int AddConstantBuffer(int nameID, int size, int bindIndex);

    void PrepareIfChanged()
    {
        if (m_Status == kStatusChanged)
            Prepare();
    }
    void Prepare();

    const ValueParameter* FindValueParam(int nameID, int* constantBuffer) const;
    const TextureParameter* FindTextureParam(int nameID, int dimension) const;

    // Writes the values for a draw into buffer (GetValuesSize() bytes from
    // buffer) and returns the end of what it wrote. missingTexture is set
    // when a texture was found nowhere. With patches, every value taken
    // from the sheet or a built-in table (or found nowhere) is noted there,
    // its destination counted from bufferStart.
    uint8_t* PrepareValues(const Shading::PropertySheet* sheet, const ShaderPassContext* context, uint8_t* buffer,
                           const uint8_t* bufferStart, GpuProgramDynamicValues* dynamicValues, bool* missingTexture,
                           DisplayListPatchNotes* patches = nullptr) const;

    int GetValuesSize() const { return m_ValuesSize; }
    int GetStatus() const { return m_Status; }
    void Clear();

    std::vector<ValueParameter> values;
    std::vector<NamedParameter> nameTable;
    std::vector<TextureParameter> textures;
    std::vector<BufferParameter> buffers;
    std::vector<ConstantBufferParameters> constantBuffers;
    // Filled and read by the back ends only.
    std::vector<ImageParameter> images;
    std::vector<ImageParameter> randomWriteTargets;
    BuiltinMatrixBinding builtinMatrices[kBuiltinMatrixParamCount];

private:
    void AddValue(const ValueParameter& param, int constantBuffer);

    int32_t m_ValuesSize = 0;
    int32_t m_Status = kStatusEmpty;
};

// Writes the texture bindings at buffer to the device; returns the position
// after them.
const uint8_t* ApplyTextureParams(const uint8_t* buffer, GfxDevice& device, int stage,
                                  const GpuProgramParameters& parameters);

// True when arraySize is above 1 or the name (4 or more characters) ends
// with "[0]"; endsInIndex tells the latter.
bool IsArrayName(const char* name, size_t length, int arraySize, bool* endsInIndex);

// The look-ups a value buffer is filled from. They belong to the shader
// runtime, which sits above this library and installs them.
struct PropertyLookupResult
{
    int32_t position = -1;
    int32_t source = 4;
};
enum PropertyLookupSource
{
    kLookupMaterial = 0,
    kLookupGlobal = 1,
    kLookupBuiltin = 2,
    kLookupNoName = 3,
    kLookupNotFound = 4,
};
struct GpuProgramPropertyLookups
{
    float (*floatValue)(const Shading::PropertySheet*, const ShaderPassContext*, int, PropertyLookupResult&);
    const float* (*vectorValue)(const Shading::PropertySheet*, const ShaderPassContext*, int, PropertyLookupResult&);
    const float* (*matrixValue)(const Shading::PropertySheet*, const ShaderPassContext*, int, PropertyLookupResult&);
    const Shading::TexEnv* (*textureValue)(const Shading::PropertySheet*, const ShaderPassContext*, int, int,
                                           PropertyLookupResult&);
    const uint32_t* (*bufferValue)(const Shading::PropertySheet*, const ShaderPassContext*, int, PropertyLookupResult&);
    void (*textureBinding)(const Shading::TexEnv*, int unit, int sampler, GfxTextureBinding&);
};
void SetGpuProgramPropertyLookups(const GpuProgramPropertyLookups* lookups);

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

// What creating a program fills for its pass: the parameter set and the
// channel bindings (made on first request, owned here), and the pass's
// used-property record and shader name (not owned).
struct CreateGpuProgramOutput
{
    GpuProgramParameters& GetOrCreateParams();
    VertexChannelBindings& GetOrCreateChannels();
    const char* GetShaderName() const { return shaderName != nullptr ? shaderName : "<unknown>"; }

    std::unique_ptr<GpuProgramParameters> params;
    std::unique_ptr<VertexChannelBindings> channels;
    ShaderUsedProperties* usedProperties = nullptr;
    const char* shaderName = nullptr;
};
