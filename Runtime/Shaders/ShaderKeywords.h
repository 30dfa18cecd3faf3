#pragma once
// Keywords select program variants: each distinct name gets a small index
// for the whole run, and a set of them is 128 bits. The table lives from the
// shader module's start-up (order 0) to its shut-down; main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMaxShaderKeywords = 128;
// The answer for a name that got no index; every set operation skips it.
constexpr int kInvalidShaderKeyword = -1;

// Creates the table with the built-in keywords at their fixed indices
// (nothing when it exists); the clean-up frees it.
void InitShaderKeywords();
void CleanupShaderKeywords();
bool ShaderKeywordsExist();

// The name's index, registered when new; kInvalidShaderKeyword once the
// table holds 128 names (logged once per distinct message).
int GetShaderKeywordIndex(std::string_view name);
// The name with that index, or "" when none has it. Creates the table when
// there is none.
const char* GetShaderKeywordName(int index);
int GetShaderKeywordCount();

struct ShaderKeywordSet
{
    // Index i is bit (i % 32) of bits[i / 32].
    uint32_t bits[4] = {};

    void Enable(int index);
    void Disable(int index);
    bool IsEnabled(int index) const;
    int Count() const;
    void Reset() { bits[0] = bits[1] = bits[2] = bits[3] = 0; }

    // The keywords of a space-separated text, registering new names.
    void FromString(std::string_view text);
    // The names, sorted byte-wise.
    void ToNames(std::vector<std::string>& names) const;
    // The sorted names joined by single spaces.
    void ToString(std::string& text) const;

    bool operator==(const ShaderKeywordSet& other) const = default;
};
