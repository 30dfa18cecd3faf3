#include "Runtime/Platform/iOS/MouseEmulation.h"

#include "Runtime/Platform/iOS/TouchPool.h"
#include "Runtime/Player/EventRecord.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Textures/GUIEventManager.h"
#include "Runtime/Textures/ScreenManager.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr int kFirstMouseButtonKey = 323;
uint32_t g_PreviousActive = 0;
float g_LastPosition[2] = {};
bool g_LastPressed[2] = {};

void Queue(const Event& event)
{
    if (GUIEventManager* queue = GetGUIEventManager())
        queue->QueueEvent(event);
}
} // namespace

void InitMouseEventFromInput(Event& event)
{
    event = Event();
    const InputManager* input = GetInputManager();
    const ScreenManager* screen = GetScreenManagerPtr();
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    if (input != nullptr)
    {
        event.mousePosition = Vector2f(input->mousePosition[0], height - input->mousePosition[1]);
        event.delta = Vector2f(input->mouseDelta[0], input->mouseDelta[1]);
    }
    event.pressure = 1.0f;
    int clicks = 1;
    const uint32_t active = GetActiveTouchCount();
    TouchRecord touch;
    for (uint32_t i = 0; i < active; ++i)
        if (GetTouch(i, touch))
            clicks = std::max(clicks, int(touch.tapCount));
    event.clickCount = clicks;
}

void SendMouseButtonEvent(int button, bool down)
{
    Event event;
    InitMouseEventFromInput(event);
    event.button = button;
    event.type = down ? 0 : 1;
    Queue(event);
    if (!down)
    {
        // A release far off every control, so nothing keeps hover state.
        Event away;
        away.type = 1;
        const float far = std::numeric_limits<float>::max();
        away.mousePosition = Vector2f(far, far);
        Queue(away);
    }
}

void GenerateMouseEvents(const bool pressed[3])
{
    const InputManager* input = GetInputManager();
    if (input != nullptr)
    {
        const float dx = input->mouseDelta[0], dy = input->mouseDelta[1];
        if (dx * dx + dy * dy > 1e-6f)
        {
            Event event;
            InitMouseEventFromInput(event);
            event.type = 2;
            event.button = 0;
            if (pressed[0] && g_LastPressed[0])
                event.type = 3;
            if (pressed[1] && g_LastPressed[1])
            {
                event.type = 3;
                event.button = 1;
            }
            Queue(event);
        }
    }
    for (int button = 0; button < 2; ++button)
    {
        if (pressed[button] == g_LastPressed[button])
            continue;
        SendMouseButtonEvent(button, pressed[button]);
        g_LastPressed[button] = pressed[button];
    }
}

void EmulateMouseFromTouches()
{
    InputManager* input = GetInputManager();
    bool pressed[3] = {};
    const uint32_t active = GetActiveTouchCount();
    for (uint32_t button = 0; button < 3; ++button)
    {
        pressed[button] = button < active;
        if (input != nullptr && input->mouseFromTouches && (button < active || button < g_PreviousActive))
            input->SetKeyState(kFirstMouseButtonKey + int(button), pressed[button]);
    }
    g_PreviousActive = active;

    const uint32_t count = GetTouchCount();
    float sum[2] = {};
    TouchRecord touch;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!GetTouch(i, touch))
            continue;
        sum[0] += touch.position[0];
        sum[1] += touch.position[1];
    }
    if (count > 0 && input != nullptr)
    {
        const float scale = 1.0f / float(count);
        const float average[2] = {sum[0] * scale, sum[1] * scale};
        input->mousePosition[0] = average[0];
        input->mousePosition[1] = average[1];
        input->mouseDelta[0] = average[0] - g_LastPosition[0];
        input->mouseDelta[1] = average[1] - g_LastPosition[1];
        g_LastPosition[0] = average[0];
        g_LastPosition[1] = average[1];
    }
    GenerateMouseEvents(pressed);
}

void ResetMouseEmulation()
{
    g_PreviousActive = 0;
    g_LastPosition[0] = g_LastPosition[1] = 0.0f;
    g_LastPressed[0] = g_LastPressed[1] = false;
}
