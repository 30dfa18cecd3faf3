/*
 * Keeps the shared parts of procedural material records alive by reference count and copies the
 * rest by value. Copying a ProceduralMaterialData takes a reference on its linked graph and on its
 * package, and its destructor gives both back. The holder that drops the last reference triggers
 * the freeing, directly or through the procedural system.
 */
#include "Runtime/Textures/Procedural/ProceduralTypes.h"

#include "Kits/ProceduralKit/ProceduralKit.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/Textures/Procedural/ProceduralSystem.h"

#include <cstdlib>

// Types 0 to 3 give 1 to 4 components, 4 gives 1, and 8 to 10 give 2 to 4 (9 - 6 = 3); anything
// else gives 0.
int ProceduralInputComponents(int internalType)
{
    if (internalType >= 0 && internalType <= 3)
        return internalType + 1;
    if (internalType == 4)
        return 1;
    if (internalType >= 8 && internalType <= 10)
        return internalType - 6;
    return 0;
}

void ProceduralPackageData::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

bool ProceduralPackageData::HasLinkedData(const std::string& name) const
{
    return m_LinkedByPrototype.count(name) != 0;
}

const std::vector<uint8_t>* ProceduralPackageData::GetLinkedData(const std::string& name) const
{
    auto found = m_LinkedByPrototype.find(name);
    return found != m_LinkedByPrototype.end() ? &found->second : nullptr;
}

bool ProceduralPackageData::SaveLinkedData(const std::string& name, const uint8_t* data, size_t size)
{
    if (HasLinkedData(name))
    {
        LogWarning("Trying to save linked procedural material data to a package that already has it");
        return false;
    }
    if (data == nullptr && size != 0)
    {
        LogWarning("Could not allocate memory for a procedural material package linked data");
        return false;
    }
    // Null data with size 0 gets this far and stores an empty entry; from then on HasLinkedData()
    // is true and a second save is refused.
    m_LinkedByPrototype[name].assign(data, data + size);
    return true;
}

void LinkedProceduralData::Release()
{
    if (refCount.fetch_sub(1) != 1)
        return;
    // While there is a system it takes over the whole record, so the kit handle, the package
    // reference and the record are freed below only without one.
    if (ProceduralSystem* system = GetProceduralSystem())
    {
        system->DestroyLinked(this);
        return;
    }
    if (kitHandle != nullptr)
        ProceduralKit::HandleRelease(kitHandle);
    if (package != nullptr)
        package->Release();
    delete this;
}

ProceduralMaterialData& ProceduralMaterialData::operator=(const ProceduralMaterialData& other)
{
    if (this == &other)
        return *this;
    // The copy constructor comes through here too, which works because the member initialisers
    // have already set both pointers to null.
    SetLinked(other.linked);
    SetPackageData(other.packageData);
    materialID = other.materialID;
    prototypeName = other.prototypeName;
    flags = other.flags;
    inputs = other.inputs;
    textureInputs = other.textureInputs;
    outputs = other.outputs;
    std::copy(other.hash, other.hash + 16, hash);
    loadingBehavior = other.loadingBehavior;
    return *this;
}

ProceduralMaterialData::~ProceduralMaterialData()
{
    SetLinked(nullptr);
    SetPackageData(nullptr);
}

void ProceduralMaterialData::SetLinked(LinkedProceduralData* value)
{
    // The new reference first: the same record may be both.
    if (value != nullptr)
        value->AddRef();
    if (linked != nullptr)
        linked->Release();
    linked = value;
}

void ProceduralMaterialData::SetPackageData(ProceduralPackageData* value)
{
    if (value != nullptr)
        value->AddRef();
    if (packageData != nullptr)
        packageData->Release();
    packageData = value;
}

void FreeOutputResult(OutputResult& result)
{
    ProceduralSystem::OnFree(result.pixels);
    result.pixels = nullptr;
    result.size = 0;
}
