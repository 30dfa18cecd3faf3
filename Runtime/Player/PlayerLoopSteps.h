#pragma once
// The player's steps that other libraries carry out: the frame steps in the
// order PlayerLoop runs them, then the quit and clean-up steps in the order
// PlayerCleanup runs them. The library that owns a step fills its slot when
// it registers (libraries below the player are filled by the player's own
// registration); an empty slot does nothing.
//
// Each slot declares the library it belongs to and the function that does
// its work once that is built. `orvex_player --steps` prints the table, and
// the wiring test fails when a slot is empty although the function named
// for it is in a library the player links: a built step cannot be left
// unwired. A slot without an owner is a call point no module of this
// system fills.
#include <cstdint>
#include <string>

enum class PlayerStep : uint8_t
{
    // Frame steps, in loop order.
    kFrameStartA,
    kFrameStartB,
    kAfterRecursionGuard,
    kAfterDeviceCheck,
    kWebStreams,
    kTextureUploads, // inside the preload manager's step, once per integration step
    kRendererSceneBeginFrame,
    kTemporaryRenderTextures,
    kTextFrame,
    kCanvasFrameStart,
    kTimeScaleZero,
    kDeferredPlatformEvents,
    kMainThreadRelease,
    kDirectorAdvanceFrame,
    // Once per fixed step.
    kDirectorAdvanceFixed,
    kPhysicsFirstFixedStep, // the first fixed step of a frame only
    kAudioFixedUpdate,
    kDirectorPhase0,
    kAnimationFixedStep,
    kPhysicsFixedStep,
    kPhysics2DFixedStep,
    kDirectorPhase1,
    // After the fixed steps.
    kPhysicsInterpolate,
    kPhysics2DInterpolate,
    kIMGUIInput,
    kSendMouseEvents, // only when the build settings ask for mouse events
    kBeforeSpeedTreeWind,
    kSpeedTreeWind,
    kDirectorPhase2,
    kAfterUpdateCalls,
    kDirectorPhase3,
    kAnimation,
    kDirectorPhase4,
    kNetworkStaticUpdate,
    kParticlesBeginFrame,
    kCanvasAfterLateUpdate,
    kCanvasPlaceInFrontOfCamera,
    kCanvasWillRender,
    kAfterCanvasA,
    kAfterCanvasB,
    kDirectorPhase5,
    kAudioUpdate,
    kLegacyParticles,
    kPhysicsCloth, // frames that render on a valid device
    kParticlesEndFrame,
    kProceduralTextures,
    kRenderersPreRender,
    kGlobalIllumination,
    kSkinnedMeshes, // frames that render on a valid device
    kSendMessageQueue,
    kAudioAfterRender, // frames that render on a valid device
    kDirectorPhase6, // frames that render on a valid device
    kCanvasCullWorld,
    kJobUpkeep,
    kCanvasCullCamera,
    kRenderCameras,
    kCanvasDrawOverlay,
    kIMGUIDraw,
    kEndOfFrame,
    kRendererSceneEndFrame,
    kGUIEventsClear,
    kShaderChanges,
    kGameCenterCallback,
    // Quit and clean-up, in PlayerCleanup's order.
    kNetworkQuit,
    kFlushPreferences,
    kTextCachesClear,
    kReleaseTemporaryRenderTextures,
    kReleaseMaterialsGPUData,
    kShaderSystemCleanup,
    kShutdownScriptRuntime,
    kCleanupPlatformInput,
    kCount
};
static_assert(int(PlayerStep::kCount) == 71, "a new step needs its entry in the step table");

// The temporary render-texture pool's frame step destroys textures unused
// for more frames than this.
constexpr int kTemporaryRenderTextureMaxAge = 15;

struct PlayerStepInfo
{
    // The step's name without its prefix ("WebStreams").
    const char* name;
    // The library that fills the slot ("orvex_core"); empty for a call point
    // no module of this system fills.
    const char* owner;
    // The function that does the step's work, fully qualified without its
    // parameters; empty where there is none.
    const char* function;
    // Whether it is a frame step (else a quit or clean-up step).
    bool frame;
};

const PlayerStepInfo& GetPlayerStepInfo(PlayerStep step);

class PlayerStepTable
{
public:
    using Step = void (*)();

    // filledBy names the library that filled the slot (its owner).
    void Fill(PlayerStep step, Step function, const char* filledBy);
    Step Get(PlayerStep step) const { return m_Slots[Index(step)].function; }
    const char* GetFilledBy(PlayerStep step) const { return m_Slots[Index(step)].filledBy; }
    void Call(PlayerStep step) const
    {
        if (Step function = m_Slots[Index(step)].function)
            function();
    }
    // For tests: empties one slot, or every slot.
    void Empty(PlayerStep step) { m_Slots[Index(step)] = Slot(); }
    void Clear();

private:
    struct Slot
    {
        Step function = nullptr;
        const char* filledBy = nullptr;
    };
    static int Index(PlayerStep step) { return int(step) < int(PlayerStep::kCount) ? int(step) : 0; }

    Slot m_Slots[int(PlayerStep::kCount)];
};

PlayerStepTable& GetPlayerSteps();

inline void CallPlayerStep(PlayerStep step)
{
    GetPlayerSteps().Call(step);
}

// One line per step in table order, then one per service: the index, the
// name, the owner and who filled it ("empty" when nobody did).
std::string DescribePlayerSteps();
