/*
 * Keeps a table of ad units and turns the ad client's events into reports to the manager. A load
 * runs from CacheInterstitial through loadingUnit to OnLoaded or OnFailedToLoad. A show runs from
 * ShowInterstitial through showingUnit to OnClosed, with a detour through leftUnit when the ad
 * sends the user out of the application. The handlers are not told which ad raised an event, so
 * those three fields must be right before an event arrives. A unit serves one ad: once it fails,
 * closes or leaves, it goes out of the table and the next cache request builds a new one.
 */
#include "Game/Services/Ads/Adapters/InterstitialNetworkAdapter.h"

#include "Game/Services/Ads/AdMediationManager.h"
#include "Game/Services/Ads/Clients/InterstitialAd.h"
#include "Game/Services/Core/DravikLog.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/SystemInfo.h"

ZELKOR_REGISTER_CLASS(Dravik::InterstitialUnit, "Dravik", "InterstitialUnit", "Game")
{
    ZELKOR_FIELD(adUnitId, Public);
    ZELKOR_FIELD(interstitial, Public);
    ZELKOR_FIELD(loaded, Public);
}

ZELKOR_REGISTER_CLASS(Dravik::InterstitialNetworkAdapter, "Dravik", "InterstitialNetworkAdapter", "Game")
{
    ZELKOR_FIELD(units, Private);
    ZELKOR_FIELD(loadingUnit, Private);
    ZELKOR_FIELD(showingUnit, Private);
    ZELKOR_FIELD(leftUnit, Private);
}

