#pragma once
// The package asset: a procedural-texture kit package (its assembly bytes)
// whose shared data every material of the package holds while it is linked.
#include "Runtime/ObjectModel/Objects/EditorExtension.h"
#include "Runtime/Textures/Procedural/ProceduralTypes.h"

#include <cstdint>
#include <vector>

constexpr int kClassIDProceduralArchive = 184;

class ProceduralArchive : public NamedObject
{
    ORVEX_OBJECT_CLASS(ProceduralArchive, NamedObject, kClassIDProceduralArchive)
public:
    ProceduralArchive(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralArchive() override;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    void WakeAfterLoad(AwakeFromLoadMode mode) override;

    // The package's shared data (made at wake-up), or null without bytes.
    ProceduralPackageData* GetPackageData();
    const std::vector<uint8_t>& GetPackageBytes() const { return m_PackageData; }
    void SetPackageBytes(std::vector<uint8_t> bytes);

private:
    void ReleasePackageData();

    std::vector<uint8_t> m_PackageData;
    ProceduralPackageData* m_Shared = nullptr;
};
