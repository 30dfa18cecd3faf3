#pragma once
// Runs a tween value over time as a coroutine of a behaviour. T provides
// HasTarget, GetDuration, GetIgnoreTimeScale and Apply(percentage).
#include "ScriptingAPI/Core/Behaviour.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Time.h"

#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Coroutine.h"
#include "Platform/ScriptRuntime/System/Reflection.h"

namespace OrvexEngine::UI
{

namespace detail
{
void LogNoCoroutineContainer();
}

template <class T> class TweenPlayer final : public System::Object
{
    ZELKOR_TEMPLATE_CLASS(TweenPlayer, System::Object, "OrvexEngine.UI", "TweenPlayer", "OrvexEngine",
                          zelkor::ClassOf<T>())

    void Init(ZelkorBehaviour* container) { m_CoroutineContainer = container; }

    void StartTween(T value)
    {
        if (m_CoroutineContainer == nullptr)
        {
            detail::LogNoCoroutineContainer();
            return;
        }
        if (m_RunningTween)
        {
            m_CoroutineContainer->StopCoroutine(m_RunningTween);
            m_RunningTween = nullptr;
        }
        // An inactive object runs no coroutines: jump to the end.
        if (!m_CoroutineContainer->get_gameObject()->get_activeInHierarchy())
        {
            value.Apply(1.0f);
            return;
        }
        m_RunningTween = Start(value);
        m_CoroutineContainer->StartCoroutine(m_RunningTween);
    }

    // The value is copied into the coroutine's frame.
    static System::Collections::IEnumerator* Start(T value)
    {
        if (!value.HasTarget())
            co_return;
        float elapsed = 0.0f;
        while (elapsed < value.GetDuration())
        {
            elapsed += value.GetIgnoreTimeScale() ? Time::get_unscaledDeltaTime() : Time::get_deltaTime();
            float percentage = elapsed / value.GetDuration();
            percentage = percentage < 0.0f ? 0.0f : (percentage > 1.0f ? 1.0f : percentage);
            value.Apply(percentage);
            co_yield nullptr;
        }
        value.Apply(1.0f);
    }

    System::Collections::IEnumerator* get_runningTween() const { return m_RunningTween; }

private:
    zelkor::EngineRef<ZelkorBehaviour> m_CoroutineContainer;
    System::Collections::IEnumerator* m_RunningTween;
};

} // namespace OrvexEngine::UI
