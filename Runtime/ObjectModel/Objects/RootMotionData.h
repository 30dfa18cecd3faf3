#pragma once
// The record an animator sends with "OnAnimatorMoveBuiltin" (argument kind
// 100006) after evaluating root motion. The first body that applies the
// motion sets didApply; later receivers skip the record.
#include "Runtime/ObjectModel/Maths/Quaternion.h"
#include "Runtime/ObjectModel/Maths/Vector3.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"

struct RootMotionData
{
    Vector3f deltaPosition;
    Quaternionf targetRotation = Quaternionf::identity;
    // 1 = full gravity.
    float gravityWeight = 1.0f;
    bool didApply = false;
};

inline MessageData RootMotionMessageData(RootMotionData& record)
{
    return MessageData{kMessageParamAnimatorMoveBuiltin, reinterpret_cast<intptr_t>(&record), nullptr};
}

inline RootMotionData* GetRootMotionData(MessageData& data)
{
    return data.type == kMessageParamAnimatorMoveBuiltin ? reinterpret_cast<RootMotionData*>(data.data) : nullptr;
}
