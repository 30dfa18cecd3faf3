#pragma once
// ServiceCallbacks: how the services' callback managers raise a callback
// with one to three arguments.
#include "Platform/ScriptRuntime/System/Delegate.h"

namespace Quenmoor
{

class ServiceCallbacks final
{
public:
    // The managers' debug lines are never written, so none is built; the
    // callback, when set, hears the arguments.
    template <class... A> static void Raise(System::String*, System::Delegate<void(A...)>* callback, A... args)
    {
        static_assert(sizeof...(A) >= 1 && sizeof...(A) <= 3, "one to three arguments");
        if (callback)
            callback->Invoke(args...);
    }
};

} // namespace Quenmoor
