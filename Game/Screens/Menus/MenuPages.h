#pragma once
// Stands in for the page and panel bases of the second half of the screens
// and the small components their pages carry: the menu page with its
// background widget and hooks, the objective screens' attachable base, the
// objective cell, the daily bonus panel and the footer. Only the hooks the
// challenge and objective pages use are here.
#include "Game/Screens/Menus/TabbedScreen.h"
#include "Game/Screens/Pause/AttachableScreenBase.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class GameObject;
}

namespace Quenmoor
{

class UIAtlasSprite;
class UIElement;
class UIFillBar;
class UILabel;

// A menu page: its background object carries a widget anchored to the
// page's parent when the page is enabled. A tabbed screen hosts pages as
// its tab contents: showing the tab enables and refreshes the page, hiding
// it runs the page-hidden hook.
class MenuPage : public TabContent
{
    ZELKOR_CLASS(MenuPage, TabContent)

    void Ctor();
    void OnShown() override;
    void OnHidden() override { OnPageHidden(); }
    virtual void OnPageEnabled();
    virtual void OnPageHidden() {}
    virtual void Refresh() {}
    virtual bool CanShowEntry() { return true; }

    zelkor::EngineRef<OrvexEngine::GameObject> background;
};

// The objective screens' base: an attachable screen a pause panel hosts.
// Its build anchors it to the host and opens it, its refresh and update
// refresh it, and its visibility shows or hides its object.
class ObjectivePanelBase : public AttachableScreenBase
{
    ZELKOR_CLASS(ObjectivePanelBase, AttachableScreenBase)

    void Ctor();
    virtual void OpenPanel();
    virtual void RefreshPanel() {}
    void Build(bool flag) override;
    void RefreshList() override { RefreshPanel(); }
    void SetListVisible(bool visible) override;
    void UpdateList(bool flag) override;
};

class ObjectiveCell : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ObjectiveCell, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    zelkor::EngineRef<UILabel> nameLabel;
    zelkor::EngineRef<UILabel> descriptionLabel;
    zelkor::EngineRef<UIAtlasSprite> iconSprite;
    zelkor::EngineRef<OrvexEngine::GameObject> completedMark;
    zelkor::EngineRef<UIFillBar> progressBar;
    zelkor::EngineRef<UIAtlasSprite> secondSprite;
    zelkor::EngineRef<UILabel> numberLabel;
};

class DailyBonusPanel : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DailyBonusPanel, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void ShowBonus();
    void ResetBonus();

    zelkor::EngineRef<UILabel> amountLabel;
    zelkor::EngineRef<UIAtlasSprite> rewardIcon;
    int32_t shownCount;
    int32_t resetCount;
};

class DailyFooter : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(DailyFooter, OrvexEngine::ZelkorBehaviour)

    void Ctor();
    void ScaleEffect(float ratio);
    void SetEffect(int32_t value);

    zelkor::EngineRef<UILabel> textLabel;
    float effectScale;
    int32_t effectValue;
};

} // namespace Quenmoor
