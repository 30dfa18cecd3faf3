/*
 * Drives the sounds of one scene object: a main channel, plus a list of one-shot channels that may
 * overlap it. Channels feed a dry group, which normally feeds a wet group holding the script
 * filters, which feeds one of the manager's output groups; EnsureGroups builds this chain and
 * Route connects it. Play and PlayOneShot create a channel, put it in the dry group, push the
 * stored properties onto it and pass the source to the manager. While the source is active,
 * position, blend, spread and reverb mix are pushed again from Update or FixedUpdate. The kit
 * fetches the distance gain through the rolloff callback, unless a spatializer is loaded, in which
 * case it is folded into the volume. Groups and the spatializer must be released while the kit
 * system still exists, and EnsureGroups makes them anew when next needed.
 */
#include "Runtime/Audio/AudioSource.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioObjectWalk.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Maths/AnimationCurveTransfer.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{
constexpr const char* kSourceFile = "Runtime/Audio/AudioSource";

// Logs a failed kit call and carries on, so callers must still cope with the failure, for instance
// with a pointer left null. It uses `this` and therefore works only inside member functions. The
// do/while form makes it a single statement, which lets it follow an `if` without braces.
#define SOURCE_KIT_CHECK(call, text)                                                                                   \
    do                                                                                                                 \
    {                                                                                                                  \
        const AudioKit::Result sourceResult_ = (call);                                                                 \
        if (sourceResult_ != AudioKit::OK)                                                                             \
            LogKitError(sourceResult_, kSourceFile, __LINE__, text, this);                                             \
    } while (0)

// A missing manager counts as disabled, so code that has passed this check may use the manager
// without a null test of its own.
bool AudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->m_DisableAudio;
}

// A value read from data that is not a number takes the default; clamping
// alone would keep NaN.
float ClampOrDefault(float value, float lo, float hi, float fallback)
{
    // Infinities take the default too, not the nearest bound: a stored pitch of +infinity becomes
    // 1, while a stored pitch of 7 becomes 3.
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

// A curve with one key stands for a plain constant, so its value can be held to a range. Curves
// with several keys are left as they were drawn.
void ClampSingleKey(AnimationCurve& curve, float lo, float hi)
{
    if (curve.GetKeyCount() != 1)
        return;
    float& value = curve.m_Curve[0].value;
    // NaN needs its own test because every comparison with it is false and std::clamp would hand
    // it back; it takes the low bound.
    value = std::isnan(value) ? lo : std::clamp(value, lo, hi);
    // The key was written directly into the array, so whatever the curve has cached from the old
    // value must be dropped.
    curve.InvalidateCache();
}

void FillIfEmpty(AnimationCurve& curve, float value)
{
    if (curve.GetKeyCount() == 0)
        curve.AddKey(Keyframe(0.0f, value));
}

void ClearCurve(AnimationCurve& curve)
{
    curve.m_Curve.clear();
    curve.InvalidateCache();
}

AudioKit::Vector ToKit(const Vector3f& v)
{
    return AudioKit::Vector{v.x, v.y, v.z};
}

// The kit hands over its 64-bit sample clock as two 32-bit halves. With hi = 1 and lo = 5 the
// result is 4294967296 + 5 = 4294967301. The cast has to come before the shift, since shifting a
// 32-bit value by 32 is undefined.
uint64_t ReadDelay(const SoundChannelInstance& channel, AudioKit::DelayType type)
{
    uint32_t hi = 0, lo = 0;
    channel.getDelay(type, &hi, &lo);
    return static_cast<uint64_t>(hi) << 32 | lo;
}

// The inverse of ReadDelay: the shift yields the upper half and the narrowing cast keeps the lower
// one.
void WriteDelay(SoundChannelInstance& channel, AudioKit::DelayType type, uint64_t clock)
{
    channel.setDelay(type, static_cast<uint32_t>(clock >> 32), static_cast<uint32_t>(clock));
}
} // namespace

// ---- construction ----

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    // New sources are fully 3D; Reset makes them 2D.
    m_PanLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
    // The keys added here stop FillIfEmpty from acting later, so a constructed source keeps blend
    // 1. Reset empties the same curve first and thus receives blend 0. The rolloff curve stays
    // empty until CheckConsistency gives it its two default keys.
    m_SpreadCustomCurve.AddKey(Keyframe(0.0f, 0.0f));
    m_ReverbZoneMixCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
}

// Repeats the owner and one-shot part of MainThreadCleanup, which does nothing if that has already
// run. The kit groups and the spatializer are released there, not here.
AudioSource::~AudioSource()
{
    // Owners are cleared first, while the one-shot list still leads to the channels.
    ClearChannelOwners();
    while (!m_OneShots.empty())
        delete m_OneShots.front();
}

void AudioSource::ClearChannelOwners()
{
    // A channel outliving its source must not call back into it.
    if (SoundChannelInstance* main = m_MainChannel.Get())
        if (main->m_OwnerSource == this)
            main->m_OwnerSource = nullptr;
    // Only a channel that still names this source is changed; one that names another owner keeps
    // it.
    for (SoundListNode<OneShot>* n = m_OneShots.first(); n != m_OneShots.end(); n = n->next)
        if (SoundChannelInstance* instance = n->data->channel.Get())
            if (instance->m_OwnerSource == this)
                instance->m_OwnerSource = nullptr;
    m_MainChannel = SoundChannel();
}

void AudioSource::MainThreadCleanup()
{
    Super::MainThreadCleanup();
    // The manager drops the source before its channels and kit objects are taken apart.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveSource(*this);
    ClearChannelOwners();
    while (!m_OneShots.empty())
        delete m_OneShots.front();
    ReleaseSpatializer();
    ReleaseGroups();
}

void AudioSource::Reset()
{
    Super::Reset();
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Priority = 128;
    m_Loop = false;
    m_Pan2D = 0.0f;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Mute = false;
    m_Spatialize = false;
    m_BypassEffects = false;
    m_BypassListenerEffects = false;
    m_BypassReverbZones = false;
    m_IgnoreListenerPause = false;
    m_PlayOnAwake = true;
    // The curves are emptied, not set, because the CheckConsistency call below fills empty ones
    // with the defaults: rolloff from 1 to 0, blend 0, spread 0 and reverb mix 1.
    ClearCurve(m_RolloffCustomCurve);
    ClearCurve(m_PanLevelCustomCurve);
    ClearCurve(m_SpreadCustomCurve);
    ClearCurve(m_ReverbZoneMixCustomCurve);
    CheckConsistency();
}

