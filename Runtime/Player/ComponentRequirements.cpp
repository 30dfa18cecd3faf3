/*
 * Answers what a component class requires or conflicts with by matching fixed rules against its
 * chain of base classes. SetsOf builds both sets together and caches them by class ID, rebuilding
 * them when the chain has changed. The cache is created at the first query and takes no lock, so
 * queries must not overlap between threads.
 */
#include "Runtime/Player/ComponentRequirements.h"

#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Objects/Object.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
struct Rule
{
    int classID;
    int other;
};

// Requirement rules, the class first. Rules naming classes this build never
// registers are kept: they cost nothing and a later class picks them up.
constexpr Rule kRequired[] = {
    {12, 4},    {20, 4},    {33, 4},  {54, 4},    {50, 4},   {53, 4},   {56, 4},    {25, 4},    {81, 4},    {82, 4},
    {108, 4},   {198, 4},   {199, 4}, {212, 4},   {124, 20}, {92, 20},  {223, 224}, {15, 4},    {76, 4},    {102, 4},
    {122, 4},   {133, 4},   {167, 4}, {102, 23},  {57, 54},  {75, 54},  {164, 180}, {165, 180}, {166, 180}, {168, 180},
    {169, 180}, {170, 180}, {183, 4}, {183, 137}, {230, 4},  {230, 50}, {247, 50},
};

// Read in one direction, from the class being asked about to the other: 33 and 102 exclude each
// other through two rules, while {246, 54} has no counterpart. {248, 248} makes a class conflict
// with itself.
constexpr Rule kConflicting[] = {
    {33, 212}, {33, 102}, {23, 212}, {212, 33}, {212, 23}, {54, 50},  {54, 53},  {54, 230}, {56, 50},
    {56, 53},  {56, 230}, {50, 54},  {50, 56},  {50, 57},  {50, 75},  {53, 54},  {53, 56},  {53, 57},
    {53, 75},  {102, 33}, {57, 50},  {57, 53},  {57, 230}, {75, 50},  {75, 53},  {75, 230}, {230, 54},
    {230, 56}, {230, 57}, {230, 75}, {246, 54}, {246, 56}, {246, 57}, {248, 54}, {248, 56}, {248, 248},
};

constexpr int kMultipleAllowed[] = {64,  65,  135, 61,  82,  114, 45,  58,  59,  60,  68,  136,
                                    138, 144, 145, 148, 153, 191, 231, 232, 233, 234, 235, 247};

// A class's sets are the union of the rules of the class and its bases.
// Each cached answer keeps the base chain it was made from, so a class
// registered anew under the same ID (tests do) gets fresh answers.
struct CachedSets
{
    std::vector<int> chain;
    std::vector<int> required;
    std::vector<int> conflicting;
};

std::map<int, CachedSets>* s_Cache = nullptr;

// Lists the class itself first, then its bases up to the root object class or an ID without a
// record, which is still included. A negative ID gives an empty chain, and the limit of 64 ends
// the walk if parent links form a loop.
std::vector<int> BaseChain(int classID)
{
    std::vector<int> chain;
    for (int id = classID; id >= 0 && chain.size() < 64; id = Object::GetSuperClassID(id))
    {
        chain.push_back(id);
        if (Object::FindClassRecord(id) == nullptr || id == kClassIDObject)
            break;
    }
    return chain;
}

template <size_t N> std::vector<int> Collect(const Rule (&rules)[N], const std::vector<int>& chain)
{
    std::vector<int> result;
    for (const Rule& rule : rules)
    {
        if (rule.other == -1 || rule.classID == -1)
            continue;
        if (std::find(chain.begin(), chain.end(), rule.classID) != chain.end())
            result.push_back(rule.other);
    }
    // A class and its base may name the same other class. Sorting comes first because unique drops
    // only neighbouring duplicates.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

const CachedSets& SetsOf(int classID)
{
    if (s_Cache == nullptr)
        s_Cache = new std::map<int, CachedSets>();
    std::vector<int> chain = BaseChain(classID);
    CachedSets& sets = (*s_Cache)[classID];
    if (sets.chain != chain || sets.chain.empty())
    {
        sets.required = Collect(kRequired, chain);
        sets.conflicting = Collect(kConflicting, chain);
        sets.chain = std::move(chain);
    }
    return sets;
}

// Builds nothing at startup; sets are computed when first asked for.
void CreateTables(void*)
{
    ResetComponentRequirementTables();
}

void FreeTables(void*)
{
    delete s_Cache;
    s_Cache = nullptr;
}

StartupCallbackRegistration s_Registration(&CreateTables, &FreeTables, 0);
} // namespace

// The span points into the cache. Queries for other classes leave it valid, as map nodes do not
// move, but a reset or a rebuild for this class ends it.
std::span<const int> RequiredComponentClasses(int classID)
{
    return SetsOf(classID).required;
}

std::span<const int> ConflictingComponentClasses(int classID)
{
    return SetsOf(classID).conflicting;
}

// Compares the ID as given; base classes are not consulted here.
bool IsMultipleComponentAllowed(int classID)
{
    return std::find(std::begin(kMultipleAllowed), std::end(kMultipleAllowed), classID) != std::end(kMultipleAllowed);
}

void ResetComponentRequirementTables()
{
    FreeTables(nullptr);
}
