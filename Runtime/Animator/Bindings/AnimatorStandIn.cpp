/*
 * Keeps a flat list of parameters and, for each layer, a list of states with the index of the
 * current one, looked up by name hash. The typed setters funnel into Set, which runs its checks in
 * a fixed order before storing a float. PlayState picks a layer's current state, ManualUpdate
 * moves that state's normalised time on, and GetCurrentStateInfo copies its record out. Without a
 * controller none of these stores or reports anything, though parameters and states can already be
 * added.
 */
#include "Runtime/Animator/Bindings/AnimatorStandIn.h"

#include "Runtime/FilesThreadsJobs/Utilities/HashFunctions.h"
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"

#include <cmath>
#include <cstring>

int32_t AnimatorStringToHash(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    // A checksum with its top bit set comes out as a negative id; ids are only compared for
    // equality here, so the sign means nothing.
    return int32_t(CRC32Finish(CRC32Update(CRC32Begin(), name, int(std::strlen(name)))));
}

Animator::Animator(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

void Animator::SetController(Object* controller)
{
    // Swapping one controller for another keeps the parameters and states; only null drops them.
    m_Controller = controller;
    if (controller == nullptr)
    {
        m_Parameters.clear();
        m_Layers.clear();
    }
}

void Animator::AddParameter(const std::string& name, ParameterType type, bool curveDriven)
{
    // Appending can move the vector, so a pointer obtained from GetParameterValue does not outlive
    // this call. Lookups stop at the first parameter with a matching id.
    m_Parameters.push_back({AnimatorStringToHash(name.c_str()), type, curveDriven, 0.0f});
}

void Animator::AddState(int layer, const std::string& layerName, const std::string& name, float length, bool loop,
                        const std::string& tag)
{
    if (layer < 0)
        return;
    // Layers below the requested one are created too: adding to layer 2 of an empty animator makes
    // three, with 0 and 1 holding no states and current at -1.
    if (size_t(layer) >= m_Layers.size())
        m_Layers.resize(size_t(layer) + 1);
    State state;
    state.info.nameHash = AnimatorStringToHash(name.c_str());
    state.info.pathHash = AnimatorStringToHash(layerName.c_str());
    // For layer "Base" and state "Run" this hashes "Base.Run", while pathHash covers "Base" alone.
    // PlayState accepts the short and the full hash, not pathHash.
    state.info.fullPathHash = AnimatorStringToHash((layerName + "." + name).c_str());
    state.info.length = length;
    state.info.speed = 1.0f;
    state.info.speedMultiplier = 1.0f;
    state.info.tagHash = AnimatorStringToHash(tag.c_str());
    state.info.loop = loop ? 1 : 0;
    Layer& target = m_Layers[size_t(layer)];
    target.states.push_back(state);
    // The first state added becomes current, so current is negative just while the layer has no
    // states; the indexed reads elsewhere rely on that.
    if (target.current < 0)
        target.current = 0;
}

Animator::Parameter* Animator::FindParameter(int32_t id)
{
    for (Parameter& parameter : m_Parameters)
        if (parameter.id == id)
            return &parameter;
    return nullptr;
}

const float* Animator::GetParameterValue(int32_t id) const
{
    for (const Parameter& parameter : m_Parameters)
        if (parameter.id == id)
            return &parameter.value;
    return nullptr;
}

int Animator::Set(int32_t id, float value, ParameterType type)
{
    // The order of the checks decides the result when several apply: a missing controller hides a
    // missing parameter, which hides a type mismatch, which hides curve control.
    if (GetController() == nullptr)
        return kNoController;
    Parameter* parameter = FindParameter(id);
    if (parameter == nullptr)
        return kParameterMissing;
    // Bools and triggers take each other's setters.
    const bool boolLike =
        (type == kBool || type == kTrigger) && (parameter->type == kBool || parameter->type == kTrigger);
    if (parameter->type != type && !boolLike)
        return kTypeMismatch;
    if (parameter->curveDriven)
        return kCurveDriven;
    parameter->value = value;
    return kStored;
}

int Animator::SetFloatID(int32_t id, float value)
{
    return Set(id, value, kFloat);
}

int Animator::SetIntegerID(int32_t id, int32_t value)
{
    // Integers share the float storage, so beyond 2^24 in magnitude they round to the nearest
    // float.
    return Set(id, float(value), kInt);
}

int Animator::SetBoolID(int32_t id, bool value)
{
    return Set(id, value ? 1.0f : 0.0f, kBool);
}

int Animator::SetTriggerID(int32_t id)
{
    return Set(id, 1.0f, kTrigger);
}

int Animator::ResetTriggerID(int32_t id)
{
    return Set(id, 0.0f, kTrigger);
}

void Animator::PlayState(int layer, int32_t stateHash, float normalizedTime)
{
    if (GetController() == nullptr || layer < 0 || size_t(layer) >= m_Layers.size())
        return;
    Layer& target = m_Layers[size_t(layer)];
    for (size_t i = 0; i < target.states.size(); ++i)
    {
        AnimatorStateInfo& info = target.states[i].info;
        if (info.nameHash != stateHash && info.fullPathHash != stateHash)
            continue;
        target.current = int(i);
        // NaN and negative times start the state from its beginning.
        info.normalizedTime = normalizedTime > 0.0f ? normalizedTime : 0.0f;
        return;
    }
}

bool Animator::GetCurrentStateInfo(int layer, AnimatorStateInfo& info) const
{
    if (GetController() == nullptr || layer < 0 || size_t(layer) >= m_Layers.size())
        return false;
    const Layer& target = m_Layers[size_t(layer)];
    if (target.current < 0)
        return false;
    info = target.states[size_t(target.current)].info;
    return true;
}

void Animator::ManualUpdate(float deltaTime)
{
    // A NaN or infinite step would stay in the accumulated time of each state it reached. Negative
    // steps pass and run time backwards.
    if (GetController() == nullptr || !std::isfinite(deltaTime))
        return;
    for (Layer& layer : m_Layers)
    {
        if (layer.current < 0)
            continue;
        AnimatorStateInfo& info = layer.states[size_t(layer.current)].info;
        // With length 2, speed 1, multiplier 1 and a step of 0.5 the time grows by 0.25. It is not
        // wrapped at 1, and a state of zero length stands still.
        if (info.length > 0.0f)
            info.normalizedTime += deltaTime * info.speed * info.speedMultiplier / info.length;
    }
}

void RegisterAnimatorStandInClasses()
{
    RegisterClassInitCallbacks(Animator::kClassID, &Animator::RegisterClassWithBases, nullptr, nullptr, nullptr);
}
