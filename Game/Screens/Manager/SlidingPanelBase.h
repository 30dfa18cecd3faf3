#pragma once
// Stands in for the second half of the screens' sliding-panel base, which
// the challenge ladder's slide-in host derives from.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

#include <cstdint>

namespace Quenmoor
{

// A panel that slides in and out from a side over 0.333 s; the finished
// slide runs the stored callback, and a finished slide-out leaves the panel
// out of view (inactive).
class SlidingPanelBase : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(SlidingPanelBase, OrvexEngine::ZelkorBehaviour)

    using Callback = System::Delegate<void()>;
    static constexpr float kSlideSeconds = 0.333f;

    void Ctor();
    virtual void SetClosedCallback(Callback* callback);
    virtual void Show(int32_t direction);
    virtual void Hide(int32_t direction, bool destroyAfter);
    virtual void OnSlideFinished();
    // The delayed end of a slide.
    void FinishSlide();

    Callback* closedCallback;
    bool sliding;
    bool slidingOut;
    bool destroyPending;
};

} // namespace Quenmoor
