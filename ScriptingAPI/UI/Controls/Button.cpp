#include "ScriptingAPI/UI/Controls/Button.h"

#include "ScriptingAPI/Core/SerializationAttributes.h"
#include "ScriptingAPI/Core/Time.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"

ZELKOR_REGISTER_CLASS(OrvexEngine::ButtonClickCallback, "OrvexEngine", "ButtonClickedEvent", "OrvexEngine")
{
    b.Serializable();
    b.NestedIn<OrvexEngine::Button>();
}

ZELKOR_REGISTER_CLASS(OrvexEngine::Button, "OrvexEngine", "Button", "OrvexEngine")
{
    b.Implements<OrvexEngine::IClickReceiver>();
    b.Implements<OrvexEngine::ISubmitReceiver>();
    ZELKOR_FIELD(m_OnClick, Private)
        .Attribute<OrvexEngine::SerializeField>()
        .Attribute<OrvexEngine::FormerlySerializedAsAttribute>("onClick");
    ZELKOR_METHOD(Press);
}

namespace OrvexEngine
{

void Button::Ctor()
{
    Selectable::Ctor();
    m_OnClick = zelkor::New<ButtonClickCallback>();
}

void Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    if (m_OnClick)
        m_OnClick->Invoke();
}

void Button::HandleClick(PointerEventRecord* record)
{
    if (record->button != PointerButton::Left)
        return;
    Press();
}

void Button::HandleSubmit(EventRecord*)
{
    Press();
    // A listener may have disabled the button.
    if (!IsActive() || !IsInteractable())
        return;
    ApplyStateTransition(SelectionState::Pressed, false);
    StartCoroutine(WaitFadeThenRestore());
}

System::Collections::IEnumerator* Button::WaitFadeThenRestore()
{
    const float fade = get_colors().m_FadeDuration;
    float elapsed = 0.0f;
    while (elapsed < fade)
    {
        elapsed += Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    ApplyStateTransition(get_currentSelectionState(), false);
}

} // namespace OrvexEngine
