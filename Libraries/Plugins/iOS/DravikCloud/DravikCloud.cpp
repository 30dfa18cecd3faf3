#include "Libraries/Plugins/iOS/DravikCloud/DravikCloud.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Platform/Cloud/CloudStore.h"

#include <atomic>
#include <string>

namespace
{

std::atomic<bool> s_ContainerFound{false};

std::string Text(const char* text)
{
    return text ? text : "";
}

} // namespace

extern "C" bool DravikCloud_IsAvailable()
{
    if (s_ContainerFound.load(std::memory_order_relaxed))
        return true;
    const bool found = cloudstore::IsAvailable();
    if (found)
        s_ContainerFound.store(true, std::memory_order_relaxed);
    return found;
}

extern "C" bool DravikCloud_HasKey(const char* key)
{
    if (!DravikCloud_IsAvailable())
        return false;
    return cloudstore::GetString(Text(key)).has_value();
}

extern "C" char* DravikCloud_GetString(const char* key)
{
    std::optional<std::string> value = cloudstore::GetString(Text(key));
    return DravikPlugins::CopyResult(value ? *value : std::string());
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
    return cloudstore::RemoveKey(Text(key));
}

namespace DravikPlugins
{
void ResetCloudForTests()
{
    s_ContainerFound.store(false, std::memory_order_relaxed);
}
} // namespace DravikPlugins
