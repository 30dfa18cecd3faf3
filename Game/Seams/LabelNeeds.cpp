/*
 * Keeps one current choice, its localized flag and whether a choice is set in a single
 * function-local state that all the accessors share.
 */
#include "Game/Seams/LabelNeeds.h"

namespace Quenmoor
{

namespace
{

struct State
{
    bool hasChoice = false;
    System::String* choice = nullptr;
    bool localized = false;
};

State& S()
{
    static State s_State;
    return s_State;
}

} // namespace

bool LabelNeedsSeam::HasCurrentChoiceList()
{
    return S().hasChoice;
}

System::String* LabelNeedsSeam::CurrentChoice()
{
    return S().choice;
}

bool LabelNeedsSeam::CurrentChoiceLocalized()
{
    return S().localized;
}

void LabelNeedsSeam::SetCurrentChoice(System::String* value, bool localized)
{
    // Set even when the value is null, so HasCurrentChoiceList can be true while CurrentChoice
    // returns null.
    S().hasChoice = true;
    S().choice = value;
    S().localized = localized;
}

void LabelNeedsSeam::ClearCurrentChoice()
{
    S().hasChoice = false;
    S().choice = nullptr;
    S().localized = false;
}

void LabelNeedsSeam::ResetForTests()
{
    S() = State();
}

} // namespace Quenmoor
