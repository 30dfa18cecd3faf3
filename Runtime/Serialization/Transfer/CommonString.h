#pragma once
// The constant common-string buffer of type trees. Stored trees refer into
// it by offset (bit 31 set), so its contents are part of the file format.
#include <cstddef>
#include <cstdint>

// 99 NUL-terminated strings and one further NUL (an empty string at the end).
constexpr size_t kCommonStringBufferSize = 1053;

constexpr size_t kCommonStringCount = 99;
constexpr int kCommonStringBucketCount = 19;

const char* GetCommonStringBuffer();

struct CommonStringEntry
{
    uint32_t hash;
    const char* text;
};
// The lookup table over the buffer: entries of bucket b (hash mod 19) are
// entries[bucketStart[b]] up to entries[bucketStart[b + 1]]; strings lists
// each string of the buffer in order, the closing empty one last.
struct CommonStringTable
{
    int bucketStart[kCommonStringBucketCount + 1];
    CommonStringEntry entries[kCommonStringCount + 1];
    const char* strings[kCommonStringCount + 1];
};
const CommonStringTable& GetCommonStringTable();
uint32_t CommonStringHash(const char* text);
// The buffer's copy of text when it is one of the common strings or already
// points into the buffer; null otherwise (and for null).
const char* FindCommonString(const char* text);
