/*
 * A static flag lets several benchmarks ask for the bring-up in any order: the first call starts
 * the collector, silences the console and registers the classes, and later calls return at once.
 * NewObject depends on that having happened, because it produces objects by class ID.
 */
#pragma once
// The object model with the animation classes, brought up once for every
// benchmark of this program, and game objects made in code.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/FilesThreadsJobs/Utilities/Log.h"
#include "Runtime/ObjectModel/Objects/GameObject.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/ObjectModel/Transforms/Transform.h"
#include "Tests/Common/ObjectModelHarness.h"

#include <gc/gc.h>

#include <cstdarg>
#include <string>

inline int QuietBenchmarkConsole(int, const char*, va_list)
{
    return 0;
}

inline void BringUpAnimationBenchmarks()
{
    static bool up = false;
    if (up)
        return;
    up = true;
    GC_INIT();
    SetConsoleHandler(&QuietBenchmarkConsole);
    BringUpObjectModel({ClassOf<AnimationClip>(&AnimationClip::InitializeClass),
                        ClassOf<Animation>(&Animation::InitializeClass, &Animation::CleanupClass)});
    Animation::PostInitializeClass();
}

inline GameObject* NewObject(const std::string& name, GameObject* parent)
{
    auto* go = static_cast<GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectInsertLocked));
    go->Reset();
    go->SetName(name.c_str());
    AddComponentToGameObject(*go, kClassIDTransform);
    go->WakeAfterLoad(kAwakeMadeInCode);
    // The parent is set before Activate, so the object already sits in its hierarchy when it
    // becomes active.
    if (parent != nullptr)
        go->GetTransform()->SetParent(parent->GetTransform());
    go->Activate();
    return go;
}
