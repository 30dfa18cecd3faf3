/*
 * Collects the modules' callbacks and runs them at engine start and clean-up. RegisterModule fills
 * the lists, and RunModuleInitializers and RunModuleCleanups share RunModuleList, which completes
 * registration before it invokes the chosen list. Without a registry they do nothing.
 */
#include "Runtime/ObjectModel/Objects/Modules/ModuleRegistry.h"

#include "Runtime/FilesThreadsJobs/Utilities/StartupCallbacks.h"
#include "Runtime/FilesThreadsJobs/Utilities/StaticInstanceHolder.h"

namespace
{
StaticInstanceHolder<ModuleRegistry> s_ModuleRegistry("", "", kStaticInstanceCreateOnFirstUse, 0, kMemManager, 16);

void RunModuleList(CallbackList<ModuleCallback> ModuleRegistry::*list)
{
    ModuleRegistry* registry = GetModuleRegistry();
    if (registry == nullptr)
        return;
    // Passes no module list, so a program must have handed its own to EnsureRegistered earlier;
    // once this call has completed registration, a list passed later is ignored.
    registry->EnsureRegistered();
    (registry->*list).Invoke();
}
} // namespace

void ModuleRegistry::EnsureRegistered(ModuleListFunction moduleList)
{
    if (m_ModulesRegistered)
        return;
    if (moduleList != nullptr)
        moduleList();
    RunStartupInitPass();
    afterRegistration.Invoke(this);
    // Set last, so AreModulesRegistered still answers false while the after-registration callbacks
    // run.
    m_ModulesRegistered = true;
}

ModuleRegistry* GetModuleRegistry()
{
    return s_ModuleRegistry.Get();
}

void RegisterModule(ModuleCallback registrationHook, ModuleCallback initializer, ModuleCallback cleanup)
{
    ModuleRegistry* registry = GetModuleRegistry();
    if (registry == nullptr)
        return;
    registry->registrationHooks.Register(registrationHook);
    registry->initializers.Register(initializer);
    registry->cleanups.Register(cleanup);
}

void RunModuleInitializers()
{
    RunModuleList(&ModuleRegistry::initializers);
}

void RunModuleCleanups()
{
    RunModuleList(&ModuleRegistry::cleanups);
}
