/*
 * Places a panel inside a hosting screen and offers two static ways to open other screens through
 * GameUIManager. Init must run before code relies on rect or owner, while ShowStatus needs only
 * statusLabel. The two open methods touch no panel state, so they also work without a panel
 * instance, and without a live manager they do nothing. The registration blocks make the fields
 * and methods known to the script runtime by name.
 */
#include "Game/Screens/Store/StorePanelBase.h"

#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::StorePanelBase, "", "StorePanelBase", "Game")
{
    using Quenmoor::StorePanelBase;
    ZELKOR_FIELD(panelMode, Public);
    ZELKOR_FIELD(statusLabel, Public);
    ZELKOR_FIELD(rect, Private);
    ZELKOR_FIELD(owner, Private);
    ZELKOR_METHOD(Init);
    ZELKOR_METHOD(OnShown);
    ZELKOR_METHOD(OnHidden);
    ZELKOR_METHOD(OnStoreChanged);
    ZELKOR_METHOD(ShowStatus);
    ZELKOR_METHOD(OnBack);
}

ZELKOR_REGISTER_CLASS(Quenmoor::StoreEntryPanel, "", "StoreEntryPanel", "Game")
{
    using Quenmoor::StoreEntryPanel;
    ZELKOR_STATIC_FIELD(panelName, Public);
    ZELKOR_METHOD(OpenStoreScreen);
    ZELKOR_METHOD(OnOpenPressed);
    ZELKOR_METHOD(StoreContext);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LinkedScreenEntryPanel, "", "LinkedScreenEntryPanel", "Game")
{
    using Quenmoor::LinkedScreenEntryPanel;
    ZELKOR_STATIC_FIELD(panelName, Public);
    ZELKOR_METHOD(OpenLinkedScreen);
    ZELKOR_METHOD(OnOpenPressed);
}

namespace Quenmoor
{

using System::String;

String* StoreEntryPanel::panelName = ZSTR("StoreEntry");
String* LinkedScreenEntryPanel::panelName = ZSTR("LinkedScreenEntry");

// Both entry panels run this from their own Ctor, so they start with the same mode.
void StorePanelBase::Ctor()
{
    ZelkorBehaviour::Ctor();
    panelMode = 2;
}

void StorePanelBase::Init(OrvexEngine::GameObject* container, OrvexEngine::ZelkorBehaviour* hostScreen)
{
    owner = hostScreen;
    rect = GetComponent<UIAnchoredRect>();
    // Without a UIAnchoredRect or a live container the panel keeps its placement; owner is set
    // either way.
    if (rect && OrvexEngine::Object::op_Implicit(container))
        rect->SetAnchor(container, 0, 0, 0, 0);
}

void StorePanelBase::ShowStatus(String* text)
{
    if (!statusLabel)
        return;
    // An inactive label is switched on along with the new text, so callers need not show it first.
    statusLabel->get_gameObject()->SetActive(true);
    statusLabel->set_text(text);
}

void StoreEntryPanel::OpenStoreScreen(bool highlight)
{
    if (GameUIManager* ui = GameUIManager::Current().Get(); OrvexEngine::Object::op_Implicit(ui))
        ui->OpenScreen(StoreScreenName(), StoreContext(highlight));
}

// OpenStoreScreen(true) gives section 0, fromPanel true, fromMain true and highlight true; a press
// of the button differs only in highlight, which is false.
Dravik::JsonObject* StoreEntryPanel::StoreContext(bool highlight)
{
    // The store's first section, opened as from the main screen.
    auto* context = Dravik::JsonObject::New();
    context->Add(SectionKey(), zelkor::Box(int32_t{0}));
    context->Add(FromPanelKey(), zelkor::Box(true));
    context->Add(ZSTR("fromMain"), zelkor::Box(true));
    context->Add(HighlightKey(), zelkor::Box(highlight));
    return context;
}

void LinkedScreenEntryPanel::OpenLinkedScreen()
{
    if (GameUIManager* ui = GameUIManager::Current().Get(); OrvexEngine::Object::op_Implicit(ui))
        ui->OpenScreen(LinkedScreenName(), nullptr);
}

} // namespace Quenmoor
