/*
 * Answers HasPendingItems with whatever HasPendingHandover reports, adding no test of its own.
 */
#include "Game/Settings/Session/SessionController.h"

namespace Quenmoor
{

bool SessionController::HasPendingItems()
{
    return HasPendingHandover();
}

} // namespace Quenmoor
