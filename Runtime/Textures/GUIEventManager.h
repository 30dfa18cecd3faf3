#pragma once
// The queue of pending input events for the immediate-mode GUI and for
// scripts. The platform input queues the frame's events, the GUI pass
// removes those it used, scripts pop the rest, and the player empties it at
// the end of every frame. Main thread only; no lock.
#include "Runtime/Player/EventRecord.h"

#include <deque>

// A new event's type, and the one the input layer's "used" marker gives.
constexpr int kEventTypeNew = 11;
constexpr int kEventTypeIgnoredInQueue = 16;

class GUIEventManager
{
public:
    // Events of type 11 and 16 are dropped; others are copied to the back.
    void QueueEvent(const Event& event);
    // False (out untouched) when empty; otherwise the front event moves into
    // out, replacing its command name.
    bool PopEvent(Event& out);
    int GetEventCount() const { return int(m_Events.size()); }
    // No range check: callers stay below the count.
    Event& GetEvent(int index) { return m_Events[size_t(index)]; }
    // Keeps the others in order.
    void RemoveEvent(int index);
    void Clear();

private:
    std::deque<Event> m_Events;
};

// The instance the start-up callback made; null before start-up and after
// clean-up.
GUIEventManager* GetGUIEventManager();
// The player's end-of-frame step: clears the instance when there is one.
void ClearGUIEvents();
