#pragma once
// MenuScreenBase: the common frame of the menu screens. Build (once, when
// the screen is loaded) instantiates the shared header under the screen,
// anchors it and finds its title, two balances, three header buttons with
// their count badges and the extra button by their object names; with
// offerModeChoice it also builds the mode chooser that slides out of the
// play button. Every opening shows the current balances, so a screen that
// was inactive when the manager refreshed them is still up to date.
#include "Game/Screens/Menus/LeavingPanelScreen.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class ModeChooserList;
class UIAnchoredRect;
class UILabel;
class UIPressButton;

class MenuScreenBase : public LeavingPanelScreen
{
    ZELKOR_CLASS(MenuScreenBase, LeavingPanelScreen)

    // Resource paths, object names and texts of the header; the content's contract.
    static System::String* HeaderPrefabPath() { return ZSTR("UI/MenuHeader"); }
    static System::String* ChooserPrefabPath() { return ZSTR("UI/ModeChooser"); }
    static System::String* DefaultTitle() { return ZSTR("Menu"); }
    static System::String* TitleLabelName() { return ZSTR("HeaderTitle"); }
    static System::String* CurrencyLabel0Name() { return ZSTR("CurrencyLabel0"); }
    static System::String* CurrencyLabel1Name() { return ZSTR("CurrencyLabel1"); }
    static System::String* HeaderButton1Name() { return ZSTR("HeaderButton1"); }
    static System::String* HeaderButton2Name() { return ZSTR("HeaderButton2"); }
    static System::String* PlayButtonName() { return ZSTR("PlayButton"); }
    static System::String* ExtraButtonName() { return ZSTR("ExtraButton"); }
    static System::String* BadgeLabelName() { return ZSTR("Badge"); }
    static System::String* BadgeFallbackText() { return ZSTR("0"); }
    static System::String* PlayLabel() { return ZSTR("Play"); }
    static System::String* PlayMethodName() { return ZSTR("OnPlay"); }
    static System::String* SecondTabScreenName() { return ZSTR("TabbedScreen"); }
    static System::String* TabKey() { return ZSTR("tab"); }
    static constexpr int32_t kSecondTab = 2;

    void Ctor();

    // Screen hooks: the header is built once, on load; every opening shows
    // the balances; a close also closes the chooser.
    void OnLoaded() override;
    void Open(Dravik::JsonObject* context) override;
    void Show() override;
    void Close() override;

    // Subclasses override it and call it first.
    virtual void Build();
    void UpdateCurrencies();
    void RefreshTitle();
    void ShowPlayButton();

    // The header's parts, in the order Build calls them.
    void AnchorHeader();
    void FindHeaderLabels();
    void FindHeaderButtons();
    static UILabel* FindBadgeLabel(UIPressButton* button);
    // Count above 0 shows it as the badge; else the badge hides.
    static void SetBadge(UIPressButton* button, UILabel* badge, int32_t count);
    void SetBadge1(int32_t count);
    void SetBadge2(int32_t count);
    void SetPlayBadge(int32_t count);
    void OpenSecondTab();

    // The mode chooser.
    virtual void BuildModeChooser();
    virtual void OnPlay();

    System::String* headerPrefabPath;
    zelkor::EngineRef<OrvexEngine::GameObject> header;
    bool offerModeChoice;
    zelkor::EngineRef<OrvexEngine::GameObject> chooserPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> chooser;
    zelkor::EngineRef<ModeChooserList> chooserList;
    System::String* screenTitle;
    zelkor::EngineRef<UIPressButton> headerButton1;
    zelkor::EngineRef<UIPressButton> headerButton2;
    zelkor::EngineRef<UIPressButton> playButton;
    zelkor::EngineRef<UILabel> headerBadge1;
    zelkor::EngineRef<UILabel> headerBadge2;
    zelkor::EngineRef<UILabel> playBadge;
    zelkor::EngineRef<UIAnchoredRect> headerAnchor;
    zelkor::EngineRef<UILabel> headerTitleLabel;
    zelkor::EngineRef<UILabel> currencyLabel0;
    zelkor::EngineRef<UILabel> currencyLabel1;
    zelkor::EngineRef<UIPressButton> headerExtraButton;
};

} // namespace Quenmoor
