#include "Platform/OS/BundleInfo.h"
#include "Platform/OS/JsonText.h"

#include "Platform/OS/OSReport.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// A recursive-descent reader of one JSON text. Values the dictionary cannot
// hold are parsed (so the syntax is checked) and dropped.
class Reader
{
public:
    Reader(const char* text, size_t length) : m_At(text), m_End(text + length) {}

    struct Parsed
    {
        BundleInfo::Kind kind = BundleInfo::kAbsent;
        std::string text;
        double number = 0.0;
        bool flag = false;
        std::vector<std::string> strings;
    };

    template <typename Store> bool ReadDocument(Store store)
    {
        SkipSpace();
        if (!Consume('{'))
            return false;
        SkipSpace();
        if (!Consume('}'))
        {
            for (;;)
            {
                SkipSpace();
                std::string key;
                if (!ReadString(key))
                    return false;
                SkipSpace();
                if (!Consume(':'))
                    return false;
                Parsed value;
                if (!ReadValue(value, 1))
                    return false;
                store(std::move(key), std::move(value));
                SkipSpace();
                if (Consume(','))
                    continue;
                if (Consume('}'))
                    break;
                return false;
            }
        }
        SkipSpace();
        return m_At == m_End;
    }

private:
    bool Consume(char c)
    {
        if (m_At < m_End && *m_At == c)
        {
            ++m_At;
            return true;
        }
        return false;
    }

    bool ConsumeWord(const char* word)
    {
        const size_t length = std::strlen(word);
        if (size_t(m_End - m_At) < length || std::memcmp(m_At, word, length) != 0)
            return false;
        m_At += length;
        return true;
    }

    void SkipSpace()
    {
        while (m_At < m_End && (*m_At == ' ' || *m_At == '\t' || *m_At == '\n' || *m_At == '\r'))
            ++m_At;
    }


    bool ReadString(std::string& out)
    {
        if (!Consume('"'))
            return false;
        while (m_At < m_End)
        {
            const char c = *m_At++;
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (jsontext::DecodeEscape(m_At, m_End, out) != jsontext::EscapeResult::kOk)
                return false;
        }
        return false;
    }

    // JSON's number grammar, converted without the locale.
    bool ReadNumber(double& out)
    {
        const char* start = m_At;
        Consume('-');
        if (Consume('0'))
        {
        }
        else if (m_At < m_End && *m_At >= '1' && *m_At <= '9')
            SkipDigits();
        else
            return false;
        if (Consume('.') && !SkipDigits())
            return false;
        if (m_At < m_End && (*m_At == 'e' || *m_At == 'E'))
        {
            ++m_At;
            if (!Consume('+'))
                Consume('-');
            if (!SkipDigits())
                return false;
        }
        const std::from_chars_result result = std::from_chars(start, m_At, out);
        if (result.ptr != m_At)
            return false;
        // Out of range: the text was a number, its value is not usable.
        if (result.ec == std::errc::result_out_of_range)
            out = HUGE_VAL;
        return result.ec == std::errc() || result.ec == std::errc::result_out_of_range;
    }

    bool SkipDigits()
    {
        const char* start = m_At;
        while (m_At < m_End && *m_At >= '0' && *m_At <= '9')
            ++m_At;
        return m_At != start;
    }

    bool ReadValue(Parsed& value, int depth)
    {
        if (depth > BundleInfo::kMaxDepth)
            return false;
        SkipSpace();
        if (m_At == m_End)
            return false;
        switch (*m_At)
        {
        case '"':
            value.kind = BundleInfo::kString;
            return ReadString(value.text);
        case 't':
            value.kind = BundleInfo::kBool;
            value.flag = true;
            return ConsumeWord("true");
        case 'f':
            value.kind = BundleInfo::kBool;
            value.flag = false;
            return ConsumeWord("false");
        case 'n':
            value.kind = BundleInfo::kAbsent;
            return ConsumeWord("null");
        case '[':
            return ReadArray(value, depth);
        case '{':
            value.kind = BundleInfo::kAbsent;
            return SkipObject(depth);
        default:
        {
            double number = 0.0;
            if (!ReadNumber(number))
                return false;
            value.kind = std::isfinite(number) ? BundleInfo::kNumber : BundleInfo::kAbsent;
            value.number = number;
            return true;
        }
        }
    }

    bool ReadArray(Parsed& value, int depth)
    {
        ++m_At;
        value.kind = BundleInfo::kStringArray;
        SkipSpace();
        if (Consume(']'))
            return true;
        for (;;)
        {
            Parsed element;
            if (!ReadValue(element, depth + 1))
                return false;
            if (element.kind == BundleInfo::kString)
                value.strings.push_back(std::move(element.text));
            else
                value.kind = BundleInfo::kAbsent;
            SkipSpace();
            if (Consume(','))
                continue;
            if (!Consume(']'))
                return false;
            if (value.kind != BundleInfo::kStringArray)
                value.strings.clear();
            return true;
        }
    }

    bool SkipObject(int depth)
    {
        ++m_At;
        SkipSpace();
        if (Consume('}'))
            return true;
        for (;;)
        {
            SkipSpace();
            std::string key;
            if (!ReadString(key))
                return false;
            SkipSpace();
            if (!Consume(':'))
                return false;
            Parsed ignored;
            if (!ReadValue(ignored, depth + 1))
                return false;
            SkipSpace();
            if (Consume(','))
                continue;
            return Consume('}');
        }
    }

