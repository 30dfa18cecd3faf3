#pragma once
// The iOS subclasses of the platform service fronts: each carries its
// front's operations out through the native plug-ins.
#include "Game/Services/Platform/PlatformServices.h"

namespace Dravik
{

class ActivityViewBinding : public ActivityViewService
{
    ZELKOR_CLASS(ActivityViewBinding, ActivityViewService)
    // extra is not the overlay's.
    void OnShow(System::String* title, System::String* message, float alpha, bool animated, bool extra) override;
    void OnHide(bool animated) override;
};

class OSAlertBinding : public OSAlertService
{
    ZELKOR_CLASS(OSAlertBinding, OSAlertService)
    void OnShow(System::String* title, System::String* message,
                System::Collections::Generic::List<System::String*>* buttons) override;
};

class RateAppBinding : public RateAppService
{
    ZELKOR_CLASS(RateAppBinding, RateAppService)
    void OnAskForReviewNow(System::String* title, System::String* message, System::String* appId) override;
    void OnAskForReview(int32_t eventCount, int32_t hoursBetween, System::String* title, System::String* message,
                        System::String* appId) override;
};

class LocaleBinding : public LocaleService
{
    ZELKOR_CLASS(LocaleBinding, LocaleService)
    LocaleInfo* OnGetLocaleInfo(bool refresh) override;

    LocaleInfo* current;
};

class NotificationSettingsBinding : public NotificationSettingsService
{
    ZELKOR_CLASS(NotificationSettingsBinding, NotificationSettingsService)
    int32_t OnGetBadgeNumber() override;
    void OnCheckBadgeSetting(int32_t value) override;
};

// The engine's platform value of the iPhone player.
constexpr int32_t kIPhonePlatform = 8;

} // namespace Dravik
