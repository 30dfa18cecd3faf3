/*
 * Passes the plug-in's three C entry points straight to the marketing client and keeps no state
 * itself.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikMarketingSdk.h"

#include "Platform/Marketing/MarketingClient.h"

extern "C" void DravikMarketingSdk_Start()
{
    marketing::Start();
}

extern "C" void DravikMarketingSdk_Stop()
{
    marketing::Stop();
}

extern "C" bool DravikMarketingSdk_IsEnabled()
{
    return marketing::IsEnabled();
}
