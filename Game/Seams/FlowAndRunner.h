#pragma once
// Stand-ins for what the game registry and the session controller use of
// the game flow (subsystem 10) that the flow does not offer yet: the
// registry's and the session controller's bases, the scene's reference to
// the game controller, and the game controller's operations that are not
// built yet (the safe-to-save test, the registry's counter, the level
// set-up, the quality refresh, the region it plays, the value an
// interruption restores, its listeners and scene objects at boot and its
// screen object). Journal: FlowJournal().
#include "Game/Seams/SeamJournal.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/String.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class QMGameRunner;

SeamJournal& FlowJournal();

// The base of the game's root behaviour: two texts and a list of names, and
// an initialisation that stores it as the base's instance and runs its own
// start, its name list and its set-up.
class GameBehaviourBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameBehaviourBase, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void Initialize();
    // The overridable step (the registry's start passes 2).
    virtual void OnBaseStep(int32_t value);
    virtual void FillNames(System::Collections::Generic::List<System::String*>* list);

    System::String* firstText;
    System::String* secondText;
    System::Collections::Generic::List<System::String*>* names;

    static zelkor::EngineRef<GameBehaviourBase> baseInstance;
};

// The base of the scene controllers: its start hook does nothing.
class SceneControllerBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SceneControllerBase, OrvexEngine::ZelkorBehaviour)

    virtual void OnStartHook() {}
};

// The scene's reference to its game controller (set in the scene data): the
// registry wires it at boot.
class GameControllerRef : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(GameControllerRef, OrvexEngine::ZelkorBehaviour)

    void RegisterListeners();
    void InitializeSceneObjects();
    // Makes the controller's instance again from its prefab.
    void Reload(int32_t animate);

    zelkor::EngineRef<QMGameRunner> controller;
};

// The game controller's operations the registry and the session need.
class GameControllerOps final : public System::Object
{
    ZELKOR_CLASS(GameControllerOps, System::Object)

    // A run is in progress: the running flag set and not safe to save.
    static bool IsInRun(QMGameRunner* controller);
    static bool IsSafeToSave(QMGameRunner* controller);
    static int32_t GetCounter() { return counter; }
    static void IncrementCounter() { ++counter; }
    static void SetUpLevel(QMGameRunner* controller, System::Object* asset, bool flag);
    static void RefreshQualityComponents(QMGameRunner* controller);
    // The region the controller plays next, with its changed flag.
    static void SetRegion(QMGameRunner* controller, System::String* regionName);
    static void RestoreSavedValue(QMGameRunner* controller);
    static System::Object* GetScreenObject(QMGameRunner* controller);

    static bool safeToSave;
    static int32_t counter;
    static bool regionChanged;
    static void ResetForTests();
};

} // namespace Quenmoor
