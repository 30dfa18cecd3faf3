/*
 * Answers queries about the locale, the storage and the vendor identifier. Each exported getter
 * reads a platform source, and those that return text hand it out through CopyResult. The storage
 * getters share StorageBytes, which asks the system or a query set by tests. Failures show in the
 * result itself: a missing JSON field, -1 or a fixed text.
 */
#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSServices.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikLocaleTable.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"

#include <cerrno>
#include <string>
#include <vector>

namespace
{

// Locale texts come from a setting: keep only what a JSON string may hold
// without escaping, so the reply always parses.
std::string Clean(const std::string& text)
{
    std::string clean;
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            clean += c;
    return clean;
}

bool IsLetter(char c)
{
    // Compares ASCII ranges directly, so the answer does not vary with the C locale as that of
    // isalpha can.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The region of "de_DE", "zh_Hant_TW" or "en-GB": the last part after the
// language when it is two letters; none for "en" or "zh_Hans".
std::string RegionOf(const std::string& identifier)
{
    const size_t last = identifier.find_last_of("_-");
    // Needed before the substr: npos + 1 wraps to 0, so "en" would be taken whole and pass as the
    // region "EN".
    if (last == std::string::npos)
        return std::string();
    std::string region = identifier.substr(last + 1);
    if (region.size() != 2 || !IsLetter(region[0]) || !IsLetter(region[1]))
        return std::string();
    // The country table holds capitals only, so "en-gb" must become "GB" to be found.
    for (char& c : region)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return region;
}

bool SystemStorage(int64_t& total, int64_t& free, std::string& errorDomain, long& errorCode)
{
    std::string error;
    // Cleared so that a failure which sets no errno is reported as 0 and not as a code left by an
    // earlier call.
    errno = 0;
    if (systemui::GetStorageBytes(total, free, error))
        return true;
    errorDomain = "POSIX";
    errorCode = errno;
    return false;
}

// Null selects SystemStorage.
DravikPlugins::StorageQuery s_StorageQuery = nullptr;

// Gives the total or the free byte count, or -1 when the query fails; the text in what only names
// the value in the log.
int64_t StorageBytes(const char* what, bool wantTotal)
{
    int64_t total = 0;
    int64_t free = 0;
    std::string domain;
    long code = 0;
    const DravikPlugins::StorageQuery query = s_StorageQuery ? s_StorageQuery : &SystemStorage;
    if (!query(total, free, domain, code))
    {
        DravikUtilities_Log(
            ("Error Obtaining " + std::string(what) + ": Domain = " + domain + ", Code = " + std::to_string(code))
                .c_str());
        return -1;
    }
    const int64_t bytes = wantTotal ? total : free;
    // Only the log uses this figure, rounded down: 1,572,864 bytes are logged as 1 MiB.
    const uint64_t mebibytes = static_cast<uint64_t>(bytes) / (1024u * 1024u);
    DravikUtilities_Log((std::string(what) + " " + std::to_string(mebibytes) + " MiB.").c_str());
    return bytes;
}

} // namespace

extern "C" char* DravikLocale_GetAlpha3CountryCode()
{
    const std::string identifier = Clean(systemui::GetLocaleIdentifier());
    const std::string language = identifier.substr(0, identifier.find_first_of("_-"));
    const std::string country = RegionOf(identifier);
    std::string json = "{";
    // "de_DE" gives {"Cc":"DE","Cc3":"DEU","Id":"de_DE","La":"de"}, while "en" gives Id and La
    // alone. A region the table lacks keeps Cc, drops Cc3 and is logged. The optional fields can
    // end in a comma because Id and La are added in every case.
    if (!country.empty())
    {
        json += "\"Cc\":\"" + country + "\",";
        if (const char* alpha3 = DravikPlugins::Alpha3CountryCode(country))
            json += std::string("\"Cc3\":\"") + alpha3 + "\",";
        else
            DravikUtilities_Log((country + " not found in iso3 plist.").c_str());
    }
    json += "\"Id\":\"" + identifier + "\",\"La\":\"" + language + "\"}";
    return DravikPlugins::CopyResult(json);
}

extern "C" int64_t DravikUtilities_GetTotalStorageMiB()
{
    return StorageBytes("TotalStorage", true);
}

extern "C" int64_t DravikUtilities_GetFreeStorageMiB()
{
    return StorageBytes("FreeStorage", false);
}

extern "C" char* DravikUtilities_GetIdentifierForVendor()
{
    const std::string& identifier = GetVendorIdentifier();
    // A missing identifier is replaced by a text, so a caller cannot take a non-empty result as
    // proof of one.
    return DravikPlugins::CopyResult(identifier.empty() ? std::string("*** Failed to get IDFV ***") : identifier);
}

namespace DravikPlugins
{
void SetStorageQueryForTests(StorageQuery query)
{
    s_StorageQuery = query;
}
} // namespace DravikPlugins
