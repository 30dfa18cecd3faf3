#pragma once
// ProgressIndicator: the fill bar of a download or a wait, with an optional
// extra element. Shown, it anchors itself to its parent and starts at 0;
// it hides at 1 (complete), at 0, or with the fill kept.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Component;
}

namespace Quenmoor
{

class UIAnchoredRect;
class UIFillBar;

class ProgressIndicator : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ProgressIndicator, OrvexEngine::ZelkorBehaviour)

    void Awake();
    virtual void Show(bool withExtra);
    // An unknown size (NaN) keeps the bar at 0.
    virtual void SetProgress(float value);
    virtual void Complete();
    virtual void Hide();
    virtual void Deactivate();

    zelkor::EngineRef<UIFillBar> progressBar;
    zelkor::EngineRef<OrvexEngine::Component> extraElement;
    zelkor::EngineRef<UIAnchoredRect> ownAnchor;
};

} // namespace Quenmoor
