/*
 * Builds a row of tab buttons from the serialized definitions, gives each button its own content
 * panel, and keeps the buttons and panels in step as tabs change. Build makes the buttons and
 * records the width cap that LayoutTabs uses later. A tap goes from the button's OnClicked to the
 * owning screen's OnTabSelected, which selects one button and deselects the rest. Enter picks the
 * tab its context names and then shares out the widths, so Build has to come before Enter. Tabs
 * are matched by name, which therefore has to be unique.
 */
#include "Game/Screens/Menus/TabbedScreen.h"

#include "Game/Services/Core/Json.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIRootScaler.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Graphics/Graphics.h"

#include <vector>

ZELKOR_REGISTER_CLASS(Quenmoor::TabDefinition, "", "TabDefinition", "Game")
{
    using Quenmoor::TabDefinition;
    b.Serializable();
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(contentPrefab, Public);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TabContent, "", "TabContent", "Game")
{
    using Quenmoor::TabContent;
    ZELKOR_METHOD(Initialize);
    ZELKOR_METHOD(OnHidden);
    ZELKOR_METHOD(OnScreenOpened);
    ZELKOR_METHOD(OnShown);
    ZELKOR_METHOD(IsAvailable);
    ZELKOR_METHOD(CanPlay);
    ZELKOR_METHOD(HasAction);
    ZELKOR_METHOD(GetActionLabel);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TabButton, "", "TabButton", "Game")
{
    using Quenmoor::TabButton;
    ZELKOR_FIELD(button, Public);
    ZELKOR_FIELD(label, Public);
    ZELKOR_FIELD(tabName, Public).NotSerialized();
    ZELKOR_FIELD(contentInstance, Public).NotSerialized();
    ZELKOR_FIELD(content, Public).NotSerialized();
    ZELKOR_FIELD(owner, Public).NotSerialized();
    ZELKOR_FIELD(selected, Public).NotSerialized();
    ZELKOR_METHOD(IsSelected);
    ZELKOR_METHOD(DestroyContent);
    ZELKOR_METHOD(NotifyOpened);
    ZELKOR_METHOD(Setup);
    ZELKOR_METHOD(NotifyShown);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(NotifyHidden);
    ZELKOR_METHOD(Select);
    ZELKOR_METHOD(Deselect);
    ZELKOR_METHOD(GetContent);
}

ZELKOR_REGISTER_CLASS(Quenmoor::TabbedScreen, "", "TabbedScreen", "Game")
{
    using Quenmoor::TabbedScreen;
    ZELKOR_FIELD(tabBar, Public);
    ZELKOR_FIELD(tabDefinitions, Public);
    ZELKOR_FIELD(tabButtons, Public).NotSerialized();
    ZELKOR_FIELD(maxTabWidth, Public).NotSerialized();
    ZELKOR_METHOD(Build);
    ZELKOR_METHOD(OnTabSelected);
    ZELKOR_METHOD(SelectTabByName);
    ZELKOR_METHOD(FindTab);
    ZELKOR_METHOD(LayoutTabs);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

bool SameName(String* a, String* b)
{
    return String::Equals(a, b);
}

} // namespace

// ---- TabButton ----

void TabButton::DestroyContent()
{
    if (contentInstance)
        UITools::Destroy(contentInstance.Get());
}

void TabButton::NotifyOpened()
{
    if (content)
        content->OnScreenOpened();
}

void TabButton::NotifyShown()
{
    if (content)
        content->OnShown();
}

void TabButton::NotifyHidden()
{
    if (content)
        content->OnHidden();
}

// Binds the tap, finds the owning screen on ownerObject and makes the content under it.
// IsAvailable is asked before Initialize, so an override of it can't rely on anything Initialize
// sets up. When the content is refused, the content field stays unset and the Notify methods do
// nothing for this tab.
void TabButton::Setup(String* labelText, GameObject* contentPrefab, GameObject* ownerObject)
{
    EventDelegate::Add(zelkor::NotNull(button.Get())->onClick,
                       EventDelegate::Callback::Bind<&TabButton::OnClicked>(this));
    zelkor::NotNull(label.Get())->set_text(labelText);
    owner = zelkor::NotNull(ownerObject)->GetComponent<TabbedScreen>();
    contentInstance = Live(contentPrefab) ? UITools::AddChild(ownerObject, contentPrefab) : nullptr;
    TabContent* found = contentInstance ? contentInstance->GetComponent<TabContent>() : nullptr;
    if (Live(found) && found->IsAvailable())
    {
        found->Initialize();
        content = found;
        return;
    }
    // Without a usable content the tab does not appear.
    get_gameObject()->SetActive(false);
}

