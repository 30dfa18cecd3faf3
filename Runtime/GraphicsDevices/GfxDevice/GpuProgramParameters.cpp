/*
 * Collects the parameters a GPU program declares and packs their current values into a byte
 * stream. The Add methods fill the lists, and Prepare sorts them and builds a name index when
 * something has changed. PrepareValues then writes loose values, constant-buffer values, textures
 * and buffers in that order, resolving each through the installed lookup table. It can also note
 * where values were written, so they can be refreshed or replayed later. ApplyTextureParams reads
 * the texture section back and hands it to the device.
 */
#include "Runtime/GraphicsDevices/GfxDevice/GpuProgramParameters.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/GraphicsDevices/GfxDevice/GfxDeviceAccess.h"
#include "Runtime/GraphicsDevices/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// A name's position here is its index in builtinMatrices, so reordering the names changes which
// slot each matrix fills.
const char* const kBuiltinMatrixNames[kBuiltinMatrixParamCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0",           "_Object2World",
    "_World2Object",      "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0",
};

// Not owned, so the table must outlive its use. While it is null, PrepareValues writes identity
// matrices, zero vectors and floats, texture ID 0 and buffer handle 0.
const GpuProgramPropertyLookups* s_Lookups = nullptr;

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const float kZeroVector[4] = {0, 0, 0, 0};

// Desktop OpenGL core is included along with ES: for all three, AddBufferParam keeps its list
// indexed by binding.
bool IsGLESRenderer(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

int CurrentRenderer()
{
    GfxDevice* device = GetBackEndGfxDevice();
    // Zero equals none of the renderer codes, so without a device AddBufferParam simply appends.
    return device != nullptr ? device->GetRenderer() : 0;
}

// Storage buffer bindings a GL ES program may name: the device's own limit,
// or the smallest any 3.1 context offers while none is known.
int MaxBufferBindings()
{
    const int limit = GetGraphicsCaps().gles.maxShaderStorageBufferBindings;
    return limit > 0 ? limit : 8;
}

// Parameters that share a name ID keep the order in which they were added. The sorted order is
// also the order of the values in the stream.
void SortByName(std::vector<ValueParameter>& params)
{
    std::stable_sort(params.begin(), params.end(),
                     [](const ValueParameter& a, const ValueParameter& b) { return a.nameID < b.nameID; });
}

void WriteWords(uint8_t*& out, const void* data, size_t bytes)
{
    std::memcpy(out, data, bytes);
    out += bytes;
}

// A value taken from the material's sheet keeps its offset there; a built-in
// one its tagged ID; one found nowhere is searched for by name at replay. A
// global value cannot be given again by a replay, which knows one sheet.
void NotePatch(DisplayListPatchNotes* notes, int kind, const PropertyLookupResult& result, int nameID,
               int32_t destination, int32_t wordA = 0, int32_t wordB = 0)
{
    if (notes == nullptr || result.source == kLookupNoName)
        return;
    if (result.source == kLookupGlobal)
    {
        // One global value marks the whole set of notes as unusable for replay, and the flag stays
        // set until Clear.
        notes->invalid = true;
        return;
    }
    // Only a material value has an offset in the sheet: one at position 32 is noted as 32, while
    // other sources get -1 and are identified by nameID.
    const int32_t sheetOffset = result.source == kLookupMaterial ? result.position : -1;
    notes->patches[kind].push_back(DisplayListPatch{sheetOffset, nameID, destination, wordA, wordB});
}
} // namespace

void DisplayListPatchNotes::Clear()
{
    for (auto& list : patches)
        list.clear();
    invalid = false;
}

const char* GetBuiltinMatrixBindingName(int index)
{
    // The index is not checked, so it must lie between 0 and kBuiltinMatrixParamCount - 1.
    return kBuiltinMatrixNames[index];
}

int FindBuiltinMatrixBinding(const char* name)
{
    for (int i = 0; i < kBuiltinMatrixParamCount; ++i)
        if (std::strcmp(name, kBuiltinMatrixNames[i]) == 0)
            return i;
    return -1;
}

void ShaderUsedProperties::Add(int nameID, int bytes)
{
    // Negative IDs and IDs from kBuiltinVectorBase upwards are left out, and neither the list nor
    // byteSize changes for them.
    if (nameID == -1 || nameID >= FastPropertyName::kBuiltinVectorBase || nameID < -1)
        return;
    // Keeps names sorted and unique, which the binary search in Contains depends on. A name's
    // bytes count once: adding ID 7 twice with 16 bytes raises byteSize by 16, not 32.
    auto at = std::lower_bound(names.begin(), names.end(), nameID);
    if (at != names.end() && *at == nameID)
        return;
    names.insert(at, nameID);
    byteSize += bytes;
}