// Brings stored values into the ranges the rest of the class relies on. It can run repeatedly,
// since values already in range and curves with keys pass through unchanged.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = ClampOrDefault(m_Volume, 0.0f, 1.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 256);
    m_Pitch = ClampOrDefault(m_Pitch, -3.0f, 3.0f, 1.0f);
    m_DopplerLevel = ClampOrDefault(m_DopplerLevel, 0.0f, 5.0f, 1.0f);
    m_MinDistance = std::isfinite(m_MinDistance) ? std::max(0.0f, m_MinDistance) : 1.0f;
    if (!std::isfinite(m_MaxDistance))
        m_MaxDistance = 500.0f;
    // With both distances at 0 the maximum becomes 0.000001, which leaves a positive number to
    // divide by. The minimum has to be settled first because this line builds on it.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    // NaN pan would reach the mix as NaN samples.
    if (!std::isfinite(m_Pan2D))
        m_Pan2D = 0.0f;

    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        // Full volume at the source, silent at time 1.
        m_RolloffCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
        m_RolloffCustomCurve.AddKey(Keyframe(1.0f, 0.0f));
    }
    ClampSingleKey(m_RolloffCustomCurve, 0.0f, 1.0f);
    FillIfEmpty(m_PanLevelCustomCurve, 0.0f);
    ClampSingleKey(m_PanLevelCustomCurve, 0.0f, 1.0f);
    FillIfEmpty(m_SpreadCustomCurve, 0.0f);
    ClampSingleKey(m_SpreadCustomCurve, 0.0f, 1.0f);
    FillIfEmpty(m_ReverbZoneMixCustomCurve, 1.0f);
    // This curve may reach 1.1, whereas the other three stop at 1.
    ClampSingleKey(m_ReverbZoneMixCustomCurve, 0.0f, 1.1f);

    // An old 2D clip stays 2D.
    if (m_UpgradedFromOldData && m_PanLevelCustomCurve.GetKeyCount() == 1)
    {
        // With no clip to ask, or with a blend curve of several keys, the stored blend stands. For
        // a clip that is not legacy 3D, both the blend and the first reverb mix key go to 0.
        AudioClip* clip = m_AudioClip.Dereference();
        if (clip != nullptr && !clip->IsLegacy3D())
        {
            m_PanLevelCustomCurve.m_Curve[0].value = 0.0f;
            m_PanLevelCustomCurve.InvalidateCache();
            m_ReverbZoneMixCustomCurve.m_Curve[0].value = 0.0f;
            m_ReverbZoneMixCustomCurve.InvalidateCache();
        }
    }
}

// ---- stored form ----

void AudioSource::RebuildOldRolloffCurve(float minVolume, float maxVolume, float rolloffFactor)
{
    const float v = m_Volume;
    auto g = [&](float d)
    {
        // The old falloff was volume / (factor * (d - 1) + 1). With volume 1, factor 0.1 and
        // bounds 0 and 1, d = 1 gives 1, d = 11 gives 1 / 2 = 0.5, and d = 0 gives 1 / 0.9, which
        // the upper bound cuts to 1.
        const float denominator = rolloffFactor * (d - 1.0f) + 1.0f;
        // Close to the source a large factor turns the denominator negative: factor 2 at d = 0
        // gives -1. The plain volume is used there, which also avoids a division by zero.
        const float value = denominator > 0.0f ? v / denominator : v;
        // Written as max over min because the bounds come from stored data: if the minimum exceeds
        // the maximum, the minimum wins, while std::clamp would be undefined.
        return std::max(minVolume, std::min(maxVolume, value));
    };
    ClearCurve(m_RolloffCustomCurve);
    m_RolloffCustomCurve.AddKey(Keyframe(0.0f, g(0.0f)));
    // The doubling ends at the first distance past the maximum (or at
    // infinity), whatever the stored values.
    for (float d = 0.1f; d < m_MaxDistance; d *= 2.0f)
    {
        // The slopes are measured over a tenth of the key's distance on either side, so a key
        // beside a clamped stretch can have different slopes in and out. With a maximum of 500 the
        // loop sets 13 keys, from 0.1 to 409.6, and the end keys bring the curve to 15.
        const float s = d / 10.0f;
        Keyframe key(d, g(d));
        key.inSlope = (g(d) - g(d - s)) / s;
        key.outSlope = (g(d + s) - g(d)) / s;
        m_RolloffCustomCurve.AddKey(key);
    }
    m_RolloffCustomCurve.AddKey(Keyframe(m_MaxDistance, g(m_MaxDistance)));
}

// The field names, their order and the alignment points make up the stored format, so a change
// here needs a new version number and a conversion. The conversions are compiled only for the
// type-checked read; other transfers take the straight path.
template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    constexpr bool kConverting = std::is_same_v<TransferFunction, TypeCheckedReadTransfer>;
    if constexpr (kConverting)
    {
        // CheckConsistency reads this later to decide whether the 2D rule for old clips applies.
        m_UpgradedFromOldData = !transfer.IsCurrentVersion();
        // Version 1 data has its own field set, so it is read completely in this block and the
        // function returns before the current layout.
        if (transfer.IsVersion(1))
        {
            float minVolume = 0.0f, maxVolume = 1.0f, rolloffFactor = 0.1f;
            transfer.Transfer(m_AudioClip, "m_audioClip");
            transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
            TRANSFER(m_Volume);
            TRANSFER(m_Pitch);
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(m_Loop, "Loop");
            // Must follow the read of m_Volume, because the rebuilt curve has the volume
            // multiplied into it. The mode then becomes custom to go with that curve.
            RebuildOldRolloffCurve(minVolume, maxVolume, rolloffFactor);
            m_RolloffMode = kRolloffCustom;
            return;
        }
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
    // The flag before this takes less than a full word, so the stream is padded before the floats
    // that follow. The two later calls do the same after their runs of flags.
    transfer.Align();
    TRANSFER(m_Volume);
    TRANSFER(m_Pitch);
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if constexpr (kConverting)
    {
        // Version 2 kept the distance curves in world units.
        if (transfer.IsVersion(2) && std::isfinite(m_MaxDistance) && m_MaxDistance > 0.0f)
        {
            // Turns key times into fractions of the maximum distance: with a maximum of 500, a key
            // at 250 moves to 0.5. The condition above keeps zero, negative and non-finite stored
            // maxima from producing a useless scale.
            const float scale = 1.0f / m_MaxDistance;
            m_RolloffCustomCurve.ScaleTime(scale);
            m_PanLevelCustomCurve.ScaleTime(scale);
            m_SpreadCustomCurve.ScaleTime(scale);
        }
    }
}
ORVEX_IMPLEMENT_TRANSFER(AudioSource)

