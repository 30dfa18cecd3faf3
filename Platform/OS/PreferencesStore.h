#pragma once
// A typed key-value file under the data root, the platform's user
// preferences. Changes stay in memory until Synchronize, which replaces the
// file atomically (temporary file, fsync, rename). A missing or damaged file
// reads as empty. Keys are any text: they are stored as data, never used in
// a path. Thread-safe.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class PreferencesStore
{
public:
    enum ValueType : uint8_t
    {
        kValueNone = 0,
        kValueString = 1,
        kValueInt = 2,
        kValueFloat = 3,
    };

    // relativePath: the file below the data root, fixed by code ("a/b.prefs").
    // An absolute path or one with "." or ".." parts keeps the store in memory.
    explicit PreferencesStore(std::string relativePath);
    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    ValueType GetType(const std::string& key);
    bool HasKey(const std::string& key) { return GetType(key) != kValueNone; }
    // The stored value when it has the asked type, else defaultValue.
    std::string GetString(const std::string& key, const std::string& defaultValue = std::string());
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int32_t value);
    void SetFloat(const std::string& key, float value);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes pending changes; false when the file could not be replaced (the
    // old file then stays as it was and the changes stay pending).
    bool Synchronize();
    // Drops what was read and unsaved changes; the next access reads again.
    void Reload();

    // The file's path under the current data root; empty for an invalid name.
    std::string GetFilePath() const;

    // Encoding of the file, for tests and tools.
    static constexpr uint32_t kFormatVersion = 1;
    static constexpr size_t kMaxFileSize = 16 * 1024 * 1024;

private:
    struct Value
    {
        ValueType type;
        int32_t intValue;
        float floatValue;
        std::string text;
    };
    using Values = std::map<std::string, Value>;

    // The data root may change (tests move it); the contents follow the file.
    void EnsureLoadedLocked();
    bool LoadFile(const std::string& path, Values& values);
    void SetLocked(const std::string& key, Value value);

    const std::string m_RelativePath;
    const bool m_ValidPath;
    std::mutex m_Mutex;
    bool m_Loaded;
    bool m_Dirty;
    std::string m_LoadedPath;
    Values m_Values;
};

// The process's standard user defaults ("Library/Preferences/UserDefaults.prefs"
// under the data root), shared by the engine's user defaults and the player's
// preferences.
PreferencesStore& GetStandardUserDefaults();
