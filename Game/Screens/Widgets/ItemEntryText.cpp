/*
 * Turns catalogue entries, found by key, into label text, and answers whether a group has an owned
 * item. The text helpers go through FindEntry and treat a null entry, which is also what a missing
 * data manager gives, as an empty description or title. ColorCycler keeps its position in
 * colorIndex between calls, and ShowHideBehaviour holds no state.
 */
#include "Game/Screens/Widgets/ItemEntryText.h"

#include "Game/Content/Catalogue/ContentItem.h"
#include "Game/Content/Packs/ContentPackCatalog.h"
#include "Game/Content/Sets/PrefabSetManager.h"
#include "Game/Content/Sets/SetEntry.h"
#include "Game/Data/Manager/GameDataManager.h"
#include "Game/Data/Save/PlayerProfile.h"
#include "Game/Services/Core/DravikLog.h"
#include "Game/UIKit/Internal/UIElement.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Component.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::ItemEntryText, "", "ItemEntryText", "Game")
{
    using Quenmoor::ItemEntryText;
    b.Sealed();
    b.StaticConstructor<&ItemEntryText::Cctor>();
    ZELKOR_STATIC_FIELD(logTag, Private);
    ZELKOR_METHOD(ShowEntryDescription);
    ZELKOR_METHOD(GetEntryTitle);
    ZELKOR_METHOD(IsAnyItemOfGroupOwned);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ColorCycler, "", "ColorCycler", "Game")
{
    using Quenmoor::ColorCycler;
    ZELKOR_FIELD(colors, Public);
    ZELKOR_FIELD(colorIndex, Public);
    ZELKOR_METHOD(ApplyCurrent);
    ZELKOR_METHOD(Next);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ShowHideBehaviour, "", "ShowHideBehaviour", "Game")
{
    using Quenmoor::ShowHideBehaviour;
    ZELKOR_METHOD(Show);
    ZELKOR_METHOD(Hide);
}

namespace Quenmoor
{

using System::String;

String* ItemEntryText::logTag = nullptr;

namespace
{
bool Live(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

ContentItem* FindEntry(int32_t key)
{
    GameDataManager* manager = GameDataManager::GetInstance();
    return manager ? manager->FindEntryByKey(key) : nullptr;
}
} // namespace

void ItemEntryText::Cctor()
{
    logTag = ZSTR("ItemEntryText");
}

void ItemEntryText::ShowEntryDescription(UILabel* label, int32_t key, OrvexEngine::Component* withText,
                                         OrvexEngine::Component* withoutText)
{
    // All three parts are needed, as the last lines switch each one's object; with one missing,
    // nothing changes and the key is logged.
    if (!Live(label) || !Live(withText) || !Live(withoutText))
    {
        Dravik::DravikLog::LogError(logTag, MissingPartsText(), key);
        return;
    }
    // Cleared first, so a label reused for another entry does not keep its old text when this key
    // has none.
    label->set_text(String::Empty());
    if (ContentItem* entry = FindEntry(key))
        label->set_text(entry->details);
    // Reading the label back lets a missing entry and one with empty details end alike: label and
    // withText off, withoutText on.
    bool empty = String::IsNullOrEmpty(label->get_text());
    UITools::SetActive(label->get_gameObject(), !empty);
    UITools::SetActive(withText->get_gameObject(), !empty);
    UITools::SetActive(withoutText->get_gameObject(), empty);
}

String* ItemEntryText::GetEntryTitle(int32_t key)
{
    ContentItem* entry = FindEntry(key);
    if (!entry)
        return String::Empty();
    // Without details the title stands alone, with no trailing colon. Title Sword and details
    // Sharp give "Sword: Sharp".
    if (String::IsNullOrEmpty(entry->details))
        return entry->title;
    return String::Format(TitleFormat(), entry->title, entry->details);
}

bool ItemEntryText::IsAnyItemOfGroupOwned(int32_t group)
{
    PrefabSetManager::IdList* ids = PrefabSetManager::GetItemIdsOfGroup(group);
    ContentPackCatalog* packs = ContentPackCatalog::GetInstance();
    for (int32_t id : *ids)
    {
        // The slot default does not count as owned, so a group holding only it gives false, as
        // does an empty list.
        if (id == SetEntry::GetSlotDefault())
            continue;
        // Either source is enough; without a pack catalogue the profile alone decides.
        if (zelkor::NotNull(GameDataManager::GetLocalProfile())->HasUnlocked(id, group) ||
            (packs && packs->IsItemOwned(id, group)))
            return true;
    }
    return false;
}

void ColorCycler::ApplyCurrent()
{
    auto* widget = GetComponent<UIElement>();
    if (!Live(widget) || !colors || colors->Length() == 0)
        return;
    // colorIndex is used as it stands and must lie between 0 and Length - 1.
    widget->set_color((*colors)[colorIndex]);
}

void ColorCycler::Next()
{
    auto* widget = GetComponent<UIElement>();
    // No colours: nothing to step through (and no division by zero).
    if (!Live(widget) || !colors || colors->Length() == 0)
        return;
    // With three colours the index runs 0, 1, 2, 0. It steps before painting, so the first Next
    // from 0 shows the second colour.
    colorIndex = (colorIndex + 1) % colors->Length();
    widget->set_color((*colors)[colorIndex]);
}

void ShowHideBehaviour::Show()
{
    UITools::SetActive(get_gameObject(), true);
}

void ShowHideBehaviour::Hide()
{
    UITools::SetActive(get_gameObject(), false);
}

} // namespace Quenmoor
