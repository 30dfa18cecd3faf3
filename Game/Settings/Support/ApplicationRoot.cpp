/*
 * Builds the application's long-lived objects and swaps levels, one at a time. Awake creates the
 * two persistent objects, then Start enters the Game level through ChangeLevel, which unloads a
 * current level before loading the next. A level is a prefab whose path is found by the level's
 * enum value and whose ControllerBase is set up after loading and torn down before destruction.
 * The first persistent object is told of loading and unloading; a prefab that is not found is
 * logged and does not stop the sequence.
 */
#include "Game/Settings/Support/ApplicationRoot.h"

#include "Game/Services/Core/DravikLog.h"
#include "Game/Services/Core/ResourceUtil.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/GC.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/SerializationAttributes.h"

ZELKOR_REGISTER_ENUM(Quenmoor::GameLevel, "", "GameLevel", "Game")
{
    b.Value("None", Quenmoor::GameLevel::None);
    b.Value("Game", Quenmoor::GameLevel::Game);
}

ZELKOR_REGISTER_CLASS(Quenmoor::PersistentObject, "", "PersistentObject", "Game")
{
    using Quenmoor::PersistentObject;
    ZELKOR_METHOD(SetUp);
    ZELKOR_METHOD(OnLevelUnloaded);
    ZELKOR_METHOD(OnLevelLoading);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ApplicationRoot, "", "ApplicationRoot", "Game")
{
    using OrvexEngine::SerializeField;
    using Quenmoor::ApplicationRoot;
    ZELKOR_FIELD(currentLevel, Private);
    ZELKOR_FIELD(firstPersistentPath, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(firstPersistent, Private);
    ZELKOR_FIELD(secondPersistentPath, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(secondPersistent, Private);
    ZELKOR_FIELD(levelPrefabPaths, Private).Attribute<SerializeField>();
    ZELKOR_FIELD(levelController, Private);
    ZELKOR_STATIC_FIELD(Instance, Public);
    ZELKOR_METHOD(OnHook);
    ZELKOR_METHOD(OnAwake);
    ZELKOR_METHOD(ChangeLevel);
    ZELKOR_METHOD(LoadLevel);
    ZELKOR_METHOD(UnloadLevel);
}

namespace Quenmoor
{

using Dravik::DravikLog;

zelkor::EngineRef<ApplicationRoot> ApplicationRoot::Instance;

namespace
{
PersistentObject* MakePersistent(System::String* path, System::String* missingText)
{
    PersistentObject* made = Dravik::ResourceUtil::InstantiateComponent<PersistentObject>(path);
    // A missing prefab is logged and its empty result still returned, so later users must test it
    // before calling.
    if (OrvexEngine::Object::op_Implicit(made))
        made->SetUp();
    else
        DravikLog::LogError(ControllerBase::LogTag(), missingText, path);
    return made;
}
} // namespace

void ApplicationRoot::Ctor()
{
    ZelkorBehaviour::Ctor();
    currentLevel = GameLevel::None;
    firstPersistentPath = ZSTR("");
    secondPersistentPath = ZSTR("");
    levelPrefabPaths = System::Collections::Generic::List<System::String*>::New();
}

void ApplicationRoot::Awake()
{
    // Set before OnAwake so that code run from that hook can already reach the instance; the
    // persistent objects are not made until after it.
    Instance = this;
    OnAwake();
    firstPersistent = MakePersistent(firstPersistentPath, ZSTR("First persistent prefab not found: {0}"));
    secondPersistent = MakePersistent(secondPersistentPath, ZSTR("Second persistent prefab not found: {0}"));
}

void ApplicationRoot::Start()
{
    ChangeLevel(GameLevel::Game);
}

void ApplicationRoot::ChangeLevel(GameLevel level)
{
    // On the first change there is no level to unload, so the cleanup is skipped.
    if (currentLevel != GameLevel::None)
    {
        UnloadLevel();
        // Collecting first drops managed objects that may still refer to the old level's assets,
        // so the unused-asset pass can free more.
        System::GC::Collect();
        OrvexEngine::Resources::UnloadUnusedAssets();
    }
    currentLevel = level;
    LoadLevel();
}

void ApplicationRoot::LoadLevel()
{
    if (firstPersistent)
        firstPersistent->OnLevelLoading();
    // The enum value is the index: with two paths, levels 0 and 1 have one and level 2 is logged
    // as an error. A null list counts as empty.
    const int32_t index = static_cast<int32_t>(currentLevel);
    const int32_t count = levelPrefabPaths ? levelPrefabPaths->get_Count() : 0;
    // A negative level names no path either.
    if (index < 0 || index >= count)
    {
        DravikLog::LogError(ControllerBase::LogTag(), ZSTR("Level {0} has no prefab path (there are {1})"), index,
                            count);
        return;
    }
    System::String* path = (*levelPrefabPaths)[index];
    levelController = Dravik::ResourceUtil::InstantiateComponent<ControllerBase>(path);
    if (levelController)
        levelController->SetUp();
    else
        DravikLog::LogError(ControllerBase::LogTag(), ZSTR("Level prefab not found: {0}"), path);
}

void ApplicationRoot::UnloadLevel()
{
    // A level whose prefab did not load, or a first persistent object that
    // did not, was reported then; the next level still loads.
    if (levelController)
        levelController->TearDown();
    if (firstPersistent)
        firstPersistent->OnLevelUnloaded();
    // Destroyed last, so the controller still exists during its own TearDown and the persistent
    // object's notice, and at once, so ChangeLevel's collection runs after it is gone.
    if (levelController)
        OrvexEngine::Object::DestroyImmediateKeepAssets(levelController->get_gameObject());
}

} // namespace Quenmoor
