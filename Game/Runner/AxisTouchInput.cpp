#include "Game/Runner/AxisTouchInput.h"

#include "Platform/ScriptRuntime/Core/Checked.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/Exception.h"
#include "ScriptingAPI/Core/Input.h"

ZELKOR_REGISTER_CLASS(Quenmoor::AxisTouchInput, "", "AxisTouchInput", "Game")
{
    using Quenmoor::AxisTouchInput;
    ZELKOR_FIELD(holdHandler, Private).NotSerialized();
    ZELKOR_FIELD(axisHandlers, Private).NotSerialized();
    ZELKOR_FIELD(touchTracker, Private).NotSerialized();
    ZELKOR_FIELD(holdThreshold, Public);
    ZELKOR_METHOD(Start);
    ZELKOR_METHOD(Update);
    ZELKOR_METHOD(AddAxisHandler);
    ZELKOR_METHOD(RemoveAxisHandler);
    ZELKOR_METHOD(AddDoubleTapHandler);
    ZELKOR_METHOD(AddHoldHandler);
    ZELKOR_METHOD(RegisterTouchTarget);
    ZELKOR_METHOD(UnregisterTouchTarget);
    ZELKOR_METHOD(Clear);
}

namespace Quenmoor
{

void AxisTouchInput::Ctor()
{
    SwipeInput::Ctor();
    holdHandler = nullptr;
    axisHandlers = nullptr;
    touchTracker = nullptr;
    holdThreshold = 0.26f;
}

void AxisTouchInput::Start()
{
    touchTracker = zelkor::New<TouchTracker>();
    axisHandlers = AxisMap::New();
    holdHandler = nullptr;
    inputEnabled = true;
}

void AxisTouchInput::AddAxisHandler(System::String* axisName, AxisHandler* handler)
{
    AxisMap* map = zelkor::NotNull(axisHandlers);
    AxisHandler* current = nullptr;
    if (!map->TryGetValue(axisName, current))
        map->Add(axisName, nullptr);
    map->set_Item(axisName, AxisHandler::Combine(current, handler));
}

void AxisTouchInput::RemoveAxisHandler(System::String* axisName, AxisHandler* handler)
{
    AxisMap* map = zelkor::NotNull(axisHandlers);
    AxisHandler* current = nullptr;
    if (map->TryGetValue(axisName, current))
        map->set_Item(axisName, AxisHandler::Remove(current, handler));
}

void AxisTouchInput::AddDoubleTapHandler(System::Object* handler)
{
    auto* tap = zelkor::As<TapHandler>(handler);
    if (handler && !tap)
        zelkor::Raise<System::InvalidCastException>("handler");
    DoubleTapped += tap;
}

void AxisTouchInput::AddHoldHandler(System::Object* handler)
{
    auto* hold = zelkor::As<HoldHandler>(handler);
    if (handler && !hold)
        zelkor::Raise<System::InvalidCastException>("handler");
    holdHandler = HoldHandler::Combine(holdHandler, hold);
}

void AxisTouchInput::RegisterTouchTarget(System::Object* target, int32_t layer, int32_t order, System::Object* handler)
{
    zelkor::NotNull(touchTracker)->Register(target, layer, order, handler);
}

void AxisTouchInput::UnregisterTouchTarget(System::Object* target, int32_t layer, int32_t order,
                                           System::Object* handler)
{
    zelkor::NotNull(touchTracker)->Unregister(target, layer, order, handler);
}

bool AxisTouchInput::OnTouch(int32_t fingerId, OrvexEngine::Vector2 position, int32_t phase)
{
    TouchEntry* entry = GetTouchRecord(fingerId);
    if (holdHandler && entry && entry->heldTime > holdThreshold)
        holdHandler->Invoke(fingerId, position, phase);
    return true;
}

void AxisTouchInput::Update()
{
    PreUpdate();
    if (inputEnabled && axisHandlers)
        for (const auto& axis : *axisHandlers)
            if (axis.Value)
                axis.Value->Invoke(OrvexEngine::Input::GetAxis(axis.Key));
    ProcessTouches();
    PostUpdate();
    if (touchTracker)
        touchTracker->Update();
}

void AxisTouchInput::Clear()
{
    if (axisHandlers)
        axisHandlers->Clear();
    if (touchTracker)
        touchTracker->Reset();
    DoubleTapped.Set(nullptr);
    SwipeInput::Clear();
}

} // namespace Quenmoor
