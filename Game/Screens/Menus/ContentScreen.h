#pragma once
// ScreenLinkButton: a button that opens the screen its scene names.
// ContentScreen: a menu screen showing the content view for the key its
// context gives; its view is made on the first show and kept. Showing it
// blocks the post-run prompt that points here.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class ContentListView;

class ScreenLinkButton : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ScreenLinkButton, OrvexEngine::ZelkorBehaviour)

    static System::String* ClickMethodName() { return ZSTR("OnClick"); }

    void Awake();
    void OnClick();

    System::String* targetScreen;
    zelkor::EngineRef<UIPressButton> button;
};

class ContentScreen : public MenuScreenBase
{
    ZELKOR_CLASS(ContentScreen, MenuScreenBase)

    // Fixed texts; other screens open this one by ScreenKey().
    static System::String* ScreenKey() { return ZSTR("Content"); }
    static System::String* ContentKeyName() { return ZSTR("content"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* Title() { return ZSTR("News"); }

    void Ctor();

    void Build() override;
    void Enter(Dravik::JsonObject* context) override;
    void Open(Dravik::JsonObject* context) override;
    void ShowContent();
    // The back key leaves it, as the header's back button does.
    void OnBack() override { LeaveCurrentScreen(); }

    zelkor::EngineRef<OrvexEngine::GameObject> contentViewPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> contentParent;
    zelkor::EngineRef<ContentListView> contentView;
    System::String* contentKey;
};

} // namespace Quenmoor
