/*
 * Holds the list's state and turns input into changes of it: which entry is selected, who hears
 * about it, which font is in force, and what clicks, hovers and keys lead to. A press on an entry
 * or an arrow key goes through ChooseEntry, which moves the marker, stores the label's payload
 * with set_value and so reaches NotifyChange. Entries and their data are two parallel lists
 * matched by index. Between Open and Close, dropDown and entryLabels stand for what is on screen.
 * OnEnable moves the legacy fields into the current ones, and Start makes the first announcement
 * while playing.
 */
#include "Game/UIKit/Interaction/UIPopupList.h"

#include "Game/UIKit/Interaction/KeyNavigation.h"
#include "Game/UIKit/Interaction/PlayTriggers.h"
#include "Game/UIKit/Internal/Localization.h"
#include "Game/UIKit/Internal/UIEventRelay.h"
#include "Game/UIKit/Internal/UITools.h"
#include "Game/UIKit/UI/UIAtlasSprite.h"
#include "Game/UIKit/UI/UICamera.h"
#include "Game/UIKit/UI/UIFont.h"
#include "Game/UIKit/UI/UILabel.h"
#include "Game/UIKit/UI/UIPanel.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/Application.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Math/Mathf.h"

ZELKOR_REGISTER_ENUM(Quenmoor::PopupPlacement, "", "PopupPlacement", "Game")
{
    b.Value("Automatic", Quenmoor::PopupPlacement::Automatic);
    b.Value("AboveTrigger", Quenmoor::PopupPlacement::AboveTrigger);
    b.Value("BelowTrigger", Quenmoor::PopupPlacement::BelowTrigger);
}

ZELKOR_REGISTER_ENUM(Quenmoor::PopupOpenTrigger, "", "PopupOpenTrigger", "Game")
{
    b.Value("Click", Quenmoor::PopupOpenTrigger::Click);
    b.Value("RightButton", Quenmoor::PopupOpenTrigger::RightButton);
    b.Value("DoubleTap", Quenmoor::PopupOpenTrigger::DoubleTap);
    // None of the click handlers opens the list in this mode, so Open has to be called from code.
    // If something else is selected at that moment, the list appears at the pointer instead of
    // beside its object.
    b.Value("ScriptOnly", Quenmoor::PopupOpenTrigger::ScriptOnly);
}