UIElement* TabButton::Face()
{
    // The face is the widget the tab's button lies on.
    return button ? button->GetComponent<UIElement>() : nullptr;
}

void TabButton::OnClicked()
{
    // OnTabSelected is virtual, so a derived screen sees taps through its override.
    zelkor::NotNull(owner.Get())->OnTabSelected(this);
}

void TabButton::Select()
{
    selected = true;
    // The selected tab's own button is off, so a second tap does nothing.
    zelkor::NotNull(button.Get())->set_enabled(false);
    button->set_tintState(TintState::Inactive);
    if (contentInstance)
        contentInstance->SetActive(true);
}

void TabButton::Deselect()
{
    selected = false;
    zelkor::NotNull(button.Get())->set_enabled(true);
    button->set_tintState(TintState::Idle);
    if (contentInstance)
        contentInstance->SetActive(false);
}

// ---- TabbedScreen ----

void TabbedScreen::Ctor()
{
    tabButtons = Buttons::New();
    MenuScreenBase::Ctor();
    // Set after the base constructor, so this title replaces whatever that one left.
    screenTitle = DefaultTitle();
}

void TabbedScreen::Build()
{
    MenuScreenBase::Build();
    auto* prefab = zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(TabButtonPrefabPath()));
    for (int32_t i = 0; tabDefinitions && i < tabDefinitions->Length(); ++i)
    {
        TabDefinition* definition = zelkor::NotNull((*tabDefinitions)[i]);
        GameObject* instance = UITools::AddChild(tabBar.Get(), prefab);
        TabButton* tab = Live(instance) ? instance->GetComponent<TabButton>() : nullptr;
        // A button that could not be made is left out of the list, so from here on a tab's place
        // counts the buttons made, not the definitions.
        if (!Live(tab))
            continue;
        tab->tabName = definition->name;
        tab->Setup(definition->name, definition->contentPrefab.Get(), get_gameObject());
        // A tab that Setup has hidden is added too and keeps its place: with the second of three
        // tabs unavailable, place 3 still names the third.
        tabButtons->Add(tab);
    }
    // Without a tab that shows there is nothing to size or select.
    if (!HasVisibleTab())
        return;
    // The first button's width caps every tab's.
    TabButton* first = zelkor::NotNull((*tabButtons)[0].Get());
    maxTabWidth = zelkor::NotNull(first->Face())->get_width();
    OnTabSelected(first);
}

// Reads each button's own active flag, so an inactive parent does not change the answer.
// LayoutTabs, in contrast, counts a button only when its whole hierarchy is active.
bool TabbedScreen::HasVisibleTab()
{
    for (const auto& tab : *tabButtons)
        if (tab && tab->get_gameObject()->get_activeSelf())
            return true;
    return false;
}

// Tries the key as a name, then as a place, then falls back to the first tab, which is also the
// answer for a null context. Place 2 gives the name of tabButtons[1]; place 0 or one past the
// count falls through to the first tab. A name that no tab has is returned as it is, and Enter
// then finds no tab and keeps the current selection.
String* TabbedScreen::WantedTabName(Dravik::JsonObject* context)
{
    String* wanted = context ? Dravik::JsonDict::GetString(context, TabKey(), String::Empty()) : String::Empty();
    if (String::IsNullOrEmpty(wanted) && context)
    {
        // A tab's place, counted from 1, names it too.
        bool found = false;
        const int32_t place = Dravik::JsonDict::TryGetInt(context, TabKey(), found, 0);
        if (found && place >= 1 && place <= tabButtons->Count() && (*tabButtons)[place - 1])
            wanted = (*tabButtons)[place - 1]->tabName;
    }
    if (String::IsNullOrEmpty(wanted) && tabButtons->Count() > 0 && (*tabButtons)[0])
        wanted = (*tabButtons)[0]->tabName;
    return wanted;
}

void TabbedScreen::Enter(Dravik::JsonObject* context)
{
    MenuScreenBase::Enter(context);
    String* wanted = WantedTabName(context);
    if (tabDefinitions && tabDefinitions->Length() > 0 && HasVisibleTab())
        if (TabButton* tab = FindTab(wanted))
            OnTabSelected(tab);
    LayoutTabs();
}

