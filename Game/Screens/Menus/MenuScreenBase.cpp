/*
 * Builds a menu screen's header from a prefab when the screen loads and keeps its title, balances
 * and badges up to date. Parts of the header are found by object name and stored in fields that
 * later calls write through, so a part that was not found is simply skipped. The optional mode
 * chooser is built last, because it hangs under the play button found in the header. A press on
 * play then either opens that chooser or starts a run.
 */
#include "Game/Screens/Menus/MenuScreenBase.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Modes/GameModeObject.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Flow/QMGameRunner.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Screens/Menus/ModeChooserList.h"
#include "Game/Services/Core/Json.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Internal/UIAnchoredRect.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Boxed.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Resources.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::MenuScreenBase, "", "MenuScreenBase", "Game")
{
    using Quenmoor::MenuScreenBase;
    ZELKOR_FIELD(headerPrefabPath, Public);
    // The fields marked NotSerialized are filled while Build runs, so they hold nothing before
    // OnLoaded; the prefab path, the title and offerModeChoice are the settings Build works from.
    ZELKOR_FIELD(header, Public).NotSerialized();
    ZELKOR_FIELD(offerModeChoice, Public);
    ZELKOR_FIELD(chooserPrefab, Public).NotSerialized();
    ZELKOR_FIELD(chooser, Public).NotSerialized();
    ZELKOR_FIELD(chooserList, Public).NotSerialized();
    ZELKOR_FIELD(screenTitle, Public);
    ZELKOR_FIELD(headerButton1, Public).NotSerialized();
    ZELKOR_FIELD(headerButton2, Public).NotSerialized();
    ZELKOR_FIELD(playButton, Public).NotSerialized();
    ZELKOR_FIELD(headerBadge1, Public).NotSerialized();
    ZELKOR_FIELD(headerBadge2, Public).NotSerialized();
    ZELKOR_FIELD(playBadge, Public).NotSerialized();
    ZELKOR_FIELD(headerAnchor, Public).NotSerialized();
    ZELKOR_FIELD(headerTitleLabel, Public).NotSerialized();
    ZELKOR_FIELD(currencyLabel0, Public).NotSerialized();
    ZELKOR_FIELD(currencyLabel1, Public).NotSerialized();
    ZELKOR_FIELD(headerExtraButton, Public).NotSerialized();
    ZELKOR_METHOD(Build);
    ZELKOR_METHOD(UpdateCurrencies);
    ZELKOR_METHOD(RefreshTitle);
    ZELKOR_METHOD(ShowPlayButton);
    ZELKOR_METHOD(SetBadge1);
    ZELKOR_METHOD(SetBadge2);
    ZELKOR_METHOD(SetPlayBadge);
    ZELKOR_METHOD(OpenSecondTab);
    ZELKOR_METHOD(BuildModeChooser);
    ZELKOR_METHOD(OnPlay);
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

// Whether the object and each of its parents up to the header are active:
// the screen itself may still be inactive when it is built.
bool ActiveWithin(GameObject* object, GameObject* header)
{
    OrvexEngine::Transform* root = header->get_transform();
    for (OrvexEngine::Transform* at = object->get_transform(); Live(at); at = at->get_parent())
    {
        if (!at->get_gameObject()->get_activeSelf())
            return false;
        if (at == root)
            return true;
    }
    return false;
}

// The header's components of type T on objects active within it, in
// hierarchy order.
template <class T> System::Array<T*>* ActiveInHeader(GameObject* header)
{
    if (!Live(header))
        return nullptr;
    // Inactive objects are asked for as well, and ActiveWithin does the filtering.
    System::Array<T*>* all = header->GetComponentsInChildren<T>(true);
    if (!all)
        return nullptr;
    int32_t count = 0;
    // Packs the kept entries to the front of the same array. The write index never passes the read
    // index, so no unread entry is lost: A, B, C with B inactive becomes A, C, C with count 2, and
    // the copy below holds A, C.
    for (int32_t i = 0; i < all->Length(); ++i)
        if (Live((*all)[i]) && ActiveWithin((*all)[i]->get_gameObject(), header))
            (*all)[count++] = (*all)[i];
    System::Array<T*>* active = System::Array<T*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*active)[i] = (*all)[i];
    return active;
}

// Compares the name of the component's object, so renaming an object in the prefab breaks its link
// with the code.
bool Named(OrvexEngine::Component* component, String* name)
{
    return String::Equals(zelkor::NotNull(component->get_gameObject())->get_name(), name);
}

