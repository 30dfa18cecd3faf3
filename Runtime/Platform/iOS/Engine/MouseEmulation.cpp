/*
 * Turns the published touches into mouse state and GUI events. Once per touch frame
 * EmulateMouseFromTouches derives button states from the number of active touches and the pointer
 * from the average touch position, writes both to the input manager, then has GenerateEvents queue
 * the differences from the previous frame. The file-level statics hold that previous frame, so the
 * order of comparing first and storing afterwards matters throughout.
 */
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
// Buttons 0, 1 and 2 map to the consecutive keys 323, 324 and 325.
constexpr int kFirstMouseButtonKey = 323;
uint32_t g_PreviousActive = 0;
float g_LastPosition[2] = {};
bool g_LastPressed[2] = {};
} // namespace

namespace
{
// The managers are looked up once per touch frame and passed down.
void InitMouseEvent(Event& event, const InputManager* input)
{
    event = Event();
    const ScreenManager* screen = GetScreenManagerPtr();
    const float height = screen != nullptr ? float(screen->GetHeight()) : 0.0f;
    if (input != nullptr)
    {
        // The input manager measures y from the bottom and GUI events from the top: with a height
        // of 960, y 200 becomes 760.
        event.mousePosition = Vector2f(input->mousePosition[0], height - input->mousePosition[1]);
        event.delta = Vector2f(input->mouseDelta[0], input->mouseDelta[1]);
    }
    event.pressure = 1.0f;
    // Starts at one, so an event without touches still counts as a single click.
    int clicks = 1;
    // The first active-count records, as the published table holds them.
    const uint32_t active = std::min(GetActiveTouchCount(), GetTouchCount());
    const TouchRecord* touches = GetTouchTable();
    for (uint32_t i = 0; i < active; ++i)
        clicks = std::max(clicks, int(touches[i].tapCount));
    event.clickCount = clicks;
}

void SendButton(int button, bool down, const InputManager* input, GUIEventManager* queue)
{
    if (queue == nullptr)
        return;
    Event event;
    InitMouseEvent(event, input);
    event.button = button;
    event.type = down ? 0 : 1;
    queue->QueueEvent(event);
    if (!down)
    {
        // A release far off every control, so nothing keeps hover state.
        Event away;
        away.type = 1;
        const float far = std::numeric_limits<float>::max();
        away.mousePosition = Vector2f(far, far);
        queue->QueueEvent(away);
    }
}

void GenerateEvents(const bool pressed[3], const InputManager* input)
{
    GUIEventManager* queue = nullptr;
    bool queueLooked = false;
    // Looks the queue up at most once, and only when there is something to send. A null result is
    // remembered too, and the captured variable is what the motion branch uses afterwards.
    const auto events = [&]
    {
        if (!queueLooked)
        {
            queue = GetGUIEventManager();
            queueLooked = true;
        }
        return queue;
    };
    if (input != nullptr)
    {
        const float dx = input->mouseDelta[0], dy = input->mouseDelta[1];
        // Compares the squared length, so motion of 0.001 or less sends nothing.
        if (dx * dx + dy * dy > 1e-6f && events() != nullptr)
        {
            Event event;
            InitMouseEvent(event, input);
            event.type = 2;
            event.button = 0;
            // A drag needs the button down in both frames; on the frame of the press the motion
            // still goes out as a plain move. If both buttons are held, button 1 is the one
            // reported.
            if (pressed[0] && g_LastPressed[0])
                event.type = 3;
            if (pressed[1] && g_LastPressed[1])
            {
                event.type = 3;
                event.button = 1;
            }
            queue->QueueEvent(event);
        }
    }
    // Only two buttons produce GUI events; the third reaches the key state alone. The last state
    // is stored even without a queue, so a change is not sent later.
    for (int button = 0; button < 2; ++button)
    {
        if (pressed[button] == g_LastPressed[button])
            continue;
        SendButton(button, pressed[button], input, events());
        g_LastPressed[button] = pressed[button];
    }
}
} // namespace

void InitMouseEventFromInput(Event& event)
{
    InitMouseEvent(event, GetInputManager());
}

// Leaves g_LastPressed alone, so GenerateMouseEvents still compares with the state it stored
// itself.
void SendMouseButtonEvent(int button, bool down)
{
    SendButton(button, down, GetInputManager(), GetGUIEventManager());
}

void GenerateMouseEvents(const bool pressed[3])
{
    GenerateEvents(pressed, GetInputManager());
}

void EmulateMouseFromTouches()
{
    InputManager* input = GetInputManager();
    bool pressed[3] = {};
    const uint32_t active = GetActiveTouchCount();
    for (uint32_t button = 0; button < 3; ++button)
    {
        // Two active touches hold buttons 0 and 1. When one lifts, button 1 is still below the
        // previous count of 2, so its key is released once; button 2 is not written at all.
        pressed[button] = button < active;
        if (input != nullptr && input->mouseFromTouches && (button < active || button < g_PreviousActive))
            input->SetKeyState(kFirstMouseButtonKey + int(button), pressed[button]);
    }
    g_PreviousActive = active;

    const uint32_t count = GetTouchCount();
    const TouchRecord* touches = GetTouchTable();
    float sum[2] = {};
    // Averages all published touches, including those that ended this frame, so a release still
    // has a position. Touches at (100, 200) and (300, 400) put the pointer at (200, 300).
    for (uint32_t i = 0; i < count; ++i)
    {
        sum[0] += touches[i].position[0];
        sum[1] += touches[i].position[1];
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
    GenerateEvents(pressed, input);
}

// Forgets held buttons without queueing a release for them.
void ResetMouseEmulation()
{
    g_PreviousActive = 0;
    g_LastPosition[0] = g_LastPosition[1] = 0.0f;
    g_LastPressed[0] = g_LastPressed[1] = false;
}
