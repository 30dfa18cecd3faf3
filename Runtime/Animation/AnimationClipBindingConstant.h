#pragma once
// What each value of a clip's muscle clip drives: one generic binding per
// value group (a transform position or scale covers three values, a
// rotation four, anything else one), and the objects the object-reference
// curves refer to.
#include <cstdint>

#include "Runtime/Animation/AnimationCurveRecords.h"
#include "Runtime/ObjectModel/Containers/dynamic_array.h"

namespace animrt
{
struct ClipMuscleConstant;
}

// Transform properties named by a binding's attribute.
enum GenericBindingTransformAttribute : uint32_t
{
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3
};

// 24 bytes in the stream: path, attribute, script (file and path IDs),
// class ID, custom type, object-reference flag.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    ObjectReference script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(path);
        TRANSFER(attribute);
        TRANSFER(script);
        TRANSFER(classID);
        TRANSFER(customType);
        TRANSFER(isPPtrCurve);
    }
};

struct AnimationClipBindingConstant
{
    AnimationClipBindingConstant() = default;
    dynamic_array<GenericBinding> genericBindings;
    dynamic_array<ObjectReference> pptrCurveMapping;
    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(genericBindings);
        TRANSFER(pptrCurveMapping);
    }
};

// The bindings that data without stored ones implies: a value list's
// "PositionX", "QuaternionX" and "ScaleX" entries start transform groups,
// every other entry binds an Animator value by its ID. Appends nothing for a
// muscle clip without curves, binding or values.
void DeriveGenericBindings(const animrt::ClipMuscleConstant& constant, dynamic_array<GenericBinding>& bindings);
