#include "Runtime/Serialization/Transfer/CommonString.h"

#include <cstring>

namespace
{
// In buffer order; stored offsets depend on every byte of it.
constexpr const char* kCommonStrings[] = {
    "AABB",
    "AnimationClip",
    "AnimationCurve",
    "AnimationState",
    "Array",
    "Base",
    "BitField",
    "bitset",
    "bool",
    "char",
    "ColorRGBA",
    "Component",
    "data",
    "deque",
    "double",
    "dynamic_array",
    "FastPropertyName",
    "first",
    "float",
    "Font",
    "GameObject",
    "Generic Zelkor",
    "GradientNEW",
    "GUID",
    "GUIStyle",
    "int",
    "list",
    "long long",
    "map",
    "Matrix4x4f",
    "MdFour",
    "ZelkorBehaviour",
    "ZelkorScript",
    "m_ByteSize",
    "m_Curve",
    "m_EditorClassIdentifier",
    "m_EditorHideFlags",
    "m_Enabled",
    "m_ExtensionPtr",
    "m_GameObject",
    "m_Index",
    "m_IsArray",
    "m_IsStatic",
    "m_MetaFlag",
    "m_Name",
    "m_ObjectHideFlags",
    "m_PrefabInternal",
    "m_PrefabParentObject",
    "m_Script",
    "m_StaticEditorFlags",
    "m_Type",
    "m_Version",
    "Object",
    "pair",
    "PPtr<Component>",
    "PPtr<GameObject>",
    "PPtr<Material>",
    "PPtr<ZelkorBehaviour>",
    "PPtr<ZelkorScript>",
    "PPtr<Object>",
    "PPtr<Prefab>",
    "PPtr<Sprite>",
    "PPtr<TextAsset>",
    "PPtr<Texture>",
    "PPtr<Texture2D>",
    "PPtr<Transform>",
    "Prefab",
    "Quaternionf",
    "Rectf",
    "RectInt",
    "RectOffset",
    "second",
    "set",
    "short",
    "size",
    "SInt16",
    "SInt32",
    "SInt64",
    "SInt8",
    "staticvector",
    "string",
    "TextAsset",
    "TextMesh",
    "Texture",
    "Texture2D",
    "Transform",
    "TypelessData",
    "UInt16",
    "UInt32",
    "UInt64",
    "UInt8",
    "unsigned int",
    "unsigned long long",
    "unsigned short",
    "vector",
    "Vector2f",
    "Vector3f",
    "Vector4f",
    "m_ScriptingClassIdentifier",
};
static_assert(sizeof(kCommonStrings) / sizeof(kCommonStrings[0]) == kCommonStringCount, "common strings changed");

struct CommonStringBuffer
{
    char bytes[kCommonStringBufferSize];
};

constexpr size_t Length(const char* text)
{
    size_t length = 0;
    while (text[length] != '\0')
        ++length;
    return length;
}

constexpr size_t BufferSize()
{
    size_t size = 1;
    for (const char* text : kCommonStrings)
        size += Length(text) + 1;
    return size;
}
static_assert(BufferSize() == kCommonStringBufferSize, "common strings changed");

constexpr CommonStringBuffer BuildBuffer()
{
    CommonStringBuffer buffer{};
    size_t at = 0;
    for (const char* text : kCommonStrings)
    {
        for (size_t i = 0; text[i] != '\0'; ++i)
            buffer.bytes[at++] = text[i];
        buffer.bytes[at++] = '\0';
    }
    buffer.bytes[at] = '\0';
    return buffer;
}

constexpr CommonStringBuffer kBuffer = BuildBuffer();

// The classic ELF string hash: the top four bits fold back into bits 4-7.
uint32_t HashOf(const char* text)
{
    uint32_t hash = 0;
    for (; *text != '\0'; ++text)
    {
        const uint32_t t = (hash << 4) + static_cast<unsigned char>(*text);
        hash = t ^ ((t >> 28) * 0x10000010u);
    }
    return hash;
}

// Each bucket a run of (hash, string) entries; buckets are fixed once built,
// so one array with a start per bucket holds them all without spare room.
struct Table : CommonStringTable
{
    Table()
    {
        size_t at = 0;
        for (size_t i = 0; i <= kCommonStringCount; ++i)
        {
            strings[i] = kBuffer.bytes + at;
            at += std::strlen(kBuffer.bytes + at) + 1;
        }
        int counts[kCommonStringBucketCount] = {};
        for (size_t i = 0; i <= kCommonStringCount; ++i)
            ++counts[HashOf(strings[i]) % kCommonStringBucketCount];
        int next = 0;
        for (int b = 0; b < kCommonStringBucketCount; ++b)
        {
            bucketStart[b] = next;
            next += counts[b];
        }
        bucketStart[kCommonStringBucketCount] = next;
        int fill[kCommonStringBucketCount];
        std::memcpy(fill, bucketStart, sizeof(fill));
        for (size_t i = 0; i <= kCommonStringCount; ++i)
        {
            const uint32_t hash = HashOf(strings[i]);
            entries[fill[hash % kCommonStringBucketCount]++] = {hash, strings[i]};
        }
    }
};

const Table& GetTable()
{
    static const Table table;
    return table;
}
} // namespace

const char* GetCommonStringBuffer()
{
    return kBuffer.bytes;
}

const char* FindCommonString(const char* text)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(text);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(kBuffer.bytes);
    if (address >= begin && address < begin + kCommonStringBufferSize)
        return text;
    if (text == nullptr)
        return nullptr;
    const CommonStringTable& table = GetTable();
    const uint32_t hash = HashOf(text);
    const int bucket = int(hash % kCommonStringBucketCount);
    for (int i = table.bucketStart[bucket]; i < table.bucketStart[bucket + 1]; ++i)
    {
        const CommonStringEntry& entry = table.entries[i];
        if (entry.hash == hash && std::strcmp(entry.text, text) == 0)
            return entry.text;
    }
    return nullptr;
}

const CommonStringTable& GetCommonStringTable()
{
    return GetTable();
}

uint32_t CommonStringHash(const char* text)
{
    return HashOf(text);
}
