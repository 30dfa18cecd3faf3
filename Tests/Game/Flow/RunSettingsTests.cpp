// Run settings through JSON: only what differs from the defaults is saved,
// a load resets what the dictionary lacks, and bad values read as defaults.
#include "Game/Data/Config/RunSettings.h"

#include "Game/Services/Core/Json.h"
#include "Tests/Game/Support/GameWorld.h"

#include "Platform/ScriptRuntime/System/Boxed.h"

namespace
{

using Dravik::Json;
using Dravik::JsonObject;
using Quenmoor::RunOptions;
using Quenmoor::RunSettings;

// The tests build records with zelkor::New, change fields or load a dictionary, and compare both
// the fields and the saved text. The two static helpers hold no state, so a test can use several
// records side by side.
class RunSettingsTest : public gameworld::GameTest
{
protected:
    // The comparisons work on the whole text, so they also pin the order of the keys and the way
    // numbers are printed. A record with nothing to save gives "{}", not an empty string.
    static std::string Saved(RunSettings* settings)
    {
        return Json::Serialize(settings->ToDictionary(), false)->ToUtf8();
    }
    // Numbers read from text arrive as the reader's own types, which FromDictionary must narrow to
    // the field's type. The test that skips the text covers the other boxed types.
    static JsonObject* Parsed(const char* text) { return Json::DeserializeDictionary(System::String::New(text)); }
};

TEST_F(RunSettingsTest, AFreshRecordHasItsDefaultsAndSavesNothing)
{
    auto* settings = zelkor::New<RunSettings>();
    // The other tests rely on these values: a field that equals its default leaves no key in the
    // saved text, so changing a default also changes what a record saves.
    EXPECT_EQ(settings->maxResurrections, -1);
    EXPECT_TRUE(settings->showCoinBalance);
    EXPECT_EQ(settings->runnerFactor, 1.0f);
    EXPECT_EQ(settings->runnerIndex, -2);
    EXPECT_TRUE(settings->firstReportEnabled);
    EXPECT_TRUE(settings->secondReportEnabled);
    EXPECT_EQ(settings->worldEntries, nullptr);
    EXPECT_FALSE(settings->extraFlag);
    EXPECT_EQ(settings->extraValue, 2.0f);
    EXPECT_EQ(settings->extraFactor, 0.00025f);
    EXPECT_EQ(Saved(settings), "{}");
}

TEST_F(RunSettingsTest, LoadingAnEmptyDictionaryResetsWhatItReads)
{
    auto* settings = zelkor::New<RunSettings>();
    // Both values differ from their defaults, so a load that left missing keys alone would be
    // noticed.
    settings->maxResurrections = 3;
    settings->extraValue = 9.0f;
    settings->FromDictionary(JsonObject::New());
    EXPECT_EQ(settings->maxResurrections, -1);
    EXPECT_EQ(settings->extraValue, 2.0f);
}

TEST_F(RunSettingsTest, TheReportSwitchesAreSavedButNeverReadBack)
{
    auto* settings = zelkor::New<RunSettings>();
    // True is the default of both switches, so false is what makes them appear in the saved text.
    settings->firstReportEnabled = false;
    settings->secondReportEnabled = false;
    const std::string saved = Saved(settings);
    EXPECT_EQ(saved, R"({"firstReportEnabled":false,"secondReportEnabled":false})");
    // The reading side needs a new record: the first already holds false, and could not show
    // whether the load had ignored the keys.
    auto* fresh = zelkor::New<RunSettings>();
    fresh->FromDictionary(Parsed(saved.c_str()));
    EXPECT_TRUE(fresh->firstReportEnabled);
    EXPECT_TRUE(fresh->secondReportEnabled);
    // A loaded record keeps its own switches too.
    fresh->firstReportEnabled = false;
    fresh->FromDictionary(JsonObject::New());
    EXPECT_FALSE(fresh->firstReportEnabled);
}

TEST_F(RunSettingsTest, EveryChangedFieldRoundTripsInFieldOrder)
{
    auto* settings = zelkor::New<RunSettings>();
    // None of these values is a default, so each key must come back in the save. The fractions
    // 1.5, 0.5 and 0.125 are exact in binary, so printing them as floats gives the same digits
    // again.
    settings->FromDictionary(Parsed(R"({"maxResurrections":2,"showCoinBalance":false,"runnerFactor":1.5,)"
                                    R"("runnerIndex":4,"worldEntries":[{"name":"gate","at":12},7,{"name":"arch"}],)"
                                    R"("extraFlag":true,"extraValue":0.5,"extraFactor":0.125})"));
    EXPECT_EQ(settings->maxResurrections, 2);
    EXPECT_FALSE(settings->showCoinBalance);
    EXPECT_EQ(settings->runnerFactor, 1.5f);
    EXPECT_EQ(settings->runnerIndex, 4);
    ASSERT_NE(settings->worldEntries, nullptr);
    EXPECT_EQ(settings->worldEntries->get_Count(), 2); // the number is no entry
    // The keys are expected in this order whatever the dictionary was, and the list is written
    // without the 7 that was dropped on loading.
    EXPECT_EQ(Saved(settings), R"({"maxResurrections":2,"showCoinBalance":false,"runnerFactor":1.5,"runnerIndex":4,)"
                               R"("worldEntries":[{"name":"gate","at":12},{"name":"arch"}],"extraFlag":true,)"
                               R"("extraValue":0.5,"extraFactor":0.125})");
    // Without the key the entries stay.
    settings->FromDictionary(JsonObject::New());
    // The list is an exception to the reset: an empty dictionary puts maxResurrections back to -1
    // but leaves the two entries in place.
    EXPECT_EQ(settings->worldEntries->get_Count(), 2);
}

TEST_F(RunSettingsTest, AnEmptyEntryListIsNotSaved)
{
    auto* settings = zelkor::New<RunSettings>();
    settings->FromDictionary(Parsed(R"({"worldEntries":[]})"));
    // An empty array still creates a list, so code that reads worldEntries meets two forms of "no
    // entries": null and a count of 0. Saving drops the difference, and a fresh record loaded from
    // that save has null again.
    ASSERT_NE(settings->worldEntries, nullptr);
    EXPECT_EQ(settings->worldEntries->get_Count(), 0);
    EXPECT_EQ(Saved(settings), "{}");
}

TEST_F(RunSettingsTest, WrongTypedValuesTakeTheDefaults)
{
    auto* settings = zelkor::New<RunSettings>();
    // There is no conversion between types: 0 does not count as false, "yes" not as true, and 1.5
    // is not cut to 1. 1e300 is a number but lies beyond the float range of about 3.4e38, so it
    // gives the default and not infinity. The unknown key runnerIndex2 must not touch runnerIndex.
    settings->FromDictionary(Parsed(R"({"maxResurrections":"three","showCoinBalance":0,"runnerFactor":"fast",)"
                                    R"("runnerIndex":1.5,"worldEntries":{"a":1},"extraFlag":"yes",)"
                                    R"("extraValue":null,"extraFactor":1e300,"runnerIndex2":5})"));
    EXPECT_EQ(settings->maxResurrections, -1);
    EXPECT_TRUE(settings->showCoinBalance);
    EXPECT_EQ(settings->runnerFactor, 1.0f);
    EXPECT_EQ(settings->runnerIndex, -2);
    EXPECT_EQ(settings->worldEntries, nullptr);
    EXPECT_FALSE(settings->extraFlag);
    EXPECT_EQ(settings->extraValue, 2.0f);
    EXPECT_EQ(settings->extraFactor, 0.00025f);
    // An integer past int32 is no resurrection count.
    settings->FromDictionary(Parsed(R"({"maxResurrections":4294967297})"));
    // 4294967297 is 2^32 + 1, so keeping just the low 32 bits would give 1. The expected -1 shows
    // that the range is checked before narrowing.
    EXPECT_EQ(settings->maxResurrections, -1);
}

TEST_F(RunSettingsTest, ASavedDictionaryReadsBackWithoutText)
{
    // Boxed int32 and float, as ToDictionary makes them, not the reader's int64 and double.
    auto* settings = zelkor::New<RunSettings>();
    settings->maxResurrections = 5;
    settings->runnerFactor = 0.75f;
    auto* copy = zelkor::New<RunSettings>();
    // The dictionary goes straight from one record to the other, so FromDictionary must accept
    // int32 and float as well as the wider types that come from text.
    copy->FromDictionary(settings->ToDictionary());
    EXPECT_EQ(copy->maxResurrections, 5);
    EXPECT_EQ(copy->runnerFactor, 0.75f);
}

TEST_F(RunSettingsTest, RunOptionsStartAsAFirstLoadWithNothingChosen)
{
    auto* options = zelkor::New<RunOptions>();
    EXPECT_EQ(options->regionLoadMode, 1);
    EXPECT_EQ(options->regionName, nullptr);
    EXPECT_EQ(options->settings, nullptr);
    EXPECT_EQ(options->pacingPath, nullptr);
}

} // namespace