bool ShaderUsedProperties::Contains(int nameID) const
{
    return std::binary_search(names.begin(), names.end(), nameID);
}

void GpuProgramDynamicValues::Clear()
{
    floats.clear();
    vectors.clear();
    matrices.clear();
    textures.clear();
    buffers.clear();
}

// An index that names no existing constant buffer, such as -1, puts the parameter among the loose
// values. A constant buffer must therefore be added before its members.
void GpuProgramParameters::AddValue(const ValueParameter& param, int constantBuffer)
{
    if (constantBuffer >= 0 && size_t(constantBuffer) < constantBuffers.size())
        constantBuffers[size_t(constantBuffer)].values.push_back(param);
    else
        values.push_back(param);
    // Marks the name index as stale; without this PrepareValues would skip Prepare, and
    // FindValueParam would not find the new parameter.
    m_Status = kStatusChanged;
}

void GpuProgramParameters::AddVectorParam(int index, int type, int columns, const char* name, int constantBuffer,
                                          ShaderUsedProperties* usedProperties)
{
    const int id = GetFastPropertyNameID(name);
    // Clamped before narrowing to a byte, so 300 columns become 255 instead of wrapping to 44.
    AddValue(ValueParameter{id, index, 1, type, 1, uint8_t(std::clamp(columns, 0, 255)), 0}, constantBuffer);
    m_ValuesSize += kVectorBytes;
    if (usedProperties != nullptr)
        usedProperties->Add(id, kVectorBytes);
}

void GpuProgramParameters::AddMatrixParam(int index, int type, const char* name, int rows, int columns,
                                          int constantBuffer, ShaderUsedProperties* usedProperties)
{
    // Built-in matrices take a fixed slot instead of joining the value lists. They add nothing to
    // m_ValuesSize or the used properties, PrepareValues does not write them, and a second binding
    // of the same name replaces the first.
    const int builtin = FindBuiltinMatrixBinding(name);
    if (builtin >= 0)
    {
        BuiltinMatrixBinding& binding = builtinMatrices[builtin];
        binding.index = index;
        binding.rows = int16_t(rows);
        binding.columns = int16_t(columns);
        binding.constantBufferWord = 0;
        if (constantBuffer >= 0 && size_t(constantBuffer) < constantBuffers.size())
        {
            const ConstantBufferParameters& buffer = constantBuffers[size_t(constantBuffer)];
            // The name ID fills the low half and the size the high half: ID 5 and size 64 give
            // 0x00400005. The size must fit in 16 bits. Zero is reserved for a matrix outside any
            // constant buffer.
            binding.constantBufferWord = int32_t(uint32_t(buffer.nameID & 0xFFFF) | (uint32_t(buffer.size) << 16));
            // A buffer whose name ID and size pack to 0 still counts as a buffer.
            if (binding.constantBufferWord == 0)
                binding.constantBufferWord = int32_t(0x80000000u);
        }
        m_Status = kStatusChanged;
        return;
    }
    const int id = GetFastPropertyNameID(name);
    AddValue(
        ValueParameter{id, index, 1, type, uint8_t(std::clamp(rows, 0, 255)), uint8_t(std::clamp(columns, 0, 255)), 1},
        constantBuffer);
    m_ValuesSize += kMatrixBytes;
    if (usedProperties != nullptr)
        usedProperties->Add(id, kMatrixBytes);
}

void GpuProgramParameters::AddTextureParam(int unit, int sampler, const char* name, int dimension,
                                           ShaderUsedProperties* usedProperties)
{
    const int id = GetFastPropertyNameID(name);
    // Prepare does not sort textures, so they reach the stream in the order they were added.
    textures.push_back(TextureParameter{id, unit, sampler, dimension});
    m_ValuesSize += kTextureBytes;
    m_Status = kStatusChanged;
    if (usedProperties != nullptr)
        usedProperties->Add(id, kTextureBytes);
}

