/*
 * Shows timed event data and logger levels as rows of labels, and writes changes back to the event
 * service and the logger. An event arrives through ApplyContext, from the context or from
 * DefaultChallenge, and is kept in challenge. Show then fills rows made from the prefab, while
 * Refresh fills the rows wired in the scene; both take their texts from ValueText. On the log page
 * Refresh rebuilds one row per logger tag, and a choice in a row's popup reaches the logger
 * through OnLevelChanged. Level names come from one table, so the text a popup offers can be
 * parsed back.
 */
#include "Game/Screens/Debug/InspectorPages.h"

#include "Game/Data/Challenges/ChallengeInfo.h"
#include "Game/Data/Events/EventDefinition.h"
#include "Game/Data/Events/EventManager.h"
#include "Game/Data/Events/EventRules.h"
#include "Game/Data/Events/OfferRules.h"
#include "Game/Settings/Session/GameRegistry.h"
#include "Game/UIKit/Interaction/DragScrollView.h"
#include "Game/UIKit/Interaction/UIGridLayout.h"
#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Interaction/UIPressButton.h"
#include "Game/UIKit/Interaction/UIScroller.h"
#include "Game/UIKit/Internal/EventDelegate.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Number.h"
#include "Platform/ScriptRuntime/System/Type.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"

ZELKOR_REGISTER_CLASS(Quenmoor::KeyValueRow, "", "KeyValueRow", "Game")
{
    using Quenmoor::KeyValueRow;
    ZELKOR_FIELD(keyLabel, Public);
    ZELKOR_FIELD(valueLabel, Public);
    ZELKOR_METHOD(SetTexts);
    ZELKOR_METHOD(SetKey);
    ZELKOR_METHOD(SetValue);
}

ZELKOR_REGISTER_CLASS(Quenmoor::ChallengeInspectorPage, "", "ChallengeInspectorPage", "Game")
{
    using Quenmoor::ChallengeInspectorPage;
    ZELKOR_FIELD(rowGrid, Public);
    ZELKOR_FIELD(rowPrefab, Public);
    ZELKOR_FIELD(titleLabel, Public);
    ZELKOR_FIELD(descriptionLabel, Public);
    ZELKOR_FIELD(activateButton, Public);
    // Built at run time by Ctor and RowSlot, so it stays out of the serialized data, unlike
    // fixedRows, which the scene wires.
    ZELKOR_FIELD(rowSlots, Public).NotSerialized();
    ZELKOR_FIELD(fixedRows, Public);
    ZELKOR_FIELD(challenge, Public).NotSerialized();
    ZELKOR_FIELD(progressValue, Public).NotSerialized();
    ZELKOR_METHOD(OnActivate);
    // The signature is spelled out because the class also brings in the base page's Show, so the
    // name alone would not pick one method.
    ZELKOR_METHOD_OVERLOAD(Show, void(Quenmoor::EventDefinition*));
    ZELKOR_METHOD(ValueText);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LogLevelRow, "", "LogLevelRow", "Game")
{
    using Quenmoor::LogLevelRow;
    ZELKOR_FIELD(levelPopup, Public);
    ZELKOR_FIELD(levelLabel, Public);
    ZELKOR_FIELD(tagLabel, Public);
    ZELKOR_FIELD(tag, Public);
    ZELKOR_METHOD(SetTag);
    ZELKOR_METHOD(SetLevelText);
    ZELKOR_METHOD(OnLevelChanged);
}

ZELKOR_REGISTER_CLASS(Quenmoor::LogLevelDebugPage, "", "LogLevelDebugPage", "Game")
{
    using Quenmoor::LogLevelDebugPage;
    ZELKOR_FIELD(rowGrid, Public);
    ZELKOR_FIELD(rowPrefab, Public);
    ZELKOR_FIELD(rows, Public).NotSerialized();
    // Level1 stands for On and Level0 for Off. OnWithStackTrace has no such method and is chosen
    // per row in the popup.
    ZELKOR_METHOD(SetAllToLevel1);
    ZELKOR_METHOD(SetAllToLevel0);
}

