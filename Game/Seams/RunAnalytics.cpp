/*
 * Turns the run's start, end and goal events and the interstitial offer into fixed journal
 * entries. The controller argument is unnamed and unread, so entries do not tell one runner from
 * another.
 */
#include "Game/Seams/RunAnalytics.h"

#include "Game/Flow/QMGameRunner.h"
#include "Platform/ScriptRuntime/Core/Registration.h"

ZELKOR_REGISTER_CLASS(Quenmoor::RunAnalytics, "", "RunAnalytics", "Game")
{
    using Quenmoor::RunAnalytics;
    b.Sealed();
    ZELKOR_METHOD(SendRunStart);
    ZELKOR_METHOD(SendRunEnd);
    ZELKOR_METHOD(SendGoalEvent);
    ZELKOR_METHOD(OfferInterstitial);
}

namespace Quenmoor
{

// One journal, built on first use, collects the entries of all four methods in call order.
SeamJournal& RunAnalyticsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void RunAnalytics::SendRunStart(QMGameRunner*)
{
    RunAnalyticsJournal().Record("RunAnalytics.SendRunStart");
}

void RunAnalytics::SendRunEnd(QMGameRunner*)
{
    RunAnalyticsJournal().Record("RunAnalytics.SendRunEnd");
}

void RunAnalytics::SendGoalEvent(QMGameRunner*)
{
    RunAnalyticsJournal().Record("RunAnalytics.SendGoalEvent");
}

// Returns nothing, so the caller cannot learn here whether an interstitial was shown.
void RunAnalytics::OfferInterstitial(QMGameRunner*)
{
    RunAnalyticsJournal().Record("RunAnalytics.OfferInterstitial");
}

} // namespace Quenmoor
