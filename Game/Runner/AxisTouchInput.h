#pragma once
// AxisTouchInput: the touch input with polled named input axes (the
// engine's input manager axes, one multicast callback a name) and a
// touch-held event raised while a touch has lasted longer than the hold
// threshold. It keeps a touch tracker for the touch targets registered on
// it.
#include "Game/Seams/SettingsInputAndHelpers.h"

#include "Platform/ScriptRuntime/System/Collections/Dictionary.h"

namespace Quenmoor
{

class AxisTouchInput : public SwipeInput
{
    ZELKOR_CLASS(AxisTouchInput, SwipeInput)

    // The base's touch event form: finger, position, phase.
    using HoldHandler = System::Delegate<void(int32_t, OrvexEngine::Vector2, int32_t)>;
    using AxisHandler = System::Delegate<void(float)>;
    using AxisMap = System::Collections::Generic::Dictionary<System::String*, AxisHandler*>;

    void Ctor();
    void Start();
    void AddAxisHandler(System::String* axisName, AxisHandler* handler);
    void RemoveAxisHandler(System::String* axisName, AxisHandler* handler);
    // A handler of another delegate type is an invalid cast.
    void AddDoubleTapHandler(System::Object* handler);
    void AddHoldHandler(System::Object* handler);
    void RegisterTouchTarget(System::Object* target, int32_t layer, int32_t order, System::Object* handler);
    void UnregisterTouchTarget(System::Object* target, int32_t layer, int32_t order, System::Object* handler);
    bool OnTouch(int32_t fingerId, OrvexEngine::Vector2 position, int32_t phase) override;
    void Update() override;
    void Clear() override;

    HoldHandler* holdHandler;
    AxisMap* axisHandlers;
    TouchTracker* touchTracker;
    float holdThreshold;
};

} // namespace Quenmoor
