#pragma once
// The animator's transition record and the bone descriptions, each with the
// native form the engine reads: strings as zero-terminated UTF-8 copies,
// the any-state flag as 0 or 1.
#include "Platform/ScriptRuntime/Core/TypeOf.h"
#include "ScriptingAPI/Math/Quaternion.h"
#include "ScriptingAPI/Math/Vector3.h"

#include <cstdint>

namespace System
{
class String;
}

namespace OrvexEngine
{

struct AnimatorTransitionInfo
{
    int32_t m_FullPath = 0;
    int32_t m_UserName = 0;
    int32_t m_Name = 0;
    float m_NormalizedTime = 0;
    bool m_AnyState = false;
    int32_t m_TransitionType = 0; // 2: from the entry, 4: to the exit

    bool IsName(System::String* name) const;
    bool IsUserName(System::String* name) const;
    int32_t get_fullPathHash() const { return m_FullPath; }
    int32_t get_nameHash() const { return m_Name; }
    int32_t get_userNameHash() const { return m_UserName; }
    float get_normalizedTime() const { return m_NormalizedTime; }
    bool get_anyState() const { return m_AnyState; }
    bool get_entry() const { return (m_TransitionType & 2) != 0; }
    bool get_exit() const { return (m_TransitionType & 4) != 0; }
};

struct AnimatorTransitionInfoNative
{
    int32_t fullPathHash;
    int32_t userNameHash;
    int32_t nameHash;
    float normalizedTime;
    uint8_t anyState;
    int32_t transitionType;
};
AnimatorTransitionInfoNative AnimatorTransitionInfoToNative(const AnimatorTransitionInfo& info);
// Any non-zero any-state byte reads back as true.
AnimatorTransitionInfo AnimatorTransitionInfoFromNative(const AnimatorTransitionInfoNative& native);

struct SkeletonBone
{
    System::String* m_Name = nullptr;
    Vector3 m_Position;
    Quaternion m_Rotation;
    Vector3 m_Scale;
    int32_t m_TransformModified = 0;
};

struct SkeletonBoneNative
{
    char* name;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    int32_t transformModified;
};
// The copies are released by the clean-up, which nulls the pointers; a null
// string gives a null pointer and back.
SkeletonBoneNative SkeletonBoneToNative(const SkeletonBone& bone);
SkeletonBone SkeletonBoneFromNative(const SkeletonBoneNative& native);
void CleanupSkeletonBoneNative(SkeletonBoneNative& native);

struct HumanLimit
{
    Vector3 m_Min;
    Vector3 m_Max;
    Vector3 m_Center;
    float m_AxisLength = 0;
    int32_t m_UseDefaultValues = 0;
};

struct HumanBone
{
    System::String* m_BoneName = nullptr;
    System::String* m_HumanName = nullptr;
    HumanLimit limit;

    System::String* get_boneName() const { return m_BoneName; }
    void set_boneName(System::String* value) { m_BoneName = value; }
    System::String* get_humanName() const { return m_HumanName; }
    void set_humanName(System::String* value) { m_HumanName = value; }
};

struct HumanBoneNative
{
    char* boneName;
    char* humanName;
    HumanLimit limit;
};
HumanBoneNative HumanBoneToNative(const HumanBone& bone);
HumanBone HumanBoneFromNative(const HumanBoneNative& native);
void CleanupHumanBoneNative(HumanBoneNative& native);

} // namespace OrvexEngine

ZELKOR_VALUE_TYPE(OrvexEngine::AnimatorTransitionInfo);
ZELKOR_VALUE_TYPE(OrvexEngine::SkeletonBone);
ZELKOR_VALUE_TYPE(OrvexEngine::HumanLimit);
ZELKOR_VALUE_TYPE(OrvexEngine::HumanBone);
