/*
 * Registers the animator's transition record and the bone descriptions with the script runtime,
 * and converts the record and both kinds of bone between script form and native form. The
 * transition record converts field by field and allocates nothing. Bones carry strings, so a
 * conversion to native form allocates copies that the caller owns until the matching clean-up
 * frees them. The way back makes script strings from those copies and leaves the copies in place,
 * still to be cleaned up.
 */
#include "ScriptingAPI/Animation/AnimatorTypes.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Animation/Animation.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::AnimatorTransitionInfo, "OrvexEngine", "AnimatorTransitionInfo", "OrvexEngine")
{
    ZELKOR_FIELD(m_FullPath, Private);
    ZELKOR_FIELD(m_UserName, Private);
    ZELKOR_FIELD(m_Name, Private);
    ZELKOR_FIELD(m_NormalizedTime, Private);
    ZELKOR_FIELD(m_AnyState, Private);
    ZELKOR_FIELD(m_TransitionType, Private);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::SkeletonBone, "OrvexEngine", "SkeletonBone", "OrvexEngine")
{
    ZELKOR_FIELD(m_Name, Public);
    ZELKOR_FIELD(m_Position, Public);
    ZELKOR_FIELD(m_Rotation, Public);
    ZELKOR_FIELD(m_Scale, Public);
    ZELKOR_FIELD(m_TransformModified, Public);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::HumanLimit, "OrvexEngine", "HumanLimit", "OrvexEngine")
{
    ZELKOR_FIELD(m_Min, Private);
    ZELKOR_FIELD(m_Max, Private);
    ZELKOR_FIELD(m_Center, Private);
    ZELKOR_FIELD(m_AxisLength, Private);
    ZELKOR_FIELD(m_UseDefaultValues, Private);
}

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::HumanBone, "OrvexEngine", "HumanBone", "OrvexEngine")
{
    ZELKOR_FIELD(m_BoneName, Private);
    ZELKOR_FIELD(m_HumanName, Private);
    ZELKOR_FIELD(limit, Public);
}

namespace OrvexEngine
{

namespace
{
// The buffer comes from malloc, so it has to go back through Release, not delete. An empty string
// still gets a one-byte buffer, which keeps it distinct from a null one.
char* CopyOf(System::String* text)
{
    if (text == nullptr)
        return nullptr;
    const std::string utf8 = text->ToUtf8();
    char* copy = static_cast<char*>(std::malloc(utf8.size() + 1));
    if (copy == nullptr)
        throw std::bad_alloc();
    // The extra byte takes the terminator along: a four-letter name copies 5 bytes.
    std::memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

System::String* StringOf(const char* text)
{
    return text != nullptr ? System::String::New(text) : nullptr;
}

void Release(char*& text)
{
    // free accepts null, and nulling the pointer afterwards means a second clean-up of the same
    // struct frees nothing.
    std::free(text);
    text = nullptr;
}
} // namespace

bool AnimatorTransitionInfo::IsName(System::String* name) const
{
    const int32_t hash = Animator::StringToHash(name);
    // Either the short name or the full path matches. Only hashes are compared, so a different
    // string with an equal hash matches too.
    return hash == m_Name || hash == m_FullPath;
}

bool AnimatorTransitionInfo::IsUserName(System::String* name) const
{
    return Animator::StringToHash(name) == m_UserName;
}

AnimatorTransitionInfoNative AnimatorTransitionInfoToNative(const AnimatorTransitionInfo& info)
{
    // The values fill the native struct by position. The first three are all int32_t, so a swapped
    // pair would still compile and mix up the hashes.
    return {info.m_FullPath, info.m_UserName, info.m_Name, info.m_NormalizedTime, uint8_t(info.m_AnyState ? 1 : 0),
            info.m_TransitionType};
}

AnimatorTransitionInfo AnimatorTransitionInfoFromNative(const AnimatorTransitionInfoNative& native)
{
    AnimatorTransitionInfo info;
    info.m_FullPath = native.fullPathHash;
    info.m_UserName = native.userNameHash;
    info.m_Name = native.nameHash;
    info.m_NormalizedTime = native.normalizedTime;
    info.m_AnyState = native.anyState != 0;
    info.m_TransitionType = native.transitionType;
    return info;
}

SkeletonBoneNative SkeletonBoneToNative(const SkeletonBone& bone)
{
    // The name is the one allocation here, so if it throws there is nothing to undo.
    return {CopyOf(bone.m_Name), bone.m_Position, bone.m_Rotation, bone.m_Scale, bone.m_TransformModified};
}

SkeletonBone SkeletonBoneFromNative(const SkeletonBoneNative& native)
{
    SkeletonBone bone;
    bone.m_Name = StringOf(native.name);
    bone.m_Position = native.position;
    bone.m_Rotation = native.rotation;
    bone.m_Scale = native.scale;
    bone.m_TransformModified = native.transformModified;
    return bone;
}

void CleanupSkeletonBoneNative(SkeletonBoneNative& native)
{
    Release(native.name);
}

HumanBoneNative HumanBoneToNative(const HumanBone& bone)
{
    // The human name starts null and is filled below, once the bone name's copy has an owner that
    // the handler can reach.
    HumanBoneNative native{CopyOf(bone.m_BoneName), nullptr, bone.limit};
    try
    {
        native.humanName = CopyOf(bone.m_HumanName);
    }
    catch (...)
    {
        // Without this the first copy would leak when the second one fails, as the caller never
        // receives the struct.
        Release(native.boneName);
        throw;
    }
    return native;
}

HumanBone HumanBoneFromNative(const HumanBoneNative& native)
{
    HumanBone bone;
    bone.m_BoneName = StringOf(native.boneName);
    bone.m_HumanName = StringOf(native.humanName);
    bone.limit = native.limit;
    return bone;
}

void CleanupHumanBoneNative(HumanBoneNative& native)
{
    Release(native.boneName);
    Release(native.humanName);
}

} // namespace OrvexEngine