// Only a tab selected at the moment of the call hears this, and it hears it before the base's Open
// runs.
void TabbedScreen::Open(Dravik::JsonObject* context)
{
    for (const auto& tab : *tabButtons)
        if (tab && tab->selected)
            tab->NotifyOpened();
    MenuScreenBase::Open(context);
}

void TabbedScreen::Hide()
{
    // The stack hides a closing screen twice (leave, then close): the
    // contents hear it once, while the screen still shows.
    if (!get_gameObject()->get_activeSelf())
    {
        MenuScreenBase::Hide();
        return;
    }
    // All the tabs' contents are told, not just the selected one's, and before the base hides the
    // screen.
    for (const auto& tab : *tabButtons)
        if (tab)
            tab->NotifyHidden();
    MenuScreenBase::Hide();
}

// Works in two passes: the first finds the index by name, the second changes the buttons. An
// unknown tab returns between the two, so the old selection is still whole. Should two tabs share
// a name, the first is taken.
void TabbedScreen::OnTabSelected(TabButton* tab)
{
    if (tabButtons->Count() == 0 || !Live(tab))
        return;
    int32_t match = -1;
    for (int32_t i = 0; i < tabButtons->Count() && match < 0; ++i)
        if ((*tabButtons)[i] && SameName((*tabButtons)[i]->tabName, tab->tabName))
            match = i;
    if (match < 0)
        return;
    for (int32_t i = 0; i < tabButtons->Count(); ++i)
    {
        TabButton* each = zelkor::NotNull((*tabButtons)[i].Get());
        if (i == match)
        {
            // Select activates the content first, so OnShown runs on an active panel.
            each->Select();
            each->NotifyShown();
        }
        else
        {
            each->Deselect();
        }
    }
}

// Unlike OnTabSelected, this does not check first that the name exists: a name without a match
// leaves every tab deselected, so pass one that FindTab knows.
void TabbedScreen::SelectTabByName(String* tabName)
{
    for (const auto& tab : *tabButtons)
    {
        if (!tab)
            continue;
        if (SameName(tab->tabName, tabName))
        {
            tab->Select();
            tab->NotifyShown();
        }
        else
        {
            tab->Deselect();
        }
    }
}

TabButton* TabbedScreen::FindTab(String* tabName)
{
    for (const auto& tab : *tabButtons)
        if (tab && SameName(tab->tabName, tabName))
            return tab.Get();
    return nullptr;
}

// Gives the visible tabs equal widths. With a screen width of 1920, a pixel scale of 0.5 and four
// tabs, uiWidth is 960 and each tab gets 240, or 200 if maxTabWidth is 200. The integer division
// drops the remainder, so three tabs in 1000 get 333 each.
void TabbedScreen::LayoutTabs()
{
    UIGridLayout* grid = tabBar ? tabBar->GetComponent<UIGridLayout>() : nullptr;
    UIRootScaler* root = get_gameObject()->GetComponentInParent<UIRootScaler>();
    if (!Live(grid) || !Live(root))
        return;
    // Gathered from the bar's children rather than from tabButtons, so a tab button placed in the
    // bar by other means takes its share too.
    std::vector<UIElement*> visible;
    OrvexEngine::Transform* bar = tabBar->get_transform();
    for (int32_t i = 0; i < bar->get_childCount(); ++i)
    {
        GameObject* child = bar->GetChild(i)->get_gameObject();
        TabButton* tab = child->get_activeInHierarchy() ? child->GetComponent<TabButton>() : nullptr;
        UIElement* widget = Live(tab) ? tab->Face() : nullptr;
        if (Live(widget))
            visible.push_back(widget);
    }
    // No visible tab: nothing to share the width among.
    if (visible.empty())
        return;
    const auto uiWidth =
        static_cast<int32_t>(static_cast<float>(OrvexEngine::Screen::get_width()) * root->get_pixelScale());
    int32_t width = uiWidth / static_cast<int32_t>(visible.size());
    if (width > maxTabWidth)
        width = maxTabWidth;
    // The grid's cell and the faces get the same width before the grid lays out, so that the
    // buttons fill their cells.
    grid->cellSizeX = static_cast<float>(width);
    for (UIElement* widget : visible)
        widget->set_width(width);
    grid->LayOut();
}

} // namespace Quenmoor
