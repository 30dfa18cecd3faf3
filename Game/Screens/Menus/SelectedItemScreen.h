#pragma once
// SelectedItemScreen: the menu screen of the item the player has selected:
// its preview image (downloaded on demand, with a progress bar), its name
// and description, a scrolling list of tiles built from prefabs (each tile
// decides whether it shows), a count badge and a shortcut to another
// screen. The preview's download answers are heard only while it is shown.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class CatalogueObject;
class TweenAlpha;
class UIFillBar;
class UIGridLayout;
class UIScroller;
class UITextureWidget;

// A tile of the screen: it refreshes, says whether it is available, and
// hears the screen's close.
class SelectedItemTile : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SelectedItemTile, OrvexEngine::ZelkorBehaviour)

    virtual void Refresh() {}
    virtual bool IsAvailable() { return true; }
    virtual void OnSelected() {}
    virtual void OnScreenClosed() {}
};

class SelectedItemScreen : public MenuScreenBase
{
    ZELKOR_CLASS(SelectedItemScreen, MenuScreenBase)

    using Tiles = System::Collections::Generic::List<zelkor::EngineRef<SelectedItemTile>>;

    static constexpr float kMinProgress = 0.01f;
    static constexpr int32_t kMaxBadge = 99;

    // Fixed texts and names; the content's contract.
    static System::String* Title() { return ZSTR("My runner"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* BackMethod() { return ZSTR("LeaveCurrentScreen"); }
    static System::String* SecondLabel() { return ZSTR("Boost"); }
    static System::String* SecondMethod() { return ZSTR("OnLoggedShortcut"); }
    static System::String* ShortcutScreen() { return ZSTR("CharacterStore"); }
    static System::String* LoggedShortcutScreen() { return ZSTR("Upgrades"); }
    static System::String* NavigationEvent() { return ZSTR("SelectedItemShortcut"); }
    static System::String* NoTileMessage() { return ZSTR("A tile prefab has no tile"); }
    static System::String* NoPrefabsMessage() { return ZSTR("No tile prefabs"); }
    static System::String* LogTag() { return ZSTR("SelectedItem"); }

    void Ctor();

    void Build() override;
    void BuildTiles();
    void ClearGrid();
    void Enter(Dravik::JsonObject* context) override;
    void Leave(bool hide) override;
    void OnDestroy();
    void DropImageHandlers();
    void Open(Dravik::JsonObject* context) override;
    void Close() override;
    // The back key leaves as the header's back button does.
    void OnBack() override { LeaveCurrentScreen(); }
    // The close with its flag: with clear, the preview goes too.
    void CloseWithFlag(bool clear);
    void RefreshAll();
    void UpdatePreview();
    static bool IsSelectedItem(int32_t key);
    void OnPreviewLoaded(int32_t key);
    void OnPreviewFailed(int32_t key, System::String* message);
    void OnPreviewProgress(int32_t key, float fraction);
    void UpdateBadge();
    void OnShortcutPressed();
    void OnHeaderActionA();
    void OnHeaderActionB();
    void OnLoggedShortcut();

    zelkor::EngineRef<UITextureWidget> previewTexture;
    zelkor::EngineRef<OrvexEngine::GameObject> previewPlaceholder;
    zelkor::EngineRef<UILabel> nameWithDescriptionLabel;
    zelkor::EngineRef<UILabel> nameWithoutDescriptionLabel;
    zelkor::EngineRef<UILabel> itemDescription;
    zelkor::EngineRef<OrvexEngine::Component> badgeBackground2;
    zelkor::EngineRef<UILabel> tileBadgeLabel;
    zelkor::EngineRef<UIPressButton> shortcutButton;
    zelkor::EngineRef<OrvexEngine::GameObject> hiddenOnBuild;
    zelkor::EngineRef<UIScroller> tileScroller;
    zelkor::EngineRef<UIGridLayout> tileGrid;
    System::Array<OrvexEngine::GameObject*>* tilePrefabs;
    Tiles* tiles;
    zelkor::EngineRef<UIFillBar> previewProgressBar;
    zelkor::EngineRef<TweenAlpha> previewProgressFade;
    bool subscribed;
    // The handlers, made once so that removing them finds them.
    System::Delegate<void(int32_t)>* loadedHandler;
    System::Delegate<void(int32_t, System::String*)>* failedHandler;
    System::Delegate<void(int32_t, float)>* progressHandler;
    ScreenBase::Callback* shortcutHandler;
};

} // namespace Quenmoor
