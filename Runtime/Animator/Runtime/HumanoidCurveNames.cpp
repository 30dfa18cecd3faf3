/*
 * Writes the curve names once in slot order, hashes them and sorts the hashes, so that a hash is
 * found by binary search. Both look-ups trigger the build themselves, so callers need no set-up
 * call. The order in which Build emits names is what defines a slot number.
 */
#include "Runtime/Animator/Runtime/HumanoidCurveNames.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "Runtime/Animator/Runtime/BuiltInValueNames.h"
#include "Runtime/Animator/Runtime/HumanTables.h"

namespace animrt
{
namespace
{
struct SlotHash
{
    int32_t slot;
    uint32_t hash;
};
SlotHash gSlots[kHumanoidCurveNameCount];

// Advances the caller's slot even when a name is cut short, so later names keep their numbers.
void Put(int& slot, const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    // Bounded: a name never passes the buffer, which always ends in 0.
    std::snprintf(gHumanoidCurveNames[slot], kHumanoidCurveNameLength, "%s%s%s%s", a, b, c, d);
    gHumanoidCurveNames[slot][kHumanoidCurveNameLength - 1] = 0;
    ++slot;
}

// The groups must fill the table exactly: 14 motion and root names, 4 x 7 for goals, 52 muscles, 2
// x 5 x 4 for fingers and 7 x 3 for translations make 155. Muscle 0 is therefore slot 42, and the
// first finger name is slot 94.
void Build()
{
    int slot = 0;
    for (const char* name : {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z",
                             "MotionQ.w", "RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"})
        Put(slot, name);
    for (int goal = 0; goal < kGoalCount; ++goal)
    {
        const char* bone = HumanBoneName(kGoalBones[goal][0]);
        for (const char* suffix : {".x", ".y", ".z"})
            Put(slot, bone, "T", suffix);
        for (const char* suffix : {".x", ".y", ".z", ".w"})
            Put(slot, bone, "Q", suffix);
    }
    for (int muscle = 0; muscle < kMuscleCount; ++muscle)
        Put(slot, MuscleName(muscle));
    for (const char* hand : {"LeftHand.", "RightHand."})
    {
        for (int finger = 0; finger < kFingerCount; ++finger)
        {
            for (int muscle = 0; muscle < kFingerMuscleCount; ++muscle)
                Put(slot, hand, FingerName(finger), ".", FingerMuscleName(muscle));
        }
    }
    for (int tdof = 0; tdof < kTDoFCount; ++tdof)
    {
        for (const char* suffix : {".x", ".y", ".z"})
            Put(slot, HumanBoneName(TDoFBone(tdof)), "TDOF", suffix);
    }
    for (int i = 0; i < kHumanoidCurveNameCount; ++i)
        gSlots[i] = SlotHash{i, ValueNameID(gHumanoidCurveNames[i])};
    // Stable, so if two names shared a hash the lower slot would come first and be the one found.
    std::stable_sort(gSlots, gSlots + kHumanoidCurveNameCount,
                     [](const SlotHash& a, const SlotHash& b) { return a.hash < b.hash; });
}

// Concurrent first callers wait here until one of them has finished Build.
std::once_flag gOnce;
} // namespace

void BuildHumanoidCurveNames()
{
    std::call_once(gOnce, Build);
}

int32_t FindHumanoidCurveSlot(uint32_t hash)
{
    BuildHumanoidCurveNames();
    // Sorted by hash: the first entry of that hash.
    const SlotHash* end = gSlots + kHumanoidCurveNameCount;
    const SlotHash* found =
        std::lower_bound(static_cast<const SlotHash*>(gSlots), end, hash, [](const SlotHash& entry, uint32_t value) { return entry.hash < value; });
    // A hash above the whole table gives end, which must be tested before it is read.
    return found != end && found->hash == hash ? found->slot : -1;
}

const char* HumanoidCurveName(int slot)
{
    BuildHumanoidCurveNames();
    return gHumanoidCurveNames[slot];
}
} // namespace animrt
