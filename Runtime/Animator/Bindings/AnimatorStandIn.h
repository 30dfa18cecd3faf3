#pragma once
// Stand-in for the state-machine animation component until the animator
// itself lands: parameters by name hash (float, integer, bool, trigger),
// layers of states by hash, the current state's information, a controller
// reference and a hand-driven clock. Only the behaviour part is stored.
#include "Runtime/Animator/Runtime/BehaviourMessages.h"
#include "Runtime/ObjectModel/Objects/Behaviour.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr int kClassIDAnimator = 95;

// The name hash: the standard CRC-32 of the text up to its first NUL; an
// empty or null text hashes to 0.
int32_t AnimatorStringToHash(const char* name);

// The engine's record of a layer's state (the script side shares it).
using AnimatorStateInfo = animrt::AnimatorStateInfo;

class Animator : public Behaviour
{
    ORVEX_OBJECT_CLASS(Animator, Behaviour, kClassIDAnimator)
public:
    // Parameter type codes.
    enum ParameterType
    {
        kFloat = 1,
        kInt = 3,
        kBool = 4,
        kTrigger = 9,
    };
    // Setter results (bits); only kStored changes anything.
    enum SetResult
    {
        kStored = 1,
        kTypeMismatch = 2,
        kParameterMissing = 4,
        kNoController = 8,
        kCurveDriven = 16,
    };

    Animator(MemoryLabel label, ObjectCreationMode mode);

    void AddToManager() override {}
    void RemoveFromManager() override {}

    // The controller asset (any object here); null clears it and with it
    // every parameter and state.
    void SetController(Object* controller);
    Object* GetController() const { return m_Controller; }

    void AddParameter(const std::string& name, ParameterType type, bool curveDriven = false);
    // Layer 0 is the base layer; the full path is "<layer>.<name>".
    void AddState(int layer, const std::string& layerName, const std::string& name, float length, bool loop,
                  const std::string& tag = std::string());

    int SetFloatID(int32_t id, float value);
    int SetIntegerID(int32_t id, int32_t value);
    int SetBoolID(int32_t id, bool value);
    int SetTriggerID(int32_t id);
    int ResetTriggerID(int32_t id);
    // Null for a missing parameter.
    const float* GetParameterValue(int32_t id) const;

    // The state of the layer with that short or full path hash becomes
    // current at the normalised time (a time below 0 keeps 0); an unknown
    // layer or state changes nothing.
    void PlayState(int layer, int32_t stateHash, float normalizedTime);
    // False, the record untouched, for an invalid layer or no controller.
    bool GetCurrentStateInfo(int layer, AnimatorStateInfo& info) const;
    // Advances every layer's current state by the delta time.
    void ManualUpdate(float deltaTime);

private:
    struct Parameter
    {
        int32_t id;
        ParameterType type;
        bool curveDriven;
        float value;
    };
    struct State
    {
        AnimatorStateInfo info;
    };
    struct Layer
    {
        std::vector<State> states;
        int current = -1;
    };
    Parameter* FindParameter(int32_t id);
    int Set(int32_t id, float value, ParameterType type);

    PPtr<Object> m_Controller;
    std::vector<Parameter> m_Parameters;
    std::vector<Layer> m_Layers;
};

// The stand-in animator (95).
void RegisterAnimatorStandInClasses();
