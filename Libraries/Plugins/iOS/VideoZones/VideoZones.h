#pragma once
// The video-zone network's bridge functions over its client
// (Platform/AdClients). Zones are configured once, fetched (queued until the
// configuration completes) and played; outcomes are posted to
// "DravikVideoZonesManager". Bool arguments are ints, nonzero true.
extern "C"
{
    void VideoZones_SetLoggingEnabled(int enabled);
    // zoneIds: the zone identifiers joined by "<!--!>".
    void VideoZones_ConfigureWithAppID(const char* appId, const char* zoneIds, int logging);
    void VideoZones_ConfigurePreAndPostPopups(const char* zoneId, int pre, int post);
    void VideoZones_FetchVideoAdForZone(const char* zoneId);
    void VideoZones_PlayVideoForZone(const char* zoneId);
}

namespace DravikPlugins
{
// How the plug-in resumes the player after an ad closes and after a reward
// (the shell installs its pause switch; null does nothing).
using PlayerPauseSwitch = void (*)(bool paused);
void SetVideoZonesPauseSwitch(PlayerPauseSwitch pauseSwitch);
void PauseVideoZonesPlayer(bool paused);
// Forgets every zone record, the queued fetches and the configured state.
void ResetVideoZonesForTests();
} // namespace DravikPlugins
