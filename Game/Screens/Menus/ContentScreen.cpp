/*
 * Opens screens from link buttons and shows the message list for a key taken from the opening
 * context. Build sets up the buttons, Enter stores the key and has ShowContent make or reuse the
 * list view, and Open has the view read the queue again. A link button passes no context, so a
 * content screen entered that way has the empty key and lists everything.
 */
#include "Game/Screens/Menus/ContentScreen.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/SaveData.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/ContentListView.h"
#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ScreenLinkButton, "", "ScreenLinkButton", "Game")
{
    using Quenmoor::ScreenLinkButton;
    ZELKOR_FIELD(targetScreen, Public);
    ZELKOR_FIELD(button, Public).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnClick);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ContentScreen, "", "ContentScreen", "Game")
{
    using Quenmoor::ContentScreen;
    ZELKOR_FIELD(contentViewPrefab, Public);
    ZELKOR_FIELD(contentParent, Public);
    ZELKOR_FIELD(contentView, Public).NotSerialized();
    ZELKOR_FIELD(contentKey, Public).NotSerialized();
    ZELKOR_METHOD(ShowContent);
}

namespace Quenmoor
{

using System::String;

void ScreenLinkButton::Awake()
{
    button = GetComponent<UIPressButton>();
    if (!button)
        return;
    // The list is emptied first, so a press makes a single OnClick call even if the button came
    // with handlers of its own.
    button->onClick->Clear();
    button->onClick->Add(zelkor::New<EventDelegate>(this, ClickMethodName()));
}

void ScreenLinkButton::OnClick()
{
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->OpenScreen(targetScreen, nullptr);
}

void ContentScreen::Ctor()
{
    contentKey = String::Empty();
    MenuScreenBase::Ctor();
    // Set after the base's constructor, so a title set there cannot replace it.
    screenTitle = Title();
}

void ContentScreen::Build()
{
    MenuScreenBase::Build();
    SetupButton(headerButton1.Get(), BackLabel(), LeaveMethodName(), kContentText);
    SetupButton(playButton.Get(), PlayLabel(), PlayMethodName(), kContentText);
}

void ContentScreen::Enter(Dravik::JsonObject* context)
{
    MenuScreenBase::Enter(context);
    // No context and a context without the key both give the empty key, so the key of an earlier
    // visit is not carried over.
    contentKey = context ? Dravik::JsonDict::GetString(context, ContentKeyName(), String::Empty()) : String::Empty();
    ShowContent();
    // Once seen, the post-run prompt that points here is not offered again.
    if (GameDataManager* data = GameDataManager::GetInstance(); data && data->saveData)
        data->saveData->promptFlagH = true;
}

void ContentScreen::ShowContent()
{
    if (!contentView)
    {
        OrvexEngine::GameObject* instance = UITools::AddChild(contentParent.Get(), contentViewPrefab.Get());
        if (OrvexEngine::Object::op_Implicit(instance))
        {
            contentView = instance->GetComponent<ContentListView>();
            // The rect is looked up only once the list view is found; an instance without a rect
            // keeps the placement AddChild gave it.
            UIAnchoredRect* rect = contentView ? instance->GetComponent<UIAnchoredRect>() : nullptr;
            if (OrvexEngine::Object::op_Implicit(rect))
                rect->SetAnchor(contentParent.Get(), 0, 0, 0, 0);
        }
    }
    if (contentView)
        contentView->ShowFor(contentKey);
}

void ContentScreen::Open(Dravik::JsonObject* context)
{
    MenuScreenBase::Open(context);
    ShowPlayButton();
    // Messages may have come or gone since the view was last filled. Refresh uses the key the view
    // was last given and reuses its rows.
    if (contentView)
        contentView->Refresh();
}

} // namespace Quenmoor
