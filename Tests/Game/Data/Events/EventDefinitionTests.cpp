// Event definitions through JSON (defaults, clocks, optional values, notice
// texts, activity tests) and the time-scaled reward tiers with the tier-lost
// flag.
#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Queue/CategorizedItemStore.h"
#include "Game/Data/Queue/TierLostNotice.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Tests/Game/Services/Core/FakeHierarchy.h"
#include "Game/Services/Core/JsonDict.h"
#include "Tests/Game/Data/Events/EventWorld.h"

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::EventDefinition;
using Quenmoor::EventRewardTier;
using Quenmoor::EventTierSchedule;
using Quenmoor::ItemRecord;
using Quenmoor::TimeKind;
using System::DateTime;
using System::String;

// The helpers take dictionaries through real JSON text and back, so the round-trip tests also
// cover what serialising does to keys and numbers. Definitions and clock times come from the base
// fixture: At counts hours from Start.
class EventDefinitionTest : public eventworld::EventTest
{
protected:
    static JsonObject* Parsed(const std::string& text) { return Json::DeserializeDictionary(String::New(text)); }
    static std::string Text(JsonObject* dictionary) { return Json::Serialize(dictionary, false)->ToUtf8(); }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // values.
    static std::vector<int32_t> Thresholds(System::Collections::Generic::List<EventRewardTier*>* tiers)
    {
        std::vector<int32_t> result;
        for (EventRewardTier* tier : *tiers)
            result.push_back(tier->threshold);
        return result;
    }
};

TEST_F(EventDefinitionTest, AnEmptyObjectGivesTheReaderDefaults)
{
    // Reading an empty object replaces the constructor's values: the id becomes 0 here, while a
    // definition that has read nothing keeps -1, as the next test shows.
    auto* definition = zelkor::New<EventDefinition>(String::New("{}"));
    EXPECT_EQ(definition->id, 0);
    EXPECT_EQ(definition->version, 0);
    // Missing names are read as empty strings and missing run parameters as an empty dictionary,
    // so neither is null after a read.
    EXPECT_EQ(definition->entryName->ToUtf8(), "");
    EXPECT_EQ(definition->displayName->ToUtf8(), "");
    EXPECT_EQ(definition->timeKind, TimeKind::Utc);
    EXPECT_EQ(static_cast<int32_t>(definition->goal->mode), 1);
    EXPECT_EQ(static_cast<int32_t>(definition->goal->subject), 0);
    EXPECT_EQ(static_cast<int32_t>(definition->goal->kind), 3);
    EXPECT_EQ(definition->noticeDelaySeconds, 86400);
    EXPECT_EQ(definition->endingSoonSeconds, 172800);
    EXPECT_EQ(definition->noticeMinSeconds, 60);
    EXPECT_EQ(definition->reminderSeconds, 86400);
    EXPECT_EQ(definition->offerIntervalSeconds, 86400);
    ASSERT_NE(definition->runParameters, nullptr);
    EXPECT_EQ(definition->runParameters->Count(), 0);
    // A definition without a requirement counts as not met, unlike a device requirement read from
    // an empty object, which accepts.
    EXPECT_FALSE(definition->RequirementMet());
}

TEST_F(EventDefinitionTest, TextsThatAreNoObjectLeaveTheConstructorDefaults)
{
    // The array is valid JSON but no object, and the last text is an object cut off after its key.
    for (const char* text : {"", "[1,2]", "not json", "{\"id\":"})
    {
        auto* definition = zelkor::New<EventDefinition>();
        // The false result and the untouched id of -1 tell a failed load from a successful read of
        // an empty object, which would give 0.
        EXPECT_FALSE(definition->LoadFromJson(String::New(text))) << text;
        EXPECT_EQ(definition->id, -1) << text;
    }
}

