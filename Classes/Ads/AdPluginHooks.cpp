#include "Classes/Ads/AdPluginHooks.h"

#include "Classes/Ads/AdPause.h"
#include "Libraries/Plugins/iOS/VideoZones/VideoZones.h"

void InstallAdPluginHooks()
{
    // Through the ad wrappers' switch, so the player's pause stays one path
    // (SetPlayerPaused unless a test replaced it).
    DravikPlugins::SetVideoZonesPauseSwitch(&PausePlayerForAd);
}
