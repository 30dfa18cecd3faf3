/*
 * Holds one avatar block and its ID-to-name table, and covers their transfer, repair, release and
 * change notices. The block and what it points to come from m_Allocator, so pointer, size and
 * chunks must be dropped together, as ReleaseBlock does. The human queries go through one helper
 * that copes with a missing block or a missing human.
 */
#include "Runtime/Animator/Avatar.h"

#include <algorithm>

#include "Runtime/Animator/Runtime/Skeleton.h"
#include "Runtime/ObjectModel/Objects/MessageIdentifier.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

namespace
{
const animrt::Skeleton* HumanSkeletonOf(const animrt::AvatarConstant* constant)
{
    const animrt::Human* human = constant != nullptr ? constant->m_Human.Get() : nullptr;
    return human != nullptr ? human->m_Skeleton.Get() : nullptr;
}
} // namespace

Avatar::~Avatar()
{
    ReleaseBlock();
}

void Avatar::ReleaseBlock()
{
    // The block lives in the allocator's chunks: released as a whole.
    m_Avatar = nullptr;
    m_AvatarSize = 0;
    m_Allocator.Release();
}

void Avatar::MainThreadCleanup()
{
    // Sent while this object is still whole, before the base cleanup runs.
    m_ObjectUsers.SendMessage(kOnDidModifyAvatar);
    NamedObject::MainThreadCleanup();
}

void Avatar::WakeAfterLoad(AwakeFromLoadMode mode)
{
    // The base class finishes waking first, so users react to a loaded avatar.
    NamedObject::WakeAfterLoad(mode);
    m_ObjectUsers.SendMessage(kOnDidModifyAvatar);
}

bool Avatar::IsHumanAvatar() const
{
    const animrt::Skeleton* skeleton = HumanSkeletonOf(m_Avatar);
    return skeleton != nullptr && skeleton->m_Count > 0;
}

const char* Avatar::StringFromID(uint32_t id) const
{
    const auto found = m_TOS.find(id);
    return found != m_TOS.end() ? found->second.c_str() : "";
}

void Avatar::CheckConsistency()
{
    NamedObject::CheckConsistency();
    const animrt::Skeleton* human = HumanSkeletonOf(m_Avatar);
    // A non-null human skeleton implies a non-null m_Avatar, so the last test may dereference it.
    if (human == nullptr || human->m_Count == 0 || m_Avatar->m_HumanSkeletonIndexCount == human->m_Count)
        return;
    int32_t* indices = m_Allocator.ConstructArray<int32_t>(human->m_Count);
    if (indices == nullptr)
        return;
    const animrt::Skeleton* avatar = m_Avatar->m_AvatarSkeleton.Get();
    if (avatar != nullptr)
        animrt::BuildSkeletonIndexArray(indices, *human, *avatar);
    else
        std::fill(indices, indices + human->m_Count, -1);
    // The array replaced here is not freed on its own; its memory goes with the chunks in
    // ReleaseBlock.
    m_Avatar->m_HumanSkeletonIndexArray.Set(indices);
    m_Avatar->m_HumanSkeletonIndexCount = human->m_Count;
}

template <class TransferFunction> void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Neither the block nor the table holds object references.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        animrt::TransferAvatarConstantBlock(transfer, m_AvatarSize, m_Avatar, m_Allocator);
        TRANSFER(m_TOS);
    }
}

ORVEX_IMPLEMENT_TRANSFER(Avatar)
