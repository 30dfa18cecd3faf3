#pragma once
// The static script methods that run once when the game starts, before and
// after the first scene loads, in the order fixed at build time: the
// engine's own first, then the game's. Global manager of slot 18.
#include "Runtime/ObjectModel/Objects/GameManager.h"
#include "Runtime/Serialization/Transfer/SerializeTraits.h"

#include <string>
#include <vector>

constexpr int kClassIDRuntimeInitializeOnLoadManager = 300;

struct RuntimeInitializeClassInfo
{
    int m_AssemblyNameIndex = 0;
    int m_NamespaceIndex = 0;
    std::string m_ClassName;
    int m_NumOfMethods = 0;
    int m_MethodIndex = 0;
    bool m_IsOrvexClass = false;

    static const char* GetTypeString() { return "ClassInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_AssemblyNameIndex);
        TRANSFER(m_NamespaceIndex);
        transfer.Align();
        TRANSFER(m_ClassName);
        transfer.Align();
        TRANSFER(m_NumOfMethods);
        TRANSFER(m_MethodIndex);
        transfer.Align();
        TRANSFER(m_IsOrvexClass);
        transfer.Align();
    }
};

struct RuntimeInitializeMethodInfo
{
    int m_ClassIndex = 0;
    std::string m_MethodName;
    int m_OrderNumber = 0;

    static const char* GetTypeString() { return "ClassMethodInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ClassIndex);
        TRANSFER(m_MethodName);
        transfer.Align();
        TRANSFER(m_OrderNumber);
        transfer.Align();
    }
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    ORVEX_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager, kClassIDRuntimeInitializeOnLoadManager)
public:
    bool IsDependencyLeaf() const override { return true; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Before scene load: the engine's then the game's "before" lists; else
    // the two "after" lists.
    void ExecuteInitializeOnLoad(bool beforeSceneLoad);

    std::vector<std::string> m_AssemblyNames;
    std::vector<std::string> m_NamespaceNames;
    std::vector<RuntimeInitializeClassInfo> m_ClassInfos;
    std::vector<RuntimeInitializeMethodInfo> m_ClassMethodInfos;
    std::vector<int> m_BeforeOrvexMethodExecutionOrders;
    std::vector<int> m_AfterOrvexMethodExecutionOrders;
    std::vector<int> m_BeforeMethodExecutionOrders;
    std::vector<int> m_AfterMethodExecutionOrders;

private:
    void RunOrderList(std::vector<int> order);
};

// The manager of slot 18; null while the slot is empty (or holds another
// class).
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();
