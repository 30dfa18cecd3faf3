#pragma once
// The engine's preferences on the standard user defaults
// (GetStandardUserDefaults, Platform/OS/PreferencesStore.h), the
// application version from the bundle, and the string conversions the
// shell uses. Keys are stored with every "@" replaced by "_".
#include <string>

class PlayerPrefs
{
public:
    // Each stores in memory and answers true; Sync writes the file.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    static bool SetString(const std::string& key, const std::string& value);
    // The stored value when it is of the asked kind (an integer for GetInt,
    // a float for GetFloat, a string for GetString), else defaultValue.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Writes pending changes. When the file cannot be replaced the store
    // logs one error naming its file (never a key or a value), the changes
    // stay pending, and the answer is false.
    static bool Sync();

    // The key as stored.
    static std::string StoreKey(const std::string& key);
    // The store's file, for reports.
    static std::string GetStoreFilePath();
};

// The application version: the bundle's "CFBundleVersion", else its
// "CFBundleShortVersionString", else empty. Read into cache when it is
// empty; out receives a copy of cache.
void GetApplicationVersion(std::string& cache, std::string& out);
