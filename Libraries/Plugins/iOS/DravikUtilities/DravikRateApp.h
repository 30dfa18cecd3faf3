#pragma once
// The rate-the-app prompt: events counted per application version in the
// standard user defaults, a three-button alert once enough events and time
// have passed, and the store's rating page. Nothing is posted to the
// scripts. Main thread.
#include <cstdint>
#include <optional>
#include <string>

extern "C"
{
    void DravikRateApp_AskForReviewNow(const char* title, const char* message, const char* appId);
    void DravikRateApp_AskForReview(const char* title, const char* message, const char* appId, int32_t eventCount,
                                    int32_t hoursBetween);
}

class DravikRateApp
{
public:
    static constexpr const char* kCurrentVersionKey = "DravikRateAppCurrentVersion";
    static constexpr const char* kFirstUseDateKey = "DravikRateAppFirstUseDate";
    static constexpr const char* kUseCountKey = "DravikRateAppUseCount";
    static constexpr const char* kEventCountKey = "DravikRateAppEventCount";
    static constexpr const char* kDeclinedToRateKey = "DravikRateAppDeclinedToRate";
    static constexpr const char* kRatedCurrentVersionKey = "DravikRateAppRatedCurrentVersion";
    static constexpr const char* kReminderRequestDateKey = "DravikRateAppReminderRequestDate";
    // Alert buttons in the platform's numbering (the cancel button is 0).
    static constexpr int32_t kDontAskAgain = 0;
    static constexpr int32_t kRateNow = 1;
    static constexpr int32_t kRemindLater = 2;

    static DravikRateApp& SharedInstance();

    void AskForReview(const std::string& title, const std::string& message, const std::string& appId,
                      int32_t eventCount, float hoursBetween);
    void AskForReviewNow(const std::string& title, const std::string& message, const std::string& appId);
    bool ShouldShow();
    void IncrementEventCount();
    void ResetStats();
    void RemindReview();
    void NeverRemind();
    void SetRatedApp();
    bool DidDecline();
    bool DidRate();
    std::string GetCurrentAppVersion();
    void RateNow();
    void DidDismissWithButtonIndex(int32_t index);
    void ProductViewControllerDidFinish();

    bool GetUseStoreKit() const { return m_UseStoreKit; }
    void SetUseStoreKit(bool use) { m_UseStoreKit = use; }
    int32_t GetAppIdForStore() const { return m_AppIdForStore; }
    int32_t GetEventsUntilPrompt() const { return m_EventsUntilPrompt; }
    float GetHoursUntilPrompt() const { return m_HoursUntilPrompt; }
    bool IsAlertShown() const { return m_AlertShown; }
    // The app ID of the store product view on screen, none when closed.
    std::optional<int32_t> PresentedProductView() const { return m_ProductView; }

    // Seconds since 1970; tests put their own clock in (null: the system's).
    using Clock = double (*)();
    static void SetClockForTests(Clock clock);
    // Whether the platform offers the in-app store product view (it does
    // not here unless a test says so).
    static void SetProductViewAvailableForTests(bool available);
    // The application version counted (empty: the bundle's).
    static void SetAppVersionForTests(const std::string& version);
    // A fresh instance with the values at creation.
    static void ResetForTests();

private:
    DravikRateApp() = default;
    static double Now();
    double GetDate(const char* key);
    void SetDate(const char* key, double seconds);

    bool m_UseStoreKit = true;
    bool m_AlertShown = false;
    int32_t m_AppIdForStore = 999999999;
    int32_t m_EventsUntilPrompt = 10;
    float m_HoursUntilPrompt = 24.0f;
    std::optional<int32_t> m_ProductView;
};