String* BalanceText(int32_t balance)
{
    return System::Int32::ToString(balance);
}
} // namespace

void MenuScreenBase::Ctor()
{
    // Defaults, so a screen that sets neither field still has a header to load and a title to
    // show.
    headerPrefabPath = HeaderPrefabPath();
    screenTitle = DefaultTitle();
    LeavingPanelScreen::Ctor();
}

void MenuScreenBase::OnLoaded()
{
    LeavingPanelScreen::OnLoaded();
    Build();
}

void MenuScreenBase::Open(Dravik::JsonObject* context)
{
    LeavingPanelScreen::Open(context);
    UpdateCurrencies();
}

// Balances may have changed while another screen was in front, so they are read again here as well
// as on opening.
void MenuScreenBase::Show()
{
    LeavingPanelScreen::Show();
    UpdateCurrencies();
}

void MenuScreenBase::Close()
{
    LeavingPanelScreen::Close();
    // The chooser never stays open behind a closed screen.
    if (chooserList)
        chooserList->OnClosed();
}

// The header comes first: BuildModeChooser needs the play button that BuildHeader finds.
void MenuScreenBase::Build()
{
    BuildHeader(zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(headerPrefabPath)));
    if (offerModeChoice)
        BuildModeChooser();
}

// The order matters: RefreshTitle and UpdateCurrencies write only to labels that FindHeaderLabels
// has already stored. Without a live prefab the header is null and the searches find nothing, so
// the screen works on without a header.
void MenuScreenBase::BuildHeader(GameObject* prefab)
{
    header = Live(prefab) ? UITools::AddChild(get_gameObject(), prefab) : nullptr;
    AnchorHeader();
    FindHeaderLabels();
    RefreshTitle();
    UpdateCurrencies();
    FindHeaderButtons();
}

void MenuScreenBase::UpdateCurrencies()
{
    PlayerProfile* profile = GameDataManager::GetLocalProfile();
    // Without a profile the labels keep the text they have.
    if (!profile)
        return;
    if (currencyLabel0)
        currencyLabel0->set_text(BalanceText(profile->GetCurrencyKind0()));
    if (currencyLabel1)
        currencyLabel1->set_text(BalanceText(profile->GetCurrencyKind1()));
}

void MenuScreenBase::RefreshTitle()
{
    if (headerTitleLabel)
        headerTitleLabel->set_text(screenTitle);
}

void MenuScreenBase::ShowPlayButton()
{
    if (playButton)
        SetButtonContent(playButton.Get(), PlayLabel(), kContentText);
}

// Ties the header to this screen's object on all sides with offset 0; a header without a
// UIAnchoredRect keeps the prefab's placement.
void MenuScreenBase::AnchorHeader()
{
    if (!header)
        return;
    headerAnchor = header->GetComponent<UIAnchoredRect>();
    if (headerAnchor)
        headerAnchor->SetAnchor(get_gameObject(), 0, 0, 0, 0);
}

// Matches each active label against three names. If two labels share a name, the later one in the
// hierarchy wins, and labels with other names are left alone.
void MenuScreenBase::FindHeaderLabels()
{
    System::Array<UILabel*>* labels = ActiveInHeader<UILabel>(header.Get());
    for (int32_t i = 0; labels && i < labels->Length(); ++i)
    {
        UILabel* label = (*labels)[i];
        if (!Live(label))
            continue;
        if (Named(label, TitleLabelName()))
            headerTitleLabel = label;
        else if (Named(label, CurrencyLabel0Name()))
            currencyLabel0 = label;
        else if (Named(label, CurrencyLabel1Name()))
            currencyLabel1 = label;
    }
}

void MenuScreenBase::FindHeaderButtons()
{
    System::Array<UIPressButton*>* buttons = ActiveInHeader<UIPressButton>(header.Get());
    for (int32_t i = 0; buttons && i < buttons->Length(); ++i)
    {
        UIPressButton* button = (*buttons)[i];
        if (!Live(button))
            continue;
        // Points at the field that belongs to the matched button, so the badge lookup below is
        // written once. It stays null for the extra button and for unknown names, which have no
        // badge.
        zelkor::EngineRef<UILabel>* badge = nullptr;
        if (Named(button, HeaderButton1Name()))
        {
            headerButton1 = button;
            badge = &headerBadge1;
        }
        else if (Named(button, HeaderButton2Name()))
        {
            headerButton2 = button;
            badge = &headerBadge2;
        }
        else if (Named(button, PlayButtonName()))
        {
            playButton = button;
            badge = &playBadge;
        }
        else if (Named(button, ExtraButtonName()))
        {
            headerExtraButton = button;
            BindButtonMethod(button, LeaveMethodName(), Values::New(0));
        }
        if (badge)
        {
            *badge = FindBadgeLabel(button);
            // Badges start hidden, so none shows the prefab's placeholder text before a count is
            // set.
            if (*badge)
                UITools::SetActive((*badge)->get_gameObject(), false);
        }
    }
    // These three start hidden on each menu screen. The extra button is not among them, so it
    // stays as the prefab has it, bound to leave the screen.
    HideButton(headerButton1.Get());
    HideButton(headerButton2.Get());
    HideButton(playButton.Get());
}