TEST_F(EventDefinitionTest, ALocalDefinitionHoldsLocalTimesAndWritesTheSameInstants)
{
    const int64_t startSeconds = Dravik::JsonDict::ToEpochSeconds(Start());
    auto* definition = zelkor::New<EventDefinition>(
        Parsed("{\"id\":5,\"timeKind\":\"Local\",\"start\":" + std::to_string(startSeconds) +
               ",\"end\":" + std::to_string(startSeconds + 3600) + "}"));
    EXPECT_EQ(definition->startTime.get_Kind(), System::DateTimeKind::Local);
    // The test's local zone is two hours ahead, so the ticks differ by two hours although the
    // instant is the same.
    EXPECT_EQ(definition->startTime.get_Ticks(), Start().get_Ticks() + 2 * System::TimeSpan::kTicksPerHour);
    JsonObject* written = definition->ToDictionary();
    // Writing turns local time back into epoch seconds. Without that step the value would come out
    // 7200 too large.
    EXPECT_EQ(Dravik::JsonDict::GetLong(written, EventDefinition::StartKey(), 0), startSeconds);
    EXPECT_EQ(Dravik::JsonDict::GetLong(written, EventDefinition::EndKey(), 0), startSeconds + 3600);
    // The second read starts from the written text alone, so the time kind has to be in it;
    // otherwise the times would come back as UTC.
    auto* again = zelkor::New<EventDefinition>(Parsed(Text(written)));
    EXPECT_EQ(again->startTime, definition->startTime);
    EXPECT_EQ(again->timeKind, TimeKind::Local);
}

