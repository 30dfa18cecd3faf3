#include "ScriptingAPI/Core/CacheIndex.h"

#include "Platform/ScriptRuntime/Core/Registration.h"
#include "Platform/ScriptRuntime/System/String.h"

ZELKOR_REGISTER_VALUE_TYPE(OrvexEngine::CacheIndex, "OrvexEngine", "CacheIndex", "OrvexEngine")
{
    ZELKOR_FIELD(name, Public);
    ZELKOR_FIELD(bytesUsed, Public);
    ZELKOR_FIELD(expires, Public);
}
