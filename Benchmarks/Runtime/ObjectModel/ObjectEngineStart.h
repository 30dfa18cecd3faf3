#pragma once
// The object model's start-up for benchmark programs, run once however
// many benchmarks of the program ask for it.
#include "Runtime/ObjectModel/Objects/ClassRegistry.h"
#include "Runtime/ObjectModel/Objects/MessageHandler.h"
#include "Runtime/ObjectModel/Objects/Object.h"

inline void StartObjectEngineForBenchmarks()
{
    static const bool started = [] {
        InitializeObjectSystem();
        RegisterClassList();
        RegisterAllClasses();
        MessageHandler::Create();
        CallInitializeClassCallbacks();
        CallPostInitializeClassCallbacks();
        MessageHandler::BuildTable();
        return true;
    }();
    (void)started;
}
