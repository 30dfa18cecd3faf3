/*
 * Keeps the state of an interface control in the player preferences and ties a slider to the
 * interface sound volume. SavedOption looks up its controls in Awake. OnEnable then subscribes a
 * store handler and restores the saved value, and from there each change is written by that
 * handler. Without a control of its own, it treats the toggles below it as one choice, restored on
 * enable and written on disable. SoundVolume reads the volume once and afterwards passes changes
 * on.
 */
#include "Game/UIKit/Interaction/SavedOption.h"

#include "Game/UIKit/Interaction/UICheckToggle.h"
#include "Game/UIKit/Interaction/UIFillBar.h"
#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Internal/UITools.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/PlayerPrefs.h"

#include <cmath>

ZELKOR_REGISTER_CLASS(Quenmoor::SavedOption, "", "SavedOption", "Game")
{
    using Quenmoor::SavedOption;
    b.Sealed();
    ZELKOR_FIELD(prefKey, Public);
    ZELKOR_FIELD(popupList, Private).NotSerialized();
    ZELKOR_FIELD(toggle, Private).NotSerialized();
    ZELKOR_FIELD(fillBar, Private).NotSerialized();
    // The handlers it adds and removes again: runtime only.
    ZELKOR_FIELD(storeChoice, Private).NotSerialized();
    ZELKOR_FIELD(storeState, Private).NotSerialized();
    ZELKOR_FIELD(storeProgress, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnEnable);
    ZELKOR_METHOD(OnDisable);
    ZELKOR_METHOD(StoreChoice);
    ZELKOR_METHOD(StoreState);
    ZELKOR_METHOD(StoreProgress);
}

ZELKOR_REGISTER_CLASS(Quenmoor::SoundVolume, "", "SoundVolume", "Game")
{
    using Quenmoor::SoundVolume;
    b.Sealed();
    ZELKOR_FIELD(slider, Private).NotSerialized();
    ZELKOR_METHOD(Awake);
    ZELKOR_METHOD(OnVolumeChanged);
}

ZELKOR_REGISTER_CLASS(Quenmoor::WidgetContainer, "", "WidgetContainer", "Game")
{
    using Quenmoor::WidgetContainer;
    b.Sealed();
}

namespace Quenmoor
{

using OrvexEngine::Object;
using OrvexEngine::PlayerPrefs;

namespace
{

bool Live(Object* o)
{
    return Object::op_Implicit(o);
}

// Turns a component that is not live into null, so the callers can rely on plain pointer tests.
template <class T> T* Own(OrvexEngine::Component* self)
{
    T* found = self->GetComponent<T>();
    return Live(found) ? found : nullptr;
}

} // namespace

// ---- SavedOption ----

System::String* SavedOption::get_key()
{
    if (prefKey && prefKey->get_Length() > 0)
        return prefKey;
    // An object named Music with no prefKey stores under kKeyPrefix followed by Music. Objects of
    // the same name without a prefKey therefore share one preference, and renaming such an object
    // loses sight of the stored value.
    return System::String::Concat(System::String::New(kKeyPrefix), get_gameObject()->get_name());
}

void SavedOption::Awake()
{
    popupList = Own<UIPopupList>(this);
    toggle = Own<UICheckToggle>(this);
    fillBar = Own<UIFillBar>(this);
}

void SavedOption::OnEnable()
{
    // Made once and kept across enables, so OnDisable hands Remove the very callbacks that were
    // added.
    if (!storeChoice)
    {
        storeChoice = EventDelegate::Callback::Create([this] { StoreChoice(); });
        storeState = EventDelegate::Callback::Create([this] { StoreState(); });
        storeProgress = EventDelegate::Callback::Create([this] { StoreProgress(); });
    }
    System::String* key = get_key();
    if (popupList)
    {
        EventDelegate::Add(popupList->onValueChanged, storeChoice);
        // Null stands for nothing stored; in that case, or for an empty text, the list keeps its
        // own value.
        System::String* stored = PlayerPrefs::GetString(key, nullptr);
        if (stored && stored->get_Length() > 0)
            popupList->set_value(stored);
        return;
    }
    if (toggle)
    {
        EventDelegate::Add(toggle->onValueChanged, storeState);
        // Any integer but 0 counts as on.
        toggle->set_value(PlayerPrefs::GetInt(key, toggle->startsOn ? 1 : 0) != 0);
        return;
    }
    if (fillBar)
    {
        EventDelegate::Add(fillBar->onValueChanged, storeProgress);
        // An edited preference may hold no number or an infinity: the bar
        // keeps its value then.
        const float stored = PlayerPrefs::GetFloat(key, fillBar->get_value());
        if (std::isfinite(stored))
            fillBar->set_value(stored);
        return;
    }
    // The choice is the name of the child object whose toggle was on, so those names must be
    // distinct and stable. With nothing stored, each live child toggle is set to off.
    System::String* chosen = PlayerPrefs::GetString(key, nullptr);
    if (System::Array<UICheckToggle*>* children = get_gameObject()->GetComponentsInChildren<UICheckToggle>(true))
        for (UICheckToggle* child : *children)
            if (Live(child))
                child->set_value(chosen && System::String::Equals(child->get_gameObject()->get_name(), chosen));
}

void SavedOption::OnDisable()
{
    if (toggle)
    {
        EventDelegate::Remove(toggle->onValueChanged, storeState);
        return;
    }
    if (popupList)
    {
        EventDelegate::Remove(popupList->onValueChanged, storeChoice);
        return;
    }
    if (fillBar)
    {
        EventDelegate::Remove(fillBar->onValueChanged, storeProgress);
        return;
    }
    // The group subscribes to no change list, so its choice is written only here. The first live
    // toggle that is on wins; if none is on, the earlier preference stays.
    if (System::Array<UICheckToggle*>* children = get_gameObject()->GetComponentsInChildren<UICheckToggle>(true))
        for (UICheckToggle* child : *children)
            if (Live(child) && child->get_value())
            {
                PlayerPrefs::SetString(get_key(), child->get_gameObject()->get_name());
                return;
            }
}

void SavedOption::StoreChoice()
{
    // Reads the control that is current at the time of the call; with none current, nothing is
    // written.
    if (UIPopupList* list = UIPopupList::get_current())
        PlayerPrefs::SetString(get_key(), list->get_value());
}

void SavedOption::StoreState()
{
    if (UICheckToggle* current = UICheckToggle::get_current())
        PlayerPrefs::SetInt(get_key(), current->get_value() ? 1 : 0);
}

void SavedOption::StoreProgress()
{
    if (UIFillBar* current = UIFillBar::get_current())
        PlayerPrefs::SetFloat(get_key(), current->get_value());
}

// ---- SoundVolume ----

void SoundVolume::Awake()
{
    slider = Own<UISliderBar>(this);
    if (!slider)
        return;
    // Set before subscribing, so showing the present volume does not call OnVolumeChanged through
    // this subscription.
    slider->set_value(UITools::get_uiSoundVolume());
    EventDelegate::Add(slider->onValueChanged, EventDelegate::Callback::Create([this] { OnVolumeChanged(); }));
}

void SoundVolume::OnVolumeChanged()
{
    // The slider's value is read through UIFillBar's current reference, so that must be set while
    // the change list runs, or the volume stays as it was.
    if (UIFillBar* current = UIFillBar::get_current())
        UITools::set_uiSoundVolume(current->get_value());
}

} // namespace Quenmoor
