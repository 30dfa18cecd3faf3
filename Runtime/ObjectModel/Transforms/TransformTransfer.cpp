// The serialized layout of a transform: the component part, the local
// rotation, position and scale, then, unless game-object links are skipped,
// the children and the father as transform references.
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"

namespace
{
constexpr TransferMetaFlags kLocalValueMetaFlags = 0x800;
constexpr TransferMetaFlags kChildrenMetaFlags = 0x10041;
constexpr TransferMetaFlags kFatherMetaFlags = 0x10001;
} // namespace

// A child or father link: a pointer that is a "PPtr<Transform>" in every
// kind, so the child list is a plain "vector" of references.
template <> struct SerializeTraits<Transform*>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static const char* GetTypeString() { return Transform::kPPtrTypeName; }

    template <class TransferFunction> static void Transfer(Transform*& link, TransferFunction& transfer)
    {
        const int before = link != nullptr ? link->GetInstanceID() : 0;
        int instanceID = before;
        transfer.TransferObjectReference(instanceID);
        if constexpr (TransferFunction::IsReading())
        {
            const bool loadingThread =
                transfer.HasOption(OptionFileReferences) && transfer.HasOption(OptionLoadingThread);
            link = LinkedObjectOfClass<Transform>(ResolveInstanceIDForRead(instanceID, loadingThread));
        }
        else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            // An unchanged ID keeps the pointer, as for the component links.
            if (transfer.IsWritingBack() && instanceID != before)
                link = LinkedObjectOfClass<Transform>(LookupObjectByInstanceID(instanceID));
        }
    }
};

// The child list is stored as the "vector" of links it stands for.
template <> struct SerializeTraits<TransformChildList>
{
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static const char* GetTypeString() { return "vector"; }

    template <class TransferFunction> static void Transfer(TransformChildList& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template <class TransferFunction> void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", kLocalValueMetaFlags);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", kLocalValueMetaFlags);
    transfer.Transfer(m_LocalScale, "m_LocalScale", kLocalValueMetaFlags);
    // The rotation is not normalised here: CheckConsistency does that.
    if constexpr (TransferFunction::IsReading())
        UpdateScaleKind();
    if (!transfer.HasOption(OptionNoGameObjectLink))
    {
        transfer.Transfer(m_Children, "m_Children", kChildrenMetaFlags);
        transfer.Transfer(m_Father, "m_Father", kFatherMetaFlags);
        // Links from data may loop: trees are repaired again before walks.
        if constexpr (TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer())
        {
            SetFatherLink(m_Father);
            HierarchyLinksChanged();
        }
    }
}

ORVEX_IMPLEMENT_TRANSFER(Transform)
