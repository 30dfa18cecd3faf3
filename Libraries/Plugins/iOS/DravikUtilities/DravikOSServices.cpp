#include "Libraries/Plugins/iOS/DravikUtilities/DravikOSServices.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikReplies.h"
#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Runtime/Platform/iOS/DeviceInfo.h"

#include <string>
#include <vector>

namespace
{

std::string Text(const char* text)
{
    return text ? text : "";
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    const std::string separator = DravikPlugins::kPluginListSeparator;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start))
    {
        items.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    items.push_back(text.substr(start));
    return items;
}

// The country table shipped with the plug-in: two-letter to three-letter codes.
const char* Alpha3Of(const std::string& alpha2)
{
    static const char* const kTable[][2] = {
        {"AT", "AUT"}, {"AU", "AUS"}, {"BE", "BEL"}, {"BR", "BRA"}, {"CA", "CAN"}, {"CH", "CHE"},
        {"CN", "CHN"}, {"DE", "DEU"}, {"DK", "DNK"}, {"ES", "ESP"}, {"FI", "FIN"}, {"FR", "FRA"},
        {"GB", "GBR"}, {"IE", "IRL"}, {"IN", "IND"}, {"IT", "ITA"}, {"JP", "JPN"}, {"KR", "KOR"},
        {"MX", "MEX"}, {"NL", "NLD"}, {"NO", "NOR"}, {"NZ", "NZL"}, {"PL", "POL"}, {"PT", "PRT"},
        {"RU", "RUS"}, {"SE", "SWE"}, {"TR", "TUR"}, {"TW", "TWN"}, {"US", "USA"},
    };
    for (const auto& row : kTable)
        if (alpha2 == row[0])
            return row[1];
    return nullptr;
}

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

void LogStorage(const char* what, int64_t bytes)
{
    DravikUtilities_Log((std::string(what) + ": " + std::to_string(bytes / (1024 * 1024)) + " MiB").c_str());
}

} // namespace

extern "C" void DravikOSWebView_Show(const char* url, bool showControls)
{
    systemui::ShowWebView(Text(url), showControls);
}

extern "C" void DravikOSActivityView_Show(const char* title, const char* message, float alpha, bool animated)
{
    systemui::ShowActivityOverlay(Text(title), Text(message), alpha, animated);
}

extern "C" void DravikOSActivityView_Hide(bool animated)
{
    systemui::HideActivityOverlay(animated);
}

extern "C" void DravikOSAlert_Show(const char* title, const char* message, const char* buttons)
{
    systemui::ShowAlert(Text(title), Text(message), SplitList(Text(buttons)),
                        [](int32_t index, const std::string& buttonTitle)
                        {
                            DravikPlugins::PostReply("DravikOSAlertManager", "DismissAlert",
                                                     std::to_string(index) + DravikPlugins::kPluginListSeparator +
                                                         buttonTitle);
                        });
}

extern "C" void DravikRateApp_AskForReviewNow(const char* title, const char* message, const char* appId)
{
    systemui::AskForReviewNow(Text(title), Text(message), Text(appId));
}

extern "C" void DravikRateApp_AskForReview(const char* title, const char* message, const char* appId,
                                           int32_t eventCount, int32_t hoursBetween)
{
    systemui::AskForReview(Text(title), Text(message), Text(appId), eventCount, hoursBetween);
}

extern "C" int32_t DravikUtilities_GetBadgeNumber()
{
    return systemui::GetBadgeNumber();
}

extern "C" bool DravikUtilities_CanBadge(int32_t value)
{
    return systemui::CanBadge(value);
}

extern "C" char* DravikLocale_GetAlpha3CountryCode()
{
    const std::string identifier = systemui::GetLocaleIdentifier();
    const size_t underscore = identifier.find_first_of("_-");
    const std::string language = Clean(identifier.substr(0, underscore));
    const std::string country =
        underscore == std::string::npos ? std::string() : Clean(identifier.substr(underscore + 1, 2));
    std::string json = "{\"Cc\":\"" + country + "\",\"Id\":\"" + Clean(identifier) + "\",\"La\":\"" + language + "\"";
    if (const char* alpha3 = Alpha3Of(country))
        json += std::string(",\"Cc3\":\"") + alpha3 + "\"";
    json += "}";
    return DravikPlugins::CopyResult(json);
}

extern "C" int64_t DravikUtilities_GetTotalStorageMiB()
{
    int64_t total = 0;
    int64_t free = 0;
    std::string error;
    if (!systemui::GetStorageBytes(total, free, error))
    {
        DravikUtilities_Log(("Error Obtaining TotalStorage: Domain = POSIX, Code = " + error).c_str());
        return -1;
    }
    LogStorage("TotalStorage", total);
    return total;
}

extern "C" int64_t DravikUtilities_GetFreeStorageMiB()
{
    int64_t total = 0;
    int64_t free = 0;
    std::string error;
    if (!systemui::GetStorageBytes(total, free, error))
    {
        DravikUtilities_Log(("Error Obtaining FreeStorage: Domain = POSIX, Code = " + error).c_str());
        return -1;
    }
    LogStorage("FreeStorage", free);
    return free;
}

extern "C" char* DravikUtilities_GetIdentifierForVendor()
{
    const std::string& identifier = GetVendorIdentifier();
    return DravikPlugins::CopyResult(identifier.empty() ? std::string("*** Failed to get IDFV ***") : identifier);
}
