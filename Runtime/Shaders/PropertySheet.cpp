/*
 * Keeps named shader values in one byte buffer, with parallel lists of names, offsets and flags
 * grouped by kind. Setters look up a value's byte offset, or append an entry, and copy the value
 * in; the getters copy it out by offset. A texture property is a small record that points to a
 * slot owned by the sheet and to three derived vectors for scale and offset, texel size and
 * decoding. The texture setters change the slot first and then write the vectors from it, so the
 * two have to be updated together.
 */
#include "Runtime/Shaders/PropertySheet.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/ObjectModel/Maths/TextureDecodeValues.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace Shading
{
namespace
{
constexpr int kBuiltinTextureCount = 24;
BuiltinTexEnvSource g_BuiltinTexEnvSource = nullptr;

bool IsBuiltinTextureID(int id)
{
    // The two top bits mark a built-in texture and the rest is its index, so 0xC0000005 means
    // index 5. -1 has those bits set too but stands for no default name, so it is excluded.
    return id != -1 && (uint32_t(id) & 0xC0000000u) == 0xC0000000u;
}

// The texture ID a slot shows while nothing is assigned.
int DefaultTextureID(int defaultName)
{
    if (defaultName == -1)
        return 0;
    if (IsBuiltinTextureID(defaultName))
    {
        const int index = int(uint32_t(defaultName) & 0x3FFFFFFFu);
        // An index past the table, or a source that is not installed yet, shows as texture 0.
        if (index >= kBuiltinTextureCount || g_BuiltinTexEnvSource == nullptr)
            return 0;
        const TexEnv* builtin = g_BuiltinTexEnvSource(index);
        return builtin != nullptr ? builtin->activeTextureID : 0;
    }
    const ShaderPassContext* context = GetShaderPassContext();
    if (context == nullptr)
        return 0;
    FastPropertyName name;
    name.index = defaultName;
    // Any other default name is looked up among the pass context's own texture properties. A name
    // missing there gives texture 0.
    const int offset = context->properties.FindOffset(name, kPropertyTexture);
    return offset >= 0 ? context->properties.GetTexEnvAt(offset)->activeTextureID : 0;
}

bool NearlyEqual(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

Vector4f HdrOf(const SheetTexture* texture)
{
    if (texture == nullptr)
        return GetTextureDecodeValues(0, false);
    // The texture's own colour space counts only while the player's colour space in use is 1;
    // otherwise 0 is passed on whatever the texture says.
    const int colorSpace = PlayerSettings::ColorSpaceInUse() == 1 ? texture->colorSpace : 0;
    return GetTextureDecodeValues(texture->usageMode, colorSpace != 0);
}
} // namespace

const char* GetTextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    // The names are in the order of the dimension values, and a value out of range reads as
    // "NONE".
    return dimension >= 0 && dimension <= kTexDimAny ? kNames[dimension] : kNames[0];
}

void SetBuiltinTexEnvSource(BuiltinTexEnvSource source)
{
    g_BuiltinTexEnvSource = source;
}

// ---- TexEnv

TexEnv::TexEnv(int defaultTextureName, int propertyDimension)
    : dimension(propertyDimension), declaredDimension(propertyDimension), defaultTextureNameID(defaultTextureName)
{
}

void TexEnv::SetTexture(int id, int textureDimension, const SheetTexture* texture, int stValueOffset)
{
    textureID = id;
    stOffset = stValueOffset;
    // The default is looked up at the moment of assignment and its ID stored. A slot with ID 0
    // keeps that result until it is assigned again.
    activeTextureID = id != 0 ? id : DefaultTextureID(defaultTextureNameID);
    dimension = textureDimension;
    // Each assignment resets the UV scale, so a caller with its own UV scale must set it after
    // this call.
    uvScale[0] = uvScale[1] = 1.0f;
    // A mismatch is only logged; the assignment above stands. Slots declared for any dimension,
    // and calls without a texture record, are not checked.
    if (texture != nullptr && declaredDimension != kTexDimAny && texture->dimension != declaredDimension)
        LogError(Format("Error assigning %s texture to %s texture property: Dimensions must match",
                        GetTextureDimensionName(texture->dimension), GetTextureDimensionName(declaredDimension)));
}

void TexEnv::SetUVScale(float x, float y)
{
    uvScale[0] = x;
    uvScale[1] = y;
    // A slot outside a sheet, or a fresh clone whose offset is still -1, has no vector to update.
    // Otherwise the vector is rewritten at once and the sheet's owner is told that its properties
    // changed.
    if (owner == nullptr || stOffset < 0)
        return;
    owner->WriteVector(stOffset, GetST());
    if (owner->GetOwner() != nullptr)
        owner->GetOwner()->SetPropertiesChanged();
}

void TexEnv::SetScale(float x, float y)
{
    // The pair snaps only when both values are within 0.000001 of 1. A scale of (1.0000005, 1)
    // becomes exactly (1, 1), while (1.0000005, 2) is kept as given.
    if (NearlyEqual(x, 1.0f) && NearlyEqual(y, 1.0f))
        x = y = 1.0f;
    scale[0] = x;
    scale[1] = y;
}

void TexEnv::SetOffset(float x, float y)
{
    if (NearlyEqual(x, 0.0f) && NearlyEqual(y, 0.0f))
        x = y = 0.0f;
    offset[0] = x;
    offset[1] = y;
}

void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    // Components 0 and 1 are the scale, 2 and 3 the offset, in the order of the packed vector. Any
    // other index is ignored.
    if (index == 0 || index == 1)
        scale[index] = value;
    else if (index == 2 || index == 3)
        offset[index - 2] = value;
}

