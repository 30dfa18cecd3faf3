#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/ObjectModel/Maths/Color.h"

// Colour over normalized time: up to eight colour keys and eight alpha keys.
// The r, g and b of m_Keys[i] belong to colour key i, its a to alpha key i;
// times are 16-bit (0 is 0.0, 65535 is 1.0) and ascending. Slots at and
// beyond a count are unused.
struct Gradient
{
    static constexpr int kMaxKeys = 8;

    ColorRGBA32 m_Keys[kMaxKeys];
    std::uint16_t m_ColorTimes[kMaxKeys];
    std::uint16_t m_AlphaTimes[kMaxKeys];
    std::uint8_t m_NumColorKeys;
    std::uint8_t m_NumAlphaKeys;

    // Opaque white from time 0 to time 1.
    Gradient();

    ColorRGBA32 Evaluate(float time) const;

    // After every read of stored data: counts above kMaxKeys become
    // kMaxKeys, and a gradient with fewer than two keys of a kind becomes
    // constant in that kind.
    void RepairKeyCounts();

    int GetColorKeyCount() const { return m_NumColorKeys < kMaxKeys ? m_NumColorKeys : kMaxKeys; }
    int GetAlphaKeyCount() const { return m_NumAlphaKeys < kMaxKeys ? m_NumAlphaKeys : kMaxKeys; }

    // The stored form ("GradientNEW"), field by field as GetGradientFields
    // lists it.
    static const char* GetTypeString() { return "GradientNEW"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

static_assert(sizeof(Gradient) == 68 && std::is_standard_layout_v<Gradient> && std::is_trivially_copyable_v<Gradient>);

// Script fields, particle modules and the scripting API create gradients in
// memory they own through this entry, and destroy them (like any plain
// value) with TrivialDestructor, which does nothing.
Gradient* ConstructGradientInPlace(void* memory);
void* TrivialDestructor(void* object);

// The evaluated gradient at every distinct key time, for the particle
// system: 49 32-bit words.
struct GradientLookupTable
{
    static constexpr int kMaxEntries = 2 * Gradient::kMaxKeys;

    ColorRGBA32 m_Colors[kMaxEntries];
    std::uint32_t m_Times[kMaxEntries];
    // 0x1000000 / (m_Times[k] - m_Times[k - 1]) + 1 for k >= 1.
    std::uint32_t m_InvSpan[kMaxEntries];
    std::uint32_t m_Count;

    void Build(const Gradient& gradient);
};

static_assert(sizeof(GradientLookupTable) == 49 * 4 && std::is_standard_layout_v<GradientLookupTable>);

// The stored form, field by field in transfer order: "key0".."key7"
// ("ColorRGBA", version 2, one "rgba" child of type "unsigned int"),
// "ctime0".."ctime7" and "atime0".."atime7" ("UInt16"), "m_NumColorKeys" and
// "m_NumAlphaKeys" ("UInt8"), every field with meta flag 1, then alignment
// to 4 bytes. The type-tree and by-name readers walk this table.
struct GradientField
{
    const char* name;
    const char* typeName;
    std::size_t byteSize;
    std::size_t offset;
};

inline constexpr const char* kGradientTypeName = "GradientNEW";
inline constexpr const char* kGradientKeyTypeName = "ColorRGBA";
inline constexpr int kGradientKeyTypeVersion = 2;
inline constexpr const char* kGradientKeyChildName = "rgba";
inline constexpr const char* kGradientKeyChildTypeName = "unsigned int";
inline constexpr std::uint32_t kGradientFieldMetaFlags = 1;
inline constexpr int kGradientFieldCount = 3 * Gradient::kMaxKeys + 2;

const GradientField* GetGradientFields();

// A key as stored: "ColorRGBA" (version 2) of one "rgba" word, over the
// key's own four bytes so the type tree records the key's offset.
struct __attribute__((may_alias)) GradientStoredKey
{
    std::uint32_t rgba;
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kGradientKeyTypeVersion);
        transfer.Transfer(rgba, kGradientKeyChildName);
    }
};
static_assert(sizeof(GradientStoredKey) == sizeof(ColorRGBA32));

template <class TransferFunction> void Gradient::Transfer(TransferFunction& transfer)
{
    const GradientField* fields = GetGradientFields();
    int n = 0;
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(reinterpret_cast<GradientStoredKey&>(m_Keys[i]), fields[n++].name, kGradientFieldMetaFlags);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_ColorTimes[i], fields[n++].name, kGradientFieldMetaFlags);
    for (int i = 0; i < kMaxKeys; ++i)
        transfer.Transfer(m_AlphaTimes[i], fields[n++].name, kGradientFieldMetaFlags);
    transfer.Transfer(m_NumColorKeys, fields[n++].name, kGradientFieldMetaFlags);
    transfer.Transfer(m_NumAlphaKeys, fields[n++].name, kGradientFieldMetaFlags);
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        RepairKeyCounts();
}

// Bytes of the stream forms, before the alignment that follows them.
inline constexpr std::size_t kGradientStreamSize = 66;

void WriteGradientStream(const Gradient& gradient, std::uint8_t out[kGradientStreamSize]);
// byteSwapped reverses each key word and each time. Repairs the key counts.
void ReadGradientStream(Gradient& gradient, const std::uint8_t in[kGradientStreamSize], bool byteSwapped);
