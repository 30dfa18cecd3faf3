#pragma once
// A character rig for animators: one relocatable avatar block (skeleton,
// poses, humanoid mapping, root-motion bone) and a table of names by ID.
// Read once from data, shared read-only by every animator using it; the
// users hear "OnDidModifyAvatar" after every load and before destruction.
#include <cstdint>
#include <map>

#include "Runtime/Animator/Runtime/AvatarConstant.h"
#include "Runtime/ObjectModel/Containers/EngineString.h"
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/Player/UserList.h"

constexpr int kClassIDAvatar = 90;

class Avatar : public NamedObject
{
    ORVEX_OBJECT_CLASS(Avatar, NamedObject, kClassIDAvatar)
public:
    using TOSMap = std::map<uint32_t, EngineString>;

    Avatar(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_ObjectUsers(this) {}
    ~Avatar() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void MainThreadCleanup() override;
    void WakeAfterLoad(AwakeFromLoadMode mode) override;
    // Rebuilds a human skeleton index array whose length is not the human
    // skeleton's node count; one of the right length stays as it is.
    void CheckConsistency() override;

    // Null until a block was read (or after one was refused).
    const animrt::AvatarConstant* GetAvatarConstant() const { return m_Avatar; }
    // A block with a human whose skeleton has at least one node.
    bool IsHumanAvatar() const;
    const TOSMap& GetTOS() const { return m_TOS; }
    // "" for an ID the table does not hold.
    const char* StringFromID(uint32_t id) const;
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    UserList& GetUserList() { return m_ObjectUsers; }

    // A block made in code (a content tool's): build places it in the
    // avatar's allocator; the avatar then measures it. Replaces the block held.
    template <class Build> void SetAvatarConstant(Build build, const TOSMap& tos)
    {
        ReleaseBlock();
        m_Avatar = build(static_cast<animrt::Allocator&>(m_Allocator));
        m_AvatarSize = m_Avatar != nullptr ? animrt::MeasureAvatarConstantBlock(*m_Avatar) : 0;
        m_TOS = tos;
    }

private:
    void ReleaseBlock();

    animrt::ChainedAllocator m_Allocator{animrt::ChainedAllocator::kDefaultChunkSize};
    animrt::AvatarConstant* m_Avatar = nullptr;
    TOSMap m_TOS;
    uint32_t m_AvatarSize = 0;
    UserList m_ObjectUsers;
};
