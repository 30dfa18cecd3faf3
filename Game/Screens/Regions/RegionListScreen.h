#pragma once
// RegionListScreen: the regions as cards in a scrolling grid. Cards are made
// for newly listed entries at each Rebuild and kept for the screen's life;
// the grid is laid out one frame later. RegionListHostPanel makes its list
// from a prefab on first use. RegionsScreen is the menu screen the home
// column opens: the shared header over a host panel, shown at each opening.
#include "Game/Screens/Menus/MenuScreenBase.h"
#include "Game/Screens/Store/StorePanelBase.h"
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class RegionCard;
class UIGridLayout;
class UIScroller;

class RegionListScreen : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(RegionListScreen, OrvexEngine::ZelkorBehaviour)

    using CardList = System::Collections::Generic::List<zelkor::EngineRef<RegionCard>>;

    void Ctor();

    void Rebuild(System::String* hostScreenName);
    void RefreshCards();
    void ShowLoadingOverlay();
    void HideLoadingOverlay();
    RegionCard* FindCard(System::String* regionKey);
    System::Collections::IEnumerator* RepositionLater();

    zelkor::EngineRef<OrvexEngine::GameObject> cardPrefab;
    zelkor::EngineRef<UIScroller> scrollView;
    zelkor::EngineRef<UIGridLayout> grid;
    zelkor::EngineRef<OrvexEngine::GameObject> loadingOverlay;
    CardList* cards;

private:
    static System::Collections::IEnumerator* Reposition(RegionListScreen* screen);
};

class RegionListHostPanel : public StorePanelBase
{
    ZELKOR_CLASS(RegionListHostPanel, StorePanelBase)

    void Ctor();
    void OnShown() override { ShowRegionList(); }
    void OnHidden() override {}

    void ShowRegionList();

    static System::String* panelName;

    zelkor::EngineRef<OrvexEngine::GameObject> regionListPrefab;
    zelkor::EngineRef<RegionListScreen> regionList;
};

class RegionsScreen : public MenuScreenBase
{
    ZELKOR_CLASS(RegionsScreen, MenuScreenBase)

    static System::String* ScreenKey() { return ZSTR("Regions"); }
    static System::String* Title() { return ZSTR("Regions"); }
    static System::String* BackLabel() { return ZSTR("Back"); }

    void Ctor();

    void Build() override;
    void Enter(Dravik::JsonObject* context) override;
    // The back key leaves, as the header's back button does.
    void OnBack() override { LeaveCurrentScreen(); }

    zelkor::EngineRef<RegionListHostPanel> hostPanel;
};

} // namespace Quenmoor
