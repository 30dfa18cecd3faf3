/*
 * Starts the object engine with the animation classes and the script bridge before each test and
 * takes both down after it. The class list has to be complete before the engine starts, and the
 * bridge comes after the engine and its manager. On the way down the objects go first and the
 * bridge second. ScriptOf and NewClip work only between the two.
 */
#pragma once
// The object model with the animation and animator classes, and the bridge
// up, so the engine objects get their OrvexEngine script objects.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorControllerPlayable.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Meshes/Renderer.h"
#include "Tests/Runtime/Animator/Runtime/ControllerTestSupport.h"
#include "Runtime/ObjectModel/Objects/DelayedCallManager.h"
#include "Runtime/ObjectModel/Objects/ObjectOperations.h"
#include "Runtime/Zelkor/ScriptingBridge.h"
#include "Runtime/Zelkor/ScriptingManager.h"
#include "Runtime/Zelkor/ScriptingObjects.h"
#include "Tests/Common/EngineTestSupport.h"
#include "Tests/Runtime/ObjectModel/Objects/ObjectTestSupport.h"

#include "Platform/ScriptRuntime/Core/TypeOf.h"

#include <gtest/gtest.h>

#include <memory>

class AnimationBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<ExtraClass> classes = objecttest::StandardTestClasses();
        classes.push_back(ClassOf<AnimationClip>(&AnimationClip::InitializeClass));
        classes.push_back(ClassOf<Animation>(&Animation::InitializeClass, &Animation::CleanupClass));
        classes.push_back(ClassOf<RuntimeAnimatorController>());
        classes.push_back(ClassOf<AnimatorController>(&AnimatorController::InitializeClass));
        classes.push_back(ClassOf<Avatar>());
        RegisterDirectorClasses();
        classes.push_back(ClassOf<Animator>(&Animator::InitializeClass));
        classes.push_back(ClassOf<Renderer>(&Renderer::InitializeClass));
        objecttest::StartObjectEngine(classes);
        Animation::PostInitializeClass();
        SetGameManager(kDelayedCallManager, CreateGameManager(kClassIDDelayedCallManager));
        manager = std::make_unique<ScriptingManager>();
        // Keeps what the bridge writes while starting out of the test's output.
        ConsoleCapture quiet;
        StartScriptBridge(*manager);
    }
    void TearDown() override
    {
        // Graph removals are processed twice: here while the objects still exist, and again after
        // the engine has stopped, when destroyed objects may have queued more. The reset has to
        // come after both.
        DirectorManager::Get().ProcessPendingGraphRemovals();
        if (DelayedCallManager* delayed = GetDelayedCallManager())
            delayed->ClearAll();
        objecttest::StopObjectEngine();
        StopScriptBridge();
        manager.reset();
        DirectorManager::Get().ProcessPendingGraphRemovals();
        DirectorManager::Get().Reset();
    }

    // Repeated calls for one object give the same script object. The cast is unchecked, so the
    // caller has to name the right script class.
    template <class Script> Script* ScriptOf(Object* object)
    {
        return static_cast<Script*>(ToZelkor(GetOrCreateScriptObjectOf(object)));
    }
    AnimationClip* NewClip(const char* name)
    {
        auto* clip =
            static_cast<AnimationClip*>(Produce(kClassIDAnimationClip, 0, kMemAnimation, kCreateObjectInsertLocked));
        clip->SetName(name);
        // The name and the legacy flag are set before the clip is woken, so WakeAfterLoad finds
        // them in place.
        clip->m_Legacy = true;
        clip->WakeAfterLoad(kAwakeMadeInCode);
        return clip;
    }

    std::unique_ptr<ScriptingManager> manager;
};
