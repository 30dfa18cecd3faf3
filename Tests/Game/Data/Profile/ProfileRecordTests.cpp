// The profile's own records in the save: each written as its keys in order,
// read back from the save's text (whose numbers are 64-bit), and the owned
// set entries' record of no entry left out and put back.
#include "Game/Data/Profile/ProfileRecords.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/Json.h"
#include "Platform/ScriptRuntime/Core/Handle.h"
#include "Tests/Game/Support/GameWorld.h"

#include <string>

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::BonusCounter;
using Quenmoor::OwnedSetEntry;
using Quenmoor::PackPart;
using Quenmoor::PlayerProfile;

// Checks the small records a profile carries in its save: pack parts, bonus counters and owned set
// entries. The first test fills a profile, turns it into a dictionary, compares the text of each
// record list, then parses the whole text and rebuilds a profile from it. The second builds
// records straight from short texts with keys missing, and merges pack parts. Both go through real
// JSON text, so the readers meet numbers as the parser delivers them, not as the writer stored
// them.
class ProfileRecordTest : public gameworld::GameTest
{
protected:
    static std::string Text(System::Object* value) { return Json::Serialize(value, false)->ToUtf8(); }
    static JsonObject* Parsed(const std::string& text)
    {
        return Json::DeserializeDictionary(System::String::New(text));
    }
};

TEST_F(ProfileRecordTest, AProfilesRecordsComeBackFromTheSaveTextAsTheyWent)
{
    auto* profile = zelkor::New<PlayerProfile>(1);
    zelkor::Handle<PlayerProfile> keep(profile);
    auto* part = zelkor::New<PackPart>(10);
    part->count = 3;
    part->claimedCount = 1;
    part->state = Quenmoor::PackPartState::New;
    profile->packParts->Add(part);
    // Nothing but the id is set here, so the text expected below also fixes a new part's defaults:
    // counts and state 0.
    profile->pendingPackParts->Add(zelkor::New<PackPart>(11));
    auto* counter = zelkor::New<BonusCounter>();
    counter->kind = Quenmoor::BonusCounterKind::Perk;
    counter->ownerId = 7;
    counter->stackCount = 2;
    counter->value = 0.5;
    profile->bonusCounters->Add(counter);
    auto* seen = zelkor::New<OwnedSetEntry>(4);
    seen->MarkSeen();
    profile->ownedSetEntries->Add(seen);

    JsonObject* written = profile->ToDictionary();
    EXPECT_EQ(Text(written->get_Item(ZSTR("packParts"))), R"([{"partId":10,"count":3,"claimedCount":1,"state":1}])");
    EXPECT_EQ(Text(written->get_Item(ZSTR("pendingPackParts"))),
              R"([{"partId":11,"count":0,"claimedCount":0,"state":0}])");
    // The format version, base value and mode were not set above; they are the counter's defaults.
    // Kind and mode are written by name, while a pack part's state is written as a number.
    EXPECT_EQ(
        Text(written->get_Item(ZSTR("bonusCounters"))),
        R"([{"formatVersion":1,"baseValue":120,"kind":"Perk","ownerId":7,"stackCount":2,"mode":"Scale","value":0.5}])");
    // The reset's record of no entry is not written.
    EXPECT_EQ(Text(written->get_Item(ZSTR("ownedSetEntries"))), R"([{"version":1,"entryIndex":4,"isNew":false}])");

    PlayerProfile* read = PlayerProfile::FromDictionary(Parsed(Text(written)), nullptr);
    ASSERT_EQ(read->packParts->get_Count(), 1);
    PackPart* readPart = read->packParts->get_Item(0);
    EXPECT_EQ(readPart->partId, 10);
    EXPECT_EQ(readPart->count, 3);
    EXPECT_EQ(readPart->claimedCount, 1);
    EXPECT_TRUE(readPart->IsNew());
    ASSERT_EQ(read->pendingPackParts->get_Count(), 1);
    EXPECT_EQ(read->pendingPackParts->get_Item(0)->partId, 11);
    // The kind is passed as a number here: 1 is the Perk kind that the save spells out by name.
    ASSERT_NE(read->FindBonusCounter(1, 7), nullptr);
    EXPECT_EQ(read->FindBonusCounter(1, 7)->stackCount, 2);
    // The value 0.5 has an exact binary form, so comparing for equality holds after the trip
    // through text.
    EXPECT_EQ(read->FindBonusCounter(1, 7)->value, 0.5);
    // The record of no entry comes back first, then the saved one.
    ASSERT_EQ(read->ownedSetEntries->get_Count(), 2);
    EXPECT_EQ(read->ownedSetEntries->get_Item(0)->GetIndex(), -1);
    EXPECT_EQ(read->ownedSetEntries->get_Item(1)->GetIndex(), 4);
    EXPECT_FALSE(read->IsSetEntryNew(4));
    // Entry 4 was marked seen before saving, and the record of no entry adds nothing to the count.
    EXPECT_EQ(read->CountNewSetEntries(), 0);
}

TEST_F(ProfileRecordTest, RecordsReadWhatTheirKeysHoldAndKeepTheirDefaultsForTheRest)
{
    struct Case
    {
        const char* json;
        int32_t entryIndex;
        bool isNew;
    };
    // Only a version of 1 or more carries an entry's values.
    const Case entries[] = {
        {R"({"entryIndex":5,"isNew":false})", -1, true},
        {R"({"version":0,"entryIndex":5})", -1, true},
        {R"({"version":1,"entryIndex":5})", 5, true},
        {R"({"version":2,"entryIndex":6,"isNew":false})", 6, false},
    };
    for (const Case& c : entries)
    {
        // Without a version of at least 1 the other keys are ignored: the first row says false for
        // isNew, yet the entry keeps -1 and true.
        auto* entry = zelkor::New<OwnedSetEntry>(Parsed(c.json));
        EXPECT_EQ(entry->GetIndex(), c.entryIndex) << c.json;
        EXPECT_EQ(entry->IsNew(), c.isNew) << c.json;
    }
    auto* part = zelkor::New<PackPart>(Parsed(R"({"count":2})"));
    EXPECT_EQ(part->partId, -1);
    EXPECT_EQ(part->count, 2);
    EXPECT_FALSE(part->IsNew());
    // Merging takes each larger value, and only for the same part.
    auto* other = zelkor::New<PackPart>(Parsed(R"({"partId":-1,"count":1,"claimedCount":4,"state":1})"));
    ASSERT_TRUE(part->Merge(other));
    EXPECT_EQ(part->count, 2);
    EXPECT_EQ(part->claimedCount, 4);
    EXPECT_TRUE(part->IsNew());
    // A different id or a null part is refused with false.
    EXPECT_FALSE(part->Merge(zelkor::New<PackPart>(3)));
    EXPECT_FALSE(part->Merge(nullptr));
}

} // namespace
