#pragma once
// The engine's own script exception: bindings raise it for refused calls,
// and a script call of an internal call nobody registered raises it.
#include "Platform/ScriptRuntime/System/Exception.h"

namespace OrvexEngine
{

class OrvexException : public System::Exception
{
    ZELKOR_CLASS(OrvexException, System::Exception)
    ZELKOR_EXCEPTION_CONSTRUCTORS(System::Exception)
};

} // namespace OrvexEngine
