#pragma once
// The marketing client's content placements for the script side. The
// client's events go to "DravikMarketingContentManager": "OnContentAppeared"
// (scope), "OnContentDismissed" (scope) and "OnContentReward" (name
// "<!--!>" quantity "<!--!>" data).
extern "C"
{
    // Attaches the plug-in to the client's content events; later calls change nothing.
    void DravikMarketingContent_Start();
    void DravikMarketingContent_RecordMilestone(const char* scope);
    bool DravikMarketingContent_IsContentReady(const char* scope);
    void DravikMarketingContent_Present(const char* scope);
    void DravikMarketingContent_Destroy(const char* scope);
}

namespace DravikPlugins
{
constexpr const char* kMarketingContentManager = "DravikMarketingContentManager";
bool MarketingContentStarted();
void ResetMarketingContentForTests();
} // namespace DravikPlugins
