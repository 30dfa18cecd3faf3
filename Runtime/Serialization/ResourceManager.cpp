#include "Runtime/Serialization/ResourceManager.h"
#include "Runtime/Serialization/ResourcesLoadWait.h"

#include "Runtime/ObjectModel/Objects/ObjectReferenceResolution.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/Serialization/PersistentManager.h"

#include <algorithm>
#include <unordered_set>

namespace
{
constexpr int kClassIDZelkorScript = 115;

int StoredOrLiveClassID(int instanceID)
{
    if (Object* live = FindLiveObject(instanceID))
        return live->GetClassID();
    PersistentManager* manager = GetPersistentManager();
    return manager != nullptr ? manager->GetStoredClassID(instanceID) : -1;
}
} // namespace

namespace
{
void (*s_ResourcesLoadWait)() = nullptr;
}

void SetResourcesLoadWait(void (*wait)())
{
    s_ResourcesLoadWait = wait;
}

void WaitForResourcesLoadWork()
{
    if (s_ResourcesLoadWait != nullptr)
        s_ResourcesLoadWait();
}

ResourceManager* ResourceManager::Get()
{
    GameManager* manager = GetGameManagerIfExists(kResourceManager);
    return manager != nullptr && manager->GetClassID() == kClassIDResourceManager
               ? static_cast<ResourceManager*>(manager)
               : nullptr;
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    std::string key = path;
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return m_Container.equal_range(key);
}

void ResourceManager::SortDependentAssets()
{
    std::sort(m_DependentAssets.begin(), m_DependentAssets.end(),
              [](const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
              { return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID(); });
}

const ResourceManager_Dependency* ResourceManager::FindDependencies(int instanceID) const
{
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
                                  [](const ResourceManager_Dependency& element, int id)
                                  { return element.m_Object.GetInstanceID() < id; });
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    LoadDependenciesOf(instanceID, true);
    LoadDependenciesOf(instanceID, false);
}

// Depth first along the dependency lists, with an explicit stack so long
// chains in the data cannot exhaust the call stack. Each frame walks one
// list; a reference is resolved when it is reached, before its own list.
void ResourceManager::LoadDependenciesOf(int instanceID, bool scriptsOnly)
{
    struct Frame
    {
        const ResourceManager_Dependency* element;
        size_t next;
    };
    std::unordered_set<int> visited;
    std::vector<Frame> stack;
    auto enter = [&](int id)
    {
        if (visited.count(id) != 0)
            return;
        const ResourceManager_Dependency* element = FindDependencies(id);
        if (element == nullptr)
            return;
        visited.insert(id);
        stack.push_back({element, 0});
    };
    enter(instanceID);
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next >= top.element->m_Dependencies.size())
        {
            stack.pop_back();
            continue;
        }
        const int dependency = top.element->m_Dependencies[top.next++].GetInstanceID();
        if (!scriptsOnly || StoredOrLiveClassID(dependency) == kClassIDZelkorScript)
            LookupObjectByInstanceID(dependency);
        // Loading may not change the lists, but the frame pointer above is
        // no longer used past this point either way.
        enter(dependency);
    }
}

template <class TransferFunction> void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Container);
    TRANSFER(m_DependentAssets);
    if constexpr (TransferFunction::IsReading())
        SortDependentAssets();
}

ORVEX_IMPLEMENT_TRANSFER(ResourceManager)