ZELKOR_REGISTER_CLASS(Quenmoor::UIPopupList, "", "UIPopupList", "Game")
{
    using Quenmoor::UIPopupList;
    b.Sealed();
    ZELKOR_FIELD(spriteAtlas, Public);
    ZELKOR_FIELD(labelBitmapFont, Public);
    ZELKOR_FIELD(labelEngineFont, Public);
    ZELKOR_FIELD(labelFontSize, Public);
    ZELKOR_FIELD(labelFontStyle, Public);
    ZELKOR_FIELD(frameSprite, Public);
    ZELKOR_FIELD(markerSprite, Public);
    ZELKOR_FIELD(placement, Public);
    ZELKOR_FIELD(labelAlignment, Public);
    ZELKOR_FIELD(entries, Public);
    ZELKOR_FIELD(entryData, Public);
    ZELKOR_FIELD(entryPadding, Public);
    ZELKOR_FIELD(entryColor, Public);
    ZELKOR_FIELD(frameColor, Public);
    ZELKOR_FIELD(markerColor, Public);
    ZELKOR_FIELD(animateOpen, Public);
    ZELKOR_FIELD(localizeEntries, Public);
    ZELKOR_FIELD(openTrigger, Public);
    ZELKOR_FIELD(onValueChanged, Public);
    ZELKOR_FIELD(selectedEntry, Private);
    ZELKOR_FIELD(ownerPanel, Private);
    // What the open list is made of lives only while it is open.
    ZELKOR_FIELD(dropDown, Private).NotSerialized();
    ZELKOR_FIELD(frameWidget, Private).NotSerialized();
    ZELKOR_FIELD(markerWidget, Private).NotSerialized();
    ZELKOR_FIELD(markedLabel, Private).NotSerialized();
    ZELKOR_FIELD(entryLabels, Private).NotSerialized();
    ZELKOR_FIELD(frameBorder, Private).NotSerialized();
    ZELKOR_FIELD(openedFrom, Public).NotSerialized();
    // The legacy fields are read, moved into their successors and then emptied by OnEnable and
    // Start, so each conversion happens once.
    ZELKOR_FIELD(legacyReceiver, Private);
    ZELKOR_FIELD(legacyMessage, Private);
    ZELKOR_FIELD(legacyTextScale, Private);
    ZELKOR_FIELD(legacyFont, Private);
    ZELKOR_FIELD(legacyLabel, Private);
    ZELKOR_FIELD(legacyCallback, Public).NotSerialized();
    ZELKOR_FIELD(preferEngineFont, Private);
    ZELKOR_FIELD(markerMoving, Private).NotSerialized();
    ZELKOR_METHOD(get_value);
    ZELKOR_METHOD(set_value);
    ZELKOR_METHOD(Open);
    ZELKOR_METHOD(Close);
    ZELKOR_METHOD(OnClicked);
    ZELKOR_METHOD(OnDoubleClicked);
    ZELKOR_METHOD(OnSelected);
    ZELKOR_METHOD(OnKeyPressed);
    ZELKOR_METHOD(OnLanguageChanged);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(OnValidate);
    ZELKOR_METHOD(OnEntryHover);
    ZELKOR_METHOD(OnEntryPress);
    ZELKOR_METHOD(OnEntryClick);
    // The two coroutines are started by name strings in Open and MoveMarker, so a rename has to
    // change those strings too.
    ZELKOR_METHOD(CloseWhenDeselected);
    ZELKOR_METHOD(FollowMarkerTween);
}

namespace Quenmoor
{

using OrvexEngine::Color;
using OrvexEngine::GameObject;
using OrvexEngine::Object;
using System::String;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

} // namespace

// Also serves as NotifyChange's re-entry guard: while it points at a list, that list announces
// nothing, even if set_current put it there.
UIPopupList* UIPopupList::s_Current = nullptr;

// The three lists and the change list are created here because the methods below use them without
// null checks.
void UIPopupList::Ctor()
{
    ZelkorBehaviour::Ctor();
    labelFontSize = kDefaultFontSize;
    labelFontStyle = OrvexEngine::FontStyle::Normal;
    placement = Placement::Automatic;
    labelAlignment = LineAlignment::Left;
    entries = Strings::New();
    entryData = Objects::New();
    entryPadding = OrvexEngine::Vector2(4, 4);
    entryColor = Color(1, 1, 1, 1);
    frameColor = Color(1, 1, 1, 1);
    markerColor = Color(225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f);
    animateOpen = true;
    openTrigger = OpenTrigger::Click;
    onValueChanged = EventDelegate::EntryList::New();
    entryLabels = Labels::New();
    legacyMessage = String::New(kLegacyMessage);
}

// ---- value and entries ----

void UIPopupList::set_value(String* value)
{
    selectedEntry = value;
    // Null is stored silently, so listeners are not told that the selection was cleared. An empty
    // string is not null and is announced. Storing the same text again announces it again.
    if (selectedEntry)
        NotifyChange();
}

// Returns the first match or -1. With duplicate texts the later ones are never found, so their
// data cannot be reached through get_selectedData.
int32_t UIPopupList::IndexOfEntry(String* text)
{
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        if (String::Equals(entries->get_Item(i), text))
            return i;
    return -1;
}

System::Object* UIPopupList::get_selectedData()
{
    const int32_t at = IndexOfEntry(selectedEntry);
    // Both lists are public fields and can differ in length, so an entry beyond the end of
    // entryData simply has no data.
    return at >= 0 && at < entryData->get_Count() ? entryData->get_Item(at) : nullptr;
}

