#pragma once
// Stand-in for the run's analytics events and the after-run interstitial
// until they are built: each is only journaled (RunAnalyticsJournal()).
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

namespace Quenmoor
{

class QMGameRunner;

SeamJournal& RunAnalyticsJournal();

class RunAnalytics final : public System::Object
{
    ZELKOR_CLASS(RunAnalytics, System::Object)

    static void SendRunStart(QMGameRunner* controller);
    static void SendRunEnd(QMGameRunner* controller);
    static void SendGoalEvent(QMGameRunner* controller);
    static void OfferInterstitial(QMGameRunner* controller);
};

} // namespace Quenmoor
