#pragma once
// Optional engine modules plug into the core through three callback lists:
// each module's registration function adds a registration hook, an
// initialiser and a clean-up. Engine initialisation runs the initialisers,
// engine clean-up the clean-ups; modules register once.
#include "Runtime/ObjectModel/Containers/CallbackList.h"

class ModuleRegistry;

using ModuleCallback = void (*)();
// Run once, after every module has registered.
using ModuleRegistryCallback = void (*)(ModuleRegistry* registry);
// A program's module list: calls each module's registration function, in
// the engine's fixed order.
using ModuleListFunction = void (*)();

class ModuleRegistry
{
public:
    CallbackList<ModuleCallback> initializers;
    // Every module adds a function that does nothing; nothing runs the list.
    CallbackList<ModuleCallback> registrationHooks;
    CallbackList<ModuleCallback> cleanups;
    CallbackList<ModuleRegistryCallback> afterRegistration;

    // The first call runs the module list, then the start-up table's init
    // pass (for entries registered since the first pass), then the
    // after-registration list; later calls do nothing. The core names no
    // module: the program that links them (the shell) passes its list before
    // engine initialisation, tests pass their own; a first call without one
    // keeps the modules registered so far.
    void EnsureRegistered(ModuleListFunction moduleList = nullptr);
    bool AreModulesRegistered() const { return m_ModulesRegistered; }

private:
    bool m_ModulesRegistered = false;
};

// Created on first use; destroyed by the start-up table's clean-up pass.
// Null only when its memory could not be had.
ModuleRegistry* GetModuleRegistry();

// What every module's registration function does: the hook, the
// initialiser and the clean-up, in that order. A full list reports and
// keeps the ones it has.
void RegisterModule(ModuleCallback registrationHook, ModuleCallback initializer, ModuleCallback cleanup);

// Engine initialisation and clean-up: make sure the modules are registered,
// then run the initialisers (clean-ups) in registration order.
void RunModuleInitializers();
void RunModuleCleanups();