void UIPopupList::ClearEntries()
{
    entries->Clear();
    entryData->Clear();
}

void UIPopupList::AddEntry(String* text, System::Object* data)
{
    entries->Add(text);
    entryData->Add(data);
}

// Removes the first match only, from both lists at the same index, so that the later pairs stay
// aligned. A selectedEntry with this text is left alone; the next Open drops it if it is no longer
// listed.
void UIPopupList::RemoveEntry(String* text)
{
    const int32_t at = IndexOfEntry(text);
    if (at < 0)
        return;
    entries->RemoveAt(at);
    if (at < entryData->get_Count())
        entryData->RemoveAt(at);
}

void UIPopupList::RemoveEntryWithData(System::Object* data)
{
    // Searches the data list and removes the text at the same index, the mirror of RemoveEntry.
    const int32_t at = entryData->IndexOf(data);
    if (at < 0)
        return;
    entryData->RemoveAt(at);
    if (at < entries->get_Count())
        entries->RemoveAt(at);
}

void UIPopupList::NotifyChange()
{
    // A listener that sets this list's value from inside the callback still stores it, but the
    // announcement stops here instead of recursing without end.
    if (s_Current == this)
        return;
    // The previous list is kept because a listener of one list may set the value of another; once
    // the inner one is done, the outer one is current again.
    UIPopupList* before = s_Current;
    s_Current = this;
    if (legacyCallback)
        legacyCallback->Invoke(selectedEntry);
    // The legacy callback above runs in either case, while the receiver's message is sent only
    // when the change list has nothing valid to execute.
    if (EventDelegate::IsValid(onValueChanged))
        EventDelegate::Execute(onValueChanged);
    else if (Live(legacyReceiver.Get()) && !String::IsNullOrEmpty(legacyMessage))
        legacyReceiver->SendMessage(legacyMessage, selectedEntry, OrvexEngine::SendMessageOptions::DontRequireReceiver);
    s_Current = before;
}

// ---- fonts ----

Object* UIPopupList::get_anyFont()
{
    if (labelEngineFont)
        return labelEngineFont.Get();
    if (labelBitmapFont)
        return labelBitmapFont.Get();
    return legacyFont.Get();
}

void UIPopupList::set_anyFont(Object* value)
{
    // The engine font and the bitmap font exclude each other, so setting one clears the other. A
    // value of neither type leaves both as they are.
    if (auto* engine = zelkor::As<OrvexEngine::Font>(value))
    {
        labelEngineFont = engine;
        labelBitmapFont = nullptr;
    }
    else if (auto* bitmap = zelkor::As<UIFont>(value))
    {
        labelBitmapFont = bitmap;
        labelEngineFont = nullptr;
    }
    legacyFont = nullptr;
}

bool UIPopupList::get_hasFont()
{
    return labelBitmapFont || labelEngineFont;
}

int32_t UIPopupList::get_effectiveFontSize()
{
    // A bitmap font counts only when no engine font is set. It reports its own default size here,
    // and the wanted size comes in through get_effectiveFontScale.
    if (labelEngineFont || !labelBitmapFont)
        return labelFontSize;
    return labelBitmapFont->get_defaultSize();
}

// Size times scale gives the drawn height for both font kinds. A bitmap font of default size 20
// with labelFontSize 30 gives 20 * 1.5 = 30; an engine font gives 30 * 1.
float UIPopupList::get_effectiveFontScale()
{
    if (labelEngineFont || !labelBitmapFont)
        return 1.0f;
    const int32_t size = labelBitmapFont->get_defaultSize();
    // A font of size 0 from edited data would scale everything to infinity.
    return size > 0 ? float(labelFontSize) / float(size) : 1.0f;
}

// ---- keys ----

