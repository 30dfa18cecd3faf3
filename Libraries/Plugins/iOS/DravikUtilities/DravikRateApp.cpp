#include "Libraries/Plugins/iOS/DravikUtilities/DravikRateApp.h"

#include "Libraries/Plugins/iOS/DravikUtilities/DravikUtilities.h"
#include "Platform/OS/Device.h"
#include "Platform/OS/PlayerClock.h"
#include "Platform/OS/PreferencesStore.h"
#include "Platform/SystemUI/SystemUI.h"
#include "Runtime/Platform/iOS/PlayerPrefs.h"
#include "Runtime/Platform/iOS/SystemQueries.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

DravikRateApp* s_Instance = nullptr;
DravikRateApp::Clock s_Clock = nullptr;
bool s_ProductViewAvailable = false;
std::string s_TestVersion;

std::string Text(const char* text)
{
    return text ? text : "";
}

void Verbose(const std::string& line)
{
    DravikUtilities_Log(line.c_str());
}

// The integer value of a decimal text (leading blanks and sign allowed);
// none when it has no leading digits.
std::optional<int32_t> LeadingInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return std::nullopt;
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

double SystemVersionNumber()
{
    return std::atof(OSDeviceSystemVersion().c_str());
}

std::string ReplaceAppId(std::string url, int32_t appId)
{
    const std::string id = std::to_string(appId);
    for (size_t at = url.find("APP_ID"); at != std::string::npos; at = url.find("APP_ID", at + id.size()))
        url.replace(at, 6, id);
    return url;
}

} // namespace

DravikRateApp& DravikRateApp::SharedInstance()
{
    if (!s_Instance)
    {
        Verbose("DravikRateApp_Init ");
        s_Instance = new DravikRateApp();
    }
    return *s_Instance;
}

void DravikRateApp::SetClockForTests(Clock clock)
{
    s_Clock = clock;
}

void DravikRateApp::SetProductViewAvailableForTests(bool available)
{
    s_ProductViewAvailable = available;
}

void DravikRateApp::SetAppVersionForTests(const std::string& version)
{
    s_TestVersion = version;
}

void DravikRateApp::ResetForTests()
{
    delete s_Instance;
    s_Instance = nullptr;
    s_ProductViewAvailable = false;
    s_TestVersion.clear();
}

double DravikRateApp::Now()
{
    if (s_Clock)
        return s_Clock();
    return OSClockUnixSeconds();
}

// The preferences store has no double: dates are kept as their shortest
// exact decimal text.
double DravikRateApp::GetDate(const char* key)
{
    return std::strtod(GetStandardUserDefaults().GetString(key, "0").c_str(), nullptr);
}

void DravikRateApp::SetDate(const char* key, double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.17g", seconds);
    GetStandardUserDefaults().SetString(key, text);
}

std::string DravikRateApp::GetCurrentAppVersion()
{
    if (!s_TestVersion.empty())
        return s_TestVersion;
    static std::string s_Cache;
    std::string version;
    GetApplicationVersion(s_Cache, version);
    return version;
}

void DravikRateApp::AskForReview(const std::string& title, const std::string& message, const std::string& appId,
                                 int32_t eventCount, float hoursBetween)
{
    m_EventsUntilPrompt = eventCount;
    m_HoursUntilPrompt = hoursBetween;
    IncrementEventCount();
    if (!DidRate() && !DidDecline() && ShouldShow())
        AskForReviewNow(title, message, appId);
}

void DravikRateApp::IncrementEventCount()
{
    PreferencesStore& defaults = GetStandardUserDefaults();
    const std::string current = GetCurrentAppVersion();
    std::string tracked = defaults.GetString(kCurrentVersionKey);
    if (!defaults.HasKey(kCurrentVersionKey))
    {
        defaults.SetString(kCurrentVersionKey, current);
        tracked = current;
    }
    Verbose("DravikRateApp Tracking version: " + tracked);
    if (tracked == current)
    {
        if (GetDate(kFirstUseDateKey) == 0.0)
            SetDate(kFirstUseDateKey, Now());
    }
    else
        ResetStats();
    const int32_t count = defaults.GetInt(kEventCountKey) + 1;
    defaults.SetInt(kEventCountKey, count);
    Verbose("DravikRateApp event count: " + std::to_string(count));
    defaults.Synchronize();
}

