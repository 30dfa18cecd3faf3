/*
 * Gives the menu pages, objective panels and daily widgets their shared behaviour. Showing a page
 * or building a panel first anchors it and then leaves the content to virtual hooks that derived
 * classes fill in. The daily panel and footer only keep numbers that their callers change.
 */
#include "Game/Screens/Menus/MenuPages.h"

#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MenuPage, "", "MenuPage", "Game")
{
    using Quenmoor::MenuPage;
    ZELKOR_FIELD(background, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ObjectivePanelBase, "", "ObjectivePanelBase", "Game") {}

ZELKOR_REGISTER_CLASS(Quenmoor::ObjectiveCell, "", "ObjectiveCell", "Game")
{
    using Quenmoor::ObjectiveCell;
    ZELKOR_FIELD(nameLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(iconSprite, Public);
    ZELKOR_FIELD(completedMark, Public);
    ZELKOR_FIELD(progressBar, Public);
    ZELKOR_FIELD(secondSprite, Public);
    ZELKOR_FIELD(numberLabel, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::DailyBonusPanel, "", "DailyBonusPanel", "Game")
{
    using Quenmoor::DailyBonusPanel;
    ZELKOR_FIELD(amountLabel, Public);
    ZELKOR_FIELD(rewardIcon, Public);
    // Both counters live only at run time and start from zero in the constructor.
    ZELKOR_FIELD(shownCount, Public).NotSerialized();
    ZELKOR_FIELD(resetCount, Public).NotSerialized();
}

ZELKOR_REGISTER_CLASS(Quenmoor::DailyFooter, "", "DailyFooter", "Game")
{
    using Quenmoor::DailyFooter;
    ZELKOR_FIELD(textLabel, Public);
    ZELKOR_FIELD(effectScale, Public).NotSerialized();
    ZELKOR_FIELD(effectValue, Public).NotSerialized();
}

namespace Quenmoor
{

namespace
{

// Anchors the widget on the object to the given parent, all sides, offset 0.
void AnchorToParent(OrvexEngine::GameObject* holder, OrvexEngine::Transform* parent)
{
    UIElement* widget = holder ? holder->GetComponent<UIElement>() : nullptr;
    if (widget && parent)
        widget->SetAnchor(parent->get_gameObject(), 0, 0, 0, 0);
}

} // namespace

void MenuPage::Ctor()
{
    ZelkorBehaviour::Ctor();
}

// Anchors before refreshing, so a derived Refresh already works with the background tied to the
// parent. An override of OnPageEnabled must call this class's version to keep the anchoring.
void MenuPage::OnShown()
{
    OnPageEnabled();
    Refresh();
}

void MenuPage::OnPageEnabled()
{
    AnchorToParent(background.Get(), get_transform()->get_parent());
}

void ObjectivePanelBase::Ctor()
{
    AttachableScreenBase::Ctor();
}

void ObjectivePanelBase::OpenPanel()
{
    // Calls the inherited member without arguments; class scope is searched before the helper
    // above, which takes two.
    AnchorToParent();
}

void ObjectivePanelBase::Build(bool)
{
    OpenPanel();
}

// Switches the whole object, so its children go with it.
void ObjectivePanelBase::SetListVisible(bool visible)
{
    get_gameObject()->SetActive(visible);
}

// The flag is ignored: both values lead to the same RefreshPanel as RefreshList.
void ObjectivePanelBase::UpdateList(bool)
{
    RefreshPanel();
}

void ObjectiveCell::Ctor()
{
    ZelkorBehaviour::Ctor();
}

void DailyBonusPanel::Ctor()
{
    ZelkorBehaviour::Ctor();
    shownCount = 0;
    resetCount = 0;
}

void DailyBonusPanel::ShowBonus()
{
    ++shownCount;
}

void DailyBonusPanel::ResetBonus()
{
    ++resetCount;
}

void DailyFooter::Ctor()
{
    ZelkorBehaviour::Ctor();
    // One is the neutral start for the products in ScaleEffect; from zero, no ratio could change
    // it.
    effectScale = 1.0f;
    effectValue = 0;
}

// Ratios compound: two calls with 0.5 take 1.0 to 0.5 and then 0.25. SetEffect, by contrast,
// replaces its value.
void DailyFooter::ScaleEffect(float ratio)
{
    effectScale *= ratio;
}

void DailyFooter::SetEffect(int32_t value)
{
    effectValue = value;
}

} // namespace Quenmoor
