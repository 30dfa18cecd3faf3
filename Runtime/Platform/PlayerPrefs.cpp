/*
 * Stores and reads player preferences through the standard user defaults, turning each caller's
 * key into its stored form first. Values, defaults and lookups are left to that store, and nothing
 * is cached here.
 */
#include "Runtime/Platform/Platform.h"

#include "Platform/OS/PreferencesStore.h"

#include <algorithm>

// Every keyed function must go through this, or a value would be written under one name and sought
// under another. The mapping is not one to one: "a@b" and "a_b" share an entry.
std::string PlayerPrefsStoreKey(const std::string& key)
{
    std::string stored = key;
    std::replace(stored.begin(), stored.end(), '@', '_');
    return stored;
}

// The setters return true whatever the store does, and leave synchronising to the caller.
bool PlayerPrefsSetInt(const std::string& key, int value)
{
    GetStandardUserDefaults().SetInt(PlayerPrefsStoreKey(key), value);
    return true;
}

bool PlayerPrefsSetFloat(const std::string& key, float value)
{
    GetStandardUserDefaults().SetFloat(PlayerPrefsStoreKey(key), value);
    return true;
}

bool PlayerPrefsSetString(const std::string& key, const std::string& value)
{
    GetStandardUserDefaults().SetString(PlayerPrefsStoreKey(key), value);
    return true;
}

int PlayerPrefsGetInt(const std::string& key, int defaultValue)
{
    return GetStandardUserDefaults().GetInt(PlayerPrefsStoreKey(key), defaultValue);
}

float PlayerPrefsGetFloat(const std::string& key, float defaultValue)
{
    return GetStandardUserDefaults().GetFloat(PlayerPrefsStoreKey(key), defaultValue);
}

std::string PlayerPrefsGetString(const std::string& key, const std::string& defaultValue)
{
    return GetStandardUserDefaults().GetString(PlayerPrefsStoreKey(key), defaultValue);
}

bool PlayerPrefsHasKey(const std::string& key)
{
    return GetStandardUserDefaults().HasKey(PlayerPrefsStoreKey(key));
}

void PlayerPrefsDeleteKey(const std::string& key)
{
    GetStandardUserDefaults().DeleteKey(PlayerPrefsStoreKey(key));
}

bool PlayerPrefsSynchronize()
{
    return GetStandardUserDefaults().Synchronize();
}

std::string PlayerPrefsFilePath()
{
    return GetStandardUserDefaults().GetFilePath();
}