namespace Dravik
{

using System::String;

namespace
{

constexpr const char* kKeyword = "game";
constexpr const char* kExtraKey = "audience";
constexpr const char* kExtraValue = "general";
constexpr const char* kLowMemoryKey = "lowMemory";
constexpr const char* kLowMemoryValue = "1";
// Below this much system memory the network is asked for lighter ads.
constexpr int32_t kLowMemoryMB = 768;
// What a close is reported for when no ad is known to be on screen.
constexpr const char* kPlaceholderLocation = "unknown";

} // namespace

void InterstitialUnit::Ctor()
{
    Object::Ctor();
    adUnitId = String::Empty();
    interstitial = nullptr;
    loaded = false;
}

void InterstitialNetworkAdapter::Ctor()
{
    AdNetworkAdapter::Ctor();
    units = zelkor::New<System::Collections::Generic::Dictionary<String*, InterstitialUnit*>>();
    loadingUnit = nullptr;
    showingUnit = nullptr;
    leftUnit = nullptr;
}

bool InterstitialNetworkAdapter::Initialize(AdMediationManager* owner, AdNetworkConfig* config)
{
    DravikLog::LogInfo(AdMediationManager::LogTag, ZSTR("Interstitial network set up"));
    // Set before the base set-up runs, so that whatever the base does already sees the flag.
    mapsLocations = true;
    return AdNetworkAdapter::Initialize(owner, config);
}

// Looks a unit up and, when create is set, builds a missing one with its handlers attached,
// without starting a load. A null ID gives null even with create set, so callers must check the
// result.
InterstitialUnit* InterstitialNetworkAdapter::GetUnit(String* adUnitId, bool create)
{
    InterstitialUnit* unit = nullptr;
    if (!adUnitId || units->TryGetValue(adUnitId, unit) || !create)
        return unit;
    unit = zelkor::New<InterstitialUnit>();
    unit->adUnitId = adUnitId;
    unit->interstitial = zelkor::New<InterstitialAd>(adUnitId);
    using Plain = InterstitialAd::Plain::DelegateType;
    // The handlers are bound to the adapter, not to the unit, which is why the events have to be
    // matched to a unit through loadingUnit, showingUnit and leftUnit.
    unit->interstitial->AdLoaded += Plain::Bind<&InterstitialNetworkAdapter::OnLoaded>(this);
    unit->interstitial->AdFailedToLoad +=
        decltype(unit->interstitial->AdFailedToLoad)::DelegateType::Bind<&InterstitialNetworkAdapter::OnFailedToLoad>(
            this);
    unit->interstitial->AdOpening += Plain::Bind<&InterstitialNetworkAdapter::OnOpening>(this);
    unit->interstitial->AdClosed += Plain::Bind<&InterstitialNetworkAdapter::OnClosed>(this);
    unit->interstitial->AdLeftApplication += Plain::Bind<&InterstitialNetworkAdapter::OnLeftApplication>(this);
    units->Add(adUnitId, unit);
    return unit;
}

AdRequest* InterstitialNetworkAdapter::BuildRequest()
{
    auto* builder = zelkor::New<AdRequestBuilder>();
    builder->AddKeyword(String::New(kKeyword));
    builder->AddExtra(String::New(kExtraKey), String::New(kExtraValue));
    // The comparison is strict: a device reporting 767 gets the extra, one reporting 768 does not.
    if (OrvexEngine::SystemInfo::get_systemMemorySize() < kLowMemoryMB)
        builder->AddExtra(String::New(kLowMemoryKey), String::New(kLowMemoryValue));
    return builder->Build();
}

// False means that no load was started, so no load event can be expected and the caller has to
// answer the manager itself.
bool InterstitialNetworkAdapter::LoadUnit(InterstitialUnit* unit)
{
    if (!unit || !unit->interstitial)
        return false;
    return unit->interstitial->LoadAd(BuildRequest());
}

void InterstitialNetworkAdapter::CacheInterstitial(String* placementId, int32_t)
{
    if (!manager)
        return;
    String* adUnitId = ToNetworkLocation(placementId);
    // The ID is mapped back to a location because the manager's reports carry locations, while the
    // table is keyed by ad unit ID.
    String* location = FromNetworkLocation(adUnitId);
    InterstitialUnit* unit = GetUnit(adUnitId, true);
    // With create set, this happens just for a null ad unit ID.
    if (!unit)
    {
        manager->ReportAdUnavailable(kInterstitial, location);
        return;
    }
    // A loaded ad waits until it is shown, so a repeated request is answered from it and no second
    // load is spent.
    if (unit->loaded)
    {
        manager->ReportAdReady(kInterstitial, location);
        return;
    }
    // One load at a time, because OnLoaded credits whatever loadingUnit holds. While A loads, a
    // request for B is answered as unavailable, and one for A gets its answer later from OnLoaded
    // or OnFailedToLoad.
    if (loadingUnit)
    {
        // The load under way goes on; only another unit's request is answered.
        if (!String::Equals(loadingUnit->adUnitId, adUnitId))
            manager->ReportAdUnavailable(kInterstitial, location);
        return;
    }
    unit->loaded = false;
    // The slot is taken when the load has started; a refused load leaves it free for the next
    // request.
    if (LoadUnit(unit))
        loadingUnit = unit;
    else
        manager->ReportAdUnavailable(kInterstitial, location);
}

bool InterstitialNetworkAdapter::IsInterstitialReady(String* placementId, int32_t)
{
    // Passing false keeps a mere question from adding a unit to the table.
    InterstitialUnit* unit = GetUnit(ToNetworkLocation(placementId), false);
    return unit && unit->loaded;
}

void InterstitialNetworkAdapter::ShowInterstitial(String* placementId, int32_t)
{
    if (!manager)
        return;
    String* adUnitId = ToNetworkLocation(placementId);
    InterstitialUnit* unit = GetUnit(adUnitId, false);
    // A second show is refused while one is on screen, since showingUnit can stand for one ad and
    // OnClosed would report the wrong placement.
    if (showingUnit || !unit || !unit->loaded)
    {
        manager->ReportAdNotCompleted(kInterstitial, FromNetworkLocation(adUnitId));
        return;
    }
    // Set before Show, so that an event raised during the call already finds its unit.
    showingUnit = unit;
    if (!unit->interstitial->Show())
    {
        // The network lost the ad it had: nothing is on screen.
        showingUnit = nullptr;
        // Takes the unit out of the table; otherwise its loaded flag would keep answering ready
        // for an ad that is gone.
        Release(unit);
        manager->ReportAdNotCompleted(kInterstitial, FromNetworkLocation(adUnitId));
    }
}

// A unit that failed, closed or sent the user away gets a fresh ad next time.
void InterstitialNetworkAdapter::Forget(InterstitialUnit* unit)
{
    InterstitialUnit* known = nullptr;
    // The unit itself is compared, not just its ID. After a unit has left the application, a new
    // one may be cached under the same ID, and the late close of the old one must not remove it.
    if (units->TryGetValue(unit->adUnitId, known) && known == unit)
        units->Remove(unit->adUnitId);
}

// Drops the unit from the table and destroys its ad. The unit object stays readable, and callers
// still take its adUnitId afterwards for their reports.
void InterstitialNetworkAdapter::Release(InterstitialUnit* unit)
{
    Forget(unit);
    if (unit->interstitial)
        unit->interstitial->Destroy();
}

void InterstitialNetworkAdapter::OnLoaded()
{
    if (!loadingUnit)
        return;
    InterstitialUnit* unit = loadingUnit;
    // Cleared before the report, so that a cache request made in answer to it finds the loading
    // slot free.
    loadingUnit = nullptr;
    unit->loaded = true;
    if (manager)
        manager->ReportAdReady(kInterstitial, FromNetworkLocation(unit->adUnitId));
}

void InterstitialNetworkAdapter::OnFailedToLoad(String*)
{
    if (!loadingUnit)
        return;
    InterstitialUnit* unit = loadingUnit;
    loadingUnit = nullptr;
    unit->loaded = false;
    // The failed ad is not tried again; the next cache request builds a new unit and a new ad.
    Release(unit);
    if (manager)
        manager->ReportAdLoadFailed(kInterstitial, FromNetworkLocation(unit->adUnitId));
}

void InterstitialNetworkAdapter::OnOpening() {}

void InterstitialNetworkAdapter::OnClosed()
{
    String* location = nullptr;
    if (showingUnit)
    {
        // Read before the field is cleared, because the close event itself names no placement.
        location = FromNetworkLocation(showingUnit->adUnitId);
        Release(showingUnit);
        showingUnit = nullptr;
    }
    else if (leftUnit)
    {
        // The ad that sent the user away closes now: its placement must
        // hear the close, or the game stays paused for it.
        location = FromNetworkLocation(leftUnit->adUnitId);
        Release(leftUnit);
        leftUnit = nullptr;
    }
    else
    {
        // The close is still reported, under a placeholder, so the manager hears of it even when
        // no unit can be matched.
        location = String::New(kPlaceholderLocation);
    }
    if (manager)
        manager->ReportAdClosed(kInterstitial, location);
}

void InterstitialNetworkAdapter::OnLeftApplication()
{
    String* location = String::New(kPlaceholderLocation);
    if (showingUnit)
    {
        location = FromNetworkLocation(showingUnit->adUnitId);
        // Forget and not Release: the ad has yet to close, so it must not be destroyed here, but
        // its placement may already cache a new one.
        Forget(showingUnit);
        // There is room for one left unit, so an earlier one whose close has not come is destroyed
        // before it is replaced.
        if (leftUnit && leftUnit->interstitial)
            leftUnit->interstitial->Destroy();
        leftUnit = showingUnit;
        // From here another interstitial may be shown, and a close with nothing showing is matched
        // to leftUnit.
        showingUnit = nullptr;
    }
    if (manager)
        manager->ReportAdClicked(kInterstitial, location);
}

} // namespace Dravik
