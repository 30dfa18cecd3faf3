#pragma once
// FadingPanel: a panel that fades in (taking touches once it is opaque) and
// fades out (refusing touches at once, deactivated at the end). Hiding a
// panel that is not active does nothing.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class Collider;
}

namespace Quenmoor
{

class TweenAlpha;

class FadingPanel : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(FadingPanel, OrvexEngine::ZelkorBehaviour)

    void Awake();
    void SetVisible(float duration, bool visible);
    void EnableTouch();
    void Deactivate();

    zelkor::EngineRef<TweenAlpha> fadeTween;
    zelkor::EngineRef<OrvexEngine::Collider> touchCollider;
};

} // namespace Quenmoor
