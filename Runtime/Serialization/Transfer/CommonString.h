#pragma once
// The constant common-string buffer of type trees. Stored trees refer into
// it by offset (bit 31 set), so its contents are part of the file format.
#include <cstddef>
#include <cstdint>

// 99 NUL-terminated strings and one further NUL (an empty string at the end).
constexpr size_t kCommonStringBufferSize = 1053;

const char* GetCommonStringBuffer();
// The buffer's copy of text when it is one of the common strings or already
// points into the buffer; null otherwise.
const char* FindCommonString(const char* text);
