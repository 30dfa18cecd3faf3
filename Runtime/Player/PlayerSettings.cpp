/*
 * Gives the project-wide settings their defaults, their stored layout and the few answers computed
 * from them. Reset fills in the defaults, Transfer passes the fields through in a fixed order, and
 * CheckConsistency then pulls two of them into range. The default cursor goes to the screen
 * service from two places, after class initialisation and after a load, through one shared helper.
 * The colour space in use combines the stored choice with what the graphics device allows. Other
 * code finds the object through its manager slot, which can be empty.
 */
#include "Runtime/Player/PlayerSettings.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialization/Transfer/AllowedFieldRenames.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <algorithm>

namespace
{
// Old stored resolution choices map to their current numbers.
int FixTargetResolution(int value)
{
    // Stored 2 becomes 0 and stored 1 becomes 6; anything else passes unchanged. The results 0 and
    // 6 map to themselves, so running this twice on a value gives the same answer as running it
    // once.
    return value == 2 ? 0 : value == 1 ? 6 : value;
}
} // namespace

void PlayerSettings::InitializeClass()
{
    // Arguments are the class, the old field name and the current one. For the web sizes, the
    // bundle strings and the analytics flag, the last argument must match the name Transfer uses
    // below, so a field renamed there needs its pair here changed too.
    RegisterAllowedFieldRename("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterAllowedFieldRename("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterAllowedFieldRename("PlayerSettings", "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterAllowedFieldRename("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterAllowedFieldRename("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    RegisterAllowedFieldRename("PlayerSettings", "firstStreamedLevelWithResources", "firstStreamedSceneWithResources");
}

void PlayerSettings::PostInitializeClass()
{
    // On a first engine start the classes are initialised before any manager is read from the data
    // file, so the slot can still be empty here and nothing is applied.
    if (PlayerSettings* settings = GetPlayerSettingsIfExists())
        settings->ApplyDefaultCursor();
}

// These defaults differ from the member initialisers in the header, which are mostly zero:
// defaultScreenWidth is 0 in a new object and 1024 after Reset. Code that needs sensible values
// without stored data must therefore have Reset run first.
void PlayerSettings::Reset()
{
    Super::Reset();
    AndroidProfiler = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    targetResolution = 0;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    defaultCursor = PPtr<Texture2DReference>();
    cursorHotspot = Vector2f(0.0f, 0.0f);
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    // Both this path and the colour space below lie inside the ranges CheckConsistency enforces,
    // so a freshly reset object passes it unchanged.
    m_RenderingPath = 1;
    m_MobileRenderingPath = 1;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    m_Stereoscopic3D = false;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    overrideIPodMusic = false;
    prepareIOSForRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    useMacAppStoreValidation = false;
    gpuSkinning = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = false;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    xboxOneResolution = 0;
    ps3SplashScreen = PPtr<Texture2DReference>();
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    // The two bundle strings are the only strings given a default; the company, product, project
    // and cloud names keep whatever they held before the call.
    bundleIdentifier = "com.Company.ProductName";
    bundleVersion = "1.0";
    metroEnableIndependentInputSource = false;
    metroEnableLowLatencyPresentationAPI = false;
    xboxOneDisableKinectGpuReservation = false;
    virtualRealitySupported = false;
    cloudEnabled = false;
}

// Stored numbers come from outside, so values used as choices are limited here instead of at each
// use. A stored rendering path of 7 becomes 3 and one of -1 becomes 0; a colour space of 5 becomes
// 1. Start-up calls this itself on managers it loads one by one.
void PlayerSettings::CheckConsistency()
{
    m_RenderingPath = std::clamp(m_RenderingPath, 0, 3);
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
}

// The cursor is applied only for load modes 1 and 2, and only once a graphics device exists. While
// the null device stands, IsCreated answers false, so a player without graphics never touches the
// cursor here.
void PlayerSettings::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    if ((int(mode) == 1 || int(mode) == 2) && GetPlayerGraphicsDevice().IsCreated())
        ApplyDefaultCursor();
}

void PlayerSettings::ApplyDefaultCursor()
{
    // The cursor texture class is not in this build: every cursor reference
    // resolves to nothing, and a null texture changes nothing.
    Object* texture = InstanceIDToObject(defaultCursor.GetInstanceID());
    // An instance ID can resolve to nothing or to an object of another class, so both are ruled
    // out before the screen service receives the pointer. When the check fails, the current cursor
    // stays as it is.
    if (texture != nullptr && texture->IsDerivedFromClass(Texture2DReference::kClassID))
        GetPlayerScreen().SetDefaultCursor(texture, cursorHotspot);
}

bool PlayerSettings::GetAutorotationAllowed(int orientation) const
{
    // Each orientation has its own flag, and useOSAutorotation plays no part in the answer.
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        // Reset's default orientation, 4, is outside the accepted range: passing that field
        // straight in logs the error and answers false.
        LogError("orientation out of range");
        return false;
    }
}

int PlayerSettings::GetEffectiveColorSpace() const
{
    // Asked anew on each call and never cached, so the answer can change once a device is
    // installed. With a stored 1, a device that does not allow linear gives 0, while the stored
    // field keeps its 1 for devices that do.
    return GetPlayerGraphicsDevice().AllowsLinearColorSpace() ? m_ActiveColorSpace : 0;
}

int PlayerSettings::ColorSpaceInUse()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // The -1 keeps missing settings apart from a real answer of 0, so callers should not treat the
    // result as a plain flag.
    return settings != nullptr ? settings->GetEffectiveColorSpace() : -1;
}

