/*
 * Compares a target with one settable pointer; a null target never matches, even while that
 * pointer is null too.
 */
#include "Game/Seams/InputFieldNeeds.h"

namespace Quenmoor
{

OrvexEngine::GameObject* UIInputSelectionSeam::inputFieldObject = nullptr;

bool UIInputSelectionSeam::HoldsInputField(OrvexEngine::GameObject* target)
{
    return target != nullptr && target == inputFieldObject;
}

} // namespace Quenmoor
