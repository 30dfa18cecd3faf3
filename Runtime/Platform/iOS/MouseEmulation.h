#pragma once
// The mouse that the immediate-mode GUI and the mouse API expect, made from
// the published touches once per touch frame: active touches press buttons
// 0 to 2, their average position is the mouse position, and the GUI queue
// gets the events a desktop mouse would give (buttons 0 and 1 only).
// Code in iOS/Engine/ (it writes the input manager and the GUI queue).
struct Event;

void EmulateMouseFromTouches();
// The event of the current mouse state: position (y down), delta, pressure
// 1, click count at least 1 and the largest tap count of the touches.
void InitMouseEventFromInput(Event& event);
void SendMouseButtonEvent(int button, bool down);
void GenerateMouseEvents(const bool pressed[3]);
// Tests: back to no touches seen.
void ResetMouseEmulation();
