#include "Runtime/Networking/ObservedSerialization.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Networking/StatePacker.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/Modules/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Zelkor/ZelkorBehaviour.h"
#include "Runtime/Zelkor/ZelkorScriptCache.h"

#include <memory>

namespace
{
constexpr float kPositionThreshold = 0.00001f;
constexpr float kRotationThreshold = 0.0001f;
constexpr float kAnimationThreshold = 0.01f;
// Records of this many states or fewer stay on the stack.
constexpr int kInlineAnimationStates = 32;

ScriptStateSerializer s_ScriptSerializer = nullptr;
} // namespace

bool SerializeTransform(Transform& transform, StatePacker& packer)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionThreshold);
    packer.Serialize(rotation, kRotationThreshold);
    packer.Serialize(scale, kPositionThreshold);
    if (packer.IsReading())
        transform.SetLocalTRS(position, rotation, scale);
    return packer.written;
}

bool SerializeRigidbody(Rigidbody& body, StatePacker& packer)
{
    IPhysics* physics = GetPhysicsInterface();
    if (physics == nullptr)
        return false;
    RigidbodyState state{};
    if (packer.IsWriting())
        physics->GetRigidbodyState(body, state);
    packer.Serialize(state.position, 0.00001f);
    packer.Serialize(state.rotation, 0.0001f);
    packer.Serialize(state.velocity, 0.00001f);
    packer.Serialize(state.angularVelocity, 0.00001f);
    if (packer.IsReading())
        physics->SetRigidbodyState(body, state);
    return packer.written;
}

bool SerializeAnimation(Animation& animation, StatePacker& packer)
{
    AnimationStateNetworkProvider* provider = GetLegacyAnimationNetworkProvider();
    if (provider == nullptr)
        return false;
    const int count = provider->GetStateCount(animation);
    if (count <= 0)
        return packer.written;
    AnimationStateNetworkRecord inlineRecords[kInlineAnimationStates];
    std::unique_ptr<AnimationStateNetworkRecord[]> heap;
    AnimationStateNetworkRecord* records = inlineRecords;
    if (count > kInlineAnimationStates)
    {
        heap.reset(new AnimationStateNetworkRecord[size_t(count)]);
        records = heap.get();
    }
    for (int i = 0; i < count; ++i)
        records[i] = AnimationStateNetworkRecord{};
    if (packer.IsWriting())
        provider->PackStates(animation, records, count);
    for (int i = 0; i < count; ++i)
    {
        bool enabled = records[i].enabled != 0;
        packer.Serialize(enabled);
        records[i].enabled = enabled ? 1 : 0;
        packer.Serialize(records[i].weight, kAnimationThreshold);
        packer.Serialize(records[i].time, kAnimationThreshold);
    }
    if (packer.IsReading())
        provider->UnpackStates(animation, records, count);
    return packer.written;
}

bool SerializeScript(ZelkorBehaviour& behaviour, const NetworkMessageInfo& info, StatePacker& packer)
{
    GameObject* gameObject = behaviour.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActive() || behaviour.GetInstance() == nullptr)
        return false;
    ScriptingMethodPtr method = behaviour.GetMethod(kSlotOnSerializeNetworkView);
    if (method == nullptr || s_ScriptSerializer == nullptr)
        return false;
    s_ScriptSerializer(behaviour, method, info, packer);
    return packer.written;
}

void SetScriptStateSerializer(ScriptStateSerializer serializer)
{
    s_ScriptSerializer = serializer;
}
