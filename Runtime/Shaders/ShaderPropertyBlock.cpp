/*
 * Stores shader property values as words in one array, with an entry per property giving its name,
 * shape and word offset. Appends go through AddProperty, which takes its entry from AppendEntry;
 * setters look the name up first and overwrite the words in place when the shape agrees. The entry
 * array may be borrowed from a caller, marked by the top bit of the capacity, until an append
 * replaces it with an owned copy. The hash is a stored result that ComputeHash refreshes.
 */
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/ColorSpace.h"
#include "Runtime/Player/PlayerSettings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace
{
constexpr uint32_t kHashSeed = 0x9747B28Cu;
const char* const kClashMessage = "The material property is different from already stored property.";

// The material getters' conversion, so blocks and materials agree.
float LinearToGamma(float value)
{
    // Zero and below give 0, so pow gets no negative base. Small values scale linearly (0.001
    // gives 0.01292); from 1 upward a plain power curve takes over, which gives 1 at 1.
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, std::bit_cast<float>(0x3ED55476u)) - 0.055f;
    return std::pow(value, 0.45454547f);
}

bool LinearColorSpace()
{
    return PlayerSettings::ColorSpaceInUse() == 1;
}

void ReportClash(int line)
{
    LogMessage(kClashMessage, 0, "", line, kLogModeError);
}

const uint32_t g_EmptyHash = MurmurHash2A(nullptr, 0, kHashSeed);
} // namespace

ShaderPropertyBlock::ShaderPropertyBlock(const ShaderPropertyEntry* entries, int entryCount, const uint32_t* words,
                                         int wordCount)
    : m_Entries(const_cast<ShaderPropertyEntry*>(entries)), m_EntryCount(std::max(entryCount, 0)),
      m_EntryCapacity(uint32_t(std::max(entryCount, 0)) | kNotOwned)
{
    for (int i = 0; i < wordCount; ++i)
        m_Values.push_back(words[i]);
}

ShaderPropertyBlock::ShaderPropertyBlock(const ShaderPropertyBlock& other)
{
    *this = other;
}

ShaderPropertyBlock& ShaderPropertyBlock::operator=(const ShaderPropertyBlock& other)
{
    // FreeEntries below would destroy the source of a self-assignment.
    if (this == &other)
        return *this;
    FreeEntries();
    // A copy owns its entries, whatever the source did.
    if (other.m_EntryCount > 0)
    {
        m_Entries = new ShaderPropertyEntry[other.m_EntryCount];
        std::copy(other.m_Entries, other.m_Entries + other.m_EntryCount, m_Entries);
    }
    m_EntryCount = other.m_EntryCount;
    m_EntryCapacity = uint32_t(other.m_EntryCount);
    m_Values = other.m_Values;
    m_Hash = other.m_Hash;
    return *this;
}

ShaderPropertyBlock::~ShaderPropertyBlock()
{
    FreeEntries();
}

void ShaderPropertyBlock::FreeEntries()
{
    if (OwnsEntries())
        delete[] m_Entries;
    m_Entries = nullptr;
    m_EntryCount = 0;
    m_EntryCapacity = 0;
}

ShaderPropertyEntry& ShaderPropertyBlock::AppendEntry()
{
    const uint32_t capacity = m_EntryCapacity & ~kNotOwned;
    // A borrowed array is replaced on the first append, as it has no room for a new entry. Owned
    // capacity grows 1, 2, 4, 8; a borrowed array of 3 becomes an owned one of 6 with 3 entries
    // copied.
    if (!OwnsEntries() || uint32_t(m_EntryCount) >= capacity)
    {
        const uint32_t grown = std::max<uint32_t>(capacity * 2, 1u);
        auto* entries = new ShaderPropertyEntry[grown];
        if (m_EntryCount > 0)
            std::copy(m_Entries, m_Entries + m_EntryCount, entries);
        // Ownership is read from the old capacity, so this must come before m_EntryCapacity is
        // overwritten. The new value lacks the top bit, which marks the array as owned.
        if (OwnsEntries())
            delete[] m_Entries;
        m_Entries = entries;
        m_EntryCapacity = grown;
    }
    return m_Entries[m_EntryCount++];
}

void ShaderPropertyBlock::AddProperty(int name, const uint32_t* source, int rows, int columns, int arraySize)
{
    const int count = rows * columns * arraySize;
    ShaderPropertyEntry& entry = AppendEntry();
    // The offset is the word count before the pushes below, so it names the first word added. A
    // 4x4 matrix appended after a single float gets offset 1 and takes words 1 to 16.
    entry = {name, uint8_t(rows), uint8_t(columns), 0, arraySize, int32_t(m_Values.size())};
    for (int i = 0; i < count; ++i)
        m_Values.push_back(source[i]);
}

void ShaderPropertyBlock::AppendPropertyFloat(int name, float value)
{
    const uint32_t word = std::bit_cast<uint32_t>(value);
    AddProperty(name, &word, 1, 1, 1);
}

void ShaderPropertyBlock::AddPropertyVector(int name, const float value[4])
{
    uint32_t words[4];
    std::memcpy(words, value, sizeof(words));
    AddProperty(name, words, 1, 4, 1);
}

