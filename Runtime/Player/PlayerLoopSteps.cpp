/*
 * Holds the fixed description of each player step and the table of functions that carry the steps
 * out. The two are separate: the description says who should fill a slot and with what, the table
 * says who did. Both are indexed by the step's enum value, so the entries have to stand in enum
 * order. Libraries fill their slots through GetPlayerSteps before the loop calls them, and the
 * printed report sets both sides next to each other, so a slot still empty can be spotted by its
 * owner.
 */
#include "Runtime/Player/PlayerLoopSteps.h"

#include "Runtime/FilesThreadsJobs/Utilities/StringUtilities.h"
#include "Runtime/Player/PlayerServices.h"

#include <iterator>

namespace
{
// Names for the last column of the table, where a bare true or false would say little. The frame
// steps take indices 0 to 62, the quit and clean-up steps 63 to 70.
constexpr bool kFrame = true;
constexpr bool kQuit = false;

// In enum order. Where a step belongs to a library not in the tree yet, the
// owner is the library that will hold it.
constexpr PlayerStepInfo kSteps[] = {
    {"FrameStartA", "", "", kFrame},
    {"FrameStartB", "", "", kFrame},
    {"AfterRecursionGuard", "", "", kFrame},
    {"AfterDeviceCheck", "", "", kFrame},
    {"WebStreams", "orvex_web", "UpdateWebRequests", kFrame},
    {"TextureUploads", "orvex_textures", "Texture2D::ProcessPendingUploads", kFrame},
    {"RendererSceneBeginFrame", "orvex_camera", "RendererScene::BeginFrameVisibility", kFrame},
    {"TemporaryRenderTextures", "orvex_renderloops", "TempRenderTexturePool::GarbageCollect", kFrame},
    {"TextFrame", "orvex_text", "TrimTextMeshCache", kFrame},
    {"CanvasFrameStart", "orvex_canvas", "UpdateCanvasRectTransform", kFrame},
    {"TimeScaleZero", "orvex_physics", "", kFrame},
    {"DeferredPlatformEvents", "orvex_platform_ios", "DeliverDeferredPlatformEvents", kFrame},
    {"MainThreadRelease", "orvex_core", "MainThreadReleaseQueue::ReleaseQueued", kFrame},
    {"DirectorAdvanceFrame", "orvex_director", "DirectorManager::AdvanceFrameGraphs", kFrame},
    {"DirectorAdvanceFixed", "orvex_director", "DirectorManager::AdvanceFixedGraphs", kFrame},
    {"PhysicsFirstFixedStep", "orvex_physics", "PhysicsManager::ResetInterpolatedPoses", kFrame},
    {"AudioFixedUpdate", "orvex_audio", "AudioManager::FixedUpdate", kFrame},
    {"DirectorPhase0", "orvex_director", "DirectorManager::RunPhase", kFrame},
    {"AnimationFixedStep", "orvex_animation", "AnimationManager::Update", kFrame},
    {"PhysicsFixedStep", "orvex_physics", "PhysicsManager::FixedUpdate", kFrame},
    {"Physics2DFixedStep", "orvex_physics2d", "Physics2DManager::FixedUpdate", kFrame},
    {"DirectorPhase1", "orvex_director", "DirectorManager::RunPhase", kFrame},
    {"PhysicsInterpolate", "orvex_physics", "PhysicsManager::Interpolate", kFrame},
    {"Physics2DInterpolate", "orvex_physics2d", "Physics2DManager::Interpolate", kFrame},
    {"IMGUIInput", "orvex_imgui", "IMGUIModule::ProcessQueuedInputEvents", kFrame},
    {"SendMouseEvents", "orvex_zelkor", "InvokeSendMouseEvents", kFrame},
    {"BeforeSpeedTreeWind", "", "", kFrame},
    {"SpeedTreeWind", "orvex_meshes", "WindManager::Update", kFrame},
    {"DirectorPhase2", "orvex_director", "DirectorManager::RunPhase", kFrame},
    {"AfterUpdateCalls", "", "", kFrame},
    {"DirectorPhase3", "orvex_director", "DirectorManager::RunPhase", kFrame},
    {"Animation", "orvex_animation", "AnimationManager::Update", kFrame},
    {"DirectorPhase4", "orvex_director", "DirectorManager::RunPhase", kFrame},
    {"NetworkStaticUpdate", "orvex_zelkor", "InvokeNetworkStaticUpdate", kFrame},
    {"ParticlesBeginFrame", "orvex_particles", "BeginParticleFrame", kFrame},
    {"CanvasAfterLateUpdate", "orvex_canvas", "UpdateCanvasRectTransform", kFrame},
    {"CanvasPlaceInFrontOfCamera", "orvex_canvas", "PlaceInFrontOfCamera", kFrame},
    {"CanvasWillRender", "orvex_canvas", "WillRenderCanvases", kFrame},
    {"AfterCanvasA", "", "", kFrame},
    {"AfterCanvasB", "", "", kFrame},
    {"DirectorPhase5", "orvex_director", "DirectorManager::RunPhase", kFrame},
    {"AudioUpdate", "orvex_audio", "AudioManager::Update", kFrame},
    {"LegacyParticles", "orvex_particles", "UpdateLegacyParticles", kFrame},
    {"PhysicsCloth", "orvex_physics", "PhysicsManager::UpdateClothScene", kFrame},
    {"ParticlesEndFrame", "orvex_particles", "EndParticleFrame", kFrame},
    {"ProceduralTextures", "orvex_procedural", "ProceduralTexturesUpdate", kFrame},
    {"RenderersPreRender", "orvex_camera", "PrepareRenderersForRendering", kFrame},
    {"GlobalIllumination", "orvex_gi", "UpdateGIModule", kFrame},
    {"SkinnedMeshes", "orvex_meshes", "SkinnedMeshRenderer::UpdateAllSkinnedMeshes", kFrame},
    {"SendMessageQueue", "orvex_zelkor", "SendMessageQueue::ProcessSendMessageQueue", kFrame},
    {"AudioAfterRender", "orvex_audio", "AudioManager::ProcessScheduledSources", kFrame},
    {"DirectorPhase6", "orvex_director", "DirectorManager::RunPhase", kFrame},
    {"CanvasCullWorld", "orvex_canvas", "CullWorldCanvases", kFrame},
    {"JobUpkeep", "orvex_core", "ExecuteMainThreadJobs", kFrame},
    {"CanvasCullCamera", "orvex_canvas", "CullCameraCanvases", kFrame},
    {"RenderCameras", "orvex_camera", "RenderManager::RenderScreenCameras", kFrame},
    {"CanvasDrawOverlay", "orvex_canvas", "DrawOverlayCanvases", kFrame},
    {"IMGUIDraw", "orvex_imgui", "IMGUIModule::Repaint", kFrame},
    {"EndOfFrame", "", "", kFrame},
    {"RendererSceneEndFrame", "orvex_camera", "RendererScene::ClearIntermediateRenderers", kFrame},
    {"GUIEventsClear", "orvex_textures", "GUIEventManager::Clear", kFrame},
    {"ShaderChanges", "orvex_shaderassets", "Shader::ProcessQueuedShaders", kFrame},
    {"GameCenterCallback", "orvex_zelkor", "DeliverGameCenterCallbacks", kFrame},
    {"NetworkQuit", "orvex_networking", "NetworkManager::NetworkOnApplicationQuit", kQuit},
    {"FlushPreferences", "orvex_platform_os", "PreferencesStore::Synchronize", kQuit},
    {"TextCachesClear", "orvex_text", "ClearTextMeshCache", kQuit},
    {"ReleaseTemporaryRenderTextures", "orvex_renderloops", "TempRenderTexturePool::ReleaseAll", kQuit},
    {"ReleaseMaterialsGPUData", "orvex_shaderassets", "Material::ReleaseAllGPUData", kQuit},
    {"ShaderSystemCleanup", "orvex_shaderassets", "Shader::CleanupShaderSystem", kQuit},
    {"ShutdownScriptRuntime", "orvex_zelkor", "CleanupScriptRuntime", kQuit},
    {"CleanupPlatformInput", "orvex_platform_ios", "CleanupPlatformInput", kQuit},
};
// The array takes its length from its entries, so a missing or extra one stops the build. Two
// swapped entries keep the length at 71 and pass, so the order has to be kept by hand when a step
// is added.
static_assert(std::size(kSteps) == size_t(PlayerStep::kCount), "one entry per step, in enum order");

// Null is how the table marks a slot nobody has filled. A library name such as orvex_web gives
// "filled by orvex_web", null gives "empty".
std::string FilledBy(const char* library)
{
    return library != nullptr ? std::string("filled by ") + library : std::string("empty");
}
} // namespace

