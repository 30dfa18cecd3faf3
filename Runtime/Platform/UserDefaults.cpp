/*
 * Reads and writes single default strings under the key as given, saving after each write; a null
 * key reads as the default value and writes nothing.
 */
#include "Runtime/Platform/Platform.h"

#include "Platform/OS/PreferencesStore.h"

std::string GetUserDefaultString(const char* key, const std::string& defaultValue)
{
    if (key == nullptr)
        return defaultValue;
    return GetStandardUserDefaults().GetString(key, defaultValue);
}

void SetUserDefaultString(const char* key, const std::string& value)
{
    if (key == nullptr)
        return;
    PreferencesStore& defaults = GetStandardUserDefaults();
    defaults.SetString(key, value);
    // Nothing else flushes the defaults before the process ends.
    defaults.Synchronize();
}
