#include "Game/Seams/TooltipNeeds.h"

#include "ScriptingAPI/Core/GameObject.h"

namespace Quenmoor
{

namespace
{

struct State
{
    zelkor::EngineRef<OrvexEngine::GameObject> hovered;
    OrvexEngine::Vector2 pointer;
    OrvexEngine::Vector2 printedSize;
};

State& S()
{
    static State s_State;
    return s_State;
}

} // namespace

OrvexEngine::GameObject* TooltipNeedsSeam::HoveredObject()
{
    return S().hovered ? S().hovered.Get() : nullptr;
}

OrvexEngine::Vector2 TooltipNeedsSeam::LastPointerPosition()
{
    return S().pointer;
}

OrvexEngine::Vector2 TooltipNeedsSeam::PrintedSize(UILabel*)
{
    return S().printedSize;
}

void TooltipNeedsSeam::SetHovered(OrvexEngine::GameObject* object)
{
    S().hovered = object;
}

void TooltipNeedsSeam::SetPointer(OrvexEngine::Vector2 position)
{
    S().pointer = position;
}

void TooltipNeedsSeam::SetPrintedSize(OrvexEngine::Vector2 size)
{
    S().printedSize = size;
}

void TooltipNeedsSeam::ResetForTests()
{
    S() = State();
}

} // namespace Quenmoor