void ShaderPropertyBlock::AppendPropertyTexture(int name, int dimension, int textureID)
{
    const uint32_t word = uint32_t(textureID);
    AddProperty(name, &word, 1, 1, 1);
    // AddProperty stores dimension 0, so the real one is filled in afterwards; the new entry is
    // the last.
    m_Entries[m_EntryCount - 1].textureDimension = uint8_t(dimension);
}

int ShaderPropertyBlock::FindEntry(int name) const
{
    for (int i = 0; i < m_EntryCount; ++i)
        if (m_Entries[i].name == name)
            return i;
    return -1;
}

void ShaderPropertyBlock::AddPropertyTexture(int name, int dimension, int textureID)
{
    const int index = FindEntry(name);
    if (index < 0)
        return AppendPropertyTexture(name, dimension, textureID);
    ShaderPropertyEntry& entry = m_Entries[index];
    if (entry.rows != 1 || entry.columns != 1 || entry.arraySize != 1)
        return ReportClash(80);
    m_Values[entry.valueOffset] = uint32_t(textureID);
    entry.textureDimension = uint8_t(dimension);
}

void ShaderPropertyBlock::SetPropertyVector(int name, const float value[4])
{
    const int index = FindEntry(name);
    if (index < 0)
        return AddPropertyVector(name, value);
    const ShaderPropertyEntry& entry = m_Entries[index];
    if (entry.rows != 1 || entry.columns != 4 || entry.arraySize != 1)
        return ReportClash(106);
    std::memcpy(&m_Values[entry.valueOffset], value, 4 * sizeof(float));
}

void ShaderPropertyBlock::AddPropertyFloat(int name, float value)
{
    SetPropertyFloatComponent(name, value, 1, 0);
}

void ShaderPropertyBlock::SetPropertyFloatComponent(int name, float value, int columns, int component)
{
    // Out-of-range shapes would write past the row.
    if (columns < 1 || columns > 4 || component < 0 || component >= columns)
        return;
    const int index = FindEntry(name);
    if (index < 0)
    {
        // The other components of a new row start at zero: component 2 of 4 stores 0, 0, value, 0.
        // Later calls with the same column count fill in the rest.
        uint32_t row[4] = {0, 0, 0, 0};
        row[component] = std::bit_cast<uint32_t>(value);
        return AddProperty(name, row, 1, columns, 1);
    }
    const ShaderPropertyEntry& entry = m_Entries[index];
    if (entry.rows != 1 || entry.columns != columns || entry.arraySize != 1)
        return ReportClash(161);
    m_Values[entry.valueOffset + component] = std::bit_cast<uint32_t>(value);
}

void ShaderPropertyBlock::SetPropertyFloatComponentGamma(int name, float value, int columns, int component)
{
    if (LinearColorSpace())
        value = GammaToLinearSpace(value);
    SetPropertyFloatComponent(name, value, columns, component);
}

const uint32_t* ShaderPropertyBlock::FindValue(int name, int rows, int columns) const
{
    // An entry of the same name but another shape is passed over. The array size is not compared,
    // so for an array the result points at its first element. A later append may move the words;
    // don't keep the pointer across one.
    for (int i = 0; i < m_EntryCount; ++i)
    {
        const ShaderPropertyEntry& entry = m_Entries[i];
        if (entry.name == name && entry.rows == rows && entry.columns == columns)
            return &m_Values[entry.valueOffset];
    }
    return nullptr;
}

const float* ShaderPropertyBlock::FindFloat(int name) const
{
    return reinterpret_cast<const float*>(FindValue(name, 1, 1));
}

const float* ShaderPropertyBlock::FindVector(int name) const
{
    return reinterpret_cast<const float*>(FindValue(name, 1, 4));
}

bool ShaderPropertyBlock::GetColorGamma(int name, ColorRGBAf& out) const
{
    // When no four-column row has the name, out keeps its old value.
    const uint32_t* words = FindValue(name, 1, 4);
    if (words == nullptr)
        return false;
    float value[4];
    std::memcpy(value, words, sizeof(value));
    out = ColorRGBAf(value[0], value[1], value[2], value[3]);
    // Alpha is left out of the conversion and returned as stored.
    if (LinearColorSpace())
    {
        out.r = LinearToGamma(out.r);
        out.g = LinearToGamma(out.g);
        out.b = LinearToGamma(out.b);
    }
    return true;
}

uint32_t ShaderPropertyBlock::ComputeHash()
{
    // The words alone enter the hash, not names or shapes. Setters leave m_Hash as it was, so call
    // this after the last change and before GetHash.
    m_Hash = MurmurHash2A(m_Values.data(), int(m_Values.size() * sizeof(uint32_t)), kHashSeed);
    return m_Hash;
}

uint32_t ShaderPropertyBlock::GetEmptyHash()
{
    return g_EmptyHash;
}

void ShaderPropertyBlock::SetEntriesExternal(const ShaderPropertyEntry* begin, const ShaderPropertyEntry* end)
{
    // An owned array is deleted first, so the new range must not lie in it. The words in m_Values
    // stay, and the new entries' offsets have to fit them.
    FreeEntries();
    m_Entries = const_cast<ShaderPropertyEntry*>(begin);
    m_EntryCount = int(end - begin);
    m_EntryCapacity = uint32_t(m_EntryCount) | kNotOwned;
}