bool GpuProgramParameters::AddBufferParam(int index, const char* name, ShaderUsedProperties* usedProperties, int a,
                                          int b)
{
    const int id = GetFastPropertyNameID(name);
    if (IsGLESRenderer(CurrentRenderer()))
    {
        // The list is indexed by binding, so an index from the program text
        // must stay inside what the device can bind.
        const int limit = MaxBufferBindings();
        // A rejected binding leaves the lists, the size and the status as they were.
        if (index < 0 || index >= limit)
        {
            LogMessage("Shader buffer '" + std::string(name) + "' uses binding " + std::to_string(index) +
                           ", outside the device's " + std::to_string(limit) + " buffer bindings",
                       0, __FILE__, __LINE__, kLogModeError);
            return false;
        }
        // Fills gaps with entries of name ID -1 so that position equals binding. Index 2 on an
        // empty list makes three entries, and the last is then overwritten with the real one. Gap
        // entries count in m_ValuesSize because PrepareValues writes a handle for them too.
        while (buffers.size() < size_t(index) + 1)
        {
            buffers.push_back(BufferParameter{-1, 0, -1, -1});
            m_ValuesSize += kBufferBytes;
        }
        // A later parameter at the same binding replaces the earlier one without growing the size
        // again.
        buffers[size_t(index)] = BufferParameter{id, index, a, b};
    }
    else
    {
        buffers.push_back(BufferParameter{id, index, a, b});
        m_ValuesSize += kBufferBytes;
    }
    m_Status = kStatusChanged;
    if (usedProperties != nullptr)
        usedProperties->Add(id, kBufferBytes);
    return true;
}

int GpuProgramParameters::AddConstantBuffer(int nameID, int size, int bindIndex)
{
    constantBuffers.push_back(ConstantBufferParameters{nameID, {}, size, bindIndex});
    m_Status = kStatusChanged;
    // This index is what the Add methods take as constantBuffer. It stays valid through Prepare,
    // which sorts the values inside each buffer but not the buffers themselves.
    return int(constantBuffers.size()) - 1;
}

void GpuProgramParameters::Prepare()
{
    nameTable.clear();
    // Sorting comes before indexing because the name table stores positions in the sorted lists. A
    // constant buffer of -1 in an entry means a loose value.
    SortByName(values);
    for (size_t i = 0; i < values.size(); ++i)
        nameTable.push_back(NamedParameter{values[i].nameID, -1, uint16_t(i)});
    for (size_t c = 0; c < constantBuffers.size(); ++c)
    {
        SortByName(constantBuffers[c].values);
        for (size_t i = 0; i < constantBuffers[c].values.size(); ++i)
            nameTable.push_back(NamedParameter{constantBuffers[c].values[i].nameID, int16_t(c), uint16_t(i)});
    }
    // Stability decides between duplicates: a loose value comes before one of the same name in a
    // constant buffer, and FindValueParam returns the first match.
    std::stable_sort(nameTable.begin(), nameTable.end(),
                     [](const NamedParameter& a, const NamedParameter& b) { return a.nameID < b.nameID; });
    m_Status = kStatusPrepared;
}

// Sees only what the last Prepare indexed. For a match, constantBuffer receives the buffer's
// index, or -1 for a loose value; for an unknown name it is left unchanged.
const ValueParameter* GpuProgramParameters::FindValueParam(int nameID, int* constantBuffer) const
{
    for (const NamedParameter& entry : nameTable)
    {
        if (entry.nameID != nameID)
            continue;
        if (constantBuffer != nullptr)
            *constantBuffer = entry.constantBuffer;
        if (entry.constantBuffer < 0)
            return entry.index < values.size() ? &values[entry.index] : nullptr;
        const ConstantBufferParameters& buffer = constantBuffers[size_t(entry.constantBuffer)];
        return entry.index < buffer.values.size() ? &buffer.values[entry.index] : nullptr;
    }
    return nullptr;
}

// Name and dimension must both match, so one name declared with two dimensions gives two distinct
// entries.
const TextureParameter* GpuProgramParameters::FindTextureParam(int nameID, int dimension) const
{
    for (const TextureParameter& texture : textures)
        if (texture.nameID == nameID && texture.dimension == dimension)
            return &texture;
    return nullptr;
}

