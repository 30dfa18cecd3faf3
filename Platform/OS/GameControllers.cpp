#include "Platform/OS/GameControllers.h"

#include <iterator>
#include <vector>

namespace
{
const char* const kNames[] = {"leftx", "lefty", "rightx", "righty", "dpadx", "dpady", "up",
                              "right", "down",  "left",   "a",      "b",     "x",     "y",
                              "l1",    "r1",    "l2",     "r2",     "pause"};
static_assert(std::size(kNames) == size_t(ControllerElement::kCount));

struct Slot
{
    GameController controller;
    bool connected = false;
};

Slot s_Slots[kMaxControllers];
std::vector<int> s_Order;
bool s_Available = true;
} // namespace

int ControllerElementFromName(const std::string& name)
{
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i])
            return int(i);
    return -1;
}

const char* ControllerElementName(ControllerElement element)
{
    const int index = int(element);
    return index >= 0 && index < int(ControllerElement::kCount) ? kNames[index] : "";
}

void GameController::SetElement(ControllerElement element, float value)
{
    if (element == ControllerElement::kPause)
    {
        if (value >= 0.5f && m_Handler != nullptr)
            m_Handler(this);
        return;
    }
    m_Values[int(element)] = value;
}

void GameController::Reset(bool extended)
{
    m_Extended = extended;
    for (float& value : m_Values)
        value = 0.0f;
}

int GetConnectedControllerCount()
{
    return int(s_Order.size());
}

GameController* GetConnectedController(int index)
{
    return index >= 0 && index < int(s_Order.size()) ? &s_Slots[s_Order[size_t(index)]].controller : nullptr;
}

GameController* GetControllerInSlot(int index)
{
    return index >= 0 && index < kMaxControllers && s_Slots[index].connected ? &s_Slots[index].controller : nullptr;
}

bool ConnectController(int index, bool extended)
{
    if (index < 0 || index >= kMaxControllers)
        return false;
    Slot& slot = s_Slots[index];
    slot.controller.Reset(extended);
    if (!slot.connected)
        s_Order.push_back(index);
    slot.connected = true;
    return true;
}

void DisconnectController(int index)
{
    if (index < 0 || index >= kMaxControllers || !s_Slots[index].connected)
        return;
    s_Slots[index] = Slot{};
    std::erase(s_Order, index);
}

bool IsControllerFrameworkAvailable()
{
    return s_Available;
}

void SetControllerFrameworkAvailable(bool available)
{
    s_Available = available;
}

void ResetGameControllers()
{
    for (Slot& slot : s_Slots)
        slot = Slot{};
    s_Order.clear();
    s_Available = true;
}