TEST_F(EventDefinitionTest, DefaultTimingValuesAreNotWrittenAndOthersRoundTrip)
{
    // Thresholds are given in falling order so that the sorting on reading, checked at the end,
    // has something to do. The first number of each pair is the time tier's offset in seconds.
    auto* definition = Definition(3, 2, 48.0, {{0, {300, 100}}, {86400, {900, 200}}});
    JsonObject* written = definition->ToDictionary();
    // A key left out is filled with the same default by the reader, so nothing is lost by omitting
    // it.
    for (String* key :
         {EventDefinition::NoticeDelayKey(), EventDefinition::EndingSoonKey(), EventDefinition::NoticeMinKey(),
          EventDefinition::ReminderKey(), EventDefinition::OfferIntervalKey(), EventDefinition::NoticeKey(0)})
        EXPECT_FALSE(written->ContainsKey(key)) << key->ToUtf8();

    // 7200 differs from the default of 172800, so this key has to appear in the text. The notice
    // delay stays at its default and must come back as 86400 without a key.
    definition->endingSoonSeconds = 7200;
    (*definition->noticeTexts)[0] = String::New("Welcome");
    definition->theme->Colour(2) = OrvexEngine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    auto* read = zelkor::New<EventDefinition>(Parsed(Text(definition->ToDictionary())));
    EXPECT_EQ(read->endingSoonSeconds, 7200);
    EXPECT_EQ(read->noticeDelaySeconds, 86400);
    EXPECT_EQ(read->GetNoticeText1()->ToUtf8(), "Welcome");
    EXPECT_EQ(read->theme->Colour(2), OrvexEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // A second pass changes nothing (the first fills the minimum version).
    auto* again = zelkor::New<EventDefinition>(Parsed(Text(read->ToDictionary())));
    EXPECT_EQ(Text(again->ToDictionary()), Text(read->ToDictionary()));
    // Tiers read back sorted by threshold and numbered.
    ASSERT_EQ(read->timeTiers->get_Count(), 2);
    // The tiers 300 and 100 come back as 100 and 300, and the index is the zero-based place after
    // sorting: 300 has index 1.
    EXPECT_EQ(Thresholds((*read->timeTiers)[0]->rewardTiers), (std::vector<int32_t>{100, 300}));
    EXPECT_EQ((*(*read->timeTiers)[0]->rewardTiers)[1]->GetIndex(), 1);
}

TEST_F(EventDefinitionTest, NoticeTextsKeepPlainTextsAndFillPlaceholdersAndDefaults)
{
    auto* definition = Definition(1, 1, 24.0);
    (*definition->noticeTexts)[0] = String::New("Welcome");
    (*definition->noticeTexts)[2] = String::New("Back to {0}");
    // The list counts from 0 and the getters from 1, so entry 0 is text 1 and entry 2 is text 3.
    // Texts 2 and 4 are left unset and fall back to built-in sentences.
    EXPECT_EQ(definition->GetNoticeText1()->ToUtf8(), "Welcome");
    EXPECT_EQ(definition->GetNoticeText3()->ToUtf8(), "Back to Spring Dash");
    EXPECT_EQ(definition->GetNoticeText4()->ToUtf8(), "Spring Dash has ended: claim your rewards!");
    // In the second text marker 0 is the time left and marker 1 the event's name; in the third,
    // marker 0 is the name.
    EXPECT_EQ(definition->GetNoticeText2(String::New("2 days"))->ToUtf8(), "Only 2 days left in Spring Dash!");

    // A downloaded text is filled at its markers only; other braces stay.
    (*definition->noticeTexts)[1] = String::New("{0} {name} left in {1}} {2} {0");
    // The first marker becomes "2 days", and {1} becomes the name with the stray brace kept behind
    // it. {name}, {2} and the unclosed {0 match no marker and stay. A strict formatter would throw
    // on such a text.
    EXPECT_EQ(definition->GetNoticeText2(String::New("2 days"))->ToUtf8(), "2 days {name} left in Spring Dash} {2} {0");
    definition->displayName = String::New("{1}");
    // A name that looks like a marker is inserted as it is; the filled text is not searched again.
    EXPECT_EQ(definition->GetNoticeText3()->ToUtf8(), "Back to {1}");
}

TEST_F(EventDefinitionTest, ActivityTestsIncludeBothEnds)
{
    auto* definition = Definition(1, 1, 24.0);
    EXPECT_TRUE(definition->IsActiveAt(Start()));
    // The end instant still counts as active, and 0.001 hours (3.6 seconds) later no longer does.
    EXPECT_TRUE(definition->IsActiveAt(At(24.0)));
    EXPECT_FALSE(definition->IsActiveAt(At(24.001)));
    EXPECT_TRUE(definition->IsUpcomingAt(At(-0.001)));
    // At the end instant the event is active and ended at once, so neither test can stand in for
    // the negation of the other.
    EXPECT_TRUE(definition->HasEndedAt(At(24.0)));
    EXPECT_FALSE(definition->HasEndedAt(At(23.9)));
}

TEST_F(EventDefinitionTest, ElapsedTimeCountsWholeSixHourSteps)
{
    auto* definition = Definition(1, 1, 72.0, {{0, {1000}}, {86400, {3000}}});
    // The three results start at values the call should not produce, so one left unwritten would
    // show.
    double elapsed = 0.0;
    int32_t index = -2;
    float fraction = -1.0f;
    EventTierSchedule::GetTimeTier(At(13.0), definition, elapsed, index, fraction);
    // 13 hours hold two whole steps of six, so 12 hours count. That is half of the 24 hours to the
    // second time tier, hence the fraction of 0.5 with index 0.
    EXPECT_EQ(elapsed, 12.0 * 3600.0);
    EXPECT_EQ(index, 0);
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EventTierSchedule::GetTimeTier(At(-1.0), definition, elapsed, index, fraction);
    // Before the start the first time tier applies; the index does not become negative.
    EXPECT_EQ(index, 0);
}

TEST_F(EventDefinitionTest, CurrentTiersInterpolateRoundAndStopAtTheLastTimeTier)
{
    struct Case
    {
        double hours;
        double endHours;
        std::vector<int32_t> thresholds;
    };
    // 1234 -> 3234 at 12 h: 2234, rounded down to 2200; the first time tier
    // is interpolated too (1234 rounds to 1200); the last tier and the end
    // apply unrounded.
    for (const Case& c :
         {Case{12.0, 72.0, {1, 2000, 2200}}, Case{24.0, 72.0, {1, 3000, 3234}}, Case{30.0, 72.0, {1, 3000, 3234}},
          Case{12.0, 12.0, {1, 3000, 3234}}, Case{0.0, 72.0, {1, 1000, 1200}}})
    {
        // With an end at 12 hours the event is over before the second time tier at 24 hours is
        // due, and that tier's final thresholds apply all the same.
        auto* definition = Definition(1, 1, c.endHours, {{0, {1000, 1234}}, {86400, {3000, 3234}}});
        auto* tiers = System::Collections::Generic::List<EventRewardTier*>::New();
        EventTierSchedule::BuildCurrentTiers(At(c.hours), definition, tiers);
        EXPECT_EQ(Thresholds(tiers), c.thresholds) << c.hours << " h";
        // The participation tier, with its threshold of 1, leads the list as the very same object,
        // not a copy.
        EXPECT_EQ((*tiers)[0], definition->participationTier);
    }
}

TEST_F(EventDefinitionTest, AShorterLaterTimeTierInterpolatesOnlyTheSharedPositions)
{
    auto* definition = Definition(1, 1, 72.0, {{0, {1000, 2000}}, {86400, {3000}}});
    auto* tiers = System::Collections::Generic::List<EventRewardTier*>::New();
    EventTierSchedule::BuildCurrentTiers(At(12.0), definition, tiers);
    // Halfway, 1000 and 3000 give 2000. The first time tier's second threshold has no partner in
    // the later one and is dropped.
    EXPECT_EQ(Thresholds(tiers), (std::vector<int32_t>{1, 2000}));
}

TEST_F(EventDefinitionTest, ReadableRoundingUsesHalfTheDigitsAsStep)
{
    struct Case
    {
        int32_t value;
        bool up;
        int32_t result;
    };
    // Five digits give a step of 1000, so 12345 becomes 12000 or 13000; four digits give 100.
    // Rounding 4300 up moves on to 4400 although it already lies on a step, while 100 stays. The
    // largest int32_t stays too, as a step up would overflow.
    for (const Case& c :
         {Case{12345, false, 12000}, Case{12345, true, 13000}, Case{4321, false, 4300}, Case{4321, true, 4400},
          Case{4300, true, 4400}, Case{100, true, 100}, Case{101, false, 100}, Case{2147483647, true, 2147483647}})
        EXPECT_EQ(EventTierSchedule::RoundReadable(c.value, c.up), c.result) << c.value;
}

TEST_F(EventDefinitionTest, RefreshRebuildsAtMostEverySixHours)
{
    auto* definition = Definition(1, 1, 72.0, {{0, {1000}}, {86400, {3000}}});
    // The result is the time left until the next rebuild. The first call builds at once and so
    // returns the full interval.
    EXPECT_EQ(EventTierSchedule::Refresh(service, definition), EventTierSchedule::Interval());
    EXPECT_EQ(Thresholds(definition->activeTiers), (std::vector<int32_t>{1, 1000}));
    SetNow(At(12.0));
    EXPECT_EQ(EventTierSchedule::Refresh(service, definition), EventTierSchedule::Interval());
    EXPECT_EQ(Thresholds(definition->activeTiers), (std::vector<int32_t>{1, 2000}));
    SetNow(At(14.0));
    // Two of the six hours have passed since the rebuild at 12 hours, so the tiers stay and four
    // hours remain.
    EXPECT_EQ(EventTierSchedule::Refresh(service, definition), System::TimeSpan::FromHours(4.0));
    EXPECT_EQ(Thresholds(definition->activeTiers), (std::vector<int32_t>{1, 2000}));
}

TEST_F(EventDefinitionTest, FallingBelowAReachedTierFlagsItOnceAndARebuildRestoringItClears)
{
    auto* queue = fakehierarchy::Make("Queue")->AddComponent<Quenmoor::CategorizedItemStore>();
    // The queue has to be ready before the refresh below, which puts the tier-lost notice into it.
    queue->Init();
    auto* definition = Definition(1, 1, 72.0, {{0, {100, 200, 300}}, {86400, {100, 200, 500}}});
    ItemRecord* record = profile->itemRecords->GetOrAdd(1, definition->endTime, nullptr);
    // Tier indexes count the participation tier as 0, so a value of 300 has reached index 3 of 1,
    // 100, 200, 300.
    record->value = 300;
    record->tierIndex = 3;
    SetNow(At(24.0));
    // At 24 hours the last threshold is 500. A value of 300 now reaches only 200, which is index
    // 2.
    EventTierSchedule::Refresh(service, definition);
    EXPECT_TRUE(record->IsTierLost());
    EXPECT_EQ(record->tierIndex, 2);
    EXPECT_EQ(queue->GetItemCount(), 1) << "the tier-lost notice";

    record->value = 600;
    // Six hours after the last rebuild the next one is allowed. 600 passes 500, so the tier is
    // regained and no second notice is queued.
    SetNow(At(30.0));
    EventTierSchedule::Refresh(service, definition);
    EXPECT_FALSE(record->IsTierLost());
    EXPECT_EQ(record->tierIndex, 3);
    EXPECT_EQ(queue->GetItemCount(), 1);
    // The registry is static and would otherwise hand this test's queue to the tests that follow.
    Quenmoor::GameRegistry::storeItemsComponent = nullptr;
}

} // namespace

namespace
{

TEST(EventRewardTierText, TheThresholdTextIsTheGroupedNumberTheFormatterWrites)
{
    // The values lie on both sides of each new separator and of zero. INT32_MIN is the hard one:
    // its magnitude does not fit an int32_t, so negating it before grouping would overflow.
    for (int32_t value : {0, 1, -1, 999, 1000, -1000, 12345, 999999, 1000000, -1234567, INT32_MAX, INT32_MIN})
    {
        auto* tier = zelkor::New<Quenmoor::EventRewardTier>();
        tier->SetThreshold(value);
        EXPECT_EQ(tier->thresholdText->ToUtf8(), System::String::Format(ZSTR("{0:N0}"), value)->ToUtf8()) << value;
    }
    // A new tier already has its text before any threshold is set.
    EXPECT_EQ(zelkor::New<Quenmoor::EventRewardTier>()->thresholdText->ToUtf8(), "1");
}

} // namespace
