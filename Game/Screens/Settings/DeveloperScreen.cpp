/*
 * Wires the panel's buttons to handlers by method name each time the screen is entered. The
 * handlers then work through the UI manager: the page buttons share OpenPage, the set preview
 * passes a context, and the track section view is toggled as an overlay.
 */
#include "Game/Screens/Settings/DeveloperScreen.h"

#include "Game/Data/Commands/ConfigScriptCommand.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/SetPreviewTestScreen.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Quality/DeviceSettings.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::DeveloperScreen, "", "DeveloperScreen", "Game")
{
    using Quenmoor::DeveloperScreen;
    ZELKOR_FIELD(debugScale, Private);
    ZELKOR_FIELD(debugStep, Private);
    ZELKOR_FIELD(runnerDetailLabel, Public);
    ZELKOR_FIELD(effectDetailLabel, Public);
    ZELKOR_FIELD(qualityButton, Public);
    ZELKOR_FIELD(pageButtons, Public);
    ZELKOR_FIELD(setPreviewButton, Public);
    ZELKOR_FIELD(trackSectionButton, Public);
    ZELKOR_FIELD(trackSectionViewPrefab, Public);
    // These names are also spelled out in the strings given to BindButtonMethod, so a renamed
    // handler must be changed in both places.
    ZELKOR_METHOD(ShowQualityValues);
    ZELKOR_METHOD(OpenCurrencyPage);
    ZELKOR_METHOD(OpenActionPage);
    ZELKOR_METHOD(OpenChallengePage);
    ZELKOR_METHOD(OpenLogLevelPage);
    ZELKOR_METHOD(OpenSetPreview);
    ZELKOR_METHOD(ShowTrackSections);
}

namespace Quenmoor
{

void DeveloperScreen::Ctor()
{
    debugScale = 1.0f;
    debugStep = 1;
    // With no array, the loop in Enter binds no page buttons.
    pageButtons = nullptr;
    LeavingPanelScreen::Ctor();
}

void DeveloperScreen::Enter(Dravik::JsonObject* context)
{
    LeavingPanelScreen::Enter(context);
    // The quality button is required; the page, set preview and track section buttons may be
    // absent and are then skipped.
    BindButtonMethod(zelkor::NotNull(qualityButton.Get()), QualityMethod(), nullptr);
    // Bounded by both lengths because PageMethod does not check its index: six buttons bind only
    // the first four, three buttons bind three. Empty slots and objects the engine reports as gone
    // are skipped.
    for (int32_t i = 0; pageButtons && i < pageButtons->get_Length() && i < kPageCount; ++i)
        if (UIPressButton* button = (*pageButtons)[i])
            if (OrvexEngine::Object::op_Implicit(button))
                BindButtonMethod(button, PageMethod(i), nullptr);
    if (setPreviewButton)
        BindButtonMethod(setPreviewButton.Get(), SetPreviewMethod(), nullptr);
    if (trackSectionButton)
        BindButtonMethod(trackSectionButton.Get(), TrackSectionsMethod(), nullptr);
}

// The page must be from 0 to kPageCount - 1. The table order fixes which button opens what: index
// 2 gives "OpenChallengePage".
System::String* DeveloperScreen::PageMethod(int32_t page)
{
    static const char* const kNames[kPageCount] = {"OpenCurrencyPage", "OpenActionPage", "OpenChallengePage",
                                                   "OpenLogLevelPage"};
    return System::String::New(kNames[page]);
}

void DeveloperScreen::ShowQualityValues()
{
    // Fetched on each press, so the labels show the profile in force at that moment.
    QualityProfile* current = DeviceSettings::GetCurrent();
    if (runnerDetailLabel)
        runnerDetailLabel->set_text(ConfigScriptCommand::EnumName(current->runnerDetailMode));
    if (effectDetailLabel)
        effectDetailLabel->set_text(ConfigScriptCommand::EnumName(current->effectDetail));
}

// Being static, it has no screen of its own to compare with and closes whatever is on top.
void DeveloperScreen::CloseScreen()
{
    zelkor::NotNull(GameRegistry::uiManager.Get())->CloseTopScreen(nullptr);
}

void DeveloperScreen::OpenSetPreview()
{
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!ui)
        return;
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    context->set_Item(SetPreviewTestScreen::SetModeKey(), zelkor::Box(true));
    ui->OpenScreen(SetPreviewScreenName(), context);
}

void DeveloperScreen::ShowTrackSections()
{
    GameUIManager* ui = GameUIManager::Current().Get();
    if (!ui || !trackSectionViewPrefab)
        return;
    // Any overlay counts, not just the track section view: if one is up, the press removes it and
    // shows nothing new.
    if (ui->overlay)
    {
        ui->RemoveOverlay();
        return;
    }
    ui->ShowOverlay(trackSectionViewPrefab.Get());
    // Tested again because the overlay is shown only if the manager actually holds one after the
    // call.
    if (ui->overlay)
        ui->overlay->Show();
}

void DeveloperScreen::OpenPage(System::String* screenName)
{
    if (!GameRegistry::uiManager)
        return;
    // The pages are no screens of the shipped list: the developer entry
    // adds them (once) before it opens one.
    DebugPage::AddScreenDefinitions(GameRegistry::uiManager.Get());
    GameRegistry::uiManager->OpenScreen(screenName, nullptr);
}

} // namespace Quenmoor
