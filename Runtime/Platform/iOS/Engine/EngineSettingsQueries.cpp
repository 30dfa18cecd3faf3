/*
 * Answers the platform layer's questions about player and quality settings, reading them afresh on
 * each call and keeping no copy. A settings object that does not exist yet yields false, zero or
 * the caller's default, so the queries can run before settings are loaded. Frame rate and sample
 * count are also limited to a fixed range here.
 */
#include "Runtime/Platform/iOS/DeviceInfo.h"
#include "Runtime/Platform/iOS/SystemQueries.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"

#include <algorithm>

bool GetDisableDepthAndStencilBuffers()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->disableDepthAndStencilBuffers;
}

bool GetUseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->useOSAutorotation;
}

int GetTargetResolutionSetting()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->targetResolution : 0;
}

int GetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->accelerometerFrequency : 0;
}

int GetAppInBackgroundBehavior()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr ? settings->iosAppInBackgroundBehavior : 0;
}

// The clamp covers the caller's default as well as the quality level: 2 stays 2, 8 becomes 4 and a
// negative count becomes 0.
int GetSurfaceMSAASamples(int defaultSamples)
{
    const QualitySettings* quality = GetQualitySettingsIfExists();
    const int samples = quality != nullptr ? quality->GetCurrentLevel().antiAliasing : defaultSamples;
    return std::clamp(samples, 0, 4);
}

bool IsLinearColorSpace()
{
    return PlayerSettings::ColorSpaceInUse() == 1;
}

// Zero or a negative target means no explicit rate and gives 30; otherwise 45 stays 45 and 120 is
// cut to 60.
int DisplayLinkFrameRateFor(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        return 30;
    return std::min(targetFrameRate, 60);
}

int GetDisplayLinkFrameRate()
{
    return DisplayLinkFrameRateFor(GetTargetFrameRate());
}

void QueryTargetResolution(int& width, int& height)
{
    int screenWidth = 0, screenHeight = 0;
    GetMainDisplaySize(screenWidth, screenHeight);
    TargetResolutionFor(GetTargetResolutionSetting(), GetDeviceGeneration(), screenWidth, screenHeight, width, height);
}