// Returns a reference into constant data, valid for the whole run. A value at or beyond kCount
// gives the entry of step 0, so the array is not read past its end; PlayerStepTable::Index maps
// such values the same way.
const PlayerStepInfo& GetPlayerStepInfo(PlayerStep step)
{
    return kSteps[int(step) < int(PlayerStep::kCount) ? int(step) : 0];
}

// Filling a slot again replaces the earlier function; there is no chaining. The name is kept as a
// pointer and not copied, so it has to outlive the table, as a string literal does.
void PlayerStepTable::Fill(PlayerStep step, Step function, const char* filledBy)
{
    Slot& slot = m_Slots[Index(step)];
    slot.function = function;
    // A null function empties the slot, and the name goes with it, so the report cannot call a
    // slot filled that would do nothing.
    slot.filledBy = function != nullptr ? filledBy : nullptr;
}

void PlayerStepTable::Clear()
{
    // A default slot has neither function nor name, so each step does nothing until it is filled
    // again.
    for (Slot& slot : m_Slots)
        slot = Slot();
}

// The one table the whole player shares.
PlayerStepTable& GetPlayerSteps()
{
    // Built on the first call, so a library can fill its slots during start-up whatever the order
    // in which files are initialised.
    static PlayerStepTable table;
    return table;
}

