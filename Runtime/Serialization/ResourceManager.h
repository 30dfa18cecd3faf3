#pragma once
// The global manager (slot 12) listing the assets a game loads by path at
// run time and the objects each of them needs loaded first.
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/ObjectModel/Objects/PPtr.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

constexpr int kClassIDResourceManager = 147;

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Object);
        TRANSFER(m_Dependencies);
    }
};

class ResourceManager : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(ResourceManager, GlobalGameManager, kClassIDResourceManager)
public:
    // Byte-wise key order; only lower-case keys can be found.
    using Container = std::multimap<std::string, PPtr<Object>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    static ResourceManager* Get();

    // The entries whose key is the path with A to Z lowered; nothing else is
    // normalised.
    Range GetPathRange(const std::string& path) const;
    // Loads what the asset needs: every script of the closure first, then
    // the whole closure, each object before the objects it depends on.
    void PreloadDependencies(int instanceID);

    Container& GetContainer() { return m_Container; }
    std::vector<ResourceManager_Dependency>& GetDependentAssets() { return m_DependentAssets; }
    // Sorted by the asset's instance ID, as every read leaves them.
    void SortDependentAssets();

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // scriptsOnly: load only the references whose class is the script class.
    void LoadDependenciesOf(int instanceID, bool scriptsOnly);
    const ResourceManager_Dependency* FindDependencies(int instanceID) const;

    std::vector<ResourceManager_Dependency> m_DependentAssets;
    Container m_Container;
};
