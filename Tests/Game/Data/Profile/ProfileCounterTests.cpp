// The profile's bonus counters (stacks up to a template's maximum, their
// saved form and merge) and its tallies.
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "Platform/ScriptRuntime/Zelkor.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>
#include <vector>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::BonusCounter;
using Quenmoor::PlayerProfile;

// A counter's fields as plain values, to compare in one go.
struct Fields
{
    // All zero, because that is what a counter holds when its dictionary was not read; the tests
    // write that state as Fields{}.
    int32_t baseValue = 0;
    int32_t kind = 0;
    int32_t ownerId = 0;
    int32_t stackCount = 0;
    int32_t mode = 0;
    double value = 0.0;
};

// Turns the two enums into numbers, so values with no name can be compared too. The counter must
// not be null: for one that should be missing, compare the pointer from FindBonusCounter instead.
Fields Read(BonusCounter* counter)
{
    return Fields{counter->baseValue,  static_cast<int32_t>(counter->kind), counter->ownerId,
                  counter->stackCount, static_cast<int32_t>(counter->mode), counter->value};
}

class ProfileCounterTest : public gameworld::GameTest
{
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        profile = zelkor::New<PlayerProfile>();
        // The fixture lives on the heap, which the collector does not scan.
        keepProfile = zelkor::Handle<PlayerProfile>(profile);
    }
    // As a template, stackCount is the maximum; as an owned counter it is the current number of
    // stacks. The base value of 150 differs from the default of 120, so a 150 read back has come
    // from the template.
    static BonusCounter* Counter(int32_t kind, int32_t ownerId, int32_t stacks, int32_t mode, double value)
    {
        auto* counter = zelkor::New<BonusCounter>();
        counter->baseValue = 150;
        counter->kind = static_cast<Quenmoor::BonusCounterKind>(kind);
        counter->ownerId = ownerId;
        counter->stackCount = stacks;
        counter->mode = static_cast<Quenmoor::BonusMode>(mode);
        counter->value = value;
        return counter;
    }
    static std::string Text(BonusCounter* counter) { return Json::Serialize(counter->ToDictionary(), false)->ToUtf8(); }

    PlayerProfile* profile = nullptr;

    zelkor::Handle<PlayerProfile> keepProfile;
};

TEST_F(ProfileCounterTest, IncrementingStacksUpToTheTemplatesMaximumAndNoFurther)
{
    BonusCounter* counterTemplate = Counter(0, -1, 3, 2, 0.5);
    struct Step
    {
        bool added;
        int32_t stacks;
    };
    // The first increment creates the counter with 1 stack, not with the template's 3, and the
    // call returns true just as long as a stack was added: true at 1, 2 and 3, then false with the
    // count still at 3.
    for (const Step& step : {Step{true, 1}, Step{true, 2}, Step{true, 3}, Step{false, 3}, Step{false, 3}})
    {
        EXPECT_EQ(profile->IncrementBonusCounter(1, 7, counterTemplate), step.added);
        EXPECT_EQ(Read(profile->FindBonusCounter(1, 7)).stackCount, step.stacks);
    }
    EXPECT_EQ(profile->bonusCounters->get_Count(), 1);
    // The copy keeps the template's values under its own kind and owner.
    EXPECT_EQ(
        Text(profile->FindBonusCounter(1, 7)),
        R"({"formatVersion":1,"baseValue":150,"kind":"Perk","ownerId":7,"stackCount":3,"mode":"Add","value":0.5})");
    // The template must stay untouched: its stackCount is the limit, and stacking onto it would
    // move the limit along.
    EXPECT_EQ(Read(counterTemplate).stackCount, 3);
    EXPECT_FLOAT_EQ(profile->GetBonusCounterFraction(1, 7, counterTemplate), 1.0f);
    EXPECT_EQ(profile->FindBonusCounter(0, 7), nullptr);
}