// Goes by index instead of by filled slots, so empty ones are listed too. The text is built anew
// on each call and shows the slots as they are at that moment.
std::string DescribePlayerSteps()
{
    std::string text;
    const PlayerStepTable& table = GetPlayerSteps();
    for (int i = 0; i < int(PlayerStep::kCount); ++i)
    {
        const PlayerStep step = PlayerStep(i);
        const PlayerStepInfo& info = GetPlayerStepInfo(step);
        // Empty strings are replaced by a visible word or dash to keep the columns readable. Step
        // 0, FrameStartA, prints owner "none" and function "-"; step 10, TimeScaleZero, has the
        // owner orvex_physics but still prints "-". The widths only pad, so a longer name is
        // printed whole and shifts the rest of its line.
        text += Format("step %2d %-8s %-30s owner %-18s %-28s %s\n", i, info.frame ? "frame" : "clean-up", info.name,
                       *info.owner != '\0' ? info.owner : "none", FilledBy(table.GetFilledBy(step)).c_str(),
                       *info.function != '\0' ? info.function : "-");
    }
    for (int i = 0; i < int(PlayerService::kCount); ++i)
    {
        const PlayerService service = PlayerService(i);
        const PlayerServiceInfo& info = GetPlayerServiceInfo(service);
        // The services keep their own numbering from 0. The name of the installer takes the place
        // of the slot's filler, with null again printed as "empty".
        text += Format("service %d %-28s owner %-18s %-28s %s\n", i, info.name, info.owner,
                       FilledBy(GetPlayerServiceInstaller(service)).c_str(), info.function);
    }
    return text;
}
