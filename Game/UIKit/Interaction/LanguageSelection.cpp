/*
 * Fills the popup list on this object with the available languages and passes a pick on to the
 * localisation. Awake finds and fills the list before Start subscribes the handler, so the first
 * fill runs before this component has added it. The handler is static and shared, so it asks
 * UIPopupList which list is current.
 */
#include "Game/UIKit/Interaction/LanguageSelection.h"

#include "Game/UIKit/Interaction/UIPopupList.h"
#include "Game/UIKit/Internal/Localization.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "ScriptingAPI/Core/GameObject.h"

ZELKOR_REGISTER_CLASS(Quenmoor::LanguageSelection, "", "LanguageSelection", "Game")
{
    using Quenmoor::LanguageSelection;
    b.Sealed();
    ZELKOR_FIELD(popupList, Private).NotSerialized();
    ZELKOR_METHOD(RefreshEntries);
}

namespace Quenmoor
{

EventDelegate::Callback* LanguageSelection::s_ChangeHandler = nullptr;

void LanguageSelection::Awake()
{
    UIPopupList* own = GetComponent<UIPopupList>();
    popupList = OrvexEngine::Object::op_Implicit(own) ? own : nullptr;
    RefreshEntries();
}

void LanguageSelection::Start()
{
    if (popupList)
        EventDelegate::Add(popupList->onValueChanged, get_changeHandler());
}

void LanguageSelection::RefreshEntries()
{
    if (!popupList)
        return;
    Localization::Texts* languages = Localization::get_languages();
    // With no languages the method leaves before clearing, so the list keeps the entries it had.
    if (!languages)
        return;
    popupList->ClearEntries();
    for (System::String* name : *languages)
        popupList->AddEntry(name);
    popupList->set_value(Localization::get_language());
}

EventDelegate::Callback* LanguageSelection::get_changeHandler()
{
    if (!s_ChangeHandler)
        s_ChangeHandler = EventDelegate::Callback::Bind(&LanguageSelection::OnLanguagePicked);
    return s_ChangeHandler;
}

void LanguageSelection::OnLanguagePicked()
{
    // A static handler has no instance to ask; when no list is current, the language stays as it
    // is.
    if (UIPopupList* list = UIPopupList::get_current())
        Localization::set_language(list->get_value());
}

} // namespace Quenmoor
