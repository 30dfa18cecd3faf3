#pragma once
// The errors and warnings of one shader parse and build, ordered and without
// repeats so that a message reached twice is reported once.
#include <set>
#include <string>

namespace Shading
{
struct ShaderErrorRecord
{
    std::string message;
    // Never filled here; kept for the stored form of a shader's errors.
    std::string messageDetails;
    std::string file;
    int line = -1;
    int api = -1;
    bool warning = false;
    bool compilerError = false;

    // Errors before warnings, then by line, then by message (byte-wise).
    bool operator<(const ShaderErrorRecord& other) const;
};

class ShaderErrors
{
public:
    using Records = std::set<ShaderErrorRecord>;

    void Add(const std::string& message, int line, bool warning);
    bool HasErrors() const;
    // Drops every record that did not come from a program compiler.
    void KeepCompilerMessages();
    void Clear() { m_Records.clear(); }

    const Records& GetRecords() const { return m_Records; }
    bool Empty() const { return m_Records.empty(); }

private:
    Records m_Records;
};
} // namespace Shading
