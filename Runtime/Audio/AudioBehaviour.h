#pragma once
// The common base of the audio source and the audio listener: no data and no
// behaviour of its own.
#include "Runtime/ObjectModel/Objects/Behaviour.h"

constexpr int kClassIDAudioBehaviour = 180;

class AudioBehaviour : public Behaviour
{
    ORVEX_ABSTRACT_OBJECT_CLASS(AudioBehaviour, Behaviour, kClassIDAudioBehaviour)
public:
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// How a source or listener follows its game object, decided once: 1 when it
// or one of its transform ancestors carries a rigidbody (the physics step
// moves it, so the fixed update runs), else 2 (the frame update runs).
enum AudioRigidbodyMode : int
{
    kAudioRigidbodyUndecided = 0,
    kAudioRigidbodyDriven = 1,
    kAudioRigidbodyNone = 2,
};
AudioRigidbodyMode DecideAudioRigidbodyMode(const Component& component);