// Searches inactive children too, so a badge that is switched off in the prefab is still found.
// Here the first match wins, and null means the button has no badge.
UILabel* MenuScreenBase::FindBadgeLabel(UIPressButton* button)
{
    if (!Live(button))
        return nullptr;
    System::Array<UILabel*>* labels = zelkor::NotNull(button->get_gameObject())->GetComponentsInChildren<UILabel>(true);
    for (int32_t i = 0; labels && i < labels->Length(); ++i)
        if (Live((*labels)[i]) && Named((*labels)[i], BadgeLabelName()))
            return (*labels)[i];
    return nullptr;
}

// Needs both the button and its badge. A count of 3 shows "3"; 0 or a negative count puts back the
// fallback text and hides the badge, so no old number is left in it.
void MenuScreenBase::SetBadge(UIPressButton* button, UILabel* badge, int32_t count)
{
    if (!Live(button) || !Live(badge))
        return;
    if (count > 0)
    {
        badge->set_text(System::Int32::ToString(count));
        UITools::SetActive(badge->get_gameObject(), true);
    }
    else
    {
        badge->set_text(BadgeFallbackText());
        UITools::SetActive(badge->get_gameObject(), false);
    }
}

void MenuScreenBase::SetBadge1(int32_t count)
{
    SetBadge(headerButton1.Get(), headerBadge1.Get(), count);
}

void MenuScreenBase::SetBadge2(int32_t count)
{
    SetBadge(headerButton2.Get(), headerBadge2.Get(), count);
}

void MenuScreenBase::SetPlayBadge(int32_t count)
{
    SetBadge(playButton.Get(), playBadge.Get(), count);
}

void MenuScreenBase::OpenSecondTab()
{
    if (!GameRegistry::uiManager)
        return;
    Dravik::JsonObject* context = Dravik::JsonObject::New();
    // The context stores objects, so the tab number is boxed before it is added.
    context->Add(TabKey(), zelkor::Box(kSecondTab));
    GameRegistry::uiManager->OpenScreen(SecondTabScreenName(), context);
}

// Prepares the chooser once, filled but hidden, so that OnPlay only has to show it. It becomes a
// child of the play button, so without that button there is nowhere to put it and nothing is made.
void MenuScreenBase::BuildModeChooser()
{
    chooserPrefab = zelkor::As<GameObject>(OrvexEngine::Resources::Load<GameObject>(ChooserPrefabPath()));
    if (!playButton)
        return;
    chooser =
        Live(chooserPrefab.Get()) ? UITools::AddChild(playButton->get_gameObject(), chooserPrefab.Get()) : nullptr;
    if (!chooser)
        return;
    chooserList = chooser->GetComponent<ModeChooserList>();
    if (chooserList)
    {
        auto* entries = zelkor::New<ModeChooserList::Entries>();
        // The play entry is added first, then the second one, and Populate gets both in that
        // order.
        ModeChooserList::AddPlayEntry(entries);
        ModeChooserList::AddSecondEntry(entries);
        chooserList->Populate(entries);
    }
    chooser->SetActive(false);
}

// The choice is offered only when the screen allows it and a mode entry is current; otherwise the
// press starts a run at once, provided the game controller exists.
void MenuScreenBase::OnPlay()
{
    if (offerModeChoice && GameModeObject::CurrentEntry())
    {
        // The object is activated before the list opens, because BuildModeChooser left it
        // inactive.
        if (chooser)
            chooser->SetActive(true);
        if (chooserList)
            chooserList->Open();
        // Leaves here so that opening the chooser does not also start a run.
        return;
    }
    if (GameRegistry::gameController)
        QMGameRunner::Current()->BeginRun();
}

} // namespace Quenmoor
