#include "Classes/Ads/AdPause.h"

#include "Runtime/Platform/iOS/Shell/ShellFrame.h"

namespace
{
AdPauseSwitch s_Switch = nullptr;
} // namespace

void SetAdPauseSwitch(AdPauseSwitch pauseSwitch)
{
    s_Switch = pauseSwitch;
}

void PausePlayerForAd(bool paused)
{
    if (s_Switch != nullptr)
        s_Switch(paused);
    else
        SetPlayerPaused(paused);
}
