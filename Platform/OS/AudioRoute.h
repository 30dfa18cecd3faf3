#pragma once
// Audio route changes (headphones plugged or unplugged), posted on the
// default notification centre with the reason as the user info (an int).
// Main thread only.
constexpr const char* kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
constexpr int kAudioRouteChangeReasonOldDeviceUnavailable = 2;
void PostAudioRouteChange(int reason);