TEST_F(ProfileCounterTest, DecrementingTheLastStackRemovesTheCounter)
{
    BonusCounter* counterTemplate = Counter(0, -1, 4, 0, 1.0);
    profile->IncrementBonusCounter(1, 7, counterTemplate);
    profile->IncrementBonusCounter(1, 7, counterTemplate);
    // 2 stacks of the template's 4 are 0.5.
    EXPECT_FLOAT_EQ(profile->GetBonusCounterFraction(1, 7, counterTemplate), 0.5f);
    profile->DecrementBonusCounter(1, 7);
    EXPECT_EQ(Read(profile->FindBonusCounter(1, 7)).stackCount, 1);
    profile->DecrementBonusCounter(1, 7);
    EXPECT_EQ(profile->FindBonusCounter(1, 7), nullptr);
    EXPECT_EQ(profile->bonusCounters->get_Count(), 0);
    EXPECT_EQ(profile->GetBonusCounterFraction(1, 7, counterTemplate), 0.0f);
    // Decrementing a counter that is already gone must simply return.
    profile->DecrementBonusCounter(1, 7);
    // A template without a maximum gives no fraction rather than a division by 0.
    profile->IncrementBonusCounter(1, 8, Counter(0, -1, 0, 0, 1.0));
    EXPECT_EQ(profile->GetBonusCounterFraction(1, 8, Counter(0, -1, 0, 0, 1.0)), 0.0f);
}

// A dictionary without formatVersion, or with version 0, is ignored as a whole. The counter then
// holds zeros, not the 120, -1, 10 and 1.0 that the constructor without arguments sets, as the
// last checks show.
TEST_F(ProfileCounterTest, ACounterReadsItsFieldsOnlyFromAVersionedDictionary)
{
    struct Case
    {
        const char* json;
        Fields expected;
    };
    const Case cases[] = {
        {R"({"baseValue":5,"kind":"Perk","ownerId":3,"stackCount":2,"mode":"Add","value":2.5})", Fields{}},
        {R"({"formatVersion":0,"baseValue":5})", Fields{}},
        {R"({"formatVersion":1,"baseValue":5,"kind":"Perk","ownerId":3,"stackCount":2,"mode":"Add","value":2.5})",
         Fields{5, 1, 3, 2, 2, 2.5}},
        // Numbers are no member names; an integer value reads as a double.
        {R"({"formatVersion":1,"kind":1,"mode":"Sideways","value":4})", Fields{0, 0, 0, 0, 0, 4.0}},
        {R"({"formatVersion":1,"value":"high"})", Fields{}},
    };
    for (const Case& c : cases)
    {
        const Fields read = Read(zelkor::New<BonusCounter>(Json::DeserializeDictionary(System::String::New(c.json))));
        EXPECT_EQ(read.baseValue, c.expected.baseValue) << c.json;
        EXPECT_EQ(read.kind, c.expected.kind) << c.json;
        EXPECT_EQ(read.ownerId, c.expected.ownerId) << c.json;
        EXPECT_EQ(read.stackCount, c.expected.stackCount) << c.json;
        EXPECT_EQ(read.mode, c.expected.mode) << c.json;
        EXPECT_EQ(read.value, c.expected.value) << c.json;
    }
    const Fields defaults = Read(zelkor::New<BonusCounter>());
    EXPECT_EQ(defaults.baseValue, 120);
    EXPECT_EQ(defaults.ownerId, -1);
    EXPECT_EQ(defaults.stackCount, 10);
    EXPECT_EQ(defaults.value, 1.0);
}

// The value passes through float on its way: 1.2 comes back as 1.2f, which as a double is slightly
// more than 1.2, hence the check for inequality. Stacks go to the larger of 2 and 5.
TEST_F(ProfileCounterTest, MergingKeepsTheLargerValuesAtSinglePrecisionOnlyForKindOne)
{
    BonusCounter* local = Counter(1, 7, 2, 0, 1.1);
    ASSERT_TRUE(local->Merge(Counter(1, 7, 5, 0, 1.2)));
    const Fields merged = Read(local);
    EXPECT_EQ(merged.value, static_cast<double>(1.2f));
    EXPECT_NE(merged.value, 1.2);
    EXPECT_EQ(merged.stackCount, 5);
    EXPECT_EQ(merged.baseValue, 150);

    // Each of these differs from the local counter in one part of its identity: owner 8, mode 1,
    // kind 0. A merge must refuse them and leave the 5 stacks, though all three offer 9.
    for (BonusCounter* other : {Counter(1, 8, 9, 0, 3.0), Counter(1, 7, 9, 1, 3.0), Counter(0, 7, 9, 0, 3.0)})
        EXPECT_FALSE(local->Merge(other));
    EXPECT_EQ(Read(local).stackCount, 5);
}

