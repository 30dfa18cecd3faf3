#pragma once
// A flat list of property values a draw carries on top of its material:
// entries in insertion order and their value words back to back. A value
// type built and read on the fly; look-ups are linear scans.
#include "Runtime/ObjectModel/Containers/dynamic_array.h"
#include "Runtime/ObjectModel/Maths/Color.h"

#include <cstdint>

struct ShaderPropertyEntry
{
    int32_t name;
    uint8_t rows;
    uint8_t columns;
    uint8_t textureDimension;
    int32_t arraySize;
    int32_t valueOffset;
};

class ShaderPropertyBlock
{
public:
    ShaderPropertyBlock() = default;
    // The entries stay the caller's (never freed here); the words are copied.
    ShaderPropertyBlock(const ShaderPropertyEntry* entries, int entryCount, const uint32_t* words, int wordCount);
    ShaderPropertyBlock(const ShaderPropertyBlock& other);
    ShaderPropertyBlock& operator=(const ShaderPropertyBlock& other);
    ~ShaderPropertyBlock();

    // Appending; the caller knows the name is not there yet.
    void AddProperty(int name, const uint32_t* source, int rows, int columns, int arraySize);
    void AppendPropertyFloat(int name, float value);
    void AddPropertyVector(int name, const float value[4]);
    void AppendPropertyTexture(int name, int dimension, int textureID);

    // Replace when present with the same shape, else append; another shape
    // is reported and nothing changes.
    void AddPropertyTexture(int name, int dimension, int textureID);
    void SetPropertyVector(int name, const float value[4]);
    void AddPropertyFloat(int name, float value);
    void SetPropertyFloatComponent(int name, float value, int columns, int component);
    // The value converted to linear first while rendering in linear space.
    void SetPropertyFloatComponentGamma(int name, float value, int columns, int component);

    const uint32_t* FindValue(int name, int rows, int columns) const;
    const float* FindFloat(int name) const;
    const float* FindVector(int name) const;
    bool GetColorGamma(int name, ColorRGBAf& out) const;

    uint32_t ComputeHash();
    uint32_t GetHash() const { return m_Hash; }
    static uint32_t GetEmptyHash();

    // Points the entries at [begin, end), not owned.
    void SetEntriesExternal(const ShaderPropertyEntry* begin, const ShaderPropertyEntry* end);

    int GetEntryCount() const { return m_EntryCount; }
    const ShaderPropertyEntry& GetEntry(int index) const { return m_Entries[index]; }
    int GetWordCount() const { return int(m_Values.size()); }
    const uint32_t* GetWords() const { return m_Values.data(); }
    bool OwnsEntries() const { return (m_EntryCapacity & kNotOwned) == 0; }

private:
    static constexpr uint32_t kNotOwned = 0x80000000u;
    int FindEntry(int name) const;
    ShaderPropertyEntry& AppendEntry();
    void FreeEntries();

    ShaderPropertyEntry* m_Entries = nullptr;
    int m_EntryCount = 0;
    uint32_t m_EntryCapacity = 0;
    dynamic_array<uint32_t> m_Values;
    uint32_t m_Hash = 0;
};
