#include "Libraries/Plugins/iOS/DravikCloud/DravikCloud.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/Cloud/CloudStore.h"

#include <string>

namespace
{

std::string Text(const char* text)
{
    return text ? text : "";
}

} // namespace

// Asked afresh at every call: an account that signed out (or changed)
// must not keep answering for the one before.
extern "C" bool DravikCloud_IsAvailable()
{
    return cloudstore::IsAvailable();
}

extern "C" bool DravikCloud_HasKey(const char* key)
{
    if (!DravikCloud_IsAvailable())
        return false;
    return cloudstore::GetString(Text(key)).has_value();
}

extern "C" char* DravikCloud_GetString(const char* key)
{
    if (DravikCloud_IsAvailable())
        if (std::optional<std::string> value = cloudstore::GetString(Text(key)))
            return DravikPlugins::CopyToCString(value);
    return DravikPlugins::CopyResult(std::string());
}

extern "C" bool DravikCloud_SetString(const char* key, const char* value)
{
    if (!DravikCloud_IsAvailable())
        return false;
    // The platform store answers the write itself later (quota); the bridge
    // reports that the request was made.
    cloudstore::SetString(Text(key), Text(value));
    cloudstore::Synchronize();
    return true;
}

extern "C" bool DravikCloud_RemoveKey(const char* key)
{
    if (!DravikCloud_IsAvailable())
        return false;
    return cloudstore::RemoveKey(Text(key));
}