// ---- life cycle ----

bool AudioSource::IsActiveAndEnabled() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    // A source without a game object counts as inactive. This one test gates Play, PlayOneShot,
    // both updates and the property push after loading.
    return GetEnabled() && gameObject != nullptr && gameObject->IsActive();
}

void AudioSource::WakeAfterLoad(AwakeFromLoadMode mode)
{
    if (IsActiveAndEnabled())
    {
        ApplyAllProperties();
        // For the modes this mask selects, the remembered position becomes the present one, so the
        // next velocity worked out from positions does not include a jump from an older place.
        if ((int(mode) & 13) != 0)
            if (Transform* transform = GetGameObject().GetTransform())
                m_LastPosition = transform->GetPosition();
    }
    Super::WakeAfterLoad(mode);
}

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake && IsPlayerSimulating())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    // Before the stop takes them out of the wet group, where they are found.
    ReleaseScriptFilters();
    // Stop still uses the wet group to detach filters and the channels still sit in the dry group,
    // so the groups are released last.
    Stop(true);
    ReleaseSpatializer();
    ReleaseGroups();
}

// Leaves no kit object behind: the group, spatializer and channel members end up empty, and the
// next EnsureGroups builds new ones.
void AudioSource::CleanupForSystemClose()
{
    Stop(true);
    ReleaseSpatializer();
    ReleaseGroups();
}

void AudioSource::ReleaseScriptFilters()
{
    AudioCustomFilter::ReleaseAllIn(m_WetGroup, this);
}

namespace
{
template <class Visit> void ForEachAudioSource(Visit visit)
{
    ForEachAudioObjectOfClass<AudioSource>(kClassIDAudioSource, visit);
}
} // namespace

void CleanupAudioSourcesForSystemClose()
{
    // Has to run while the kit system is still open, because each source calls release() on its
    // groups and spatializer.
    ForEachAudioSource([](AudioSource& source) { source.CleanupForSystemClose(); });
}

void WakeAudioSourcesAfterSystemReset()
{
    // Only active sources push their properties again. Sounds stopped by the cleanup are not
    // resumed by that push, as their channels are gone.
    ForEachAudioSource([](AudioSource& source) { source.WakeAfterLoad(kAwakeMadeInCode); });
}

// The pointers are cleared even if a release fails and is logged, so a stale group is never used
// again. Until EnsureGroups runs, Route sees null and does nothing.
void AudioSource::ReleaseGroups()
{
    if (m_DryGroup)
        SOURCE_KIT_CHECK(m_DryGroup->release(), "m_dryGroup->release()");
    m_DryGroup = nullptr;
    if (m_WetGroup)
        SOURCE_KIT_CHECK(m_WetGroup->release(), "m_wetGroup->release()");
    m_WetGroup = nullptr;
}

void AudioSource::ReleaseSpatializer()
{
    if (m_SpatializerDSP)
        SOURCE_KIT_CHECK(m_SpatializerDSP->release(), "spatializerDSP->release()");
    m_SpatializerDSP = nullptr;
    // The block belonged to the DSP's instance and went with it.
    m_SpatializerData = nullptr;
}

// ---- groups ----

void AudioSource::EnsureGroups()
{
    // Can be called before every playback, since it creates only what is missing. Without a kit
    // system it returns with the groups unchanged, so later code still has to expect null.
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager ? manager->GetFMODSystem() : nullptr;
    if (!system)
        return;
    if (!m_DryGroup)
        SOURCE_KIT_CHECK(system->createChannelGroup("ASrcDryGroup", &m_DryGroup),
                         "system->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)");
    if (!m_WetGroup)
        SOURCE_KIT_CHECK(system->createChannelGroup("ASrcWetGroup", &m_WetGroup),
                         "system->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)");
    // Every rolloff mode is the source's own: the kit asks it per channel.
    system->set3DRolloffCallback(&AudioSourceRolloffCallback);
    if (!m_Spatialize)
        ReleaseSpatializer();
    else if (!m_SpatializerDSP)
    {
        // With no plug-in chosen the DSP stays null, so this branch is taken and the error logged
        // again on the next call, while the sound itself still plays.
        AudioEffectHandle* definition = manager->GetSpatializerDefinition();
        if (definition == nullptr)
            LogError("Failed to initialize spatializer. No plugin has been selected. Please check that the project "
                     "audio settings and the plugin importer settings have been set up correctly.",
                     this);
        else
        {
            AudioKit::Result created = AudioKit::OK;
            // The DSP and its parameter block arrive together; the block lives inside the DSP, and
            // PushSpatial writes to it.
            m_SpatializerDSP = definition->CreateEffectDSP(system, this, 0, &m_SpatializerData, &created);
            SOURCE_KIT_CHECK(created, "system->createDSP(&desc, &spatializerDSP)");
            if (m_SpatializerDSP)
            {
                if (m_DryGroup)
                    SOURCE_KIT_CHECK(m_DryGroup->addDSP(m_SpatializerDSP), "m_dryGroup->addDSP(spatializerDSP, 0)");
            }
        }
    }
    // Routing needs both groups, so it follows their creation. The 3D update then fills the block
    // of a spatializer that has just been made.
    Route();
    UpdateChannels3D();
}

