/*
 * Runs static script methods from lists of indices held in the data. An order entry selects a
 * method record, which leads to a class record and from there to the assembly and namespace names;
 * the scripting layer then looks up class and method by name, and the method is invoked.
 * ExecuteInitializeOnLoad picks the pair of lists for the phase, and an entry that can't be
 * resolved is skipped without stopping the rest.
 */
#include "Runtime/Player/RuntimeInitializeOnLoadManager.h"

#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/ObjectTransfer.h"
#include "Runtime/ObjectModel/Objects/ScriptBridgeHooks.h"
#include "Runtime/Serialization/Transfer/SerializeTraitsSTL.h"

namespace
{
// Gives null for an index outside the list. The pointer aims into the vector, so it's good only
// until that vector changes.
template <class T> const T* Element(const std::vector<T>& list, int index)
{
    return index >= 0 && size_t(index) < list.size() ? &list[size_t(index)] : nullptr;
}

void LogBadIndex(const char* list, int index)
{
    LogError(("RuntimeInitializeOnLoad: index " + std::to_string(index) + " is outside " + list).c_str());
}
} // namespace

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(bool beforeSceneLoad)
{
    if (beforeSceneLoad)
    {
        RunOrderList(m_BeforeOrvexMethodExecutionOrders);
        RunOrderList(m_BeforeMethodExecutionOrders);
    }
    else
    {
        RunOrderList(m_AfterOrvexMethodExecutionOrders);
        RunOrderList(m_AfterMethodExecutionOrders);
    }
}

// The list is a copy: a method may change the manager.
void RuntimeInitializeOnLoadManager::RunOrderList(std::vector<int> order)
{
    // Say an entry is 2: m_ClassMethodInfos[2] may hold class index 1, and m_ClassInfos[1] then
    // gives the two name indices. The pointers are fetched anew for each entry and last used
    // before the invocation, so a method that changes these vectors can't leave a stale one in
    // use.
    for (int index : order)
    {
        // Indices come from data: one outside its list skips the method.
        const RuntimeInitializeMethodInfo* method = Element(m_ClassMethodInfos, index);
        if (method == nullptr)
        {
            LogBadIndex("m_ClassMethodInfos", index);
            continue;
        }
        const RuntimeInitializeClassInfo* classInfo = Element(m_ClassInfos, method->m_ClassIndex);
        if (classInfo == nullptr)
        {
            LogBadIndex("m_ClassInfos", method->m_ClassIndex);
            continue;
        }
        const std::string* assembly = Element(m_AssemblyNames, classInfo->m_AssemblyNameIndex);
        if (assembly == nullptr)
        {
            LogBadIndex("m_AssemblyNames", classInfo->m_AssemblyNameIndex);
            continue;
        }
        const std::string* nameSpace = Element(m_NamespaceNames, classInfo->m_NamespaceIndex);
        if (nameSpace == nullptr)
        {
            LogBadIndex("m_NamespaceNames", classInfo->m_NamespaceIndex);
            continue;
        }
        ScriptingClassPtr klass =
            ScriptingFindClass(assembly->c_str(), nameSpace->c_str(), classInfo->m_ClassName.c_str());
        // A class or method the scripting layer doesn't find is passed over without a log line
        // here, unlike a bad index.
        if (klass == nullptr)
            continue;
        ScriptingMethodPtr script = ScriptingFindMethod(klass, method->m_MethodName.c_str(), -1);
        if (script == nullptr)
            continue;
        // A script exception is logged by the invocation; the next runs.
        ScriptingInvokeStaticMethod(script);
    }
}

template <class TransferFunction> void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        // No references.
    }
    else
    {
        transfer.SetVersion(1);
        TRANSFER(m_AssemblyNames);
        TRANSFER(m_NamespaceNames);
        transfer.Align();
        TRANSFER(m_ClassInfos);
        transfer.Align();
        TRANSFER(m_ClassMethodInfos);
        transfer.Align();
        // Both engine lists are stored first, which isn't the order in which the lists run.
        TRANSFER(m_BeforeOrvexMethodExecutionOrders);
        TRANSFER(m_AfterOrvexMethodExecutionOrders);
        TRANSFER(m_BeforeMethodExecutionOrders);
        TRANSFER(m_AfterMethodExecutionOrders);
        transfer.Align();
    }
}

ORVEX_IMPLEMENT_TRANSFER(RuntimeInitializeOnLoadManager)

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    GameManager* manager = GetGameManager(kRuntimeInitializeOnLoadManager);
    return manager != nullptr && manager->IsDerivedFromClass(kClassIDRuntimeInitializeOnLoadManager)
               ? static_cast<RuntimeInitializeOnLoadManager*>(manager)
               : nullptr;
}
