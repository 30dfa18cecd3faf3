#pragma once
// The bundle's information dictionary: "<bundle folder>/Info.json", one flat
// JSON object whose values are strings, numbers, booleans or arrays of
// strings. A missing file is an empty dictionary; a damaged one reports one
// error naming the file and is empty too. A value of any other kind (null,
// an object, an array holding anything but strings) is kept as absent, and
// a getter asked for the wrong kind answers as for an absent key.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

class BundleInfo
{
public:
    enum Kind
    {
        kAbsent = 0,
        kString,
        kNumber,
        kBool,
        kStringArray,
    };

    // Reads <bundleFolder>/Info.json.
    static BundleInfo Load(const std::string& bundleFolder);
    // The file name under the bundle folder.
    static constexpr const char* kFileName = "Info.json";

    // Parses the text; false (and the dictionary left empty) when it is not
    // one JSON object. No report: Load reports.
    bool Parse(const char* text, size_t length);

    Kind GetKind(const std::string& key) const;
    bool IsEmpty() const { return m_Values.empty(); }
    size_t GetCount() const { return m_Values.size(); }

    // True and the value when the key holds that kind; false otherwise.
    bool GetString(const std::string& key, std::string& out) const;
    bool GetNumber(const std::string& key, double& out) const;
    bool GetBool(const std::string& key, bool& out) const;
    bool GetStringArray(const std::string& key, std::vector<std::string>& out) const;

    // Convenience forms with a fallback.
    std::string GetStringOr(const std::string& key, const std::string& fallback = std::string()) const;

    // Tests and tools build dictionaries directly.
    void SetString(const std::string& key, const std::string& value);
    void SetNumber(const std::string& key, double value);
    void SetBool(const std::string& key, bool value);
    void SetStringArray(const std::string& key, const std::vector<std::string>& value);

    // The dictionary as Info.json text (keys in sorted order), which Parse
    // reads back to the same dictionary.
    std::string ToJson() const;

    // Nesting deeper than this is refused as damaged, so no input can run
    // the parser out of stack.
    static constexpr int kMaxDepth = 64;
    static constexpr size_t kMaxFileSize = 4 * 1024 * 1024;

private:
    struct Value
    {
        Kind kind = kAbsent;
        std::string text;
        double number = 0.0;
        bool flag = false;
        std::vector<std::string> strings;
    };
    // The key's value when it is of that kind, else null.
    const Value* Find(const std::string& key, Kind kind) const;

    std::map<std::string, Value> m_Values;
};
