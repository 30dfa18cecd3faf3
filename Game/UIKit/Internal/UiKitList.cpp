/*
 * Raises the runtime exceptions for UiKitList's templates, so its header needs no include of
 * Exception.h.
 */
#include "Game/UIKit/Internal/UiKitList.h"

#include "Platform/ScriptRuntime/System/Exception.h"

namespace Quenmoor::uikitdetail
{

void RaiseSlotOutOfRange()
{
    zelkor::detail::RaiseIndexOutOfRange();
}

void RaiseRestartNotSupported()
{
    zelkor::Raise<System::NotSupportedException>();
}

} // namespace Quenmoor::uikitdetail
