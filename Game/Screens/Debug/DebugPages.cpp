/*
 * Supplies a shared base for debug pages, a page that changes the player's currency and a page
 * that sends numbered buttons to handlers. AddScreenDefinitions makes four pages known to a screen
 * manager; on Enter a page takes its context and refreshes before it is shown. Refresh can be
 * repeated, as it rebinds controls rather than adding to them. The currency page keeps kind,
 * addMode and multiplier, which the context and the toggles set and a button press combines into
 * one profile change.
 */
#include "Game/Screens/Debug/DebugPages.h"

#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Screens/Manager/GameUIManager.h"
#include "Game/Services/Core/GameObjectUtil.h"
#include "Game/Services/Core/JsonDict.h"
#include "Game/Settings/Screens/ScreenManagerBase.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Core/GameObject.h"

#include <algorithm>
#include <limits>

ZELKOR_REGISTER_CLASS(Quenmoor::DebugPage, "", "DebugPage", "Game")
{
    using Quenmoor::DebugPage;
    // ApplyTarget and SetUpButtons hand this one scroller to the drag components of the page and
    // its buttons.
    ZELKOR_FIELD(scrollView, Public);
    ZELKOR_METHOD(ApplyTarget);
    ZELKOR_METHOD(Refresh);
    ZELKOR_METHOD(OnBack);
}

ZELKOR_REGISTER_CLASS(Quenmoor::CurrencyDebugPage, "", "CurrencyDebugPage", "Game")
{
    using Quenmoor::CurrencyDebugPage;
    ZELKOR_FIELD(kind, Public);
    ZELKOR_FIELD(kindIcon, Public);
    ZELKOR_FIELD(kindNameLabel, Public);
    ZELKOR_FIELD(captionLabel, Public);
    ZELKOR_FIELD(addToggle, Public);
    ZELKOR_FIELD(bigStepToggle, Public);
    ZELKOR_FIELD(amountButtons, Public);
    ZELKOR_FIELD(amountLabels, Public);
    ZELKOR_FIELD(addMode, Public);
    ZELKOR_FIELD(multiplier, Public);
    ZELKOR_METHOD(SetKind);
    // SetUpButtons binds this method by its name as text, so the registered name and that literal
    // must match.
    ZELKOR_METHOD(OnAmountButton);
    ZELKOR_METHOD(OnAddToggleChanged);
    ZELKOR_METHOD(OnBigStepToggleChanged);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ActionDebugPage, "", "ActionDebugPage", "Game")
{
    using Quenmoor::ActionDebugPage;
    ZELKOR_FIELD(defaultTitle, Public);
    ZELKOR_FIELD(defaultSubtitle, Public);
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(subtitleLabel, Public);
    ZELKOR_FIELD(buttons, Public);
    ZELKOR_FIELD(buttonLabels, Public);
    // Handlers are run-time delegates, so the prefab carries none of them; a slot without one
    // ignores its button.
    ZELKOR_FIELD(handlers, Public).NotSerialized();
    ZELKOR_METHOD(OnButton);
    ZELKOR_METHOD(LabelText);
    ZELKOR_METHOD(ApplyDefaultTitle);
    ZELKOR_METHOD(ApplyDefaultSubtitle);
}

