#pragma once
// Shader property values by property-name ID: floats, vectors, matrices and
// textures, grouped by kind, all values in one byte buffer. A texture keeps
// three derived vectors ("_ST", "_TexelSize", "_HDR") up to date.
//
// Values are addressed by offset into the buffer: an insertion may move the
// buffer, so no pointer into it is kept across a setter.
#include "Runtime/FilesThreadsJobs/FileSystems/ThreadSharedObject.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/FastPropertyName.h"
#include "Runtime/ObjectModel/Maths/Vector4.h"
#include "Runtime/Shaders/TexEnv.h"

#include <cstddef>
#include <cstdint>

namespace Shading
{
enum PropertyKind
{
    kPropertyFloat = 0,
    kPropertyVector = 1,
    kPropertyMatrix = 2,
    kPropertyTexture = 3,
    // A fifth group that nothing here adds.
    kPropertyOther = 4,
    kPropertyKindCount = 5,
};

enum PropertyFlags
{
    kPropertyGamma = 1,          // a colour stored in gamma space
    kPropertyTextureDerived = 2, // a vector a texture keeps up to date
};

// A texture entry's value: its slot and the offsets of its derived vectors.
// The slot is an index into the sheet's own slots, so the value holds no
// pointer and copies as plain bytes.
struct TextureValue
{
    int32_t texEnvIndex;
    int32_t stOffset;
    int32_t texelSizeOffset;
    int32_t hdrOffset;
};
static_assert(sizeof(TextureValue) == 16);

class PropertySheet : public ThreadSharedObject
{
public:
    explicit PropertySheet(MemoryLabel label = kMemShader);
    // Owner null; every slot cloned with this sheet as owner and "_ST" offset -1.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;
    ~PropertySheet() override;
    // Assignment: drops this sheet's slots, copies everything including the
    // owner, clones the slots.
    void CopyFrom(const PropertySheet& other);

    // Value offset of the first entry of that kind and ID, or -1.
    int FindOffset(FastPropertyName name, PropertyKind kind) const
    {
        const int32_t* names = m_Names.data();
        for (int i = m_Ranges[kind], end = m_Ranges[kind + 1]; i < end; ++i)
            if (names[i] == name.index)
                return m_Offsets[i];
        return -1;
    }
    // Entry index of the first entry with that ID, or -1.
    int IndexOf(FastPropertyName name) const;
    // A new entry at the end of its kind; returns its value offset
    // (uninitialised value), or -1 when the buffer would pass 2^31 bytes.
    int AddEntry(FastPropertyName name, PropertyKind kind, int size, int alignment = 4);

    void SetFloat(FastPropertyName name, float value);
    void SetVector(FastPropertyName name, const Vector4f& value);
    void SetMatrix(FastPropertyName name, const float value[16]);
    void SetGammaFlag(int index);
    // Sets or adds the vector, marks it derived; returns its offset.
    int AddDerivedVector(const char* name, const Vector4f& value);

    // Adds the derived vectors (initial values) and then a texture entry
    // holding a copy of texEnv owned by this sheet; returns the texture
    // value's offset (-1 when the buffer is full).
    int AddTexEnvProperty(FastPropertyName name, const TexEnv& texEnv);
    // The texture value's offset, adding a default slot when missing.
    int GetOrCreateTexEnv(FastPropertyName name);

    // texture null: none assigned.
    void SetTexture(FastPropertyName name, const SheetTexture* texture);
    void SetTextureWithScaleOffset(FastPropertyName name, const SheetTexture* texture, float scaleX, float scaleY,
                                   float offsetX, float offsetY);
    // A texture known only by device ID (render targets); ID 0 clears.
    void SetTextureByID(FastPropertyName name, int textureID, int width, int height, float texelWidth,
                        float texelHeight, float uvScaleX, float uvScaleY);
    void SetTextureScale(FastPropertyName name, float x, float y);
    void SetTextureOffset(FastPropertyName name, float x, float y);
    void SetTextureScaleOffsetComponent(FastPropertyName name, int index, float value);

    size_t GetMemorySize() const;

    // Reading. Kind k spans entries [GetRangeBegin(k), GetRangeEnd(k)).
    int GetRangeBegin(PropertyKind kind) const { return m_Ranges[kind]; }
    int GetRangeEnd(PropertyKind kind) const { return m_Ranges[kind + 1]; }
    int GetEntryCount() const { return m_Ranges[kPropertyKindCount]; }
    int GetNameID(int index) const { return m_Names[uint32_t(index)]; }
    int GetValueOffset(int index) const { return m_Offsets[uint32_t(index)]; }
    uint8_t GetFlags(int index) const { return m_Flags[uint32_t(index)]; }
    size_t GetValueBufferSize() const { return m_Values.size(); }
    // Valid until the next insertion.
    const float* GetValueData(int offset) const { return reinterpret_cast<const float*>(m_Values.data() + offset); }
    float GetFloat(int offset) const;
    Vector4f GetVector(int offset) const;
    TextureValue GetTextureValue(int offset) const;
    // The slot of a texture value; stays valid while the entry exists.
    TexEnv* GetTexEnv(const TextureValue& value) const { return m_TexEnvs[uint32_t(value.texEnvIndex)]; }
    TexEnv* GetTexEnvAt(int offset) const { return GetTexEnv(GetTextureValue(offset)); }

    // The material that owns the sheet, or null.
    PropertySheetOwner* GetOwner() const { return m_Owner; }
    void SetOwner(PropertySheetOwner* owner) { m_Owner = owner; }

    // Rewrites a derived vector in place (the slot's uv scale changed).
    void WriteVector(int offset, const Vector4f& value);

private:
    int SetOrAddVector(FastPropertyName name, const Vector4f& value);
    void WriteTextureVectors(int textureOffset, const SheetTexture* texture);
    void CloneTexEnvs(const PropertySheet& other);
    void DeleteTexEnvs();

    int32_t m_Ranges[kPropertyKindCount + 1] = {};
    dynamic_array<int32_t> m_Names;
    dynamic_array<int32_t> m_Offsets;
    dynamic_array<uint8_t, 16> m_Values;
    dynamic_array<uint8_t> m_Flags;
    dynamic_array<TexEnv*> m_TexEnvs;
    PropertySheetOwner* m_Owner = nullptr;
};

} // namespace Shading