TEST_F(ProfileCounterTest, AProfileMergeMergesKindOneCountersSavedUnderTheirKindsName)
{
    auto* other = zelkor::New<PlayerProfile>();
    other->profileId = profile->profileId;
    profile->bonusCounters->Add(Counter(1, 7, 2, 0, 1.0));
    other->bonusCounters->Add(Counter(1, 7, 4, 0, 2.0));
    // Present on one side and of kind 0, so it is not taken over; the count below stays at 1.
    other->bonusCounters->Add(Counter(0, 7, 4, 0, 2.0));

    ASSERT_TRUE(PlayerProfile::Merge(profile, other));
    ASSERT_EQ(profile->bonusCounters->get_Count(), 1);
    EXPECT_EQ(Read(profile->FindBonusCounter(1, 7)).stackCount, 4);
    EXPECT_EQ(Read(profile->FindBonusCounter(1, 7)).value, 2.0);
}

TEST_F(ProfileCounterTest, OnlyTheFirstTallyIsTheFirstAndKeyedTalliesGetTheirOwnRecord)
{
    // Being first depends on earlier tallies, not on the amount, so even an amount of 0 returns
    // true and uses up that answer.
    EXPECT_TRUE(profile->AddTally(0));
    EXPECT_FALSE(profile->AddTally(5));
    // A keyed tally also counts for the profile: three calls, 0 + 5 + 3 = 8, while the key's own
    // log gets one event of 3.
    EXPECT_FALSE(profile->AddTallyForKey(ZSTR("pack.small"), 3));
    EXPECT_EQ(profile->tallyCount, 3);
    EXPECT_EQ(profile->tallyTotal, 8);
    // The profile's activity log counts every amount, the key's its own.
    EXPECT_EQ(profile->tallyStats->GetFirstCount(), 3);
    EXPECT_EQ(profile->tallyStats->total, 8);
    Quenmoor::ActivityLog* keyed = profile->GetOrCreateKeyTally(ZSTR("pack.small"));
    EXPECT_EQ(profile->tallyStatsByKey->get_Count(), 1);
    EXPECT_EQ(keyed->GetFirstCount(), 1);
    EXPECT_EQ(keyed->total, 3);
    EXPECT_EQ(profile->GetKeyTallyQueryA(ZSTR("pack.small")), -1) << "no event of the second kind yet";

    // Both are saved with the profile and read back.
    PlayerProfile* copy = PlayerProfile::FromDictionary(profile->ToDictionary(), nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tallyStats->GetFirstCount(), 3);
    EXPECT_EQ(copy->tallyStats->total, 8);
    ASSERT_TRUE(copy->tallyStatsByKey->ContainsKey(ZSTR("pack.small")));
    EXPECT_EQ(copy->tallyStatsByKey->get_Item(ZSTR("pack.small"))->total, 3);
    // A null key yields no record instead of creating one.
    EXPECT_EQ(profile->GetOrCreateKeyTally(nullptr), nullptr);

    // A fresh profile whose saved total is all it has still counts as begun.
    auto* saved = zelkor::New<PlayerProfile>();
    saved->tallyTotal = 4;
    EXPECT_FALSE(saved->AddTally(1));
    // At the top of the range the total stays put; a plain addition would overflow a signed int.
    saved->tallyTotal = INT32_MAX;
    saved->AddTally(1);
    EXPECT_EQ(saved->tallyTotal, INT32_MAX);
}

} // namespace
