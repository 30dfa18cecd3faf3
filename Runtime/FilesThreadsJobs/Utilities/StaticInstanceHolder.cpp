/*
 * Creates one object in allocator memory and ties its lifetime to the start-up callback table.
 * Initialize registers the holder's own address, so the holder must live until the clean-up pass;
 * the mode then decides whether Create runs at once, in the init pass or on the first Get.
 * Construction and destruction go through function pointers, which keeps this code independent of
 * the type held.
 */
#include "Runtime/FilesThreadsJobs/Utilities/StaticInstanceHolder.h"

#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/ObjectModel/Memory/MemoryManager.h"

#include <cstring>

namespace
{
void CopyName(char (&field)[StaticInstanceHolderBase::kNameSize], const char* name)
{
    std::strncpy(field, name != nullptr ? name : "", sizeof(field));
    // strncpy leaves no terminator when the name has 32 or more characters.
    field[sizeof(field) - 1] = '\0';
}
} // namespace

StaticInstanceHolderBase::StaticInstanceHolderBase(MemoryLabel label, size_t alignment, size_t size,
                                                   ConstructFunction construct, DestructFunction destruct)
    : m_Instance(nullptr), m_Label(label), m_Alignment(alignment), m_Size(size), m_Construct(construct),
      m_Destruct(destruct), m_AreaName(), m_ObjectName(), m_Mode(kStaticInstanceCreateOnFirstUse)
{
}

void StaticInstanceHolderBase::Initialize(const char* areaName, const char* objectName, int mode, int order)
{
    CopyName(m_AreaName, areaName);
    CopyName(m_ObjectName, objectName);
    m_Mode = mode;
    RegisterStartupCallbacks(mode == kStaticInstanceCreateInInitPass ? &InitCallback : nullptr, &CleanupCallback, order,
                             this);
    if (mode == kStaticInstanceCreateNow)
        Create();
}

void StaticInstanceHolderBase::Create()
{
    if (m_Instance != nullptr)
        return;
    void* memory = AllocateMemory(m_Size, m_Alignment, m_Label, kAllocateOptionNone, __FILE__, __LINE__);
    // On failed allocation the pointer stays null, so a later Create tries again.
    if (memory != nullptr)
        m_Instance = m_Construct(memory);
}

void StaticInstanceHolderBase::Destroy()
{
    if (m_Instance == nullptr)
        return;
    void* instance = m_Instance;
    // Cleared before the destructor runs, so code called from it finds no half-destroyed instance.
    m_Instance = nullptr;
    m_Destruct(instance);
    FreeMemory(instance, m_Label);
}

void* StaticInstanceHolderBase::GetOrCreateInstance()
{
    if (m_Instance == nullptr && m_Mode == kStaticInstanceCreateOnFirstUse)
        Create();
    return m_Instance;
}

void StaticInstanceHolderBase::InitCallback(void* holder)
{
    static_cast<StaticInstanceHolderBase*>(holder)->Create();
}

void StaticInstanceHolderBase::CleanupCallback(void* holder)
{
    static_cast<StaticInstanceHolderBase*>(holder)->Destroy();
}
