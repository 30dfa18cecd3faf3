/*
 * Passes content calls to the marketing client and posts the client's content events to the script
 * side through one static listener. Start attaches that listener. Until then IsContentReady
 * answers false and Present does nothing, while milestones and Destroy reach the client
 * regardless.
 */
#include "Libraries/Plugins/iOS/DravikMarketingContent/DravikMarketingContent.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/Marketing/MarketingClient.h"

#include <string>

namespace
{

using DravikPlugins::kMarketingContentManager;
using DravikPlugins::kPluginListSeparator;

class Listener final : public marketing::ContentListener
{
public:
    void ContentAppeared(const std::string& scope) override
    {
        DravikPlugins::PostReply(kMarketingContentManager, "OnContentAppeared", scope);
    }
    void ContentDismissed(const std::string& scope) override
    {
        DravikPlugins::PostReply(kMarketingContentManager, "OnContentDismissed", scope);
    }
    // Packs three values into the single argument: "Gold", 50 and "x" become
    // "Gold<!--!>50<!--!>x".
    void RewardReceived(const marketing::ContentReward& reward) override
    {
        DravikPlugins::PostReply(kMarketingContentManager, "OnContentReward",
                                 reward.name + kPluginListSeparator + std::to_string(reward.quantity) +
                                     kPluginListSeparator + reward.data);
    }
};

// Static, so the pointer given to the client stays valid for the life of the process.
Listener s_Listener;
bool s_Started = false;

// Null becomes an empty scope, because a std::string must not be built from null.
std::string Scope(const char* scope)
{
    return scope ? scope : "";
}

} // namespace

extern "C"
{

    void DravikMarketingContent_Start()
    {
        if (s_Started)
            return;
        s_Started = true;
        marketing::SetContentListener(&s_Listener);
    }

    void DravikMarketingContent_RecordMilestone(const char* scope)
    {
        marketing::RecordMilestone(Scope(scope));
    }

    bool DravikMarketingContent_IsContentReady(const char* scope)
    {
        return s_Started && marketing::IsContentReady(Scope(scope));
    }

    void DravikMarketingContent_Present(const char* scope)
    {
        if (s_Started)
            marketing::PresentContent(Scope(scope));
    }

    void DravikMarketingContent_Destroy(const char* scope)
    {
        marketing::DestroyContent(Scope(scope));
    }

} // extern "C"

namespace DravikPlugins
{

bool MarketingContentStarted()
{
    return s_Started;
}

// Detaches the listener too, so events stop until the next Start attaches it again.
void ResetMarketingContentForTests()
{
    s_Started = false;
    marketing::SetContentListener(nullptr);
}

} // namespace DravikPlugins
