// The collectible draws of ContentPackCatalog: each piece of a run becomes a
// part drawn by weight, unowned parts favoured by the ownership curves.
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Data/Random/TrackRandom.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Random/RandomUtil.h"
#include "Game/Data/Save/PlayerProfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Quenmoor
{

namespace
{

// Part id to owned count, open addressing over one reused buffer: no
// allocation once it has grown to the profile's records. Plain ints, used on
// the main thread only.
class OwnedCountTable
{
public:
    // Empties the table for up to records ids; slots of earlier calls are
    // told apart by their stamp rather than cleared.
    void Reset(int32_t records)
    {
        uint32_t bits = 4;
        while ((size_t{1} << bits) < static_cast<size_t>(records) * 2)
            ++bits;
        if (bits != m_Bits || ++m_Stamp == 0)
        {
            m_Bits = bits;
            m_Slots.assign(size_t{1} << bits, Slot{});
            m_Stamp = 1;
        }
    }
    // The first count given for an id stays.
    void Add(int32_t id, int32_t count)
    {
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = Hash(id);; i = (i + 1) & mask)
        {
            Slot& slot = m_Slots[i];
            if (slot.stamp != m_Stamp)
            {
                slot = Slot{id, count, m_Stamp};
                return;
            }
            if (slot.id == id)
                return;
        }
    }
    int32_t Find(int32_t id) const
    {
        const size_t mask = m_Slots.size() - 1;
        for (size_t i = Hash(id);; i = (i + 1) & mask)
        {
            const Slot& slot = m_Slots[i];
            if (slot.stamp != m_Stamp)
                return 0;
            if (slot.id == id)
                return slot.count;
        }
    }

private:
    struct Slot
    {
        int32_t id = 0;
        int32_t count = 0;
        uint32_t stamp = 0;
    };
    // The product's high bits: the low ones of consecutive ids repeat.
    size_t Hash(int32_t id) const { return (static_cast<uint32_t>(id) * 2654435761u) >> (32 - m_Bits); }

    std::vector<Slot> m_Slots;
    uint32_t m_Bits = 0;
    uint32_t m_Stamp = 0;
};

// The profile's count of the part; 0 without a record.
int32_t OwnedCount(PlayerProfile* profile, int32_t partId)
{
    PackPart* record = profile ? profile->FindPackPart(partId) : nullptr;
    return record ? record->count : 0;
}

} // namespace

bool ContentPackCatalog::HasIncompleteFeaturedPack()
{
    if (!packDefinitions || packDefinitions->get_Count() == 0)
        return false;
    // Without a profile nothing can be completed yet.
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile)
        return false;
    for (PackDefinition* pack : *packDefinitions)
    {
        if (!pack->featured || !pack->drawable || !pack->partIds)
            continue;
        if (profile->CountOwnedParts(pack->packId) < pack->partIds->get_Count())
            return true;
    }
    return false;
}

int32_t ContentPackCatalog::GetPartWeight(PartDefinition* part, bool featured)
{
    return part ? WeightOf(part, featured, OwnedCount(GameDataManager::GetLocalProfile(), part->partId)) : 0;
}

int32_t ContentPackCatalog::WeightOf(PartDefinition* part, bool featured, int32_t owned)
{
    WeightCurve* curve = featured ? featuredOwnershipCurve : ownershipCurve;
    return WeightFor(part, featured, curve ? curve->Evaluate(owned) : 100.0f);
}

