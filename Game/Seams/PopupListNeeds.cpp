/*
 * Reports key navigation as off for every target, and ignores requests to switch it.
 */
#include "Game/Seams/PopupListNeeds.h"

namespace Quenmoor
{

bool PopupListNeedsSeam::KeyNavigationEnabled(OrvexEngine::GameObject*)
{
    return false;
}

void PopupListNeedsSeam::SetKeyNavigationEnabled(OrvexEngine::GameObject*, bool) {}

} // namespace Quenmoor
