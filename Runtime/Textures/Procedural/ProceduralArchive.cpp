/*
 * Keeps a package's bytes in serialised form and, built from them, a shared object for users of
 * the package. Loading and SetPackageBytes both drop the old shared object and build a new one, so
 * the two stay in step.
 */
#include "Runtime/Textures/Procedural/ProceduralArchive.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

ProceduralArchive::ProceduralArchive(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

ProceduralArchive::~ProceduralArchive()
{
    ReleasePackageData();
}

template <class TransferFunction> void ProceduralArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Passes that remap object references skip the bytes, which hold none.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_PackageData, "m_PackageData");
        transfer.Align();
    }
}
ORVEX_IMPLEMENT_TRANSFER(ProceduralArchive)

void ProceduralArchive::ReleasePackageData()
{
    if (m_Shared != nullptr)
        m_Shared->Release();
    // Cleared so that a later call, such as the destructor's, does not release it twice.
    m_Shared = nullptr;
}

void ProceduralArchive::WakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::WakeAfterLoad(mode);
    // Materials hold the data they took; new links take the bytes read now.
    ReleasePackageData();
    if (!m_PackageData.empty())
        m_Shared = new ProceduralPackageData(m_PackageData);
}

ProceduralPackageData* ProceduralArchive::GetPackageData()
{
    // Adds no reference; WakeAfterLoad and SetPackageBytes release the archive's hold on this
    // object.
    return m_Shared;
}

void ProceduralArchive::SetPackageBytes(std::vector<uint8_t> bytes)
{
    m_PackageData = std::move(bytes);
    ReleasePackageData();
    if (!m_PackageData.empty())
        m_Shared = new ProceduralPackageData(m_PackageData);
}
