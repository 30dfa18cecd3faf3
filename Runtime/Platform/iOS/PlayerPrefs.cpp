/*
 * Reads and writes preferences in the standard user defaults, passing each key through the same
 * rewriting step so that a value is found again under the name it was set with. The setters answer
 * true without looking at a result, so only Sync tells whether the changes reached the file.
 */
#include "Runtime/Platform/iOS/PlayerPrefs.h"

#include "Platform/OS/BundleInfo.h"
#include "Platform/OS/PreferencesStore.h"
#include "Runtime/Platform/iOS/SystemQueries.h"

#include <algorithm>

// Keys that differ only in "@" against "_" share one entry: "a@b" and "a_b" are both stored as
// "a_b".
std::string PlayerPrefs::StoreKey(const std::string& key)
{
    std::string stored = key;
    std::replace(stored.begin(), stored.end(), '@', '_');
    return stored;
}

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    GetStandardUserDefaults().SetInt(StoreKey(key), value);
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    GetStandardUserDefaults().SetFloat(StoreKey(key), value);
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    GetStandardUserDefaults().SetString(StoreKey(key), value);
    return true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    return GetStandardUserDefaults().GetInt(StoreKey(key), defaultValue);
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    return GetStandardUserDefaults().GetFloat(StoreKey(key), defaultValue);
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    return GetStandardUserDefaults().GetString(StoreKey(key), defaultValue);
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    return GetStandardUserDefaults().HasKey(StoreKey(key));
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    GetStandardUserDefaults().DeleteKey(StoreKey(key));
}

bool PlayerPrefs::Sync()
{
    return GetStandardUserDefaults().Synchronize();
}

std::string PlayerPrefs::GetStoreFilePath()
{
    return GetStandardUserDefaults().GetFilePath();
}

void GetApplicationVersion(std::string& cache, std::string& out)
{
    // An empty cache means no version is known yet, so a bundle with neither key is asked again on
    // the next call, and out becomes empty.
    if (cache.empty())
    {
        const BundleInfo& info = GetMainBundleInfo();
        std::string version;
        if (info.GetString("CFBundleVersion", version) || info.GetString("CFBundleShortVersionString", version))
            cache = version;
    }
    out = cache;
}
