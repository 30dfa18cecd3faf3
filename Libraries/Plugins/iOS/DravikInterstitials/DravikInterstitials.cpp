/*
 * Keeps the live interstitials in a map from handle to Unit, where each Unit owns one ad and is
 * also its delegate. Bridge calls look the Unit up by handle and act on its ad; the ad's callbacks
 * go back out as messages that carry the handle. Update has to be called regularly, because it
 * delivers the pending answers.
 */
#include "Libraries/Plugins/iOS/DravikInterstitials/DravikInterstitials.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/Ads/Ads.h"

#include <map>
#include <memory>
#include <string>

namespace
{

using DravikPlugins::kInterstitialsManager;
using DravikPlugins::PostReply;

// The controller interstitials are presented from.
constexpr const char* kPresenter = "root";

// Registers its own address as the ad's delegate, so it must not be moved or copied. The map holds
// it by unique_ptr, which keeps that address fixed.
class Unit final : public ads::InterstitialDelegate
{
public:
    Unit(int32_t handle, std::string adUnit) : m_Handle(handle), m_Ad(std::move(adUnit)) { m_Ad.SetDelegate(this); }

    ads::Interstitial& Ad() { return m_Ad; }

    void InterstitialDidLoad(ads::Interstitial&) override { Post("OnInterstitialLoaded"); }
    void InterstitialDidFail(ads::Interstitial&, const std::string& description) override
    {
        PostReply(kInterstitialsManager, "OnInterstitialFailedToLoad",
                  std::to_string(m_Handle) + DravikPlugins::kPluginListSeparator + description);
    }
    // Never blocks the ad's action; it only reports those that leave the application.
    bool InterstitialActionShouldBegin(ads::Interstitial&, bool willLeaveApplication) override
    {
        if (willLeaveApplication)
            Post("OnInterstitialLeftApplication");
        return true;
    }
    // The user closed what the ad showed.
    void InterstitialActionDidFinish(ads::Interstitial&) override { Post("OnInterstitialClosed"); }

    void Post(const char* method) { PostReply(kInterstitialsManager, method, std::to_string(m_Handle)); }

private:
    int32_t m_Handle;
    ads::Interstitial m_Ad;
};

struct State
{
    // Starts at 1 because 0 is the answer for a failed Create. Destroyed handles are not given out
    // again.
    int32_t nextHandle = 1;
    std::map<int32_t, std::unique_ptr<Unit>> units;
};

State& Get()
{
    static State s_State;
    return s_State;
}

// Null for a handle that was never created or is already destroyed; the callers test for it.
Unit* Find(int32_t handle)
{
    auto found = Get().units.find(handle);
    return found != Get().units.end() ? found->second.get() : nullptr;
}

} // namespace

extern "C"
{

    int32_t DravikInterstitials_Create(const char* adUnit)
    {
        if (!adUnit || !*adUnit)
            return 0;
        State& state = Get();
        const int32_t handle = state.nextHandle++;
        state.units[handle] = std::make_unique<Unit>(handle, adUnit);
        return handle;
    }

    bool DravikInterstitials_Load(int32_t handle, const char* keywords, const char* extras)
    {
        Unit* unit = Find(handle);
        if (!unit)
            return false;
        ads::Request request;
        if (keywords && *keywords)
            request.keywords = DravikPlugins::SplitPluginList(keywords);
        if (extras && *extras)
        {
            std::optional<DravikPlugins::PluginDictionary> pairs = DravikPlugins::SplitPluginDictionary(extras);
            // An extras list that does not split into pairs ends the call before Load, so no
            // request goes out.
            if (!pairs)
                return false;
            for (const auto& [key, value] : *pairs)
                request.extras.emplace_back(key, value);
        }
        return unit->Ad().Load(request);
    }

    bool DravikInterstitials_IsLoaded(int32_t handle)
    {
        Unit* unit = Find(handle);
        return unit && unit->Ad().IsLoaded();
    }

    bool DravikInterstitials_Show(int32_t handle)
    {
        Unit* unit = Find(handle);
        // Presents first, so the opening message is posted only for an ad that was really shown.
        if (!unit || !unit->Ad().PresentFromController(kPresenter))
            return false;
        unit->Post("OnInterstitialOpening");
        return true;
    }

    // Destroys the Unit and its ad together; an unknown handle changes nothing.
    void DravikInterstitials_Destroy(int32_t handle)
    {
        Get().units.erase(handle);
    }

    void DravikInterstitials_Update()
    {
        ads::DeliverPending();
    }

} // extern "C"

namespace DravikPlugins
{

int InterstitialLayerId(int32_t handle)
{
    Unit* unit = Find(handle);
    return unit ? unit->Ad().Id() : 0;
}

// Numbering restarts as well, so the next handle is 1 again.
void ResetInterstitialsForTests()
{
    Get().units.clear();
    Get().nextHandle = 1;
}

} // namespace DravikPlugins