Vector4f TexEnv::GetST() const
{
    // The UV scale multiplies the scale but leaves the offset alone: a scale of 2 with a UV scale
    // of 0.5 is packed as 1.
    return Vector4f(scale[0] * uvScale[0], scale[1] * uvScale[1], offset[0], offset[1]);
}

// ---- PropertySheet

PropertySheet::PropertySheet(MemoryLabel label)
    : ThreadSharedObject(label), m_Names(label), m_Offsets(label), m_Values(label), m_Flags(label), m_TexEnvs(label)
{
}

// The value lists are copied whole, but the slots are owned through pointers and must be cloned,
// or both sheets would delete the same ones.
PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(other.GetLabel()), m_Names(other.m_Names), m_Offsets(other.m_Offsets),
      m_Values(other.m_Values), m_Flags(other.m_Flags), m_TexEnvs(other.GetLabel())
{
    std::memcpy(m_Ranges, other.m_Ranges, sizeof(m_Ranges));
    CloneTexEnvs(other);
}

PropertySheet::~PropertySheet()
{
    DeleteTexEnvs();
}

void PropertySheet::CopyFrom(const PropertySheet& other)
{
    // Without this test, copying a sheet onto itself would delete the slots before they could be
    // cloned.
    if (&other == this)
        return;
    DeleteTexEnvs();
    std::memcpy(m_Ranges, other.m_Ranges, sizeof(m_Ranges));
    m_Names = other.m_Names;
    m_Offsets = other.m_Offsets;
    m_Values = other.m_Values;
    m_Flags = other.m_Flags;
    m_Owner = other.m_Owner;
    CloneTexEnvs(other);
}

void PropertySheet::CloneTexEnvs(const PropertySheet& other)
{
    m_TexEnvs.reserve(other.m_TexEnvs.size());
    for (const TexEnv* source : other.m_TexEnvs)
    {
        // Clones are added in the source's order, so the slot indexes inside the copied texture
        // records stay right. The offset of -1 keeps a clone from writing its vector by itself
        // until its next assignment supplies the offset.
        TexEnv* copy = ORVEX_NEW(GetLabel(), TexEnv, *source);
        copy->owner = this;
        copy->stOffset = -1;
        m_TexEnvs.push_back(copy);
    }
}

void PropertySheet::DeleteTexEnvs()
{
    for (TexEnv* texEnv : m_TexEnvs)
        ORVEX_DELETE(GetLabel(), texEnv);
    m_TexEnvs.clear();
}

