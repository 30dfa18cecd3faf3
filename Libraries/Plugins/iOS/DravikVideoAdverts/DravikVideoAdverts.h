#pragma once
// The video-advert network's bridge functions over its client
// (Platform/AdClients). One view report "%d:%.4f:%.4f" (completed, watched,
// length) goes to "DravikVideoAdvertsManager" after each play closes.
extern "C"
{
    // The first call makes the delegate and starts the client; later calls
    // change nothing.
    void DravikVideoAdverts_Init(const char* appId);
    void DravikVideoAdverts_OnPaused(bool paused);
    void DravikVideoAdverts_SetLoggingEnabled(bool enabled);
    bool DravikVideoAdverts_IsAdAvailable();
    // True mutes the video.
    void DravikVideoAdverts_SetSoundEnabled(bool muted);
    bool DravikVideoAdverts_GetSoundEnabled();
    void DravikVideoAdverts_SetAutoRotation(bool autoRotation);
    void DravikVideoAdverts_DisplayAdvert();
    void DravikVideoAdverts_DisplayAdvertWithClose(bool showClose);
    void DravikVideoAdverts_NoOp(const char* text, int value);
}

namespace DravikPlugins
{
// The allowed-orientations mask and close-button option of the next play.
int VideoAdvertOrientationMask();
bool VideoAdvertShowsCloseButton();
bool VideoAdvertStarted();
void ResetVideoAdvertsForTests();
} // namespace DravikPlugins
