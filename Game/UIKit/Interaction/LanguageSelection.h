#pragma once
// LanguageSelection turns the popup list on its object into a language
// chooser: the list shows the localisation's languages, and a pick switches
// the language.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIPopupList;

class LanguageSelection final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(LanguageSelection, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void Start();
    void RefreshEntries();

    // The one change handler every language list shares.
    static EventDelegate::Callback* get_changeHandler();
    static void ResetForTests() { s_ChangeHandler = nullptr; }

    zelkor::EngineRef<UIPopupList> popupList;

private:
    static void OnLanguagePicked();

    static EventDelegate::Callback* s_ChangeHandler;
};

} // namespace Quenmoor
