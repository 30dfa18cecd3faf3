#include "ScriptingAPI/Core/OrvexException.h"
#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

// Nothing refers to this file's symbols: the class is found by name only.
ZELKOR_REGISTER_CLASS(OrvexEngine::OrvexException, "OrvexEngine", "OrvexException", "OrvexEngine")
{
    b.Constructor<System::String*>();
    b.Constructor<System::String*, System::Exception*>();
}

namespace OrvexEngine
{

void OrvexException::Ctor()
{
    System::Exception::Ctor();
}

} // namespace OrvexEngine
