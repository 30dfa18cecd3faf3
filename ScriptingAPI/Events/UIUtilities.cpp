#include "ScriptingAPI/Events/ItemPool.h"
#include "ScriptingAPI/Events/TweenPlayer.h"

namespace OrvexEngine::UI::detail
{

void LogAlreadyReleased()
{
    Debug::LogError(ZSTR("Release of an element that is already in the pool"));
}

void RaiseInsertNotSupported()
{
    zelkor::Raise<System::NotSupportedException>(
        "An indexed collection takes no insertion at an index: add the item instead");
}

void LogNoCoroutineContainer()
{
    Debug::LogWarning(ZSTR("The tween player has no coroutine container: call Init with a live behaviour first"));
}

} // namespace OrvexEngine::UI::detail
