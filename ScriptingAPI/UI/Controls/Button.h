#pragma once
// OrvexEngine.UI.Button: a selectable whose left-button click or submit
// runs its onClick list; a submit also shows the pressed look for the fade
// time.
#include "ScriptingAPI/Events/ScriptEvent.h"
#include "ScriptingAPI/UI/Controls/Selectable.h"

namespace OrvexEngine
{

class ButtonClickCallback : public Events::ScriptEvent<>
{
    ZELKOR_CLASS(ButtonClickCallback, Events::ScriptEvent<>)
    void Ctor() { ScriptEvent::Ctor(); }
};

class Button : public Selectable, public IClickReceiver, public ISubmitReceiver
{
    ZELKOR_CLASS(Button, Selectable)

    void Ctor();

    ButtonClickCallback* get_onClick() const { return m_OnClick; }
    void set_onClick(ButtonClickCallback* value) { m_OnClick = value; }

    void Press();
    void HandleClick(PointerEventRecord* record) override;
    void HandleSubmit(EventRecord* record) override;

    // The pressed look held for the fade time, then the current state again.
    System::Collections::IEnumerator* WaitFadeThenRestore();

private:
    ButtonClickCallback* m_OnClick;
};

} // namespace OrvexEngine