int PropertySheet::IndexOf(FastPropertyName name) const
{
    // Searches the entries of every kind and returns the first with that name. The result is an
    // entry index, not a byte offset.
    for (int i = 0, end = GetEntryCount(); i < end; ++i)
        if (m_Names[uint32_t(i)] == name.index)
            return i;
    return -1;
}

int PropertySheet::AddEntry(FastPropertyName name, PropertyKind kind, int size, int alignment)
{
    if (size < 0 || alignment < 1)
        return -1;
    // Rounds the end of the buffer up to the alignment: with 20 bytes used and an alignment of 16,
    // the value starts at 32.
    const size_t aligned = (m_Values.size() + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment);
    // Offsets are stored as 32-bit signed integers, so a buffer that would outgrow them is
    // refused. Callers see -1 and nothing has changed yet.
    if (aligned + size_t(size) > size_t(std::numeric_limits<int32_t>::max()))
        return -1;
    // The entry goes in at the end of its kind, and the bounds after it move up by one. With
    // bounds 0, 2, 3, adding to the first kind inserts at 2 and gives 0, 3, 4. Entry indexes of
    // later kinds shift, but byte offsets stay valid because values are only appended.
    const int position = m_Ranges[kind + 1];
    for (int k = kind + 1; k <= kPropertyKindCount; ++k)
        ++m_Ranges[k];
    m_Names.insert(m_Names.begin() + position, name.index);
    m_Offsets.insert(m_Offsets.begin() + position, int32_t(aligned));
    m_Flags.insert(m_Flags.begin() + position, uint8_t(0));
    // The new bytes are not initialised, so the caller has to write the value before anything
    // reads it.
    m_Values.resize_uninitialized(uint32_t(aligned + size_t(size)));
    return int(aligned);
}

void PropertySheet::SetFloat(FastPropertyName name, float value)
{
    int offset = FindOffset(name, kPropertyFloat);
    if (offset < 0)
        offset = AddEntry(name, kPropertyFloat, sizeof(float));
    if (offset >= 0)
        std::memcpy(m_Values.data() + offset, &value, sizeof(value));
}

int PropertySheet::SetOrAddVector(FastPropertyName name, const Vector4f& value)
{
    int offset = FindOffset(name, kPropertyVector);
    if (offset < 0)
        offset = AddEntry(name, kPropertyVector, sizeof(Vector4f));
    // If the entry could not be added, the offset is -1; the write is then skipped and the caller
    // gets -1.
    WriteVector(offset, value);
    return offset;
}

void PropertySheet::SetVector(FastPropertyName name, const Vector4f& value)
{
    SetOrAddVector(name, value);
}

void PropertySheet::SetMatrix(FastPropertyName name, const float value[16])
{
    int offset = FindOffset(name, kPropertyMatrix);
    if (offset < 0)
        offset = AddEntry(name, kPropertyMatrix, 16 * sizeof(float));
    if (offset >= 0)
        std::memcpy(m_Values.data() + offset, value, 16 * sizeof(float));
}

void PropertySheet::WriteVector(int offset, const Vector4f& value)
{
    // Negative offsets and vectors that would run past the buffer are ignored, so callers can pass
    // on a failed offset without testing it.
    if (offset >= 0 && size_t(offset) + sizeof(Vector4f) <= m_Values.size())
        std::memcpy(m_Values.data() + offset, &value, sizeof(value));
}

void PropertySheet::SetGammaFlag(int index)
{
    // This takes an entry index, not a byte offset. An index goes stale once an entry of an
    // earlier kind is inserted.
    if (index >= 0 && index < GetEntryCount())
        m_Flags[uint32_t(index)] |= kPropertyGamma;
}