// Connects the groups to match the bypass flags. Normally the path is dry group, wet group,
// output; with effects bypassed the dry group goes straight to the output, and the filters in the
// wet group drop out of the path. A group is moved only if its parent is wrong, so setters can
// call this freely.
void AudioSource::Route()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager || !m_DryGroup || !m_WetGroup)
        return;
    // No mixer class exists, so the output is always one of the manager's
    // groups.
    AudioKit::ChannelGroup* target = m_BypassListenerEffects
                                         ? (m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume()
                                                                   : manager->GetChannelGroup_NoFX_UseVolume())
                                         : (m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume()
                                                                   : manager->GetChannelGroup_FX_UseVolume());
    if (!target)
        return;
    AudioKit::ChannelGroup* dryParent = nullptr;
    m_DryGroup->getParentGroup(&dryParent);
    if (m_BypassEffects)
    {
        if (dryParent != target)
            SOURCE_KIT_CHECK(target->addGroup(m_DryGroup), "target->addGroup(m_dryGroup)");
        return;
    }
    if (dryParent != m_WetGroup)
        SOURCE_KIT_CHECK(m_WetGroup->addGroup(m_DryGroup), "m_wetGroup->addGroup(m_dryGroup)");
    AudioKit::ChannelGroup* wetParent = nullptr;
    m_WetGroup->getParentGroup(&wetParent);
    if (wetParent != target)
        SOURCE_KIT_CHECK(target->addGroup(m_WetGroup), "target->addGroup(m_wetGroup)");
}

// ---- setters ----

template <class F> void AudioSource::ForEachChannel(F&& f)
{
    // Visits channels that still exist and tells the callback whether each is a one-shot. Entries
    // whose channel is gone are skipped, not removed.
    if (SoundChannelInstance* main = m_MainChannel.Get())
        f(*main, false);
    for (SoundListNode<OneShot>* n = m_OneShots.first(); n != m_OneShots.end();)
    {
        // The next node is read before the callback, since a channel that ends during the call can
        // have its entry deleted by OnChannelEnded.
        SoundListNode<OneShot>* next = n->next;
        if (SoundChannelInstance* instance = n->data->channel.Get())
            f(*instance, true);
        n = next;
    }
}

void AudioSource::ApplyVolume(SoundChannelInstance& channel)
{
    float volume = m_Volume;
    // A spatializer pans itself, so the distance gain goes into the volume.
    if (m_SpatializerDSP)
    {
        const float d = ListenerDistance(CurrentPosition());
        const float blend = SpatialBlendLevel(EvaluateDistanceCurve(m_PanLevelCustomCurve, d, m_MaxDistance));
        // Blend fades the distance gain in: with attenuation 0.25 and blend 0.5 the factor is 1 -
        // 0.75 * 0.5 = 0.625, so a volume of 0.8 becomes 0.5. At blend 0 distance has no effect.
        // Without a spatializer this step is skipped, as the kit gets its gain from the rolloff
        // callback.
        volume *= 1.0f + (AttenuationAt(d) - 1.0f) * blend;
    }
    channel.SetVolume(volume);
}

void AudioSource::SetVolume(float volume)
{
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume != m_Volume)
        m_Volume = volume;
    ForEachChannel([&](SoundChannelInstance& c, bool) { ApplyVolume(c); });
}

