// The device requirement of events and remote lines: its parts read from
// JSON, written back, and tested against the data, OS and engine versions,
// the platform and the memory.
#include "Game/Seams/TargetingConditions.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Game/Support/GameWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Dravik::VersionNumber;
using Quenmoor::DeviceRequirement;

// The fixture adds nothing to the game world it derives from. The tests take a requirement from
// Read and versions from V, so no requirement is shared between them.
class DeviceRequirementTest : public gameworld::GameTest
{
};

// Text that is not JSON still yields a requirement that can be asked: the "not json" case and the
// empty text further down call straight through the result and expect a refusal, not a null
// pointer.
DeviceRequirement* Read(const char* json)
{
    return DeviceRequirement::FromJson(System::String::New(json));
}

// Callers test for a null text first and pass a null version instead, which stands for a device
// that reports none.
VersionNumber* V(const char* text)
{
    return zelkor::New<VersionNumber>(System::String::New(text));
}

TEST_F(DeviceRequirementTest, EachPartAcceptsOrRefusesTheDevice)
{
    struct Case
    {
        const char* json;
        const char* data;
        const char* os;
        const char* engine;
        int32_t platform;
        int32_t memory;
        bool met;
    };
    // Both ends of a range belong to it: "1.2:1.4" takes 1.4 and refuses 1.5. An end of -1 is
    // open, so "1.2:-1" takes 9.0. A range that is set refuses an absent version, while an unset
    // range ignores it. An excluded platform is refused even when the platform list names it too.
    // Memory limits are inclusive as well (1024 refuses 1023, 4096 takes 4096 and refuses 4097),
    // and -1 sets no limit, so even 0 passes.
    const Case cases[] = {
        {"{}", "1.0", "17.0", "2.0", 8, 2048, true},
        {"{\"met\": false}", "1.0", "17.0", "2.0", 8, 2048, false},
        {"{\"version\": \"1.2:1.4\"}", "1.3", "17.0", "2.0", 8, 2048, true},
        {"{\"version\": \"1.2:1.4\"}", "1.4", "17.0", "2.0", 8, 2048, true},
        {"{\"version\": \"1.2:1.4\"}", "1.5", "17.0", "2.0", 8, 2048, false},
        {"{\"version\": \"1.2:1.4\"}", nullptr, "17.0", "2.0", 8, 2048, false},
        {"{\"version\": \"1.2:-1\"}", "9.0", "17.0", "2.0", 8, 2048, true},
        {"{\"os\": \"16.0:-1\"}", "1.0", "15.9", "2.0", 8, 2048, false},
        {"{\"os\": \"16.0:-1\"}", "1.0", nullptr, "2.0", 8, 2048, false},
        {"{\"os\": \"16.0:-1\"}", "1.0", "16.0", "2.0", 8, 2048, true},
        {"{\"engine\": \"-1:2.0\"}", "1.0", "17.0", "2.1", 8, 2048, false},
        {"{\"engine\": \"-1:2.0\"}", "1.0", "17.0", "1.9.5", 8, 2048, true},
        {"{\"platforms\": [8, 11]}", "1.0", "17.0", "2.0", 11, 2048, true},
        {"{\"platforms\": [8, 11]}", "1.0", "17.0", "2.0", 13, 2048, false},
        {"{\"excludedPlatforms\": [8]}", "1.0", "17.0", "2.0", 8, 2048, false},
        {"{\"platforms\": [8], \"excludedPlatforms\": [8]}", "1.0", "17.0", "2.0", 8, 2048, false},
        {"{\"minMemory\": 1024}", "1.0", "17.0", "2.0", 8, 1023, false},
        {"{\"minMemory\": 1024, \"maxMemory\": 4096}", "1.0", "17.0", "2.0", 8, 4096, true},
        {"{\"maxMemory\": 4096}", "1.0", "17.0", "2.0", 8, 4097, false},
        {"{\"minMemory\": -1, \"maxMemory\": -1}", "1.0", "17.0", "2.0", 8, 0, true},
        {"not json", "1.0", "17.0", "2.0", 8, 2048, false},
    };
    for (const Case& c : cases)
    {
        DeviceRequirement* requirement = Read(c.json);
        EXPECT_EQ(requirement->IsMetBy(c.data ? V(c.data) : nullptr, c.os ? V(c.os) : nullptr,
                                       c.engine ? V(c.engine) : nullptr, c.platform, c.memory),
                  c.met)
            << c.json << " data " << (c.data ? c.data : "none") << " os " << (c.os ? c.os : "none") << " engine "
            << c.engine << " platform " << c.platform << " memory " << c.memory;
    }
}

TEST_F(DeviceRequirementTest, ARecordOfOnlyTheMetFlagAnswersAsBeforeWithoutAskingTheDevice)
{
    // With no range in the record, the null data version is never held against it.
    EXPECT_TRUE(Read("{}")->IsMet(nullptr));
    EXPECT_TRUE(Read("{\"met\": true}")->IsMet(nullptr));
    EXPECT_FALSE(Read("{\"met\": false}")->IsMet(nullptr));
    // An empty text refuses, but a requirement constructed without any text, as in the next line,
    // is met.
    EXPECT_FALSE(Read("")->IsMet(nullptr));
    EXPECT_TRUE(zelkor::New<DeviceRequirement>()->IsMet(nullptr));
    // The data version is the context.
    EXPECT_TRUE(Read("{\"version\": \"1.0:2.0\"}")->IsMet(V("1.5")));
    EXPECT_FALSE(Read("{\"version\": \"1.0:2.0\"}")->IsMet(V("2.5")));
}

TEST_F(DeviceRequirementTest, ItsDictionaryKeepsEveryPart)
{
    // Each part gets a value of its own, so a key lost on the way out or back shows as a
    // difference.
    DeviceRequirement* written = Read("{\"met\": true, \"version\": \"1.2:1.4\", \"os\": \"16.0:-1\", \"engine\": "
                                      "\"-1:2.0\", \"platforms\": [8, 11], \"excludedPlatforms\": [13], "
                                      "\"minMemory\": 1024, \"maxMemory\": 4096}");
    auto* read = zelkor::New<DeviceRequirement>();
    ASSERT_TRUE(read->FromDictionary(written->ToDictionary()));
    EXPECT_EQ(read->versionRange->ToString()->ToUtf8(), written->versionRange->ToString()->ToUtf8());
    EXPECT_EQ(read->osVersionRange->ToString()->ToUtf8(), written->osVersionRange->ToString()->ToUtf8());
    EXPECT_EQ(read->engineVersionRange->ToString()->ToUtf8(), written->engineVersionRange->ToString()->ToUtf8());
    // Equal texts alone would also result from two unread ranges; this shows that the range was
    // really parsed.
    EXPECT_TRUE(read->osVersionRange->IsValid());
    ASSERT_EQ(read->platforms->get_Count(), 2);
    EXPECT_EQ((*read->platforms)[1], 11);
    ASSERT_EQ(read->excludedPlatforms->get_Count(), 1);
    EXPECT_EQ((*read->excludedPlatforms)[0], 13);
    EXPECT_EQ(read->minMemoryMb, 1024);
    EXPECT_EQ(read->maxMemoryMb, 4096);
    // 1.3, 16.1, 2.0 and 2048 satisfy their ranges in both calls, so only the platform decides: 11
    // is listed, 13 is excluded.
    EXPECT_TRUE(read->IsMetBy(V("1.3"), V("16.1"), V("2.0"), 11, 2048));
    EXPECT_FALSE(read->IsMetBy(V("1.3"), V("16.1"), V("2.0"), 13, 2048));
}

} // namespace
