#include "Game/Seams/SettingsInputAndHelpers.h"

#include "Game/Flow/QMGameRunner.h"
#include "Game/Seams/ScreensPartOne.h"
#include "Game/Seams/TrackAndWorld.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Resources.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ComponentBase, "", "ComponentBase", "Game")
{
    using Quenmoor::ComponentBase;
    ZELKOR_METHOD(TearDown);
    ZELKOR_METHOD(SetUp);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SwipeInput, "", "SwipeInput", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::SessionController, "", "SessionController", "Game")
{
    using Quenmoor::SessionController;
    ZELKOR_FIELD(savePending, Public);
    ZELKOR_METHOD(MarkDirty);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GameRegistry, "", "GameRegistry", "Game")
{
    using Quenmoor::GameRegistry;
    b.Sealed();
    ZELKOR_STATIC_FIELD(sessionController, Public);
    ZELKOR_STATIC_FIELD(uiManager, Public);
    ZELKOR_STATIC_FIELD(gameController, Public);
    ZELKOR_STATIC_FIELD(contentProgressPopup, Public);
    ZELKOR_STATIC_FIELD(regionCatalogue, Public);
    ZELKOR_STATIC_FIELD(goalService, Public);
    ZELKOR_STATIC_FIELD(regionManager, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::GenericJson, "", "GenericJson", "Game")
{
    b.Sealed();
}

namespace Quenmoor
{

zelkor::EngineRef<SessionController> GameRegistry::sessionController;
zelkor::EngineRef<GameUIManager> GameRegistry::uiManager;
zelkor::EngineRef<QMGameRunner> GameRegistry::gameController;
zelkor::EngineRef<OrvexEngine::Component> GameRegistry::contentProgressPopup;
System::Object* GameRegistry::regionCatalogue = nullptr;
System::Object* GameRegistry::goalService = nullptr;
zelkor::EngineRef<RegionManager> GameRegistry::regionManager;

SeamJournal& SettingsJournal()
{
    static SeamJournal s_Journal;
    return s_Journal;
}

void SwipeInput::TearDown()
{
    SettingsJournal().Record("SwipeInput.TearDown");
}

void SwipeInput::SetUp()
{
    SettingsJournal().Record("SwipeInput.SetUp");
}

void SessionController::MarkDirty()
{
    SettingsJournal().Record("SessionController.MarkDirty");
    savePending = true;
}

void GameRegistry::ResetForTests()
{
    sessionController = nullptr;
    uiManager = nullptr;
    gameController = nullptr;
    contentProgressPopup = nullptr;
    regionCatalogue = nullptr;
    goalService = nullptr;
    regionManager = nullptr;
}

namespace detail
{

OrvexEngine::GameObject* InstantiatePrefabObject(System::String* path)
{
    SettingsJournal().Record("InstantiatePrefab " + (path ? path->ToUtf8() : std::string()));
    auto* prefab = zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Resources::Load<OrvexEngine::GameObject>(path));
    if (!OrvexEngine::Object::op_Implicit(prefab))
        return nullptr;
    auto* instance = zelkor::As<OrvexEngine::GameObject>(OrvexEngine::Object::Instantiate<OrvexEngine::Object>(prefab));
    if (!OrvexEngine::Object::op_Implicit(instance))
        return nullptr;
    instance->set_name(path);
    return instance;
}

void ReportMissingPrefabComponent(System::String* path)
{
    Dravik::DravikLog::LogError(ZSTR("Game"), ZSTR("The prefab at {0} has no component of the expected type"), path);
}

} // namespace detail

} // namespace Quenmoor
