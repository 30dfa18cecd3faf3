/*
 * The three behaviours nest: the screen puts headers under its own table and cells under the table
 * of their header. The screen drives the cells from outside; by itself a cell only wires its
 * button in Start and answers the click. Build comes before Open, since it makes the reference
 * atlas map that Open walks. Open fills the lists, Show only refreshes what is in them, and Close
 * empties them again.
 */
#pragma once
// CollectionListScreen: every collection set as a cell (icon, name, fill bar
// of the owned parts, badge of the claimable ones) under its category's
// header, headers in category order whatever order the sets come in. Sets
// of which no part is owned stay out unless flagged to stay visible. The
// set icons come from two atlases loaded, in the device's detail variant,
// on every opening and released on every close.
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"

namespace Quenmoor
{

class CollectionSetRecord;
class ProgressIndicator;
class UIAtlas;
class UIAtlasSprite;
class UIElement;
class UIFillBar;
class UIScroller;
class UITableLayout;

// cellTable is the one part a header cannot do without: TableForCategory destroys a header that
// lacks it. A missing title label or divider is tolerated.
class CollectionCategoryHeader : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CollectionCategoryHeader, OrvexEngine::ZelkorBehaviour)

    void SetTitle(System::String* text);

    zelkor::EngineRef<UILabel> titleLabel;
    zelkor::EngineRef<UITableLayout> cellTable;
    zelkor::EngineRef<OrvexEngine::GameObject> divider;
};

class CollectionSetCell : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(CollectionSetCell, OrvexEngine::ZelkorBehaviour)

    using AtlasList = System::Collections::Generic::List<UIAtlas*>;

    // Limits the number written on the badge, not the count of claimable parts behind it.
    static constexpr int32_t kBadgeCap = 99;
    // Has to match the name registered for OnClicked, because the button is bound by this string.
    static System::String* ClickMethod() { return ZSTR("OnClicked"); }

    void Ctor();
    void Start();

    void WireButton();
    void Setup(CollectionSetRecord* record, AtlasList* atlases);
    void RefreshBadge();
    void RefreshProgress();
    void Clear();
    void OnClicked();
    void ResetVisuals();
    void ShowIcon();
    void ShowPlaceholder();
    void SetIconVisible(bool visible);
    void SetPlaceholderVisible(bool visible);
    // Selects the object the button tints; null is passed when the icon is missing.
    void SetTintTarget(OrvexEngine::GameObject* target);
    // The set's parts with a reward left to claim (CountClaimableParts).
    static int32_t CountClaimableParts(CollectionSetRecord* record);

    zelkor::EngineRef<UIPressButton> button;
    zelkor::EngineRef<UIAtlasSprite> setIcon;
    zelkor::EngineRef<UIElement> badgeFrame;
    zelkor::EngineRef<UILabel> badgeLabel;
    zelkor::EngineRef<UIFillBar> progressBar;
    zelkor::EngineRef<UILabel> nameLabel;
    // The catalogue's record, borrowed and not owned. Null after Clear, which turns clicks and
    // refreshes into no-ops.
    CollectionSetRecord* set;
    zelkor::EngineRef<OrvexEngine::GameObject> placeholder;
    // Set once the click entry is bound, so that calling WireButton again does not bind it anew.
    bool wired;
};

class CollectionListScreen : public MenuScreenBase
{
    ZELKOR_CLASS(CollectionListScreen, MenuScreenBase)

    using Tables = System::Collections::Generic::List<zelkor::EngineRef<UITableLayout>>;
    using Cells = System::Collections::Generic::List<zelkor::EngineRef<CollectionSetCell>>;
    using AtlasMap = System::Collections::Generic::Dictionary<System::String*, zelkor::EngineRef<UIAtlas>>;

