/*
 * Holds one printed size for all labels, so PrintedSize ignores which label is asked about.
 */
#include "Game/Seams/TooltipNeeds.h"

namespace Quenmoor
{

namespace
{

struct State
{
    OrvexEngine::Vector2 printedSize;
};

State& S()
{
    static State s_State;
    return s_State;
}

} // namespace

OrvexEngine::Vector2 TooltipNeedsSeam::PrintedSize(UILabel*)
{
    return S().printedSize;
}

void TooltipNeedsSeam::SetPrintedSize(OrvexEngine::Vector2 size)
{
    S().printedSize = size;
}

void TooltipNeedsSeam::ResetForTests()
{
    // Assigning a fresh State also resets any field added to it later.
    S() = State();
}

} // namespace Quenmoor