// Writes the stream at buffer, which must have room for all of it, and returns the position just
// past the end. Recorded offsets count from bufferStart, so several programs can share one stream:
// if buffer lies 100 bytes in, the first vector is noted at 100.
uint8_t* GpuProgramParameters::PrepareValues(const Shading::PropertySheet* sheet, const ShaderPassContext* context,
                                             uint8_t* buffer, const uint8_t* bufferStart,
                                             GpuProgramDynamicValues* dynamicValues, bool* missingTexture,
                                             DisplayListPatchNotes* patches) const
{
    // Sorting is put off until the values are needed. It modifies the object despite the const, so
    // the first call after a change must not overlap another use of the same parameters.
    if (m_Status == kStatusChanged)
        const_cast<GpuProgramParameters*>(this)->Prepare();
    const GpuProgramPropertyLookups* lookups = s_Lookups;
    uint8_t* out = buffer;
    const auto offsetOf = [&](const uint8_t* at) { return int32_t(at - bufferStart); };
    const auto writeValue = [&](const ValueParameter& param)
    {
        PropertyLookupResult result;
        if (param.arraySize > 1 || param.isMatrix)
        {
            const float* matrix =
                lookups != nullptr ? lookups->matrixValue(sheet, context, param.nameID, result) : kIdentity;
            // A matrix takes 68 bytes: this count, then 16 floats. The offsets noted below point
            // past the count, at the floats themselves.
            const uint32_t count = 16;
            WriteWords(out, &count, 4);
            NotePatch(patches, kPatchMatrix, result, param.nameID, offsetOf(out));
            // The comparison depends on the numeric order of the source codes, so reordering them
            // changes which values are recorded as dynamic. A value found nowhere is recorded with
            // position -1 and its name ID.
            if (dynamicValues != nullptr && result.source >= kLookupGlobal && result.source != kLookupNoName)
                dynamicValues->matrices.push_back(DynamicValueEntry{
                    result.source == kLookupNotFound ? -1 : result.position, param.nameID, offsetOf(out), 0, 0});
            WriteWords(out, matrix, 64);
            return;
        }
        const uint8_t* at = out;
        if (param.columns == 1)
        {
            // A float is padded with three zeros to 16 bytes, so scalars and vectors advance the
            // stream by the same amount.
            const float value[4] = {
                lookups != nullptr ? lookups->floatValue(sheet, context, param.nameID, result) : 0.0f, 0, 0, 0};
            WriteWords(out, value, 16);
            NotePatch(patches, kPatchFloat, result, param.nameID, offsetOf(at));
            if (dynamicValues != nullptr && result.source >= kLookupGlobal && result.source != kLookupNoName)
                dynamicValues->floats.push_back(DynamicValueEntry{
                    result.source == kLookupNotFound ? -1 : result.position, param.nameID, offsetOf(at), 0, 0});
            return;
        }
        const float* vector =
            lookups != nullptr ? lookups->vectorValue(sheet, context, param.nameID, result) : kZeroVector;
        WriteWords(out, vector, 16);
        NotePatch(patches, kPatchVector, result, param.nameID, offsetOf(at));
        if (dynamicValues != nullptr && result.source >= kLookupGlobal && result.source != kLookupNoName)
            dynamicValues->vectors.push_back(DynamicValueEntry{result.source == kLookupNotFound ? -1 : result.position,
                                                               param.nameID, offsetOf(at), 0, 0});
    };
    // Whoever reads the stream must follow this same order, since loose and constant-buffer values
    // carry no names in it.
    for (const ValueParameter& param : values)
        writeValue(param);
    for (const ConstantBufferParameters& constantBuffer : constantBuffers)
        for (const ValueParameter& param : constantBuffer.values)
            writeValue(param);
    for (const TextureParameter& texture : textures)
    {
        PropertyLookupResult result;
        // Texture ID 0 remains if no lookup table is installed.
        GfxTextureBinding binding{texture.unit, texture.sampler, 0};
        if (lookups != nullptr)
        {
            const Shading::TexEnv* env =
                lookups->textureValue(sheet, context, texture.nameID, texture.dimension, result);
            lookups->textureBinding(env, texture.unit, texture.sampler, binding);
        }
        // Unlike the values above, a texture found nowhere gets no dynamic entry.
        if (dynamicValues != nullptr && (result.source == kLookupGlobal || result.source == kLookupBuiltin))
        {
            // A built-in texture is identified by its position tagged with the built-in base, not
            // by the name the program declared.
            const int name = result.source == kLookupBuiltin ? (result.position | FastPropertyName::kBuiltinTextureBase)
                                                             : texture.nameID;
            dynamicValues->textures.push_back(
                DynamicValueEntry{result.position, name, offsetOf(out), texture.unit, texture.sampler});
        }
        // The flag is only ever set here, so the caller must clear it first and may gather it over
        // several programs.
        if (result.source == kLookupNotFound && missingTexture != nullptr)
            *missingTexture = true;
        // A texture found nowhere keeps the default binding it was given:
        // textures are never searched for by name at replay.
        if (result.source == kLookupBuiltin)
            NotePatch(patches, kPatchTexture, result, result.position | FastPropertyName::kBuiltinTextureBase,
                      offsetOf(out), texture.unit, texture.sampler);
        else if (result.source != kLookupNotFound)
            NotePatch(patches, kPatchTexture, result, texture.nameID, offsetOf(out), texture.unit, texture.sampler);
        WriteWords(out, &binding, sizeof(binding));
    }
    for (const BufferParameter& param : buffers)
    {
        PropertyLookupResult result;
        uint32_t handle = 0;
        if (lookups != nullptr)
            handle = *lookups->bufferValue(sheet, context, param.nameID, result);
        NotePatch(patches, kPatchBuffer, result, param.nameID, offsetOf(out));
        if (dynamicValues != nullptr && result.source >= kLookupGlobal && result.source != kLookupNoName)
            dynamicValues->buffers.push_back(DynamicValueEntry{result.source == kLookupNotFound ? -1 : result.position,
                                                               param.nameID, offsetOf(out), 0, 0});
        WriteWords(out, &handle, 4);
    }
    return out;
}

