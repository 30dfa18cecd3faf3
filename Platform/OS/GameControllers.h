#pragma once
// Game controllers of the OS layer: up to four connected pads, extended
// (two sticks, triggers) or basic (d-pad, face buttons, shoulders). Each
// element holds a value (0..1; sticks and d-pad axes -1..1) and a pressed
// state (a button counts as pressed from half way). A pause press calls the
// controller's paused handler. The replay file and the windowed back end's
// controllers set them. Main thread only.
#include <cstdint>
#include <string>

enum class ControllerElement : int
{
    kLeftStickX,
    kLeftStickY,
    kRightStickX,
    kRightStickY,
    kDpadX,
    kDpadY,
    kDpadUp,
    kDpadRight,
    kDpadDown,
    kDpadLeft,
    kButtonA,
    kButtonB,
    kButtonX,
    kButtonY,
    kLeftShoulder,
    kRightShoulder,
    kLeftTrigger,
    kRightTrigger,
    kPause,
    kCount,
};

// Replay names: "leftx", "lefty", "rightx", "righty", "dpadx", "dpady",
// "up", "right", "down", "left", "a", "b", "x", "y", "l1", "r1", "l2",
// "r2", "pause"; -1 for another name.
int ControllerElementFromName(const std::string& name);
const char* ControllerElementName(ControllerElement element);

constexpr int kMaxControllers = 4;

class GameController;
using ControllerPausedHandler = void (*)(GameController* controller);

class GameController
{
public:
    bool IsExtended() const { return m_Extended; }
    float GetValue(ControllerElement element) const { return m_Values[int(element)]; }
    bool IsPressed(ControllerElement element) const { return m_Values[int(element)] >= 0.5f; }
    ControllerPausedHandler GetPausedHandler() const { return m_Handler; }
    void SetPausedHandler(ControllerPausedHandler handler) { m_Handler = handler; }

    // The layer's input: a pause value of 1 presses pause once.
    void SetElement(ControllerElement element, float value);
    void Reset(bool extended);

private:
    bool m_Extended = true;
    float m_Values[int(ControllerElement::kCount)] = {};
    ControllerPausedHandler m_Handler = nullptr;
};

// The connected controllers in connection order (index 0 first).
int GetConnectedControllerCount();
GameController* GetConnectedController(int index);
// The controller connected in slot index (null when none).
GameController* GetControllerInSlot(int index);
// Connects (or re-connects) slot index as extended or basic; false out of range.
bool ConnectController(int index, bool extended);
void DisconnectController(int index);
// Whether the controller framework is there (tests turn it off).
bool IsControllerFrameworkAvailable();
void SetControllerFrameworkAvailable(bool available);
void ResetGameControllers();
