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
constexpr size_t kCommonStringCount = sizeof(kCommonStrings) / sizeof(kCommonStrings[0]);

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
static_assert(kCommonStringCount == 99 && BufferSize() == kCommonStringBufferSize, "common strings changed");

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

constexpr int kBucketCount = 19;

unsigned BucketOf(const char* text)
{
    unsigned hash = 0;
    for (; *text != '\0'; ++text)
        hash = hash * 31u + static_cast<unsigned char>(*text);
    return hash % kBucketCount;
}

// Offsets of the strings per bucket, each list ended by -1.
struct CommonStringTable
{
    CommonStringTable()
    {
        int counts[kBucketCount] = {};
        int offsets[kCommonStringCount + 1];
        int buckets[kCommonStringCount + 1];
        size_t at = 0;
        for (size_t i = 0; i <= kCommonStringCount; ++i)
        {
            offsets[i] = int(at);
            buckets[i] = int(BucketOf(kBuffer.bytes + at));
            ++counts[buckets[i]];
            at += std::strlen(kBuffer.bytes + at) + 1;
        }
        int next = 0;
        for (int b = 0; b < kBucketCount; ++b)
        {
            first[b] = next;
            next += counts[b] + 1;
            entries[next - 1] = -1;
            counts[b] = first[b];
        }
        for (size_t i = 0; i <= kCommonStringCount; ++i)
            entries[counts[buckets[i]]++] = offsets[i];
    }

    int first[kBucketCount];
    int entries[kCommonStringCount + 1 + kBucketCount];
};

const CommonStringTable& GetTable()
{
    static const CommonStringTable table;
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
    const CommonStringTable& table = GetTable();
    for (const int* entry = table.entries + table.first[BucketOf(text)]; *entry >= 0; ++entry)
    {
        if (std::strcmp(kBuffer.bytes + *entry, text) == 0)
            return kBuffer.bytes + *entry;
    }
    return nullptr;
}