void GpuProgramParameters::Clear()
{
    *this = GpuProgramParameters();
}

// The pointer must stand at the texture section, just after the values PrepareValues wrote. The
// result points past that section, where the buffer handles begin.
const uint8_t* ApplyTextureParams(const uint8_t* buffer, GfxDevice& device, int stage,
                                  const GpuProgramParameters& parameters)
{
    const size_t count = parameters.textures.size();
    if (count == 0)
        return buffer;
    // The buffer is only byte-aligned; the device wants aligned records.
    constexpr size_t kOnStack = 32;
    GfxTextureBinding local[kOnStack];
    std::vector<GfxTextureBinding> heap;
    GfxTextureBinding* bindings = local;
    // Up to 32 bindings use the stack array; only 33 or more cost a heap allocation.
    if (count > kOnStack)
    {
        heap.resize(count);
        bindings = heap.data();
    }
    std::memcpy(bindings, buffer, count * sizeof(GfxTextureBinding));
    device.SetTextures(stage, int(count), bindings);
    return buffer + count * sizeof(GfxTextureBinding);
}

// A name such as _Colors[0] counts as an array even with arraySize 1. The minimum length of 4
// demands a character before the brackets, so [0] alone does not match. endsInIndex reports the
// suffix alone: _Colors with arraySize 4 returns true but sets it to false.
bool IsArrayName(const char* name, size_t length, int arraySize, bool* endsInIndex)
{
    const bool zero = length >= 4 && name[length - 3] == '[' && name[length - 2] == '0' && name[length - 1] == ']';
    if (endsInIndex != nullptr)
        *endsInIndex = zero;
    return arraySize > 1 || zero;
}

void SetGpuProgramPropertyLookups(const GpuProgramPropertyLookups* lookups)
{
    s_Lookups = lookups;
}

void VertexChannelBindings::Clear()
{
    // Filling every byte with 0xFF makes each 8-bit entry read as -1, which marks a slot with no
    // channel.
    std::memset(m_Channels, -1, sizeof(m_Channels));
}

void VertexChannelBindings::Bind(int channel, int slot)
{
    // Slots out of range are ignored, and binding a slot again replaces its channel. The channel
    // is narrowed to 8 bits and later used as a shift count, so it must stay below 32.
    if (slot >= 0 && slot < kSlotCount)
        m_Channels[slot] = int8_t(channel);
}

// Returns the lowest slot when a channel feeds several. Pass a real channel, since -1 would match
// the first unbound slot.
int VertexChannelBindings::SlotOfChannel(int channel) const
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (m_Channels[slot] == channel)
            return slot;
    return -1;
}

// Bits stand for channels here but for slots in ToInputMap: channel 3 bound to slot 0 gives mask 8
// here and 1 there.
uint32_t VertexChannelBindings::ChannelMask() const
{
    uint32_t mask = 0;
    for (int8_t channel : m_Channels)
        if (channel >= 0)
            mask |= 1u << channel;
    return mask;
}

ShaderInputMap VertexChannelBindings::ToInputMap() const
{
    ShaderInputMap map;
    // Runs over the input map's slot count, which must not exceed the number of slots held here.
    for (int slot = 0; slot < ShaderInputMap::kSlotCount; ++slot)
    {
        map.channels[slot] = m_Channels[slot];
        if (m_Channels[slot] >= 0)
            map.mask |= 1u << slot;
    }
    return map;
}

GpuProgramParameters& CreateGpuProgramOutput::GetOrCreateParams()
{
    // Created on first request, so params stays null for a program that never asks for it. Later
    // calls return the same object, which this output owns.
    if (params == nullptr)
        params = std::make_unique<GpuProgramParameters>();
    return *params;
}

VertexChannelBindings& CreateGpuProgramOutput::GetOrCreateChannels()
{
    // Follows the same rule, so a null channels pointer means no bindings were requested.
    if (channels == nullptr)
        channels = std::make_unique<VertexChannelBindings>();
    return *channels;
}