    // Fixed texts and names; the content's contract.
    static System::String* ScreenName() { return ZSTR("CollectionList"); }
    static System::String* Title() { return ZSTR("Collections"); }
    static System::String* OpenEvent() { return ZSTR("collection_list_opened"); }
    static System::String* ScreenPathKey() { return ZSTR("screenPath"); }
    static System::String* BackLabel() { return ZSTR("Back"); }
    static System::String* BackMethod() { return ZSTR("OnBack"); }
    static System::String* ActionMethod() { return ZSTR("OnPlay"); }
    static System::String* SecondLabel() { return ZSTR("Store"); }
    static System::String* SecondMethod() { return ZSTR("OpenSecondTab"); }
    // Map key and start of the resource name in one: changing a key means renaming its HD and SD
    // atlases too.
    static System::String* FirstAtlasKey() { return ZSTR("SetIconsA"); }
    static System::String* SecondAtlasKey() { return ZSTR("SetIconsB"); }
    static System::String* AtlasFolder() { return ZSTR("UI/Collections/Atlases"); }
    static System::String* AtlasPattern() { return ZSTR("{0}{1}"); }
    static System::String* HighDetailSuffix() { return ZSTR("HD"); }
    static System::String* LowDetailSuffix() { return ZSTR("SD"); }
    // Both the header's title and the lookup name for special sets, whose own categoryName is
    // ignored.
    static System::String* SpecialCategory() { return ZSTR("Specials"); }
    static System::String* LogTag() { return ZSTR("CollectionList"); }
    static System::String* NoCellPrefabMessage() { return ZSTR("No set cell prefab"); }
    static System::String* NoTablesMessage() { return ZSTR("No category tables"); }

    void Ctor();

    // Static, so it can be called without a list screen at hand; it logs the opening and asks the
    // UI manager for the screen by name.
    static void OpenCollectionList();

    void Build() override;
    void Open(Dravik::JsonObject* context) override;
    void Show() override;
    void Close() override;
    void OnBack() override;

    void BuildReferenceAtlasMap();
    static System::String* AtlasResourcePath(System::String* key, UIAtlas* atlas);
    void BuildCells();
    void ClearCells();
    // Skips null atlases, so Setup gets only entries that were present when the list was made.
    CollectionSetCell::AtlasList* ReferenceAtlasList();
    void ShowIconsOfAtlas(UIAtlas* atlas);
    void ShowPlaceholdersOfAtlas(UIAtlas* atlas);
    void RefreshBadges();
    void RefreshProgress();

    zelkor::EngineRef<OrvexEngine::GameObject> categoryHeaderPrefab;
    zelkor::EngineRef<OrvexEngine::GameObject> setCellPrefab;
    zelkor::EngineRef<UITableLayout> categoryTable;
    // Tables are only appended during a build, which keeps the indexes stored by TableForCategory
    // valid until ClearCells.
    Tables* categoryCellTables;
    zelkor::EngineRef<UIScroller> scrollView;
    zelkor::EngineRef<OrvexEngine::GameObject> downloadPanelPrefab;
    zelkor::EngineRef<ProgressIndicator> downloadPanel;
    // Holds only cells that found a table. The refresh, icon and placeholder passes all walk this
    // list.
    Cells* cells;
    // Made in Build and kept across openings. Its atlases are given a replacement by Open and lose
    // it in Close.
    AtlasMap* referenceAtlases;
    // The keys whose atlas loaded in the current opening, at most those of referenceAtlases. A key
    // missing here means placeholders for that atlas's cells.
    AtlasMap* loadedAtlases;

private:
    // One cell's header: made the first time its category is met.
    UITableLayout* TableForCategory(CollectionSetRecord* record,
                                    System::Collections::Generic::Dictionary<System::String*, int32_t>* tableIndexes,
                                    System::Collections::Generic::List<OrvexEngine::GameObject*>* slots,
                                    System::Collections::Generic::List<OrvexEngine::GameObject*>* extraHeaders);
};

} // namespace Quenmoor