// The order of these calls, the Align calls included, is the stored layout, and the strings are
// the stored field names. Adding, moving or renaming an entry changes how existing data is read,
// even when the C++ member stays the same.
template <class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(7);
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(targetResolution, "targetResolution");
    // Runs after the field has passed through, whatever the transfer function does with it. On a
    // read, a stored 1 arrives as 1 and is 6 in memory from here on.
    targetResolution = FixTargetResolution(targetResolution);
    transfer.Transfer(useOnDemandResources, "useOnDemandResources");
    transfer.Align();
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Transfer(productName, "productName");
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_MobileRenderingPath, "m_MobileRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Transfer(m_MobileMTRendering, "m_MobileMTRendering");
    transfer.Transfer(m_Stereoscopic3D, "m_Stereoscopic3D");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    // This stored name and the next contain spaces and differ from their members. They belong to
    // the data, so they must not be tidied to match the C++ names.
    transfer.Transfer(overrideIPodMusic, "Override IPod Music");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(useMacAppStoreValidation, "useMacAppStoreValidation");
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Align();
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d9FullscreenMode, "d3d9FullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Align();
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Align();
    transfer.Transfer(ps3SplashScreen, "ps3SplashScreen");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();
    transfer.Transfer(wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(wiiUAllowScreenCapture, "wiiUAllowScreenCapture");
    // Groups of flags are closed with an Align before wider fields follow; here six bools come
    // before the integer controller count. A flag added to the group belongs above this call.
    transfer.Align();
    transfer.Transfer(wiiUControllerCount, "wiiUControllerCount");
    // No Align is needed after this one: AspectRatios transfers its five flags and aligns at the
    // end of its own Transfer.
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(bundleIdentifier, "bundleIdentifier");
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Transfer(metroEnableIndependentInputSource, "metroEnableIndependentInputSource");
    transfer.Transfer(metroEnableLowLatencyPresentationAPI, "metroEnableLowLatencyPresentationAPI");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Align();
    transfer.Transfer(virtualRealitySupported, "virtualRealitySupported");
    transfer.Align();
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Transfer(projectName, "projectName");
    transfer.Transfer(organizationId, "organizationId");
    transfer.Transfer(cloudEnabled, "cloudEnabled");
}

ORVEX_IMPLEMENT_TRANSFER(PlayerSettings)

PlayerSettings* GetPlayerSettingsIfExists()
{
    GameManager* manager = GetGameManagerIfExists(kPlayerSettings);
    // The slot table hands out plain GameManager pointers, so the class is tested before the cast.
    // A manager of another class in the slot is treated like an empty slot.
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDPlayerSettings)
               ? static_cast<PlayerSettings*>(manager)
               : nullptr;
}

PlayerSettings* GetPlayerSettings()
{
    // The same lookup under the shorter name. It neither creates settings nor reports their
    // absence, so the result can be null here as well.
    return GetPlayerSettingsIfExists();
}