bool UIPopupList::get_ownsKeyInput()
{
    KeyNavigation* navigation = get_gameObject()->GetComponent<KeyNavigation>();
    // Without an enabled KeyNavigation on the object nothing else handles the arrows, so the list
    // takes them.
    return !Live(navigation) || !navigation->get_enabled();
}

void UIPopupList::set_ownsKeyInput(bool value)
{
    // Owning the keys means switching KeyNavigation off, which is how Open claims the arrows and
    // Close hands them back. Without that component the call does nothing.
    if (KeyNavigation* navigation = get_gameObject()->GetComponent<KeyNavigation>(); Live(navigation))
        navigation->set_enabled(!value);
}

bool UIPopupList::get_isShowing()
{
    return Live(dropDown.Get());
}

void UIPopupList::OnKeyPressed(OrvexEngine::KeyCode key)
{
    if (!get_enabled() || !UITools::GetActive(get_gameObject()) || !get_ownsKeyInput())
        return;
    const int32_t count = entryLabels->get_Count();
    // After Close, entryLabels is empty, so count is 0 and the index is -1, and neither arrow does
    // anything.
    const int32_t i = Live(markedLabel.Get()) ? entryLabels->IndexOf(markedLabel.Get()) : -1;
    switch (key)
    {
    case OrvexEngine::KeyCode::DownArrow:
    {
        // With nothing marked, the first entry is treated as the current one, so Down goes to
        // index 1. At the last entry next equals count and the key is ignored; there is no
        // wrapping.
        const int32_t next = i == -1 ? 1 : i + 1;
        if (next < count)
            ChooseEntry(entryLabels->get_Item(next), false);
        break;
    }
    case OrvexEngine::KeyCode::UpArrow:
    {
        const int32_t at = i == -1 ? 0 : i;
        if (at >= 1)
            ChooseEntry(entryLabels->get_Item(at - 1), false);
        break;
    }
    case OrvexEngine::KeyCode::Escape:
        Close();
        break;
    default:
        break;
    }
}

// ---- event-system messages ----

void UIPopupList::OnClicked()
{
    // Click mode accepts any pointer, the right button included; RightButton mode has to check
    // which pointer is active.
    if (openTrigger == OpenTrigger::Click ||
        (openTrigger == OpenTrigger::RightButton && UICamera::activePointerId == kRightButtonPointer))
        Open();
}

void UIPopupList::OnDoubleClicked()
{
    if (openTrigger == OpenTrigger::DoubleTap)
        Open();
}

void UIPopupList::OnSelected(bool isSelected)
{
    if (!isSelected)
        Close();
}

void UIPopupList::OnLanguageChanged()
{
    // The value itself does not change; listeners are called so that they can show it again in the
    // new language.
    if (localizeEntries)
        NotifyChange();
}

// ---- entry callbacks ----

void UIPopupList::OnEntryHover(GameObject* entry, bool isOver)
{
    if (!isOver || !Live(entry))
        return;
    // Hovering only moves the marker. The value stays as it was until a press or an arrow key.
    if (UILabel* label = entry->GetComponent<UILabel>(); Live(label))
        MoveMarker(label, false);
}

void UIPopupList::OnEntryPress(GameObject* entry, bool isPressed)
{
    if (!isPressed || !Live(entry))
        return;
    // The choice is made on press and the list closes on the click that follows, so the entry is
    // still there to receive that click.
    if (UILabel* label = entry->GetComponent<UILabel>(); Live(label))
        ChooseEntry(label, true);
}

void UIPopupList::OnEntryClick(GameObject*)
{
    Close();
}

void UIPopupList::ChooseEntry(UILabel* label, bool instant)
{
    MoveMarker(label, instant);
    UIEventRelay* relay = label->GetComponent<UIEventRelay>();
    // The payload is the entry as listed, not the translated text on the label, so the value stays
    // the same in every language. Without a relay the value becomes null, and nothing is
    // announced.
    set_value(Live(relay) ? zelkor::As<String>(relay->payload) : nullptr);
    PlayClickSounds();
}

