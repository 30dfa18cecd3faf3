/*
 * Tracks where a listener is, how fast it moves and how it is turned, and sends that to the kit
 * while it is the manager's current listener. Joining the manager applies the script filters and
 * runs a first update; after that either the frame or the fixed update drives DoUpdate, depending
 * on the rigidbody mode. Each update measures velocity against the position left by the one
 * before. Script filters are put into the manager's effect group, and again whenever a component
 * is added to the game object.
 */
#include "Runtime/Audio/AudioListener.h"

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Player/TimeManager.h"

#include <cmath>

namespace
{
// The DSP a component adds to the mix: built-in filter components are not
// in this engine, so only script filters have one.
AudioKit::DSP* FilterDSPOf(Component& component)
{
    return ScriptFilterDSPOf(component, true);
}

// Vectors no longer than 0.00001 become zero instead of being divided by almost nothing. A z scale
// of 2 makes the forward axis (0, 0, 2), which comes back as (0, 0, 1).
Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length > 0.00001f)
        return Vector3f(v.x / length, v.y / length, v.z / length);
    return Vector3f(0, 0, 0);
}

void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    // The cast relies on the handler being registered under this class's ID. All filters are
    // applied anew, not just the added component's.
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}
} // namespace

template <class TransferFunction> void AudioListener::Transfer(TransferFunction& transfer)
{
    // Only the base class's fields are stored; position, velocity, axes and rigidbody mode are
    // worked out at run time.
    Super::Transfer(transfer);
}
ORVEX_IMPLEMENT_TRANSFER(AudioListener)

void AudioListener::InitializeClass()
{
    GameObject::RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnDidAddComponentMessage, kClassIDComponent);
}

void AudioListener::AddToManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    Transform* transform = GetGameObjectPtr() ? GetGameObject().GetTransform() : nullptr;
    if (!manager || !transform)
        return;
    // Set before the first DoUpdate so that its velocity is zero; otherwise the jump from the old
    // position would count as movement.
    m_LastPosition = transform->GetPosition();
    // Joins the list before DoUpdate, which sends attributes only for the manager's current
    // listener.
    manager->AddListener(*this);
    ApplyFilters();
    DoUpdate();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(*this);
}

void AudioListener::Update()
{
    // Decided by whichever update runs first and then kept. Both updates test the same mode, so at
    // most one of them calls DoUpdate and the position isn't sampled by two clocks.
    if (m_RigidbodyMode == kAudioRigidbodyUndecided)
        m_RigidbodyMode = DecideAudioRigidbodyMode(*this);
    if (m_RigidbodyMode == kAudioRigidbodyNone)
        DoUpdate();
}

void AudioListener::FixedUpdate()
{
    if (m_RigidbodyMode == kAudioRigidbodyUndecided)
        m_RigidbodyMode = DecideAudioRigidbodyMode(*this);
    if (m_RigidbodyMode == kAudioRigidbodyDriven)
        DoUpdate();
}

void AudioListener::DoUpdate()
{
    Transform* transform = GetGameObjectPtr() ? GetGameObject().GetTransform() : nullptr;
    if (!transform)
        return;
    const Vector3f position = transform->GetPosition();
    transform->GetLocalToWorldMatrix(m_WorldMatrix);
    // The clock of the step being run: fixed inside the fixed loop.
    const TimeManager* time = GetTimeManager();
    // Moving 0.5 units in a step with an inverse delta time of 50 gives a velocity of 25 units per
    // second. Without a time manager the velocity is zero.
    const float inverseDeltaTime = time ? time->GetCurrentClock().inverseDeltaTime : 0.0f;
    m_Velocity = (position - m_LastPosition) * inverseDeltaTime;
    // With the scale included, so a listener squashed to nothing has no axes.
    m_Up = NormalizedOrZero(m_WorldMatrix.MultiplyVector3(Vector3f(0, 1, 0)));
    m_Forward = NormalizedOrZero(m_WorldMatrix.MultiplyVector3(Vector3f(0, 0, 1)));
    // The kit has one listener: only the current one may move it, or the
    // last listener walked would win over the one distances follow.
    AudioManager* manager = GetAudioManagerPtr();
    if (manager && manager->GetCurrentListener() == this)
        manager->SetListenerAttributes(position, m_Velocity, m_Forward, m_Up);
    // Kept up to date for listeners that aren't current too, so one that becomes current later
    // starts with the velocity of a single step.
    m_LastPosition = position;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    GameObject* gameObject = GetGameObjectPtr();
    // Without the effect group there is no chain to join, so no filter is created or marked
    // either.
    if (!manager || !gameObject || !manager->GetChannelGroup_FX_IgnoreVolume())
        return;
    for (uint32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentPtrAtIndex(i);
        AudioKit::DSP* dsp = component ? FilterDSPOf(*component) : nullptr;
        if (!dsp)
            continue;
        if (AudioCustomFilter* filter = GetCustomFilterOfDSP(dsp))
        {
            if (filter->playingSource)
            {
                LogWarning("GameObject has both an AudioSource and an AudioListener attached. While built-in filters "
                           "like lowpass are instantiated separately, the custom script DSP filter components may "
                           "only be used by either the AudioSource or AudioListener at a time. In this case it was "
                           "attached to the AudioListener first, so it remains connected to this.",
                           this);
                continue;
            }
            // Marks the filter as used by this listener; a filter that a source is already playing
            // was skipped above and stays with that source.
            filter->listener = this;
        }
        // The DSP may still be in a chain from an earlier pass, so it is taken out before it is
        // added again. A failure here is logged and the add is tried anyway.
        AudioKit::Result result = dsp->remove();
        if (result != AudioKit::OK)
            LogKitError(result, "Runtime/Audio/AudioListener", __LINE__, "dsp->remove()", this);
        // Each DSP goes in at index 0, so later components end up in front: filters A then B on
        // the object give the chain order B, A.
        result = manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0);
        if (result != AudioKit::OK)
            LogKitError(result, "Runtime/Audio/AudioListener", __LINE__,
                        "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)", this);
    }
}
