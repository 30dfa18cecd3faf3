#pragma once
// The system services' bridge functions: web view, activity overlay, alert,
// rate-the-app prompt, badge, locale, storage and the vendor identifier, over
// the project's presentation layer (Platform/SystemUI). Strings cross as
// zero-terminated UTF-8; string results are the caller's to free.
#include <cstdint>

extern "C"
{

    // Pauses the player and shows the in-app web view (a journal entry here).
    void DravikOSWebView_Show(const char* url, bool showControls);

    void DravikOSActivityView_Show(const char* title, const char* message, float alpha, bool animated);
    void DravikOSActivityView_Hide(bool animated);

    // buttons: the button texts joined by the plug-in list separator. When
    // the alert closes, "DismissAlert" goes to "DravikOSAlertManager" with
    // the button index in decimal, the separator and the button's title.
    void DravikOSAlert_Show(const char* title, const char* message, const char* buttons);

    void DravikRateApp_AskForReviewNow(const char* title, const char* message, const char* appId);
    void DravikRateApp_AskForReview(const char* title, const char* message, const char* appId, int32_t eventCount,
                                    int32_t hoursBetween);

    int32_t DravikUtilities_GetBadgeNumber();
    bool DravikUtilities_CanBadge(int32_t value);

    // A JSON object: "Cc", "Id", "La" and, when the country table knows the
    // country, "Cc3".
    char* DravikLocale_GetAlpha3CountryCode();

    // Bytes of the documents folder's file system; -1 (with an error line)
    // when they cannot be read.
    int64_t DravikUtilities_GetTotalStorageMiB();
    int64_t DravikUtilities_GetFreeStorageMiB();

    // The vendor identifier (UUID text), or "*** Failed to get IDFV ***".
    char* DravikUtilities_GetIdentifierForVendor();
}