int PropertySheet::AddDerivedVector(const char* name, const Vector4f& value)
{
    FastPropertyName id;
    id.index = GetFastPropertyNameID(name);
    const int offset = SetOrAddVector(id, value);
    // The flags go by entry index while the call above returned a byte offset, so the entry is
    // searched again. Only the vector range is walked, which leaves an entry of another kind with
    // the same name unflagged.
    for (int i = m_Ranges[kPropertyVector], end = m_Ranges[kPropertyVector + 1]; i < end; ++i)
        if (m_Names[uint32_t(i)] == id.index)
        {
            m_Flags[uint32_t(i)] |= kPropertyTextureDerived;
            break;
        }
    return offset;
}

int PropertySheet::AddTexEnvProperty(FastPropertyName name, const TexEnv& texEnv)
{
    const std::string base = name.GetName();
    TextureValue value;
    // The derived names add a suffix, as in "_MainTex_ST" for "_MainTex". A vector already in the
    // sheet under such a name is reused and reset to the value given here.
    value.stOffset = AddDerivedVector((base + "_ST").c_str(), Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
    value.texelSizeOffset = AddDerivedVector((base + "_TexelSize").c_str(), Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    value.hdrOffset = AddDerivedVector((base + "_HDR").c_str(), GetTextureDecodeValues(0, false));
    const int offset = AddEntry(name, kPropertyTexture, sizeof(TextureValue));
    if (offset < 0)
        return -1;
    // The slot is made only after its entry exists, so a failed add leaves no slot behind.
    TexEnv* slot = ORVEX_NEW(GetLabel(), TexEnv, texEnv);
    slot->owner = this;
    value.texEnvIndex = int32_t(m_TexEnvs.size());
    m_TexEnvs.push_back(slot);
    // The record is written last because its slot index is known only now and the entry's bytes
    // are still uninitialised.
    std::memcpy(m_Values.data() + offset, &value, sizeof(value));
    return offset;
}

int PropertySheet::GetOrCreateTexEnv(FastPropertyName name)
{
    const int offset = FindOffset(name, kPropertyTexture);
    return offset >= 0 ? offset : AddTexEnvProperty(name, TexEnv());
}

float PropertySheet::GetFloat(int offset) const
{
    // There is no range check here or in the two getters below: the offset must be a valid one for
    // that kind, never -1. Copying the bytes makes the alignment of the buffer irrelevant.
    float value;
    std::memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

Vector4f PropertySheet::GetVector(int offset) const
{
    Vector4f value;
    std::memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

TextureValue PropertySheet::GetTextureValue(int offset) const
{
    TextureValue value;
    std::memcpy(&value, m_Values.data() + offset, sizeof(value));
    return value;
}

void PropertySheet::WriteTextureVectors(int textureOffset, const SheetTexture* texture)
{
    // The record gives the offsets of the derived vectors. Without a texture the size vector
    // becomes all ones, and the decode vector falls back to the values for usage mode 0.
    const TextureValue value = GetTextureValue(textureOffset);
    if (texture != nullptr)
        WriteVector(value.texelSizeOffset, Vector4f(texture->texelSizeX, texture->texelSizeY, float(texture->dataWidth),
                                                    float(texture->dataHeight)));
    else
        WriteVector(value.texelSizeOffset, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    WriteVector(value.hdrOffset, HdrOf(texture));
}

void PropertySheet::SetTexture(FastPropertyName name, const SheetTexture* texture)
{
    const int offset = GetOrCreateTexEnv(name);
    if (offset < 0)
        return;
    const TextureValue value = GetTextureValue(offset);
    TexEnv& slot = *GetTexEnv(value);
    if (texture != nullptr)
    {
        slot.SetTexture(texture->textureID, texture->dimension, texture, value.stOffset);
        WriteTextureVectors(offset, texture);
        if (slot.declaredDimension != kTexDimAny && texture->dimension != slot.declaredDimension)
            LogError(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                            GetTextureDimensionName(texture->dimension),
                            GetTextureDimensionName(slot.declaredDimension), name.GetName()));
    }
    else
    {
        slot.SetTexture(0, kTexDimNone, nullptr, value.stOffset);
        WriteTextureVectors(offset, nullptr);
    }
    // The assignment has reset the UV scale, so the packed vector is rewritten even though the
    // scale and offset themselves did not change.
    WriteVector(value.stOffset, slot.GetST());
}

void PropertySheet::SetTextureWithScaleOffset(FastPropertyName name, const SheetTexture* texture, float scaleX,
                                              float scaleY, float offsetX, float offsetY)
{
    SetTexture(name, texture);
    // SetTexture may have just created the property and returns nothing, so the offset is looked
    // up again. It is still missing only if the entry could not be added.
    const int offset = FindOffset(name, kPropertyTexture);
    if (offset < 0)
        return;
    const TextureValue value = GetTextureValue(offset);
    TexEnv& slot = *GetTexEnv(value);
    slot.SetOffset(offsetX, offsetY);
    slot.SetScale(scaleX, scaleY);
    WriteVector(value.stOffset, slot.GetST());
}

void PropertySheet::SetTextureByID(FastPropertyName name, int textureID, int width, int height, float texelWidth,
                                   float texelHeight, float uvScaleX, float uvScaleY)
{
    const int offset = GetOrCreateTexEnv(name);
    if (offset < 0)
        return;
    const TextureValue value = GetTextureValue(offset);
    TexEnv& slot = *GetTexEnv(value);
    if (textureID != 0)
    {
        // Only an ID is known here, so the texture is taken as 2D and no dimension is checked.
        slot.SetTexture(textureID, kTexDim2D, nullptr, value.stOffset);
        // These must follow the assignment, which sets them to 1. They are written straight to the
        // slot because the packed vector is written once below.
        slot.uvScale[0] = uvScaleX;
        slot.uvScale[1] = uvScaleY;
        WriteVector(value.texelSizeOffset, Vector4f(texelWidth, texelHeight, float(width), float(height)));
    }
    else
    {
        slot.SetTexture(0, kTexDimNone, nullptr, value.stOffset);
        WriteVector(value.texelSizeOffset, Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    }
    WriteVector(value.stOffset, slot.GetST());
    // There is no texture record to give a usage mode, so the decode values are those for mode 0.
    WriteVector(value.hdrOffset, GetTextureDecodeValues(0, false));
}

void PropertySheet::SetTextureScale(FastPropertyName name, float x, float y)
{
    // The component calls create the property if it is missing, so the look-up below finds it
    // unless that failed.
    SetTextureScaleOffsetComponent(name, 0, x);
    SetTextureScaleOffsetComponent(name, 1, y);
    // The slot snaps a pair near (1, 1); the vector keeps what was asked.
    const int offset = FindOffset(name, kPropertyTexture);
    if (offset >= 0)
        GetTexEnvAt(offset)->SetScale(x, y);
}

void PropertySheet::SetTextureOffset(FastPropertyName name, float x, float y)
{
    SetTextureScaleOffsetComponent(name, 2, x);
    SetTextureScaleOffsetComponent(name, 3, y);
    // As with the scale, only the slot snaps: for (0.0000005, 0) the slot stores 0 and the vector
    // keeps 0.0000005.
    const int offset = FindOffset(name, kPropertyTexture);
    if (offset >= 0)
        GetTexEnvAt(offset)->SetOffset(x, y);
}

void PropertySheet::SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    const int offset = GetOrCreateTexEnv(name);
    if (offset < 0)
        return;
    const TextureValue texture = GetTextureValue(offset);
    TexEnv& slot = *GetTexEnv(texture);
    slot.SetScaleOffsetComponent(index, value);
    if (texture.stOffset < 0)
        return;
    // The vector is read back so that the other three components stay as they are. The slot holds
    // the plain value and the vector the scaled one: index 1 with value 2 and a UV scale of 0.5
    // stores 2 in the slot and 1 in the vector. Offsets are not scaled.
    Vector4f st = GetVector(texture.stOffset);
    st.GetPtr()[index] = value * (index < 2 ? slot.uvScale[index] : 1.0f);
    WriteVector(texture.stOffset, st);
}

size_t PropertySheet::GetMemorySize() const
{
    return 100 + m_Names.size() + m_Offsets.size() + m_Values.size() + m_Flags.size();
}
} // namespace Shading
