/*
 * Holds a single link, which is replaced when a different object registers.
 */
#include "Game/Seams/KeyNavigationNeeds.h"

namespace Quenmoor
{

OrvexEngine::GameObject* KeyNavigationLinkSeam::linkedObject = nullptr;
OrvexEngine::GameObject* KeyNavigationLinkSeam::downTarget = nullptr;

void KeyNavigationLinkSeam::AddDownLink(OrvexEngine::GameObject* own, OrvexEngine::GameObject* target)
{
    // For the object already held the first target stays; a repeat call with another target
    // changes nothing.
    if (own == linkedObject)
        return;
    linkedObject = own;
    downTarget = target;
}

} // namespace Quenmoor
