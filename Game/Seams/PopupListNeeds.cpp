#include "Game/Seams/PopupListNeeds.h"

namespace Quenmoor
{

bool PopupListNeedsSeam::KeyNavigationEnabled(OrvexEngine::GameObject*)
{
    return false;
}

void PopupListNeedsSeam::SetKeyNavigationEnabled(OrvexEngine::GameObject*, bool) {}

void PopupListNeedsSeam::PlayClickSounds(OrvexEngine::GameObject*) {}

} // namespace Quenmoor
