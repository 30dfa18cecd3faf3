#pragma once
// A stand-in for what the saved option uses of the popup list until it is
// built: its selected value, change list and current list, kept as given.
#include "Game/UIKit/Internal/EventDelegate.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace Quenmoor
{

class UIPopupList final : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(UIPopupList, OrvexEngine::ZelkorBehaviour)

    void Ctor();

    static UIPopupList* get_current() { return s_Current; }
    static void set_current(UIPopupList* value) { s_Current = value; }
    static void ResetForTests() { s_Current = nullptr; }

    // Kept as given, whether or not it is among the entries.
    System::String* get_value() { return selection; }
    void set_value(System::String* value) { selection = value; }

    System::String* selection;
    EventDelegate::EntryList* onChange;

private:
    static UIPopupList* s_Current;
};

} // namespace Quenmoor
