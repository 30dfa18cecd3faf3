#pragma once
// The callback types of events: multicast delegates without a result.
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace OrvexEngine::Events
{
template <class... T> using EventCallback = System::Action<T...>;
} // namespace OrvexEngine::Events
