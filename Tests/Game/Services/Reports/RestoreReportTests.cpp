/*
 * Checks that RestoreReport passes a text and its flag to the reporter installed in its static
 * field, and drops them when none is installed.
 */
#include "Game/Services/Reports/RestoreReport.h"

#include "Platform/ScriptRuntime/Core/Registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace RestoreReportTests
{
std::vector<std::string> g_Heard;

class Recorder final : public Dravik::RestoreReporter
{
    ZELKOR_CLASS(Recorder, Dravik::RestoreReporter)

    void Receive(System::String* text, int32_t flag) override
    {
        g_Heard.push_back(text->ToUtf8() + " " + std::to_string(flag));
    }
};
} // namespace RestoreReportTests

ZELKOR_REGISTER_CLASS(RestoreReportTests::Recorder, "RestoreReportTests", "Recorder", "ReportsTests") {}

namespace
{

TEST(RestoreReportTest, ATextReachesTheInstalledReporterAndNothingHappensWithoutOne)
{
    RestoreReportTests::g_Heard.clear();
    Dravik::RestoreReport::ResetForTests();
    // No reporter is set yet, so "lost" must be missing from the list compared below.
    Dravik::RestoreReport::Report(ZSTR("lost"), 1);
    Dravik::RestoreReport::reporter = zelkor::New<RestoreReportTests::Recorder>();
    Dravik::RestoreReport::Report(ZSTR("Restored: / Hero"), 1);
    EXPECT_EQ(RestoreReportTests::g_Heard, std::vector<std::string>{"Restored: / Hero 1"});
    // The static field would otherwise keep this recorder installed for later tests.
    Dravik::RestoreReport::ResetForTests();
}

} // namespace