void UIPopupList::PlayClickSounds()
{
    if (System::Array<PlaySound*>* sounds = get_gameObject()->GetComponents<PlaySound>())
        for (PlaySound* sound : *sounds)
            if (Live(sound) && sound->playWhen == SoundTrigger::SoundOnClick)
                UITools::PlayUiSound(sound->clip.Get(), sound->clipVolume, 1.0f);
}

// ---- life cycle ----

void UIPopupList::Start()
{
    // Turns the old label link into an ordinary listener. It is added before the announcement
    // below so that the label also gets the initial value, and the link is cleared so that it is
    // not added twice.
    if (Live(legacyLabel.Get()))
    {
        UILabel* shown = legacyLabel.Get();
        EventDelegate::Add(onValueChanged, EventDelegate::Callback::Create(
                                               [shown]
                                               {
                                                   if (Live(shown))
                                                       shown->ShowCurrentChoice();
                                               }));
        legacyLabel = nullptr;
    }
    if (!OrvexEngine::Application::get_isPlaying())
        return;
    // An empty selection falls back to the first entry, which set_value announces; a stored
    // selection is announced as it is. With no entries and no selection, listeners hear nothing.
    if (String::IsNullOrEmpty(selectedEntry))
    {
        if (entries->get_Count() > 0)
            set_value(entries->get_Item(0));
    }
    else
        NotifyChange();
}

void UIPopupList::OnEnable()
{
    // A valid change list replaces the old receiver and message, so the pair is dropped.
    if (EventDelegate::IsValid(onValueChanged))
    {
        legacyReceiver = nullptr;
        legacyMessage = nullptr;
    }
    // This comes before the text scale is converted, because that step needs the bitmap font's
    // default size.
    if (UIFont* old = legacyFont.Get(); Live(old))
    {
        if (old->get_usesEngineFont())
        {
            labelEngineFont = old->get_engineFont();
            labelFontStyle = old->get_engineFontStyle();
        }
        else
            labelBitmapFont = old;
        legacyFont = nullptr;
    }
    // Zero means there is nothing to convert. A scale of 0.75 on a bitmap font of default size 20
    // becomes a font size of 15; without a bitmap font the default size is used.
    if (legacyTextScale != 0.0f)
    {
        labelFontSize =
            labelBitmapFont
                ? OrvexEngine::Mathf::RoundToInt(legacyTextScale * float(labelBitmapFont->get_defaultSize()))
                : kDefaultFontSize;
        legacyTextScale = 0.0f;
    }
    // A UIFont that merely wraps an engine font is replaced by that font. This comes last, since
    // the scale conversion above still reads the wrapper's default size.
    if (labelBitmapFont && !labelEngineFont && labelBitmapFont->get_usesEngineFont())
    {
        labelEngineFont = labelBitmapFont->get_engineFont();
        labelFontStyle = labelBitmapFont->get_engineFontStyle();
        labelBitmapFont = nullptr;
    }
}

void UIPopupList::OnDisable()
{
    // The open list is a sibling of this object, not a child, so disabling the object would not
    // take it off the screen.
    Close();
}

void UIPopupList::OnValidate()
{
    // An engine font wins when both are set, and the bitmap font is dropped.
    if (labelEngineFont)
    {
        preferEngineFont = true;
        labelBitmapFont = nullptr;
        return;
    }
    if (!labelBitmapFont)
        return;
    // A UIFont wrapping an engine font is unwrapped as in OnEnable; a true bitmap font instead
    // resets labelFontSize to its default size.
    preferEngineFont = labelBitmapFont->get_usesEngineFont();
    if (preferEngineFont)
    {
        labelEngineFont = labelBitmapFont->get_engineFont();
        labelFontStyle = labelBitmapFont->get_engineFontStyle();
        labelBitmapFont = nullptr;
    }
    else
        labelFontSize = labelBitmapFont->get_defaultSize();
}

} // namespace Quenmoor
