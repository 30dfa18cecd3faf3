#pragma once
// A singleton kept in static data and created and destroyed through the
// start-up callback table:
//
//   static StaticInstanceHolder<Registry> s_Registry("Area", "Registry", kStaticInstanceCreateInInitPass, 0,
//                                                    kMemUtility);
//   Registry* registry = s_Registry.Get();
//
// The clean-up pass always destroys the instance; the init pass creates it
// only in mode 1. Single-threaded like the table itself.
#include "Runtime/ObjectModel/Memory/MemoryLabels.h"

#include <cstddef>
#include <new>

enum StaticInstanceCreationMode
{
    // Created at once, during static initialisation.
    kStaticInstanceCreateNow = 0,
    // Created by the start-up init pass.
    kStaticInstanceCreateInInitPass = 1,
    // Created by the getter on first use.
    kStaticInstanceCreateOnFirstUse = 2,
};

class StaticInstanceHolderBase
{
public:
    static constexpr size_t kNameSize = 32;

    using ConstructFunction = void* (*)(void* memory);
    using DestructFunction = void (*)(void* instance);

    StaticInstanceHolderBase(const StaticInstanceHolderBase&) = delete;
    StaticInstanceHolderBase& operator=(const StaticInstanceHolderBase&) = delete;

    // Keeps at most 31 bytes of each name and registers with the table.
    void Initialize(const char* areaName, const char* objectName, int mode, int order);

    // Allocates under the holder's label and alignment and constructs, unless
    // an instance exists already.
    void Create();
    // Destructs and frees the instance and clears the pointer.
    void Destroy();

    void* GetInstancePointer() const { return m_Instance; }
    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }
    int GetMode() const { return m_Mode; }
    MemoryLabel GetLabel() const { return m_Label; }
    size_t GetAlignment() const { return m_Alignment; }

protected:
    StaticInstanceHolderBase(MemoryLabel label, size_t alignment, size_t size, ConstructFunction construct,
                             DestructFunction destruct);
    void* GetOrCreateInstance();

private:
    static void InitCallback(void* holder);
    static void CleanupCallback(void* holder);

    void* m_Instance;
    MemoryLabel m_Label;
    size_t m_Alignment;
    size_t m_Size;
    ConstructFunction m_Construct;
    DestructFunction m_Destruct;
    char m_AreaName[kNameSize];
    char m_ObjectName[kNameSize];
    int m_Mode;
};

template <class T> class StaticInstanceHolder : public StaticInstanceHolderBase
{
public:
    StaticInstanceHolder(const char* areaName, const char* objectName, int mode, int order,
                         MemoryLabel label = kMemDefault, size_t alignment = 16)
        : StaticInstanceHolderBase(label, alignment < alignof(T) ? alignof(T) : alignment, sizeof(T), &Construct,
                                   &Destruct)
    {
        Initialize(areaName, objectName, mode, order);
    }

    // The instance; in mode 2 the first call creates it. Null before creation
    // in the other modes and after the clean-up pass.
    T* Get() { return static_cast<T*>(GetOrCreateInstance()); }
    T* GetIfCreated() const { return static_cast<T*>(GetInstancePointer()); }

private:
    static void* Construct(void* memory) { return new (memory) T(); }
    static void Destruct(void* instance) { static_cast<T*>(instance)->~T(); }
};