namespace Quenmoor
{

using Dravik::DravikLog;
using Dravik::LogTagMode;
using OrvexEngine::GameObject;
using System::String;

namespace
{

// The position of a key is its value index, so the order must match the cases of ValueText. An
// entry missing here would leave a null pointer at the end, which KeyText would pass on to
// String::New.
constexpr const char* kKeys[ChallengeInspectorPage::kValueCount] = {
    "Id",  "Version",  "Entry",     "Current",   "Offer",        "Announce", "Start",
    "End", "Complete", "Goal kind", "Goal mode", "Goal subject", "Record",
};
// The value each fixed row shows: the scene's rows take the dates as start,
// announcement, end.
constexpr int32_t kFixedRowValue[ChallengeInspectorPage::kValueCount] = {0, 1, 2, 3, 4, 6, 5, 7, 8, 9, 10, 11, 12};

// Both the popup entries and the parsing walk this table. A level left out of it could neither be
// offered nor be recognised.
constexpr LogTagMode kLevels[] = {LogTagMode::Off, LogTagMode::On, LogTagMode::OnWithStackTrace};

// Asks the engine whether the object counts as existing instead of comparing the pointer with
// null.
bool Alive(OrvexEngine::Object* object)
{
    return OrvexEngine::Object::op_Implicit(object);
}

String* BoolText(bool value)
{
    return System::Boolean::ToString(value);
}

// The last tier reached at the value, as a claim counts it.
bool IsAtLastTier(EventDefinition* event, int32_t value)
{
    // The index starts at -1 for a value below the first tier. With three reward bundles, index 2
    // gives 2 + 1 == 3 and counts as the last tier, while index 1 does not. Without the index >= 0
    // test, an empty bundle list would pass, since -1 + 1 == 0.
    int32_t index = -1;
    EventRewardTier* tier = nullptr;
    EventRules::TryGetRewardTier(event, event->ActiveTiers(), value, index, tier);
    return event->rewardBundles && index >= 0 && index + 1 == event->rewardBundles->get_Count();
}

// Compares by identity: the running offer must refer to this very definition object, not to one
// with the same id.
bool IsRunningOffer(EventDefinition* event)
{
    OfferRecord* offer = OfferRules::RunningOffer();
    return offer && offer->event == event;
}

} // namespace

// ---- KeyValueRow ----------------------------------------------------------------

void KeyValueRow::SetTexts(String* key, String* value)
{
    SetKey(key);
    SetValue(value);
}

// A row may lack either label; the text for a missing one is dropped.
void KeyValueRow::SetKey(String* text)
{
    if (keyLabel)
        keyLabel->set_text(text);
}

void KeyValueRow::SetValue(String* text)
{
    if (valueLabel)
        valueLabel->set_text(text);
}

// ---- ChallengeInspectorPage --------------------------------------------------------

void ChallengeInspectorPage::Ctor()
{
    DebugPage::Ctor();
    // One null slot for each value index, so RowSlot can index the list before any row has been
    // made.
    rowSlots = RefList<KeyValueRow>::New();
    for (int32_t i = 0; i < kValueCount; ++i)
        rowSlots->Add(nullptr);
    fixedRows = RefList<KeyValueRow>::New();
}

String* ChallengeInspectorPage::KeyText(int32_t index)
{
    return index >= 0 && index < kValueCount ? String::New(kKeys[index]) : String::Empty();
}

void ChallengeInspectorPage::Awake()
{
    if (!activateButton)
        return;
    // Handlers already on the button are removed first, which leaves OnActivate as the only one
    // and keeps a press from running it twice.
    activateButton->onClick->Clear();
    EventDelegate::Add(activateButton->onClick,
                       EventDelegate::Callback::Bind<&ChallengeInspectorPage::OnActivate>(this));
}

void ChallengeInspectorPage::OnActivate()
{
    EventManager* service = GameRegistry::eventService;
    if (!challenge || !service)
        return;
    // Another current event is cleared before this one is set. The clear also runs when there is
    // no current event, because null differs from challenge; it is skipped when this event is
    // already current.
    if (service->GetCurrentEvent() != challenge)
        service->ClearCurrentEvent();
    service->SetCurrentEvent(challenge->id);
}

// An entry of another type under the key is treated like a missing one. In that case an event
// already on show is kept and refreshed, and the default is looked up only when the page has none.
void ChallengeInspectorPage::ApplyContext(Dravik::JsonObject* context)
{
    System::Object* asked = nullptr;
    if (context && context->TryGetValue(ChallengeKey(), asked) && zelkor::As<EventDefinition>(asked))
        Show(zelkor::As<EventDefinition>(asked));
    else if (!challenge)
        Show(DefaultChallenge());
    else
        Refresh();
}

EventDefinition* ChallengeInspectorPage::DefaultChallenge()
{
    EventManager* service = GameRegistry::eventService;
    if (!service)
        return nullptr;
    if (EventDefinition* current = service->GetCurrentEvent())
        return current;
    if (EventDefinition* active = service->GetFirstActive())
        return active;
    if (EventDefinition* upcoming = service->GetNextUpcoming())
        return upcoming;
    // Null when the service knows no events, which leaves the page without one.
    return service->definitions && service->definitions->get_Count() > 0 ? (*service->definitions)[0] : nullptr;
}

// Reads challenge unchecked, so callers must test it for null first, as Show and Refresh do.
void ChallengeInspectorPage::SetTitleTexts()
{
    if (titleLabel)
        titleLabel->set_text(challenge->displayName);
    if (descriptionLabel)
        descriptionLabel->set_text(challenge->caption);
}

// Needs rowGrid and rowPrefab, which Show checks. A slot is filled only once the new object proves
// to have a KeyValueRow; after a failure it stays null, so the next Show tries again.
KeyValueRow* ChallengeInspectorPage::RowSlot(int32_t index)
{
    if (KeyValueRow* row = (*rowSlots)[index].Get())
    {
        rowGrid->AttachChild(row->get_transform());
        return row;
    }
    GameObject* object = UITools::AddChild(rowGrid->get_gameObject(), rowPrefab.Get());
    if (!Alive(object))
        return nullptr;
    auto* row = object->GetComponent<KeyValueRow>();
    if (!Alive(row))
    {
        // Not a row: it would pile up under the grid on every showing.
        OrvexEngine::Object::DestroyNow(object);
        return nullptr;
    }
    (*rowSlots)[index] = row;
    return row;
}

void ChallengeInspectorPage::Show(EventDefinition* shown)
{
    // Stored before the null test, so Show with null forgets the event while the labels and rows
    // keep their former texts.
    challenge = shown;
    if (!challenge)
        return;
    SetTitleTexts();
    // Must be read before the rows are filled, because value 8 compares this stored number with
    // the tiers.
    progressValue = EventManager::GetRecordValue(challenge->id);
    if (!rowPrefab || !rowGrid)
        return;
    for (int32_t i = 0; i < kValueCount; ++i)
        if (KeyValueRow* row = RowSlot(i))
            row->SetTexts(KeyText(i), ValueText(i));
    // Laid out once, after the loop has created or reattached the rows.
    rowGrid->LayOut();
}

bool ChallengeInspectorPage::Refresh()
{
    if (!challenge)
        return false;
    SetTitleTexts();
    progressValue = EventManager::GetRecordValue(challenge->id);
    // Stops at the shorter of the two lengths: with 5 wired rows, values 0 to 4 are written. Keys
    // are left as the scene has them. Row 5 shows value 6, the start, and row 6 shows value 5, the
    // announcement.
    for (int32_t i = 0; i < kValueCount && i < fixedRows->get_Count(); ++i)
        if (KeyValueRow* row = (*fixedRows)[i].Get())
            row->SetValue(ValueText(kFixedRowValue[i]));
    return true;
}

String* ChallengeInspectorPage::ValueText(int32_t index)
{
    if (!challenge)
        return String::Empty();
    EventManager* service = GameRegistry::eventService;
    // An event may have no goal; values 9 to 11 are then empty texts.
    ChallengeInfo* goal = challenge->goal;
    switch (index)
    {
    case 0:
        return System::Int64::ToString(challenge->id);
    case 1:
        return System::Int32::ToString(challenge->version);
    case 2:
        return challenge->entryName ? challenge->entryName : String::Empty();
    case 3:
        return BoolText(service && service->GetCurrentEvent() == challenge);
    case 4:
        return BoolText(IsRunningOffer(challenge));
    case 5:
        return challenge->announceTime.ToString();
    case 6:
        return challenge->startTime.ToString();
    case 7:
        return challenge->endTime.ToString();
    case 8:
        return BoolText(IsAtLastTier(challenge, progressValue));
    case 9:
        return goal ? System::Enum::GetName(goal->kind) : String::Empty();
    case 10:
        return goal ? System::Enum::GetName(goal->mode) : String::Empty();
    case 11:
        return goal ? System::Enum::GetName(goal->subject) : String::Empty();
    case 12:
        // Asks the service anew, so it can differ from progressValue, which value 8 uses and which
        // dates from the last Show or Refresh.
        return System::Int32::ToString(EventManager::GetRecordValue(challenge->id));
    default:
        return String::Empty();
    }
}

// ---- LogLevelRow ----------------------------------------------------------------

void LogLevelRow::SetTag(String* value, UIScroller* scroller)
{
    // Kept because OnLevelChanged needs it to tell the logger which tag changed, and the page
    // reads it to look up the row's level.
    tag = value;
    if (tagLabel)
        tagLabel->set_text(value);
    if (auto* drag = GetComponent<DragScrollView>(); Alive(drag))
        drag->scrollView = scroller;
    if (!levelPopup)
        return;
    // The choices are the logger's own level names, nothing typed.
    levelPopup->ClearEntries();
    for (String* name : *LogLevelDebugPage::LevelNames())
        levelPopup->AddEntry(name);
    EventDelegate::Add(levelPopup->onValueChanged, EventDelegate::Callback::Bind<&LogLevelRow::OnLevelChanged>(this));
}

// Showing a level can also write it to the logger through the popup's announcement. The page
// passes levels the logger already holds, so that write repeats the same setting.
void LogLevelRow::SetLevelText(String* text)
{
    if (levelLabel)
        levelLabel->set_text(text);
    // The popup announces the value to OnLevelChanged, which comes back
    // here; the popup does not announce again while announcing.
    if (levelPopup)
        levelPopup->set_value(text);
}

void LogLevelRow::OnLevelChanged()
{
    if (!levelPopup)
        return;
    String* value = levelPopup->get_value();
    SetLevelText(value);
    // Left unset here; it is read only after TryParseLevel has returned true. A text that names no
    // level changes the label but not the logger.
    LogTagMode level;
    if (LogLevelDebugPage::TryParseLevel(value, level))
        DravikLog::SetTagMode(tag, level);
}

// ---- LogLevelDebugPage --------------------------------------------------------------

void LogLevelDebugPage::Ctor()
{
    DebugPage::Ctor();
    rows = RefList<LogLevelRow>::New();
}

System::Collections::Generic::List<String*>* LogLevelDebugPage::LevelNames()
{
    auto* names = System::Collections::Generic::List<String*>::New();
    for (LogTagMode level : kLevels)
        names->Add(LevelName(level));
    return names;
}

String* LogLevelDebugPage::LevelName(LogTagMode level)
{
    return System::Enum::GetName(level);
}

// Compares whole names from LevelName, so whatever LevelNames lists parses back to its level. On
// false, level is left untouched.
bool LogLevelDebugPage::TryParseLevel(String* text, LogTagMode& level)
{
    for (LogTagMode candidate : kLevels)
        if (String::Equals(text, LevelName(candidate)))
        {
            level = candidate;
            return true;
        }
    return false;
}

// Empties the grid of every child, including objects that never made it into rows.
void LogLevelDebugPage::ClearRows()
{
    rows->Clear();
    if (!rowGrid)
        return;
    OrvexEngine::Transform* gridTransform = rowGrid->get_transform();
    // Runs backwards because unparenting a child shifts the later ones down. With three children
    // it takes 2, 1, 0; counting upwards would skip the second.
    for (int32_t i = gridTransform->get_childCount() - 1; i >= 0; --i)
    {
        OrvexEngine::Transform* child = gridTransform->GetChild(i);
        rowGrid->DetachChild(child);
        // Out from under the grid now: the destruction itself waits for
        // the frame's end.
        child->set_parent(nullptr);
        OrvexEngine::Object::DestroyNow(child->get_gameObject());
    }
}

bool LogLevelDebugPage::Refresh()
{
    ClearRows();
    if (rowGrid && rowPrefab)
        for (String* logTag : *DravikLog::GetTags())
        {
            GameObject* object = UITools::AddChild(rowGrid->get_gameObject(), rowPrefab.Get());
            if (!Alive(object))
                continue;
            // The tag becomes part of the object name: an object named Row for the tag Net becomes
            // "Row - Net".
            object->set_name(String::Concat(object->get_name(), RowNameSeparator(), logTag));
            if (auto* row = object->GetComponent<LogLevelRow>(); Alive(row))
            {
                row->SetTag(logTag, scrollView.Get());
                rows->Add(row);
            }
        }
    // Runs after SetTag has given each popup its entries, so the level being set is already among
    // the choices.
    for (const auto& row : *rows)
        if (row)
            row->SetLevelText(LevelName(DravikLog::GetTagMode(row->tag)));
    zelkor::NotNull(get_gameObject())->SetActive(false);
    if (rowGrid)
        rowGrid->set_layoutNow(true);
    if (scrollView)
        scrollView->ResetPosition();
    return true;
}

void LogLevelDebugPage::Close()
{
    zelkor::NotNull(get_gameObject())->SetActive(false);
}

void LogLevelDebugPage::SetAllToLevel(LogTagMode level)
{
    // The logger is set first and as a whole, so tags without a row change too; the loop then
    // brings the visible rows into line.
    DravikLog::SetAllTagModes(level);
    for (const auto& row : *rows)
        if (row)
            row->SetLevelText(LevelName(level));
}

} // namespace Quenmoor
