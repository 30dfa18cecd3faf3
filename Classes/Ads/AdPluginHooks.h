#pragma once
// Hands the ad network plug-ins the shell's player switches; called once at
// launch. The video-zone plug-in resumes the player through it after an ad
// closes and after a reward.
void InstallAdPluginHooks();
