#pragma once
// The project-wide player configuration: identity strings, screen,
// orientation and cursor defaults, rendering choices and per-platform
// options. Global manager of slot 0; its value is its stored form and its
// defaults.
#include "Runtime/ObjectModel/Maths/Vector2.h"
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <string>
#include <vector>

constexpr int kClassIDPlayerSettings = 129;

// Reference type of the cursor and splash textures; the texture class is
// not part of this build, so such references resolve to nothing here.
struct Texture2DReference
{
    static constexpr int kClassID = 28;
    static constexpr const char* kPPtrTypeName = "PPtr<Texture2D>";
};

struct AspectRatios
{
    bool m_4_3 = true;
    bool m_5_4 = true;
    bool m_16_10 = true;
    bool m_16_9 = true;
    bool m_Others = true;

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_4_3, "4:3");
        transfer.Transfer(m_5_4, "5:4");
        transfer.Transfer(m_16_10, "16:10");
        transfer.Transfer(m_16_9, "16:9");
        transfer.Transfer(m_Others, "Others");
        transfer.Align();
    }
};

class PlayerSettings : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(PlayerSettings, GlobalGameManager, kClassIDPlayerSettings)
public:
    // The field renames the converting read accepts.
    static void InitializeClass();
    // The default cursor of the loaded settings.
    static void PostInitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Orientations 0..3 (portrait, upside down, landscape right, left);
    // others log "orientation out of range" and answer false.
    bool GetAutorotationAllowed(int orientation) const;
    // 0 (gamma) unless the graphics device allows the stored choice.
    int GetEffectiveColorSpace() const;
    int GetMobileRenderingPath() const { return m_MobileRenderingPath; }
    bool GetSubmitAnalytics() const { return submitAnalytics; }

    // -1 without player settings, else the effective colour space.
    static int ColorSpaceInUse();

    // Stored fields, named as in the data where the name is a plain word.
    bool AndroidProfiler = false;
    int defaultScreenOrientation = 0;
    int targetDevice = 0;
    int targetResolution = 0;
    bool useOnDemandResources = false;
    int accelerometerFrequency = 0;
    std::string companyName;
    std::string productName;
    PPtr<Texture2DReference> defaultCursor;
    Vector2f cursorHotspot{0.0f, 0.0f};
    int defaultScreenWidth = 0;
    int defaultScreenHeight = 0;
    int defaultScreenWidthWeb = 0;
    int defaultScreenHeightWeb = 0;
    int m_RenderingPath = 0;
    int m_MobileRenderingPath = 0;
    int m_ActiveColorSpace = 0;
    bool m_MTRendering = false;
    bool m_MobileMTRendering = false;
    bool m_Stereoscopic3D = false;
    int iosShowActivityIndicatorOnLoading = 0;
    int androidShowActivityIndicatorOnLoading = 0;
    int iosAppInBackgroundBehavior = 0;
    int displayResolutionDialog = 0;
    bool iosAllowHTTPDownload = false;
    bool allowedAutorotateToPortrait = false;
    bool allowedAutorotateToPortraitUpsideDown = false;
    bool allowedAutorotateToLandscapeRight = false;
    bool allowedAutorotateToLandscapeLeft = false;
    bool useOSAutorotation = false;
    bool use32BitDisplayBuffer = false;
    bool disableDepthAndStencilBuffers = false;
    bool defaultIsFullScreen = false;
    bool defaultIsNativeResolution = false;
    bool runInBackground = false;
    bool captureSingleScreen = false;
    bool overrideIPodMusic = false;
    bool prepareIOSForRecording = false;
    bool submitAnalytics = false;
    bool usePlayerLog = false;
    bool bakeCollisionMeshes = false;
    bool forceSingleInstance = false;
    bool resizableWindow = false;
    bool useMacAppStoreValidation = false;
    bool gpuSkinning = false;
    bool xboxPIXTextureCapture = false;
    bool xboxEnableAvatar = false;
    bool xboxEnableKinect = false;
    bool xboxEnableKinectAutoTracking = false;
    bool xboxEnableFitness = false;
    bool visibleInBackground = false;
    int macFullscreenMode = 0;
    int d3d9FullscreenMode = 0;
    int d3d11FullscreenMode = 0;
    unsigned int xboxSpeechDB = 0;
    bool xboxEnableHeadOrientation = false;
    bool xboxEnableGuest = false;
    bool n3dsDisableStereoscopicView = false;
    bool n3dsEnableSharedListOpt = false;
    bool n3dsEnableVSync = false;
    int xboxOneResolution = 0;
    PPtr<Texture2DReference> ps3SplashScreen;
    int videoMemoryForVertexBuffers = 0;
    int psp2PowerMode = 0;
    bool psp2AcquireBGM = false;
    int wiiUTVResolution = 0;
    int wiiUGamePadMSAA = 0;
    bool wiiUSupportsNunchuk = false;
    bool wiiUSupportsClassicController = false;
    bool wiiUSupportsBalanceBoard = false;
    bool wiiUSupportsMotionPlus = false;
    bool wiiUSupportsProController = false;
    bool wiiUAllowScreenCapture = false;
    int wiiUControllerCount = 0;
    AspectRatios m_SupportedAspectRatios;
    std::string bundleIdentifier;
    std::string bundleVersion;
    std::vector<PPtr<Object>> preloadedAssets;
    bool metroEnableIndependentInputSource = false;
    bool metroEnableLowLatencyPresentationAPI = false;
    bool xboxOneDisableKinectGpuReservation = false;
    bool virtualRealitySupported = false;
    std::string cloudProjectId;
    std::string projectName;
    std::string organizationId;
    bool cloudEnabled = false;

private:
    void ApplyDefaultCursor();
};

// The manager of slot 0; null while the slot is empty (or holds another
// class). The second name is for places where it may be missing.
PlayerSettings* GetPlayerSettings();
PlayerSettings* GetPlayerSettingsIfExists();
