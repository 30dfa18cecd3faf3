#pragma once
// The "ears": while enabled in an active object it is in the audio manager's
// listener list, and the first listener there gives the kit its position,
// velocity and orientation and drives every source's distances.
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/sound/SoundTypes.h"
#include "Runtime/ObjectModel/Maths/Matrix4x4.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"

constexpr int kClassIDAudioListener = 81;

class AudioListener : public AudioBehaviour
{
    ORVEX_OBJECT_CLASS(AudioListener, AudioBehaviour, kClassIDAudioListener)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    static void InitializeClass();

    // The frame update runs for listeners without a rigidbody, the fixed
    // one for listeners the physics step moves.
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Position, velocity and orientation to the kit's listener 0.
    void DoUpdate();
    // Puts the script filters of the game object at the head of the
    // "FX_IgnoreVol" group's DSP chain.
    void ApplyFilters();

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    // The transform's local-to-world matrix at the last update.
    const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    // The velocity and unit axes sent at the last update.
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Vector3f& GetForward() const { return m_Forward; }
    const Vector3f& GetUp() const { return m_Up; }

    // Membership of the manager's listener list.
    SoundListNode<AudioListener> m_Node{this};

private:
    Vector3f m_LastPosition{0, 0, 0};
    Vector3f m_Velocity{0, 0, 0};
    Vector3f m_Forward{0, 0, 0};
    Vector3f m_Up{0, 0, 0};
    int m_RigidbodyMode = kAudioRigidbodyUndecided;
    Matrix4x4f m_WorldMatrix = Matrix4x4f().SetIdentity();
};
