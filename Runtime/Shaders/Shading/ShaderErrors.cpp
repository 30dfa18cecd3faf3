/*
 * Fills, queries and filters the set of shader messages, with one strict order over the fields
 * deciding both position and equality.
 */
#include "Runtime/Shaders/Shading/ShaderErrors.h"

#include <tuple>

namespace Shading
{
bool ShaderErrorRecord::operator<(const ShaderErrorRecord& other) const
{
    // A field left out of the comparison would make records that differ in it alone count as
    // repeats.
    return std::tie(warning, line, message, messageDetails, file, api, compilerError) <
           std::tie(other.warning, other.line, other.message, other.messageDetails, other.file, other.api,
                    other.compilerError);
}

void ShaderErrors::Add(const std::string& message, int line, bool warning)
{
    ShaderErrorRecord record;
    record.message = message;
    record.line = line;
    record.warning = warning;
    m_Records.insert(std::move(record));
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderErrorRecord& record : m_Records)
        if (!record.warning)
            return true;
    return false;
}

void ShaderErrors::KeepCompilerMessages()
{
    // erase returns the following iterator, so an erased one is not advanced.
    for (auto it = m_Records.begin(); it != m_Records.end();)
        it = it->compilerError ? std::next(it) : m_Records.erase(it);
}
} // namespace Shading
