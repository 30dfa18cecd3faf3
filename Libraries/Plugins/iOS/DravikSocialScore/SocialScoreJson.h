#pragma once
// The plug-in's JSON writer: one object with its members in the order they
// were set, texts escaped, integers in decimal, reals in the shortest form
// that reads back (NaN and the infinities, which JSON cannot carry, as 0).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace DravikPlugins
{

class JsonRecord
{
public:
    // Replaces a member of the same key in place.
    void SetText(const std::string& key, const std::string& value);
    void SetBool(const std::string& key, bool value);
    void SetInt(const std::string& key, int64_t value);
    void SetUInt(const std::string& key, uint64_t value);
    void SetReal(const std::string& key, double value);
    // A single-precision value, written with the digits a float needs.
    void SetFloat(const std::string& key, float value);
    // Appends without looking for the key: for keys known to be new (a
    // list's entries), so a long list is written in linear time.
    void AddText(const std::string& key, const std::string& value);
    bool Has(const std::string& key) const;
    size_t Size() const { return m_Members.size(); }
    std::string ToText() const;

private:
    void Set(const std::string& key, std::string encoded);
    std::vector<std::pair<std::string, std::string>> m_Members; // key, encoded value
};

void AppendJsonText(std::string& out, const std::string& text);

} // namespace DravikPlugins
