#include "Tools/SampleData/SampleReplay.h"

#include <fstream>

namespace
{
ReplayInputEvent TouchAt(uint64_t frame, int finger, int phase, float x, float y)
{
    ReplayInputEvent event;
    event.frame = frame;
    event.kind = ReplayInputKind::kTouch;
    event.index = finger;
    event.phase = phase;
    event.values[0] = x;
    event.values[1] = y;
    return event;
}

ReplayInputEvent Keyboard(uint64_t frame, ReplayInputKind kind, const std::string& text = "")
{
    ReplayInputEvent event;
    event.frame = frame;
    event.kind = kind;
    event.text = text;
    return event;
}

ReplayInputEvent DeviceTurn(uint64_t frame, int orientation)
{
    ReplayInputEvent event;
    event.frame = frame;
    event.kind = ReplayInputKind::kDeviceOrientation;
    event.index = orientation;
    return event;
}

ReplayInputEvent NotificationOpen(uint64_t frame)
{
    ReplayInputEvent event;
    event.frame = frame;
    event.kind = ReplayInputKind::kNotificationOpen;
    return event;
}

constexpr int kBegan = 0;
constexpr int kMoved = 1;
constexpr int kEnded = 3;
} // namespace

std::vector<ReplayInputEvent> SampleReplayEvents()
{
    return {
        // The script's GUI button under the label (GUI point 8, 32 of the
        // 640 x 1136 screen the headless device reports).
        TouchAt(28, 0, kBegan, 16.0f, 20.0f),
        TouchAt(28, 0, kEnded, 16.0f, 20.0f),
        // The cube in the middle of the screen: one tap within the frame.
        TouchAt(30, 0, kBegan, 640.0f, 360.0f),
        TouchAt(30, 0, kEnded, 640.0f, 360.0f),
        // The same place again once the panel over the cube takes raycasts:
        // the overlay canvas's graphic raycaster hits the panel first.
        TouchAt(40, 0, kBegan, 640.0f, 360.0f),
        TouchAt(40, 0, kEnded, 640.0f, 360.0f),
        // The overlay canvas's controls, lower left: the button, then the
        // second toggle of the group, then a press on the slider's left part
        // dragged to its middle.
        TouchAt(45, 0, kBegan, 70.0f, 620.0f),
        TouchAt(45, 0, kEnded, 70.0f, 620.0f),
        TouchAt(50, 0, kBegan, 350.0f, 620.0f),
        TouchAt(50, 0, kEnded, 350.0f, 620.0f),
        TouchAt(55, 0, kBegan, 445.0f, 620.0f),
        TouchAt(56, 0, kMoved, 470.0f, 620.0f),
        TouchAt(57, 0, kMoved, 490.0f, 620.0f),
        TouchAt(58, 0, kEnded, 490.0f, 620.0f),
        // Two fingers at once, left of the cube, lifted two frames later.
        TouchAt(75, 0, kBegan, 80.0f, 440.0f),
        TouchAt(75, 1, kBegan, 160.0f, 440.0f),
        TouchAt(77, 0, kEnded, 80.0f, 440.0f),
        TouchAt(77, 1, kEnded, 160.0f, 440.0f),
        // The keyboard the script opened: a word, then Done.
        Keyboard(90, ReplayInputKind::kType, "word"),
        Keyboard(95, ReplayInputKind::kDone),
        // The factory-built drop-down in the lower right: opened, then its
        // third row picked (its list is gone before frame 119, whatever
        // the time step).
        TouchAt(100, 0, kBegan, 1088.0f, 504.0f),
        TouchAt(100, 0, kEnded, 1088.0f, 504.0f),
        TouchAt(102, 0, kBegan, 1060.0f, 546.0f),
        TouchAt(102, 0, kEnded, 1060.0f, 546.0f),
        // The text field beside it: a tap, a name typed into the keyboard
        // it opens, then Done submits it.
        TouchAt(106, 0, kBegan, 832.0f, 504.0f),
        TouchAt(106, 0, kEnded, 832.0f, 504.0f),
        Keyboard(109, ReplayInputKind::kType, "Quen"),
        Keyboard(112, ReplayInputKind::kDone),
        // The scroll view in the upper right: a short upward flick, let go
        // while still moving, so inertia carries the rows on.
        TouchAt(122, 0, kBegan, 1000.0f, 260.0f),
        TouchAt(123, 0, kMoved, 1000.0f, 250.0f),
        TouchAt(124, 0, kMoved, 1000.0f, 238.0f),
        TouchAt(125, 0, kMoved, 1000.0f, 226.0f),
        TouchAt(126, 0, kEnded, 1000.0f, 214.0f),
        // The device turns to landscape (4): the autorotating interface
        // follows, the script locks it there and the root controller
        // changes the frame after.
        DeviceTurn(150, 4),
        // The local notification the life-cycle script scheduled an hour
        // ahead, opened by the user after the pause below.
        NotificationOpen(170),
    };
}

std::vector<LifecycleReplayEntry> SampleLifecycleEvents()
{
    // Frame k runs at refresh 2k + 1. Resigning at refresh 321 runs frame
    // 160 at once, the extra one, and the tick of that refresh draws
    // nothing; becoming active at 322, between ticks, resumes with frame
    // 161, so the run keeps its refreshes and its virtual time. The game
    // clock loses what the pause costs it (the extra frame barely moves it,
    // the first one after the pause moves the nominal 0.02 s).
    return {
        LifecycleReplayEntry{321, LifecycleEvent::kWillResignActive},
        LifecycleReplayEntry{322, LifecycleEvent::kDidBecomeActive},
    };
}

std::string SampleReplayText()
{
    std::string text = "# The sample's input: taps, a second tap on the panel, a two-finger tap, a typed word, a turn of the device, an opened notification and a resignation, one event a line.\n";
    for (const ReplayInputEvent& event : SampleReplayEvents())
        text += FormatReplayInputEvent(event) + "\n";
    for (const LifecycleReplayEntry& entry : SampleLifecycleEvents())
        text += std::to_string(entry.refresh) + " " + LifecycleEventName(entry.event) + "\n";
    return text;
}

bool WriteSampleReplay(const std::string& folder, std::string* error)
{
    const std::string path = folder + "/replay.txt";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << SampleReplayText();
    file.close();
    if (!file)
    {
        if (error != nullptr)
            *error = "could not write " + path;
        return false;
    }
    return true;
}
