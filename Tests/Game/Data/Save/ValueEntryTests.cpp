// Value entries: the weight kept within 1..100 and the reads that report a
// missing key.
#include "Game/Data/Save/ValueEntry.h"
#include "Game/Services/Core/Json.h"
#include "Tests/Game/Support/GameWorld.h"

namespace
{

using Dravik::Json;
using Quenmoor::ValueEntry;
using Quenmoor::ValueKind;
using Quenmoor::WeightedValueEntry;
using System::String;

// The tests fill entries from JSON dictionaries and check both the fields and the returned flag,
// which turns false when a key is missing although the fields that were present are still set. A
// last step writes a weighted entry out to text and builds a second one from it.
class ValueEntryTest : public gameworld::GameTest
{
};

TEST_F(ValueEntryTest, TheWeightIsKeptWithinOneToAHundred)
{
    // Weight 0 is raised to 1, 250 is cut to 100 and 40 passes unchanged, all reported as read.
    // Without the key the weight is 100 and the read reports false, yet kind and amount are still
    // filled in.
    struct Case
    {
        const char* json;
        int32_t weight;
        bool read;
    } cases[] = {
        {R"({"entryKind":"Gems","altTitle":"g","entryAmount":2.5,"entryWeight":0})", 1, true},
        {R"({"entryKind":"Gems","altTitle":"g","entryAmount":2.5,"entryWeight":250})", 100, true},
        {R"({"entryKind":"Gems","altTitle":"g","entryAmount":2.5,"entryWeight":40})", 40, true},
        {R"({"entryKind":"Gems","altTitle":"g","entryAmount":2.5})", 100, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        auto* entry = zelkor::New<WeightedValueEntry>();
        EXPECT_EQ(entry->FromDictionary(Json::DeserializeDictionary(String::New(c.json))), c.read);
        EXPECT_EQ(entry->valueWeight, c.weight);
        EXPECT_EQ(entry->valueKind, ValueKind::Gems);
        EXPECT_EQ(entry->valueAmount, 2.5f);
    }
}

TEST_F(ValueEntryTest, OnlyKindAndLabelLeaveTheAmountAndReportFalse)
{
    auto* entry = zelkor::New<ValueEntry>();
    EXPECT_EQ(entry->valueKind, ValueKind::None);
    EXPECT_FALSE(entry->FromDictionary(Json::DeserializeDictionary(ZSTR(R"({"entryKind":"Item","altTitle":"x"})"))));
    EXPECT_EQ(entry->valueKind, ValueKind::Item);
    EXPECT_EQ(entry->valueLabel->ToUtf8(), "x");
    EXPECT_EQ(entry->valueAmount, 0.0f);

    auto* weighted = zelkor::New<WeightedValueEntry>();
    weighted->valueKind = ValueKind::Boost;
    weighted->valueLabel = ZSTR("b");
    weighted->valueAmount = 3.0f;
    weighted->valueWeight = 7;
    // Amount 3 and weight 7 differ from the 0 and 100 seen when those keys are absent, so a value
    // lost on the way through the text would show.
    auto* back =
        zelkor::New<WeightedValueEntry>(Json::DeserializeDictionary(Json::Serialize(weighted->ToDictionary(), false)));
    EXPECT_EQ(back->valueKind, ValueKind::Boost);
    EXPECT_EQ(back->valueLabel->ToUtf8(), "b");
    EXPECT_EQ(back->valueAmount, 3.0f);
    EXPECT_EQ(back->valueWeight, 7);
}

} // namespace
