#pragma once
// The service objects that optional modules publish while they initialise.
// The core and other modules reach a module only through these; null means
// the module is absent, and every caller checks. Written during engine
// initialisation, before the worker threads run, and read without locks.

#include <cstdint>

class IAnimation;
class IAnimationStateNetworkProvider;
class Animator;
namespace animation
{
class CustomBindingHandler;
}
class JobFence;
class IAudio;
class IParticleSystem;
class IPhysics;
class IRaycast;
class IPhysics2D;
namespace TextRendering
{
class ITextRendering;
}
class IIMGUI;
class IRealtimeGI;
class BaseRenderer;
struct ColorRGBAf;
class ILightingData;
class IPlatformHook;

// What the render side and the scripting API ask of the particle module:
// wait for the frame's particle jobs before touching a system.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    virtual void SyncParticleJobs() = 0;
};

// What the engine asks of the real-time GI module. Main thread.
class IRealtimeGI
{
public:
    virtual ~IRealtimeGI() = default;
    // An animated material colour of the renderer changed: 1 when its
    // system's emission was updated and queued for the kit.
    virtual int QueueRendererAlbedoUpdate(BaseRenderer* renderer, const ColorRGBAf& color) = 0;
    // 1 when the object's system was queued for a new albedo drawing.
    virtual int QueueObjectAlbedoUpdate(int instanceID) = 0;
    // Loads the GI data of the scene's folder ("GI/<scene name>" beside it).
    virtual void LoadSceneGI(int sceneHandle) = 0;
    // Brings the kit in step with the scene mapping, loading what is missing
    // from the folder (may be empty).
    virtual void LoadGI(const char* folder) = 0;
    virtual void QueueAllAlbedoUpdates() = 0;
};

// What other modules ask of the animation module: custom property bindings
// at their start-up, and for skinning an optimised animator's bones and the
// fence its evaluation runs under. Main thread.
class IAnimation
{
public:
    virtual ~IAnimation() = default;
    // out gets one skeleton node per hash; false when the animator keeps its
    // transforms, has no skeleton, or lacks a bone (reported).
    virtual bool FindBoneIndices(Animator& animator, const uint32_t* hashes, int count, uint16_t* out) = 0;
    virtual bool RegisterCustomBinding(int classID, int customType, animation::CustomBindingHandler* handler) = 0;
    virtual JobFence* GetAnimatorFence(Animator& animator) = 0;
};

IAnimation* GetAnimationInterface();
void SetAnimationInterface(IAnimation* value);
IAnimationStateNetworkProvider* GetAnimationStateNetworkProvider();
void SetAnimationStateNetworkProvider(IAnimationStateNetworkProvider* value);
IAudio* GetAudioInterface();
void SetAudioInterface(IAudio* value);
IParticleSystem* GetParticleSystemInterface();
void SetParticleSystemInterface(IParticleSystem* value);
IPhysics* GetPhysicsInterface();
void SetPhysicsInterface(IPhysics* value);
IRaycast* GetRaycastInterface();
void SetRaycastInterface(IRaycast* value);
IPhysics2D* GetPhysics2DInterface();
void SetPhysics2DInterface(IPhysics2D* value);
TextRendering::ITextRendering* GetTextRenderingInterface();
void SetTextRenderingInterface(TextRendering::ITextRendering* value);
IIMGUI* GetIMGUIInterface();
void SetIMGUIInterface(IIMGUI* value);
IRealtimeGI* GetRealtimeGIInterface();
void SetRealtimeGIInterface(IRealtimeGI* value);

// Slots that no module of this build fills: always null, and their callers
// skip the work that needs them.
ILightingData* GetLightingDataInterface();
IPlatformHook* GetPlatformHookInterface();
