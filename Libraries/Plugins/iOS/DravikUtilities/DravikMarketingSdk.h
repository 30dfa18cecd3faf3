#pragma once
// The marketing switch: the ad adapters and the marketing binding turn the
// marketing client on and off; its state survives a restart.
extern "C"
{
    void DravikMarketingSdk_Start();
    void DravikMarketingSdk_Stop();
    bool DravikMarketingSdk_IsEnabled();
}
