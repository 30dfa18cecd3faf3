#pragma once
// The country table the locale record reads: ISO 3166-1 two-letter codes to
// their three-letter codes.
#include <cstddef>
#include <string>

namespace DravikPlugins
{
// The three-letter code, or null when the table has no entry.
const char* Alpha3CountryCode(const std::string& alpha2);
size_t CountryTableSize();
} // namespace DravikPlugins
