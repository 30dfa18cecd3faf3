/*
 * Decides how an audio component follows its game object by walking from its own transform up to
 * the root, looking for a rigidbody. A component without a game object or transform gets
 * kAudioRigidbodyNone.
 */
#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

namespace
{
constexpr int kClassIDRigidbodyComponent = 54;
}

template <class TransferFunction> void AudioBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
ORVEX_IMPLEMENT_TRANSFER(AudioBehaviour)

AudioRigidbodyMode DecideAudioRigidbodyMode(const Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    const Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    for (; transform != nullptr; transform = transform->GetParent())
    {
        const GameObject* owner = transform->GetGameObjectPtr();
        if (!owner)
            continue;
        // Derived classes count as well, and the first match ends the whole walk, so one rigidbody
        // anywhere above is enough.
        for (uint32_t i = 0; i < owner->GetComponentCount(); ++i)
            if (Object::IsDerivedFrom(owner->GetComponentClassIDAtIndex(i), kClassIDRigidbodyComponent))
                return kAudioRigidbodyDriven;
    }
    return kAudioRigidbodyNone;
}
