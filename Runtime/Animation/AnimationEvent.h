#pragma once
// A named call into the scripts of the animated game object at a point of
// a clip's time line.
#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationCurveRecords.h"

class AnimationState;
class Component;

struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    ObjectReference objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    // Set only while the event is being sent.
    AnimationState* stateSender = nullptr;
    const void* animatorStateInfo = nullptr;
    const void* animatorClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(time);
        TRANSFER(functionName);
        TRANSFER(data);
        TRANSFER(objectReferenceParameter);
        TRANSFER(floatParameter);
        TRANSFER(intParameter);
        TRANSFER(messageOptions);
    }
};

// Delivers the event to every script behaviour of the component's game
// object whose script has the method, in component order, with immediate
// destruction disabled around each call. False (nothing sent) when the game
// object is not active in the hierarchy.
bool SendAnimationEvent(AnimationEvent& event, Component& component, AnimationState* state,
                        const void* animatorStateInfo, const void* animatorClipInfo);