void DravikRateApp::ResetStats()
{
    PreferencesStore& defaults = GetStandardUserDefaults();
    defaults.SetString(kCurrentVersionKey, GetCurrentAppVersion());
    SetDate(kFirstUseDateKey, 0.0);
    defaults.SetInt(kUseCountKey, 0);
    defaults.SetInt(kEventCountKey, 0);
    SetDate(kReminderRequestDateKey, 0.0);
    defaults.SetInt(kRatedCurrentVersionKey, 0);
    defaults.SetInt(kDeclinedToRateKey, 0);
    defaults.Synchronize();
}

bool DravikRateApp::ShouldShow()
{
    const float wait = m_HoursUntilPrompt * 3600.0f;
    const double now = Now();
    if (now - GetDate(kFirstUseDateKey) < double(wait))
        return false;
    if (GetStandardUserDefaults().GetInt(kEventCountKey) < m_EventsUntilPrompt)
        return false;
    return now - GetDate(kReminderRequestDateKey) >= double(wait);
}

void DravikRateApp::AskForReviewNow(const std::string& title, const std::string& message, const std::string& appId)
{
    // An ID without digits would send the player to the page of app 0.
    const std::optional<int32_t> id = LeadingInteger(appId);
    if (!id)
    {
        Verbose("DravikRateApp: refused to ask: app ID \"" + appId + "\" is not a number");
        return;
    }
    m_AppIdForStore = *id;
    Verbose("AppID: " + std::to_string(m_AppIdForStore));
    m_AlertShown = true;
    systemui::ShowAlert(title, message, {"Don't Ask Again", "Yes, rate it!", "Remind Me Later"},
                        [](int32_t index, const std::string&)
                        {
                            if (s_Instance)
                                s_Instance->DidDismissWithButtonIndex(index);
                        });
}

void DravikRateApp::DidDismissWithButtonIndex(int32_t index)
{
    Verbose("DravikRateApp:didDismissWithButtonIndex " + std::to_string(index) +
            ",  AppID: " + std::to_string(m_AppIdForStore));
    if (index == kRateNow)
        RateNow();
    else if (index == kDontAskAgain)
        NeverRemind();
    else
        RemindReview();
    m_AlertShown = false;
}

void DravikRateApp::NeverRemind()
{
    GetStandardUserDefaults().SetInt(kDeclinedToRateKey, 1);
    GetStandardUserDefaults().Synchronize();
}

void DravikRateApp::RemindReview()
{
    SetDate(kReminderRequestDateKey, Now());
    GetStandardUserDefaults().SetInt(kEventCountKey, 0);
    GetStandardUserDefaults().Synchronize();
}

void DravikRateApp::SetRatedApp()
{
    GetStandardUserDefaults().SetInt(kRatedCurrentVersionKey, 1);
    GetStandardUserDefaults().Synchronize();
}

bool DravikRateApp::DidDecline()
{
    return GetStandardUserDefaults().GetInt(kDeclinedToRateKey) != 0;
}

bool DravikRateApp::DidRate()
{
    return GetStandardUserDefaults().GetInt(kRatedCurrentVersionKey) != 0;
}

void DravikRateApp::RateNow()
{
    if (s_ProductViewAvailable && m_UseStoreKit)
        m_ProductView = m_AppIdForStore;
    else
    {
        const double version = SystemVersionNumber();
        const char* url = version >= 8.0
                              ? "itms-apps://store.example.invalid/WebObjects/MZStore.woa/wa/viewContentsUserReviews?"
                                "id=APP_ID&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software"
                          : version >= 7.0 ? "itms-apps://store.example.invalid/app/idAPP_ID"
                                           : "itms-apps://classic.store.example.invalid/WebObjects/MZStore.woa/wa/"
                                             "viewContentsUserReviews?type=Purple+Software&id=APP_ID";
        OpenURLWithPlatform(ReplaceAppId(url, m_AppIdForStore).c_str());
    }
    SetRatedApp();
}

void DravikRateApp::ProductViewControllerDidFinish()
{
    m_ProductView.reset();
}

extern "C" void DravikRateApp_AskForReviewNow(const char* title, const char* message, const char* appId)
{
    Verbose("DravikRateApp_AskForReviewNow: " + Text(title) + ", " + Text(message) + ", " + Text(appId));
    DravikRateApp::SharedInstance().AskForReviewNow(Text(title), Text(message), Text(appId));
}

extern "C" void DravikRateApp_AskForReview(const char* title, const char* message, const char* appId,
                                           int32_t eventCount, int32_t hoursBetween)
{
    Verbose("DravikRateApp_AskForReview: " + Text(title) + ", " + Text(message) + ", " + Text(appId));
    DravikRateApp::SharedInstance().AskForReview(Text(title), Text(message), Text(appId), eventCount,
                                                 static_cast<float>(hoursBetween));
}
