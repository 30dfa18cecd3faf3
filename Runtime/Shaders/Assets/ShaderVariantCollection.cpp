/*
 * Saves, loads and remaps the map from shaders to variants, and appends variants at run time. The
 * map never goes to the transfer directly: it passes through a list of pairs in which each keyword
 * set is text. Writing fills that list from the map, reading rebuilds the map from it, and a remap
 * takes only the changed keys back.
 */
#include "Runtime/Shaders/Assets/ShaderVariantCollection.h"

#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"
#include "Runtime/Shaders/Assets/StoredArray.h"

#include <string>
#include <utility>

namespace
{
// A variant as stored: its keywords as sorted names.
struct StoredVariant
{
    std::string keywords;
    int32_t passType = 0;

    static const char* GetTypeString() { return "VariantInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(keywords);
        // A string can end at any byte, so the stream is aligned again before the integer that
        // follows.
        transfer.Align();
        TRANSFER(passType);
    }
};

struct StoredShaderInfo
{
    std::vector<StoredVariant> variants;

    static const char* GetTypeString() { return "ShaderInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferStoredArray<StoredSetName>(variants, "variants", transfer);
    }
};
} // namespace

template <class TransferFunction> void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    using Pair = std::pair<PPtr<Shader>, StoredShaderInfo>;
    std::vector<Pair> pairs;
    if constexpr (!TransferFunction::IsReading())
        for (const auto& [shader, info] : m_Shaders)
        {
            Pair pair{shader, {}};
            for (const VariantInfo& variant : info.variants)
            {
                StoredVariant stored;
                variant.keywords.ToString(stored.keywords);
                stored.passType = variant.passType;
                pair.second.variants.push_back(std::move(stored));
            }
            pairs.push_back(std::move(pair));
        }
    TransferStoredArray<StoredMapName>(pairs, "m_Shaders", transfer);
    if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        // Remapping changes only the keys; the variants stay as they are.
        ShaderMap previous;
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
            previous.swap(m_Shaders);
        m_Shaders.clear();
        // The pairs were built by walking the map, so the nth pair belongs to the nth old entry.
        // Walking both in step gives each remapped key its former variants without parsing the
        // keyword text again.
        auto old = previous.begin();
        for (Pair& pair : pairs)
        {
            ShaderInfo info;
            if constexpr (TransferFunction::IsRemapPPtrTransfer())
            {
                if (old != previous.end())
                    info = std::move((old++)->second);
            }
            else
                for (const StoredVariant& stored : pair.second.variants)
                {
                    VariantInfo variant;
                    variant.keywords.FromString(stored.keywords);
                    variant.passType = stored.passType;
                    info.variants.push_back(variant);
                }
            // Emplace keeps the entry already there. If two keys are equal after reading or
            // remapping, the first one's variants stay and the later one's are dropped.
            m_Shaders.emplace(pair.first, std::move(info));
        }
    }
}
ORVEX_IMPLEMENT_TRANSFER(ShaderVariantCollection)

void ShaderVariantCollection::AddVariant(Shader* shader, const ShaderKeywordSet& keywords, int passType)
{
    VariantInfo variant;
    variant.keywords = keywords;
    variant.passType = passType;
    // A shader not yet listed gets an empty entry first. For a listed one the variant goes at the
    // end of its list, and equal variants are not merged.
    m_Shaders[PPtr<Shader>(shader)].variants.push_back(variant);
}