int32_t ContentPackCatalog::WeightFor(PartDefinition* part, bool featured, float factor)
{
    // Downloaded weights may be negative; such a part is simply never drawn.
    const int32_t base = std::max(0, featured ? part->featuredWeight : part->weight);
    const float product = factor * static_cast<float>(base);
    // Truncated toward zero, kept inside an int (a curve point from the
    // configuration rows may be huge, negative or not a number).
    int32_t weight = 0;
    if (product >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        weight = std::numeric_limits<int32_t>::max();
    else if (product > 0.0f)
        weight = static_cast<int32_t>(product);
    return base >= 1 ? std::max(1, weight) : weight;
}

int32_t ContentPackCatalog::GetPartWeightAt(int32_t index, bool featured)
{
    if (!parts || index < 0 || index >= parts->get_Count())
        return 0;
    return GetPartWeight((*parts)[index], featured);
}

bool ContentPackCatalog::IsPartEligible(PartDefinition* part, int32_t drawKey)
{
    if (!part || !packDefinitions)
        return false;
    PackDefinition* pack = FindById(part->packId);
    if (!pack || !pack->drawable)
        return false;
    return part->drawFilter == -1 || part->drawFilter == drawKey;
}

int64_t ContentPackCatalog::DrawBelow(int64_t total)
{
    RandomUtil* random = TrackRandom::Get();
    if (total <= std::numeric_limits<int32_t>::max())
        return random->Range(0, static_cast<int32_t>(total));
    // Past 32 bits one draw is still taken, spread over the whole total.
    const double spread = static_cast<double>(random->Value()) * static_cast<double>(total);
    return std::clamp(static_cast<int64_t>(spread), int64_t{0}, total - 1);
}

int64_t ContentPackCatalog::FillDrawWeights(int32_t drawKey, bool featured)
{
    const int32_t count = parts ? parts->get_Count() : 0;
    if (!drawWeights || drawWeights->get_Length() < count)
        drawWeights = System::Array<int32_t>::New(count);
    // The counts the profile holds, read once: the first record of an id is
    // the one a lookup finds. Plain ints on the main thread only, so one
    // table serves every call without allocating again.
    static OwnedCountTable s_OwnedCounts;
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    System::Collections::Generic::List<PackPart*>* records = profile ? profile->packParts : nullptr;
    s_OwnedCounts.Reset(records ? records->get_Count() : 0);
    if (records)
        for (PackPart* record : *records)
            if (record)
                s_OwnedCounts.Add(record->partId, record->count);
    // The curve's factor by owned count: the counts are small and few.
    WeightCurve* curve = featured ? featuredOwnershipCurve : ownershipCurve;
    constexpr int32_t kKnownCounts = 8;
    float factors[kKnownCounts];
    bool known[kKnownCounts] = {};
    auto factorAt = [&](int32_t owned)
    {
        if (!curve)
            return 100.0f;
        if (owned < 0 || owned >= kKnownCounts)
            return curve->Evaluate(owned);
        if (!known[owned])
        {
            factors[owned] = curve->Evaluate(owned);
            known[owned] = true;
        }
        return factors[owned];
    };
    // Parts come grouped by pack, so the last pack found usually answers.
    PackDefinition* pack = nullptr;
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        PartDefinition* part = (*parts)[i];
        int32_t weight = 0;
        if (part && packDefinitions)
        {
            if (!pack || pack->packId != part->packId)
                pack = FindById(part->packId);
            if (pack && pack->drawable && (part->drawFilter == -1 || part->drawFilter == drawKey))
            {
                weight = WeightFor(part, featured, factorAt(s_OwnedCounts.Find(part->partId)));
            }
        }
        (*drawWeights)[i] = weight;
        total += weight;
    }
    return total;
}

int32_t ContentPackCatalog::DrawParts(IdList* result, int32_t drawKey)
{
    if (!result)
        return 0;
    const bool featured = HasIncompleteFeaturedPack();
    result->Clear();
    const int64_t total = FillDrawWeights(drawKey, featured);
    if (piecesCollected < 1)
        return piecesCollected;
    const int32_t count = parts ? parts->get_Count() : 0;
    const int32_t* weights = drawWeights->Data();
    // The random source is consulted once per draw, also with no parts.
    for (int32_t draw = 0; draw < piecesCollected; ++draw)
    {
        int64_t r = DrawBelow(total);
        // Ineligible parts weigh 0 here, so they never end the walk.
        for (int32_t i = 0; i < count; ++i)
            if ((r -= weights[i]) < 0)
            {
                result->Add((*parts)[i]->partId);
                break;
            }
    }
    return piecesCollected;
}

PartDefinition* ContentPackCatalog::PartAtWeight(int64_t r, int32_t drawKey, bool featured)
{
    FillDrawWeights(drawKey, featured);
    const int32_t count = parts ? parts->get_Count() : 0;
    const int32_t* weights = drawWeights->Data();
    for (int32_t i = 0; i < count; ++i)
        if ((r -= weights[i]) < 0)
            return (*parts)[i];
    return nullptr;
}

PartDefinition* ContentPackCatalog::PickWeighted(PartList* candidates)
{
    if (!candidates || candidates->get_Count() == 0)
        return nullptr;
    const bool featured = HasIncompleteFeaturedPack();
    int64_t total = 0;
    for (PartDefinition* candidate : *candidates)
        total += GetPartWeight(candidate, featured);
    int64_t r = DrawBelow(total);
    for (PartDefinition* candidate : *candidates)
    {
        r -= GetPartWeight(candidate, featured);
        if (r < 0)
            return candidate;
    }
    return nullptr;
}

int32_t ContentPackCatalog::PickPartOfPack(int32_t packId)
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    if (!profile || !packDefinitions)
        return -1;
    PartList* unowned = PartList::New();
    PartList* owned = PartList::New();
    for (PackDefinition* pack : *packDefinitions)
    {
        if (!pack->drawable || (packId != -1 && pack->packId != packId) || !pack->parts)
            continue;
        for (PartDefinition* part : *pack->parts)
            (OwnedCount(profile, part->partId) != 0 ? owned : unowned)->Add(part);
    }
    PartDefinition* picked = PickWeighted(unowned->get_Count() > 0 ? unowned : owned);
    return picked ? picked->partId : -1;
}

} // namespace Quenmoor
