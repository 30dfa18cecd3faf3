/*
 * Keeps a text buffer inside the process and stores string and yes/no settings in the standard
 * user defaults, the yes/no pair being built on the string pair.
 */
#include "Runtime/FilesThreadsJobs/Utilities/PlatformHelpers.h"

#include "Platform/OS/PreferencesStore.h"

namespace
{
std::string& CopyBuffer()
{
    // Constructed on the first call, so use during other files' static initialisation works too.
    static std::string buffer;
    return buffer;
}
} // namespace

std::string GetCopyBuffer()
{
    return CopyBuffer();
}

void SetCopyBuffer(const std::string& text)
{
    CopyBuffer() = text;
}

std::string GetPreferenceString(const char* key)
{
    if (key == nullptr)
        return std::string();
    return GetStandardUserDefaults().GetString(key, std::string());
}

void SetPreferenceString(const char* key, const std::string& value)
{
    if (key == nullptr)
        return;
    PreferencesStore& defaults = GetStandardUserDefaults();
    defaults.SetString(key, value);
    // Nothing else flushes these preferences before the process ends.
    defaults.Synchronize();
}

bool GetPreferenceYesNo(const char* key, bool defaultValue)
{
    // A null key or an absent value arrives as empty text and so gives defaultValue.
    const std::string value = GetPreferenceString(key);
    if (value == "yes")
        return true;
    if (value == "no")
        return false;
    return defaultValue;
}

void SetPreferenceYesNo(const char* key, bool value)
{
    SetPreferenceString(key, value ? "yes" : "no");
}
