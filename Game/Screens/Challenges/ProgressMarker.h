#pragma once
// ProgressMarker: the icon that marks a position on the challenge ladder. An
// animated move slides it between two fractions of the ladder with a curve,
// punches it and then pulses it for as long as it lives; on the way it takes
// over the linked marker waiting at its height (the icons swap and the
// linked one pops away), runs the callbacks queued on the rows it passes (at
// most one row a frame) and lets the connector dots follow its height.
#include "Platform/ScriptRuntime/Core/EngineObject.h"
#include "Platform/ScriptRuntime/System/Collections/List.h"
#include "Platform/ScriptRuntime/System/Delegate.h"
#include "ScriptingAPI/Core/Behaviour.h"

namespace OrvexEngine
{
class AnimationCurve;
}

namespace System::Collections
{
class IEnumerator;
}

namespace Quenmoor
{

class ChallengeTierRow;
class ConnectorDot;
class TweenScale;
class UIAtlasSprite;
class UIElement;

class ProgressMarker : public OrvexEngine::ZelkorBehaviour
{
    ZELKOR_CLASS(ProgressMarker, OrvexEngine::ZelkorBehaviour)

    using ArrivedHandler = System::Delegate<void()>;
    using DotList = System::Collections::Generic::List<ConnectorDot*>;
    using RowList = System::Collections::Generic::List<ChallengeTierRow*>;

    static constexpr float kMinMoveSeconds = 0.2f;
    static constexpr float kMaxMoveSeconds = 1.2f;
    static constexpr float kPunchSeconds = 0.4f;
    static constexpr float kPunchScale = 2.0f;
    static constexpr float kSettleSeconds = 0.5f;
    static constexpr float kSmallPulse = 1.1f;
    static constexpr float kLargePulse = 1.6f;

    void Ctor();
    // Returns the seconds until the marker arrives (0 for a jump).
    float MoveTo(float from, float to, float bottom, float top, DotList* trackItems, RowList* passedItems);
    void SetIcon(System::String* spriteName);
    System::String* GetIcon();
    void PopAndRemove();
    void ShowDecorations();
    void HideDecorations();
    void Pulse();
    void DestroySelf();

    // The move's length in seconds and the pulse's peak for it.
    static float MoveDuration(float from, float to, float speed);
    static float PulseScaleFor(float duration);

    static System::Collections::IEnumerator* FollowRoutine(ProgressMarker* self, float wait, DotList* trackItems,
                                                           RowList* passedItems, float duration);

    zelkor::EngineRef<UIAtlasSprite> iconSprite;
    zelkor::EngineRef<UIAtlasSprite> iconShadowSprite;
    bool animate;
    float speed;
    float delay;
    OrvexEngine::AnimationCurve* moveCurve;
    OrvexEngine::AnimationCurve* pulseCurve;
    zelkor::EngineRef<ProgressMarker> linkedMarker;
    System::Event<void()> onArrived;
    zelkor::EngineRef<TweenScale> pulseTween;
    float moveDuration;
    float pulseScale;
    System::Array<UIElement*>* decorations;

private:
    // One frame of the follow: dots, the linked marker, the next row.
    void FollowStep(DotList* trackItems, RowList* passedItems, int32_t& nextPassed);
    void TakeOverLinkedMarker();
};

} // namespace Quenmoor