namespace Quenmoor
{

using OrvexEngine::GameObject;
using System::String;

namespace
{

// The enum value is the row in each of these tables, so the two known kinds have to be 0 and 1,
// and the rows must keep that order.
constexpr const char* kKindNames[CurrencyDebugPage::kKindCount] = {"Coins", "Gems"};
constexpr const char* kKindCaptions[CurrencyDebugPage::kKindCount] = {"icon_coins", "icon_gems"};
// More than display text: OnAmountButton reads its amount back from a caption label, so each entry
// has to parse as an integer.
constexpr const char* kAmountCaptions[CurrencyDebugPage::kKindCount][CurrencyDebugPage::kButtonCount] = {
    {"1", "10", "100", "1000", "10000", "100000"},
    {"1", "5", "10", "50", "100", "500"},
};
// By kind, then small and big step.
constexpr int32_t kMultipliers[CurrencyDebugPage::kKindCount][2] = {{1, 100}, {1, 10}};

// Guards the table lookups, because ApplyContext casts whatever integer the context holds to a
// CurrencyKind.
bool KnownKind(CurrencyKind kind)
{
    return kind == CurrencyKind::FirstCurrency || kind == CurrencyKind::SecondCurrency;
}

template <class T> T* At(System::Collections::Generic::List<zelkor::EngineRef<T>>* list, int32_t index)
{
    // A null list or a short one gives null, so a page may have fewer controls than kButtonCount.
    // A negative index is not caught; callers count up from 0.
    return list && index < list->get_Count() ? (*list)[index].Get() : nullptr;
}

void AddDefinition(ScreenManagerBase* manager, String* name, String* prefabPath)
{
    System::Array<ScreenDefinition*>* old = manager->screenDefinitions;
    const int32_t count = old ? old->Length() : 0;
    // A name already present keeps its first definition, so registering the pages again adds no
    // duplicates.
    for (int32_t i = 0; i < count; ++i)
        if ((*old)[i] && String::Equals((*old)[i]->name, name))
            return;
    // The array has a fixed length, so one longer is built and the old entries, null ones
    // included, are copied over. From 3 entries it grows to 4, with the new one at index 3.
    auto* grown = System::Array<ScreenDefinition*>::New(count + 1);
    for (int32_t i = 0; i < count; ++i)
        (*grown)[i] = (*old)[i];
    auto* definition = zelkor::New<ScreenDefinition>();
    definition->name = name;
    definition->prefabPath = prefabPath;
    (*grown)[count] = definition;
    // Replaced only once the new array is complete, so the manager is never left holding one with
    // unfilled slots.
    manager->screenDefinitions = grown;
}

} // namespace

// ---- DebugPage ----------------------------------------------------------------

void DebugPage::AddScreenDefinitions(ScreenManagerBase* manager)
{
    if (!manager)
        return;
    AddDefinition(manager, CurrencyScreenName(), CurrencyPrefabPath());
    AddDefinition(manager, ActionScreenName(), ActionPrefabPath());
    AddDefinition(manager, ChallengeScreenName(), ChallengePrefabPath());
    AddDefinition(manager, LogLevelScreenName(), LogLevelPrefabPath());
}

bool DebugPage::ApplyTarget()
{
    auto* drag = GetComponent<DragScrollView>();
    // False means the page has no drag component. The Refresh methods pass this on in their result
    // instead of stopping.
    if (!OrvexEngine::Object::op_Implicit(drag))
        return false;
    drag->scrollView = scrollView;
    return true;
}

void DebugPage::ApplyContext(Dravik::JsonObject*)
{
    // The base page takes nothing from the context; it merely brings itself up to date.
    Refresh();
}

void DebugPage::Enter(Dravik::JsonObject* context)
{
    // Filled before it shows: a refresh may hide the page while it rebuilds.
    ApplyContext(context);
    ManagedScreen::Enter(context);
}

void DebugPage::OnBack()
{
    if (GameUIManager* ui = GameUIManager::Current().Get())
        ui->CloseTopScreen(nullptr);
}

// ---- CurrencyDebugPage ----------------------------------------------------------

void CurrencyDebugPage::Ctor()
{
    DebugPage::Ctor();
    kind = CurrencyKind::FirstCurrency;
    amountButtons = RefList<UIPressButton>::New();
    amountLabels = RefList<UILabel>::New();
    // With these two defaults the first press adds exactly the amount on the caption, since 1 is
    // the small step of both kinds.
    addMode = true;
    multiplier = 1;
}

String* CurrencyDebugPage::KindName(CurrencyKind value)
{
    return KnownKind(value) ? String::New(kKindNames[static_cast<int32_t>(value)]) : String::Empty();
}

String* CurrencyDebugPage::KindCaption(CurrencyKind value)
{
    return KnownKind(value) ? String::New(kKindCaptions[static_cast<int32_t>(value)]) : String::Empty();
}

String* CurrencyDebugPage::AmountCaption(CurrencyKind value, int32_t index)
{
    // Kind and index are both checked before the table is read, and either one out of range gives
    // an empty caption.
    if (!KnownKind(value) || index < 0 || index >= kButtonCount)
        return String::Empty();
    return String::New(kAmountCaptions[static_cast<int32_t>(value)][index]);
}

int32_t CurrencyDebugPage::Multiplier(CurrencyKind value, bool bigStep)
{
    // The big step is 100 for the first kind and 10 for the second; an unknown kind gives 0.
    return KnownKind(value) ? kMultipliers[static_cast<int32_t>(value)][bigStep ? 1 : 0] : 0;
}

void CurrencyDebugPage::SetKind(CurrencyKind value)
{
    // Stored before Refresh, which takes the name, icon and captions from this field.
    kind = value;
    Refresh();
}

void CurrencyDebugPage::ApplyContext(Dravik::JsonObject* context)
{
    bool found = false;
    // The value alone cannot tell a missing key from a stored 0, which is a valid kind; found
    // makes that difference.
    const int32_t asked = context ? Dravik::JsonDict::TryGetInt(context, KindKey(), found) : 0;
    if (found)
        SetKind(static_cast<CurrencyKind>(asked));
    else
        Refresh();
}

// A missing control does not stop the work: everything present is still set up, and the result is
// false if the scroll target, a label, the icon or a toggle was absent. Missing amount buttons do
// not affect it.
bool CurrencyDebugPage::Refresh()
{
    zelkor::NotNull(get_gameObject())->set_name(String::Concat(NamePrefix(), System::Enum::GetName(kind)));
    bool complete = ApplyTarget();
    if (kindNameLabel)
        kindNameLabel->set_text(KindName(kind));
    else
        complete = false;
    if (captionLabel)
        captionLabel->set_text(String::Concat(CaptionPrefix(), KindCaption(kind), CaptionSuffix()));
    else
        complete = false;
    if (kindIcon)
        kindIcon->set_spriteName(KindIcon(kind));
    else
        complete = false;
    SetUpButtons();
    if (addToggle)
    {
        // Without clearing, each Refresh would add another callback, and after three of them one
        // change would call the handler three times. It also removes listeners added from
        // elsewhere.
        addToggle->onValueChanged->Clear();
        EventDelegate::Add(addToggle->onValueChanged,
                           EventDelegate::Callback::Bind<&CurrencyDebugPage::OnAddToggleChanged>(this));
    }
    else
        complete = false;
    if (bigStepToggle)
    {
        bigStepToggle->onValueChanged->Clear();
        EventDelegate::Add(bigStepToggle->onValueChanged,
                           EventDelegate::Callback::Bind<&CurrencyDebugPage::OnBigStepToggleChanged>(this));
    }
    else
        complete = false;
    return complete;
}

void CurrencyDebugPage::SetUpButtons()
{
    for (int32_t i = 0; i < kButtonCount; ++i)
    {
        if (UILabel* label = At(amountLabels, i); OrvexEngine::Object::op_Implicit(label))
            label->set_text(AmountCaption(kind, i));
        UIPressButton* button = At(amountButtons, i);
        if (!OrvexEngine::Object::op_Implicit(button))
            continue;
        // Each button passes its own GameObject, which lets one method serve them all and find the
        // right caption.
        BindButtonMethod(button, ZSTR("OnAmountButton"), Values::New({button->get_gameObject()}));
        // Gives the button's own drag component the page's scroller, so a drag that starts on a
        // button can move the list.
        if (auto* drag = button->GetComponent<DragScrollView>(); OrvexEngine::Object::op_Implicit(drag))
            drag->scrollView = scrollView;
    }
}

void CurrencyDebugPage::OnAmountButton(GameObject* button)
{
    if (!OrvexEngine::Object::op_Implicit(button))
        return;
    // The amount comes from the label under the pressed button, not from its index. A missing
    // child, a missing label or text that is no number ends up as 0, and the press does nothing.
    int32_t caption = 0;
    GameObject* child = Dravik::GameObjectUtil::FindChildRecursive(CaptionChildName(), button);
    UILabel* label = OrvexEngine::Object::op_Implicit(child) ? child->GetComponent<UILabel>() : nullptr;
    if (!OrvexEngine::Object::op_Implicit(label) || !System::Int32::TryParse(label->get_text(), caption))
        caption = 0;
    // In 64 bits and clamped, so a large caption cannot wrap into a wrong
    // amount or the opposite sign.
    const int64_t product =
        std::clamp<int64_t>(static_cast<int64_t>(caption) * multiplier, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max());
    // Only positive amounts go on, so the sign is decided by addMode alone. Caption 500 with
    // multiplier 10 gives 5000, applied as 5000 or -5000.
    if (product <= 0)
        return;
    // The product lies between 1 and 2147483647 here, so its negative fits in 32 bits as well.
    const int32_t amount = static_cast<int32_t>(addMode ? product : -product);
    if (!KnownKind(kind))
        return;
    if (PlayerProfile* profile = GameDataManager::GetLocalProfile())
        profile->AddCurrency(static_cast<int32_t>(kind), amount, Source(), true);
}

void CurrencyDebugPage::OnAddToggleChanged()
{
    if (addToggle)
        addMode = addToggle->get_value();
}

void CurrencyDebugPage::OnBigStepToggleChanged()
{
    // For an unknown kind the old multiplier stays, as the table would give 0.
    if (bigStepToggle && KnownKind(kind))
        multiplier = Multiplier(kind, bigStepToggle->get_value());
}

// ---- ActionDebugPage --------------------------------------------------------------

void ActionDebugPage::Ctor()
{
    DebugPage::Ctor();
    defaultTitle = String::New("Actions");
    defaultSubtitle = String::New("Each button runs one action");
    buttons = RefList<UIPressButton>::New();
    buttonLabels = RefList<UILabel>::New();
    // Starts with kButtonCount empty slots; OnButton skips a slot until a handler is put into it.
    handlers = System::Array<GameObjectHandler*>::New(kButtonCount);
}

bool ActionDebugPage::Refresh()
{
    // The title on screen becomes part of the object's name; a missing label or null text counts
    // as empty.
    String* title = titleLabel ? titleLabel->get_text() : nullptr;
    zelkor::NotNull(get_gameObject())->set_name(String::Concat(NamePrefix(), title ? title : String::Empty()));
    return ApplyTarget();
}

void ActionDebugPage::OnButton(GameObject* clicked)
{
    if (!OrvexEngine::Object::op_Implicit(clicked))
        return;
    String* name = clicked->get_name();
    if (!name || name->Length() == 0)
        return;
    // The last character of the object's name selects the handler: a name ending in "3" gives
    // index 3. Only one digit is read, so an ending of "12" selects 2.
    const char16_t last = (*name)[name->Length() - 1];
    if (last < u'0' || last >= u'0' + kButtonCount)
        return;
    const int32_t index = last - u'0';
    // Checked against the array's real length as well as kButtonCount, since handlers is a public
    // field and may be replaced by a shorter array.
    if (!handlers || index >= handlers->Length() || !(*handlers)[index])
        return;
    (*handlers)[index]->Invoke(clicked);
}

String* ActionDebugPage::LabelText(GameObject* object)
{
    if (!OrvexEngine::Object::op_Implicit(object))
        return nullptr;
    auto* label = object->GetComponent<UILabel>();
    // Null means there is no object or no label, which a caller can tell apart from a label with
    // empty text.
    return OrvexEngine::Object::op_Implicit(label) ? label->get_text() : nullptr;
}

bool ActionDebugPage::ApplyDefaultTitle()
{
    // Text already on the label is left alone. The result is true only when the default was
    // written, so a second call returns false once the title is filled.
    if (!titleLabel || !String::IsNullOrEmpty(titleLabel->get_text()))
        return false;
    titleLabel->set_text(defaultTitle);
    return true;
}

bool ActionDebugPage::ApplyDefaultSubtitle()
{
    // Follows the same rule as the title: a missing label or existing text gives false and changes
    // nothing.
    if (!subtitleLabel || !String::IsNullOrEmpty(subtitleLabel->get_text()))
        return false;
    subtitleLabel->set_text(defaultSubtitle);
    return true;
}

} // namespace Quenmoor