void AudioSource::SetPitch(float pitch)
{
    // Infinity and NaN are refused, not clamped, so the previous pitch stays in force.
    if (std::isinf(pitch))
    {
        LogWarning("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", this);
        return;
    }
    if (std::isnan(pitch))
    {
        LogWarning("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", this);
        return;
    }
    if (AudioClip* clip = m_AudioClip.Dereference())
    {
        // Playing backwards is refused only when the clip is both compressed and of a non-zero
        // load type; either one alone lets a negative pitch through.
        if (pitch < 0.0f && clip->GetCompressionFormat() != 0 && clip->GetLoadType() != 0)
        {
            LogWarning("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only "
                       "supported for AudioClips which are stored in an uncompressed format or will be decompressed "
                       "at load time.",
                       this);
            return;
        }
        // A queued stream cannot run backwards, so its pitch is held to 0 to 3: a request of 5
        // becomes 3, and a negative one that passed the check above becomes 0.
        if (clip->IsQueuedStream())
            pitch = std::clamp(pitch, 0.0f, 3.0f);
    }
    m_Pitch = pitch;
    ForEachChannel([&](SoundChannelInstance& c, bool) { c.SetPitch(m_Pitch); });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 256);
    ForEachChannel([&](SoundChannelInstance& c, bool) { c.setPriority(m_Priority); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(0.0f, distance);
    ForEachChannel([&](SoundChannelInstance& c, bool) { c.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetMaxDistance(float distance)
{
    // A maximum below the minimum is raised to it: with a minimum of 10, a request of 5 stores 10.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ForEachChannel([&](SoundChannelInstance& c, bool) { c.set3DMinMaxDistance(m_MinDistance, m_MaxDistance); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachChannel([&](SoundChannelInstance& c, bool) { c.set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    // One-shots never loop. Their entries are freed when the channel ends, and a looping one would
    // stay in the list until stopped.
    ForEachChannel([&](SoundChannelInstance& c, bool oneShot) { c.SetLoop(oneShot ? false : m_Loop); });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([&](SoundChannelInstance& c, bool) { c.setMute(m_Mute); });
}

void AudioSource::SetSpatialize(bool spatialize)
{
    // The wish is stored even if nothing can be done now, because EnsureGroups reads it at the
    // next playback. The return below covers the case where the DSP already matches it.
    m_Spatialize = spatialize;
    if (spatialize == (m_SpatializerDSP != nullptr))
        return;
    // Without a spatializer to load, rebuilding the groups would only cut
    // the playing channels off; Play reports the missing plug-in.
    AudioManager* manager = GetAudioManagerPtr();
    if (spatialize && (!manager || !manager->GetSpatializerDefinition()))
        return;
    // The old groups go as well, so the spatializer is always added to or left out of a fresh dry
    // group.
    ReleaseGroups();
    ReleaseSpatializer();
    EnsureGroups();
    // Channels that are still playing belonged to the released group and must be moved into the
    // new one.
    ForEachChannel([&](SoundChannelInstance& c, bool) { c.setChannelGroup(m_DryGroup); });
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    Route();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    m_BypassListenerEffects = bypass;
    Route();
}

void AudioSource::SetBypassReverbZones(bool bypass)
{
    // PushSpatial reads this flag for the reverb mix, so channels already playing follow it at the
    // next spatial update.
    m_BypassReverbZones = bypass;
    Route();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    m_IgnoreListenerVolume = ignore;
    Route();
}

void AudioSource::SetIgnoreListenerPause(bool ignore)
{
    m_IgnoreListenerPause = ignore;
    ApplyPauseState();
}

AudioClip* AudioSource::GetAudioClip() const
{
    return m_AudioClip.Dereference();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int id = clip ? clip->GetInstanceID() : 0;
    // Setting the same clip again returns here and leaves its sound playing. A different clip
    // stops everything, one-shots included, before the reference changes. Null is compared as id
    // 0.
    if (id == m_AudioClip.GetInstanceID())
        return;
    Stop(true);
    m_AudioClip = PPtr<AudioClip>(clip);
}

// Pushes every stored property onto all live channels. Play and PlayOneShot call it after the new
// channel is reachable through the members, since ForEachChannel finds channels only there.
void AudioSource::ApplyAllProperties()
{
    Route();
    ForEachChannel(
        [&](SoundChannelInstance& c, bool)
        {
            c.set3DDopplerLevel(m_DopplerLevel);
            c.SetPitch(m_Pitch);
            c.setPriority(m_Priority);
            c.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
        });
    // Must come before the 3D update, which sends the pan to the channels. NaN becomes 0 here
    // because std::clamp would let it through.
    m_Pan2D = std::isfinite(m_Pan2D) ? std::clamp(m_Pan2D, -1.0f, 1.0f) : 0.0f;
    UpdateChannels3D();
    ForEachChannel(
        [&](SoundChannelInstance& c, bool oneShot)
        {
            ApplyVolume(c);
            c.SetLoop(oneShot ? false : m_Loop);
            c.setMute(m_Mute);
        });
    // Comes last because it may replace both groups; it moves the channels into the new ones
    // itself.
    SetSpatialize(m_Spatialize);
}

// ---- playback ----

void AudioSource::Play(double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    // Also covers a null manager, which is why ScheduleSource can be called below without a test.
    if (AudioDisabled())
        return;
    if (!IsActiveAndEnabled())
    {
        LogWarning("Can not play a disabled audio source", this);
        return;
    }
    EnsureGroups();
    AudioClip* clip = m_AudioClip.Dereference();
    if (clip && clip->GetLoadState() == SoundHandle::LoadStateNone)
        clip->LoadAudioData();

    if (SoundChannelInstance* main = m_MainChannel.Get())
    {
        // EnsureGroups may have just made a new dry group, so a channel from an earlier Play is
        // placed in it before anything else.
        main->setChannelGroup(m_DryGroup);
        if (main->m_Paused)
        {
            // A paused main sound resumes where it stopped.
            ApplyAllProperties();
            // Cleared before ApplyPauseState, which would otherwise pause the channel again. A
            // pause by the manager still holds. This path returns before scheduling, so `time` has
            // no effect on a resumed sound.
            m_Paused = false;
            ApplyPauseState();
            return;
        }
        // Only the main sound is replaced; one-shots go on sounding.
        Stop(false);
    }

    if (clip)
    {
        // With a clip the channel comes from the clip. Without one, PlayFilterAsSound fills
        // m_MainChannel itself, and reports the reason if it cannot.
        m_MainChannel = clip->CreateChannel(true);
        if (SoundChannelInstance* main = m_MainChannel.Get())
            main->m_OwnerSource = this;
    }
    else if (!PlayFilterAsSound())
        return;

    SoundChannelInstance* main = m_MainChannel.Get();
    if (!main)
        return;
    main->setChannelGroup(m_DryGroup);
    // Runs after PlayFilterAsSound has set m_PlayingDSP, so the filter that makes the sound is not
    // also put into the wet group.
    AttachFilters();
    ApplyAllProperties();
    m_Paused = false;
    // The start position applies to each newly created main sound, not to a resumed one, and is
    // set before the manager schedules it.
    main->SetPositionPCM(m_StartPositionPCM);
    manager->ScheduleSource(*this, time);
}

bool AudioSource::PlayFilterAsSound()
{
    // A source without a clip can still sound if a script filter generates samples. The first
    // filter collected becomes the generator, and Play then has AttachFilters add the others to
    // the wet group.
    std::vector<AudioKit::DSP*> filters;
    CollectScriptFilterDSPs(*this, true, filters);
    if (filters.empty())
    {
        std::string message = "Only custom filters can be played. Please add a custom filter or an audioclip to the "
                              "audiosource (";
        message += GetGameObjectPtr() ? GetGameObject().GetName() : "";
        message += ").";
        LogWarning(message.c_str(), this);
        return false;
    }
    AudioKit::DSP* dsp = filters.front();
    AudioCustomFilter* filter = GetCustomFilterOfDSP(dsp);
    if (filter && filter->listener)
    {
        LogWarning("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like "
                   "lowpass are instantiated separately, the custom script DSP filter components may only be used by "
                   "either the AudioSource or AudioListener at a time. In this case it was attached to the "
                   "AudioListener first, so it remains connected to this.",
                   this);
        return false;
    }
    AudioManager* manager = GetAudioManagerPtr();
    AudioKit::System* system = manager ? manager->GetFMODSystem() : nullptr;
    if (!system)
        return false;
    // Marks the filter as in use by this source. Stop takes the mark away only if it still names
    // this source.
    if (filter)
        filter->playingSource = this;
    m_PlayingDSP = dsp;
    // The DSP may still sit in an effect chain, so it is taken out before it is played as a sound
    // of its own.
    SOURCE_KIT_CHECK(dsp->remove(), "m_PlayingDSP->remove()");
    AudioKit::Channel* channel = nullptr;
    const AudioKit::Result played = system->playDSP(dsp, nullptr, true, &channel);
    if (played != AudioKit::OK || !channel)
    {
        if (played == AudioKit::ERR_CHANNEL_ALLOC)
            LogWarning("Ran out of virtual channels. Sound will not be played.", this);
        else
            LogError(std::string("Sound could not be played. FMOD Error: ") + AudioKit::ErrorString(played), this);
        return false;
    }
    SOURCE_KIT_CHECK(channel->setMode(AudioKit::SOFTWARE | AudioKit::MODE_3D | AudioKit::LOOP_NORMAL),
                     "channel->setMode(FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL)");
    int rate = 0;
    system->getSoftwareFormat(&rate, nullptr, nullptr);
    // The generator makes samples at the output rate, so the channel must run at that rate: at
    // 48000 Hz output, any other frequency would shift its pitch.
    SOURCE_KIT_CHECK(channel->setFrequency(static_cast<float>(rate)), "channel->setFrequency(outputRate)");
    // The sound handle is empty because no clip stands behind this channel. From here the instance
    // is reached through m_MainChannel, just like a clip's channel.
    auto* instance = new SoundChannelInstance(SoundHandle(), true);
    m_MainChannel = SoundChannel(instance);
    instance->SetFMODChannel(channel);
    instance->m_OwnerSource = this;
    return true;
}

void AudioSource::AttachFilters()
{
    if (!m_WetGroup)
        return;
    std::vector<AudioKit::DSP*> filters;
    CollectScriptFilterDSPs(*this, true, filters);
    for (AudioKit::DSP* dsp : filters)
    {
        const AudioCustomFilter* filter = GetCustomFilterOfDSP(dsp);
        // A listener's filter stays in the listener's chain.
        if (dsp == m_PlayingDSP || (filter && filter->listener))
            continue;
        // Each filter is taken out of its present place before it is added, so calling this for
        // every Play and PlayOneShot does not insert it twice.
        SOURCE_KIT_CHECK(dsp->remove(), "dsp->remove()");
        SOURCE_KIT_CHECK(m_WetGroup->addDSP(dsp, 0), "m_wetGroup->addDSP(dsp, 0)");
    }
}

void AudioSource::DetachFilters()
{
    AudioCustomFilter::DetachAllFrom(m_WetGroup);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    // A null clip is ignored without a warning, unlike a disabled source below.
    if (AudioDisabled() || clip == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (!IsActiveAndEnabled())
    {
        LogWarning("Can not play a disabled audio source", this);
        return;
    }
    EnsureGroups();
    if (clip->GetLoadState() == SoundHandle::LoadStateNone)
        clip->LoadAudioData();
    OneShot* entry = new OneShot;
    entry->channel = clip->CreateChannel(true);
    SoundChannelInstance* instance = entry->channel.Get();
    if (!instance)
    {
        // The entry is not in the list yet, so it can simply be deleted.
        delete entry;
        return;
    }
    instance->m_IsOneShot = 1;
    // The scale belongs to this one channel, so one-shots of the same source can differ in
    // loudness. UpdateVolume must come after it to take it into account.
    instance->m_OneShotVolumeScale = volumeScale;
    instance->UpdateVolume();
    instance->SetLoop(false);
    instance->m_OwnerSource = this;
    AttachFilters();
    if (m_DryGroup)
        instance->setChannelGroup(m_DryGroup);
    const AudioKit::Vector position = ToKit(CurrentPosition());
    instance->set3DAttributes(&position, nullptr);
    // The entry has to be in the list before ApplyAllProperties, which reaches one-shot channels
    // only through it.
    m_OneShots.push_back(entry->node);
    ApplyAllProperties();
    if (SoundChannelInstance* live = entry->channel.Get())
        UpdateChannel3D(*live);
    manager->AddPlayingSource(*this);
    // The pause flag is shared by the whole source, so a one-shot played on a paused source
    // resumes its main sound too, unless the manager holds the pause.
    m_Paused = false;
    ApplyPauseState();
}

// Stops the main sound and, on request, the one-shots. It also works on a source that is not
// playing, and Play uses it with false to replace only the main sound.
void AudioSource::Stop(bool stopOneShots)
{
    m_ScheduledStartSet = false;
    if (SoundChannelInstance* main = m_MainChannel.Get())
        main->Stop();
    m_MainChannel = SoundChannel();
    if (stopOneShots)
    {
        // Handles are collected first because stopping a channel deletes list entries, which would
        // upset a walk over the list itself. A channel shared by several entries is collected, and
        // so stopped, only once.
        std::vector<SoundChannel> channels;
        for (SoundListNode<OneShot>* n = m_OneShots.first(); n != m_OneShots.end(); n = n->next)
        {
            const SoundChannel& channel = n->data->channel;
            bool seen = false;
            for (const SoundChannel& c : channels)
                seen = seen || c.Get() == channel.Get();
            if (!seen)
                channels.push_back(channel);
        }
        // Each stop reports the end, which frees its entries.
        for (SoundChannel& channel : channels)
            if (SoundChannelInstance* instance = channel.Get())
                instance->Stop();
        // Entries whose channel is already gone are dropped too.
        for (SoundListNode<OneShot>* n = m_OneShots.first(); n != m_OneShots.end();)
        {
            SoundListNode<OneShot>* next = n->next;
            if (!n->data->channel.Get())
                delete n->data;
            n = next;
        }
    }
    if (AudioKit::DSP* playing = m_PlayingDSP)
    {
        // The member is cleared before the DSP is removed, and a local copy carries it through the
        // rest of the block.
        m_PlayingDSP = nullptr;
        SOURCE_KIT_CHECK(playing->remove(), "m_PlayingDSP->remove()");
        if (AudioCustomFilter* filter = GetCustomFilterOfDSP(playing))
            if (filter->playingSource == this)
                filter->playingSource = nullptr;
    }
    // Filters and the manager's registration serve all sounds of the source, so they stay while
    // any one-shot is left.
    if (m_OneShots.empty())
    {
        DetachFilters();
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveSource(*this);
    }
}

void AudioSource::Pause()
{
    m_Paused = true;
    ApplyPauseState();
}

void AudioSource::UnPause()
{
    m_Paused = false;
    ApplyPauseState();
}

// Works out whether the channels should be silent and keeps scheduled times right across a pause
// by the manager. It has to be called whenever either kind of pause may have changed; repeated
// calls do no harm.
void AudioSource::ApplyPauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager)
        return;
    const bool managerPaused = manager->IsPausedFor(*this);
    const uint64_t now = manager->GetDSPClock();
    // A flag beside the clock: a pause that begins at clock 0 still counts.
    if (managerPaused && !m_PauseRecorded)
    {
        // Reached only by the first call during a pause, so later calls keep the clock at which it
        // began.
        m_PauseStartClock = now;
        m_PauseRecorded = true;
    }
    if (!managerPaused && m_PauseRecorded)
    {
        // Scheduled starts and ends keep their distance to the sound.
        if (SoundChannelInstance* main = m_MainChannel.Get())
        {
            // If the paused span comes to 4000 samples, a start due at clock 10000 moves to 14000.
            // Only a pause by the manager shifts these times; the source's own pause flag does
            // not.
            const uint64_t elapsed = PausedSpan(m_PauseStartClock, now);
            if (m_ScheduledStartSet)
                WriteDelay(*main, AudioKit::DELAYTYPE_DSPCLOCK_START,
                           ReadDelay(*main, AudioKit::DELAYTYPE_DSPCLOCK_START) + elapsed);
            if (m_ScheduledEndSet)
                WriteDelay(*main, AudioKit::DELAYTYPE_DSPCLOCK_END,
                           ReadDelay(*main, AudioKit::DELAYTYPE_DSPCLOCK_END) + elapsed);
        }
        // The record is cleared even if the main channel has gone meanwhile, so the next pause
        // starts with a fresh clock.
        m_PauseStartClock = 0;
        m_PauseRecorded = false;
    }
    // Either pause is enough, so UnPause does not make a source audible while the manager still
    // pauses it.
    const bool paused = m_Paused || managerPaused;
    ForEachChannel([&](SoundChannelInstance& c, bool) { c.SetPaused(paused); });
}

bool AudioSource::IsPlaying() const
{
    // A sound that is scheduled but has not started yet already counts as playing.
    if (m_ScheduledNode.IsInList() && !m_Paused)
        return true;
    if (!m_OneShots.empty() && !m_Paused)
        return true;
    SoundChannelInstance* main = m_MainChannel.Get();
    if (!main)
        return false;
    bool playing = false;
    if (main->isPlaying(&playing) != AudioKit::OK)
        return false;
    // A valid handle is enough here: if the source is not paused, the kit's own answer in
    // `playing` is not consulted.
    if (!m_Paused)
        return true;
    return playing && !main->m_Paused;
}

// Tells the source that a channel is finished. It may be called from within Stop or a
// ForEachChannel callback, which is why those walks read the next node early or work on copies.
void AudioSource::OnChannelEnded(SoundChannelInstance* channel)
{
    if (channel == m_MainChannel.Get())
    {
        m_MainChannel = SoundChannel();
        m_ScheduledStartSet = false;
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveScheduled(*this);
        return;
    }
    for (SoundListNode<OneShot>* n = m_OneShots.first(); n != m_OneShots.end();)
    {
        SoundListNode<OneShot>* next = n->next;
        // The walk goes on after a match, so every entry that shares the channel is freed.
        if (n->data->channel.Get() == channel)
            delete n->data;
        n = next;
    }
}

int AudioSource::GetOneShotCount() const
{
    int count = 0;
    // The list is a ring closed by its head node, so reaching the head again ends the count.
    // Entries are counted whether or not their channel still exists.
    for (const SoundListNode<OneShot>* n = m_OneShots.head.next; n != &m_OneShots.head; n = n->next)
        ++count;
    return count;
}

uint32_t AudioSource::GetSamplePosition() const
{
    SoundChannelInstance* main = m_MainChannel.Get();
    if (!main || !main->GetFMODChannel())
        return 0;
    unsigned int position = 0;
    main->GetFMODChannel()->getPosition(&position, AudioKit::TIMEUNIT_PCM);
    return position;
}

void AudioSource::SetSamplePosition(uint32_t position)
{
    if (SoundChannelInstance* main = m_MainChannel.Get())
        main->SetPositionPCM(position);
}

float AudioSource::GetSecPosition() const
{
    AudioClip* clip = m_AudioClip.Dereference();
    const int frequency = clip ? clip->GetFrequency() : 0;
    // Time is measured in the clip's own samples: position 22050 at 44100 Hz is 0.5 seconds,
    // whatever the pitch. Without a clip, as when a filter plays, the result is 0.
    return frequency > 0 ? static_cast<float>(GetSamplePosition()) / static_cast<float>(frequency) : 0.0f;
}

void AudioSource::SetSecPosition(float seconds)
{
    AudioClip* clip = m_AudioClip.Dereference();
    const int frequency = clip ? clip->GetFrequency() : 0;
    // The negated comparison also turns away NaN, which a test for `seconds < 0` would let
    // through.
    if (frequency <= 0 || !(seconds >= 0.0f))
        return;
    // A float holds whole numbers exactly only up to 16777216, which is about 380 seconds at 44100
    // Hz, so the product is taken in double.
    const double samples = static_cast<double>(seconds) * frequency;
    // Converting a double beyond the 32-bit range is undefined, so large times stop at the highest
    // sample number.
    SetSamplePosition(samples >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(samples));
}

// ---- spatial update ----

Vector3f AudioSource::CurrentPosition() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    const Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    return transform ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

float AudioSource::ListenerDistance(const Vector3f& position) const
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager ? manager->GetCurrentListener() : nullptr;
    // Without a listener the source is treated as if it were right at the ear, at distance 0.
    if (!listener)
        return 0.0f;
    const Vector3f d = position - listener->GetLastPosition();
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

float AudioSource::AttenuationAt(float distance)
{
    AudioManager* manager = GetAudioManagerPtr();
    const float scale = manager ? manager->m_RolloffScale : 1.0f;
    return GetAttenuation(m_RolloffMode, m_MinDistance, m_MaxDistance, scale, distance, &m_RolloffCustomCurve);
}

float AudioSource::GetAttenuationAtListener()
{
    return AttenuationAt(ListenerDistance(CurrentPosition()));
}

bool AudioSource::DrivenByPhysics()
{
    // The decision is made once, on first use, and kept while the mode stays decided.
    if (m_RigidbodyMode == kAudioRigidbodyUndecided)
        m_RigidbodyMode = DecideAudioRigidbodyMode(*this);
    return m_RigidbodyMode == kAudioRigidbodyDriven;
}

void AudioSource::Update()
{
    // Update and FixedUpdate test opposite conditions, so an active source is moved by just one of
    // them. Otherwise m_LastPosition would advance in both steps and the velocities worked out
    // from it would be wrong.
    if (IsActiveAndEnabled() && !DrivenByPhysics())
        UpdateChannels3D();
}

void AudioSource::FixedUpdate()
{
    if (IsActiveAndEnabled() && DrivenByPhysics())
        UpdateChannels3D();
}

// Gathers position, velocity and listener distance once for a whole update. It reads
// m_LastPosition, so it must run before the caller stores the new position.
AudioSource::Motion AudioSource::CurrentMotion() const
{
    Motion motion;
    motion.position = CurrentPosition();
    motion.velocity = Vector3f(0.0f, 0.0f, 0.0f);
    const GameObject* gameObject = GetGameObjectPtr();
    Component* body = gameObject ? gameObject->FindComponentExact(kClassIDRigidbody) : nullptr;
    IPhysics* physics = GetPhysicsInterface();
    if (body && physics)
        motion.velocity = physics->GetVelocity(static_cast<Rigidbody&>(*body));
    else
    {
        // The current clock is the fixed one inside the fixed step.
        const TimeManager* time = GetTimeManager();
        const float inverseDelta = time ? time->GetCurrentClock().inverseDeltaTime : 0.0f;
        // A move of 0.5 units with an inverse delta of 50 gives 25 units per second. Without a
        // time manager the factor is 0, and so is the velocity.
        motion.velocity = (motion.position - m_LastPosition) * inverseDelta;
    }
    motion.distance = ListenerDistance(motion.position);
    return motion;
}

void AudioSource::UpdateChannels3D()
{
    // One motion for every channel: the velocity of the second channel
    // would otherwise be measured against the position just stored.
    const Motion motion = CurrentMotion();
    ForEachChannel([&](SoundChannelInstance& c, bool) { PushSpatial(c, motion); });
    m_LastPosition = motion.position;
}

void AudioSource::UpdateChannel3D(SoundChannelInstance& channel)
{
    const Motion motion = CurrentMotion();
    PushSpatial(channel, motion);
    m_LastPosition = motion.position;
}

void AudioSource::PushSpatial(SoundChannelInstance& channel, const Motion& motion)
{
    bool playing = false;
    // Only a dead handle ends the update; other results let it go on.
    if (channel.isPlaying(&playing) == AudioKit::ERR_INVALID_HANDLE)
        return;
    // Custom rolloff makes the kit ask AudioSourceRolloffCallback for the gain, so the source's
    // own mode and curve apply.
    if (AudioKit::Channel* kitChannel = channel.GetFMODChannel())
        kitChannel->setMode(AudioKit::ROLLOFF_CUSTOM);
    const AudioKit::Vector kitPosition = ToKit(motion.position);
    const AudioKit::Vector kitVelocity = ToKit(motion.velocity);
    channel.set3DAttributes(&kitPosition, &kitVelocity);
    const float d = motion.distance;
    const float spatialBlend = SpatialBlendLevel(EvaluateDistanceCurve(m_PanLevelCustomCurve, d, m_MaxDistance));
    const float spread = SpreadDegrees(EvaluateDistanceCurve(m_SpreadCustomCurve, d, m_MaxDistance));
    // CheckConsistency makes sure the pan is a finite number but does not limit it, so the range
    // is enforced here.
    const float stereoPan = std::clamp(m_Pan2D, -1.0f, 1.0f);
    ApplySpatialBlendSpreadPan(channel, spatialBlend, spread, stereoPan, m_SpatializerDSP != nullptr);
    if (m_SpatializerData)
    {
        m_SpatializerData->spatialBlend = spatialBlend;
        m_SpatializerData->spread = spread;
        m_SpatializerData->stereoPan = stereoPan;
        UpdateSpatializerMatrices();
    }
    ApplyReverbZoneMix(channel, ReverbZoneMix(m_BypassReverbZones,
                                              EvaluateDistanceCurve(m_ReverbZoneMixCustomCurve, d, m_MaxDistance)));
    // With a spatializer the volume depends on the distance, so it has to be set again after every
    // move.
    ApplyVolume(channel);
}

void AudioSource::UpdateSpatializerMatrices()
{
    if (!m_SpatializerDSP || !m_SpatializerData)
        return;
    Matrix4x4f source;
    source.SetIdentity();
    if (GameObject* gameObject = GetGameObjectPtr())
        if (Transform* transform = gameObject->GetTransform())
            transform->GetLocalToWorldMatrix(source);
    std::memcpy(m_SpatializerData->sourceMatrix, source.m_Data, sizeof(m_SpatializerData->sourceMatrix));
    AudioManager* manager = GetAudioManagerPtr();
    const AudioListener* listener = manager ? manager->GetCurrentListener() : nullptr;
    // Without a listener the source's own matrix is used for both, which puts the two in the same
    // place and agrees with the distance of 0 from ListenerDistance.
    if (listener)
        std::memcpy(m_SpatializerData->listenerMatrix, listener->GetWorldMatrix().m_Data,
                    sizeof(m_SpatializerData->listenerMatrix));
    else
        std::memcpy(m_SpatializerData->listenerMatrix, source.m_Data, sizeof(m_SpatializerData->listenerMatrix));
}

// ---- the kit's rolloff ----

float AudioSourceRolloffCallback(AudioKit::Channel* channel, float)
{
    // The kit's distance argument is ignored, because the source measures its own distance to the
    // listener. Whenever no source can be found the gain is 1, meaning no attenuation.
    void* data = nullptr;
    if (!channel || channel->getUserData(&data) != AudioKit::OK || !data)
        return 1.0f;
    const SoundUserDataGeneric* userData = static_cast<const SoundUserDataGeneric*>(data);
    // User data is an untyped pointer, so the tag is compared before the object is cast to a
    // channel instance.
    if (userData->tag != SoundChannelUserDataTag() || !userData->object)
        return 1.0f;
    const SoundChannelInstance* instance = static_cast<const SoundChannelInstance*>(userData->object);
    // The owner is null once ClearChannelOwners has run; the cast then gives null as well, and the
    // channel plays on without attenuation.
    AudioSource* source = dynamic_cast<AudioSource*>(instance->m_OwnerSource);
    return source ? source->GetAttenuationAtListener() : 1.0f;
}
