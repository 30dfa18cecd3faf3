#pragma once
// AxisTouchInput: the game's touch input with polled named input axes (the
// engine's input manager axes, one multicast callback a name) and a
// touch-held event raised while a touch has lasted longer than the hold
// threshold. Touch targets registered on it join the touch handler chain.
#include "Game/Settings/Input/TouchInput.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

namespace Quenmoor
{

class AxisTouchInput : public TouchInput
{
    ZELKOR_CLASS(AxisTouchInput, TouchInput)

    // The touch event form: finger, position, phase.
    using HoldHandler = System::Delegate<void(int32_t, OrvexEngine::Vector2, int32_t)>;
    using AxisHandler = System::Delegate<void(float)>;
    using AxisMap = System::Collections::Generic::Dictionary<System::String*, AxisHandler*>;

    void Ctor();
    // The records, its own touch handler, and the input marked ready.
    void Initialize() override;
    void Start();
    void AddAxisHandler(System::String* axisName, AxisHandler* handler);
    void RemoveAxisHandler(System::String* axisName, AxisHandler* handler);
    // A handler of another delegate type is an invalid cast.
    void AddDoubleTapHandler(System::Object* handler);
    void AddHoldHandler(System::Object* handler);
    // The handler (a TouchHandler; another type is an invalid cast) joins
    // or leaves the touch handler chain; the other three say where the
    // target lies and are not used.
    void RegisterTouchTarget(System::Object* target, int32_t layer, int32_t order, System::Object* handler);
    void UnregisterTouchTarget(System::Object* target, int32_t layer, int32_t order, System::Object* handler);
    // Its own link of the chain: the hold of a touch past the threshold.
    TouchResponse OnTouch(int32_t fingerId, OrvexEngine::Vector2 position, int32_t phase);
    // The back key; once ready the axes, the touches and the holds of the
    // fingers that stood still this frame.
    void OnInputFrame() override;
    // The axes, the registered targets, the double-tap event and the touches.
    void Clear();
    bool IsHeld(TouchRecord* record, float now) const;

    HoldHandler* holdHandler;
    AxisMap* axisHandlers;
    List<TouchHandler*>* touchTargets;
    float holdThreshold;
};

} // namespace Quenmoor
