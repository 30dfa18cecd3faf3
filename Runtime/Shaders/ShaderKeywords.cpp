/*
 * Hands out small integer indices for keyword names and packs sets of them into bits. One
 * process-wide table maps name to index and back; the start-up hook builds it, or the first
 * look-up that finds none, and keyword text goes through it in both directions. Indices follow
 * registration order and are not reused while the table lives, so a bit in a set keeps its meaning
 * until clean-up frees the table.
 */
#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <map>

namespace
{
// Position is the index: SPOT is 0, LOD_FADE_CROSSFADE is 30, and the first name registered later
// gets 31. Moving an entry therefore changes indices.
const char* const kBuiltinKeywords[] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_OFF",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_NATIVE",
    "SHADOWS_SINGLE_CASCADE",
    "LIGHTMAP_OFF",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_OFF",
    "DIRLIGHTMAP_COMBINED",
    "DIRLIGHTMAP_SEPARATE",
    "DYNAMICLIGHTMAP_OFF",
    "DYNAMICLIGHTMAP_ON",
    "FOG_LINEAR",
    "FOG_EXP",
    "FOG_EXP2",
    "_EMISSION",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "HDR_LIGHT_PREPASS_ON",
    "ENABLE_LOD_FADE",
    "ORVEX_HDR_ON",
    "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE",
};
static_assert(sizeof(kBuiltinKeywords) / sizeof(kBuiltinKeywords[0]) == 31);

// std::string compares byte-wise, as strcmp does; the transparent order lets
// pieces of a keyword text be looked up without a copy.
struct KeywordTable
{
    std::map<std::string, int, std::less<>> indices;
    // Points at the key strings inside the map. Map nodes stay put as others are added, so the
    // pointers hold until the table is deleted.
    const std::string* names[kMaxShaderKeywords] = {};
};
KeywordTable* g_Keywords = nullptr;

void InitKeywordsHook(void*)
{
    InitShaderKeywords();
}
void CleanupKeywordsHook(void*)
{
    CleanupShaderKeywords();
}
StartupCallbackRegistration s_Keywords(&InitKeywordsHook, &CleanupKeywordsHook, 0);

bool IsValidIndex(int index)
{
    return index >= 0 && index < kMaxShaderKeywords;
}
} // namespace

void InitShaderKeywords()
{
    if (g_Keywords != nullptr)
        return;
    // The pointer is set before the loop because GetShaderKeywordIndex calls back here while it is
    // null.
    g_Keywords = new KeywordTable();
    for (const char* name : kBuiltinKeywords)
        GetShaderKeywordIndex(name);
}

void CleanupShaderKeywords()
{
    // Text returned by GetShaderKeywordName dies here. A later look-up builds a fresh table, where
    // names beyond the built-in ones may get other indices.
    delete g_Keywords;
    g_Keywords = nullptr;
}

bool ShaderKeywordsExist()
{
    return g_Keywords != nullptr;
}

int GetShaderKeywordIndex(std::string_view name)
{
    if (g_Keywords == nullptr)
        InitShaderKeywords();
    const auto known = g_Keywords->indices.find(name);
    if (known != g_Keywords->indices.end())
        return known->second;
    // Names are not erased one by one, so the size is also the next free index: with 31 names
    // held, the new one gets 31.
    const int count = int(g_Keywords->indices.size());
    if (count < kMaxShaderKeywords)
    {
        const auto added = g_Keywords->indices.emplace(std::string(name), count).first;
        g_Keywords->names[count] = &added->first;
        return count;
    }
    std::string message = Format("Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou "
                                 "will have to delete some shaders or make them use less keywords.\nKeywords used in "
                                 "project now:",
                                 kMaxShaderKeywords, std::string(name).c_str());
    for (const auto& entry : g_Keywords->indices)
    {
        message += ' ';
        message += entry.first;
    }
    LogMessageOnce(message.c_str(), kLogModeScriptError);
    return kInvalidShaderKeyword;
}

const char* GetShaderKeywordName(int index)
{
    if (g_Keywords == nullptr)
        InitShaderKeywords();
    if (!IsValidIndex(index) || g_Keywords->names[index] == nullptr)
        return "";
    return g_Keywords->names[index]->c_str();
}

int GetShaderKeywordCount()
{
    return g_Keywords != nullptr ? int(g_Keywords->indices.size()) : 0;
}

void ShaderKeywordSet::Enable(int index)
{
    // Index 37 is bit 5 of bits[1]. The range check also drops kInvalidShaderKeyword, so the
    // answer for a name refused by a full table can be passed straight in.
    if (IsValidIndex(index))
        bits[index / 32] |= 1u << (index % 32);
}

void ShaderKeywordSet::Disable(int index)
{
    if (IsValidIndex(index))
        bits[index / 32] &= ~(1u << (index % 32));
}

bool ShaderKeywordSet::IsEnabled(int index) const
{
    return IsValidIndex(index) && (bits[index / 32] & (1u << (index % 32))) != 0;
}

int ShaderKeywordSet::Count() const
{
    return std::popcount(bits[0]) + std::popcount(bits[1]) + std::popcount(bits[2]) + std::popcount(bits[3]);
}

void ShaderKeywordSet::FromString(std::string_view text)
{
    Reset();
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Leading or doubled spaces give empty pieces, skipped here so that no empty name takes up
        // an index.
        if (end > start)
            Enable(GetShaderKeywordIndex(text.substr(start, end - start)));
        start = end + 1;
    }
}

void ShaderKeywordSet::ToNames(std::vector<std::string>& names) const
{
    names.clear();
    names.reserve(size_t(Count()));
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        if (IsEnabled(i))
            names.emplace_back(GetShaderKeywordName(i));
    // The loop yields names in registration order, which can differ between runs; sorting makes
    // equal sets of names give equal text.
    std::sort(names.begin(), names.end());
}

void ShaderKeywordSet::ToString(std::string& text) const
{
    std::vector<std::string> names;
    ToNames(names);
    text.clear();
    size_t length = 0;
    for (const std::string& name : names)
        length += name.size() + 1;
    text.reserve(length);
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (i > 0)
            text += ' ';
        text += names[i];
    }
}
