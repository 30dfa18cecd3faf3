#pragma once
// ApplicationRoot: the one behaviour of the first scene that lives as long
// as the application. It makes the two persistent objects from prefabs when
// it wakes and switches between levels, each a prefab whose main component
// is a level controller: leaving one tears its controller down, destroys it
// and releases what nothing uses any more before the next one is made.
#include "Game/Settings/Support/ControllerBase.h"

namespace Quenmoor
{

enum class GameLevel : int32_t
{
    None = 0,
    Game = 1,
};

// A persistent object of the first scene (the services, the interface): set
// up once, told when levels load and unload.
class PersistentObject : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(PersistentObject, OrvexEngine::ZelkorBehaviour)

    virtual void SetUp() {}
    virtual void OnLevelUnloaded() {}
    virtual void OnLevelLoading() {}
};

class ApplicationRoot : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ApplicationRoot, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    virtual void OnHook(System::Object*) {}
    virtual void Awake();
    virtual void OnAwake() {}
    virtual void ChangeLevel(GameLevel level);
    virtual void LoadLevel();
    virtual void UnloadLevel();
    void Start();

    GameLevel currentLevel;
    System::String* firstPersistentPath;
    zelkor::EngineRef<PersistentObject> firstPersistent;
    System::String* secondPersistentPath;
    zelkor::EngineRef<PersistentObject> secondPersistent;
    System::Collections::Generic::List<System::String*>* levelPrefabPaths;
    zelkor::EngineRef<ControllerBase> levelController;

    static zelkor::EngineRef<ApplicationRoot> Instance;
    static void ResetForTests() { Instance = nullptr; }
};

} // namespace Quenmoor

ZELKOR_ENUM(Quenmoor::GameLevel);