    const char* m_At;
    const char* m_End;
};

void AppendQuoted(std::string& out, const std::string& text)
{
    out += '"';
    for (char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                out += escaped;
            }
            else
                out += c;
        }
    }
    out += '"';
}

bool ReadWholeFile(const std::string& path, std::string& out, bool& missing)
{
    missing = false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    char buffer[16384];
    bool ok = true;
    for (;;)
    {
        const size_t got = std::fread(buffer, 1, sizeof(buffer), file);
        out.append(buffer, got);
        if (out.size() > BundleInfo::kMaxFileSize)
        {
            ok = false;
            break;
        }
        if (got < sizeof(buffer))
        {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    return ok;
}
} // namespace

BundleInfo BundleInfo::Load(const std::string& bundleFolder)
{
    BundleInfo info;
    const std::string path = bundleFolder + "/" + kFileName;
    std::string text;
    bool missing = false;
    if (!ReadWholeFile(path, text, missing))
    {
        if (!missing)
            ReportFromOS(OSReportKind::kError, "Could not read the bundle information file " + path);
        return info;
    }
    if (!info.Parse(text.data(), text.size()))
        ReportFromOS(OSReportKind::kError, "The bundle information file " + path + " is damaged; it is ignored");
    return info;
}

bool BundleInfo::Parse(const char* text, size_t length)
{
    m_Values.clear();
    std::map<std::string, Value> values;
    Reader reader(text, length);
    const bool ok = reader.ReadDocument(
        [&values](std::string key, Reader::Parsed parsed)
        {
            // A later entry of the same key replaces the earlier one.
            Value& value = values[std::move(key)];
            value.kind = parsed.kind;
            value.text = std::move(parsed.text);
            value.number = parsed.number;
            value.flag = parsed.flag;
            value.strings = std::move(parsed.strings);
        });
    if (!ok)
        return false;
    for (auto it = values.begin(); it != values.end();)
        it = it->second.kind == kAbsent ? values.erase(it) : std::next(it);
    m_Values = std::move(values);
    return true;
}

const BundleInfo::Value* BundleInfo::Find(const std::string& key, Kind kind) const
{
    const auto it = m_Values.find(key);
    return it != m_Values.end() && it->second.kind == kind ? &it->second : nullptr;
}

BundleInfo::Kind BundleInfo::GetKind(const std::string& key) const
{
    const auto it = m_Values.find(key);
    return it == m_Values.end() ? kAbsent : it->second.kind;
}

bool BundleInfo::GetString(const std::string& key, std::string& out) const
{
    const Value* value = Find(key, kString);
    if (value != nullptr)
        out = value->text;
    return value != nullptr;
}

bool BundleInfo::GetNumber(const std::string& key, double& out) const
{
    const Value* value = Find(key, kNumber);
    if (value != nullptr)
        out = value->number;
    return value != nullptr;
}

bool BundleInfo::GetBool(const std::string& key, bool& out) const
{
    const Value* value = Find(key, kBool);
    if (value != nullptr)
        out = value->flag;
    return value != nullptr;
}

bool BundleInfo::GetStringArray(const std::string& key, std::vector<std::string>& out) const
{
    const Value* value = Find(key, kStringArray);
    if (value != nullptr)
        out = value->strings;
    return value != nullptr;
}

std::string BundleInfo::GetStringOr(const std::string& key, const std::string& fallback) const
{
    std::string value;
    return GetString(key, value) ? value : fallback;
}

void BundleInfo::SetString(const std::string& key, const std::string& value)
{
    Value& stored = m_Values[key] = Value();
    stored.kind = kString;
    stored.text = value;
}

void BundleInfo::SetNumber(const std::string& key, double value)
{
    if (!std::isfinite(value))
    {
        m_Values.erase(key);
        return;
    }
    Value& stored = m_Values[key] = Value();
    stored.kind = kNumber;
    stored.number = value;
}

void BundleInfo::SetBool(const std::string& key, bool value)
{
    Value& stored = m_Values[key] = Value();
    stored.kind = kBool;
    stored.flag = value;
}

void BundleInfo::SetStringArray(const std::string& key, const std::vector<std::string>& value)
{
    Value& stored = m_Values[key] = Value();
    stored.kind = kStringArray;
    stored.strings = value;
}

std::string BundleInfo::ToJson() const
{
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : m_Values)
    {
        out += first ? "\n  " : ",\n  ";
        first = false;
        AppendQuoted(out, key);
        out += ": ";
        switch (value.kind)
        {
        case kString:
            AppendQuoted(out, value.text);
            break;
        case kNumber:
        {
            char number[32];
            const std::to_chars_result result = std::to_chars(number, number + sizeof(number), value.number);
            out.append(number, result.ptr);
            break;
        }
        case kBool:
            out += value.flag ? "true" : "false";
            break;
        case kStringArray:
        {
            out += '[';
            for (size_t i = 0; i < value.strings.size(); ++i)
            {
                if (i != 0)
                    out += ", ";
                AppendQuoted(out, value.strings[i]);
            }
            out += ']';
            break;
        }
        case kAbsent:
            out += "null";
            break;
        }
    }
    out += first ? "}\n" : "\n}\n";
    return out;
}
